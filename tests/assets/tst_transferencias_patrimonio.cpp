/*
 * Tests asset transfer requests against the small PatMundo fixture, which is rebuilt for every
 * test and every data row and destroyed afterwards. solicita files a request through the request
 * window and returns the message shown. chama runs a stored procedure inside a transaction and
 * returns its refusal text, while ProcedimentoTrocado swaps a procedure's body for the length of
 * one scope. The tests cover the request lists and required fields, keeping a pending item from
 * being requested again, the procedures' refusals, acceptance by another user with its history
 * lines, and deletion with its confirmation and return value.
 */
#include "app/DbGrid.h"
#include "assets/transferencias/ConfirmaTransferenciaP.h"
#include "assets/transferencias/ConfirmacaoTransferenciaPatrimonio.h"
#include "assets/transferencias/TransferenciaPatrimonio.h"
#include "centraldb/Procedures.h"
#include "tst_transferencias_mundo.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Returns the texts in display order, including the prompt at index 0.
QStringList textos(const QComboBox *c)
{
    QStringList r;
    for (int i = 0; i < c->count(); ++i)
        r << c->itemText(i);
    return r;
}

// This helper only sets the index and emits no activated signal. The request window refreshes its
// dependent lists on that change alone, as listasDoPedido shows.
void escolhe(QComboBox *c, int chave)
{
    const int i = c->findData(chave);
    QVERIFY2(i >= 0, qPrintable(QStringLiteral("chave %1 ausente").arg(chave)));
    c->setCurrentIndex(i);
}

// A request filed through the window; the message it showed.
QString solicita(PatMundo &m, int saida, int entrada, int item, const QString &comentario = QString())
{
    // Fields are set in window order: the exit location must come first because it fills the entry
    // and tag lists.
    TfrmTransferenciaPatrimonio w;
    w.show();
    escolhe(w.cbbLocalSaida, saida);
    escolhe(w.cbbLocalEntrada, entrada);
    escolhe(w.cbbEtiqueta, item);
    w.edtComentario->setText(comentario);
    w.btnGravar->click();
    // The reply is the last message recorded for the session, whether it is the success text or a
    // refusal.
    return m.ultima();
}

// Runs a procedure as a window would; the refusal's text ("" when it was accepted).
QString chama(const QString &nome, const QVariantMap &params)
{
    // Any std::exception thrown while binding, running or committing becomes its message. An
    // accepted call returns the empty string, so tests can compare the result directly with the
    // expected refusal.
    try {
        TTransacao t;
        TStoredProc sp(nullptr, nome);
        // Each map key, such as "@idPatrimonio", is passed as the parameter name exactly as
        // written.
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            sp.setParam(it.key(), it.value());
        t.exige(sp, QStringLiteral("recusado"));
        t.commit();
        return QString();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

// Replaces a procedure's body for one test and puts the real one back when it ends.
struct ProcedimentoTrocado {
    ProcDef original;
    ProcedimentoTrocado(const QString &nome, TADOConnection &c, ProcBody corpo)
    {
        // The procedure must already be registered for the connection's database, because the
        // found definition is copied without a check.
        original = *Procedures::find(c.database(), nome);
        ProcDef outro = original;
        outro.body = std::move(corpo);
        // The copy keeps everything but the body. Adding it under the same name takes the place of
        // the real procedure, just as the destructor's add puts the original back.
        Procedures::add(outro);
    }
    // Restoring happens on scope exit, so a check that fails and returns early inside the scope
    // still leaves the real body in place.
    ~ProcedimentoTrocado() { Procedures::add(original); }
};
}

// Asset transfers: the request window's lists and checks, acceptance moving the item with its
// history in one call, deletion by its requester only, and the refusals of the procedures.
class TestTransferenciasPatrimonio : public QObject {
    Q_OBJECT
private slots:
    // A fresh world for every test function and every data row, so requests made by one test never
    // reach another.
    void init() { m = std::make_unique<PatMundo>(); }
    void cleanup() { m.reset(); }
    void listasDoPedido();
    void camposObrigatorios_data();
    void camposObrigatorios();
    void pendenteNaoOferecidoDeNovo();
    void recusasDosProcedimentos_data();
    void recusasDosProcedimentos();
    void outroUsuarioAceitaMasNaoExclui();
    void excluiPerguntaEConfereRetorno();
    void solicitanteDoLocalDeEntradaVeNasDuasListas();

private:
    std::unique_ptr<PatMundo> m;
};

void TestTransferenciasPatrimonio::listasDoPedido()
{
    TfrmTransferenciaPatrimonio w;
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Transferência de Patrimônio"));
    // admin's locations with a tagging record; SEM REGISTRO (flagged, no record) and NORTE (not his) are not offered
    QCOMPARE(textos(w.cbbLocalSaida), QStringList({QStringLiteral("-- SELECIONE UM LOCAL --"), QStringLiteral("PATRIMÔNIO CENTRO - CENTRO"),
                                                   QStringLiteral("PATRIMÔNIO SUL - SUL"), QStringLiteral("SALA VAZIA - CENTRO")}));
    // Choosing exit 1 fills both dependent lists and leaves the entry list on its prompt.
    escolhe(w.cbbLocalSaida, 1);
    QCOMPARE(w.cbbLocalEntrada->currentIndex(), 0);
    // every location with a record except the exit, whoever works there
    QCOMPARE(textos(w.cbbLocalEntrada), QStringList({QStringLiteral("-- SELECIONE UM LOCAL --"), QStringLiteral("PATRIMÔNIO NORTE - NORTE"),
                                                     QStringLiteral("PATRIMÔNIO SUL - SUL"), QStringLiteral("SALA VAZIA - CENTRO")}));
    QCOMPARE(textos(w.cbbEtiqueta), QStringList({QStringLiteral("-- ETIQUETA --"), QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3")}));
    // Tag id 2 is A2, and its description fills the item field.
    escolhe(w.cbbEtiqueta, 2);
    QCOMPARE(w.edtItem->text(), QStringLiteral("CADEIRA"));
    // a record without items offers only the prompt, and the item is emptied
    escolhe(w.cbbLocalSaida, 4);
    QCOMPARE(textos(w.cbbEtiqueta), QStringList({QStringLiteral("-- ETIQUETA --")}));
    QVERIFY(w.edtItem->text().isEmpty());
    // The chosen exit is never offered as an entry.
    QVERIFY(w.cbbLocalEntrada->findData(4) < 0);
}

// Each row leaves one field unset, with 0 meaning it is skipped. The tag is never chosen, so with
// both locations set the missing tag is what gets reported.
void TestTransferenciasPatrimonio::camposObrigatorios_data()
{
    QTest::addColumn<int>("saida");
    QTest::addColumn<int>("entrada");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("foco");
    QTest::newRow("sem saída") << 0 << 2 << QStringLiteral("Local de saída é um campo obrigatório.") << QStringLiteral("cbbLocalSaida");
    QTest::newRow("sem entrada") << 1 << 0 << QStringLiteral("Local de entrada é um campo obrigatório.") << QStringLiteral("cbbLocalEntrada");
    QTest::newRow("sem etiqueta") << 1 << 2 << QStringLiteral("Etiqueta é um campo obrigatório.") << QStringLiteral("cbbEtiqueta");
}

void TestTransferenciasPatrimonio::camposObrigatorios()
{
    QFETCH(int, saida);
    QFETCH(int, entrada);
    QFETCH(QString, mensagem);
    QFETCH(QString, foco);
    TfrmTransferenciaPatrimonio w;
    w.show();
    // Without an active window, QApplication::focusWidget would not report the field the window
    // moved focus to.
    QApplication::setActiveWindow(&w);
    if (saida)
        escolhe(w.cbbLocalSaida, saida);
    if (entrada)
        escolhe(w.cbbLocalEntrada, entrada);
    w.btnGravar->click();
    QCOMPARE(m->ultima(), mensagem);
    // A missing focus widget compares as an empty name, which matches no row.
    QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), foco);
    // A refused request writes nothing.
    QCOMPARE(m->valor(QStringLiteral("Select Count(*) From estTransferencia")).toInt(), 0);
}

void TestTransferenciasPatrimonio::pendenteNaoOferecidoDeNovo()
{
    QCOMPARE(solicita(*m, 1, 2, 1, QStringLiteral("para a filial norte")), QStringLiteral("Solicitação de Transferência efetuada com sucesso"));
    // what the window did not set stays unset; the request waits with the comment and the requester
    TQuery q(QStringLiteral("Select idPatrimonio, idLocalSaida, idLocalEntrada, dsObservacao, idUsuarioCadastro, dtCadastro, idUsuarioTransferencia,"
                            " dtTransferencia, cdStatus From estTransferencia"));
    q.open();
    QCOMPARE(q.field(QStringLiteral("idPatrimonio")).asInteger(), 1);
    QCOMPARE(q.field(QStringLiteral("idLocalSaida")).asInteger(), 1);
    QCOMPARE(q.field(QStringLiteral("idLocalEntrada")).asInteger(), 2);
    QCOMPARE(q.field(QStringLiteral("dsObservacao")).asString(), QStringLiteral("para a filial norte"));
    QCOMPARE(q.field(QStringLiteral("idUsuarioCadastro")).asInteger(), 1);
    QVERIFY(!q.field(QStringLiteral("dtCadastro")).isNull());
    QVERIFY(q.field(QStringLiteral("idUsuarioTransferencia")).isNull());
    QVERIFY(q.field(QStringLiteral("dtTransferencia")).isNull());
    // Status 0 marks the request as waiting.
    QCOMPARE(q.field(QStringLiteral("cdStatus")).asInteger(), 0);

    {
        TfrmTransferenciaPatrimonio w;
        w.show();
        escolhe(w.cbbLocalSaida, 1);
        // A1 is left out while its request waits.
        QCOMPARE(textos(w.cbbEtiqueta), QStringList({QStringLiteral("-- ETIQUETA --"), QStringLiteral("A2"), QStringLiteral("A3")}));
    }
    // deleted by its requester, the item is offered again
    m->dialogs().answer(MsgResult::Yes);
    const int id = m->valor(QStringLiteral("Select Max(idTransferencia) From estTransferencia")).toInt();
    TfrmConfirmaTransferenciaP c(id, false);
    c.btnExcluir->click();
    QCOMPARE(c.result(), ModalResult::OK);
    TfrmTransferenciaPatrimonio w;
    w.show();
    escolhe(w.cbbLocalSaida, 1);
    // After the deletion all three items are offered again.
    QCOMPARE(textos(w.cbbEtiqueta), QStringList({QStringLiteral("-- ETIQUETA --"), QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3")}));
}

void TestTransferenciasPatrimonio::recusasDosProcedimentos_data()
{
    // fixture: request 1 waits (A1 from 1 to 2, by admin); 2 was accepted; 3 waits for SEM REGISTRO (no record)
    QTest::addColumn<QString>("procedimento");
    QTest::addColumn<QVariantMap>("params");
    QTest::addColumn<QString>("recusa");
    // The base request goes from exit 1 to entry 3 by user 1 with status 0. com takes the map by
    // value and inserts one key, so rows never share a map; com(novo, "@idPatrimonio", 4), for
    // example, adds only the item.
    const QVariantMap novo{{QStringLiteral("@idLocalSaida"), 1}, {QStringLiteral("@idLocalEntrada"), 3}, {QStringLiteral("@idUsuarioCadastro"), 1},
                           {QStringLiteral("@cdStatus"), 0}};
    auto com = [](QVariantMap p, const QString &k, const QVariant &v) {
        p.insert(k, v);
        return p;
    };
    // A1 already has request 1 waiting.
    QTest::newRow("segundo pedido do item") << QStringLiteral("SPIestTransferencia") << com(novo, QStringLiteral("@idPatrimonio"), 1)
                                            << QStringLiteral("Já existe uma solicitação de transferência pendente para este item.");
    // Item 4 is B1, which belongs to record 2 and not to the record of exit 1.
    QTest::newRow("item de outro tombamento") << QStringLiteral("SPIestTransferencia") << com(novo, QStringLiteral("@idPatrimonio"), 4)
                                              << QStringLiteral("O item não pertence ao tombamento do local de saída.");
    QTest::newRow("entrada sem tombamento") << QStringLiteral("SPIestTransferencia")
                                            << com(com(novo, QStringLiteral("@idPatrimonio"), 2), QStringLiteral("@idLocalEntrada"), 5)
                                            << QStringLiteral("O local de entrada não possui tombamento.");
    const QVariantMap aceite{{QStringLiteral("@idUsuarioTransferencia"), 2}, {QStringLiteral("@cdStatus"), 1}};
    // Request 2 already has status 1.
    QTest::newRow("segunda aceitação") << QStringLiteral("SPUestTransferencia") << com(aceite, QStringLiteral("@idTransferencia"), 2)
                                       << QStringLiteral("Esta transferência já foi confirmada.");
    QTest::newRow("aceite para local sem tombamento") << QStringLiteral("SPUestTransferencia") << com(aceite, QStringLiteral("@idTransferencia"), 3)
                                                      << QStringLiteral("O local de entrada não possui tombamento.");
    QTest::newRow("aceite de pedido excluído") << QStringLiteral("SPUestTransferencia") << com(aceite, QStringLiteral("@idTransferencia"), 99)
                                               << QStringLiteral("Esta solicitação de transferência não existe mais.");
    // Request 2 was accepted, so deleting it is refused for that reason before any check on who
    // asks.
    QTest::newRow("exclusão de aceita") << QStringLiteral("SPDestTransferencia")
                                        << QVariantMap{{QStringLiteral("@idTransferencia"), 2}, {QStringLiteral("@idUsuario"), 1}}
                                        << QStringLiteral("Esta transferência já foi confirmada.");
    // Request 1 was filed by user 1, and user 2 tries to delete it.
    QTest::newRow("exclusão por outro usuário") << QStringLiteral("SPDestTransferencia")
                                                << QVariantMap{{QStringLiteral("@idTransferencia"), 1}, {QStringLiteral("@idUsuario"), 2}}
                                                << QStringLiteral("Somente o usuário que fez a solicitação pode excluí-la.");
}

void TestTransferenciasPatrimonio::recusasDosProcedimentos()
{
    QFETCH(QString, procedimento);
    QFETCH(QVariantMap, params);
    QFETCH(QString, recusa);
    // The fixture is rebuilt for each row, so these three requests are inserted into an empty
    // table every time.
    m->exec(QStringLiteral(R"(
INSERT INTO estTransferencia (idTransferencia, idPatrimonio, idLocalSaida, idLocalEntrada, idUsuarioCadastro, dtCadastro, cdStatus) VALUES
  (1, 1, 1, 2, 1, '2026-03-02 10:00:00.000', 0);
INSERT INTO estTransferencia (idTransferencia, idPatrimonio, idLocalSaida, idLocalEntrada, idUsuarioCadastro, dtCadastro, idUsuarioTransferencia, dtTransferencia, cdStatus) VALUES
  (2, 5, 1, 3, 1, '2026-02-02 10:00:00.000', 1, '2026-02-03 10:00:00.000', 1);
INSERT INTO estTransferencia (idTransferencia, idPatrimonio, idLocalSaida, idLocalEntrada, idUsuarioCadastro, dtCadastro, cdStatus) VALUES
  (3, 3, 1, 5, 1, '2026-03-02 11:00:00.000', 0);
)"));
    // With these rows the snapshot reads "3/1": three requests, and the status sum of 1 comes from
    // request 2 alone.
    const QString antes = m->valor(QStringLiteral("Select CONCAT(Count(*), '/', Sum(cdStatus)) From estTransferencia")).toString();
    QCOMPARE(chama(procedimento, params), recusa);
    // nothing written: the requests, the items' records and their history as they were
    QCOMPARE(m->valor(QStringLiteral("Select CONCAT(Count(*), '/', Sum(cdStatus)) From estTransferencia")).toString(), antes);
    // Record 1 still holds A1, A2 and A3, and the history stays empty since the fixture has none.
    QCOMPARE(m->valor(QStringLiteral("Select Count(*) From estPatrimonio Where idTombamento = 1")).toInt(), 3);
    QCOMPARE(m->valor(QStringLiteral("Select Count(*) From estHistoricoPatrimonio")).toInt(), 0);
}

void TestTransferenciasPatrimonio::outroUsuarioAceitaMasNaoExclui()
{
    QCOMPARE(solicita(*m, 1, 2, 2), QStringLiteral("Solicitação de Transferência efetuada com sucesso"));
    // entra only changes the session's user fields, so the windows opened afterwards query as user
    // 2.
    m->entra(2);   // maria works in PATRIMÔNIO NORTE
    TfrmConfirmacaoTransferenciaPatrimonio lista;
    lista.show();
    // The request enters her location, so it is hers to confirm; she filed none herself.
    QCOMPARE(lista.qryConfirmar->fetchedRows(), 1);
    QCOMPARE(lista.qrySolicitadas->fetchedRows(), 0);
    QCOMPARE(lista.qryConfirmar->field(QStringLiteral("cdEtiqueta")).asString(), QStringLiteral("A2"));
    QCOMPARE(lista.qryConfirmar->field(QStringLiteral("nmLogin")).asString(), QStringLiteral("admin"));
    const int id = int(lista.qryConfirmar->field(QStringLiteral("idTransferencia")).asInteger());

    // a window opened before the acceptance, to try a second one later
    TfrmConfirmaTransferenciaP antiga(id, true);
    bool visto = false;
    // A zero timer fires once the double click's modal loop is running. It acts on the first
    // visible window of this type, and QFAIL fires if there is none.
    aoAbrir<TfrmConfirmaTransferenciaP>([&](TfrmConfirmaTransferenciaP *c) {
        visto = true;
        QCOMPARE(c->lblEtiqueta->text(), QStringLiteral("A2"));
        QCOMPARE(c->lblItem->text(), QStringLiteral("CADEIRA"));
        QCOMPARE(c->lblSolicitante->text(), QStringLiteral("admin"));
        QCOMPARE(c->lblLocalEntrada->text(), QStringLiteral("PATRIMÔNIO NORTE - NORTE"));
        QVERIFY(c->btnConfirma->isEnabled());
        QVERIFY(c->btnExcluir->isHidden());
        c->btnConfirma->click();
    });
    // The double click opens the confirmation for the grid's current row, which is request id.
    emit lista.dbgConfirmar->DblClick();
    QVERIFY(visto);
    QCOMPARE(m->ultima(), QStringLiteral("Notifique ao estoquista de vossa região, para que o mesmo imprima, e recolha a assinatura do responsável pelo "
                                         "tombamento e arquive o tombamento"));
    QCOMPARE(lista.qryConfirmar->fetchedRows(), 0);   // read again after OK
    // accepted by maria, moved to the entry's record, one history line in each record
    QCOMPARE(m->valor(QStringLiteral("Select CONCAT(cdStatus, '/', idUsuarioTransferencia) From estTransferencia")).toString(), QStringLiteral("1/2"));
    QCOMPARE(m->valor(QStringLiteral("Select idTombamento From estPatrimonio Where idPatrimonio = 2")).toInt(), 2);
    // Ordered by record: the exit line lands in record 1 and the entry line in record 2, both
    // written by maria.
    TQuery h(QStringLiteral("Select idTombamento, idUsuario, cdMovimento, dsDescricao From estHistoricoPatrimonio Where idPatrimonio = 2 Order By idTombamento"));
    h.open();
    QStringList linhas;
    for (; !h.eof(); h.next())
        linhas << QStringLiteral("%1|%2|%3|%4").arg(h.field(QStringLiteral("idTombamento")).asString(), h.field(QStringLiteral("idUsuario")).asString(),
                                                   h.field(QStringLiteral("cdMovimento")).asString(), h.field(QStringLiteral("dsDescricao")).asString());
    QCOMPARE(linhas, QStringList({QStringLiteral("1|2|TRANSFERÊNCIA - SAÍDA|Transferido para PATRIMÔNIO NORTE"),
                                  QStringLiteral("2|2|TRANSFERÊNCIA - ENTRADA|Recebido de PATRIMÔNIO CENTRO")}));

    // the stale window cannot accept it again
    antiga.btnConfirma->click();
    QCOMPARE(m->ultima(), QStringLiteral("ERRO: Esta transferência já foi confirmada."));
    QVERIFY(antiga.result() != ModalResult::OK);
    QCOMPARE(m->valor(QStringLiteral("Select Count(*) From estHistoricoPatrimonio")).toInt(), 2);
}

void TestTransferenciasPatrimonio::excluiPerguntaEConfereRetorno()
{
    QCOMPARE(solicita(*m, 1, 2, 3), QStringLiteral("Solicitação de Transferência efetuada com sucesso"));
    TfrmConfirmacaoTransferenciaPatrimonio lista;
    lista.show();
    QCOMPARE(lista.qryConfirmar->fetchedRows(), 0);   // admin does not work in NORTE
    QCOMPARE(lista.qrySolicitadas->fetchedRows(), 1);
    const int id = int(lista.qrySolicitadas->field(QStringLiteral("idTransferencia")).asInteger());
    // Admin is the requester here. Confirma is disabled and Excluir is shown.
    TfrmConfirmaTransferenciaP c(id, false);
    QVERIFY(!c.btnConfirma->isEnabled());
    QVERIFY(!c.btnExcluir->isHidden());

    // asked first: No keeps it
    m->dialogs().answer(MsgResult::No);
    c.btnExcluir->click();
    QCOMPARE(m->ultima(), QStringLiteral("Deseja realmente excluir esta solicitação de transferência?"));
    // Answering No leaves the request in place.
    QCOMPARE(m->valor(QStringLiteral("Select Count(*) From estTransferencia")).toInt(), 1);
    {
        // a procedure answering @Retorno -1 (nothing deleted) is told, and the window stays
        ProcedimentoTrocado nada(QStringLiteral("SPDestTransferencia"), m->cat->connection(),
                                 [](ProcContext &ctx) { ctx.setOut(QStringLiteral("Retorno"), -1); });
        m->dialogs().answer(MsgResult::Yes);
        c.btnExcluir->click();
        QCOMPARE(m->ultima(), QStringLiteral("ERRO: A solicitação de transferência não foi excluída."));
        QVERIFY(c.result() != ModalResult::OK);
    }
    // The real procedure is back after the block, and it deletes the request and closes the window
    // with OK.
    m->dialogs().answer(MsgResult::Yes);
    c.btnExcluir->click();
    QCOMPARE(c.result(), ModalResult::OK);
    QCOMPARE(m->valor(QStringLiteral("Select Count(*) From estTransferencia")).toInt(), 0);
}

void TestTransferenciasPatrimonio::solicitanteDoLocalDeEntradaVeNasDuasListas()
{
    // admin files A1 for SALA VAZIA, which he also works in
    QCOMPARE(solicita(*m, 1, 4, 1), QStringLiteral("Solicitação de Transferência efetuada com sucesso"));
    TfrmConfirmacaoTransferenciaPatrimonio lista;
    lista.show();
    // Admin works in SALA VAZIA and also filed the request, so it appears in both lists.
    QCOMPARE(lista.qryConfirmar->fetchedRows(), 1);
    QCOMPARE(lista.qrySolicitadas->fetchedRows(), 1);
    // Excluir stays visible because he is the requester, even in the confirming view.
    aoAbrir<TfrmConfirmaTransferenciaP>([](TfrmConfirmaTransferenciaP *c) {
        QVERIFY(!c->btnExcluir->isHidden());
        c->btnConfirma->click();
    });
    emit lista.dbgConfirmar->DblClick();
    // A1 moves to record 4, the record of SALA VAZIA.
    QCOMPARE(m->valor(QStringLiteral("Select idTombamento From estPatrimonio Where idPatrimonio = 1")).toInt(), 4);
    // After the acceptance the requests list no longer shows it.
    QCOMPARE(lista.qrySolicitadas->fetchedRows(), 0);
}

VARNELO_TEST_MAIN(TestTransferenciasPatrimonio)
#include "tst_transferencias_patrimonio.moc"
