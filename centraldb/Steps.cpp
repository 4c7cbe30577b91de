/*
 * Gathers what every area contributes and checks each step number against its area's range.
 * areas() builds and checks that list once, on its first call, so a bad step throws DbError there.
 * steps(), sessionScripts() and registerProcedures() all read through it. Server-only steps are
 * marked by an SQL comment line placed at the front of their DDL.
 */
#include "centraldb/Steps.h"
#include "centraldb/DbError.h"

#include <QMap>
#include <algorithm>

namespace Schema {

const AreaRange &rangeOf(Area area)
{
    for (const AreaRange &r : kAreaRanges)
        if (r.area == area)
            return r;
    throw DbError(QStringLiteral("Área do banco de dados sem faixa de passos (%1).").arg(int(area)));
}

void checkSteps(const QList<AreaParts> &parts)
{
    // Maps each step number to the folder of the area that first used it, so a duplicate can name
    // both areas.
    QMap<int, const char *> used;
    for (const AreaParts &p : parts) {
        const AreaRange &r = rangeOf(p.area);
        for (const SchemaStep &s : p.steps) {
            if (s.version < r.first || s.version > r.last)
                throw DbError(QStringLiteral("O passo %1 do esquema da área %2 está fora da faixa da área (%3 a %4).")
                                  .arg(s.version)
                                  .arg(QLatin1String(r.folder))
                                  .arg(r.first)
                                  .arg(r.last));
            if (used.contains(s.version))
                throw DbError(QStringLiteral("O passo %1 do esquema está repetido (áreas %2 e %3).")
                                  .arg(s.version)
                                  .arg(QLatin1String(used.value(s.version)), QLatin1String(r.folder)));
            used.insert(s.version, r.folder);
        }
    }
}

const QList<AreaParts> &areas()
{
    static const QList<AreaParts> all = [] {
        const QList<AreaParts> a{shellArea(), inventoryArea(), documentsArea(), addressesArea(), fleetArea(), assetsArea(), ordersArea()};
        checkSteps(a);
        return a;
    }();
    return all;
}

const QList<SchemaStep> &steps()
{
    // Merged over all areas and sorted by version; checkSteps has already refused equal versions,
    // so the order is strict.
    static const QList<SchemaStep> all = [] {
        QList<SchemaStep> s;
        for (const AreaParts &a : areas())
            s += a.steps;
        std::sort(s.begin(), s.end(), [](const SchemaStep &a, const SchemaStep &b) { return a.version < b.version; });
        return s;
    }();
    return all;
}

QStringList sessionScripts()
{
    QStringList s;
    for (const AreaParts &a : areas())
        s += a.sessionScripts;
    return s;
}

void registerProcedures()
{
    // Set only after every area's registration has returned, so a registration that throws leaves
    // this false for the next call.
    static bool done = false;
    if (done)
        return;
    for (const AreaParts &a : areas())
        if (a.registerProcedures)
            a.registerProcedures();
    done = true;
}

QString ddl(std::initializer_list<const char *> blocks)
{
    QString text;
    for (const char *b : blocks)
        text += QString::fromUtf8(b);
    return text;
}

namespace {
// the first line of a server-only step's DDL; an SQL comment, so the text stays runnable as is
const QLatin1String kServerOnly("-- server only\n");
}

SchemaStep serverOnly(int version, const QString &catalogue, const QString &serverDdl)
{
    return {version, catalogue, kServerOnly + serverDdl, nullptr};
}

// Any step whose DDL begins with this same comment line counts as server-only, whether or not
// serverOnly built it.
bool isServerOnly(const SchemaStep &step) { return step.ddl.startsWith(kServerOnly); }

}
