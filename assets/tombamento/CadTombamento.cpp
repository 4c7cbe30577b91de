/*
 * Maintains tagging records (estTombamento), each tying a branch, a responsible person, an address
 * and one tagging location, and shows a record's patrimony items, their movement history and its
 * attached files on separate tabs. The master–detail base form drives the listing and the insert,
 * update and delete procedures through the Set* hooks declared here. SetFields and the combo
 * handlers rebuild the cascading pick lists in dependency order, because each list's query reads
 * the key the list before it holds. The tabs load on demand for the record in ChaveID. Attachments
 * pair a storage object with a database row and keep the two together when a step fails, and the
 * print menu feeds one inventory query and one summary query into a report preview or an Excel
 * sheet.
 */
#include "assets/tombamento/CadTombamento.h"
#include "app/Database.h"
#include "app/Dialogs.h"
#include "app/Geral.h"
#include "app/Permissoes.h"
#include "app/RegistroJanelas.h"
#include "assets/tombamento/CadPatrimonio.h"
#include "documents/FileStorage.h"
#include "documents/FileUtils.h"
#include "documents/StorageError.h"
#include "framework/Layout.h"
#include "reports/ExcelExport.h"
#include "reports/Report.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// operation codes of the window's own controls
constexpr int kInclui = 105240023, kAltera = 105240022, kExclui = 105240019, kImpressao = 105240018, kIncluiItem = 105240016,
              kCorrigeItem = 105240017, kAnexa = 105240020, kExcluiAnexo = 105240021;

// Both conditions must hold: a session without a logged user (idUsuario 0 or less) is refused
// before the permission and denial lists are consulted. The item, attachment and print handlers
// call this with their own operation code before acting.
bool pode(int codigo)
{
    TGeral &g = Geral();
    return g.idUsuario > 0 && Permissoes::Permitido(codigo, g.Permissoes, g.Negacoes);
}

// Reads the storage settings from the session's settings object and temporary folder on every
// call; each upload, download or delete builds its own gateway and keeps it only for that action.
TArmazenamento armazenamento() { return TArmazenamento(StorageSettings::load(*Geral().Ini, Geral().PastaTemporaria)); }

// Flat list with whole-row selection and one column per heading; the callers keep the database id
// of each row in column 0 under Qt::UserRole.
QTreeWidget *lista(QWidget *pai, const char *nome, const QStringList &colunas)
{
    auto *l = new QTreeWidget(pai);
    l->setObjectName(QLatin1String(nome));
    l->setRootIsDecorated(false);
    l->setUniformRowHeights(true);
    l->setAlternatingRowColors(true);
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->setHeaderLabels(colunas);
    return l;
}

// Every pick list gets the same minimum width; cbbEstado narrows its own afterwards.
QComboBox *combo(QWidget *pai, const char *nome)
{
    auto *c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    c->setMinimumWidth(260);
    return c;
}

// Fills a pick list and selects `wanted` (the prompt when it is not there).
void monta(QComboBox *cbb, const QString &prompt, const QString &sql, const QString &chave, const QString &texto, const SqlParams &params, int wanted)
{
    TQuery q;
    q.setSql(sql);
    // Values are bound to named placeholders such as :usuario before the query opens, so no user
    // or key value is spliced into the SQL text.
    params.applyTo(q);
    q.open();
    TGeral::MontaCbb(prompt, chave, texto, cbb, q, true);
    // Setting the selection from code stays silent: no signal of the combo fires while its index
    // changes, and the handlers connected to activated only run on a user's choice.
    const QSignalBlocker b(cbb);
    // A key that is not in the list gives -1, which qMax turns into 0, the prompt row added by
    // MontaCbb.
    cbb->setCurrentIndex(qMax(0, TGeral::RetornaIndexComboBox(cbb, wanted)));
}

// A null field, or one whose value does not convert to a valid date and time, gives an empty cell
// instead of a formatted text.
QString dataTexto(const TField &f, const QString &formato)
{
    if (f.isNull())
        return QString();
    const QDateTime d = f.asDateTime();
    return d.isValid() ? d.toString(formato) : QString();
}

constexpr int kCorCabecalho = 0x00804000;   // the program's theme colour (BGR)
constexpr int kCorFonteCabecalho = 0x00FFFFFF;

}

// Builds the data, patrimony, history and attachment tabs, the print menu and the signal wiring;
// the procedure names set on SPI, SPU and SPD are the ones the Set* hooks later fill with
// parameters.
TfrmCadTombamento::TfrmCadTombamento(QWidget *owner) : TfrmCad_SPMestreDetalhe(owner)
{
    setWindowTitle(QStringLiteral("Cadastro de Tombamento"));
    // The window and its toolbar buttons carry operation codes as permission tags; the buttons
    // created below get their own codes the same way.
    Permissoes::setTag(this, CodigoJanela);
    Permissoes::setTag(tbtInclui, kInclui);
    Permissoes::setTag(tbtAltera, kAltera);
    Permissoes::setTag(tbtExclui, kExclui);
    QtdAbasFixas = 1;
    // Each search option keeps as item data a column expression in the listing query's aliases: F
    // for the branch table, L for the location table.
    cmbLocalizaPor->addItem(QStringLiteral("Filial"), QStringLiteral("F.nmFilial"));
    cmbLocalizaPor->addItem(QStringLiteral("Local do Tombamento"), QStringLiteral("L.nmLocal"));

    SPI.setProcedureName(QStringLiteral("SPIestTombamento"));
    SPU.setProcedureName(QStringLiteral("SPUestTombamento"));
    SPD.setProcedureName(QStringLiteral("SPDestTombamento"));

    // ---- data tab ----
    pgcDados->setTabText(0, QStringLiteral("Dados"));
    auto *g = new QGridLayout(tbsPrincipal);
    int linha = 0;
    // The lambda reads linha by reference, so it places into whatever row the counter holds at the
    // call. Example: col 1 puts the label in grid column 2 and the field in column 3, while span 3
    // lets a field starting at column 1 stretch across to column 3.
    const auto rotulo = [&](const QString &t, QWidget *w, int col = 0, int span = 1) {
        g->addWidget(new QLabel(t, tbsPrincipal), linha, col * 2);
        g->addWidget(w, linha, col * 2 + 1, 1, span);
    };
    cbbEmpresa = combo(tbsPrincipal, "cbbEmpresa");
    rotulo(QStringLiteral("Empresa (Razão Social)"), cbbEmpresa, 0, 3);
    ++linha;
    cbbFilial = combo(tbsPrincipal, "cbbFilial");
    edtCNPJ = Layout::Edit(tbsPrincipal, "edtCNPJ");
    // CNPJ and CPF are filled from the database when a branch or person is chosen, so both fields
    // are read-only and the masks only shape what is shown.
    edtCNPJ->setInputMask(QStringLiteral("99.999.999/9999-99;_"));
    edtCNPJ->setReadOnly(true);
    rotulo(QStringLiteral("Filial"), cbbFilial);
    rotulo(QStringLiteral("CNPJ"), edtCNPJ, 1);
    ++linha;
    cbbResponsavel = combo(tbsPrincipal, "cbbResponsavel");
    edtCPF = Layout::Edit(tbsPrincipal, "edtCPF");
    edtCPF->setInputMask(QStringLiteral("999.999.999-99;_"));
    edtCPF->setReadOnly(true);
    rotulo(QStringLiteral("Responsável Pelo Patrimônio"), cbbResponsavel);
    rotulo(QStringLiteral("CPF"), edtCPF, 1);
    ++linha;
    cbbLocal = combo(tbsPrincipal, "cbbLocal");
    rotulo(QStringLiteral("Local do Tombamento"), cbbLocal, 0, 3);
    ++linha;
    cbbEstado = combo(tbsPrincipal, "cbbEstado");
    cbbEstado->setMinimumWidth(70);
    cbbCidade = combo(tbsPrincipal, "cbbCidade");
    rotulo(QStringLiteral("Estado"), cbbEstado);
    rotulo(QStringLiteral("Cidade"), cbbCidade, 1);
    ++linha;
    cbbBairro = combo(tbsPrincipal, "cbbBairro");
    cbbLogradouro = combo(tbsPrincipal, "cbbLogradouro");
    btnLogradouro = Layout::Botao(tbsPrincipal, "btnLogradouro", QStringLiteral("..."));
    btnLogradouro->setMaximumWidth(28);
    // The street list and its "..." button share one grid cell through a margin-less inner row:
    // the list takes the stretch (factor 1) and the button stays at most 28 pixels wide.
    auto *rua = new QWidget(tbsPrincipal);
    auto *hr = new QHBoxLayout(rua);
    hr->setContentsMargins(0, 0, 0, 0);
    cbbLogradouro->setParent(rua);
    btnLogradouro->setParent(rua);
    hr->addWidget(cbbLogradouro, 1);
    hr->addWidget(btnLogradouro);
    rotulo(QStringLiteral("Bairro"), cbbBairro);
    rotulo(QStringLiteral("Logradouro"), rua, 1);
    ++linha;
    edtNumero = Layout::Edit(tbsPrincipal, "edtNumero", 20);
    edtComplemento = Layout::Edit(tbsPrincipal, "edtComplemento", 100);
    rotulo(QStringLiteral("Número"), edtNumero);
    rotulo(QStringLiteral("Complemento"), edtComplemento, 1);
    // The stretch on the row after the last field keeps all fields packed at the top of the tab.
    g->setRowStretch(linha + 1, 1);
    Layout::EnterAvanca(tbsPrincipal);

    // ---- patrimony tab ----
    tbsPatrimonio = new QWidget;
    {
        auto *v = new QVBoxLayout(tbsPatrimonio);
        auto *h = new QHBoxLayout;
        btnIncluirItem = Layout::Botao(tbsPatrimonio, "btnIncluirItem", QStringLiteral("Incluir"));
        btnCorrigirItem = Layout::Botao(tbsPatrimonio, "btnCorrigirItem", QStringLiteral("Corrigir"));
        Permissoes::setTag(btnIncluirItem, kIncluiItem);
        Permissoes::setTag(btnCorrigirItem, kCorrigeItem);
        edtPesquisaEtiqueta = Layout::Edit(tbsPatrimonio, "edtPesquisaEtiqueta");
        edtPesquisaEtiqueta->setPlaceholderText(QStringLiteral("Pesquisa por etiqueta"));
        // The trailing magnifier action runs the same search as pressing Enter in the field.
        auto *lupa = edtPesquisaEtiqueta->addAction(QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
        connect(lupa, &QAction::triggered, this, [this] { PesquisaEtiqueta(); });
        h->addWidget(btnIncluirItem);
        h->addWidget(btnCorrigirItem);
        h->addStretch();
        h->addWidget(new QLabel(QStringLiteral("Pesquisa por etiqueta"), tbsPatrimonio));
        h->addWidget(edtPesquisaEtiqueta);
        v->addLayout(h);
        // Column 1 holds the tag that PesquisaEtiqueta searches, and column 7 the value that
        // MontaPatrimonio right-aligns.
        lsvPatrimonio = lista(tbsPatrimonio, "lsvPatrimonio",
                              {QStringLiteral("Grupo de Contas"), QStringLiteral("Etiqueta"), QStringLiteral("Descrição do Item"), QStringLiteral("Ref. Item"),
                               QStringLiteral("Marca"), QStringLiteral("Estado do Item"), QStringLiteral("Aquisição"), QStringLiteral("Valor (R$)")});
        v->addWidget(lsvPatrimonio);
    }
    pgcDados->addTab(tbsPatrimonio, QStringLiteral("Patrimônio"));

    // ---- history tab ----
    tbsHistorico = new QWidget;
    {
        auto *v = new QVBoxLayout(tbsHistorico);
        auto *h = new QHBoxLayout;
        h->addWidget(new QLabel(QStringLiteral("Selecione o item para exibir o seu histórico"), tbsHistorico));
        // Its first entry, key 0, stands for all items of the record; MontaItensHistorico refills
        // it each time the history tab opens.
        cbbItemHistorico = combo(tbsHistorico, "cbbItemHistorico");
        h->addWidget(cbbItemHistorico, 1);
        v->addLayout(h);
        lsvHistorico = lista(tbsHistorico, "lsvHistorico",
                             {QStringLiteral("Etiqueta"), QStringLiteral("Data"), QStringLiteral("Movimento"), QStringLiteral("Item"), QStringLiteral("Usuário"),
                              QStringLiteral("Descrição")});
        v->addWidget(lsvHistorico);
    }
    pgcDados->addTab(tbsHistorico, QStringLiteral("Histórico"));

    // ---- attachments tab ----
    tbsAnexos = new QWidget;
    {
        auto *v = new QVBoxLayout(tbsAnexos);
        auto *h = new QHBoxLayout;
        btnAnexar = Layout::Botao(tbsAnexos, "btnAnexar", QStringLiteral("Anexar"));
        btnExcluirAnexo = Layout::Botao(tbsAnexos, "btnExcluirAnexo", QStringLiteral("Excluir"));
        Permissoes::setTag(btnAnexar, kAnexa);
        Permissoes::setTag(btnExcluirAnexo, kExcluiAnexo);
        h->addWidget(btnAnexar);
        h->addWidget(btnExcluirAnexo);
        h->addStretch();
        v->addLayout(h);
        lsvAnexos = lista(tbsAnexos, "lsvAnexos",
                          {QStringLiteral("Nome do Anexo"), QStringLiteral("Tamanho"), QStringLiteral("Data de Inclusão"), QStringLiteral("Usuário")});
        // One row at a time: download and delete act only on the current row.
        lsvAnexos->setSelectionMode(QAbstractItemView::SingleSelection);
        v->addWidget(lsvAnexos);
    }
    pgcDados->addTab(tbsAnexos, QStringLiteral("Anexos Tombamento"));

    // ---- print menu ----
    mnuImpressao = new QMenu(this);
    actImpressaoLista = mnuImpressao->addAction(QStringLiteral("Impressão Lista"));
    actImpressaoListaExcel = mnuImpressao->addAction(QStringLiteral("Impressão Lista ( Excel)"));
    actImpressaoResumoExcel = mnuImpressao->addAction(QStringLiteral("Impressão Resumo (Excel)"));
    btnImpressao = new QToolButton(this);
    btnImpressao->setObjectName(QStringLiteral("btnImpressao"));
    btnImpressao->setText(QStringLiteral("Impressão"));
    btnImpressao->setMenu(mnuImpressao);
    // InstantPopup opens the menu on any click, so the button has no action of its own besides the
    // three entries.
    btnImpressao->setPopupMode(QToolButton::InstantPopup);
    Permissoes::setTag(btnImpressao, kImpressao);
    tlbCadastro->addSeparator();
    tlbCadastro->addWidget(btnImpressao);

    // ---- events ----
    connect(cbbEmpresa, &QComboBox::activated, this, [this] { Protegido([this] { MontaFiliais(); edtCNPJ->clear(); MontaLocais(); }); });
    connect(cbbFilial, &QComboBox::activated, this, [this] {
        Protegido([this] {
            // The CNPJ is looked up only for a real branch key; the prompt, with a key of 0 or
            // less, clears the field. Locations are rebuilt because they are filtered by branch.
            const int f = TGeral::CbbChave(cbbFilial);
            edtCNPJ->setText(f > 0 ? Geral().Volte(QStringLiteral("select cdCNPJ from tbgFilial where idFilial = :id"), QStringLiteral("cdCNPJ"),
                                                   SqlParams{{QStringLiteral(":id"), f}}, QString()).toString()
                                   : QString());
            MontaLocais();
        });
    });
    connect(cbbResponsavel, &QComboBox::activated, this, [this] {
        Protegido([this] {
            const int p = TGeral::CbbChave(cbbResponsavel);
            // isnull in the query turns a person without a CPF into an empty text rather than a
            // null value.
            edtCPF->setText(p > 0 ? Geral().Volte(QStringLiteral("select isnull(cdcpf, '') cdcpf from tbgPessoaFisica where idPessoa = :id"),
                                                  QStringLiteral("cdcpf"), SqlParams{{QStringLiteral(":id"), p}}, QString()).toString()
                                  : QString());
        });
    });
    // State, city and neighbourhood cascade: each rebuild reads the key the previous list now
    // holds, so the calls must keep this order, and MontaLogradouros also refreshes
    // m_idLogradouro.
    connect(cbbEstado, &QComboBox::activated, this, [this] { Protegido([this] { MontaCidades(); MontaBairros(); MontaLogradouros(); }); });
    connect(cbbCidade, &QComboBox::activated, this, [this] { Protegido([this] { MontaBairros(); MontaLogradouros(); }); });
    connect(cbbBairro, &QComboBox::activated, this, [this] { Protegido([this] { MontaLogradouros(); }); });
    // Only the street key is kept: Valida and the Set* hooks read m_idLogradouro, not the combo.
    connect(cbbLogradouro, &QComboBox::activated, this, [this] { m_idLogradouro = TGeral::CbbChave(cbbLogradouro); });
    connect(btnLogradouro, &QPushButton::clicked, this, [this] { Protegido([this] { btnLogradouroClick(); }); });
    // Tabs load each time they are shown, so they reflect the database at that moment; the data
    // tab (index 0) loads nothing here because SetFields fills it.
    connect(pgcDados, &QTabWidget::currentChanged, this, [this](int) {
        Protegido([this] {
            QWidget *aba = pgcDados->currentWidget();
            if (aba == tbsPatrimonio)
                MontaPatrimonio();
            else if (aba == tbsHistorico) {
                // The item list is rebuilt first, which leaves its "all items" entry current, so
                // the history is read without an item filter.
                MontaItensHistorico();
                MontaHistorico();
            } else if (aba == tbsAnexos)
                MontaAnexos();
        });
    });
    connect(btnIncluirItem, &QPushButton::clicked, this, [this] { Protegido([this] { btnIncluirItemClick(); }); });
    connect(btnCorrigirItem, &QPushButton::clicked, this, [this] { Protegido([this] { btnCorrigirItemClick(); }); });
    // The search runs only over the rows already loaded in the patrimony list and touches no
    // database.
    connect(edtPesquisaEtiqueta, &QLineEdit::returnPressed, this, [this] { PesquisaEtiqueta(); });
    connect(cbbItemHistorico, &QComboBox::activated, this, [this] { Protegido([this] { MontaHistorico(); }); });
    connect(btnAnexar, &QPushButton::clicked, this, [this] { Protegido([this] { btnAnexarClick(); }); });
    connect(btnExcluirAnexo, &QPushButton::clicked, this, [this] { Protegido([this] { btnExcluirAnexoClick(); }); });
    connect(lsvAnexos, &QTreeWidget::itemDoubleClicked, this, [this] { Protegido([this] { lsvAnexosDblClick(); }); });
    connect(actImpressaoLista, &QAction::triggered, this, [this] { Protegido([this] { ImpressaoLista(); }); });
    connect(actImpressaoListaExcel, &QAction::triggered, this, [this] { Protegido([this] { ImpressaoListaExcel(); }); });
    connect(actImpressaoResumoExcel, &QAction::triggered, this, [this] { Protegido([this] { ImpressaoResumoExcel(); }); });
}

// ---------- list ----------

void TfrmCadTombamento::MontaQry(bool PreencherCampos)
{
    // Listing query: columns, joins, key, date field and a filter that is always applied, so only
    // records whose location the session user is linked to in estUsuarioLocal appear. The NoLock
    // hints read without taking shared locks.
    MontaQryPadrao(PreencherCampos,
                   QStringLiteral("T.idTombamento, T.idFilial, F.nmFilial, F.idEmpresa, F.cdCNPJ, T.idLocal, L.nmLocal, T.idPessoa, T.idLogradouro,"
                                  " T.nnNumeroLogradouro, T.dsComplementoLogradouro, T.idUsuarioCadastro, T.dtCadastro"),
                   QStringLiteral("estTombamento T (NoLock) JOIN tbgFilial F (NoLock) ON F.idFilial = T.idFilial"
                                  " JOIN estLocal L (NoLock) ON L.idLocal = T.idLocal"),
                   QStringLiteral("T.idTombamento"), QStringLiteral("T.dtCadastro"),
                   TFiltros().Sempre(QStringLiteral("EXISTS (SELECT 1 FROM estUsuarioLocal UL (NoLock) WHERE UL.idLocal = T.idLocal AND UL.idUsuario = :idUsuarioLocal)"),
                                     {{QStringLiteral(":idUsuarioLocal"), Geral().idUsuario}}),
                   20);
}

// The typed text is trimmed and passed through likeEscape before "%" is appended; example: "
// Centro " becomes "Centro%", compared with the column chosen in the search-by list.
TFiltro TfrmCadTombamento::FiltroLocaliza() const
{
    // the name begins with the typed text
    return {CampoLocaliza() + QStringLiteral(" like :TextoLocaliza"), {{QStringLiteral(":TextoLocaliza"), likeEscape(EdtTextoLocaliza->text().trimmed()) + u'%'}}};
}

void TfrmCadTombamento::SetVisible()
{
    // Only these three columns show in the grid; the other fields of the listing query feed
    // SetFields.
    AdicionaColuna(QStringLiteral("nmFilial"), QStringLiteral("Filial"), 250, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("nmLocal"), QStringLiteral("Local do Tombamento"), 150, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("dtCadastro"), QStringLiteral("Última alteração"), 100, dbg, TDateColumn);
}

// ---------- pick lists ----------

void TfrmCadTombamento::MontaEmpresas(int wanted)
{
    // Only active companies that the session user is allowed to see, ordered by corporate name.
    monta(cbbEmpresa, QStringLiteral("-- ESCOLHA UMA EMPRESA --"),
          QStringLiteral("SELECT E.idEmpresa, E.nmRazaoSocial FROM tbgEmpresa E (NoLock) JOIN segVisibilidadeEmpresa V (NoLock) ON V.idEmpresa = E.idEmpresa"
                         " WHERE V.idUsuario = :usuario AND E.flDesativado = 0 ORDER BY E.nmRazaoSocial"),
          QStringLiteral("idEmpresa"), QStringLiteral("nmRazaoSocial"), SqlParams{{QStringLiteral(":usuario"), Geral().idUsuario}}, wanted);
}

void TfrmCadTombamento::MontaFiliais(int wanted)
{
    // Reads the company list's current key, so MontaEmpresas must run first; only branches visible
    // to the session user are offered.
    monta(cbbFilial, QStringLiteral("-- SELECIONE UMA FILIAL --"),
          QStringLiteral("SELECT F.idFilial, F.nmFilial FROM tbgFilial F (NoLock) JOIN segVisibilidadeFilial V (NoLock) ON V.idFilial = F.idFilial"
                         " WHERE F.idEmpresa = :empresa AND V.idUsuario = :usuario ORDER BY F.nmFilial"),
          QStringLiteral("idFilial"), QStringLiteral("nmFilial"),
          SqlParams{{QStringLiteral(":empresa"), TGeral::CbbChave(cbbEmpresa)}, {QStringLiteral(":usuario"), Geral().idUsuario}}, wanted);
}

void TfrmCadTombamento::MontaResponsaveis(int wanted)
{
    // Any user flagged as responsible for patrimony, whatever the company or branch; the query
    // takes no parameters.
    monta(cbbResponsavel, QStringLiteral("-- ESCOLHA O RESPONSÁVEL --"),
          QStringLiteral("SELECT P.idPessoa, P.nmPessoa FROM segUsuario U (NoLock) JOIN tbgPessoa P (NoLock) ON P.idPessoa = U.idPessoa"
                         " WHERE U.flResponsavelPatrimonio = 1 ORDER BY P.nmPessoa"),
          QStringLiteral("idPessoa"), QStringLiteral("nmPessoa"), {}, wanted);
}

void TfrmCadTombamento::MontaLocais(int wanted)
{
    // a new record is offered only free locations; the database keeps one record per location anyway
    const bool livres = Op() == TOperacao::i;
    // Example: on insert, a location already held by any record is left out; on edit the filter is
    // dropped, so the record's own location stays selectable. The branch key is read from
    // cbbFilial, so branches must be built first.
    monta(cbbLocal, QStringLiteral("-- SELECIONE UM LOCAL --"),
          QStringLiteral("SELECT L.idLocal, L.nmLocal FROM estLocal L (NoLock) JOIN estUsuarioLocal UL (NoLock) ON UL.idLocal = L.idLocal"
                         " WHERE L.idFilial = :filial AND L.flTombamento = 1 AND UL.idUsuario = :usuario")
              + (livres ? QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM estTombamento T (NoLock) WHERE T.idLocal = L.idLocal)") : QString())
              + QStringLiteral(" ORDER BY L.nmLocal"),
          QStringLiteral("idLocal"), QStringLiteral("nmLocal"),
          SqlParams{{QStringLiteral(":filial"), TGeral::CbbChave(cbbFilial)}, {QStringLiteral(":usuario"), Geral().idUsuario}}, wanted);
}

void TfrmCadTombamento::MontaEstados(int wanted)
{
    // The short "---" prompt fits the narrow state list.
    monta(cbbEstado, QStringLiteral("---"), QStringLiteral("SELECT idEstado, sgEstado FROM tbgEstado (NoLock) ORDER BY sgEstado"), QStringLiteral("idEstado"),
          QStringLiteral("sgEstado"), {}, wanted);
}

void TfrmCadTombamento::MontaCidades(int wanted)
{
    monta(cbbCidade, QStringLiteral("-- SELECIONE UMA CIDADE --"),
          QStringLiteral("SELECT idCidade, nmCidade FROM tbgCidade (NoLock) WHERE idEstado = :estado ORDER BY nmCidade"), QStringLiteral("idCidade"),
          QStringLiteral("nmCidade"), SqlParams{{QStringLiteral(":estado"), TGeral::CbbChave(cbbEstado)}}, wanted);
}

void TfrmCadTombamento::MontaBairros(int wanted)
{
    monta(cbbBairro, QStringLiteral("-- SELECIONE BAIRRO --"),
          QStringLiteral("SELECT idBairro, nmBairro FROM tbgBairro (NoLock) WHERE idCidade = :cidade ORDER BY nmBairro"), QStringLiteral("idBairro"),
          QStringLiteral("nmBairro"), SqlParams{{QStringLiteral(":cidade"), TGeral::CbbChave(cbbCidade)}}, wanted);
}

void TfrmCadTombamento::MontaLogradouros(int wanted)
{
    monta(cbbLogradouro, QStringLiteral("-- SELECIONE UM LOGRADOURO --"),
          QStringLiteral("SELECT idLogradouro, nmLogradouro FROM tbgLogradouro (NoLock) WHERE idBairro = :bairro ORDER BY nmLogradouro"),
          QStringLiteral("idLogradouro"), QStringLiteral("nmLogradouro"), SqlParams{{QStringLiteral(":bairro"), TGeral::CbbChave(cbbBairro)}}, wanted);
    // The street key always follows what the list shows after a rebuild, including the prompt when
    // wanted was not found.
    m_idLogradouro = TGeral::CbbChave(cbbLogradouro);
}

// Rebuilds the whole address around one street: the view gives its state, city and neighbourhood,
// and the four lists are filled in that order so each query reads the key just selected.
void TfrmCadTombamento::MostraLogradouro(int idLogradouro)
{
    TQuery q;
    q.setSql(QStringLiteral("SELECT idLogradouro, cdCEP, idBairro, idCidade, idEstado, sgEstado FROM vwEndereco WHERE idLogradouro = :id"));
    q.bind(QStringLiteral(":id"), idLogradouro);
    q.open();
    // A street id missing from the view passes 0 to every list, leaving each at its prompt.
    const bool achou = !q.eof();
    MontaEstados(achou ? int(q.field(QStringLiteral("idEstado")).asInteger()) : 0);
    MontaCidades(achou ? int(q.field(QStringLiteral("idCidade")).asInteger()) : 0);
    MontaBairros(achou ? int(q.field(QStringLiteral("idBairro")).asInteger()) : 0);
    MontaLogradouros(achou ? idLogradouro : 0);
}

void TfrmCadTombamento::btnLogradouroClick()
{
    // The street window is opened through the window registry by class name, as a picker that may
    // not edit; it returns the chosen street's id.
    const QVariant escolhido = RegistroJanelas::chama(QStringLiteral("TfrmCadLogradouro"),
                                                      {{QStringLiteral("parent"), QVariant::fromValue<QWidget *>(this)},
                                                       {QStringLiteral("consulta"), false},
                                                       {QStringLiteral("permiteAlterar"), false}});
    // Nothing picked, or an invalid or non-positive id, leaves the address as it was.
    if (!escolhido.isValid() || escolhido.toInt() <= 0)
        return;
    MostraLogradouro(escolhido.toInt());
    // Focus moves on to the number, the field after the street.
    edtNumero->setFocus();
}

// ---------- record ----------

void TfrmCadTombamento::tbtIncluiClick()
{
    // The base class prepares the insert first; if it refused (NaoInclui) or did not enter insert
    // mode, the lists are left untouched.
    TfrmCad_SPMestreDetalhe::tbtIncluiClick();
    if (NaoInclui || Op() != TOperacao::i)
        return;
    // Cleared so no location of a previously shown record is treated as loaded.
    m_idLocalCarregado = 0;
    // Filled in dependency order with no wanted key, so each list starts at its prompt and the
    // dependent ones are built for the prompt's key; MontaLocais here sees insert mode and offers
    // only free locations.
    MontaEmpresas();
    MontaFiliais();
    MontaResponsaveis();
    MontaLocais();
    MontaEstados();
    MontaCidades();
    MontaBairros();
    MontaLogradouros();
    cbbLocal->setEnabled(true);
    cbbEmpresa->setFocus();
}

bool TfrmCadTombamento::Valida()
{
    // Stops at the first failure, which Recusa reports against its field, in the order branch,
    // responsible person, street, location.
    if (TGeral::CbbChave(cbbFilial) <= 0)
        return Recusa(cbbFilial, QStringLiteral("Campo filial é obrigatório"));
    if (TGeral::CbbChave(cbbResponsavel) <= 0)
        return Recusa(cbbResponsavel, QStringLiteral("Campo responsável é obrigatório"));
    if (m_idLogradouro <= 0)
        return Recusa(cbbLogradouro, QStringLiteral("Campo logradouro é obrigatório"));
    const int local = TGeral::CbbChave(cbbLocal);
    if (local <= 0)
        return Recusa(cbbLocal, QStringLiteral("Campo local é obrigatório"));
    // another record at the chosen location (the unique index refuses it in the end)
    const int usados = Geral().Volte(QStringLiteral("SELECT COUNT(idLocal) qte FROM estTombamento (NoLock) WHERE idLocal = :local AND idTombamento <> :id"),
                                     QStringLiteral("qte"),
                                     SqlParams{{QStringLiteral(":local"), local}, {QStringLiteral(":id"), Op() == TOperacao::i ? 0 : ChaveID}}, 0)
                           .toInt();
    if (usados > 0)
        return Recusa(cbbLocal, QStringLiteral("Local selecionado já está em uso"));
    return true;
}

void TfrmCadTombamento::SetInsert()
{
    TGeral &g = Geral();
    // The insert procedure returns the new id through @idTombamento, which SetKey reads
    // afterwards.
    SPI.setParam(QStringLiteral("@idPessoa"), TGeral::CbbChave(cbbResponsavel));
    SPI.setParam(QStringLiteral("@idLogradouro"), m_idLogradouro);
    SPI.setParam(QStringLiteral("@nnNumeroLogradouro"), edtNumero->text().trimmed());
    SPI.setParam(QStringLiteral("@dsComplementoLogradouro"), edtComplemento->text().trimmed());
    SPI.setParam(QStringLiteral("@idLocal"), TGeral::CbbChave(cbbLocal));
    SPI.setParam(QStringLiteral("@idUsuarioCadastro"), g.idUsuario);
    // The server's clock, not the workstation's, stamps the record.
    SPI.setParam(QStringLiteral("@dtCadastro"), g.DataServidor());
    SPI.setParam(QStringLiteral("@idFilial"), TGeral::CbbChave(cbbFilial));
}

void TfrmCadTombamento::SetUpdate()
{
    TGeral &g = Geral();
    SPU.setParam(QStringLiteral("@idTombamento"), ChaveID);
    SPU.setParam(QStringLiteral("@idPessoa"), TGeral::CbbChave(cbbResponsavel));
    SPU.setParam(QStringLiteral("@idLogradouro"), m_idLogradouro);
    SPU.setParam(QStringLiteral("@nnNumeroLogradouro"), edtNumero->text().trimmed());
    SPU.setParam(QStringLiteral("@dsComplementoLogradouro"), edtComplemento->text().trimmed());
    SPU.setParam(QStringLiteral("@idLocal"), TGeral::CbbChave(cbbLocal));
    // An update writes the current user and server date into the same cadastro fields, so the
    // grid's "Última alteração" column shows the last change.
    SPU.setParam(QStringLiteral("@idUsuarioCadastro"), g.idUsuario);
    SPU.setParam(QStringLiteral("@dtCadastro"), g.DataServidor());
    SPU.setParam(QStringLiteral("@idFilial"), TGeral::CbbChave(cbbFilial));
}

void TfrmCadTombamento::SetDelete() { SPD.setParam(QStringLiteral("@idTombamento"), ChaveID); }
// Reads the output parameter of the insert procedure, so it is meaningful only after SPI has run.
void TfrmCadTombamento::SetKey() { ChaveID = SPI.param(QStringLiteral("@idTombamento")).toInt(); }

void TfrmCadTombamento::SetFields()
{
    // An empty listing leaves the fields as they were.
    if (QRY->isEmpty())
        return;
    ChaveID = int(QRY->field(QStringLiteral("idTombamento")).asInteger());
    // Company before branch and branch before location, because each list's query reads the key
    // the previous one now holds. The CNPJ comes from the listing row, the CPF from a separate
    // lookup.
    MontaEmpresas(int(QRY->field(QStringLiteral("idEmpresa")).asInteger()));
    MontaFiliais(int(QRY->field(QStringLiteral("idFilial")).asInteger()));
    edtCNPJ->setText(QRY->field(QStringLiteral("cdCNPJ")).asString());
    const int pessoa = int(QRY->field(QStringLiteral("idPessoa")).asInteger());
    MontaResponsaveis(pessoa);
    edtCPF->setText(Geral().Volte(QStringLiteral("select isnull(cdcpf, '') cdcpf from tbgPessoaFisica where idPessoa = :id"), QStringLiteral("cdcpf"),
                                  SqlParams{{QStringLiteral(":id"), pessoa}}, QString()).toString());
    edtNumero->setText(QRY->field(QStringLiteral("nnNumeroLogradouro")).asString());
    edtComplemento->setText(QRY->field(QStringLiteral("dsComplementoLogradouro")).asString());
    // Sets state, city, neighbourhood, street and m_idLogradouro from the stored street id.
    MostraLogradouro(int(QRY->field(QStringLiteral("idLogradouro")).asInteger()));
    // The loaded location is kept so the list can select it; tbtIncluiClick sets it back to 0.
    m_idLocalCarregado = int(QRY->field(QStringLiteral("idLocal")).asInteger());
    MontaLocais(m_idLocalCarregado);
}

void TfrmCadTombamento::Foco() { cbbEmpresa->setFocus(); }

// ---------- patrimony ----------

QString TfrmCadTombamento::SqlItens()
{
    // The columns stand in the order of the enum in MontaPatrimonio, which reads them by position,
    // so adding or moving one here means changing that enum too. The left join keeps items without
    // an account group, whose group cell stays empty; style 103 gives dd/mm/yyyy text.
    return QStringLiteral("SELECT P.idPatrimonio, G.nmGrupoConta, P.cdEtiqueta, P.dsDescricao, P.cdReferencia, P.dsMarca, P.cdEstado,"
                          " CONVERT(VARCHAR(10), P.dtAquisicao, 103) AS dtAquisicao, P.vlValor"
                          " FROM estPatrimonio P (NoLock) LEFT JOIN estGrupoConta G (NoLock) ON G.idConta = P.idGrupoConta"
                          " WHERE P.idTombamento = :id ORDER BY P.cdEtiqueta");
}

void TfrmCadTombamento::MontaPatrimonio()
{
    // Signals are blocked while the list is cleared with painting off; with no saved record
    // (ChaveID 0 or less) the tab stays empty.
    const QSignalBlocker bloqueio(lsvPatrimonio);
    lsvPatrimonio->setUpdatesEnabled(false);
    lsvPatrimonio->clear();
    lsvPatrimonio->setUpdatesEnabled(true);
    if (ChaveID <= 0)
        return;
    TQuery q;
    // the acquisition date comes formatted by the server: parsing thousands of timestamps into
    // local time on this side cost more than the rest of the row
    q.setSql(SqlItens());
    q.bind(QStringLiteral(":id"), ChaveID);
    q.open();
    QList<QTreeWidgetItem *> linhas;
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // columns by position, read straight from the result: the tab may hold thousands of items and
    // a named field per cell rebuilds the row's description each time
    enum { Id, Grupo, Etiqueta, Descricao, Referencia, Marca, Estado, Aquisicao, Valor };
    // Example: cdEstado 0 shows "Bom", 1 shows "Regular", any other value, 2 or 5 alike, shows
    // "Ruim"; a null reads as 0 and shows "Bom".
    const QString estados[] = {QStringLiteral("Bom"), QStringLiteral("Regular"), QStringLiteral("Ruim")};
    QSqlQuery &r = q.raw();
    // Null cells become empty text rather than the text of a null variant.
    const auto texto = [&r](int c) {
        const QVariant v = r.value(c);
        return v.isNull() ? QString() : v.toString();
    };
    for (; !q.eof(); q.next()) {
        const qint64 estado = r.value(Estado).toLongLong();
        // The value uses the Brazilian locale with two decimals: 1234.5 shows as "1.234,50".
        auto *i = new QTreeWidgetItem(QStringList{texto(Grupo), texto(Etiqueta), texto(Descricao), texto(Referencia), texto(Marca),
                                                  estados[estado == 0 ? 0 : estado == 1 ? 1 : 2], texto(Aquisicao),
                                                  br.toString(r.value(Valor).toDouble(), 'f', 2)});
        // The item id rides in column 0's UserRole, from which btnCorrigirItemClick takes it for
        // the item window.
        i->setData(0, Qt::UserRole, r.value(Id).toInt());
        i->setTextAlignment(7, Qt::AlignRight | Qt::AlignVCenter);
        linhas << i;
    }
    // The rows are added in one call after the loop, not one by one.
    lsvPatrimonio->addTopLevelItems(linhas);
}

void TfrmCadTombamento::btnIncluirItemClick()
{
    // Only a saved record (ChaveID above 0) can take items; the click does nothing otherwise.
    if (ChaveID <= 0)
        return;
    if (!pode(kIncluiItem))
        return (void)Geral().MSG_OK(Permissoes::MensagemSemPermissao('i'));
    // The item window is modal and lives on the stack; the list is reloaded only when it returns
    // OK, so a cancel keeps the current row.
    TfrmCadPatrimonio w(this);
    w.setWindowFlag(Qt::Window);
    w.NovoItem(ChaveID);
    if (w.exec() == ModalResult::OK)
        MontaPatrimonio();
}

void TfrmCadTombamento::btnCorrigirItemClick()
{
    QTreeWidgetItem *linha = lsvPatrimonio->currentItem();
    // A current item that is not selected counts as no line chosen.
    if (!linha || !linha->isSelected())
        return (void)Geral().MSG_OK(QStringLiteral("Selecione uma linha"));
    if (!pode(kCorrigeItem))
        return (void)Geral().MSG_OK(Permissoes::MensagemSemPermissao('u'));
    TfrmCadPatrimonio w(this);
    w.setWindowFlag(Qt::Window);
    // Passes the item id kept in the row's UserRole together with the record id.
    w.Corrige(linha->data(0, Qt::UserRole).toInt(), ChaveID);
    if (w.exec() == ModalResult::OK)
        MontaPatrimonio();
}

void TfrmCadTombamento::PesquisaEtiqueta()
{
    // Case-sensitive substring search in the tag column, always from the top, so it lands on the
    // first match. Example: "00" finds the first tag containing "00"; no match leaves the
    // selection as it was.
    const QString texto = edtPesquisaEtiqueta->text();
    if (texto.isEmpty())
        return;
    for (int i = 0; i < lsvPatrimonio->topLevelItemCount(); ++i) {
        QTreeWidgetItem *linha = lsvPatrimonio->topLevelItem(i);
        if (linha->text(1).contains(texto, Qt::CaseSensitive)) {
            lsvPatrimonio->setCurrentItem(linha);
            lsvPatrimonio->scrollToItem(linha);
            lsvPatrimonio->setFocus();
            return;
        }
    }
}

// ---------- history ----------

void TfrmCadTombamento::MontaItensHistorico()
{
    cbbItemHistorico->clear();
    // Key 0 means all items; being the first entry after the clear, it becomes the current one.
    cbbItemHistorico->addItem(QStringLiteral("-- Todos os itens --"), 0);
    TQuery q;
    // Items in description order, each shown as tag, " - ", description, with the item id as data.
    q.setSql(QStringLiteral("SELECT idPatrimonio, cdEtiqueta + ' - ' + dsDescricao AS nmItem FROM estPatrimonio (NoLock) WHERE idTombamento = :id ORDER BY dsDescricao"));
    q.bind(QStringLiteral(":id"), ChaveID);
    q.open();
    for (; !q.eof(); q.next())
        cbbItemHistorico->addItem(q.field(QStringLiteral("nmItem")).asString(), int(q.field(QStringLiteral("idPatrimonio")).asInteger()));
}

void TfrmCadTombamento::MontaHistorico()
{
    lsvHistorico->clear();
    if (ChaveID <= 0)
        return;
    // An item key above 0 adds the item filter and its binding; otherwise the record's whole
    // history is read, newest first, the history id ordering movements with the same time.
    const int item = TGeral::CbbChave(cbbItemHistorico);
    TQuery q;
    q.setSql(QStringLiteral("SELECT P.cdEtiqueta, H.dtMovimento, H.cdMovimento, P.dsDescricao AS dsItem, U.nmLogin, H.dsDescricao"
                            " FROM estHistoricoPatrimonio H (NoLock) JOIN estPatrimonio P (NoLock) ON P.idPatrimonio = H.idPatrimonio"
                            " LEFT JOIN vwUsuario U ON U.idUsuario = H.idUsuario"
                            " WHERE H.idTombamento = :id")
             + (item > 0 ? QStringLiteral(" AND H.idPatrimonio = :item") : QString()) + QStringLiteral(" ORDER BY H.dtMovimento DESC, H.idHistorico DESC"));
    q.bind(QStringLiteral(":id"), ChaveID);
    if (item > 0)
        q.bind(QStringLiteral(":item"), item);
    q.open();
    QList<QTreeWidgetItem *> linhas;
    for (; !q.eof(); q.next())
        linhas << new QTreeWidgetItem(QStringList{q.field(QStringLiteral("cdEtiqueta")).asString(),
                                                  dataTexto(q.field(QStringLiteral("dtMovimento")), QStringLiteral("dd/MM/yyyy HH:mm")),
                                                  q.field(QStringLiteral("cdMovimento")).asString(), q.field(QStringLiteral("dsItem")).asString(),
                                                  q.field(QStringLiteral("nmLogin")).asString(), q.field(QStringLiteral("dsDescricao")).asString()});
    lsvHistorico->addTopLevelItems(linhas);
}

// ---------- attachments ----------

void TfrmCadTombamento::MontaAnexos()
{
    // Cleared first, so an unsaved record (ChaveID 0 or less) shows no attachments.
    lsvAnexos->clear();
    if (ChaveID <= 0)
        return;
    TQuery q;
    q.setSql(QStringLiteral("SELECT A.idArquivoTombamento, A.nmArquivo, A.dsTamanho, A.dtEnviado, U.nmLogin FROM estArquivoTombamento A (NoLock)"
                            " LEFT JOIN vwUsuario U ON U.idUsuario = A.idUsuario WHERE A.idTombamento = :id ORDER BY A.nmArquivo"));
    q.bind(QStringLiteral(":id"), ChaveID);
    q.open();
    for (; !q.eof(); q.next()) {
        const QString armazenado = q.field(QStringLiteral("nmArquivo")).asString();
        // The list shows the stored name without its first 16 characters and keeps the full stored
        // name as a fifth text past the four headed columns. Download and delete build the storage
        // key from that fifth text, and the download names the local file after the shown text.
        auto *i = new QTreeWidgetItem(QStringList{armazenado.mid(16), q.field(QStringLiteral("dsTamanho")).asString(),
                                                  dataTexto(q.field(QStringLiteral("dtEnviado")), QStringLiteral("dd/MM/yyyy HH:mm")),
                                                  q.field(QStringLiteral("nmLogin")).asString(), armazenado});
        // The row id is the key the attachment delete procedure takes.
        i->setData(0, Qt::UserRole, int(q.field(QStringLiteral("idArquivoTombamento")).asInteger()));
        lsvAnexos->addTopLevelItem(i);
    }
}

void TfrmCadTombamento::btnAnexarClick()
{
    if (ChaveID <= 0)
        return;
    if (!pode(kAnexa))
        return (void)Geral().MSG_OK(Permissoes::MensagemSemPermissao('i'));
    TGeral &g = Geral();
    // Several files may be chosen; each is handled on its own, so one failing file does not stop
    // the rest.
    const QStringList arquivos = TDialogs::current().openFileNames(QStringLiteral("Abrir arquivo de retorno"), QString(), QStringLiteral("Todos os arquivos|*.*"));
    if (arquivos.isEmpty())
        return;
    const QString texto = btnAnexar->text();
    // The button's caption and the wait cursor mark the upload; both are restored after the loop.
    btnAnexar->setText(QStringLiteral("Aguarde..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TArmazenamento arm = armazenamento();
    for (const QString &arquivo : arquivos) {
        QString armazenado;
        try {
            // The storage key is PrefixoAnexos plus the stored name built from a server stamp and
            // the local file; the row records the same stored name, which is how the list later
            // finds the object.
            armazenado = Arquivos::NomeArmazenado(Arquivos::CarimboAnexoServidor(), arquivo);
            if (!arm.AWS_S3_EnviarArquivo(arm.settings().bucket, arquivo, QLatin1String(PrefixoAnexos) + armazenado))
                throw StorageError(QStringLiteral("Não foi possível anexar o arquivo ") + arquivo);
            // Upload first, row second: if writing the row fails, the handler below deletes the
            // uploaded object, ignores any error of that delete and rethrows, so no object is left
            // without a row.
            try {
                TStoredProc sp;
                sp.setProcedureName(QStringLiteral("SPIestArquivoTombamento"));
                sp.setParam(QStringLiteral("@idArquivoTombamento"), VarNull());
                sp.setParam(QStringLiteral("@idTombamento"), ChaveID);
                sp.setParam(QStringLiteral("@nmArquivo"), armazenado);
                sp.setParam(QStringLiteral("@dsTamanho"), Arquivos::FormatarTamanhoDeArquivo(Arquivos::TamanhoDoArquivo(arquivo)));
                sp.setParam(QStringLiteral("@idUsuario"), g.idUsuario);
                sp.setParam(QStringLiteral("@dtEnviado"), g.DataServidor());
                TTransacao t;
                t.exige(sp, QStringLiteral("Não foi possível registrar o arquivo ") + arquivo);
                t.commit();
            } catch (...) {
                // no row for it: the stored object goes too
                try {
                    arm.AWS_S3_DeletarArquivo(arm.settings().bucket, QLatin1String(PrefixoAnexos) + armazenado);
                } catch (...) {
                }
                throw;
            }
        } catch (const std::exception &e) {
            // The wait cursor is lifted while the error and the exception's text are shown, then
            // set again for the next file.
            QApplication::restoreOverrideCursor();
            g.MSG_OK(QStringLiteral("Falha ao anexar arquivos!\r") + QString::fromUtf8(e.what()), true);
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
    }
    QApplication::restoreOverrideCursor();
    btnAnexar->setText(texto);
    // Reloaded once after all files, showing every file that got a row.
    MontaAnexos();
}

void TfrmCadTombamento::lsvAnexosDblClick()
{
    QTreeWidgetItem *linha = lsvAnexos->currentItem();
    if (!linha)
        return;
    TGeral &g = Geral();
    try {
        // The user picks a destination folder; cancelling returns without any message.
        const QString pasta = TDialogs::current().folder(QStringLiteral("Selecione uma pasta para baixar os arquivos:"), QString());
        if (pasta.isEmpty())
            return;
        const TArmazenamento arm = armazenamento();
        const QString destino = QDir(pasta).filePath(linha->text(0));
        // A false result from the download becomes an error naming the file instead of the success
        // message.
        if (!arm.AWS_S3_BaixarArquivo(arm.settings().bucket, QLatin1String(PrefixoAnexos) + linha->text(4), destino))
            throw StorageError(QStringLiteral("o arquivo ") + linha->text(0) + QStringLiteral(" não foi encontrado no armazenamento."));
        g.MSG_OK(QStringLiteral("Download Concluído!"));
    } catch (const std::exception &e) {
        g.MSG_OK(QStringLiteral("ERRO: ") + QString::fromUtf8(e.what()), true);
    }
}

void TfrmCadTombamento::btnExcluirAnexoClick()
{
    TGeral &g = Geral();
    QTreeWidgetItem *linha = lsvAnexos->currentItem();
    // Nothing chosen: the user is told and focus goes back to the list.
    if (!linha || !linha->isSelected()) {
        g.MSG_OK(QStringLiteral("Selecione o Anexo que deseja excluir!"));
        lsvAnexos->setFocus();
        return;
    }
    if (!pode(kExcluiAnexo))
        return (void)g.MSG_OK(Permissoes::MensagemSemPermissao('d'));
    // Deletion needs an explicit yes.
    if (g.MSG_SIM_NAO(QStringLiteral("Deseja realmente excluir o anexo selecionado?")) != ModalResult::Yes)
        return;
    try {
        // the row goes only with its object: deleted in a transaction that commits once the store confirmed
        TStoredProc sp;
        sp.setProcedureName(QStringLiteral("SPDestArquivoTombamento"));
        sp.setParam(QStringLiteral("@idArquivoTombamento"), linha->data(0, Qt::UserRole).toInt());
        TTransacao t;
        // exige runs the delete procedure inside the transaction and fails with the given text, so
        // a row that no longer exists stops the handler before the storage is touched.
        t.exige(sp, QStringLiteral("O anexo não foi encontrado."));
        const TArmazenamento arm = armazenamento();
        // A refusal from the storage throws before the commit, so the row's deletion is not
        // committed.
        if (!arm.AWS_S3_DeletarArquivo(arm.settings().bucket, QLatin1String(PrefixoAnexos) + linha->text(4)))
            throw StorageError(QStringLiteral("o armazenamento recusou a exclusão do arquivo ") + linha->text(0) + u'.');
        t.commit();
    } catch (const std::exception &e) {
        g.MSG_OK(QStringLiteral("ERRO: ") + QString::fromUtf8(e.what()), true);
    }
    // Reloaded after success or error alike, so the list matches the database.
    MontaAnexos();
}

// ---------- prints ----------

namespace {

// What both prints of a record head their sheet with: the branch, its company and the record's
// address and location.
constexpr auto kColunasFilial = "E.nmRazaoSocial, F.nmFilial, T.nnNumeroLogradouro, L.nmLocal, LG.nmLogradouro, B.nmBairro, C.nmCidade, ES.sgEstado,"
                                " dbo.formatarCNPJ(F.cdCNPJ) AS cdCNPJ, A.nmAmbiente, ";

// The record's items with their branch and classifications. Left joins for the address and the
// classifications: a record with an incomplete address still prints its items.
constexpr auto kItensDoTombamento = " FROM estPatrimonio P (NoLock)"
                                    " JOIN estTombamento T (NoLock) ON T.idTombamento = P.idTombamento"
                                    " JOIN estLocal L (NoLock) ON L.idLocal = T.idLocal"
                                    " JOIN tbgFilial F (NoLock) ON F.idFilial = T.idFilial"
                                    " LEFT JOIN tbgEmpresa E (NoLock) ON E.idEmpresa = F.idEmpresa"
                                    " LEFT JOIN tbgLogradouro LG (NoLock) ON LG.idLogradouro = T.idLogradouro"
                                    " LEFT JOIN tbgBairro B (NoLock) ON B.idBairro = LG.idBairro"
                                    " LEFT JOIN tbgCidade C (NoLock) ON C.idCidade = B.idCidade"
                                    " LEFT JOIN tbgEstado ES (NoLock) ON ES.idEstado = C.idEstado"
                                    " LEFT JOIN estAmbiente A (NoLock) ON A.idAmbiente = P.idAmbiente"
                                    " LEFT JOIN estGrupoConta G (NoLock) ON G.idConta = P.idGrupoConta"
                                    " LEFT JOIN estStatus S (NoLock) ON S.idStatus = P.idStatus";

}

// Needs two bindings: :usuario for the printing person's name and CPF, and :id for the record. In
// SQL a null cdEstado matches no WHEN, so it prints "RUIM"; a missing CPF prints as the
// "XXX.XXX.XXX-XX" placeholder. Rows are ordered by environment, newest items first.
QString TfrmCadTombamento::SqlInventario()
{
    // left joins for the people too: a saver without a natural-person row still prints the items
    return QStringLiteral("SELECT ") + QLatin1String(kColunasFilial)
        + QStringLiteral("P.cdEtiqueta, P.dsDescricao, P.cdReferencia, P.dsMarca,"
                         " CASE P.cdEstado WHEN 0 THEN 'BOM' WHEN 1 THEN 'REGULAR' ELSE 'RUIM' END AS nEstado,"
                         " CONVERT(VARCHAR(10), P.dtAquisicao, 103) AS dtAquisicao, P.vlValor, P.dtVidaUtil, S.nmStatus, G.dsAbreviacao,"
                         " R.nmPessoa AS usrLog,"
                         " CASE WHEN ISNULL(R.cdCPF, '') = '' THEN 'XXX.XXX.XXX-XX' ELSE dbo.formatarCPF(R.cdCPF) END AS CPF1,"
                         " I.nmPessoa AS nmImprime,"
                         " CASE WHEN ISNULL(I.cdCPF, '') = '' THEN 'XXX.XXX.XXX-XX' ELSE dbo.formatarCPF(I.cdCPF) END AS CPFImprime")
        + QLatin1String(kItensDoTombamento)
        + QStringLiteral(" LEFT JOIN vwPessoa R ON R.idPessoa = T.idPessoa"
                         " LEFT JOIN vwPessoa I ON I.idPessoa = :usuario"
                         " WHERE P.idTombamento = :id"
                         " ORDER BY A.nmAmbiente, P.dtCadastro DESC");
}

// One row per distinct combination of heading fields and item description, reference, brand,
// condition, status and account; Qtd counts the items of the row and vlValor sums their values.
// Example: three alike chairs in one environment with the same condition and status give one row
// with Qtd 3. Only :id is bound.
QString TfrmCadTombamento::SqlResumo()
{
    return QStringLiteral("SELECT ") + QLatin1String(kColunasFilial)
        + QStringLiteral("P.dsDescricao, P.cdReferencia, P.dsMarca,"
                         " CASE P.cdEstado WHEN 0 THEN 'BOM' WHEN 1 THEN 'REGULAR' ELSE 'RUIM' END AS nEstado, S.nmStatus, G.dsAbreviacao,"
                         " COUNT(P.idPatrimonio) AS Qtd, SUM(P.vlValor) AS vlValor")
        + QLatin1String(kItensDoTombamento)
        + QStringLiteral(" WHERE P.idTombamento = :id"
                         " GROUP BY E.nmRazaoSocial, F.nmFilial, T.nnNumeroLogradouro, L.nmLocal, LG.nmLogradouro, B.nmBairro, C.nmCidade, ES.sgEstado,"
                         " F.cdCNPJ, A.nmAmbiente, P.dsDescricao, P.cdReferencia, P.dsMarca, P.cdEstado, S.nmStatus, G.dsAbreviacao"
                         " ORDER BY A.nmAmbiente");
}

bool TfrmCadTombamento::SemItensParaImprimir()
{
    // Counted in the database, not from the loaded list, so the check holds even when the
    // patrimony tab was never opened.
    const int itens = Geral().Volte(QStringLiteral("select COUNT(idpatrimonio) qtde from estPatrimonio where idTombamento = :id"), QStringLiteral("qtde"),
                                    SqlParams{{QStringLiteral(":id"), ChaveID}}, 0)
                          .toInt();
    if (itens > 0)
        return false;
    Geral().MSG_OK(QStringLiteral("Nenhum patrimônio cadastrado para esse tombamento!"));
    return true;
}

void TfrmCadTombamento::ImpressaoLista()
{
    // Needs a listed record with a key; SemItensParaImprimir shows its own message when the record
    // has no items.
    if (QRY->isEmpty() || ChaveID <= 0 || SemItensParaImprimir())
        return;
    TGeral &g = Geral();
    TQuery q;
    q.setSql(SqlInventario());
    q.bind(QStringLiteral(":usuario"), g.idUsuario).bind(QStringLiteral(":id"), ChaveID);
    q.open();
    Report rep;
    CarregaRelatorio(rep, QStringLiteral("HistoricoTombamento.fr3"), {TGeral::DiretorioAplicacao(), g.TituloComVersao(), g.Copyright, g.Nome});
    rep.setQuery(QStringLiteral("Relatorio"), q);
    rep.showPreview(this);
}

namespace {

// Reads the query's current row, so it must run before the data loop moves the cursor; every
// heading value comes from the first item's row, which carries the record's branch and address.
void cabecalhos(TPlanilhaExcel &p, TQuery &q)
{
    p.setNome(QStringLiteral("Tombamento"));
    p.setFontName(QStringLiteral("Tahoma"));
    // Fields are read as text, so a null value writes an empty cell.
    const auto valor = [&q](const char *campo) { return q.field(QLatin1String(campo)).asString(); };
    const QList<QPair<QString, QString>> linhas = {
        {QStringLiteral("Razão Social: "), valor("nmRazaoSocial")},
        {QStringLiteral("Filial: "), valor("nmFilial")},
        {QStringLiteral("CNPJ: "), valor("cdCNPJ")},
        {QStringLiteral("Endereço: "), valor("nmLogradouro")},
        {QStringLiteral("Número: "), valor("nnNumeroLogradouro")},
        {QStringLiteral("Bairro: "), valor("nmBairro")},
    };
    // six label rows, then "Cidade / Estado" and the location share the last ones beside them
    for (int i = 0; i < linhas.size(); ++i) {
        p.setValue(i + 1, 1, linhas[i].first);
        p.setBold(i + 1, 1, true);
        p.setValue(i + 1, 2, linhas[i].second);
    }
    p.setValue(5, 4, QStringLiteral("Cidade / Estado: "));
    p.setBold(5, 4, true);
    p.setValue(5, 5, valor("nmCidade") + QStringLiteral(" / ") + valor("sgEstado"));
    p.setValue(6, 4, QStringLiteral("Local Tombamento: "));
    p.setBold(6, 4, true);
    p.setValue(6, 5, valor("nmLocal"));
}

// One column of a tagging spreadsheet below the branch heading: its title, the field of the query
// it shows (none: the column stays empty), how the value is written, and what its footer holds.
struct TColunaPlanilha {
    // Texto writes the field's text, Inteiro its integer value and Dinheiro its float value with
    // money formatting.
    enum TValor { Texto, Inteiro, Dinheiro };
    // Vazio writes a blank coloured footer cell, Total writes the "TOTAL" label and Soma writes a
    // SUM formula over the data rows.
    enum TRodape { Vazio, Total, Soma };
    QString titulo;
    // nullptr leaves every data cell of the column blank; only its heading and footer are written.
    const char *campo;
    TValor valor = Texto;
    bool comoTexto = false;   // kept as typed (tags, dates, counts), never read as a number
    TRodape rodape = Vazio;
};

// Headings in row 7, a row per record from row 8, then the footer with the "TOTAL" label and the
// sums of the columns that have one. The last data row.
int preenche(TPlanilhaExcel &p, TQuery &q, const QList<TColunaPlanilha> &colunas)
{
    // Headings first, while the query still sits on its first row.
    cabecalhos(p, q);
    for (int c = 0; c < colunas.size(); ++c)
        AddCabecalhoExcel(7, c + 1, colunas[c].titulo, p, kCorFonteCabecalho, kCorCabecalho, false, 10, true, true);
    // After the loop linha stands one past the last data row, where the footer goes.
    int linha = 8;
    for (; !q.eof(); q.next(), ++linha)
        for (int c = 0; c < colunas.size(); ++c) {
            const TColunaPlanilha &col = colunas[c];
            if (!col.campo)
                continue;
            const TField f = q.field(QLatin1String(col.campo));
            // The value kind picks the conversion: text, integer or float.
            const QVariant v = col.valor == TColunaPlanilha::Texto     ? QVariant(f.asString())
                               : col.valor == TColunaPlanilha::Inteiro ? QVariant(f.asInteger())
                                                                       : QVariant(f.asFloat());
            AddConteudoExcel(linha, c + 1, v, col.valor == TColunaPlanilha::Dinheiro, p, col.comoTexto, false);
        }
    const int ultima = linha - 1;
    for (int c = 0; c < colunas.size(); ++c) {
        const TColunaPlanilha &col = colunas[c];
        const bool dinheiro = col.valor == TColunaPlanilha::Dinheiro;
        switch (col.rodape) {
        case TColunaPlanilha::Vazio:
            AddRodapeExcel(linha, c + 1, QString(), false, false, p, kCorFonteCabecalho, kCorCabecalho);
            break;
        case TColunaPlanilha::Total:
            AddRodapeExcel(linha, c + 1, QStringLiteral("TOTAL"), false, false, p, kCorFonteCabecalho, kCorCabecalho);
            break;
        case TColunaPlanilha::Soma: {
            // Example: three records fill rows 8 to 10, the footer goes to row 11, and for the
            // tenth column (c = 9) the formula is =SUM(J8:J10).
            const QString soma = QStringLiteral("=SUM(%1%2:%1%3)").arg(QChar(u'A' + c)).arg(8).arg(ultima);
            AddRodapeExcel(linha, c + 1, soma, dinheiro, true, p, kCorFonteCabecalho, kCorCabecalho);
            break;
        }
        }
    }
    // Column widths are fitted after every cell is written.
    p.autoFit();
    return ultima;
}

}

int TfrmCadTombamento::PreenchePlanilhaLista(TPlanilhaExcel &p, TQuery &q)
{
    using C = TColunaPlanilha;
    // Eleven columns: the "TOTAL" label sits under Aquisição (column I) and the value sum under
    // Valor (column J); the useful-life column is written as an integer without a footer.
    return preenche(p, q,
                    {
                        {QStringLiteral("Ambiente"), "nmAmbiente"},
                        {QStringLiteral("Conta"), "dsAbreviacao"},
                        {QStringLiteral("Etiqueta"), "cdEtiqueta", C::Texto, true},
                        {QStringLiteral("Descrição do Bem"), "dsDescricao"},
                        {QStringLiteral("Referência"), "cdReferencia"},
                        {QStringLiteral("Marca"), "dsMarca"},
                        {QStringLiteral("Estado"), "nEstado"},
                        {QStringLiteral("Status"), "nmStatus"},
                        {QStringLiteral("Aquisição"), "dtAquisicao", C::Texto, true, C::Total},
                        {QStringLiteral("Valor"), "vlValor", C::Dinheiro, false, C::Soma},
                        {QStringLiteral("Vida Útil em Ano(s)"), "dtVidaUtil", C::Inteiro},
                    });
}

int TfrmCadTombamento::PreenchePlanilhaResumo(TPlanilhaExcel &p, TQuery &q)
{
    using C = TColunaPlanilha;
    // The eighth column has no title and no field, so it stays blank except for its "TOTAL"
    // footer; Qtd (column I) and Valor (column J) carry sums.
    return preenche(p, q,
                    {
                        {QStringLiteral("Ambiente"), "nmAmbiente"},
                        {QStringLiteral("Conta"), "dsAbreviacao"},
                        {QStringLiteral("Descrição do Bem"), "dsDescricao"},
                        {QStringLiteral("Referência"), "cdReferencia"},
                        {QStringLiteral("Marca"), "dsMarca"},
                        {QStringLiteral("Estado"), "nEstado"},
                        {QStringLiteral("Status"), "nmStatus"},
                        {QString(), nullptr, C::Texto, false, C::Total},
                        {QStringLiteral("Qtd."), "Qtd", C::Inteiro, true, C::Soma},
                        {QStringLiteral("Valor"), "vlValor", C::Dinheiro, false, C::Soma},
                    });
}

void TfrmCadTombamento::ExportaPlanilha(bool resumo)
{
    // Same checks as the report preview: a listed record with a key and at least one item.
    if (QRY->isEmpty() || ChaveID <= 0 || SemItensParaImprimir())
        return;
    TGeral &g = Geral();
    // The loading message is closed on both paths: the handler closes it before rethrowing,
    // otherwise it closes before the workbook is shown.
    g.MSG_Carregando(QStringLiteral("Montando Planilha..."));
    TPastaExcel pasta;
    try {
        TQuery q;
        q.setSql(resumo ? SqlResumo() : SqlInventario());
        // Only the inventory query has the :usuario placeholder; both bind :id.
        if (!resumo)
            q.bind(QStringLiteral(":usuario"), g.idUsuario);
        q.bind(QStringLiteral(":id"), ChaveID);
        q.open();
        TPlanilhaExcel &p = pasta.addSheet(QStringLiteral("Tombamento"));
        if (resumo)
            PreenchePlanilhaResumo(p, q);
        else
            PreenchePlanilhaLista(p, q);
    } catch (...) {
        g.CarregandoFechar();
        throw;
    }
    g.CarregandoFechar();
    pasta.show();
}

void TfrmCadTombamento::ImpressaoListaExcel() { ExportaPlanilha(false); }
void TfrmCadTombamento::ImpressaoResumoExcel() { ExportaPlanilha(true); }
