/*
 * Exercises stock transfers between locations on an InvMundo fixture that init rebuilds before
 * each test, with the CANETA item held at two locations with 10 and 2 units, a purchase value of 4
 * and a reorder level of 2. The transfere helper fills TfrmTransferencia and returns the new
 * movement id, or 0 when the form refuses. Tests switch the session user through
 * svc->local().idUsuario to act as sender or receiver, open TfrmMonitoraTransferencias for the
 * pending lists and TfrmConfirmaTransferencia to accept, request deletion or delete, and check the
 * database after each step. ProcedimentoFalho swaps a stored procedure for one that fails to show
 * acceptance is all or nothing, and the last test checks the demo catalogue's pending data.
 */
#include "app/DbGrid.h"
#include "centraldb/Procedures.h"
#include "framework/MensagemJustificativa.h"
#include "framework/NumericEdits.h"
#include "inventory/transferencias/ConfirmaTransferencia.h"
#include "inventory/transferencias/MonitoraTransferencias.h"
#include "inventory/transferencias/Transferencia.h"
#include "support_inventory.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
using TModo = TfrmConfirmaTransferencia::TModo;

void escolhe(QComboBox *c, qint64 chave)
{
    // Combo entries carry their key as int data, so the 64-bit key is narrowed before findData;
    // QVERIFY2 here returns only from this helper, so a caller goes on after a missing key.
    const int i = c->findData(int(chave));
    QVERIFY2(i >= 0, qPrintable(QStringLiteral("chave %1 ausente").arg(chave)));
    c->setCurrentIndex(i);
}

// Replaces a procedure for one test and puts the real one back when it ends.
struct ProcedimentoFalho {
    // The procedure as registered before the swap, put back by the destructor.
    ProcDef original;
    explicit ProcedimentoFalho(const QString &nome, TADOConnection &c)
    {
        // The copy keeps every part of the registered procedure, and only its body is replaced
        // below.
        original = *Procedures::find(c.database(), nome);
        ProcDef falho = original;
        // The replacement reports failure through ctx.fail, so whatever calls this procedure sees
        // an error.
        falho.body = [](ProcContext &ctx) { ctx.fail(QStringLiteral("falha simulada")); };
        // Registering under the same name replaces the current definition; the destructor relies
        // on the same call to restore the original.
        Procedures::add(falho);
    }
    // Tying the restore to scope lets a test confine the failure to a block, so later steps run
    // with the real procedure.
    ~ProcedimentoFalho() { Procedures::add(original); }
};
}

// Transfers between locations: sending, accepting once, asking for deletion and deleting.
class TestTransferencias : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m.reset(); }
    void justificativa_data();
    void justificativa();
    void recusasAoEnviar();
    void reposicaoPergunta();
    void enviaEConfirmaUmaVez();
    void confirmacaoTudoOuNada();
    void tombamentoCriaItemLocalNoDestino();
    void solicitaEExclui();
    void demoPendenteSoParaOAdministrador();

private:
    qint64 transfere(qint64 idItemLocal, qint64 destino, int qt);
    std::unique_ptr<InvMundo> m;
    // Set by init: caneta is the item, origem its item-local with 10 units at m->local, and
    // destino its item-local with 2 units at m->local2.
    qint64 caneta = 0, origem = 0, destino = 0;
};

void TestTransferencias::init()
{
    m = std::make_unique<InvMundo>();
    // maria works at the LOJA (location 2) only
    m->exec(QStringLiteral("INSERT INTO estUsuarioLocal (idUsuario, idLocal) VALUES (2, 2), (2, 3)"));
    caneta = m->item(QStringLiteral("CANETA"));
    origem = m->itemLocal(caneta, m->local, 10);
    destino = m->itemLocal(caneta, m->local2, 2);
    // All item-locals get purchase value 4 and reorder level 2, so sending 3 is worth 3 × 4 = 12
    // and leaving 2 units reaches the reorder point.
    m->exec(QStringLiteral("UPDATE estItemLocal SET vlCompra = 4, qtReposicao = 2"));
}

qint64 TestTransferencias::transfere(qint64 idItemLocal, qint64 local, int qt)
{
    TfrmTransferencia w;
    w.show();
    // The source combo is keyed by location, so the item-local's location is looked up before the
    // item can be chosen.
    const qint64 localOrigem = m->valor(QStringLiteral("Select idLocal From estItemLocal Where idItemLocal = %1").arg(idItemLocal)).toLongLong();
    escolhe(w.cbbLocalSaida, localOrigem);
    escolhe(w.cbbLocalEntrada, local);
    escolhe(w.cbbItem, idItemLocal);
    w.edtQuantidade->SetValor(qt);
    w.edtDescricao->setText(QStringLiteral("para a loja"));
    w.btnTransferir->click();
    // Any final message other than the success text counts as a refusal, including a confirmation
    // question answered No.
    if (m->dialogs().last().text != QStringLiteral("Trasferência cadastrada com sucesso."))
        return 0;
    // The highest id among type-50 movements is taken as the transfer just written.
    return m->valor(QStringLiteral("Select Max(idMovimento) From estMovimento Where idTipoMovimento = 50")).toLongLong();
}

void TestTransferencias::justificativa_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("mensagem");   // empty: accepted
    QTest::addColumn<QString>("contador");
    // The counter counts trimmed text: "  abcdefghijklmnopqrs  " keeps 19 letters and is refused,
    // " abcdefghijklmnopqrst " keeps 20 and is accepted, and blanks alone count 0 and are refused
    // as missing.
    QTest::newRow("vazia") << QStringLiteral("   ") << QStringLiteral("A justificativa é Obrigatória!") << QStringLiteral("Caracteres: Mínimo: 20 | Máximo: 500 | Digitado: 0");
    QTest::newRow("19") << QStringLiteral("  abcdefghijklmnopqrs  ") << QStringLiteral("A justificativa deve conter no mínimo 20 caracteres!")
                        << QStringLiteral("Caracteres: Mínimo: 20 | Máximo: 500 | Digitado: 19");
    QTest::newRow("20") << QStringLiteral(" abcdefghijklmnopqrst ") << QString() << QStringLiteral("Caracteres: Mínimo: 20 | Máximo: 500 | Digitado: 20");
}

void TestTransferencias::justificativa()
{
    QFETCH(QString, texto);
    QFETCH(QString, mensagem);
    QFETCH(QString, contador);
    TfrmMensagemJustificativa j;
    // The limits are set before show, and the counter label already reflects them right after
    // show.
    j.QtdMaxCampo = 500;
    j.QtdMinimoLimiteCaractere = 20;
    j.show();
    QCOMPARE(j.lblContador->text(), QStringLiteral("Caracteres: Mínimo: 20 | Máximo: 500 | Digitado: 0"));
    j.mmoJustificativa->setPlainText(texto);
    QCOMPARE(j.lblContador->text(), contador);
    j.btnConfirmar->click();
    // An empty expected message means acceptance; Texto then returns the trimmed 20 characters.
    if (mensagem.isEmpty()) {
        QCOMPARE(j.result(), ModalResult::OK);
        QCOMPARE(j.Texto().size(), 20);
    } else {
        QCOMPARE(m->dialogs().last().text, mensagem);
        QVERIFY(j.result() != ModalResult::OK);
    }
    // the memo never takes more than the maximum
    j.mmoJustificativa->setPlainText(QString(600, u'x'));
    QCOMPARE(j.mmoJustificativa->toPlainText().size(), 500);
}

void TestTransferencias::recusasAoEnviar()
{
    TfrmTransferencia w;
    w.show();
    // Returns the last dialog text, so each step reads the refusal raised by that click.
    auto transferir = [&] {
        w.btnTransferir->click();
        return m->dialogs().last().text;
    };
    // Index 0 is a prompt entry, which is why the first click fails for a missing source.
    QCOMPARE(w.cbbLocalSaida->itemText(0), QStringLiteral("--SELECIONE UM LOCAL DE SAÍDA"));
    QCOMPARE(w.cbbLocalSaida->count(), 3);     // the user's two ordinary locations
    QCOMPARE(w.cbbLocalEntrada->count(), 4);   // every ordinary location
    // The form checks source, destination, item, quantity above 0, the item's presence at the
    // destination, stock, local purchase value and catalogue purchase value in turn, and each step
    // below corrects only the last complaint, so changing that order changes which message
    // appears.
    QCOMPARE(transferir(), QStringLiteral("O Local de Saída deve ser Informado."));
    escolhe(w.cbbLocalSaida, m->local);
    QCOMPARE(transferir(), QStringLiteral("O Local de Entrada deve ser Informado."));
    // localAlheio holds no CANETA item-local, so once item and quantity are set the form refuses
    // for the missing destination item.
    escolhe(w.cbbLocalEntrada, m->localAlheio);
    QCOMPARE(transferir(), QStringLiteral("O Item deve ser Informado."));
    escolhe(w.cbbItem, origem);
    // Choosing the item fills the stock and unit labels from origem, which holds 10.
    QCOMPARE(w.lblEstoque->text(), QStringLiteral("10"));
    QCOMPARE(w.lblUnidade->text(), QStringLiteral("Qtd. Em UNIDADE(UN)"));
    w.edtQuantidade->SetValor(0);
    QCOMPARE(transferir(), QStringLiteral("A Quantidade deve ser maior que 0."));
    w.edtQuantidade->SetValor(3);
    QCOMPARE(transferir(), QStringLiteral("O item selecionado não está cadastrado no local de entrada.\rNão é possível fazer esta transferência."));
    escolhe(w.cbbLocalEntrada, m->local2);
    // Asking for 11 exceeds the 10 in stock at the source.
    w.edtQuantidade->SetValor(11);
    QCOMPARE(transferir(), QStringLiteral("Quantidade em estoque insuficiente no local de saída. Não é possível gravar esta transferência."));
    w.edtQuantidade->SetValor(3);
    // The location's purchase value is zeroed, then restored before the catalogue value is zeroed,
    // so each zero check is reached on its own.
    m->exec(QStringLiteral("UPDATE estItemLocal SET vlCompra = 0 WHERE idItemLocal = %1").arg(origem));
    QCOMPARE(transferir(), QStringLiteral("O valor de COMPRA do item NO LOCAL é zero. Efetue a atualização do valor."));
    m->exec(QStringLiteral("UPDATE estItemLocal SET vlCompra = 4 WHERE idItemLocal = %1").arg(origem));
    m->exec(QStringLiteral("UPDATE estItem SET vlCompra = 0"));
    QCOMPARE(transferir(), QStringLiteral("O valor de COMPRA do item NO CATÁLOGO é zero. Efetue a atualização do valor."));
    // None of the refused attempts wrote a movement.
    QCOMPARE(m->valor(QStringLiteral("Select Count(*) From estMovimento")).toInt(), 0);

    // an empty source says so
    const qint64 vazio = m->valor(QStringLiteral("Select Count(*) From estItemLocal")).toLongLong();
    Q_UNUSED(vazio);
    // Deactivating every item-local at the source empties it; a new form is opened so its lists
    // load after the update, and the click reports the empty source even though no item is chosen.
    m->exec(QStringLiteral("UPDATE estItemLocal SET flDesativado = 1 WHERE idLocal = %1").arg(m->local));
    TfrmTransferencia v;
    v.show();
    escolhe(v.cbbLocalSaida, m->local);
    escolhe(v.cbbLocalEntrada, m->local2);
    v.btnTransferir->click();
    QCOMPARE(m->dialogs().last().text, QStringLiteral("O local de saída não possui itens cadastrados.\rNão é possível fazer esta transferência."));
}

void TestTransferencias::reposicaoPergunta()
{
    // reorder level 2: leaving exactly 2 asks, leaving 3 does not
    m->dialogs().answer(MsgResult::No);
    QCOMPARE(transfere(origem, m->local2, 8), 0);
    QCOMPARE(m->dialogs().last().text,
             QStringLiteral("Com este movimento o item atingirá o ponto de reposição no local de saída.\r\rDeseja gravar esta transferência?"));
    QCOMPARE(m->valor(QStringLiteral("Select qtAtual From estItemLocal Where idItemLocal = %1").arg(origem)).toInt(), 10);
    const int antes = m->dialogs().messages.size();
    QVERIFY(transfere(origem, m->local2, 7) > 0);
    QCOMPARE(m->dialogs().messages.size(), antes + 1);   // only the success
}

void TestTransferencias::enviaEConfirmaUmaVez()
{
    // Sending takes 3 from the source at once, 10 to 7, and records value 3 × 4 = 12 and the
    // destination location on the movement; the destination stock changes only on acceptance.
    const qint64 t = transfere(origem, m->local2, 3);
    QVERIFY(t > 0);
    QCOMPARE(m->valor(QStringLiteral("Select qtAtual From estItemLocal Where idItemLocal = %1").arg(origem)).toInt(), 7);
    QCOMPARE(m->valor(QStringLiteral("Select vlMovimento From estMovimento Where idMovimento = %1").arg(t)).toDouble(), 12.0);
    QCOMPARE(m->valor(QStringLiteral("Select idLocalTransferencia From estMovimento Where idMovimento = %1").arg(t)).toLongLong(), m->local2);

    // the sender sees it sent; maria (LOJA) sees it to accept
    {
        // The block closes the sender's monitor before the session switches to user 2.
        TfrmMonitoraTransferencias s;
        s.show();
        QCOMPARE(s.qryEnviadas->fetchedRows(), 1);
        QCOMPARE(s.qryEnviadas->field(QStringLiteral("nmLocalDestino")).asString(), QStringLiteral("NORTE - LOJA"));
    }
    // From here windows act as user 2, who sees the transfer among those to accept and none among
    // those sent.
    m->svc->local().idUsuario = 2;
    TfrmMonitoraTransferencias r;
    r.show();
    QCOMPARE(r.qryConfirmar->fetchedRows(), 1);
    QCOMPARE(r.qryConfirmar->field(QStringLiteral("nmLocalOrigem")).asString(), QStringLiteral("CENTRO - ALMOXARIFADO"));
    QCOMPARE(r.qryEnviadas->fetchedRows(), 0);

    TfrmConfirmaTransferencia c(int(t), TModo::Confirmar);
    c.show();
    QCOMPARE(c.lblQuantidade->text(), QStringLiteral("3"));
    // The value is shown with a comma decimal separator and two places.
    QCOMPARE(c.lblValor->text(), QStringLiteral("12,00"));
    QVERIFY(!c.pnlSolicitacao->isVisible());
    // This second window is built before the first one accepts, so its own acceptance later must
    // be refused by the database side.
    TfrmConfirmaTransferencia segunda(int(t), TModo::Confirmar);   // opened by a second workstation meanwhile
    c.btnConfirmar->click();
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Transferência confirmada!"));
    // Acceptance adds 3 to the destination, 2 to 5, writes a type-6 movement linked through
    // idMovimentoConfirma, and leaves the source purchase value at 4.
    QCOMPARE(m->valor(QStringLiteral("Select qtAtual From estItemLocal Where idItemLocal = %1").arg(destino)).toInt(), 5);
    const qint64 entrada = m->valor(QStringLiteral("Select idMovimentoConfirma From estMovimento Where idMovimento = %1").arg(t)).toLongLong();
    QCOMPARE(m->valor(QStringLiteral("Select idTipoMovimento From estMovimento Where idMovimento = %1").arg(entrada)).toInt(), 6);
    QCOMPARE(m->valor(QStringLiteral("Select vlCompra From estItemLocal Where idItemLocal = %1").arg(origem)).toDouble(), 4.0);

    // The slot is called directly because the second window is never shown; it is refused as
    // already confirmed, the destination stays at 5 and only one type-6 movement exists.
    segunda.btnConfirmarClick();
    QVERIFY(m->dialogs().last().text.startsWith(QStringLiteral("ERRO ao Transferir o Item")));
    QVERIFY(m->dialogs().last().text.contains(QStringLiteral("já foi confirmada")));
    QCOMPARE(m->valor(QStringLiteral("Select qtAtual From estItemLocal Where idItemLocal = %1").arg(destino)).toInt(), 5);
    QCOMPARE(m->valor(QStringLiteral("Select Count(*) From estMovimento Where idTipoMovimento = 6")).toInt(), 1);
    // Atualiza reloads the monitor, so the accepted transfer leaves the list.
    r.Atualiza();
    QCOMPARE(r.qryConfirmar->fetchedRows(), 0);
}

void TestTransferencias::confirmacaoTudoOuNada()
{
    const qint64 t = transfere(origem, m->local2, 3);
    // Moving the source purchase value from 4 to 9 lets the final check tell whether the failed
    // acceptance changed it.
    m->exec(QStringLiteral("UPDATE estItemLocal SET vlCompra = 9 WHERE idItemLocal = %1").arg(origem));
    m->svc->local().idUsuario = 2;
    {
        // the last step fails: no entry, no stock, no link, no price change
        ProcedimentoFalho falha(QStringLiteral("SPUestItemLocal_vlCompra"), m->cat->connection());
        TfrmConfirmaTransferencia c(int(t), TModo::Confirmar);
        c.btnConfirmarClick();
        QVERIFY(m->dialogs().last().text.startsWith(QStringLiteral("ERRO ao Transferir o Item")));
    }
    QCOMPARE(m->valor(QStringLiteral("Select qtAtual From estItemLocal Where idItemLocal = %1").arg(destino)).toInt(), 2);
    QCOMPARE(m->valor(QStringLiteral("Select Count(*) From estMovimento Where idTipoMovimento = 6")).toInt(), 0);
    QVERIFY(m->valor(QStringLiteral("Select idMovimentoConfirma From estMovimento Where idMovimento = %1").arg(t)).isNull());
    QCOMPARE(m->valor(QStringLiteral("Select vlCompra From estItemLocal Where idItemLocal = %1").arg(origem)).toDouble(), 9.0);

    // a receiver whose locations do not include the destination cannot accept it
    m->svc->local().idUsuario = 1;
    // User 1 loses the destination location, so accepting is refused as outside their locations
    // and no entry is written.
    m->exec(QStringLiteral("DELETE FROM estUsuarioLocal WHERE idUsuario = 1 AND idLocal = %1").arg(m->local2));
    TfrmConfirmaTransferencia c(int(t), TModo::Confirmar);
    c.btnConfirmarClick();
    QVERIFY(m->dialogs().last().text.contains(QStringLiteral("não está entre os seus locais")));
    QCOMPARE(m->valor(QStringLiteral("Select Count(*) From estMovimento Where idTipoMovimento = 6")).toInt(), 0);
}

void TestTransferencias::tombamentoCriaItemLocalNoDestino()
{
    // As the later checks show, the extra arguments make MESA an asset labelled T-1, whose
    // quantity box is read-only and fixed at 1.
    const qint64 mesa = m->item(QStringLiteral("MESA"), 1, 1, true, QStringLiteral("T-1"));
    const qint64 ilMesa = m->itemLocal(mesa, m->local, 1);
    // Purchase value 0 at the location is allowed for this item; the sale value 30 is what the
    // created item-local copies later.
    m->exec(QStringLiteral("UPDATE estItemLocal SET vlCompra = 0, vlVenda = 30 WHERE idItemLocal = %1").arg(ilMesa));
    // held with quantity 1 in the destination: refused; quantity 0: allowed
    const qint64 ilLoja = m->itemLocal(mesa, m->local2, 0);
    // The destination item-local is created with 0 units and raised to 1, so the asset already has
    // stock there and the transfer is refused.
    m->exec(QStringLiteral("UPDATE estItemLocal SET qtAtual = 1 WHERE idItemLocal = %1").arg(ilLoja));
    TfrmTransferencia w;
    w.show();
    escolhe(w.cbbLocalSaida, m->local);
    escolhe(w.cbbLocalEntrada, m->local2);
    escolhe(w.cbbItem, ilMesa);
    QVERIFY(w.cbbItem->currentText().endsWith(QStringLiteral("MESA - T-1")));
    QVERIFY(w.edtQuantidade->isReadOnly());
    QCOMPARE(w.edtQuantidade->Valor(), 1);
    w.btnTransferir->click();
    QCOMPARE(m->dialogs().last().text,
             QStringLiteral("O item já existe no local de entrada e está com a quantidade maior que zero, portanto não é possível fazer esta transferência."));

    // into a location without its item local: created at acceptance with 0 and ideal 1, then 1 enters
    m->exec(QStringLiteral("INSERT INTO estLocal (idLocal, nmLocal, idFilial, idTipoLocal, flTombamento) VALUES (5, 'ANEXO', 2, 1, 0)"));
    m->exec(QStringLiteral("INSERT INTO estUsuarioLocal (idUsuario, idLocal) VALUES (2, 5)"));
    const qint64 t = transfere(ilMesa, 5, 1);
    QVERIFY(t > 0);   // a purchase price of 0 in the location is fine for an asset
    m->svc->local().idUsuario = 2;
    TfrmConfirmaTransferencia c(int(t), TModo::Confirmar);
    c.btnConfirmarClick();
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Transferência confirmada!"));
    // Acceptance creates the missing item-local at location 5 holding 1, with ideal quantity 1 and
    // sale value 30 copied from the source.
    QCOMPARE(m->valor(QStringLiteral("Select qtAtual From estItemLocal Where idItem = %1 And idLocal = 5").arg(mesa)).toInt(), 1);
    QCOMPARE(m->valor(QStringLiteral("Select qtIdeal From estItemLocal Where idItem = %1 And idLocal = 5").arg(mesa)).toInt(), 1);
    QCOMPARE(m->valor(QStringLiteral("Select vlVenda From estItemLocal Where idItem = %1 And idLocal = 5").arg(mesa)).toDouble(), 30.0);
}

void TestTransferencias::solicitaEExclui()
{
    const qint64 t = transfere(origem, m->local2, 3);
    m->svc->local().idUsuario = 2;
    {
        TfrmConfirmaTransferencia c(int(t), TModo::Confirmar);
        c.show();
        // Yes answers the question asked before the justification dialog opens.
        m->dialogs().answer(MsgResult::Yes);
        // The callback types a reason and confirms; the same text is later shown to the sender
        // with the request.
        aoAbrir<TfrmMensagemJustificativa>([](TfrmMensagemJustificativa *j) {
            QCOMPARE(j->lblTitulo->text(), QStringLiteral("Descreva a justificativa da solicitação"));
            j->mmoJustificativa->setPlainText(QStringLiteral("enviado para a loja errada"));
            j->btnConfirmar->click();
        });
        c.btnSolicitarExclusao->click();
        QVERIFY(m->dialogs().last().text.startsWith(QStringLiteral("Exclusão Solicitada com Sucesso!")));
        // The request records user 2 as requester; a second request is refused while the first
        // still lacks approval.
        QCOMPARE(m->valor(QStringLiteral("Select idUsuarioSolicita From estMovimentoTransferenciaExclusao Where idMovimento = %1").arg(t)).toInt(), 2);
        c.btnSolicitarExclusaoClick();
        QCOMPARE(m->dialogs().last().text, QStringLiteral("Já existe uma Solicitação Pendente de exclusão!"));
    }
    // no longer to accept; the sender's location sees the request
    {
        TfrmMonitoraTransferencias r;
        r.show();
        // A transfer with an open request leaves user 2's list to accept, and user 2, not yet
        // linked to the source, sees no requests.
        QCOMPARE(r.qryConfirmar->fetchedRows(), 0);
        QCOMPARE(r.qrySolicitacoes->fetchedRows(), 0);
    }
    // Linking user 2 to the source location lets them open the request, but only the sender may
    // delete.
    m->exec(QStringLiteral("INSERT INTO estUsuarioLocal (idUsuario, idLocal) VALUES (2, 1)"));
    {
        // from the request list, a user who did not send it cannot delete it, here or in the database
        TfrmConfirmaTransferencia d(int(t), TModo::ExcluirSolicitacao);
        d.show();
        QVERIFY(d.pnlSolicitacao->isVisible());
        QCOMPARE(d.lblJustificativa->text(), QStringLiteral("enviado para a loja errada"));
        QCOMPARE(d.lblSolicitante->text(), QStringLiteral("MARIA"));
        QVERIFY(!d.btnSolicitarExclusao->isVisible());
        QCOMPARE(d.lblInstrucao->text(), QStringLiteral("Somente o Usuário que fez o movimento pode Excluir"));
        m->dialogs().answer(MsgResult::Yes);
        // Even with Yes answered, the delete is refused: the movement remains and dtAprovado stays
        // NULL.
        d.btnExcluirClick();
        QVERIFY(m->dialogs().last().text.contains(QStringLiteral("Somente o Usuário que fez o movimento pode Excluir")));
        QCOMPARE(m->valor(QStringLiteral("Select Count(*) From estMovimento Where idMovimento = %1").arg(t)).toInt(), 1);
        QVERIFY(m->valor(QStringLiteral("Select dtAprovado From estMovimentoTransferenciaExclusao Where idMovimento = %1").arg(t)).isNull());
    }
    // Back as user 1, the sender, whose monitor lists MARIA's request and no longer lists the
    // transfer as sent.
    m->svc->local().idUsuario = 1;
    TfrmMonitoraTransferencias s;
    s.show();
    QCOMPARE(s.qrySolicitacoes->fetchedRows(), 1);
    QCOMPARE(s.qrySolicitacoes->field(QStringLiteral("nmUsuarioSolicita")).asString(), QStringLiteral("MARIA"));
    QCOMPARE(s.qryEnviadas->fetchedRows(), 0);
    // In this mode the window is titled for deletion, hides Confirmar and relabels the request
    // button Excluir.
    TfrmConfirmaTransferencia d(int(t), TModo::ExcluirSolicitacao);
    d.show();
    QCOMPARE(d.windowTitle(), QStringLiteral("Excluir Movimentação"));
    QVERIFY(!d.btnConfirmar->isVisible());
    QCOMPARE(d.btnSolicitarExclusao->text(), QStringLiteral("Excluir"));
    m->dialogs().answer(MsgResult::Yes);
    d.btnSolicitarExclusao->click();
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Transferência Excluida com Sucesso!"));
    // Deleting removes the movement, returns the 3 units to the source, 7 to 10, and stamps
    // dtAprovado on the request.
    QCOMPARE(m->valor(QStringLiteral("Select Count(*) From estMovimento Where idMovimento = %1").arg(t)).toInt(), 0);
    QCOMPARE(m->valor(QStringLiteral("Select qtAtual From estItemLocal Where idItemLocal = %1").arg(origem)).toInt(), 10);
    QVERIFY(!m->valor(QStringLiteral("Select dtAprovado From estMovimentoTransferenciaExclusao Where idMovimento = %1").arg(t)).isNull());
    s.Atualiza();
    QCOMPARE(s.qrySolicitacoes->fetchedRows(), 0);
}

void TestTransferencias::demoPendenteSoParaOAdministrador()
{
    // The queries run on a TestCatalogue built with true, apart from m; the last one recomputes
    // each EXPEDIÇÃO item-local's stock as the sum of its movements, adding entry types and type
    // 13 and subtracting the rest, and expects no mismatch.
    TestCatalogue demo(true);
    // the three sent from the dispatch room (other areas' demos may send to the receiving room too)
    QCOMPARE(demo.scalar(QStringLiteral("Select Count(*) From estMovimento Where idTipoMovimento = 50 And idMovimentoConfirma Is Null"
                                        " And idLocalTransferencia In (Select idLocal From estLocal Where nmLocal = 'RECEBIMENTO')"
                                        " And idItemLocal In (Select IL.idItemLocal From estItemLocal IL Inner Join estLocal L On L.idLocal = IL.idLocal"
                                        " Where L.nmLocal = 'EXPEDIÇÃO')"))
                 .toInt(),
             3);
    // Exactly one deletion request lacks dtAprovado. The next query counts transfers a user still
    // owes: an unaccepted type-50 movement counts for a user linked to its destination when no
    // open request exists, or to its source when one does, and none may fall to maria, joao or
    // carlos.
    QCOMPARE(demo.scalar(QStringLiteral("Select Count(*) From estMovimentoTransferenciaExclusao Where dtAprovado Is Null")).toInt(), 1);
    // the users whose first login the other tests drive owe neither an acceptance nor a deletion
    QCOMPARE(demo.scalar(QStringLiteral("Select Count(*) From estMovimento M Inner Join estItemLocal IL On IL.idItemLocal = M.idItemLocal"
                                        " Inner Join estUsuarioLocal UL On (UL.idLocal = M.idLocalTransferencia And Not Exists (Select 1"
                                        " From estMovimentoTransferenciaExclusao X Where X.idMovimento = M.idMovimento And X.dtAprovado Is Null))"
                                        " Or (UL.idLocal = IL.idLocal And Exists (Select 1 From estMovimentoTransferenciaExclusao X"
                                        " Where X.idMovimento = M.idMovimento And X.dtAprovado Is Null))"
                                        " Inner Join segUsuario U On U.idPessoa = UL.idUsuario"
                                        " Where M.idTipoMovimento = 50 And M.idMovimentoConfirma Is Null And U.nmLogin In ('maria', 'joao', 'carlos')"))
                 .toInt(),
             0);
    // the source's stock is its opening plus its movements
    QCOMPARE(demo.scalar(QStringLiteral("Select Count(*) From estItemLocal IL Inner Join estLocal L On L.idLocal = IL.idLocal"
                                        " Where L.nmLocal = 'EXPEDIÇÃO' And IL.qtAtual <> (Select Sum(Case When T.flEntrada = 1 Or M.idTipoMovimento = 13"
                                        " Then M.qtMovimento Else -M.qtMovimento End) From estMovimento M Inner Join estTipoMovimento T"
                                        " On T.idTipoMovimento = M.idTipoMovimento Where M.idItemLocal = IL.idItemLocal)"))
                 .toInt(),
             0);
}

// The standard Qt Test entry point creates the application object and runs each private slot, with
// init and cleanup around every test.
QTEST_MAIN(TestTransferencias)
#include "tst_transferencias.moc"
