// An asset transfer as the administrator makes it from the demo catalogue, from the login on: he
// requests an item's transfer from his branch's tagging record to another branch's, accepts it from
// the confirmation list, sees the item moved with its history line and finds it by part of its tag.
#include "app/DbGrid.h"
#include "app/Geral.h"
#include "assets/Janelas.h"
#include "assets/relatorios/PesquisaEtiqueta.h"
#include "assets/transferencias/ConfirmaTransferenciaP.h"
#include "assets/transferencias/ConfirmacaoTransferenciaPatrimonio.h"
#include "assets/transferencias/TransferenciaPatrimonio.h"
#include "Percurso.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Walks one asset transfer through the real windows against a demo catalogue, from login through
// request and acceptance to a search by tag. It first picks its data with SQL on the catalogue: an
// exit location of branch 1 whose record holds items, an entry location of another branch, and an
// item with no waiting request. It then drives the windows that Percurso finds, and checks both
// the dialogs recorded in svc.dialogs and the rows the windows left in the tables. The order
// matters: the acceptance list can only show a request once it has been recorded, and the search
// expects the item in its entry location, which holds only after the acceptance moved it. Each
// stage saves a screenshot through Percurso::foto.
class TestPercursoTransferencias : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Patrimonio::registraJanelas(); }
    void transfereAceitaEEncontra();
};

void TestPercursoTransferencias::transfereAceitaEEncontra()
{
    TestCatalogue cat(true);
    TestServices svc;
    Percurso p(cat, svc);
    // an item of the tagging record of branch 1 with no request waiting, and another branch's record
    const int saida = cat.scalar(QStringLiteral("SELECT MIN(T.idLocal) FROM estTombamento T JOIN estLocal L ON L.idLocal = T.idLocal WHERE L.idFilial = 1"
                                                " AND EXISTS (SELECT 1 FROM estPatrimonio P WHERE P.idTombamento = T.idTombamento)"))
                          .toInt();
    // MIN over no rows gives NULL, which toInt turns into 0, so the check fails when branch 1 has
    // no location whose record holds an item.
    QVERIFY2(saida > 0, "the demo tags the asset location of branch 1");
    const int entrada = cat.scalar(QStringLiteral("SELECT MIN(T.idLocal) FROM estTombamento T JOIN estLocal L ON L.idLocal = T.idLocal WHERE L.idFilial <> 1"))
                            .toInt();
    QVERIFY2(entrada > 0, "the demo tags another branch's asset location");
    // Status 0 is read here as a request still waiting, as the acceptance lookup below also reads
    // it. Skipping such items keeps the new request from clashing with an existing one.
    const int item = cat.scalar(QStringLiteral("SELECT MIN(P.idPatrimonio) FROM estPatrimonio P JOIN estTombamento T ON T.idTombamento = P.idTombamento"
                                               " WHERE T.idLocal = %1 AND NOT EXISTS (SELECT 1 FROM estTransferencia X WHERE X.idPatrimonio = P.idPatrimonio"
                                               " AND X.cdStatus = 0)")
                                .arg(saida))
                         .toInt();
    const QString etiqueta = cat.scalar(QStringLiteral("SELECT cdEtiqueta FROM estPatrimonio WHERE idPatrimonio = %1").arg(item)).toString();
    // The entry location's tagging record: after acceptance the item's idTombamento must equal it.
    const int registroEntrada = cat.scalar(QStringLiteral("SELECT idTombamento FROM estTombamento WHERE idLocal = %1").arg(entrada)).toInt();
    // The tag needs two characters or more so that etiqueta.mid(1) in the search is a non-empty,
    // strict part of it; for example "A123" is searched as "123".
    QVERIFY(item > 0 && etiqueta.size() >= 2);

    QVERIFY(p.entra(QStringLiteral("admin"), QStringLiteral("admin"), 1));

    // the request, from the tool bar
    QAction *botao = p.principal().botaoBarra(QStringLiteral("Transferência de Patrimônio"));
    QVERIFY(botao && botao->isEnabled());
    botao->trigger();
    auto *pedido = p.janela<TfrmTransferenciaPatrimonio>();
    QVERIFY(pedido);
    pedido->cbbLocalSaida->setCurrentIndex(pedido->cbbLocalSaida->findData(saida));
    // The entry combo must not offer the exit location itself, so a transfer into the same
    // location cannot be requested.
    QVERIFY(pedido->cbbLocalEntrada->findData(saida) < 0);
    pedido->cbbLocalEntrada->setCurrentIndex(pedido->cbbLocalEntrada->findData(entrada));
    pedido->cbbEtiqueta->setCurrentIndex(pedido->cbbEtiqueta->findData(item));
    // Choosing the tag fills edtItem; a non-empty text shows the choice was taken.
    QVERIFY(!pedido->edtItem->text().isEmpty());
    pedido->edtComentario->setText(QStringLiteral("Remanejamento para a outra filial"));
    Percurso::foto(&p.principal(), QStringLiteral("ptransf_1_pedido"));
    pedido->btnGravar->click();
    // svc.dialogs records the dialogs the windows showed; the last one must be the success message
    // of the save.
    QCOMPARE(svc.dialogs.last().text, QStringLiteral("Solicitação de Transferência efetuada com sucesso"));
    // Setting the exit location again and then finding no entry for the item shows that the tag
    // list leaves out items with a waiting request.
    pedido->cbbLocalSaida->setCurrentIndex(pedido->cbbLocalSaida->findData(saida));
    QCOMPARE(pedido->cbbEtiqueta->findData(item), -1);   // not offered again while it waits

    // the acceptance, from the menu (the administrator also works in the entry location)
    QVERIFY(p.menu(QStringLiteral("Monitoramento de Transferência")));
    auto *lista = p.janela<TfrmConfirmacaoTransferenciaPatrimonio>();
    QVERIFY(lista);
    // The request just written, found by item and status 0. It must appear both among those to
    // confirm and among those requested.
    const int id = cat.scalar(QStringLiteral("SELECT idTransferencia FROM estTransferencia WHERE idPatrimonio = %1 AND cdStatus = 0").arg(item)).toInt();
    QVERIFY(lista->qryConfirmar->locate(QStringLiteral("idTransferencia"), id));
    QVERIFY(lista->qrySolicitadas->locate(QStringLiteral("idTransferencia"), id));
    Percurso::foto(&p.principal(), QStringLiteral("ptransf_2_confirmacao"));
    QString aviso;
    // The lambda receives the confirmation window opened by the double-click below. It checks the
    // window's tag and requester, confirms, and keeps the last dialog's text in aviso.
    AoAbrir<TfrmConfirmaTransferenciaP> confirma([&](TfrmConfirmaTransferenciaP &w) {
        QCOMPARE(w.lblEtiqueta->text(), etiqueta);
        QCOMPARE(w.lblSolicitante->text(), QStringLiteral("admin"));
        Percurso::foto(&w, QStringLiteral("ptransf_3_confirma"));
        w.btnConfirma->click();
        aviso = svc.dialogs.last().text;
    });
    emit lista->dbgConfirmar->DblClick();
    // QTRY_VERIFY keeps the event loop running until aviso is set or the timeout passes, so the
    // check does not depend on when the window's code runs.
    QTRY_VERIFY(!aviso.isEmpty());
    QVERIFY(aviso.startsWith(QStringLiteral("Notifique ao estoquista")));
    // Once accepted, the request leaves the list of those to confirm.
    QVERIFY(!lista->qryConfirmar->locate(QStringLiteral("idTransferencia"), id));

    // moved, with its history line in the entry's record
    QCOMPARE(cat.scalar(QStringLiteral("SELECT idTombamento FROM estPatrimonio WHERE idPatrimonio = %1").arg(item)).toInt(), registroEntrada);
    // The descending order puts the newest history line of the item in the entry record first,
    // which is the one scalar returns.
    QCOMPARE(cat.scalar(QStringLiteral("SELECT cdMovimento FROM estHistoricoPatrimonio WHERE idPatrimonio = %1 AND idTombamento = %2"
                                       " ORDER BY idHistorico DESC")
                            .arg(item)
                            .arg(registroEntrada))
                 .toString(),
             QStringLiteral("TRANSFERÊNCIA - ENTRADA"));

    // found by part of its tag, now in the entry location
    QVERIFY(p.menu(QStringLiteral("Pesquisar Etiqueta")));
    auto *busca = p.janela<TfrmPesquisaEtiqueta>();
    QVERIFY(busca);
    busca->cmbLocalizaPor->setCurrentText(QStringLiteral("Etiqueta"));
    // Searching by the tag minus its first character proves that the search matches on a part of
    // the tag, not only on the whole tag.
    busca->EdtTextoLocaliza->setText(etiqueta.mid(1));
    busca->btnLocaliza->click();
    QVERIFY(busca->QRY->locate(QStringLiteral("cdEtiqueta"), etiqueta));
    const QString nomeEntrada = cat.scalar(QStringLiteral("SELECT nmLocal FROM estLocal WHERE idLocal = %1").arg(entrada)).toString();
    // The found row must show the entry location's name, the proof that the move is visible to the
    // search.
    QCOMPARE(busca->QRY->field(QStringLiteral("nmLocal")).asString(), nomeEntrada);
    Percurso::foto(&p.principal(), QStringLiteral("ptransf_4_pesquisa"));
    p.sai();
}

VARNELO_TEST_MAIN(TestPercursoTransferencias)
#include "tst_transferencias_percurso.moc"
