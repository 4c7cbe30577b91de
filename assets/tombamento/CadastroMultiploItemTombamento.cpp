/*
 * Builds a form that generates a numbered series of tagged stock items sharing one set of catalog
 * data, lists them, and writes them to the item catalog in one transaction. Each click of the
 * include button validates the form and merges a sigla plus number range into the pending list
 * m_itens. The tree lsvItens is rebuilt from m_itens in the same order, so a tree row's index is
 * its index in m_itens. Saving skips codes already in the catalog and inserts the rest through a
 * stored procedure. On success the list is cleared; on error it is kept.
 */
#include "assets/tombamento/CadastroMultiploItemTombamento.h"
#include "app/Database.h"
#include "app/Geral.h"
#include "app/Permissoes.h"
#include "framework/Layout.h"
#include "framework/NumericEdits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>

namespace {

// Opens the query with its bound parameters, then fills the combo from the columns named by chave
// (the key) and texto (the shown text).
void monta(QComboBox *cbb, const QString &sql, const QString &chave, const QString &texto, const SqlParams &params = {})
{
    TQuery q;
    q.setSql(sql);
    params.applyTo(q);
    q.open();
    TGeral::MontaCbb(QString(), chave, texto, cbb, q, true);
}

}

TfrmCadastroMultiploItemTombamento::TfrmCadastroMultiploItemTombamento(QWidget *owner) : TfrmSimples(owner)
{
    setWindowTitle(QStringLiteral("Cadastro Múltiplo Itens Tombamento"));
    Permissoes::setTag(this, CodigoJanela);
    auto *v = new QVBoxLayout(this);
    auto *dados = new QGroupBox(QStringLiteral("DADOS CADASTRAIS"), this);
    v->addWidget(dados);
    auto *f = new QFormLayout(dados);
    edtNomeItem = Layout::Edit(f, QStringLiteral("Nome do Item"), "edtNomeItem", 60);
    // The three lambdas add a labelled row to the form and give each widget the object name that
    // is passed in.
    const auto combo = [&](const QString &rotulo, const char *nome) {
        auto *c = new QComboBox(dados);
        c->setObjectName(QLatin1String(nome));
        f->addRow(rotulo, c);
        return c;
    };
    cbbGrupo = combo(QStringLiteral("Grupo do Item"), "cbbGrupo");
    cbbTipoItem = combo(QStringLiteral("Tipo de Item"), "cbbTipoItem");
    cbbUnidade = combo(QStringLiteral("Unidade de Medida"), "cbbUnidade");
    cbbFabricante = combo(QStringLiteral("Nome do Fabricante"), "cbbFabricante");
    const auto valor = [&](const QString &rotulo, const char *nome) {
        auto *e = new TFloatEdt(dados);
        e->setObjectName(QLatin1String(nome));
        e->setMaximumWidth(140);
        f->addRow(rotulo, e);
        return e;
    };
    edtVlCompra = valor(QStringLiteral("Valor de Compra"), "edtVlCompra");
    edtVlVenda = valor(QStringLiteral("Valor de Venda"), "edtVlVenda");
    edtVlRateio = valor(QStringLiteral("Valor do Rateio"), "edtVlRateio");
    edtSigla = Layout::Edit(f, QStringLiteral("Sigla Tombamento"), "edtSigla", 2);
    edtSigla->setMaximumWidth(60);
    const auto numero = [&](const QString &rotulo, const char *nome) {
        auto *e = new TIntegerEdt(dados);
        e->setObjectName(QLatin1String(nome));
        e->setMaximumWidth(120);
        f->addRow(rotulo, e);
        return e;
    };
    edtInicio = numero(QStringLiteral("Nº Inicio"), "edtInicio");
    edtFinal = numero(QStringLiteral("Nº Final"), "edtFinal");
    // typed in upper case, as the catalog keeps names and codes
    for (QLineEdit *e : {edtNomeItem, edtSigla})
        connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
            const int pos = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(pos);
        });

    auto *checks = new QGridLayout;
    // Places the checkboxes in two columns by index: i / 2 is the row and i % 2 the column. For
    // example, 9 goes to row 4, column 1.
    const auto check = [&](const char *nome, const QString &texto, int i) {
        QCheckBox *c = Layout::Check(dados, nome, texto);
        checks->addWidget(c, i / 2, i % 2);
        return c;
    };
    chkSemContagem = check("chkSemContagem", QStringLiteral("Item Sem Contagem"), 0);
    chkLocacao = check("chkLocacao", QStringLiteral("Item Para Locação"), 1);
    chkVenda = check("chkVenda", QStringLiteral("Item Para Venda"), 2);
    chkDesativado = check("chkDesativado", QStringLiteral("Item Desativado"), 3);
    chkCarne = check("chkCarne", QStringLiteral("Carnê"), 4);
    chkCartao = check("chkCartao", QStringLiteral("Cartão"), 5);
    chkEmbalagem = check("chkEmbalagem", QStringLiteral("Embalagem"), 6);
    chkContrato = check("chkContrato", QStringLiteral("Contrato"), 7);
    chkParcelado = check("chkParcelado", QStringLiteral("Item Permite Parcelamento (Venda Convalescente)"), 8);
    chkCompraEntrada = check("chkCompraEntrada", QStringLiteral("Item Permite COMPRA - ENTRADA em um ESTOQUE"), 9);
    chkPedido = check("chkPedido", QStringLiteral("Gera Ordem de Produção - Floricultura"), 10);
    f->addRow(checks);

    btnIncluir = Layout::Botao(this, "btnIncluir", QStringLiteral("Incluir Itens"));
    v->addWidget(btnIncluir, 0, Qt::AlignRight);
    auto *lista = new QGroupBox(QStringLiteral("LISTA ITENS A GRAVAR"), this);
    auto *lv = new QVBoxLayout(lista);
    lsvItens = new QTreeWidget(lista);
    lsvItens->setObjectName(QStringLiteral("lsvItens"));
    lsvItens->setRootIsDecorated(false);
    lsvItens->setHeaderLabels({QStringLiteral("Cód."), QStringLiteral("Nome")});
    lsvItens->header()->resizeSection(0, 110);
    // The context menu is built on demand in the handler below, so it has the same two actions
    // each time.
    lsvItens->setContextMenuPolicy(Qt::CustomContextMenu);
    lv->addWidget(lsvItens);
    v->addWidget(lista, 1);
    btnGravar = Layout::Botao(this, "btnGravar", QStringLiteral("Gravar"));
    // Saving stays disabled until at least one series has been included.
    btnGravar->setEnabled(false);
    v->addWidget(btnGravar, 0, Qt::AlignRight);

    connect(btnIncluir, &QPushButton::clicked, this, [this] { btnIncluirClick(); });
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(lsvItens, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        QMenu m(this);
        m.addAction(QStringLiteral("Excluir Item"), this, [this] { ExcluirItem(); });
        m.addAction(QStringLiteral("Remover Todos"), this, [this] { RemoverTodos(); });
        // The position comes in viewport coordinates, so it is mapped from the viewport to place
        // the menu under the cursor.
        m.exec(lsvItens->viewport()->mapToGlobal(p));
    });
}

void TfrmCadastroMultiploItemTombamento::FormShow()
{
    // The pick lists are filled only on the first show. Showing the form again keeps the combos
    // and their selections.
    if (m_preenchido)
        return;
    m_preenchido = true;
    preencheListas();
    edtNomeItem->setFocus();
}

bool TfrmCadastroMultiploItemTombamento::FormKeyDown(QKeyEvent *event)
{
    // Escape closes the form and returns true, marking the key as handled. Any other key returns
    // false and passes on.
    if (event->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return false;
}

void TfrmCadastroMultiploItemTombamento::preencheListas()
{
    monta(cbbGrupo, QStringLiteral("SELECT idGrupo, nmGrupo FROM estGrupo (NoLock) WHERE flDesativado = 0 ORDER BY nmGrupo"), QStringLiteral("idGrupo"),
          QStringLiteral("nmGrupo"));
    // DISTINCT is needed because a type can be reached through more than one of the user's groups,
    // which would list it once per group.
    monta(cbbTipoItem,
          QStringLiteral("SELECT DISTINCT T.idTipoItem, T.nmTipoItem FROM estTipoItem T (NoLock)"
                         " JOIN estGrupoTipoItem GT (NoLock) ON GT.idTipoItem = T.idTipoItem"
                         " JOIN SegUsuarioGrupo UG (NoLock) ON UG.idGrupo = GT.idGrupo"
                         " WHERE T.flAtivo = 1 AND UG.idPessoa = :usuario ORDER BY T.nmTipoItem"),
          QStringLiteral("idTipoItem"), QStringLiteral("nmTipoItem"), SqlParams{{QStringLiteral(":usuario"), Geral().idUsuario}});
    monta(cbbUnidade, QStringLiteral("SELECT idUnidade, nmUnidade + ' / ' + sgUnidade AS nmUnidade FROM estUnidade (NoLock) ORDER BY nmUnidade"),
          QStringLiteral("idUnidade"), QStringLiteral("nmUnidade"));
    monta(cbbFabricante,
          QStringLiteral("SELECT F.idFabricante, P.nmPessoa FROM estFabricante F (NoLock) JOIN tbgPessoa P (NoLock) ON P.idPessoa = F.idPessoaJuridica"
                         " ORDER BY P.nmPessoa"),
          QStringLiteral("idFabricante"), QStringLiteral("nmPessoa"));
}

// Pads the number to six digits with zeros after the sigla. For example, ("MS", 42) gives
// "MS000042" and ("MS", 999999) gives "MS999999".
QString TfrmCadastroMultiploItemTombamento::Codigo(const QString &sigla, int numero)
{
    return sigla + QStringLiteral("%1").arg(numero, 6, 10, QLatin1Char('0'));
}

void TfrmCadastroMultiploItemTombamento::mostraLista()
{
    lsvItens->clear();
    QList<QTreeWidgetItem *> linhas;
    linhas.reserve(m_itens.size());
    for (const TItemEstoque &i : m_itens)
        linhas << new QTreeWidgetItem(QStringList{i.cdTombamento, i.nmItem});
    lsvItens->addTopLevelItems(linhas);
}

// Each refusal shows its message and moves focus to the field at fault, leaving m_itens untouched.
// The checks run in order: name, sigla, start, end, then range and limit, so only the first
// failure is reported.
void TfrmCadastroMultiploItemTombamento::btnIncluirClick()
{
    TGeral &g = Geral();
    const auto recusa = [&g](QWidget *campo, const QString &texto) {
        g.MSG_OK(texto);
        campo->setFocus();
    };
    const QString nome = edtNomeItem->text().trimmed();
    const QString sigla = edtSigla->text().trimmed().toUpper();
    // The length is counted after trimming, so spaces around the name do not count toward the 10
    // characters.
    if (nome.size() < 10)
        return recusa(edtNomeItem, QStringLiteral("Informe o nome do Item\rO nome deve contér no Minimo 10 caracteres"));
    if (sigla.size() != 2)
        return recusa(edtSigla, QStringLiteral("Informe a Sigla do Item do Tombamento\rA Sigla deve contér 2 caracteres"));
    const int inicio = edtInicio->Valor();
    const int fim = edtFinal->Valor();
    if (inicio <= 0)
        return recusa(edtInicio, QStringLiteral("Informa O Valor Inicial do Tombamento!"));
    if (fim <= 0)
        return recusa(edtFinal, QStringLiteral("Informa O Valor Final do Tombamento!"));
    // A range needs at least two numbers, so 5 to 5 is refused just like 7 to 5.
    if (inicio >= fim)
        return recusa(edtInicio, QStringLiteral("O valor Inicial não pode ser maior ou igual ao Valor Final!"));
    // a code holds six digits: a larger number would have to be cut and repeat another code
    if (fim > NumeroMaximo)
        return recusa(edtFinal, QStringLiteral("O valor Final não pode ser maior que 999999!"));

    // Each generated item copies this base and then sets its own code, so every item in the series
    // has the same catalog data.
    TItemEstoque base;
    base.nmItem = nome;
    base.vlCompra = edtVlCompra->Valor();
    base.vlVenda = edtVlCompra->Valor();
    base.vlRateio = edtVlRateio->Valor();
    base.idUnidade = TGeral::CbbChave(cbbUnidade);
    base.idGrupo = TGeral::CbbChave(cbbGrupo);
    base.idFabricante = TGeral::CbbChave(cbbFabricante);
    base.idTipoItem = TGeral::CbbChave(cbbTipoItem);
    base.flSemContagem = chkSemContagem->isChecked();
    base.flDesativado = chkDesativado->isChecked();
    base.flLocacao = chkLocacao->isChecked();
    base.flVenda = chkVenda->isChecked();
    base.flContrato = chkContrato->isChecked();
    base.flEmbalagem = chkEmbalagem->isChecked();
    base.flCarne = chkCarne->isChecked();
    base.flCartao = chkCartao->isChecked();
    base.flParcelado = chkParcelado->isChecked();
    base.flPermiteCompraEntrada = chkCompraEntrada->isChecked();
    base.flPedido = chkPedido->isChecked();

    // Maps each pending code to its index, so a series that overlaps the list replaces those
    // entries in place instead of adding duplicates. For example, with MS000001 to MS000005
    // pending, including MS 3 to 7 overwrites 3, 4 and 5 and appends 6 and 7, giving seven
    // entries.
    QHash<QString, int> posicao;
    for (int i = 0; i < m_itens.size(); ++i)
        posicao.insert(m_itens.at(i).cdTombamento, i);
    for (int n = inicio; n <= fim; ++n) {
        TItemEstoque item = base;
        item.cdTombamento = Codigo(sigla, n);
        const auto it = posicao.constFind(item.cdTombamento);
        if (it != posicao.constEnd()) {
            m_itens[it.value()] = item;
        } else {
            // The new index is recorded before appending, so a code that repeats later in the same
            // loop is also found.
            posicao.insert(item.cdTombamento, int(m_itens.size()));
            m_itens.append(item);
        }
    }
    mostraLista();
    g.MSG_OK(QStringLiteral("Itens Incluídos"));
    btnGravar->setEnabled(true);
}

void TfrmCadastroMultiploItemTombamento::btnGravarClick()
{
    TGeral &g = Geral();
    // An empty list is refused before the loading message opens, so there is nothing to close on
    // this path.
    if (m_itens.isEmpty()) {
        g.MSG_OK(QStringLiteral("Não Há Itens a Serem Salvos!"));
        return;
    }
    g.MSG_Carregando(QStringLiteral("Aguarde!!!\rSalvandos os dados..."));
    try {
        TTransacao t;
        // the codes already in the catalog, read once per prefix inside the transaction
        QSet<QString> existentes;
        // Every pending code begins with its two-character sigla, which btnIncluirClick enforces.
        // One query per distinct sigla therefore covers all codes, instead of one query per item.
        QSet<QString> siglas;
        for (const TItemEstoque &i : std::as_const(m_itens))
            siglas.insert(i.cdTombamento.left(2));
        for (const QString &sigla : std::as_const(siglas)) {
            TQuery existe;
            existe.setSql(QStringLiteral("SELECT cdTombamento FROM estItem (NoLock) WHERE cdTombamento LIKE :sigla"));
            // The sigla is escaped so that LIKE wildcard characters in it match literally. Only
            // the % added here acts as a wildcard.
            existe.bind(QStringLiteral(":sigla"), likeEscape(sigla) + u'%');
            for (existe.open(); !existe.eof(); existe.next())
                existentes.insert(existe.field(0).asString().trimmed().toUpper());
        }
        // One stored procedure object is reused for every item. Each parameter is set again on
        // each pass, so no value carries over from the previous item.
        TStoredProc sp;
        sp.setProcedureName(QStringLiteral("SPIestItem2"));
        for (const TItemEstoque &i : std::as_const(m_itens)) {
            if (existentes.contains(i.cdTombamento.toUpper()))
                continue;
            // A null id lets the stored procedure create a new item rather than target an existing
            // one.
            sp.setParam(QStringLiteral("@idItem"), VarNull());
            sp.setParam(QStringLiteral("@nmItem"), i.nmItem);
            sp.setParam(QStringLiteral("@vlCompra"), i.vlCompra);
            sp.setParam(QStringLiteral("@vlVenda"), i.vlVenda);
            sp.setParam(QStringLiteral("@idUnidade"), i.idUnidade);
            sp.setParam(QStringLiteral("@idGrupo"), i.idGrupo);
            sp.setParam(QStringLiteral("@IdTipoItem"), i.idTipoItem);
            sp.setParam(QStringLiteral("@idFabricante"), i.idFabricante);
            sp.setParam(QStringLiteral("@flSemContagem"), i.flSemContagem ? 1 : 0);
            sp.setParam(QStringLiteral("@flItemDesativado"), i.flDesativado ? 1 : 0);
            sp.setParam(QStringLiteral("@vlRateio"), i.vlRateio);
            sp.setParam(QStringLiteral("@flLocacao"), i.flLocacao ? 1 : 0);
            sp.setParam(QStringLiteral("@flVenda"), i.flVenda ? 1 : 0);
            sp.setParam(QStringLiteral("@flContrato"), i.flContrato ? 1 : 0);
            sp.setParam(QStringLiteral("@flEmbalagem"), i.flEmbalagem ? 1 : 0);
            sp.setParam(QStringLiteral("@flCarne"), i.flCarne ? 1 : 0);
            sp.setParam(QStringLiteral("@flCartao"), i.flCartao ? 1 : 0);
            sp.setParam(QStringLiteral("@flParcelado"), i.flParcelado ? 1 : 0);
            sp.setParam(QStringLiteral("@flPermiteCompraEntrada"), i.flPermiteCompraEntrada ? 1 : 0);
            sp.setParam(QStringLiteral("@flPedido"), i.flPedido ? 1 : 0);
            sp.setParam(QStringLiteral("@flTombamento"), 1);
            sp.setParam(QStringLiteral("@cdTombamento"), i.cdTombamento);
            // a refused insert stops the whole series: nothing of it is kept
            t.exige(sp, QStringLiteral("Item ") + i.cdTombamento + QStringLiteral(" não foi gravado."));
        }
        // A failed commit is turned into an exception, so it takes the same error path as a
        // refused insert.
        if (!t.commit())
            throw DbError("Gravação recusada.");
    } catch (const std::exception &) {
        g.CarregandoFechar();
        g.MSG_OK(QStringLiteral("Erro Ao gravar os Dados!"), true);
        return;
    }
    g.CarregandoFechar();
    // Only after a successful commit are the list and its tree cleared and saving disabled,
    // because those items now exist in the catalog.
    m_itens.clear();
    lsvItens->clear();
    g.MSG_OK(QStringLiteral("Itens Salvo com Sucesso!"));
    btnGravar->setEnabled(false);
}

void TfrmCadastroMultiploItemTombamento::ExcluirItem()
{
    TGeral &g = Geral();
    QTreeWidgetItem *linha = lsvItens->currentItem();
    // Requires both a current row and its selection, so a row that only has focus without being
    // selected is not removed by mistake.
    if (!linha || !linha->isSelected()) {
        g.MSG_OK(QStringLiteral("Selecione o Item que Deseja remover"));
        return;
    }
    const QString codigo = linha->text(0);
    if (g.MSG_SIM_NAO(QStringLiteral("Deseja mesmo Remover o Itemde Código: ") + codigo + QStringLiteral("?")) != ModalResult::Yes)
        return;
    // The tree row's index is the item's index in m_itens, because mostraLista adds rows in list
    // order and removals delete from both. That is why this index can be used on m_itens.
    const int i = lsvItens->indexOfTopLevelItem(linha);
    m_itens.removeAt(i);
    // Deleting the QTreeWidgetItem also removes it from the tree, keeping the tree and m_itens the
    // same length.
    delete linha;
    // Saving stays enabled only while at least one item remains.
    btnGravar->setEnabled(!m_itens.isEmpty());
}

void TfrmCadastroMultiploItemTombamento::RemoverTodos()
{
    TGeral &g = Geral();
    if (m_itens.isEmpty()) {
        g.MSG_OK(QStringLiteral("Não Há Itens a Serem removidos"));
        return;
    }
    if (g.MSG_SIM_NAO(QStringLiteral("Deseja realmente Remover todos os Itens?")) != ModalResult::Yes)
        return;
    // Clears the data and the tree together, so both stay in step for the index mapping that
    // ExcluirItem relies on.
    m_itens.clear();
    lsvItens->clear();
    btnGravar->setEnabled(false);
}
