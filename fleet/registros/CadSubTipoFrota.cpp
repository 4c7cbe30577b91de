/*
 * Sets up the fleet-subtype register with a name and two flags. It also adds a "Somente Ativos"
 * box to the list which, while checked, limits the rows to subtypes not marked as deactivated.
 */
#include "fleet/registros/CadSubTipoFrota.h"

#include <QCheckBox>

using namespace Frota;

TfrmCadSubTipoFrota::TfrmCadSubTipoFrota(QWidget *owner) : TfrmCadRegistroFrota(owner)
{
    TDefinicao d;
    d.tabela = QStringLiteral("frtSubTipoFrota");
    d.chave = QStringLiteral("idSubTipoFrota");
    d.campos = QStringLiteral("idSubTipoFrota, nmSubTipoFrota, flDesativado, flMonitoramento");
    d.de = QStringLiteral("frtSubTipoFrota (NoLock)");
    d.ordem = QStringLiteral("nmSubTipoFrota");
    d.dados = {{"nmSubTipoFrota", QStringLiteral("SubTipo Frota"), TCampo::Texto, 50, {}, {}, {}, QStringLiteral("Informe o nome do subtipo de frota.")},
               {"flDesativado", QStringLiteral("Desativado"), TCampo::Marca},
               {"flMonitoramento", QStringLiteral("Exibe Sistema Monitoramento"), TCampo::Marca}};
    d.grade = {{"nmSubTipoFrota", QStringLiteral("SubTipo Frota"), 250}, {"flDesativado", QStringLiteral("Desativado"), 80, TBooleanColumn},
               {"flMonitoramento", QStringLiteral("Monitoramento"), 100, TBooleanColumn}};
    d.localiza = {{QStringLiteral("SubTipo Frota"), QStringLiteral("nmSubTipoFrota")}};
    Define(QStringLiteral("Cadastro de SubTipo de Frota"), CodigoJanela, d);
    // Filtros reads this box, so it has to exist before the list is first built. That is why it is
    // created in the constructor, right after Define.
    chkSomenteAtivos = CheckLista(QStringLiteral("Somente Ativos"), true, "chkSomenteAtivos");
}

TFiltros TfrmCadSubTipoFrota::Filtros() const
{
    TFiltros f;
    // When the box is unchecked, no condition is added and deactivated subtypes are listed too.
    // The condition uses the bare column name, which matches the unaliased FROM.
    if (chkSomenteAtivos->isChecked())
        f.NaLista(QStringLiteral("flDesativado = 0"));
    return f;
}
