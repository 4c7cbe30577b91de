#include "app/RegistroJanelas.h"

#include <QHash>

namespace {
QHash<QString, RegistroJanelas::Abridor> &tabela()
{
    static QHash<QString, RegistroJanelas::Abridor> t;
    return t;
}
}

namespace RegistroJanelas {

void registra(const QString &classe, Abridor abrir) { tabela().insert(classe, std::move(abrir)); }

const Abridor *abridor(const QString &classe)
{
    auto it = tabela().constFind(classe);
    return it == tabela().constEnd() ? nullptr : &it.value();
}

bool existe(const QString &classe) { return tabela().contains(classe); }

}
