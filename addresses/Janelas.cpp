/*
 * Registers each address register with RegistroJanelas under its class name. The stored callback
 * runs localiza<T>, which builds the window, opens it modally and turns the result into a key.
 * TfrmCadLogradouro is registered by hand so that its filter arguments reach the window before it
 * opens.
 */
#include "addresses/Janelas.h"
#include "addresses/CadBairro.h"
#include "addresses/CadCidade.h"
#include "addresses/CadDistrito.h"
#include "addresses/CadEstado.h"
#include "addresses/CadLogradouro.h"
#include "addresses/CadRegiao.h"
#include "app/RegistroForm.h"

#include <QPoint>
#include <functional>

namespace Enderecos {

namespace {

// Opens T modally as a secondary window with the arguments; the key chosen, invalid when none.
template <class T>
QVariant localiza(const QVariantMap &args, const std::function<void(T &)> &prepara = {})
{
    // Each call builds a new window and deletes it after exec, so nothing carries over between
    // look-ups.
    auto *frm = new T();
    frm->Secundaria = true;
    frm->Consulta = args.value(QStringLiteral("consulta"), false).toBool();
    if (auto *pai = args.value(QStringLiteral("parent")).value<QWidget *>()) {
        // The window is placed 25 pixels right of the parent's origin, in global coordinates.
        const QPoint p = pai->mapToGlobal(QPoint(25, 0));
        frm->setPosicao(p.x(), p.y());
    }
    // prepara runs after the mode and position are set and before exec, so its settings are in
    // place when the window shows.
    if (prepara)
        prepara(*frm);
    const int r = frm->exec();
    delete frm;
    // "OK" hands the chosen key over in Coringa
    return r == ModalResult::OK ? QVariant(Geral().Coringa.toInt()) : QVariant();
}

template <class T>
void registra()
{
    // The key is the Q_OBJECT class name, for example "TfrmCadCidade", which callers must pass
    // exactly.
    RegistroJanelas::registraChamada(QLatin1String(T::staticMetaObject.className()), [](const QVariantMap &args) { return localiza<T>(args); });
}

}

void registraJanelas()
{
    registra<TfrmCadRegiao>();
    registra<TfrmCadEstado>();
    registra<TfrmCadCidade>();
    registra<TfrmCadDistrito>();
    registra<TfrmCadBairro>();
    RegistroJanelas::registraChamada(QStringLiteral("TfrmCadLogradouro"), [](const QVariantMap &args) {
        // The inner lambda runs inside localiza, before the outer callback returns, so the
        // reference to args is still live.
        return localiza<TfrmCadLogradouro>(args, [&args](TfrmCadLogradouro &w) {
            // A missing "idCidade" gives 0.
            w.idCidadeFiltro = args.value(QStringLiteral("idCidade"), 0).toInt();
            w.PermiteAlterar = args.value(QStringLiteral("permiteAlterar"), true).toBool();
        });
    });
}

}
