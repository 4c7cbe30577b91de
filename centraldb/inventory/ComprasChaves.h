#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// Site keys of purchases, apportionment, instalment prices and uniforms. They are company data,
// kept in the parameter table (cntParametro, found by name) so that the windows and the
// procedures read the same sets; a catalogue without the row uses the company's historic keys.
namespace ComprasChaves {

// Locations whose transfers are apportioned between branches (keys separated by commas).
inline const QString ParamLocaisDistribuicao = QStringLiteral("ESTOQUE - Locais de distribuição (rateio)");
inline const QString ParamGrupoParcelamento = QStringLiteral("ESTOQUE - Grupo de itens do parcelamento");
inline const QString ParamTipoParcelamento = QStringLiteral("ESTOQUE - Tipo de item do parcelamento");
inline const QString ParamGrupoFardamento = QStringLiteral("ESTOQUE - Grupo de itens de fardamento");

inline const QList<qint64> PadraoLocaisDistribuicao{68, 104, 57, 105, 576};
constexpr qint64 PadraoGrupoParcelamento = 27;
constexpr qint64 PadraoTipoParcelamento = 4;
constexpr qint64 PadraoGrupoFardamento = 17;

// Keys of a parameter text ("68, 104, 57"); anything that is not a positive number is ignored.
// An empty result means the parameter said nothing: the default set applies.
inline QList<qint64> LeChaves(const QString &texto)
{
    QList<qint64> r;
    for (const QString &parte : texto.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 k = parte.trimmed().toLongLong(&ok);
        if (ok && k > 0 && !r.contains(k))
            r << k;
    }
    return r;
}

// The transfers whose apportionment value is still to be filled: the update window lists exactly
// these and SPUestMovvlCompra writes exactly these. M is the movement, IL its item local; the
// distribution locations go in as the placeholders given (one per key). Common SQL of every engine.
inline QString CriterioSemValorRateio(const QStringList &marcadoresLocais)
{
    return QStringLiteral("M.idTipoMovimento = 50 AND (M.vlCompraRateio IS NULL OR M.vlCompraRateio = 0) AND IL.vlCompra > 0 AND IL.idLocal IN (%1)")
        .arg(marcadoresLocais.join(QStringLiteral(", ")));
}

}
