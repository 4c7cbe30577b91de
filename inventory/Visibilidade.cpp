#include "inventory/Visibilidade.h"

#include <QComboBox>
#include <QLocale>

namespace Inventario {

QString CondicaoItemVisivel(const QString &a)
{
    return QStringLiteral("Exists (Select 1 From estGrupoTipoItem GTI (NoLock) Inner Join segUsuarioGrupo SUG (NoLock) On SUG.idGrupo = GTI.idGrupo"
                          " Where GTI.idTipoItem = %1.idTipoItem And SUG.idPessoa = :idUsuarioVisTipo)"
                          " And Exists (Select 1 From estUsuarioGrupo EUG (NoLock) Where EUG.idGrupo = %1.idGrupo And EUG.idUsuario = :idUsuarioVisGrupo)")
        .arg(a);
}

QString SqlItensVisiveis(bool comItem)
{
    const QString nome = QStringLiteral("Case When I.flTombamento = 1 Then CONCAT(I.nmItem, ' - ', ISNULL(I.cdTombamento, '')) Else I.nmItem End");
    QString sql = QStringLiteral("Select I.idItem, %1 As nmItem From estItem I (NoLock) Where I.flDesativado = 0 And %2").arg(nome, CondicaoItemVisivel());
    if (comItem)
        sql += QStringLiteral(" Union Select I.idItem, %1 As nmItem From estItem I (NoLock) Where I.idItem = :idItemAtual").arg(nome);
    return sql + QStringLiteral(" Order By nmItem");
}

void PreencheCbb(QComboBox *cbb, TQuery &q, const QString &campoChave, const QString &campoTexto, int chave, const QString &textoPadrao)
{
    TGeral::MontaCbb(textoPadrao, campoChave, campoTexto, cbb, q, true);
    const QSignalBlocker b(cbb);
    const int i = cbb->findData(chave);
    cbb->setCurrentIndex(i >= 0 ? i : (cbb->count() > 0 ? 0 : -1));
}

QString FormataValor(double v, int decimais) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', decimais); }

}

#include "framework/CadSP.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>

namespace Inventario {

QCheckBox *ChkLista(TfrmCad_SP *frm, const QString &texto, bool marcado)
{
    auto *chk = new QCheckBox(texto, frm->tbsLista);
    chk->setChecked(marcado);
    if (auto *busca = qobject_cast<QHBoxLayout *>(frm->tbsLista->layout()->itemAt(0)->layout()))
        busca->insertWidget(busca->count() - 1, chk, 0, Qt::AlignBottom);
    QObject::connect(chk, &QCheckBox::clicked, frm, [frm] {
        Protegido([frm] {
            if (!frm->EdtTextoLocaliza->text().trimmed().isEmpty()) {
                frm->btnLocalizaClick();
                return;
            }
            frm->QRY->close();
            frm->MontaQry(false);
            if (!frm->QRY->active())
                frm->QRY->open();
            frm->SetVisible();
        });
    });
    return chk;
}

}
