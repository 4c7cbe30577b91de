/*
 * Drives the simple listings from one table whose rows tie a menu name to a template file, the
 * data set name the template reads and a query of the data module. registra gives every name a
 * callback into imprime, which finds the row, loads the template, opens the query and shows the
 * preview.
 */
#include "reports/ListagensBasicas.h"
#include "app/DataModule.h"
#include "app/Geral.h"
#include "app/RegistroJanelas.h"
#include "reports/Report.h"
#include "reports/ReportError.h"

namespace {

struct Listagem {
    const char *nome;       // menu registration
    const char *arquivo;    // template in Relatorios
    const char *dataSet;    // data set the template reads
    // Applied to DM at print time, so the table needs no module instance.
    TQuery TDM::*query;
};

const Listagem listagens[] = {
    {"RelUnidades", "Unidades.fr3", "Unidades", &TDM::qryUnidades},
    {"RelFabricantes", "Fabricantes.fr3", "Fabricantes", &TDM::qryFabricantes},
    {"RelFornecedores", "Fornecedores.fr3", "Fornecedores", &TDM::qryFornecedores},
    {"RelGruposDeItens", "GruposDeItens.fr3", "GruposDeItens", &TDM::qryGruposDeItens},
    {"RelTiposDeMovimento", "TiposDeMovimento.fr3", "TiposDeMovimento", &TDM::qryTiposDeMovimento},
};

}

namespace ListagensBasicas {

void imprime(const QString &nome)
{
    if (!DM)
        throw ReportError(QStringLiteral("O módulo de dados não foi criado."));
    for (const Listagem &l : listagens) {
        if (nome != QLatin1String(l.nome))
            continue;
        TGeral &g = Geral();
        Report rep;
        CarregaRelatorio(rep, QLatin1String(l.arquivo), {TGeral::DiretorioAplicacao(), g.TituloComVersao(), g.Copyright, g.Nome});
        TQuery &q = DM->*(l.query);
        q.close();
        // Only this query takes a parameter: a reply of 6 binds 1, any other reply binds 0.
        if (&q == &DM->qryTiposDeMovimento)
            q.bind(QStringLiteral("somenteAtivos"), g.MSG_SIM_NAO(QStringLiteral("Deseja Imprimir Somente os Tipo de Movimento Ativo?")) == 6 ? 1 : 0);
        q.open();
        rep.setQuery(QLatin1String(l.dataSet), q);
        rep.showPreview();
        q.close();
        return;
    }
    // Reached for any name with no row; names match case-sensitively.
    throw ReportError(QStringLiteral("Listagem desconhecida: %1").arg(nome));
}

void registra()
{
    for (const Listagem &l : listagens) {
        const QString nome = QLatin1String(l.nome);
        RegistroJanelas::registra(nome, [nome] { imprime(nome); });
    }
}

}
