/*
 * Throws DbError when a stored catalogue holds a step number this program does not know. It first
 * takes steps() grouped by part, keeping each part's known numbers and the highest of them. It
 * then tests each part's legacy single number and its listed steps against those.
 */
#include "centraldb/StepCheck.h"
#include "centraldb/DbError.h"
#include "centraldb/Steps.h"

#include <QMap>

namespace Schema {

void refuseNewer(const std::function<QString(const SchemaStep &)> &parte, const std::function<QSet<int>(const QString &)> &aplicados,
                 const std::function<QString(const QString &)> &local, const std::function<int(const QString &)> &versaoAntiga)
{
    QMap<QString, QSet<int>> conhecidos;
    QMap<QString, int> maior;
    for (const SchemaStep &step : steps()) {
        const QString p = parte(step);
        conhecidos[p].insert(step.version);
        maior[p] = qMax(maior.value(p), step.version);
    }
    // Only parts named by at least one known step are checked; any other part is never looked at.
    for (auto it = conhecidos.begin(); it != conhecidos.end(); ++it) {
        // before the list of steps existed a part kept only its highest number
        const int antiga = versaoAntiga ? versaoAntiga(it.key()) : 0;
        // A legacy number above the known maximum decides at once: legacy 310 against maximum 305
        // reports 310, and the listed steps are not read.
        int desconhecido = antiga > maior.value(it.key()) ? antiga : 0;
        if (!desconhecido)
            for (int n : aplicados(it.key()))
                if (!it.value().contains(n))
                    desconhecido = qMax(desconhecido, n);
        if (desconhecido)
            throw DbError(QStringLiteral("O banco de dados %1 foi atualizado por uma versão mais nova do programa (passo %2; este programa conhece até o passo %3). "
                                         "Atualize o programa para continuar.")
                              .arg(local(it.key()))
                              .arg(desconhecido)
                              .arg(maior.value(it.key())));
    }
}

}
