/*
 * Edits, per job title, the most of each uniform item a holder may request. FormShow runs the
 * permission check once, fills the job-title box and builds the list; MontaLimites rebuilds the
 * list on every change of job title. Adding opens TfrmEscolherItensALiberar with the items already
 * limited, then writes each chosen item with one shared quantity through Acessos::GravaLote.
 * Removing sends the checked rows' idLimite keys the same way. After either batch, whether it was
 * written, refused or thrown, the list is reloaded so it shows what the database holds.
 */
#include "inventory/acessos/DefinirLimiteSolicitacaoFardamento.h"
#include "app/Database.h"
#include "app/Geral.h"
#include "app/Permissoes.h"
#include "framework/Cad.h"
#include "framework/Layout.h"
#include "inventory/acessos/Acessos.h"
#include "inventory/acessos/EscolherItensALiberar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmDefinirLimiteSolicitacaoFardamento::TfrmDefinirLimiteSolicitacaoFardamento(QWidget *owner) : TfrmSimples(owner)
{
    setWindowTitle(QStringLiteral("Limite para solicitação de fardamento"));
    // The same code that AbreComPermissao checks when the window is first shown.
    Permissoes::setTag(this, CodigoJanela);
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("Cargo"), this));
    cbbCargo = new QComboBox(this);
    cbbCargo->setObjectName(QStringLiteral("cbbCargo"));
    v->addWidget(cbbCargo);
    chkSelecionarTodos = Layout::Check(this, "chkSelecionarTodos", QStringLiteral("Selecionar Todos"));
    v->addWidget(chkSelecionarTodos);
    lsvLimites = new QTreeWidget(this);
    lsvLimites->setObjectName(QStringLiteral("lsvLimites"));
    lsvLimites->setRootIsDecorated(false);
    lsvLimites->setHeaderLabels({QStringLiteral("Item"), QStringLiteral("Qt. Limite")});
    // Right-aligned to match the quantity cells that MontaLimites adds.
    lsvLimites->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    lsvLimites->setColumnWidth(0, 380);
    v->addWidget(lsvLimites, 1);
    auto *h = new QHBoxLayout;
    btnAdicionar = Layout::Botao(this, "btnAdicionar", QStringLiteral("Adicionar Itens"));
    btnRemover = Layout::Botao(this, "btnRemover", QStringLiteral("Remover Itens"));
    h->addWidget(btnAdicionar);
    h->addWidget(btnRemover);
    h->addStretch();
    v->addLayout(h);
    resize(560, 480);

    // Connected to clicked, not toggled, so the unchecking done in MontaLimites does not also
    // clear every row's mark.
    connect(chkSelecionarTodos, &QCheckBox::clicked, this, [this](bool m) { Acessos::MarcaTodos(lsvLimites, m); });
    connect(cbbCargo, &QComboBox::currentIndexChanged, this, [this] { Protegido([this] { MontaLimites(); }); });
    connect(btnAdicionar, &QPushButton::clicked, this, [this] { Protegido([this] { btnAdicionarClick(); }); });
    connect(btnRemover, &QPushButton::clicked, this, [this] { Protegido([this] { btnRemoverClick(); }); });
}

void TfrmDefinirLimiteSolicitacaoFardamento::FormShow()
{
    // Only the first show checks the permission and loads the data; later shows keep the list as
    // it is.
    if (m_aberta)
        return;
    m_aberta = true;
    // On refusal the window is already disabled and closing, so nothing is loaded.
    if (!Acessos::AbreComPermissao(this, CodigoJanela))
        return;
    TQuery c(QStringLiteral("Select idCargo, nmUsual From dbFolha..folCargo (NoLock) Order By nmUsual"));
    TGeral::MontaCbb(QStringLiteral("-- ESCOLHA UM CARGO --"), QStringLiteral("idCargo"), QStringLiteral("nmUsual"), cbbCargo, c, true);
    MontaLimites();
}

bool TfrmDefinirLimiteSolicitacaoFardamento::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return false;
}

void TfrmDefinirLimiteSolicitacaoFardamento::MontaLimites()
{
    chkSelecionarTodos->setChecked(false);
    lsvLimites->clear();
    TQuery q(QStringLiteral("Select L.idLimite, L.idItem, L.qtLimite, I.nmItem From dbFolha..folFardamentoLimiteCargo L (NoLock)"
                            " Inner Join estItem I (NoLock) On I.idItem = L.idItem Where L.idCargo = :idCargo Order By I.nmItem"));
    q.bind(QStringLiteral(":idCargo"), TGeral::CbbChave(cbbCargo));
    for (q.open(); !q.eof(); q.next()) {
        auto *l = new QTreeWidgetItem(lsvLimites, {q.field(QStringLiteral("nmItem")).asString(), QString::number(q.field(QStringLiteral("qtLimite")).asInteger())});
        l->setData(0, Qt::UserRole, int(q.field(QStringLiteral("idLimite")).asInteger()));
        l->setData(1, Qt::UserRole, int(q.field(QStringLiteral("idItem")).asInteger()));
        l->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        l->setCheckState(0, Qt::Unchecked);
    }
}

void TfrmDefinirLimiteSolicitacaoFardamento::btnAdicionarClick()
{
    // Read before the dialog, so the batch is written for the job title that was chosen when the
    // button was pressed.
    const int cargo = TGeral::CbbChave(cbbCargo);
    if (cargo <= 0) {
        Geral().MSG_OK(QStringLiteral("Escolha um cargo."));
        cbbCargo->setFocus();
        return;
    }
    QStringList existentes;
    for (int i = 0; i < lsvLimites->topLevelItemCount(); ++i)
        existentes << QString::number(lsvLimites->topLevelItem(i)->data(1, Qt::UserRole).toInt());
    TfrmEscolherItensALiberar escolha(existentes.join(u','));
    // With an MDI area, the chooser is centred on the main window's frame; otherwise it keeps its
    // default place.
    if (QMdiArea *area = areaMDI()) {
        const QRect principal = area->window()->frameGeometry();
        escolha.setPosicao(principal.center().x() - escolha.width() / 2, principal.center().y() - escolha.height() / 2);
    }
    if (escolha.exec() != ModalResult::OK)
        return;
    // One quantity applies to every checked item: three items with quantity 2 give three rows,
    // each writing @qtLimite = 2.
    const int qt = escolha.Quantidade();
    QList<Acessos::TLinhaLote> linhas;
    for (const auto &marcado : escolha.Marcados()) {
        const int item = marcado.first;
        // cargo, item and qt are captured by value, because the lambda runs later inside
        // GravaLote.
        linhas.append({marcado.second, [cargo, item, qt](TStoredProc &sp) {
                           sp.setParam(QStringLiteral("@idCargo"), cargo);
                           sp.setParam(QStringLiteral("@idItem"), item);
                           sp.setParam(QStringLiteral("@qtLimite"), qt);
                       }});
    }
    // GravaLote's result is not needed, because the list is reloaded either way. On an exception,
    // the list is reloaded before the error is rethrown.
    try {
        Acessos::GravaLote(QStringLiteral("SPIfolFardamentoLimiteCargo2"), linhas, QStringLiteral("Nenhum limite foi gravado."),
                           QStringLiteral("Não foi possível adicionar:"));
    } catch (...) {
        MontaLimites();
        throw;
    }
    MontaLimites();
}

void TfrmDefinirLimiteSolicitacaoFardamento::btnRemoverClick()
{
    QList<Acessos::TLinhaLote> linhas;
    for (int i = 0; i < lsvLimites->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *l = lsvLimites->topLevelItem(i);
        if (l->checkState(0) != Qt::Checked)
            continue;
        // idLimite alone identifies the limit to remove; the row's text names it if the database
        // refuses the row.
        const int limite = l->data(0, Qt::UserRole).toInt();
        linhas.append({l->text(0), [limite](TStoredProc &sp) { sp.setParam(QStringLiteral("@idLimite"), limite); }});
    }
    if (linhas.isEmpty()) {
        Geral().MSG_OK(QStringLiteral("Marque na lista os itens a serem removidos."));
        return;
    }
    if (Geral().MSG_SIM_NAO(QStringLiteral("Deseja realmente remover os itens marcados?")) != MsgResult::Yes)
        return;
    try {
        Acessos::GravaLote(QStringLiteral("SPDfolFardamentoLimiteCargo"), linhas, QStringLiteral("Nenhum limite foi removido."),
                           QStringLiteral("Não foi possível remover:"));
    } catch (...) {
        MontaLimites();
        throw;
    }
    MontaLimites();
}
