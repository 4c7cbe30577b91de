/*
 * Keeps the two name-to-function tables behind RegistroJanelas: one of openers and one of calls
 * that take arguments. Each table is a function-local static built on first use, so a registration
 * made while another file's globals are being initialised still finds its table.
 */
#include "app/RegistroJanelas.h"

#include <QHash>
#include <stdexcept>

namespace {
QHash<QString, RegistroJanelas::Abridor> &tabela()
{
    static QHash<QString, RegistroJanelas::Abridor> t;
    return t;
}
QHash<QString, RegistroJanelas::Chamada> &chamadas()
{
    static QHash<QString, RegistroJanelas::Chamada> t;
    return t;
}
}

namespace RegistroJanelas {

// QHash::insert replaces an earlier entry, so the last registration of a class name wins.
void registra(const QString &classe, Abridor abrir) { tabela().insert(classe, std::move(abrir)); }

const Abridor *abridor(const QString &classe)
{
    auto it = tabela().constFind(classe);
    // The returned pointer points into the table and stays usable only while no registration is
    // added.
    return it == tabela().constEnd() ? nullptr : &it.value();
}

bool existe(const QString &classe) { return tabela().contains(classe); }

void registraChamada(const QString &classe, Chamada chamada) { chamadas().insert(classe, std::move(chamada)); }

bool existeChamada(const QString &classe) { return chamadas().contains(classe); }

QVariant chama(const QString &classe, const QVariantMap &argumentos)
{
    auto it = chamadas().constFind(classe);
    if (it == chamadas().constEnd())
        throw std::runtime_error(QStringLiteral("A janela %1 não está disponível nesta versão.").arg(classe).toStdString());
    return it.value()(argumentos);
}

}
