/*
 * Shows one recorded transfer movement and lets the user act on it. In Confirmar mode the user can
 * confirm it or request its deletion; in any other mode the user can delete it outright. The
 * constructor builds the layout, then Le loads the movement and any pending deletion request into
 * members and labels, which the handlers reuse. Confirming runs in one TTransacao: it rechecks the
 * movement, makes sure the item has a row at the entry location, writes the entry movement, links
 * it back, and reprices the source. Each button handler calls accept only on success.
 */
#include "inventory/transferencias/ConfirmaTransferencia.h"
#include "app/Database.h"
#include "app/Formatos.h"
#include "app/Geral.h"
#include "framework/FichaConfirmacao.h"
#include "framework/Layout.h"
#include "framework/MensagemJustificativa.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmConfirmaTransferencia::TfrmConfirmaTransferencia(int idMovimento, TModo modo, QWidget *owner)
    : TfrmSimples(owner), m_idMovimento(idMovimento), m_modo(modo)
{
    setWindowTitle(modo == TModo::Confirmar ? QStringLiteral("Confirmação de Transferência") : QStringLiteral("Excluir Movimentação"));
    auto *h = new QHBoxLayout(this);
    auto *v = new QVBoxLayout;
    h->addLayout(v);
    FichaConfirmacao::Cabecalho(this, v, QStringLiteral("Foi registrada a seguinte transferência:"));
    v->addLayout(FichaConfirmacao::Valores(this, {
                                                     {QStringLiteral("Data:"), "lblData", &lblData},
                                                     {QStringLiteral("Local de saída:"), "lblLocalSaida", &lblLocalSaida},
                                                     {QStringLiteral("Item:"), "lblItem", &lblItem},
                                                     {QStringLiteral("Quantidade:"), "lblQuantidade", &lblQuantidade},
                                                     {QStringLiteral("Valor Total:"), "lblValor", &lblValor},
                                                     {QStringLiteral("Local de entrada:"), "lblLocalEntrada", &lblLocalEntrada},
                                                 }));
    lblInstrucao = new QLabel(this);
    lblInstrucao->setObjectName(QStringLiteral("lblInstrucao"));
    v->addWidget(lblInstrucao);
    btnConfirmar = Layout::Botao(this, "btnConfirmar", QStringLiteral("Confirmar"));
    btnSolicitarExclusao = Layout::Botao(this, "btnSolicitarExclusao", QStringLiteral("Solicitar Exclusão"));
    v->addLayout(FichaConfirmacao::Botoes({btnConfirmar, btnSolicitarExclusao}));
    v->addStretch();

    // This side panel shows the pending deletion request (justification, date and requester). Le
    // fills it, and it is visible only in ExcluirSolicitacao mode.
    pnlSolicitacao = new QWidget(this);
    pnlSolicitacao->setObjectName(QStringLiteral("pnlSolicitacao"));
    FichaConfirmacao::Valores(pnlSolicitacao,
                              {
                                  {QStringLiteral("Justificativa"), "lblJustificativa", &lblJustificativa},
                                  {QStringLiteral("Data:"), "lblDataSolicitacao", &lblDataSolicitacao},
                                  {QStringLiteral("Solicitante:"), "lblSolicitante", &lblSolicitante},
                              },
                              new QFormLayout(pnlSolicitacao));
    lblJustificativa->setWordWrap(true);
    h->addWidget(pnlSolicitacao);

    // Confirmar mode wires both buttons. Any other mode hides Confirmar and reuses the second
    // button, renamed btnExcluir, for direct deletion.
    if (modo == TModo::Confirmar) {
        lblInstrucao->setText(QStringLiteral("Para confirmar essa transferência clique no botão \"Confirmar\""));
        connect(btnConfirmar, &QPushButton::clicked, this, &TfrmConfirmaTransferencia::btnConfirmarClick);
        connect(btnSolicitarExclusao, &QPushButton::clicked, this, &TfrmConfirmaTransferencia::btnSolicitarExclusaoClick);
    } else {
        btnConfirmar->hide();
        btnSolicitarExclusao->setText(QStringLiteral("Excluir"));
        btnSolicitarExclusao->setObjectName(QStringLiteral("btnExcluir"));
        lblInstrucao->setText(QStringLiteral("Para continuar com a exclusão da movimentação clique em \"Excluir\""));
        connect(btnSolicitarExclusao, &QPushButton::clicked, this, &TfrmConfirmaTransferencia::btnExcluirClick);
    }
    // Le must run before the checks below, because they read the m_achou and m_idUsuario values it
    // sets.
    Le();
    pnlSolicitacao->setVisible(modo == TModo::ExcluirSolicitacao);
    if (modo != TModo::ExcluirSolicitacao)
        resize(457, sizeHint().height());
    // Only the user who recorded the movement may delete it here. If the movement was not found,
    // m_achou is false and the button stays visible.
    if (modo != TModo::Confirmar && m_achou && m_idUsuario != Geral().idUsuario) {
        btnSolicitarExclusao->hide();
        lblInstrucao->setText(QStringLiteral("Somente o Usuário que fez o movimento pode Excluir"));
    }
}

void TfrmConfirmaTransferencia::Le()
{
    // Returns one row per movement. The item-local view supplies the item and its exit location,
    // and the location view joined on idLocalTransferencia supplies the entry location. When
    // flTombamento is 1, nmItem gets the code appended: item X with code 7 shows as X - 7, and a
    // null code gives X - .
    TQuery q(QStringLiteral("Select M.dtMovimento, M.qtMovimento, M.vlMovimento, M.cdDocumento, M.idItemLocal, M.idUsuario, M.idLocalTransferencia,"
                            " IL.idItem, IL.vlVenda, IL.qtSeguranca, IL.vlLocacao, IL.flTombamento, IL.nmLocalCompleto As nmLocalSaida,"
                            " Case When IL.flTombamento = 1 Then CONCAT(IL.nmItem, ' - ', ISNULL(IL.cdTombamento, '')) Else IL.nmItem End As nmItem,"
                            " LE.nmLocalCompleto As nmLocalEntrada"
                            " From estMovimento M (NoLock) Inner Join vwItemLocal IL (NoLock) On IL.idItemLocal = M.idItemLocal"
                            " Inner Join vwestLocal LE (NoLock) On LE.idLocal = M.idLocalTransferencia"
                            " Where M.idMovimento = :idMovimento"));
    q.bind(QStringLiteral(":idMovimento"), m_idMovimento);
    q.open();
    // When no row matches, the members keep their initial values and the labels stay empty.
    m_achou = !q.eof();
    if (!m_achou)
        return;
    m_data = q.field(QStringLiteral("dtMovimento")).asDateTime();
    m_qt = int(q.field(QStringLiteral("qtMovimento")).asInteger());
    m_valor = q.field(QStringLiteral("vlMovimento")).asFloat();
    m_documento = q.field(QStringLiteral("cdDocumento")).asString().trimmed();
    m_idItemLocal = int(q.field(QStringLiteral("idItemLocal")).asInteger());
    m_idUsuario = int(q.field(QStringLiteral("idUsuario")).asInteger());
    m_idLocalEntrada = int(q.field(QStringLiteral("idLocalTransferencia")).asInteger());
    m_idItem = int(q.field(QStringLiteral("idItem")).asInteger());
    m_vlVenda = q.field(QStringLiteral("vlVenda")).asFloat();
    m_qtSeguranca = int(q.field(QStringLiteral("qtSeguranca")).asInteger());
    m_vlLocacao = q.field(QStringLiteral("vlLocacao")).asFloat();
    m_tombamento = q.field(QStringLiteral("flTombamento")).asBoolean();
    lblData->setText(m_data.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    lblLocalSaida->setText(q.field(QStringLiteral("nmLocalSaida")).asString());
    lblItem->setText(q.field(QStringLiteral("nmItem")).asString());
    lblQuantidade->setText(QString::number(m_qt));
    lblValor->setText(Formatos::Numero(m_valor, 2));
    lblLocalEntrada->setText(q.field(QStringLiteral("nmLocalEntrada")).asString());

    // Only requests not yet approved are read; if more than one is pending, the first row returned
    // is shown.
    TQuery s(QStringLiteral("Select X.idMovimentoExclusao, X.dsSolicitacao, X.dtSolicitacao, P.nmPessoa"
                            " From estMovimentoTransferenciaExclusao X (NoLock) Left Join tbgPessoa P (NoLock) On P.idPessoa = X.idUsuarioSolicita"
                            " Where X.idMovimento = :idMovimento And X.dtAprovado Is Null"));
    s.bind(QStringLiteral(":idMovimento"), m_idMovimento);
    s.open();
    // A value of 0 means no pending request, and the panel labels are left blank.
    m_idSolicitacao = s.eof() ? 0 : int(s.field(QStringLiteral("idMovimentoExclusao")).asInteger());
    if (!s.eof()) {
        lblJustificativa->setText(s.field(QStringLiteral("dsSolicitacao")).asString());
        lblDataSolicitacao->setText(s.field(QStringLiteral("dtSolicitacao")).asDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        lblSolicitante->setText(s.field(QStringLiteral("nmPessoa")).asString());
    }
}

bool TfrmConfirmaTransferencia::FormKeyDown(QKeyEvent *event)
{
    // Escape closes the dialog with reject and is reported as handled; every other key returns
    // false for normal processing.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return false;
}

void TfrmConfirmaTransferencia::btnConfirmarClick()
{
    auto &g = Geral();
    try {
        TTransacao t;
        // the transfer as it is now: still there, still unconfirmed, still bound for one of the user's locations
        TQuery r(QStringLiteral("Select M.idMovimentoConfirma, Case When Exists (Select 1 From estUsuarioLocal UL (NoLock)"
                                " Where UL.idUsuario = :idUsuario And UL.idLocal = M.idLocalTransferencia) Then 1 Else 0 End As flMeuLocal"
                                " From estMovimento M Where M.idMovimento = :idMovimento And M.idTipoMovimento = 50"));
        // The current user's id decides flMeuLocal, which is 1 only when estUsuarioLocal links
        // that user to the entry location.
        r.bind(QStringLiteral(":idUsuario"), g.idUsuario);
        r.bind(QStringLiteral(":idMovimento"), m_idMovimento);
        r.open();
        // Each of these checks throws before any procedure has been run.
        if (r.eof())
            throw DbError(QStringLiteral("Esta transferência não existe mais."));
        // A non-null idMovimentoConfirma means an entry movement is already linked to this
        // transfer.
        if (!r.field(QStringLiteral("idMovimentoConfirma")).isNull())
            throw DbError(QStringLiteral("Esta transferência já foi confirmada."));
        if (r.field(QStringLiteral("flMeuLocal")).asInteger() != 1)
            throw DbError(QStringLiteral("O local de entrada desta transferência não está entre os seus locais."));

        // Looks up the item's row at the entry location, returning 0 when there is none. It is
        // called again after a row is created, to pick up the new id.
        auto destino = [&] {
            TQuery d(QStringLiteral("Select idItemLocal From estItemLocal Where idItem = :idItem And idLocal = :idLocal"));
            d.bind(QStringLiteral(":idItem"), m_idItem);
            d.bind(QStringLiteral(":idLocal"), m_idLocalEntrada);
            d.open();
            return d.eof() ? 0 : int(d.field(QStringLiteral("idItemLocal")).asInteger());
        };
        int idDestino = destino();
        if (idDestino == 0) {
            // Only tombamento items get a row created automatically. Other items roll back and ask
            // the user to register the item first, leaving the dialog open.
            if (!m_tombamento) {
                t.rollback();
                g.MSG_OK(QStringLiteral("Não é possível confirmar esse movimento, pois o item não existe no local de Entrada.\r\r"
                                        "Cadastre o item e depois confirme essa transferência."));
                return;
            }
            // The new row starts with current quantity 0 and ideal quantity 1. It copies sale
            // price, safety stock and rental value from the source, and takes the transferred
            // value as its purchase value.
            TStoredProc il(nullptr, QStringLiteral("SPIestItemLocal2"));
            il.setParam(QStringLiteral("@cdBarras"), QVariant());
            il.setParam(QStringLiteral("@qtAtual"), 0);
            il.setParam(QStringLiteral("@qtIdeal"), 1);
            il.setParam(QStringLiteral("@vlCompra"), m_valor);
            il.setParam(QStringLiteral("@vlVenda"), m_vlVenda);
            il.setParam(QStringLiteral("@qtSeguranca"), m_qtSeguranca);
            il.setParam(QStringLiteral("@idItem"), m_idItem);
            il.setParam(QStringLiteral("@idLocal"), m_idLocalEntrada);
            il.setParam(QStringLiteral("@flDesativado"), false);
            il.setParam(QStringLiteral("@vlLocacao"), m_vlLocacao);
            t.exige(il, QStringLiteral("O item não pôde ser cadastrado no local de entrada."));
            idDestino = destino();
        }

        TStoredProc e(nullptr, QStringLiteral("SPIestMovimento4"));
        e.setParam(QStringLiteral("@dtMovimento"), g.DataServidor());
        e.setParam(QStringLiteral("@dsMovimento"), QStringLiteral("Confirmação de transferência de item."));
        // A tombamento item always enters as quantity 1; any other item enters with the
        // transferred quantity.
        e.setParam(QStringLiteral("@qtMovimento"), m_tombamento ? 1 : m_qt);
        e.setParam(QStringLiteral("@vlMovimento"), m_valor);
        e.setParam(QStringLiteral("@cdDocumento"), m_documento.isEmpty() ? QVariant() : QVariant(m_documento));
        e.setParam(QStringLiteral("@idItemLocal"), idDestino);
        e.setParam(QStringLiteral("@idTipoMovimento"), TipoTransferenciaEntrada);
        e.setParam(QStringLiteral("@idUsuario"), g.idUsuario);
        e.setParam(QStringLiteral("@idLocalTransferencia"), QVariant());
        e.setParam(QStringLiteral("@idOS"), QVariant());
        e.setParam(QStringLiteral("@idMovimentoConfirma"), QVariant());
        e.setParam(QStringLiteral("@AlteraEstoqueLocal"), true);
        e.setParam(QStringLiteral("@flAlteraValorItemLocal"), false);
        e.setParam(QStringLiteral("@vlAlteracaoItemLocal"), QVariant());
        t.exige(e, QStringLiteral("A entrada da transferência não foi gravada."));

        TStoredProc c(nullptr, QStringLiteral("spAltera_idMovimentoConfirma"));
        c.setParam(QStringLiteral("@idMovimento"), m_idMovimento);
        // Links the original transfer to the entry just written, using the id the insert procedure
        // returns in @idMovimento. A failure here is reported as the transfer having already been
        // confirmed.
        c.setParam(QStringLiteral("@idMovimentoConfirma"), e.param(QStringLiteral("@idMovimento")));
        t.exige(c, QStringLiteral("Esta transferência já foi confirmada."));

        // the source item local is priced at the transferred unit value
        TStoredProc v(nullptr, QStringLiteral("SPUestItemLocal_vlCompra"));
        v.setParam(QStringLiteral("@idItemLocal"), m_idItemLocal);
        // For example, a value of 100.00 for 5 units gives 20.00. A quantity of 0 gives 0.0
        // instead of dividing by zero.
        v.setParam(QStringLiteral("@vlCompra"), m_qt > 0 ? m_valor / m_qt : 0.0);
        t.exige(v, QStringLiteral("O valor de compra do item local não foi atualizado."));
        // The success message and accept come after the try block, so they run only when commit
        // returned without throwing.
        t.commit();
    } catch (const std::exception &e) {
        g.MSG_OK(QStringLiteral("ERRO ao Transferir o Item\r") + QString::fromUtf8(e.what()), true);
        return;
    }
    g.MSG_OK(QStringLiteral("Transferência confirmada!"));
    accept();
}

void TfrmConfirmaTransferencia::btnSolicitarExclusaoClick()
{
    auto &g = Geral();
    // The pending count is re-read at click time instead of using m_idSolicitacao from Le, so a
    // request made since the dialog opened is also caught.
    if (g.Volte(QStringLiteral("Select Count(*) As Qtd From estMovimentoTransferenciaExclusao (NoLock) Where idMovimento = :id And dtAprovado Is Null"),
                QStringLiteral("Qtd"), SqlParams{{QStringLiteral(":id"), m_idMovimento}})
            .toInt()
        > 0) {
        g.MSG_OK(QStringLiteral("Já existe uma Solicitação Pendente de exclusão!"));
        return;
    }
    if (g.MSG_SIM_NAO(QStringLiteral("Deseja realmente Solicitar a exclusão dessa Transferência?")) != MsgResult::Yes)
        return;
    TfrmMensagemJustificativa j;
    j.DefineTitulo(QStringLiteral("Descreva a justificativa da solicitação"));
    j.QtdMaxCampo = 500;
    j.QtdMinimoLimiteCaractere = 20;
    // Any result other than OK ends here with a message, and nothing is written.
    if (j.exec() != ModalResult::OK) {
        g.MSG_OK(QStringLiteral("A justificativa é Obrigátoria!"));
        return;
    }
    try {
        TTransacao t;
        TStoredProc sp(nullptr, QStringLiteral("SPIestMovimentoTransferenciaExclusao"));
        // The request stores the movement as Le read it (date, quantity, recording user,
        // item-local and entry location), plus the requester and the justification text.
        sp.setParam(QStringLiteral("@idMovimento"), m_idMovimento);
        sp.setParam(QStringLiteral("@dtMovimento"), m_data);
        sp.setParam(QStringLiteral("@qtMovimento"), m_qt);
        sp.setParam(QStringLiteral("@idUsuarioMovimento"), m_idUsuario);
        sp.setParam(QStringLiteral("@idItemLocal"), m_idItemLocal);
        sp.setParam(QStringLiteral("@idLocalTransferencia"), m_idLocalEntrada);
        sp.setParam(QStringLiteral("@idUsuarioSolicita"), g.idUsuario);
        sp.setParam(QStringLiteral("@dsSolicitacao"), j.Texto());
        t.exige(sp, QStringLiteral("A solicitação de exclusão não foi gravada."));
        t.commit();
    } catch (const std::exception &e) {
        g.MSG_OK(QString::fromUtf8(e.what()), true);
        return;
    }
    g.MSG_OK(QStringLiteral("Exclusão Solicitada com Sucesso!\rEntre em Contato com o solicitante ou aguarde o mesmo aceitar a solicitação para ser excluida em defintivo!"));
    accept();
}

void TfrmConfirmaTransferencia::btnExcluirClick()
{
    auto &g = Geral();
    // A single yes/no question precedes the call. When the movement was found, the constructor has
    // already hidden this button from users other than the one who recorded it.
    if (g.MSG_SIM_NAO(QStringLiteral("Deseja realmente a exclusão dessa Transferência?")) != MsgResult::Yes)
        return;
    try {
        // sender, state and the pending request are checked and finished by the procedure, in one call
        TTransacao t;
        TStoredProc sp(nullptr, QStringLiteral("SPDestMovimentoTransferencia"));
        sp.setParam(QStringLiteral("@idMovimento"), m_idMovimento);
        sp.setParam(QStringLiteral("@idUsuario"), g.idUsuario);
        t.exige(sp, QStringLiteral("A transferência não foi excluída."));
        t.commit();
    } catch (const std::exception &e) {
        // On failure, the error text is shown and the dialog stays open.
        g.MSG_OK(QStringLiteral("ACONTECEU UM ERRO: \r") + QString::fromUtf8(e.what()), true);
        return;
    }
    g.MSG_OK(QStringLiteral("Transferência Excluida com Sucesso!"));
    accept();
}
