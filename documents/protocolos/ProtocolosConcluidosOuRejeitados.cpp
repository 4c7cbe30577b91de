/*
 * Lists the session user's protocols that match either of two status filters, shows the selected
 * one's history, and lets the user approve, reject or mark it as read. The constructor builds the
 * widgets and wraps every signal handler in Protegido. Carrega fills the list from SqlLista and
 * stores each row's keys as item data under the Papel roles, and lsvProtocolosSelectItem reads
 * those roles to enable the buttons and reopen the history grid. Each action writes through stored
 * procedures inside a TTransacao and then calls Carrega again, so the list and buttons follow the
 * new statuses. m_carregada keeps FormShow from loading a second time once Carrega has run.
 */
#include "documents/protocolos/ProtocolosConcluidosOuRejeitados.h"
#include "app/Geral.h"
#include "documents/protocolos/CadProtocolo.h"
#include "framework/Cad.h"
#include "framework/Layout.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmProtocolosConcluidosOuRejeitados::TfrmProtocolosConcluidosOuRejeitados(QWidget *owner) : TfrmSimples(owner)
{
    setObjectName(QStringLiteral("frmProtocolosConcluidosOuRejeitados"));
    setWindowTitle(QStringLiteral("Protocolos Concluídos ou Rejeitados"));
    resize(760, 560);
    auto *v = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("Protocolos Concluídos ou Rejeitados"), this);
    QFont fonte = titulo->font();
    fonte.setBold(true);
    fonte.setPointSize(fonte.pointSize() + 4);
    titulo->setFont(fonte);
    v->addWidget(titulo);
    v->addWidget(new QLabel(QStringLiteral("Você deve \"Aprovar\" ou \"Reprovar\" os protocolos concluídos."), this));
    v->addWidget(new QLabel(QStringLiteral("Você deve \"Marcar como Lido\" os protocolos Rejeitados."), this));
    v->addWidget(new QLabel(QStringLiteral("Selecione para ver o histórico ou dê um CLIQUE DUPLO para abrir no Cadastro de Protocolos:"), this));
    lsvProtocolos = new QTreeWidget(this);
    lsvProtocolos->setObjectName(QStringLiteral("lsvProtocolos"));
    lsvProtocolos->setHeaderLabels({QStringLiteral("Numero"), QStringLiteral("Data"), QStringLiteral("Titulo"), QStringLiteral("Status")});
    lsvProtocolos->setRootIsDecorated(false);
    lsvProtocolos->header()->resizeSection(0, 70);
    lsvProtocolos->header()->resizeSection(1, 120);
    lsvProtocolos->header()->resizeSection(2, 300);
    v->addWidget(lsvProtocolos, 1);
    v->addWidget(new QLabel(QStringLiteral("Histórico do protocolo selecionado:"), this));
    qryHistorico = new TQueryModel(this);
    dbgHistorico = Layout::Grade(this, "dbgHistorico", qryHistorico);
    v->addWidget(dbgHistorico, 1);
    auto *b = new QHBoxLayout;
    btnMarcarComoLido = Layout::Botao(this, "btnMarcarComoLido", QStringLiteral("Marcar como Lido"));
    btnAprovar = Layout::Botao(this, "btnAprovar", QStringLiteral("Aprovar"));
    btnReprovar = Layout::Botao(this, "btnReprovar", QStringLiteral("Reprovar"));
    b->addWidget(btnMarcarComoLido);
    b->addStretch();
    b->addWidget(btnAprovar);
    b->addWidget(btnReprovar);
    v->addLayout(b);

    connect(lsvProtocolos, &QTreeWidget::itemSelectionChanged, this, [this] { Protegido([this] { lsvProtocolosSelectItem(); }); });
    connect(lsvProtocolos, &QTreeWidget::itemDoubleClicked, this, [this] { Protegido([this] { lsvProtocolosDblClick(); }); });
    connect(btnAprovar, &QPushButton::clicked, this, [this] { Protegido([this] { btnAprovarClick(); }); });
    connect(btnReprovar, &QPushButton::clicked, this, [this] { Protegido([this] { btnReprovarClick(); }); });
    connect(btnMarcarComoLido, &QPushButton::clicked, this, [this] { Protegido([this] { btnMarcarComoLidoClick(); }); });
    // Runs once while the list is empty, so all three buttons start disabled and the history query
    // is closed before anything is loaded.
    lsvProtocolosSelectItem();
}

void TfrmProtocolosConcluidosOuRejeitados::FormShow()
{
    // A caller that already ran Carrega, such as one checking the returned count before showing
    // the window, does not cause a second load here.
    if (!m_carregada)
        Carrega();
}

bool TfrmProtocolosConcluidosOuRejeitados::FormKeyDown(QKeyEvent *event)
{
    // Escape closes the window and is reported as handled; any other key returns false and is left
    // unhandled here.
    if (event->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return false;
}

QString TfrmProtocolosConcluidosOuRejeitados::SqlLista()
{
    // Both halves of the union start with the same columns so their column lists line up; only the
    // source of the status name differs, and it is aliased to nmStatus in both.
    const QString campos = QStringLiteral("P.idProtocolo, P.nnProtocolo, P.dtProtocolo, P.dsTitulo, P.idStatusSolicitacao, P.idStatusProducao, ");
    const QString de = QStringLiteral(" from proProtocolo P (NoLock)"
                                      " join proStatusSolicitacao SS (NoLock) on SS.idStatusSolicitacao = P.idStatusSolicitacao"
                                      " join proStatusProducao SP (NoLock) on SP.idStatusProducao = P.idStatusProducao");
    // First half: production status 6 or 11, labelled with the production status name. Second
    // half: solicitation status 3 whose read flag is null or 0, labelled with the solicitation
    // status name. The order by applies to the whole union: column 3 is dtProtocolo, newest first,
    // then idProtocolo descending. The user id is bound under two names, one per half. A protocol
    // meeting both conditions appears twice, once per status name, since union removes only
    // identical rows.
    return QStringLiteral("select ") + campos + QStringLiteral("SP.nmStatusProducao as nmStatus") + de
             + QStringLiteral(" where P.idSolicitante = :idSolicitante1 and P.idStatusProducao in (6, 11)"
                              " union select ")
             + campos + QStringLiteral("SS.nmStatusSolicitacao as nmStatus") + de
             + QStringLiteral(" where P.idSolicitante = :idSolicitante2 and P.idStatusSolicitacao = 3"
                              " and (P.flRejeicaoLida is null or P.flRejeicaoLida = 0)"
                              " order by 3 desc, 1 desc");
}

int TfrmProtocolosConcluidosOuRejeitados::Carrega()
{
    // Marked first so a later FormShow does not reload what this call loads.
    m_carregada = true;
    lsvProtocolos->clear();
    TQuery q(SqlLista());
    q.bind(QStringLiteral("idSolicitante1"), Geral().idUsuario);
    q.bind(QStringLiteral("idSolicitante2"), Geral().idUsuario);
    // the rows go in at once: one insertion for the whole list
    QList<QTreeWidgetItem *> itens;
    q.open();
    // columns looked up once, not per row
    const int cId = q.fieldIndex(QStringLiteral("idProtocolo")), cNn = q.fieldIndex(QStringLiteral("nnProtocolo")),
              cDt = q.fieldIndex(QStringLiteral("dtProtocolo")), cTit = q.fieldIndex(QStringLiteral("dsTitulo")),
              cSt = q.fieldIndex(QStringLiteral("nmStatus")), cSol = q.fieldIndex(QStringLiteral("idStatusSolicitacao")),
              cProd = q.fieldIndex(QStringLiteral("idStatusProducao"));
    for (; !q.eof(); q.next()) {
        const qint64 numero = q.field(cNn).asInteger();
        // The number is zero-padded to six digits (42 shows as 000042), the date keeps hours and
        // minutes, and the status text is trimmed of surrounding spaces.
        auto *item = new QTreeWidgetItem(QStringList{QString::number(numero).rightJustified(6, u'0'),
                                                     q.field(cDt).asDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")),
                                                     q.field(cTit).asString(), q.field(cSt).asString().trimmed()});
        // Keys are stored in column 0 under the Papel roles; the number is kept unpadded as
        // qint64, so the confirmation messages show 42, not 000042.
        item->setData(0, IdProtocolo, int(q.field(cId).asInteger()));
        item->setData(0, NnProtocolo, numero);
        item->setData(0, StatusSolicitacao, int(q.field(cSol).asInteger()));
        item->setData(0, StatusProducao, int(q.field(cProd).asInteger()));
        itens << item;
    }
    q.close();
    lsvProtocolos->addTopLevelItems(itens);
    // After a reload no row is chosen; the direct call below then disables the buttons and closes
    // the history, whether or not a selection signal fires.
    lsvProtocolos->clearSelection();
    lsvProtocolos->setCurrentItem(nullptr);
    lsvProtocolosSelectItem();
    return lsvProtocolos->topLevelItemCount();
}

void TfrmProtocolosConcluidosOuRejeitados::lsvProtocolosSelectItem()
{
    const QList<QTreeWidgetItem *> sel = lsvProtocolos->selectedItems();
    QTreeWidgetItem *item = sel.isEmpty() ? nullptr : sel.first();
    // The buttons follow the stored statuses of the first selected row. Marcar como Lido needs
    // solicitation status 3, and Aprovar and Reprovar need production status 6. A row listed only
    // for production status 11 therefore leaves Aprovar and Reprovar off.
    btnMarcarComoLido->setEnabled(item && item->data(0, StatusSolicitacao).toInt() == 3);
    btnAprovar->setEnabled(item && item->data(0, StatusProducao).toInt() == 6);
    btnReprovar->setEnabled(btnAprovar->isEnabled());
    // The history is closed and its columns dropped on every selection change, so with nothing
    // selected the grid stays empty.
    qryHistorico->close();
    qryHistorico->clearColumns();
    if (!item)
        return;
    // Ties on date are broken by idHistorico. The left joins keep entries that have no user,
    // person or equipment, and those columns show empty.
    qryHistorico->setSql(QStringLiteral("select H.dtHistorico, H.dsHistorico, PE.nmPessoa, E.nnTombamentoGVX from proHistorico H (NoLock)"
                                        " left join segUsuario U (NoLock) on U.idPessoa = H.idUsuario"
                                        " left join vwPessoa PE on PE.idPessoa = U.idPessoa"
                                        " left join proEquipamento E (NoLock) on E.idEquipamento = H.idEquipamento"
                                        " where H.idProtocolo = :idProtocolo order by H.dtHistorico, H.idHistorico"));
    qryHistorico->bind(QStringLiteral("idProtocolo"), item->data(0, IdProtocolo).toInt());
    TfrmCad::AdicionaColuna(QStringLiteral("dtHistorico"), QStringLiteral("Data"), 110, dbgHistorico, TDateTimeColumn);
    TfrmCad::AdicionaColuna(QStringLiteral("dsHistorico"), QStringLiteral("Descrição"), 380, dbgHistorico, TSemFormato);
    TfrmCad::AdicionaColuna(QStringLiteral("nmPessoa"), QStringLiteral("Usuário"), 160, dbgHistorico, TSemFormato);
    TfrmCad::AdicionaColuna(QStringLiteral("nnTombamentoGVX"), QStringLiteral("Nº Equip"), 70, dbgHistorico, TSemFormato);
    qryHistorico->open();
}

void TfrmProtocolosConcluidosOuRejeitados::lsvProtocolosDblClick()
{
    // Uses the current item, not the selection; ProtocoloConsulta makes the cadastro show only
    // this protocol. The list is not reloaded afterwards.
    QTreeWidgetItem *item = lsvProtocolos->currentItem();
    if (!item)
        return;
    // Stack object: exec runs it modally, and it is destroyed when this method returns.
    TfrmCadProtocolo frm;
    frm.ProtocoloConsulta = item->data(0, IdProtocolo).toInt();
    frm.exec();
}

bool TfrmProtocolosConcluidosOuRejeitados::Responde(int novaSolicitacao, int novaProducao, const QString &historico)
{
    // Acts on the current item; each caller checks that it exists and is selected before asking
    // for confirmation.
    QTreeWidgetItem *item = lsvProtocolos->currentItem();
    TGeral &g = Geral();
    try {
        // Both procedures run under the same TTransacao, which is committed only after both exige
        // calls. A false commit is turned into a DbError so that it reaches the same message box.
        TTransacao t;
        TStoredProc status(nullptr, QStringLiteral("SPUproProtocolo_AlteraStatus"));
        status.setParam(QStringLiteral("@idProtocolo"), item->data(0, IdProtocolo).toInt());
        status.setParam(QStringLiteral("@idStatusSolicitacao"), novaSolicitacao);
        status.setParam(QStringLiteral("@idStatusProducao"), novaProducao);
        // what the list showed: the procedure refuses when the protocol has moved on since
        status.setParam(QStringLiteral("@idStatusProducaoAnterior"), item->data(0, StatusProducao).toInt());
        status.setParam(QStringLiteral("@idUsuario"), g.idUsuario);
        t.exige(status, QStringLiteral("Não foi possível alterar o status do protocolo."));
        TStoredProc hist(nullptr, QStringLiteral("SPIproHistorico2"));
        // The history date comes from the server's clock, not the workstation's.
        hist.setParam(QStringLiteral("@dtHistorico"), g.DataServidor());
        hist.setParam(QStringLiteral("@dsHistorico"), historico);
        hist.setParam(QStringLiteral("@idUsuario"), g.idUsuario);
        hist.setParam(QStringLiteral("@idProtocolo"), item->data(0, IdProtocolo).toInt());
        // An answer is tied to no equipment, so this parameter is a database null.
        hist.setParam(QStringLiteral("@idEquipamento"), VarNull());
        t.exige(hist, QStringLiteral("Não foi possível gravar o histórico do protocolo."));
        if (!t.commit())
            throw DbError(QStringLiteral("Não foi possível alterar o status do protocolo."));
    } catch (const std::exception &e) {
        // Any std::exception, including the DbError above, becomes an error message and a false
        // result, so the caller neither shows success nor reloads the list.
        g.MSG_OK(QStringLiteral("ERRO: ") + QString::fromUtf8(e.what()), true);
        return false;
    }
    return true;
}

void TfrmProtocolosConcluidosOuRejeitados::btnAprovarClick()
{
    TGeral &g = Geral();
    QTreeWidgetItem *item = lsvProtocolos->currentItem();
    if (!item || !item->isSelected()) {
        g.MSG_OK(QStringLiteral("Selecione um protocolo para aprovar."));
        return;
    }
    if (g.MSG_SIM_NAO(QStringLiteral("Deseja aprovar o protocolo?")) != MsgResult::Yes)
        return;
    const QString numero = item->data(0, NnProtocolo).toString();
    // Approval requests solicitation status 4 and production status 5. On failure Responde has
    // already shown the error, so this only returns and the list stays as it was.
    if (!Responde(4, 5, QStringLiteral("Protocolo aprovado.")))
        return;
    g.MSG_OK(QStringLiteral("O protocolo nº ") + numero + QStringLiteral(" foi aprovado por você!"));
    // Reloading drops the answered row: production 5 is not in (6, 11), and solicitation 4 is not
    // 3, so neither half of the list query matches it.
    Carrega();
}

void TfrmProtocolosConcluidosOuRejeitados::btnReprovarClick()
{
    TGeral &g = Geral();
    QTreeWidgetItem *item = lsvProtocolos->currentItem();
    if (!item || !item->isSelected()) {
        g.MSG_OK(QStringLiteral("Selecione um protocolo para reprovar."));
        return;
    }
    if (g.MSG_SIM_NAO(QStringLiteral("Deseja reprovar o protocolo?")) != MsgResult::Yes)
        return;
    QString motivo;
    // When inputText returns false, the method stops before anything is written.
    if (!g.Dialogos().inputText(QStringLiteral("Reprovar protocolo"), QStringLiteral("Digite o motivo da sua reprovação: "), motivo))
        return;
    const QString numero = item->data(0, NnProtocolo).toString();
    // Rejection sets both statuses to 1; the typed reason is appended to the fixed text, giving
    // "Protocolo reprovado. MOTIVO: " followed by what was typed.
    if (!Responde(1, 1, QStringLiteral("Protocolo reprovado. MOTIVO: ") + motivo))
        return;
    g.MSG_OK(QStringLiteral("O protocolo nº ") + numero + QStringLiteral(" foi reprovado por você!"));
    Carrega();
}

void TfrmProtocolosConcluidosOuRejeitados::btnMarcarComoLidoClick()
{
    TGeral &g = Geral();
    QTreeWidgetItem *item = lsvProtocolos->currentItem();
    if (!item || !item->isSelected()) {
        g.MSG_OK(QStringLiteral("Selecione um protocolo rejeitado para Marcar como Lido."));
        return;
    }
    if (g.MSG_SIM_NAO(QStringLiteral("Deseja marcar este protocolo rejeitado como Lido?")) != MsgResult::Yes)
        return;
    try {
        TTransacao t;
        // Unlike Responde, this writes a single flag through one procedure and adds no history
        // entry.
        TStoredProc sp(nullptr, QStringLiteral("SPUproProtocolo_RejeicaoLida"));
        sp.setParam(QStringLiteral("@idProtocolo"), item->data(0, IdProtocolo).toInt());
        sp.setParam(QStringLiteral("@flRejeicaoLida"), true);
        sp.setParam(QStringLiteral("@idUsuario"), g.idUsuario);
        t.exige(sp, QStringLiteral("Não foi possível marcar o protocolo como lido."));
        t.commit();
    } catch (const std::exception &e) {
        g.MSG_OK(QStringLiteral("ERRO: ") + QString::fromUtf8(e.what()), true);
        return;
    }
    // The reload removes the row because the second half of the list query keeps only rows whose
    // flag is null or 0.
    Carrega();
}
