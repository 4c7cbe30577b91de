/*
 * Holds the main window's menu and toolbar layout as one static table of rows and answers two
 * questions about it: whether a row is shown, and which top-level menus exist. Tabela builds the
 * list once, on its first call, and every later call returns that same object. Visivel and
 * MenusPrincipais both walk it. Visivel combines each row's design flag with a lookup in
 * RegistroJanelas, so its answer depends on which windows are registered at the moment it is
 * called. Captions are UTF-8 literals turned into QString with fromUtf8.
 */
#include "app/Menu.h"
#include "app/RegistroJanelas.h"

namespace Menu {

namespace {
using A = Acao;
// Top-level captions shared by every row of a menu. The '&' marks the Qt mnemonic letter and stays
// part of the text, so MenusPrincipais returns it as well, for example "&Programa".
constexpr const char *Programa = "&Programa";
constexpr const char *Cadastros = "Cadastros";
constexpr const char *Ferramentas = "&Ferramentas";
constexpr const char *Frota = "Frota";
constexpr const char *Romaneio = "Romaneio";
// Non-ASCII caption: it reaches QString through fromUtf8, so this source file must stay UTF-8
// encoded or the menu title comes out mangled. The literal "Impressão" used as a submenu under
// Frota and Tombamento is a separate submenu, not this top-level menu.
constexpr const char *Impressao = "Impressão";
// The same word is also a submenu caption under Cadastros. As a submenu it adds no second
// top-level entry, because MenusPrincipais looks only at the menu field.
constexpr const char *Tombamento = "Tombamento";
// Every row under this menu is designed hidden, yet MenusPrincipais still lists it, because it
// never consults Visivel.
constexpr const char *GVX = "GVX";
constexpr const char *JanelaMenu = "&Janela";
constexpr const char *Ajuda = "Aj&uda";
constexpr const char *Barra = nullptr;

// Builds a separator row with caption "-", code 0 (which Permissoes::Permitido always allows), no
// class and oculta left false, so Visivel returns true for it. The submenu argument would place
// the separator inside a submenu, but every call here passes only the menu.
TEntrada sep(const char *menu, const char *submenu = nullptr) { return {menu, submenu, "-", 0, A::Separador, nullptr}; }
}

// Rows appear in the order the menus and the toolbar show them, so moving a row moves its item.
// Toolbar rows repeat the code and class of their menu counterparts; for example, "Estoque Local"
// carries 102140000 and TfrmCadEstoqueLocal2 in both places. A changed code must therefore change
// in both rows.
const QList<TEntrada> &Tabela()
{
    // Function-local static: it is built on the first call (thread-safe since C++11) and lives
    // until exit, so returned references and the const char pointers inside rows stay valid. Rows
    // ending in true set oculta; rows that omit it get the member default, false. Some code-0
    // window rows, such as the three maintenance-service windows, are kept out of sight by that
    // flag, not by permissions. "Monitoramento de Transferências" has code 0 without the flag, so
    // it shows whenever its class is registered and no code ever disables it.
    static const QList<TEntrada> t = {
        // ---- menus of the shared frame (no operation codes) ----
        {Programa, nullptr, "Fazer Login", 0, A::FazerLogin, nullptr},
        {Programa, nullptr, "Altera Minha Senha", 0, A::AlteraSenha, nullptr},
        {Programa, nullptr, "Protocolos Concluídos ou Rejeitados", 0, A::Janela, "TfrmProtocolosConcluidosOuRejeitados"},
        {Programa, nullptr, "Cadastro de Protocolo", 0, A::Janela, "TfrmCadProtocolo"},
        sep(Programa),
        {Programa, nullptr, "&Reiniciar programa", 0, A::Reiniciar, nullptr},
        {Programa, nullptr, "&Instalar Última Versão", 0, A::InstalarUltima, nullptr},
        {Programa, nullptr, "&Instalar Penúltima Versão", 0, A::InstalarPenultima, nullptr},
        sep(Programa),
        {Programa, nullptr, "&Fechar programa", 0, A::FecharPrograma, nullptr},

        // ---- Cadastros ----
        {Cadastros, nullptr, "Tipo de Local", 105240001, A::Janela, "TfrmCadTipoLocal"},
        {Cadastros, nullptr, "Locais", 102070000, A::Janela, "TfrmCadLocal"},
        {Cadastros, nullptr, "Unidades de Medida", 102080000, A::Janela, "TfrmCadUnidade"},
        {Cadastros, nullptr, "Fabricantes", 102090000, A::Janela, "TfrmCadFabricante"},
        {Cadastros, nullptr, "Fornecedores", 102100000, A::Janela, "TfrmCadFornecedor"},
        {Cadastros, nullptr, "Grupo de Itens", 102110000, A::Janela, "TfrmCadGrupoItem"},
        {Cadastros, nullptr, "Tipos de Itens", 102110010, A::Janela, "TfrmCadTipoItem"},
        {Cadastros, nullptr, "Tipos de Movimentos", 102120000, A::Janela, "TfrmCadTipoMovimento"},
        {Cadastros, "Etiquetas", "Fabricantes de Etiquetas", 102061000, A::Janela, "TfrmCadFabricanteEtiqueta"},
        {Cadastros, "Etiquetas", "Etiquetas", 102062000, A::Janela, "TfrmCadEtiqueta"},
        {Cadastros, nullptr, "Catálogo", 102130000, A::Janela, "TfrmCadCatalogo"},
        {Cadastros, nullptr, "Estoque Local", 102140000, A::Janela, "TfrmCadEstoqueLocal2"},
        {Cadastros, nullptr, "Balanço", 102110011, A::Janela, "TfrmCadBalanco"},
        {Cadastros, nullptr, "Vendas na Lanchonete", 105240004, A::Janela, "TfrmCadVendaLanchonete"},
        {Cadastros, "Tombamento", "Cadastro de Ambientes", 105240013, A::Janela, "TfrmCadAmbiente"},
        {Cadastros, "Tombamento", "Grupo de Contas", 105240014, A::Janela, "TfrmCadGrupoContas"},
        {Cadastros, "Tombamento", "Status", 105240015, A::Janela, "TfrmCadStatus"},
        {Cadastros, "Floricultura", "Pedidos", 107800005, A::Janela, "TfrmPedidoFloricultura"},
        {Cadastros, "Floricultura", "Monitoramento", 107800007, A::Janela, "TfrmMonitoramentoPedidoNovo"},
        {Cadastros, "Floricultura", "Confirmação de Recebimento", 107800031, A::Janela, "TfrmConfirmaRecebimentoOrdemCompra"},

        // ---- Ferramentas (the frame's two entries first) ----
        {Ferramentas, nullptr, "Calculadora do Windows", 0, A::Calculadora, nullptr},
        {Ferramentas, nullptr, "Alterar Minha Senha", 0, A::AlteraSenha, nullptr},
        sep(Ferramentas),
        {Ferramentas, nullptr, "Movimentos", 103090000, A::Janela, "TfrmCadMovimento"},
        {Ferramentas, nullptr, "Transferência de Itens", 103100000, A::Janela, "TfrmTransferencia"},
        {Ferramentas, nullptr, "Baixa de Itens de uma OS", 103300000, A::Janela, "TfrmBaixaItensOS"},
        {Ferramentas, nullptr, "Cadastro Múltiplo de Itens/Locais", 105240223, A::Janela, "TfrmIncluirItensLocal"},
        {Ferramentas, nullptr, "Definir Valores dos Itens Locais", 105240002, A::Janela, "TfrmDefinirValores"},
        {Ferramentas, nullptr, "CPD Locais - Filial", 105240003, A::Janela, "TfrmCadLocalFilial"},
        {Ferramentas, nullptr, "Parcelamento", 105240006, A::Janela, "TfrmDefinirValoresParcelas"},
        {Ferramentas, nullptr, "Movimentos &Correção Múltiplos", 105240211, A::Janela, "TfrmCadMovimentoCorrecao"},
        {Ferramentas, nullptr, "Itens Tombamento Múltiplos", 105240224, A::Janela, "TfrmCadastroMultiploItemTombamento"},
        {Ferramentas, nullptr, "Rateio Regional - Atualizar Valor Compra", 105240218, A::Janela, "TfrmAtualizaValoresMovimento"},
        {Ferramentas, nullptr, "Bloqueio de usuários por pendências de aceite", 105240219, A::Janela, "TfrmBloquearUsuariosPorPendenciaDeAceite"},
        {Ferramentas, nullptr, "Bloquear Itens Por Tipo de Movimento", 105240220, A::Janela, "TfrmTipoMovimentoBloqueiaItem"},
        {Ferramentas, nullptr, "Usuário Por grupo de Itens", 105240221, A::Janela, "TfrmPermissaoUsuarioGrupo"},
        {Ferramentas, nullptr, "Limite Fardamento Por Cargo", 105240222, A::Janela, "TfrmDefinirLimiteSolicitacaoFardamento"},

        // ---- Frota ----
        {Frota, "Sub Cadastros", "Tipo de Histórico", 103310000, A::Janela, "TfrmCadTipoHistorico"},
        {Frota, "Sub Cadastros", "Marca", 105240024, A::Janela, "TfrmCadMarca"},
        {Frota, "Sub Cadastros", "Modelo", 105240025, A::Janela, "TfrmCadModelo"},
        {Frota, "Sub Cadastros", "Seguradora", 105240026, A::Janela, "TfrmCadSeguradora"},
        {Frota, "Sub Cadastros", "Seguro", 105240027, A::Janela, "TfrmCadSeguro"},
        {Frota, "Sub Cadastros", "Serviço", 105240028, A::Janela, "TfrmCadServico"},
        {Frota, "Sub Cadastros", "Tipo de Frota", 105240029, A::Janela, "TfrmCadTipoFrota"},
        {Frota, "Sub Cadastros", "Subtipo de Frota", 105240030, A::Janela, "TfrmCadSubTipoFrota"},
        {Frota, "Sub Cadastros", "Tipo de Manutenção", 105240031, A::Janela, "TfrmCadTipoManutencao"},
        {Frota, "Sub Cadastros", "Tipo de Veículo", 105240032, A::Janela, "TfrmCadTipoVeiculo"},
        {Frota, "Sub Cadastros", "Serviço da Manutenção", 0, A::Janela, "TfrmCadServicoManutencao", true},
        {Frota, "Sub Cadastros", "Serviço da Manutenção Novo", 0, A::Janela, "TfrmCadServicoManutencaoNovo", true},
        {Frota, "Sub Cadastros", "Peças do Serviço", 0, A::Janela, "TfrmCadPecasServicoManutencao", true},
        {Frota, "Cadastros", "Veículo", 105240033, A::Janela, "TfrmCadVeiculo"},
        {Frota, "Cadastros", "Transferência de Veículos", 105240037, A::Janela, "TfrmTransferenciaVeiculo"},
        {Frota, "Cadastros", "Local do Serviço", 105240038, A::Janela, "TfrmCadLocalServico"},
        {Frota, "Cadastros", "Condutores", 105240045, A::Janela, "TfrmCadCondutor"},
        {Frota, "Cadastros", "Multas", 102140010, A::Janela, "TfrmCadMulta"},
        {Frota, "Cadastros", "Infração", 102140020, A::Janela, "TfrmCadInfracao"},
        {Frota, "Cadastros", "Contratos de Financiamento", 105240205, A::Janela, "TfrmCadContratoLoteVeiculo"},
        {Frota, "Cadastros", "Visibilidade Usuário /Tipo Frota", 105240216, A::Janela, "TfrmCadVisibilidadeUsuarioTipoFrota"},
        {Frota, "Cadastros", "Visibilidade Usuário /Sub Tipo Frota", 105240217, A::Janela, "TfrmCadVisibilidadeUsuarioSubTipoFrota"},
        {Frota, "Manutenção", "Manutenção do Veículo", 105240039, A::Janela, "TfrmCadManutencaoVeiculo"},
        {Frota, "Monitoramento", "Monitoramento de Transferência de Veículos", 105240040, A::Janela, "TfrmMonitoraTransferenciasVeiculos"},
        {Frota, "Monitoramento", "Monitoramento de Manutenção de Veículos", 105240043, A::Janela, "TfrmMonitoraManutencaoVeiculo"},
        {Frota, "Impressão", "Veículos", 105240201, A::Janela, "TfrmImpVeiculo"},
        {Frota, "Impressão", "Histórico de Veículo", 105240202, A::Janela, "TfrmImpHistoricoVeiculo"},
        {Frota, "Impressão", "Transferência de Veículos", 105240203, A::Janela, "TfrmImpTransferenciaVeiculos"},
        {Frota, "Impressão", "Licenciamento a vencer", 105240213, A::Janela, "TfrmLicenciamentoVencer"},
        {Frota, "Impressão", "Gastos Por Veículo", 105240204, A::Janela, "TfrmGastoVeiculo"},
        {Frota, "Impressão", "CNH a vencer", 105240214, A::Janela, "TfrmCNHVencer"},
        {Frota, "Impressão", "Multas", 105240215, A::Janela, "TfrmImpMultas"},
        {Frota, "Impressão", "Histórico de Peças", 105240212, A::Janela, "TfrmImpHistoricoPecas", true},

        // ---- Romaneio ----
        {Romaneio, "Romaneio", "Itens", 102110012, A::Janela, "TfrmCadItemRomaneio"},
        {Romaneio, "Romaneio", "Status", 102110013, A::Janela, "TfrmCadStatusRomaneio"},
        {Romaneio, "Romaneio", "Veículo", 102110014, A::Janela, "TfrmCadVeiculoRomaneio"},
        {Romaneio, nullptr, "Transporte", 102110015, A::Janela, "TfrmCadTransporte"},
        {Romaneio, nullptr, "Itens para Transporte", 102110016, A::Janela, "TfrmCadItemTransporte"},

        // ---- Impressão (the five basic listings are registered by the reports library) ----
        {Impressao, "Básicos", "Locais", 104080000, A::Janela, "TfrmImpLocais"},
        {Impressao, "Básicos", "Unidades de Medida", 104090000, A::Janela, "RelUnidades"},
        {Impressao, "Básicos", "Fabricantes", 104100000, A::Janela, "RelFabricantes"},
        {Impressao, "Básicos", "Fornecedores", 104110000, A::Janela, "RelFornecedores"},
        {Impressao, "Básicos", "Grupos de Itens", 104120000, A::Janela, "RelGruposDeItens"},
        {Impressao, "Básicos", "Tipos de Movimento", 104130000, A::Janela, "RelTiposDeMovimento"},
        {Impressao, "Itens", "Catálogo de Itens", 104140000, A::Janela, "TfrmImpCatalogo"},
        {Impressao, "Itens", "Estoque Local", 104150000, A::Janela, "TfrmImpEstoqueLocal"},
        {Impressao, "Itens", "Estoque por Filial", 104190000, A::Janela, "TfrmImpEstoquePorFilial"},
        {Impressao, "Itens", "Inventário", 104170000, A::Janela, "TfrmImpInventario"},
        {Impressao, "Itens", "Reposição de Estoque", 102110017, A::Janela, "TfrmImpReposicaoEstoque"},
        {Impressao, "Itens", "Histórico de Itens de Tombamento", 102110019, A::Janela, "TfrmImpHistoricoItemTombamento"},
        {Impressao, "Movimentos", "Resumo", 104161000, A::Janela, "TfrmImpMovimentosResumo"},
        {Impressao, "Movimentos", "Por Grupo de Itens", 104162000, A::Janela, "TfrmImpMovimentosPorGrupo"},
        {Impressao, "Movimentos", "Por Tipo de Movimento", 104163000, A::Janela, "TfrmImpMovimentosPorTipo"},
        {Impressao, "Movimentos", "Por Usuário", 104202000, A::Janela, "TfrmImpMovimentosUsuario"},
        {Impressao, "Movimentos", "Movimento sem Preenchimento", 105240112, A::Janela, "TfrmMovimentoDescricao"},
        {Impressao, nullptr, "Etiquetas", 104180000, A::Janela, "TfrmImpEtiquetas"},
        {Impressao, nullptr, "Compra de Material de Convalescente", 104201000, A::Janela, "TfrmImpCompraMaterialConvalescente"},
        {Impressao, nullptr, "Monitoramento de Transferências", 0, A::Janela, "TfrmImpMonitoramentoTransferencias"},
        {Impressao, nullptr, "Vendas na Lanchonete", 105240005, A::Janela, "TfrmImpVendasLanchonete"},
        {Impressao, nullptr, "Rateio Regional", 105240110, A::Janela, "TfrmRateioRegional"},
        {Impressao, nullptr, "Média Utilização", 105240113, A::Janela, "TfrmMediaUtilizacao"},
        {Impressao, "Floricultura", "Pedidos Floricultura", 107800008, A::Janela, "TfrmImpPedidosFloricultura"},
        {Impressao, "Floricultura", "Pendencia Motorista", 107800018, A::Janela, "TfrmImpPedidosPendenciaMotorista"},

        // ---- Tombamento ----
        {Tombamento, nullptr, "Monitoramento de Transferência", 105240009, A::Janela, "TfrmConfirmacaoTransferenciaPatrimonio"},
        {Tombamento, nullptr, "Pesquisar Etiqueta", 105240100, A::Janela, "TfrmPesquisaEtiqueta"},
        {Tombamento, "Impressão", "Transferência", 105240010, A::Janela, "TfrmImpTransferenciaTombamento"},
        {Tombamento, "Impressão", "Tombamentos", 105240011, A::Janela, "TfrmImpRelatorioTombamento"},
        {Tombamento, "Impressão", "Patrimônio", 105240012, A::Janela, "TfrmImpRelatorioPatrimonios"},

        // ---- administration (designed invisible) ----
        {GVX, nullptr, "Parâmetros", 106010000, A::Nenhuma, nullptr, true},
        {GVX, nullptr, "Usuários dos Locais", 105240000, A::Janela, "TfrmCadUsuarioLocal", true},

        // ---- Janela (the list of open windows follows these) ----
        {JanelaMenu, nullptr, "Fechar Todas", 0, A::FecharTodas, nullptr},
        {JanelaMenu, nullptr, "Restaurar Todas", 0, A::RestaurarTodas, nullptr},
        {JanelaMenu, nullptr, "Minimizar Todas", 0, A::MinimizarTodas, nullptr},
        {JanelaMenu, nullptr, "Organizar em Cascata", 0, A::OrganizarEmCascata, nullptr},

        // ---- Ajuda ----
        {Ajuda, nullptr, "Novidades", 0, A::Novidades, nullptr},
        {Ajuda, nullptr, "Portal Grupo Selvane", 0, A::Portal, nullptr},
        {Ajuda, nullptr, "Sobre...", 0, A::Sobre, nullptr},
        {Ajuda, nullptr, "Testes", 0, A::Nenhuma, nullptr, true},

        // ---- toolbar: the frame's button, then stock, purchases and movements, side bar, fleet, assets ----
        {Barra, nullptr, "Procedimentos da Empresa", 0, A::Procedimentos, nullptr},
        sep(Barra),
        {Barra, nullptr, "Catálogo de Itens", 102130000, A::Janela, "TfrmCadCatalogo"},
        {Barra, nullptr, "Estoque Local", 102140000, A::Janela, "TfrmCadEstoqueLocal2"},
        sep(Barra),
        {Barra, nullptr, "Cadastro de movimento de compra", 105240111, A::Janela, "TfrmCadMovEntrada"},
        {Barra, nullptr, "Movimentos de itens", 103090000, A::Janela, "TfrmCadMovimento"},
        {Barra, nullptr, "Transferência de itens", 103100000, A::Janela, "TfrmTransferencia"},
        {Barra, nullptr, "Baixa de Itens de uma OS", 103300000, A::Janela, "TfrmBaixaItensOS"},
        {Barra, nullptr, "Impressão de etiquetas", 104180000, A::Janela, "TfrmImpEtiquetas"},
        sep(Barra),
        {Barra, nullptr, "Exbie a Barra Lateral", 0, A::Janela, "TfrmMonitoraTransferencias"},
        sep(Barra),
        {Barra, nullptr, "Cadastro de Veículo", 105240033, A::Janela, "TfrmCadVeiculo"},
        {Barra, nullptr, "Transferência de Veículo", 105240037, A::Janela, "TfrmTransferenciaVeiculo"},
        {Barra, nullptr, "Monitoramento de Veículo", 105240040, A::Janela, "TfrmMonitoraTransferenciasVeiculos"},
        sep(Barra),
        {Barra, nullptr, "Cadastro de Tombamentos", 105240007, A::Janela, "TfrmCadTombamento"},
        {Barra, nullptr, "Transferência de Patrimônio", 105240008, A::Janela, "TfrmTransferenciaPatrimonio"},
        // the same codes as their menu entries: a button must not open what the menu refuses
        {Barra, nullptr, "Confirmar Transferência de Patrimônio", 105240009, A::Janela, "TfrmConfirmacaoTransferenciaPatrimonio"},
        {Barra, nullptr, "Pesquisar por Etiquetas", 105240100, A::Janela, "TfrmPesquisaEtiqueta"},
    };
    // The same object is returned on every call; it is const, so no caller can add or reorder
    // rows.
    return t;
}

// Decides for one row at a time and caches nothing. Calling it again after more windows have
// registered can therefore turn a hidden row visible.
bool Visivel(const TEntrada &e)
{
    // Checked first, so a designed-hidden row stays hidden even when its class is registered, for
    // example "Usuários dos Locais" under GVX.
    if (e.oculta)
        return false;
    // A window row needs both a class name and a registration; a null classe yields false before
    // fromUtf8 is reached. Report names such as "RelUnidades" go through the same lookup as window
    // classes.
    if (e.acao == Acao::Janela)
        return e.classe && RegistroJanelas::existe(QString::fromUtf8(e.classe));
    // Every Nenhuma row in the table carries oculta, so only built-in actions and separators reach
    // this line. Whether they are enabled is left to their permission code.
    return true;
}

// Walks the table and keeps each distinct menu caption at its first appearance. Visibility is not
// checked, so a menu whose rows are all hidden is still returned.
QStringList MenusPrincipais()
{
    QStringList out;
    // Toolbar rows (null menu) are skipped. The contains test makes the loop quadratic in the
    // number of menus, which stays small. With the current table the result is ten captions, from
    // "&Programa" to "Aj&uda", in the same order as the constants above.
    for (const TEntrada &e : Tabela())
        if (e.menu && !out.contains(QString::fromUtf8(e.menu)))
            out << QString::fromUtf8(e.menu);
    // Captions keep their '&' markers, so a caller matching them against the menu field of rows
    // compares like with like.
    return out;
}

}
