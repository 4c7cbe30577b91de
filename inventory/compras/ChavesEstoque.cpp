/*
 * Reads stock settings from cntParametro by parameter name. When a parameter is missing or
 * unusable, each reader falls back to the matching ComprasChaves default.
 */
#include "inventory/compras/ChavesEstoque.h"
#include "app/Geral.h"
#include "centraldb/inventory/ComprasChaves.h"

namespace ChavesEstoque {

namespace {
// The column name is placed into the SQL text, while the parameter name is bound. An empty
// QVariant is passed as the fallback value.
QVariant Parametro(const QString &nome, const char *campo)
{
    return Geral().Volte(QStringLiteral("Select %1 From cntParametro (NoLock) Where nmParametro = :nm").arg(QLatin1String(campo)),
                         QLatin1String(campo), SqlParams{{QStringLiteral(":nm"), nome}}, QVariant());
}

qint64 Inteiro(const QString &nome, qint64 padrao)
{
    const QVariant v = Parametro(nome, "vlInteger");
    // A null, zero or negative value gives the default, e.g. -1 returns padrao.
    return v.isNull() || v.toLongLong() <= 0 ? padrao : v.toLongLong();
}
}

QList<qint64> LocaisDistribuicao()
{
    // The string parameter is parsed into keys by LeChaves. An empty result, including a missing
    // parameter, gives the default list.
    const QList<qint64> lidos = ComprasChaves::LeChaves(Parametro(ComprasChaves::ParamLocaisDistribuicao, "vlString").toString());
    return lidos.isEmpty() ? ComprasChaves::PadraoLocaisDistribuicao : lidos;
}

qint64 GrupoParcelamento() { return Inteiro(ComprasChaves::ParamGrupoParcelamento, ComprasChaves::PadraoGrupoParcelamento); }
qint64 TipoParcelamento() { return Inteiro(ComprasChaves::ParamTipoParcelamento, ComprasChaves::PadraoTipoParcelamento); }
qint64 GrupoFardamento() { return Inteiro(ComprasChaves::ParamGrupoFardamento, ComprasChaves::PadraoGrupoFardamento); }

}
