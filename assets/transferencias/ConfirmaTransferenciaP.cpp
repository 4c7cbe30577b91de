/*
 * Shows one asset transfer request and lets the user confirm or delete it. The constructor lays
 * out the labels. Le then reads the request, but only while its status is 0, and keeps the item,
 * location and filer ids that the buttons and stored-procedure calls need later. Confirma runs
 * SPUestTransferencia with status 1, and Excluir runs SPDestTransferencia, each inside a
 * TTransacao. Either one ends with accept() on success, which the list that opened the dialog
 * takes as its cue to reload.
 */
#include "assets/transferencias/ConfirmaTransferenciaP.h"
#include "app/Database.h"
#include "app/Geral.h"
#include "framework/FichaConfirmacao.h"
#include "framework/Layout.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmConfirmaTransferenciaP::TfrmConfirmaTransferenciaP(int idTransferencia, bool podeConfirmar, QWidget *owner)
    : TfrmSimples(owner), m_id(idTransferencia)
{
    setWindowTitle(QStringLiteral("Confirma Transferência"));
    auto *v = new QVBoxLayout(this);
    FichaConfirmacao::Cabecalho(this, v, QStringLiteral("Foi registrada a seguinte transferência de patrimônio:"));
    v->addLayout(FichaConfirmacao::Valores(this, {
                                                     {QStringLiteral("Data Solicitação:"), "lblDataSolicitacao", &lblDataSolicitacao},
                                                     {QStringLiteral("Item:"), "lblItem", &lblItem},
                                                     {QStringLiteral("Local de saída:"), "lblLocalSaida", &lblLocalSaida},
                                                     {QStringLiteral("Local de entrada:"), "lblLocalEntrada", &lblLocalEntrada},
                                                     {QStringLiteral("Solicitante:"), "lblSolicitante", &lblSolicitante},
                                                     {QStringLiteral("Etiqueta:"), "lblEtiqueta", &lblEtiqueta},
                                                 }));
    v->addWidget(new QLabel(QStringLiteral("Para confirmar essa transferência clique no botão \"Confirma\""), this));
    btnConfirma = Layout::Botao(this, "btnConfirma", QStringLiteral("Confirma"));
    btnExcluir = Layout::Botao(this, "btnExcluir", QStringLiteral("Excluir"));
    v->addLayout(FichaConfirmacao::Botoes({btnConfirma, btnExcluir}));
    connect(btnConfirma, &QPushButton::clicked, this, &TfrmConfirmaTransferenciaP::btnConfirmaClick);
    connect(btnExcluir, &QPushButton::clicked, this, &TfrmConfirmaTransferenciaP::btnExcluirClick);

    // Le must run after FichaConfirmacao::Valores has set the label pointers it writes to. It must
    // also run before the next two lines, which read m_achou and m_idSolicitante, values only Le
    // sets.
    Le();
    // Confirma needs both the caller's permission and a pending request. Opened from the user's
    // own requests, podeConfirmar is false and the button stays off even when the row is found.
    btnConfirma->setEnabled(podeConfirmar && m_achou);
    // Only the filer sees Excluir. When no row was found, m_idSolicitante keeps 0, and the m_achou
    // test hides the button anyway.
    btnExcluir->setVisible(m_achou && m_idSolicitante == Geral().idUsuario);
}

// Only rows with cdStatus 0 match. A request already confirmed or deleted, or one missing a row in
// any inner join, leaves m_achou false, and the labels and ids keep their defaults. The left join
// keeps the row when the filer has no segUsuario record.
void TfrmConfirmaTransferenciaP::Le()
{
    TQuery q(QStringLiteral("Select T.idPatrimonio, T.idLocalSaida, T.idLocalEntrada, T.idUsuarioCadastro, T.dtCadastro, P.dsDescricao, P.cdEtiqueta,"
                            " CONCAT(LS.nmLocal, ' - ', FS.nmFilial) As nmLocalSaida, CONCAT(LE.nmLocal, ' - ', FE.nmFilial) As nmLocalEntrada, U.nmLogin"
                            " From estTransferencia T (NoLock)"
                            " Inner Join estPatrimonio P (NoLock) On P.idPatrimonio = T.idPatrimonio"
                            " Inner Join estLocal LS (NoLock) On LS.idLocal = T.idLocalSaida Inner Join tbgFilial FS (NoLock) On FS.idFilial = LS.idFilial"
                            " Inner Join estLocal LE (NoLock) On LE.idLocal = T.idLocalEntrada Inner Join tbgFilial FE (NoLock) On FE.idFilial = LE.idFilial"
                            " Left Join segUsuario U (NoLock) On U.idPessoa = T.idUsuarioCadastro"
                            " Where T.idTransferencia = :id And T.cdStatus = 0"));
    q.bind(QStringLiteral(":id"), m_id);
    q.open();
    m_achou = !q.eof();
    if (!m_achou)
        return;
    m_idPatrimonio = int(q.field(QStringLiteral("idPatrimonio")).asInteger());
    m_idLocalSaida = int(q.field(QStringLiteral("idLocalSaida")).asInteger());
    m_idLocalEntrada = int(q.field(QStringLiteral("idLocalEntrada")).asInteger());
    m_idSolicitante = int(q.field(QStringLiteral("idUsuarioCadastro")).asInteger());
    lblDataSolicitacao->setText(q.field(QStringLiteral("dtCadastro")).asDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    lblItem->setText(q.field(QStringLiteral("dsDescricao")).asString());
    lblLocalSaida->setText(q.field(QStringLiteral("nmLocalSaida")).asString());
    lblLocalEntrada->setText(q.field(QStringLiteral("nmLocalEntrada")).asString());
    lblSolicitante->setText(q.field(QStringLiteral("nmLogin")).asString());
    lblEtiqueta->setText(q.field(QStringLiteral("cdEtiqueta")).asString());
}

// Escape calls reject(), so the caller's exec() does not return OK and its lists are not reread.
// Any other key returns false, unhandled here.
bool TfrmConfirmaTransferenciaP::FormKeyDown(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    reject();
    return true;
}

// The ids sent are those Le stored when the dialog opened; they are not read again. The date is
// the server's at the moment of the click. cdStatus 1 takes the request out of the cdStatus 0
// lists.
void TfrmConfirmaTransferenciaP::btnConfirmaClick()
{
    auto &g = Geral();
    try {
        // the procedure checks again that the request is still pending and moves the item, in one call
        TTransacao t;
        TStoredProc sp(nullptr, QStringLiteral("SPUestTransferencia"));
        sp.setParam(QStringLiteral("@idTransferencia"), m_id);
        sp.setParam(QStringLiteral("@idUsuarioTransferencia"), g.idUsuario);
        sp.setParam(QStringLiteral("@dtTransferencia"), g.DataServidor());
        sp.setParam(QStringLiteral("@idLocalSaida"), m_idLocalSaida);
        sp.setParam(QStringLiteral("@idLocalEntrada"), m_idLocalEntrada);
        sp.setParam(QStringLiteral("@idPatrimonio"), m_idPatrimonio);
        sp.setParam(QStringLiteral("@cdStatus"), 1);
        t.exige(sp, QStringLiteral("A transferência não foi confirmada."));
        t.commit();
    } catch (const std::exception &e) {
        g.MSG_OK(QStringLiteral("ERRO: ") + QString::fromUtf8(e.what()), true);
        return;
    }
    g.MSG_OK(QStringLiteral("Notifique ao estoquista de vossa região, para que o mesmo imprima, e recolha a assinatura do responsável pelo tombamento "
                            "e arquive o tombamento"));
    accept();
}

// Nothing happens unless the answer is Yes. The current user's id goes to SPDestTransferencia with
// the request id. As with confirming, an error leaves the dialog open and success closes it with
// accept().
void TfrmConfirmaTransferenciaP::btnExcluirClick()
{
    auto &g = Geral();
    if (g.MSG_SIM_NAO(QStringLiteral("Deseja realmente excluir esta solicitação de transferência?")) != MsgResult::Yes)
        return;
    try {
        TTransacao t;
        TStoredProc sp(nullptr, QStringLiteral("SPDestTransferencia"));
        sp.setParam(QStringLiteral("@idTransferencia"), m_id);
        sp.setParam(QStringLiteral("@idUsuario"), g.idUsuario);
        t.exige(sp, QStringLiteral("A solicitação de transferência não foi excluída."));
        t.commit();
    } catch (const std::exception &e) {
        g.MSG_OK(QStringLiteral("ERRO: ") + QString::fromUtf8(e.what()), true);
        return;
    }
    accept();
}
