/*
 * Item catalog window built on a master-detail base. A list is filtered by visibility and by the
 * active flag. The main tab is saved through SPI, SPU and SPD. Three detail tabs (suppliers, stock
 * locations and composition) reload from the database each time they are shown, and each writes
 * straight away through its own stored procedures, outside the main save. The unit, group, type
 * and manufacturer pickers are refilled by MontaPickers when a record loads and after a
 * registration window returns a new key. Markup and tax percentages are kept in m_markup and
 * m_imposto, which are read from estItem and sent back unchanged when the item is updated.
 */
#include "inventory/catalogo/CadCatalogo.h"
#include "inventory/Larguras.h"
#include "app/Formatos.h"
#include "app/Geral.h"
#include "framework/NumericEdits.h"
#include "framework/Layout.h"
#include "inventory/Campos.h"
#include "inventory/Visibilidade.h"
#include "inventory/catalogo/EditaComposicaoItem.h"
#include "inventory/catalogo/EditaItemLocal.h"
#include "inventory/registros/CadFabricante.h"
#include "inventory/registros/CadFornecedor.h"
#include "inventory/registros/CadGrupoItem.h"
#include "inventory/registros/CadTipoItem.h"
#include "inventory/registros/CadUnidade.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Inventario;

// ====================================================================== catalog

TfrmCadCatalogo::TfrmCadCatalogo(QWidget *owner) : TfrmCAD_SPMestreDetalhe2(owner)
{
    setWindowTitle(QStringLiteral("Catalogo de Itens"));
    resize(900, 640);
    // sums and joined names change without the item changing
    CamposSemConferencia = {QStringLiteral("qtTotal"), QStringLiteral("nmUnidade"), QStringLiteral("sgUnidade"), QStringLiteral("Unidade"),
                            QStringLiteral("nmGrupo"), QStringLiteral("nmRazaoSocial"), QStringLiteral("nmTipoItem")};
    CodigosPermissao(this, CodigoJanela);

    cmbLocalizaPor->addItem(QStringLiteral("Nome do Item"), QStringLiteral("I.nmItem"));
    cmbLocalizaPor->addItem(QStringLiteral("Grupo"), QStringLiteral("G.nmGrupo"));
    cmbLocalizaPor->addItem(QStringLiteral("Cód. Tombamento"), QStringLiteral("I.cdTombamento"));
    // Checked by default; MontaQry reads it to add the flDesativado filter.
    chkSomenteAtivos = CheckLista(QStringLiteral("Somente Ativos"), true, "chkSomenteAtivos");

    SPI.setProcedureName(QStringLiteral("SPIestItem"));
    SPU.setProcedureName(QStringLiteral("SPUestItem"));
    SPD.setProcedureName(QStringLiteral("SPDestItem"));

    // ---- "Cadastro"
    pgcDados->setTabText(0, QStringLiteral("Cadastro"));
    auto *g = new QGridLayout(tbsPrincipal);
    auto rotulo = [this](const QString &t) { return new QLabel(t, tbsPrincipal); };
    edtNome = Layout::Edit(tbsPrincipal, "edtNome", 60);
    // Makes a TFloatEdt on the main tab and names it; used for the purchase, sale and
    // apportionment values.
    auto valor = [this](const char *nome) {
        auto *e = new TFloatEdt(tbsPrincipal);
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };
    // controls are made in the order they show: Tab follows the order of creation
    edtVlCompra = valor("edtVlCompra");
    edtVlVenda = valor("edtVlVenda");
    // Makes a picker combo together with its search button. The button is returned through the
    // reference parameter, so the member pointer passed in is set here.
    auto picker = [this](const char *nome, const char *botao, QToolButton *&btn) {
        auto *c = new QComboBox(tbsPrincipal);
        c->setObjectName(QString::fromLatin1(nome));
        btn = new QToolButton(tbsPrincipal);
        btn->setObjectName(QString::fromLatin1(botao));
        btn->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
        btn->setToolTip(QStringLiteral("Pesquisar..."));
        // The button is captured by value as b because btn is a reference parameter that no longer
        // exists when the click arrives; Registro uses b to tell which picker was pressed.
        connect(btn, &QToolButton::clicked, this, [this, b = btn] { Protegido([this, b] { Registro(b); }); });
        return c;
    };
    cbbUnidade = picker("cbbUnidade", "btnUnidade", btnUnidade);
    cbbGrupo = picker("cbbGrupo", "btnGrupo", btnGrupo);
    cbbTipo = picker("cbbTipo", "btnTipo", btnTipo);
    cbbFabricante = picker("cbbFabricante", "btnFabricante", btnFabricante);
    edtVlRateio = valor("edtVlRateio");
    edtQtdGeral = Layout::Edit(tbsPrincipal, "edtQtdGeral");
    // Read-only, because it shows qtTotal, the sum over the item's stock locations rather than an
    // editable field.
    edtQtdGeral->setReadOnly(true);
    edtQtdGeral->setAlignment(Qt::AlignRight);

    // r is the grid row counter, advanced after the last widget of each row.
    int r = 0;
    g->addWidget(rotulo(QStringLiteral("Nome do Item")), r, 0);
    // The name spans four columns (1 to 4), the full width of the grid.
    g->addWidget(edtNome, r++, 1, 1, 4);
    g->addWidget(rotulo(QStringLiteral("Valor de Compra")), r, 0);
    g->addWidget(edtVlCompra, r, 1);
    g->addWidget(rotulo(QStringLiteral("Valor de Venda")), r, 2);
    g->addWidget(edtVlVenda, r++, 3);
    const std::pair<const char *, std::pair<QComboBox *, QToolButton *>> pickers[] = {
        {"Unidade de Medida", {cbbUnidade, btnUnidade}}, {"Grupo do Item", {cbbGrupo, btnGrupo}},
        {"Tipo de Item", {cbbTipo, btnTipo}}, {"Nome do Fabricante", {cbbFabricante, btnFabricante}}};
    // Each picker takes one row: label in column 0, combo across columns 1 to 3, and search button
    // in column 4.
    for (const auto &[texto, par] : pickers) {
        g->addWidget(rotulo(QString::fromUtf8(texto)), r, 0);
        g->addWidget(par.first, r, 1, 1, 3);
        g->addWidget(par.second, r++, 4);
    }
    g->addWidget(rotulo(QStringLiteral("Valor do Rateio")), r, 0);
    g->addWidget(edtVlRateio, r, 1);
    g->addWidget(rotulo(QStringLiteral("Quantidade Geral")), r, 2);
    g->addWidget(edtQtdGeral, r++, 3);

    auto *flags = new QGridLayout;
    auto chk = [this](const char *nome, const QString &texto) { return Layout::Check(tbsPrincipal, nome, texto); };
    chkSemContagem = chk("chkSemContagem", QStringLiteral("Item Sem Contagem"));
    chkDesativado = chk("chkDesativado", QStringLiteral("Item Desativado"));
    chkLocacao = chk("chkLocacao", QStringLiteral("Item Para Locação"));
    chkVenda = chk("chkVenda", QStringLiteral("Item Para Venda"));
    chkContrato = chk("chkContrato", QStringLiteral("Contrato"));
    chkEmbalagem = chk("chkEmbalagem", QStringLiteral("Embalagem"));
    chkCarne = chk("chkCarne", QStringLiteral("Carnê"));
    chkCartao = chk("chkCartao", QStringLiteral("Cartão"));
    chkParcelado = chk("chkParcelado", QStringLiteral("Item Permite Parcelamento (Venda Convalescente)"));
    chkPermiteCompraEntrada = chk("chkPermiteCompraEntrada", QStringLiteral("Item Permite COMPRA - ENTRADA em um ESTOQUE"));
    chkPedido = chk("chkPedido", QStringLiteral("Gera Ordem de Produção - Floricultura"));
    const QList<QCheckBox *> todas{chkSemContagem, chkDesativado, chkLocacao, chkVenda, chkContrato, chkEmbalagem,
                                   chkCarne, chkCartao, chkParcelado, chkPermiteCompraEntrada, chkPedido};
    // Two boxes per row. For example, k = 5 lands on row 2, column 1, and the eleventh box (k =
    // 10) sits alone on row 5, column 0.
    for (int k = 0; k < todas.size(); ++k)
        flags->addWidget(todas[k], k / 2, k % 2);
    g->addLayout(flags, r++, 0, 1, 5);

    grbTombamento = new QGroupBox(QStringLiteral("Tombamento"), tbsPrincipal);
    auto *gt = new QGridLayout(grbTombamento);
    chkTombamento = Layout::Check(grbTombamento, "chkTombamento", QStringLiteral("Item de Tombamento"));
    lblCdTombamento = new QLabel(QStringLiteral("Código de Tombamento"), grbTombamento);
    edtCdTombamento = Layout::Edit(grbTombamento, "edtCdTombamento", 20);
    auto *obs = new QLabel(QStringLiteral("OBS: Itens de tombamento são únicos, podem ser cadastrados em mais de um Estoque Local, mas apenas um deles "
                                          "vai ter quantidade 1, enquanto os outros locais serão 0."),
                           grbTombamento);
    obs->setWordWrap(true);
    gt->addWidget(chkTombamento, 0, 0);
    gt->addWidget(lblCdTombamento, 0, 1);
    gt->addWidget(edtCdTombamento, 0, 2);
    gt->addWidget(obs, 1, 0, 1, 3);
    g->addWidget(grbTombamento, r++, 0, 1, 5);
    // A stretch on the empty row beneath keeps the rows above packed at the top.
    g->setRowStretch(r, 1);
    connect(chkTombamento, &QCheckBox::toggled, this, [this] { chkTombamentoClick(); });
    // Called once directly because toggled does not fire for the initial unchecked state; this
    // leaves the code field disabled.
    chkTombamentoClick();

    // ---- "Fornecedores"
    tbsFornecedores = new QWidget;
    tbsFornecedores->setObjectName(QStringLiteral("tbsFornecedores"));
    pgcDados->addTab(tbsFornecedores, QStringLiteral("Fornecedores"));
    auto *vf = new QVBoxLayout(tbsFornecedores);
    qryFornecedores = new TQueryModel(this);
    dbgFornecedores = Layout::Grade(tbsFornecedores, "dbgFornecedores", qryFornecedores);
    vf->addWidget(dbgFornecedores, 1);
    auto *hf = new QHBoxLayout;
    btnIncluirFornecedor = Layout::Botao(tbsFornecedores, "btnIncluirFornecedor", QStringLiteral("Incluir Fornecedor"));
    btnRemoverFornecedor = Layout::Botao(tbsFornecedores, "btnRemoverFornecedor", QStringLiteral("Remover Fornecedor"));
    hf->addWidget(btnIncluirFornecedor);
    hf->addWidget(btnRemoverFornecedor);
    hf->addStretch();
    vf->addLayout(hf);
    connect(btnIncluirFornecedor, &QPushButton::clicked, this, [this] { Protegido([this] { btnIncluirFornecedorClick(); }); });
    connect(btnRemoverFornecedor, &QPushButton::clicked, this, [this] { Protegido([this] { btnRemoverFornecedorClick(); }); });

    // ---- "Estoque Local"
    tbsEstoqueLocal = new QWidget;
    tbsEstoqueLocal->setObjectName(QStringLiteral("tbsEstoqueLocal"));
    pgcDados->addTab(tbsEstoqueLocal, QStringLiteral("Estoque Local"));
    auto *vl = new QVBoxLayout(tbsEstoqueLocal);
    qryItemLocal = new TQueryModel(this);
    dbgItemLocal = Layout::Grade(tbsEstoqueLocal, "dbgItemLocal", qryItemLocal);
    dbgItemLocal->setToolTip(QStringLiteral("Clique duplo para alterar o valor"));
    vl->addWidget(dbgItemLocal, 1);
    vl->addWidget(new QLabel(QStringLiteral("Clique duplo para alterar o valor"), tbsEstoqueLocal));
    // Double-click edits the rental value of the selected stock location.
    connect(dbgItemLocal, &TDBGrid::DblClick, this, [this] { Protegido([this] { dbgItemLocalDblClick(); }); });

    // ---- "Composição"
    tbsComposicao = new QWidget;
    tbsComposicao->setObjectName(QStringLiteral("tbsComposicao"));
    pgcDados->addTab(tbsComposicao, QStringLiteral("Composição"));
    auto *vc = new QVBoxLayout(tbsComposicao);
    auto *hp = new QHBoxLayout;
    edtMarkup = new TFloatEdt(tbsComposicao);
    edtMarkup->setObjectName(QStringLiteral("edtMarkup"));
    edtImposto = new TFloatEdt(tbsComposicao);
    edtImposto->setObjectName(QStringLiteral("edtImposto"));
    btnAplicar = Layout::Botao(tbsComposicao, "btnAplicar", QStringLiteral("Aplicar"));
    hp->addWidget(new QLabel(QStringLiteral("Percent. Markup"), tbsComposicao));
    hp->addWidget(edtMarkup);
    hp->addWidget(new QLabel(QStringLiteral("Percent. Impostos"), tbsComposicao));
    hp->addWidget(edtImposto);
    hp->addWidget(btnAplicar);
    hp->addStretch();
    vc->addLayout(hp);
    auto *gv = new QGridLayout;
    auto valorLbl = [this](const char *nome) {
        auto *l = new QLabel(tbsComposicao);
        l->setObjectName(QString::fromLatin1(nome));
        return l;
    };
    lblCusto = valorLbl("lblCusto");
    lblPrecoSugerido = valorLbl("lblPrecoSugerido");
    lblMargem = valorLbl("lblMargem");
    lblPercMargem = valorLbl("lblPercMargem");
    lblImposto = valorLbl("lblImposto");
    lblPercImposto = valorLbl("lblPercImposto");
    const std::pair<const char *, QLabel *> totais[] = {{"Custo do produto:", lblCusto}, {"Preço de venda sugerido:", lblPrecoSugerido},
                                                        {"Margem", lblMargem},           {"Margem %", lblPercMargem},
                                                        {"Imposto a pagar", lblImposto}, {"Imposto %", lblPercImposto}};
    // The six totals fill three rows of label/value pairs. For example, k = 3 ("Margem %") goes to
    // row 1, with its label in column 2 and its value in column 3.
    for (int k = 0; k < 6; ++k) {
        gv->addWidget(new QLabel(QString::fromUtf8(totais[k].first), tbsComposicao), k / 2, (k % 2) * 2);
        gv->addWidget(totais[k].second, k / 2, (k % 2) * 2 + 1);
    }
    vc->addLayout(gv);
    qryComposicao = new TQueryModel(this);
    dbgComposicao = Layout::Grade(tbsComposicao, "dbgComposicao", qryComposicao);
    vc->addWidget(dbgComposicao, 1);
    auto *hc = new QHBoxLayout;
    btnAdicionarItem = Layout::Botao(tbsComposicao, "btnAdicionarItem", QStringLiteral("Adicionar Item"));
    btnAlterarItem = Layout::Botao(tbsComposicao, "btnAlterarItem", QStringLiteral("Alterar Item"));
    btnRemoverItem = Layout::Botao(tbsComposicao, "btnRemoverItem", QStringLiteral("Remover Item"));
    hc->addWidget(btnAdicionarItem);
    hc->addWidget(btnAlterarItem);
    hc->addWidget(btnRemoverItem);
    hc->addStretch();
    vc->addLayout(hc);
    connect(btnAplicar, &QPushButton::clicked, this, [this] { Protegido([this] { btnAplicarClick(); }); });
    connect(btnAdicionarItem, &QPushButton::clicked, this, [this] { Protegido([this] { btnAdicionarItemClick(); }); });
    connect(btnAlterarItem, &QPushButton::clicked, this, [this] { Protegido([this] { btnAlterarItemClick(); }); });
    // Double-clicking a composition row does the same as the Alterar Item button.
    connect(dbgComposicao, &TDBGrid::DblClick, this, [this] { Protegido([this] { btnAlterarItemClick(); }); });
    connect(btnRemoverItem, &QPushButton::clicked, this, [this] { Protegido([this] { btnRemoverItemClick(); }); });

    // the detail pages act on the current item each time they are shown
    connect(pgcDados, &QTabWidget::currentChanged, this, [this](int) {
        QWidget *w = pgcDados->currentWidget();
        // Nothing runs for an unsaved item (ChaveID not positive) or for the main tab, so a new
        // item shows empty detail pages until it is saved.
        if (ChaveID <= 0 || (w != tbsFornecedores && w != tbsEstoqueLocal && w != tbsComposicao))
            return;
        Protegido([this, w] {
            if (w == tbsFornecedores)
                CarregaFornecedores();
            else if (w == tbsEstoqueLocal)
                CarregaItensLocais();
            else
                CarregaComposicao();
        });
    });
}

void TfrmCadCatalogo::chkTombamentoClick()
{
    const bool on = chkTombamento->isChecked();
    lblCdTombamento->setEnabled(on);
    edtCdTombamento->setEnabled(on);
    // Unchecking also clears the code, and PreencheParametros sends null whenever the box is
    // unchecked.
    if (!on)
        edtCdTombamento->clear();
}

// ---------- list

void TfrmCadCatalogo::MontaQry(bool PreencherCampos)
{
    TFiltros filtros;
    filtros.Sempre(CondicaoItemVisivel(), ValoresVisibilidade());
    // the record just saved shows even when it was deactivated
    if (chkSomenteAtivos->isChecked())
        filtros.NaLista(QStringLiteral("I.flDesativado = 0"));
    // The inner joins drop any item whose unit, group, manufacturer or type row is missing;
    // qtTotal sums qtAtual over every location of the item and becomes 0 when it has none.
    MontaQryPadrao(PreencherCampos,
                   QStringLiteral("I.idItem, I.nmItem, I.vlCompra, I.vlVenda, I.idUnidade, I.idGrupo, I.idTipoItem, I.idFabricante, I.flSemContagem,"
                                  " I.flDesativado, I.vlRateio, I.flLocacao, I.flVenda, I.flContrato, I.flEmbalagem, I.flCarne, I.flCartao, I.flParcelado,"
                                  " I.flPermiteCompraEntrada, I.flPedido, I.flTombamento, I.cdTombamento, I.vlPercentualMarkup, I.vlPercentualImposto,"
                                  " U.nmUnidade, U.sgUnidade, CONCAT(U.nmUnidade, ' / ', U.sgUnidade) As Unidade, G.nmGrupo, PJ.nmRazaoSocial, T.nmTipoItem,"
                                  " (Select ISNULL(Sum(IL.qtAtual), 0) From estItemLocal IL (NoLock) Where IL.idItem = I.idItem) As qtTotal"),
                   QStringLiteral("estItem I (NoLock)"
                                  " Inner Join estUnidade U (NoLock) On U.idUnidade = I.idUnidade"
                                  " Inner Join estGrupo G (NoLock) On G.idGrupo = I.idGrupo"
                                  " Inner Join estFabricante F (NoLock) On F.idFabricante = I.idFabricante"
                                  " Inner Join tbgPessoaJuridica PJ (NoLock) On PJ.idPessoa = F.idPessoaJuridica"
                                  " Inner Join estTipoItem T (NoLock) On T.idTipoItem = I.idTipoItem"),
                   QStringLiteral("I.idItem"), QStringLiteral("I.nmItem"), filtros, 100);
}

void TfrmCadCatalogo::SetVisible()
{
    AdicionaColuna(QStringLiteral("nmItem"), QStringLiteral("Nome"), 250, DBG, TSemFormato);
    AdicionaColuna(QStringLiteral("cdTombamento"), QStringLiteral("Cód. Tombamento"), 100, DBG, TSemFormato);
    AdicionaColuna(QStringLiteral("vlCompra"), QStringLiteral("Vl. Compra"), 70, DBG, TFloatColumn);
    AdicionaColuna(QStringLiteral("vlVenda"), QStringLiteral("Vl. Venda"), 70, DBG, TFloatColumn);
    AdicionaColuna(QStringLiteral("Unidade"), QStringLiteral("Unidade"), 100, DBG, TSemFormato);
    AdicionaColuna(QStringLiteral("nmGrupo"), QStringLiteral("Grupo do Item"), 120, DBG, TSemFormato);
    AdicionaColuna(QStringLiteral("nmTipoItem"), QStringLiteral("Tipo de Item"), 150, DBG, TSemFormato);
    AdicionaColuna(QStringLiteral("nmRazaoSocial"), QStringLiteral("Fabricante"), 200, DBG, TSemFormato);
    Inventario::AjustaColunas(DBG, this);
}

// ---------- pickers

void TfrmCadCatalogo::RetornaDados() { MontaPickers(0, 0, 0, 0); }

void TfrmCadCatalogo::MontaPickers(int unidade, int grupo, int tipo, int fabricante)
{
    TQuery u(QStringLiteral("Select idUnidade, CONCAT(nmUnidade, ' / ', sgUnidade) As nmUnidade From estUnidade (NoLock) Order By nmUnidade"));
    PreencheCbb(cbbUnidade, u, QStringLiteral("idUnidade"), QStringLiteral("nmUnidade"), unidade);
    // a record whose group or type was deactivated later keeps it (else saving would switch it)
    TQuery g(QStringLiteral("Select idGrupo, nmGrupo From estGrupo (NoLock) Where flDesativado = 0"
                            " Union Select idGrupo, nmGrupo From estGrupo (NoLock) Where idGrupo = :idGrupo Order By nmGrupo"));
    g.bind(QStringLiteral(":idGrupo"), grupo);
    PreencheCbb(cbbGrupo, g, QStringLiteral("idGrupo"), QStringLiteral("nmGrupo"), grupo);
    // Types listed are the active ones linked through estGrupoTipoItem to a group the user belongs
    // to in segUsuarioGrupo, plus the record's own type through the union.
    TQuery t(QStringLiteral("Select T.idTipoItem, T.nmTipoItem From estTipoItem T (NoLock) Where T.flAtivo = 1 And Exists (Select 1 From estGrupoTipoItem GTI (NoLock)"
                            " Inner Join segUsuarioGrupo SUG (NoLock) On SUG.idGrupo = GTI.idGrupo Where GTI.idTipoItem = T.idTipoItem And SUG.idPessoa = :idUsuario)"
                            " Union Select idTipoItem, nmTipoItem From estTipoItem (NoLock) Where idTipoItem = :idTipoItem Order By nmTipoItem"));
    t.bind(QStringLiteral(":idUsuario"), Geral().idUsuario);
    t.bind(QStringLiteral(":idTipoItem"), tipo);
    PreencheCbb(cbbTipo, t, QStringLiteral("idTipoItem"), QStringLiteral("nmTipoItem"), tipo);
    TQuery f(QStringLiteral("Select F.idFabricante, P.nmPessoa From estFabricante F (NoLock) Inner Join tbgPessoa P (NoLock) On P.idPessoa = F.idPessoaJuridica"
                            " Order By P.nmPessoa"));
    PreencheCbb(cbbFabricante, f, QStringLiteral("idFabricante"), QStringLiteral("nmPessoa"), fabricante);
}

void TfrmCadCatalogo::Registro(QToolButton *botao)
{
    // The registration window opens 25 pixels right of and below this window's top-left corner.
    const QPoint origem = mapToGlobal(QPoint(25, 25));
    // Opens the given registration window as a secondary, editable modal window, deletes it
    // afterwards, and returns the key left in Geral().Coringa on OK, or 0 on any other result.
    auto abre = [&](auto *frm) {
        frm->Secundaria = true;
        frm->Consulta = false;
        frm->setPosicao(origem.x(), origem.y());
        const int r = frm->exec();
        delete frm;
        return r == ModalResult::OK ? Geral().Coringa.toInt() : 0;
    };
    int chave = 0;
    // The final else covers btnFabricante, the fourth button.
    if (botao == btnUnidade)
        chave = abre(new TfrmCadUnidade());
    else if (botao == btnGrupo)
        chave = abre(new TfrmCadGrupoItem());
    else if (botao == btnTipo)
        chave = abre(new TfrmCadTipoItem());
    else
        chave = abre(new TfrmCadFabricante());
    // A cancelled window, or one that returns no key, leaves all pickers as they were.
    if (chave <= 0)
        return;
    // Rebuilds all four pickers. The pressed button's combo takes the new key, and the others keep
    // their current selection. For example, a new unit with key 42 selects 42 in cbbUnidade while
    // group, type and manufacturer stay unchanged.
    MontaPickers(botao == btnUnidade ? chave : TGeral::CbbChave(cbbUnidade), botao == btnGrupo ? chave : TGeral::CbbChave(cbbGrupo),
                 botao == btnTipo ? chave : TGeral::CbbChave(cbbTipo), botao == btnFabricante ? chave : TGeral::CbbChave(cbbFabricante));
}

// ---------- record

void TfrmCadCatalogo::SetFields()
{
    if (QRY->isEmpty())
        return;
    auto f = [this](const char *n) { return QRY->field(QString::fromLatin1(n)); };
    ChaveID = int(f("idItem").asInteger());
    edtNome->setText(f("nmItem").asString());
    edtVlCompra->SetValor(f("vlCompra").asFloat());
    edtVlVenda->SetValor(f("vlVenda").asFloat());
    edtVlRateio->SetValor(f("vlRateio").asFloat());
    // The total quantity is shown as an integer.
    edtQtdGeral->setText(QString::number(f("qtTotal").asInteger()));
    // The record's keys are passed so that a deactivated group or type still appears and stays
    // selected.
    MontaPickers(int(f("idUnidade").asInteger()), int(f("idGrupo").asInteger()), int(f("idTipoItem").asInteger()), int(f("idFabricante").asInteger()));
    chkSemContagem->setChecked(f("flSemContagem").asBoolean());
    chkDesativado->setChecked(f("flDesativado").asBoolean());
    chkLocacao->setChecked(f("flLocacao").asBoolean());
    chkVenda->setChecked(f("flVenda").asBoolean());
    chkContrato->setChecked(f("flContrato").asBoolean());
    chkEmbalagem->setChecked(f("flEmbalagem").asBoolean());
    chkCarne->setChecked(f("flCarne").asBoolean());
    chkCartao->setChecked(f("flCartao").asBoolean());
    chkParcelado->setChecked(f("flParcelado").asBoolean());
    chkPermiteCompraEntrada->setChecked(f("flPermiteCompraEntrada").asBoolean());
    chkPedido->setChecked(f("flPedido").asBoolean());
    chkTombamento->setChecked(f("flTombamento").asBoolean());
    edtCdTombamento->setText(f("cdTombamento").asString());
    // Remembers whether the item was active when loaded, so SetUpdate can tell when the user has
    // just deactivated it.
    m_ativoAoCarregar = !f("flDesativado").asBoolean();
    // the percentages as the composition page last wrote them (the list row may be older)
    TQuery p(QStringLiteral("Select vlPercentualMarkup, vlPercentualImposto From estItem (NoLock) Where idItem = :idItem"));
    p.bind(QStringLiteral(":idItem"), ChaveID);
    p.open();
    // Falls back to the list row's values when the item row is no longer found.
    m_markup = p.eof() ? f("vlPercentualMarkup").asFloat() : p.field(QStringLiteral("vlPercentualMarkup")).asFloat();
    m_imposto = p.eof() ? f("vlPercentualImposto").asFloat() : p.field(QStringLiteral("vlPercentualImposto")).asFloat();
}

void TfrmCadCatalogo::Foco() { edtNome->setFocus(); }

void TfrmCadCatalogo::PreencheParametros(TStoredProc &sp)
{
    auto p = [&sp](const char *n, const QVariant &v) { sp.setParam(QString::fromLatin1(n), v); };
    p("@nmItem", edtNome->text().trimmed());
    p("@vlCompra", edtVlCompra->Valor());
    p("@vlVenda", edtVlVenda->Valor());
    p("@idUnidade", TGeral::CbbChave(cbbUnidade));
    p("@idGrupo", TGeral::CbbChave(cbbGrupo));
    p("@IdTipoItem", TGeral::CbbChave(cbbTipo));
    p("@idFabricante", TGeral::CbbChave(cbbFabricante));
    p("@flSemContagem", chkSemContagem->isChecked());
    p("@flItemDesativado", chkDesativado->isChecked());
    p("@vlRateio", edtVlRateio->Valor());
    p("@flLocacao", chkLocacao->isChecked());
    p("@flVenda", chkVenda->isChecked());
    p("@flContrato", chkContrato->isChecked());
    p("@flEmbalagem", chkEmbalagem->isChecked());
    p("@flCarne", chkCarne->isChecked());
    p("@flCartao", chkCartao->isChecked());
    p("@flParcelado", chkParcelado->isChecked());
    p("@flPermiteCompraEntrada", chkPermiteCompraEntrada->isChecked());
    p("@flPedido", chkPedido->isChecked());
    p("@flTombamento", chkTombamento->isChecked());
    const QString codigo = edtCdTombamento->text().trimmed();
    // The code is sent only for a tombamento item with a non-empty code; otherwise null is sent.
    p("@cdTombamento", chkTombamento->isChecked() && !codigo.isEmpty() ? QVariant(codigo) : VarNull());
}

void TfrmCadCatalogo::SetInsert()
{
    PreencheParametros(SPI);
    // percentages are set on the composition page of a saved item only
    SPI.setParam(QStringLiteral("@vlPercentualMarkup"), 0.0);
    SPI.setParam(QStringLiteral("@vlPercentualImposto"), 0.0);
    // Executed here rather than left to the caller. A return of -1 marks a refusal; only otherwise
    // is the new key read from the output parameter.
    SPI.execProc();
    if (SPI.retorno() != -1)
        ChaveID = SPI.param(QStringLiteral("@idItem")).toInt();
}

void TfrmCadCatalogo::SetUpdate()
{
    SPU.setParam(QStringLiteral("@idItem"), ChaveID);
    PreencheParametros(SPU);
    // Sends the percentages last read from estItem (on load or by the composition tab), not the
    // unapplied values in the composition edit boxes.
    SPU.setParam(QStringLiteral("@vlPercentualMarkup"), m_markup);
    SPU.setParam(QStringLiteral("@vlPercentualImposto"), m_imposto);
    // deactivating the item deactivates its stock-location rows: both are saved, or neither
    TTransacao t;
    // Runs only on the change from active to deactivated; saving an item that is already
    // deactivated, or reactivating one, does not call the status procedure.
    if (m_ativoAoCarregar && chkDesativado->isChecked()) {
        TStoredProc st(nullptr, QStringLiteral("SPUestItemLocal_Status"));
        st.setParam(QStringLiteral("@idItem"), ChaveID);
        st.setParam(QStringLiteral("@Status"), true);
        t.exec(st);
    }
    t.exec(SPU);
    t.commit();   // a refusal (@Retorno -1) rolls both back; the window reports it from SPU
}

void TfrmCadCatalogo::SetDelete()
{
    SPD.setParam(QStringLiteral("@idItem"), ChaveID);
    SPD.execProc();
}

bool TfrmCadCatalogo::Valida()
{
    // The name must have at least two characters after trimming, so "A" is refused.
    if (edtNome->text().trimmed().size() < 2)
        return Recusa(edtNome, QStringLiteral("Informe o nome do Item"));
    if (edtVlCompra->Valor() < 0)
        return Recusa(edtVlCompra, QStringLiteral("O valor de compra não pode ser negativo."));
    if (edtVlVenda->Valor() < 0)
        return Recusa(edtVlVenda, QStringLiteral("O valor de venda não pode ser negativo."));
    // The remaining checks apply only to tombamento items.
    if (!chkTombamento->isChecked())
        return true;
    const QString codigo = edtCdTombamento->text().trimmed();
    if (codigo.isEmpty())
        return Recusa(edtCdTombamento, QStringLiteral("Digite o código de tombamento do item."));
    // In insert mode, 0 is bound in place of ChaveID; the same parameters serve both queries
    // below.
    const SqlParams chaves{{QStringLiteral(":codigo"), codigo}, {QStringLiteral(":idItem"), Op() == TOperacao::u ? ChaveID : 0}};
    // the item's own stock counts too, not only rows already carrying the code
    if (Geral().Volte(QStringLiteral("Select count(*) Qtd From vwItemLocal (NoLock) Where qtAtual > 1 And (cdTombamento = :codigo Or idItem = :idItem)"),
                      QStringLiteral("Qtd"), chaves, 0).toInt() > 0)
        return Recusa(chkTombamento,
                      QStringLiteral("O Item Informado Não pode estar como Tombamento, Pois tem algum Item Local com Qtd. Atual Maior que \"1\"."));
    // Looks for another item that already uses the same code; on update, the item itself is
    // excluded by its key.
    if (Geral().Volte(QStringLiteral("Select count(*) Qtd From estItem (NoLock) Where cdTombamento = :codigo And idItem <> :idItem"), QStringLiteral("Qtd"),
                      chaves, 0).toInt() > 0)
        return Recusa(edtCdTombamento, QStringLiteral("Já existe Item Cadastrado pro Código Tombamento Informado."));
    return true;
}

// ---------- "Fornecedores"

void TfrmCadCatalogo::CarregaFornecedores()
{
    qryFornecedores->setSql(QStringLiteral(
        "Select F.idFornecedor, P.nmPessoa, PJ.cdCNPJ From estItemFornecedor IFo (NoLock)"
        " Inner Join estFornecedor F (NoLock) On F.idFornecedor = IFo.idFornecedor"
        " Inner Join tbgPessoaJuridica PJ (NoLock) On PJ.idPessoa = F.idPessoaJuridica"
        " Inner Join tbgPessoa P (NoLock) On P.idPessoa = PJ.idPessoa Where IFo.idItem = :idItem Order By P.nmPessoa"));
    qryFornecedores->bind(QStringLiteral(":idItem"), ChaveID);
    qryFornecedores->open();
    // Columns are set up after every open of the query.
    AdicionaColuna(QStringLiteral("nmPessoa"), QStringLiteral("Nome"), 350, dbgFornecedores, TSemFormato);
    AdicionaColuna(QStringLiteral("cdCNPJ"), QStringLiteral("CNPJ"), 150, dbgFornecedores, TSemFormato);
    AjustaColunas(dbgFornecedores);
}

void TfrmCadCatalogo::btnIncluirFornecedorClick()
{
    auto *frm = new TfrmCadFornecedor();
    const QPoint origem = mapToGlobal(QPoint(25, 25));
    frm->Secundaria = true;
    // Unlike Registro, the supplier window inherits this window's Consulta value instead of
    // forcing false.
    frm->Consulta = Consulta;
    frm->setPosicao(origem.x(), origem.y());
    const int r = frm->exec();
    delete frm;
    if (r != ModalResult::OK)
        return;
    TStoredProc sp(nullptr, QStringLiteral("SPIestItemFornecedor"));
    sp.setParam(QStringLiteral("@idItem"), ChaveID);
    // The supplier key comes from Geral().Coringa, set by the supplier window on OK; the last
    // value starts at 0.
    sp.setParam(QStringLiteral("@idFornecedor"), Geral().Coringa.toInt());
    sp.setParam(QStringLiteral("@vlUltValor"), 0.0);
    sp.execProc();
    CarregaFornecedores();
}

void TfrmCadCatalogo::btnRemoverFornecedorClick()
{
    // A negative recNo means no row is selected.
    if (qryFornecedores->recNo() < 0) {
        Geral().MSG_OK(QStringLiteral("Você deve selecionar um fornecedor antes de removê-lo."), false);
        return;
    }
    if (Geral().MSG_SIM_NAO(QStringLiteral("Deseja realmente remover este fornecedor da lista?")) != MsgResult::Yes)
        return;
    TStoredProc sp(nullptr, QStringLiteral("SPDestItemFornecedor"));
    sp.setParam(QStringLiteral("@idItem"), ChaveID);
    sp.setParam(QStringLiteral("@idFornecedor"), qryFornecedores->field(QStringLiteral("idFornecedor")).asInteger());
    sp.execProc();
    // only a confirmed removal leaves the list
    if (sp.retorno() == 1)
        CarregaFornecedores();
}

// ---------- "Estoque Local"

void TfrmCadCatalogo::CarregaItensLocais()
{
    qryItemLocal->setSql(QStringLiteral("Select idItemLocal, idItem, nmLocalCompleto, vlLocacao, qtAtual, cdTombamento,"
                                        " Case When LocalDesativado = 1 Then 'SIM' Else 'NÃO' End As Desativado"
                                        " From vwItemLocal (NoLock) Where idItem = :idItem Order By nmLocalCompleto"));
    qryItemLocal->bind(QStringLiteral(":idItem"), ChaveID);
    qryItemLocal->open();
    AdicionaColuna(QStringLiteral("nmLocalCompleto"), QStringLiteral("Filial / Local"), 350, dbgItemLocal, TSemFormato);
    AdicionaColuna(QStringLiteral("vlLocacao"), QStringLiteral("Valor de Locação"), 120, dbgItemLocal, TFloatColumn);
    AdicionaColuna(QStringLiteral("Desativado"), QStringLiteral("Desativado"), 90, dbgItemLocal, TSemFormato);
    AjustaColunas(dbgItemLocal);
}

void TfrmCadCatalogo::dbgItemLocalDblClick()
{
    if (qryItemLocal->recNo() < 0)
        return;
    // The key is read before the dialog opens, while the grid row is still current.
    const qint64 idItemLocal = qryItemLocal->field(QStringLiteral("idItemLocal")).asInteger();
    auto *frm = new TfrmEditaItemLocal(this);
    frm->setWindowFlag(Qt::Window, true);
    frm->lblItem->setText(edtNome->text());
    frm->edtValor->SetValor(qryItemLocal->field(QStringLiteral("vlLocacao")).asFloat());
    const int r = frm->exec();
    // The value is read before the dialog is deleted.
    const double valor = frm->edtValor->Valor();
    delete frm;
    if (r != ModalResult::OK)
        return;
    TStoredProc sp(nullptr, QStringLiteral("SPUestItemLocal_vlLocacao"));
    sp.setParam(QStringLiteral("@idItemLocal"), idItemLocal);
    sp.setParam(QStringLiteral("@vlLocacao"), valor);
    sp.execProc();
    // Reloaded so the grid shows the value just saved.
    CarregaItensLocais();
}

// ---------- "Composição"

void TfrmCadCatalogo::CarregaComposicao()
{
    TQuery p(QStringLiteral("Select vlPercentualMarkup, vlPercentualImposto From estItem (NoLock) Where idItem = :idItem"));
    p.bind(QStringLiteral(":idItem"), ChaveID);
    p.open();
    // If the item row is not found, the percentages already held in m_markup and m_imposto stay as
    // they are.
    if (!p.eof()) {
        m_markup = p.field(QStringLiteral("vlPercentualMarkup")).asFloat();
        m_imposto = p.field(QStringLiteral("vlPercentualImposto")).asFloat();
    }
    edtMarkup->SetValor(m_markup);
    edtImposto->SetValor(m_imposto);

    TQuery v(QStringLiteral("Select * From vwEstComposicaoItem (NoLock) Where idItem = :idItem"));
    v.bind(QStringLiteral(":idItem"), ChaveID);
    v.open();
    // When the view returns no row, every total shows 0.
    auto campo = [&v](const char *n) { return v.eof() ? 0.0 : v.field(QString::fromLatin1(n)).asFloat(); };
    lblCusto->setText(Formatos::Moeda(campo("vlCustoProduto")));
    lblPrecoSugerido->setText(Formatos::Moeda(campo("vlPrecoVendaSugerido")));
    lblMargem->setText(Formatos::Moeda(campo("vlMargem")));
    lblImposto->setText(Formatos::Moeda(campo("vlImpostoAPagar")));
    lblPercMargem->setText(Formatos::Valor(campo("vlPercentualMargem")) + QStringLiteral(" %"));
    lblPercImposto->setText(Formatos::Valor(campo("vlPercentualImposto")) + QStringLiteral(" %"));

    // vlTotal is computed per row; for example, qtItem 2.5 times vlCusto 4.00 gives 10.00. The
    // unit uses a left join so components without a unit still list.
    qryComposicao->setSql(QStringLiteral(
        "Select C.idComposicaoItem, C.idItem, I.nmItem, C.qtItem, C.idUnidade, CONCAT(U.nmUnidade, ' / ', U.sgUnidade) As nmUnidade,"
        " C.vlCusto, C.qtItem * C.vlCusto As vlTotal From estComposicaoItem C (NoLock)"
        " Inner Join estItem I (NoLock) On I.idItem = C.idItem Left Join estUnidade U (NoLock) On U.idUnidade = C.idUnidade"
        " Where C.idItemPai = :idItem Order By I.nmItem"));
    qryComposicao->bind(QStringLiteral(":idItem"), ChaveID);
    qryComposicao->open();
    AdicionaColuna(QStringLiteral("nmItem"), QStringLiteral("Item"), 250, dbgComposicao, TSemFormato);
    AdicionaColuna(QStringLiteral("qtItem"), QStringLiteral("Quant."), 70, dbgComposicao, TFloatColumn);
    AdicionaColuna(QStringLiteral("nmUnidade"), QStringLiteral("Un. Medida"), 120, dbgComposicao, TSemFormato);
    AdicionaColuna(QStringLiteral("vlCusto"), QStringLiteral("Vl. Custo"), 80, dbgComposicao, TFloatColumn);
    AdicionaColuna(QStringLiteral("vlTotal"), QStringLiteral("Vl Total"), 80, dbgComposicao, TFloatColumn);
    AjustaColunas(dbgComposicao);
}

void TfrmCadCatalogo::EditaComponente(bool alterando)
{
    auto *frm = new TfrmEditaComposicaoItem(this);
    frm->setWindowFlag(Qt::Window, true);
    qint64 idComposicao = 0;
    if (alterando) {
        // The component key and its current values are taken from the selected row, and Prepara
        // seeds the editor with them in edit mode.
        idComposicao = qryComposicao->field(QStringLiteral("idComposicaoItem")).asInteger();
        frm->Prepara(int(qryComposicao->field(QStringLiteral("idItem")).asInteger()), int(qryComposicao->field(QStringLiteral("idUnidade")).asInteger()),
                     qryComposicao->field(QStringLiteral("qtItem")).asFloat(), qryComposicao->field(QStringLiteral("vlCusto")).asFloat(), true);
    } else {
        frm->Prepara(0, 0, 0, 0, false);
    }
    const int r = frm->exec();
    // Results are read before the editor is deleted.
    const int item = frm->idItem(), unidade = frm->idUnidade();
    const double qt = frm->Quantidade(), custo = frm->ValorUnitario();
    delete frm;
    if (r != ModalResult::OK)
        return;
    // The procedure is chosen by mode; only the update needs the component key.
    TStoredProc sp(nullptr, alterando ? QStringLiteral("SPUestComposicaoItem") : QStringLiteral("SPIestComposicaoItem"));
    if (alterando)
        sp.setParam(QStringLiteral("@idComposicaoItem"), idComposicao);
    sp.setParam(QStringLiteral("@idItemPai"), ChaveID);
    sp.setParam(QStringLiteral("@idItem"), item);
    sp.setParam(QStringLiteral("@qtItem"), qt);
    sp.setParam(QStringLiteral("@idUnidade"), unidade);
    sp.setParam(QStringLiteral("@vlCusto"), custo);
    sp.execProc();
    // Reloaded so the list and the cost totals reflect the change.
    CarregaComposicao();
}

void TfrmCadCatalogo::btnAdicionarItemClick() { EditaComponente(false); }

void TfrmCadCatalogo::btnAlterarItemClick()
{
    if (qryComposicao->recNo() < 0) {
        Geral().MSG_OK(QStringLiteral("Selecione o item a ser alterado."), false);
        return;
    }
    EditaComponente(true);
}

void TfrmCadCatalogo::btnRemoverItemClick()
{
    if (qryComposicao->recNo() < 0) {
        Geral().MSG_OK(QStringLiteral("Selecione o item a ser removido."), false);
        return;
    }
    if (Geral().MSG_SIM_NAO(QStringLiteral("Deseja realmente remover o item selecionado?")) != MsgResult::Yes)
        return;
    TStoredProc sp(nullptr, QStringLiteral("SPDestComposicaoItem"));
    // The key comes from the selected row, checked above to exist.
    sp.setParam(QStringLiteral("@idComposicaoItem"), qryComposicao->field(QStringLiteral("idComposicaoItem")).asInteger());
    sp.execProc();
    CarregaComposicao();
}

void TfrmCadCatalogo::btnAplicarClick()
{
    // Writes the percentages straight to the item, outside the main save. CarregaComposicao then
    // rereads them into m_markup and m_imposto, so a later SetUpdate sends the applied values.
    TStoredProc sp(nullptr, QStringLiteral("SPUestItem_Composicao"));
    sp.setParam(QStringLiteral("@idItem"), ChaveID);
    sp.setParam(QStringLiteral("@vlPercentualMarkup"), edtMarkup->Valor());
    sp.setParam(QStringLiteral("@vlPercentualImposto"), edtImposto->Valor());
    sp.execProc();
    CarregaComposicao();
}
