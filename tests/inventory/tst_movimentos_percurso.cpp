// Stock movements as the demo users meet them, from the login on: rita, watched for pending stock
// transfers, sees the notices and her limited time at login, accepts the transfer from the side
// bar and then moves stock in and out of her storeroom; the administrator issues a funeral order's
// items by scanning their barcodes.
#include "app/DbGrid.h"
#include "app/Geral.h"
#include "app/RegistroJanelas.h"
#include "app/pendencias/Pendencia.h"
#include "app/pendencias/Pendencias.h"
#include "framework/NumericEdits.h"
#include "inventory/Janelas.h"
#include "inventory/movimentos/CadMovimento.h"
#include "inventory/ordens/BaixaItensOS.h"
#include "inventory/ordens/LocalizaOS.h"
#include "inventory/transferencias/ConfirmaTransferencia.h"
#include "inventory/transferencias/MonitoraTransferencias.h"
#include "Percurso.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

class TestPercursoMovimentos : public QObject {
    Q_OBJECT
private slots:
    // Runs once before both test functions, so the registrations it makes hold for both logins,
    // menus and notice windows used below.
    void initTestCase()
    {
        Inventario::registraJanelas();
        Pendencias::registra();
    }
    void aceiteEMovimentos();
    void baixaDeOSPorCodigoDeBarras();

private:
    // Presses the tool button that tlbCadastro shows for the action, so the save, insert or cancel
    // goes through the widget as a user's click would, not through QAction::trigger.
    static void clica(TfrmCad &w, QAction *a) { QTest::mouseClick(w.tlbCadastro->widgetForAction(a), Qt::LeftButton); }
    // Returns the text of the first recorded message that has the error icon or starts with
    // "ERRO", or an empty string when there is none. Callers treat empty as success. Messages
    // accumulate over a test, so one early error keeps failing later checks unless the log is
    // cleared first, as the order test does before saving.
    static QString erro(const TestServices &svc)
    {
        for (const auto &m : svc.dialogs.messages)
            if (m.icon == TIconeMsg::Erro || m.text.startsWith(QLatin1String("ERRO")))
                return m.text;
        return QString();
    }
};

// The transfer, its origin item-location and the storeroom's item-location for the same item are
// all read from the seeded catalogue first. The notices, the acceptance and the stock movements
// are then checked against those rows' qtAtual.
void TestPercursoMovimentos::aceiteEMovimentos()
{
    TestCatalogue cat(true);
    TestServices svc;
    Percurso p(cat, svc);
    // almox is subquery text, not an id. It is spliced into the queries below with arg, so each
    // query resolves the storeroom by its name.
    const QString almox = QStringLiteral("(SELECT idLocal FROM estLocal WHERE nmLocal = 'ALMOXARIFADO DE APOIO')");
    // The transfer is the type-50 movement with no confirming movement yet, sent to the storeroom;
    // a result of 0 or less fails the check below.
    const qint64 transferencia = cat.scalar(QStringLiteral("SELECT idMovimento FROM estMovimento WHERE idTipoMovimento = 50 AND idMovimentoConfirma IS NULL"
                                                           " AND idLocalTransferencia = %1")
                                                .arg(almox))
                                     .toLongLong();
    QVERIFY(transferencia > 0);
    const qint64 origem = cat.scalar(QStringLiteral("SELECT idItemLocal FROM estMovimento WHERE idMovimento = %1").arg(transferencia)).toLongLong();
    // Joins estItemLocal to itself on idItem. Starting from the origin row, it picks the row of
    // the same item at the storeroom, which is where the accepted quantity has to land.
    const qint64 destino = cat.scalar(QStringLiteral("SELECT D.idItemLocal FROM estItemLocal D JOIN estItemLocal O ON O.idItem = D.idItem"
                                                     " WHERE O.idItemLocal = %1 AND D.idLocal = %2")
                                          .arg(origem)
                                          .arg(almox))
                                   .toLongLong();
    QVERIFY2(destino > 0, "the storeroom holds the item it is sent");
    // noOrigem is read before acceptance so the check after it can show the origin's stock is not
    // taken a second time.
    const int noOrigem = cat.scalar(QStringLiteral("SELECT qtAtual FROM estItemLocal WHERE idItemLocal = %1").arg(origem)).toInt();
    // qt rereads qtAtual on every call, so each comparison sees the database as the last action
    // left it.
    auto qt = [&cat](qint64 il) { return cat.scalar(QStringLiteral("SELECT qtAtual FROM estItemLocal WHERE idItemLocal = %1").arg(il)).toInt(); };

    // at login: the stock-transfer notice (blocking, 3 notices left) and the vehicle one (notice only), in that order
    QStringList avisos;
    // The handler runs for each notice window as it opens. It records title, message and warning
    // joined by '|', saves a picture numbered by arrival order, and closes the window with OK.
    AoAbrir<TfrmPendencia> pendencia([&](TfrmPendencia &w) {
        avisos << w.lblTitulo->text() + u'|' + w.lblMensagem->text() + u'|' + w.lblAviso->text();
        Percurso::foto(&w, QStringLiteral("gaps15_1_monitor_%1").arg(avisos.size()));
        w.btnOK->click();
    });
    QVERIFY(p.entra(QStringLiteral("rita"), QStringLiteral("1234"), 2));
    // The notices may open after entra returns, so QTRY_COMPARE processes events until both have
    // been handled.
    QTRY_COMPARE(avisos.size(), 2);
    QCOMPARE(avisos.at(0), QStringLiteral("TRANSFERÊNCIAS DE ESTOQUE|Existem 1 pendência de aceite. Acesse o sistema VARNELO para aceitar.|"
                                          "Faltam 2 avisos antes do bloqueio do sistema!"));
    QCOMPARE(avisos.at(1), QStringLiteral("TRANSFERÊNCIAS DE VEÍCULO|Existem 1 pendência de aceite. Acesse o sistema VARNELO para aceitar.|"
                                          "Apenas notificação: estas pendências não bloqueiam o sistema."));
    // The joined texts of every recorded dialog also serve as the failure message, so a miss shows
    // what was actually displayed.
    QVERIFY2(svc.dialogs.texts().join(u'|').contains(QStringLiteral("Você Possui Pendências de Aceite.")), qPrintable(svc.dialogs.texts().join(u'|')));
    QVERIFY(Geral().flLimitaFunerarioGestorPendencias);

    // the side bar lists it to accept; she accepts it
    QAction *barra = p.principal().botaoBarra(QStringLiteral("Exbie a Barra Lateral"));
    QVERIFY(barra && barra->isEnabled());
    barra->trigger();
    auto *lateral = p.janela<TfrmMonitoraTransferencias>();
    QVERIFY(lateral);
    // The side bar has to list exactly one transfer to accept, and the next line checks by id that
    // it is the one found above.
    QTRY_COMPARE(lateral->qryConfirmar->fetchedRows(), 1);
    QCOMPARE(lateral->qryConfirmar->field(0, QStringLiteral("idMovimento")).asInteger(), transferencia);
    Percurso::foto(&p.principal(), QStringLiteral("gaps15_2_barra_lateral"));
    QString confirmada;
    // The dialog has to show quantity 3, the amount that then reaches destino. After confirming,
    // the last recorded dialog text is kept so it can be compared once the handler returns.
    AoAbrir<TfrmConfirmaTransferencia> confirma([&](TfrmConfirmaTransferencia &w) {
        Percurso::foto(&w, QStringLiteral("gaps15_3_confirma"));
        QCOMPARE(w.lblQuantidade->text(), QStringLiteral("3"));
        w.btnConfirmar->click();
        confirmada = svc.dialogs.last().text;
    });
    // locate makes the transfer the grid's current row. The double-click handler is then called
    // directly, with no mouse event, and runs on that row.
    QVERIFY(lateral->qryConfirmar->locate(QStringLiteral("idMovimento"), transferencia));
    lateral->dbgConfirmarDblClick();
    QCOMPARE(confirmada, QStringLiteral("Transferência confirmada!"));
    // After acceptance the list is empty, destino holds the 3 received and contaPendencias finds
    // nothing left for the logged user.
    QCOMPARE(lateral->qryConfirmar->fetchedRows(), 0);
    QCOMPARE(qt(destino), 3);
    QCOMPARE(qt(origem), noOrigem);   // taken when it was sent
    QCOMPARE(TfrmPendencia::contaPendencias(1, int(Geral().idUsuario), 0, Geral().DataServidor()), 0);

    // then she records an entry of 5 and an exit of 2 in her storeroom
    QVERIFY(p.menu(QStringLiteral("Movimentos")));
    auto *mov = p.janela<TfrmCadMovimento>();
    QVERIFY(mov);
    // This is the same storeroom as almox, but as a plain id, because the combo boxes are matched
    // by item data through findData.
    const qint64 local = cat.scalar(QStringLiteral("SELECT idLocal FROM estLocal WHERE nmLocal = 'ALMOXARIFADO DE APOIO'")).toLongLong();
    // Fills a new record through the form's own widgets in order. Inclui first opens an insert,
    // then the location, movement type and item are chosen by data, the quantity is set and
    // Recalcula is called explicitly. After the description, Grava saves, and no error message may
    // have been recorded.
    auto movimenta = [&](int tipo, int quantidade, const QString &descricao) {
        clica(*mov, mov->tbtInclui);
        mov->cbbLocal->setCurrentIndex(mov->cbbLocal->findData(int(local)));
        mov->cbbTipoMovimento->setCurrentIndex(mov->cbbTipoMovimento->findData(tipo));
        mov->cbbItem->setCurrentIndex(mov->cbbItem->findData(int(destino)));
        QVERIFY(mov->cbbItem->currentIndex() >= 0);
        mov->edtQuantidade->SetValor(quantidade);
        mov->Recalcula();
        mov->edtDescricao->setText(descricao);
        clica(*mov, mov->tbtGrava);
        QVERIFY2(erro(svc).isEmpty(), qPrintable(erro(svc)));
    };
    // Type 1 adds: 3 + 5 = 8. Type 5 then subtracts: 8 − 2 = 6.
    movimenta(1, 5, QStringLiteral("Sobra encontrada na conferência do almoxarifado"));
    QCOMPARE(qt(destino), 8);
    Percurso::foto(&p.principal(), QStringLiteral("gaps15_4_movimento_entrada"));
    movimenta(5, 2, QStringLiteral("Consumo interno da sala de velório"));
    QCOMPARE(qt(destino), 6);
    // After saving, QRY's current record is the movement just written, and its nmMovimento shows
    // the type and its direction.
    QCOMPARE(mov->QRY->field(QStringLiteral("nmMovimento")).asString(), QStringLiteral("CONSUMO INTERNO - Saída"));
    // and an exit above the stock is refused
    clica(*mov, mov->tbtInclui);
    mov->cbbLocal->setCurrentIndex(mov->cbbLocal->findData(int(local)));
    mov->cbbTipoMovimento->setCurrentIndex(mov->cbbTipoMovimento->findData(5));
    mov->cbbItem->setCurrentIndex(mov->cbbItem->findData(int(destino)));
    mov->edtQuantidade->SetValor(7);
    mov->Recalcula();
    mov->edtDescricao->setText(QStringLiteral("Mais do que há"));
    clica(*mov, mov->tbtGrava);
    QVERIFY(svc.dialogs.last().text.contains(QStringLiteral("insuficiente")));
    QCOMPARE(qt(destino), 6);
    clica(*mov, mov->tbtCancela);
    p.sai();
}

void TestPercursoMovimentos::baixaDeOSPorCodigoDeBarras()
{
    TestCatalogue cat(true);
    TestServices svc;
    Percurso p(cat, svc);
    // LocalizaAoAbrir is static and is set before the window opens so the order search appears at
    // once. This test does not reset it.
    TfrmBaixaItensOS::LocalizaAoAbrir = true;
    QVERIFY(p.entra(QStringLiteral("admin"), QStringLiteral("admin"), 1));
    // the window opens the order search at once: order 15002, executed, with three rows to issue
    AoAbrir<TfrmLocalizaOS> localiza([](TfrmLocalizaOS &l) {
        l.edtPesquisa->setText(QStringLiteral("15002"));
        l.btnLocaliza->click();
        l.btnOK->click();
    });
    QVERIFY(p.menu(QStringLiteral("Baixa de Itens de uma OS")));
    auto *w = p.janela<TfrmBaixaItensOS>();
    QVERIFY(w);
    QTRY_VERIFY(w->idOS() > 0);
    QCOMPARE(w->lblStatus->text(), QStringLiteral("EXECUTADA"));
    QCOMPARE(w->itens().size(), 3);

    // a wrong reading first: 9 digits, then a code of nothing
    w->edtCodBarras->setFocus();
    QTest::keyClicks(w->edtCodBarras, QStringLiteral("123456789"));
    QTest::keyClick(w->edtCodBarras, Qt::Key_Return);
    QCOMPARE(svc.dialogs.last().text, QStringLiteral("O código de barras deve conter 10 caracteres."));
    QTest::keyClicks(w->edtCodBarras, QStringLiteral("0000000000"));
    QTest::keyClick(w->edtCodBarras, Qt::Key_Return);
    QVERIFY(w->stbStatus->currentMessage().contains(QStringLiteral("0000000000")));

    // each row's item scanned from a location of the user with stock enough
    QList<qint64> locais;
    for (const auto &r : w->itens()) {
        const QVariant il = cat.scalar(QStringLiteral("SELECT MIN(IL.idItemLocal) FROM estItemLocal IL JOIN estUsuarioLocal UL ON UL.idLocal = IL.idLocal"
                                                      " AND UL.idUsuario = 1 WHERE IL.idItem = %1 AND IL.cdBarras IS NOT NULL AND IL.flDesativado = 0"
                                                      " AND IL.qtAtual >= %2")
                                           .arg(r.idItem)
                                           .arg(r.quantidade()));
        QVERIFY2(!il.isNull(), qPrintable(r.nmComponente));
        locais << il.toLongLong();
    }
    // A map, so a location chosen by more than one row is read and stored once.
    QMap<qint64, int> antes;
    for (qint64 il : locais)
        antes[il] = cat.scalar(QStringLiteral("SELECT qtAtual FROM estItemLocal WHERE idItemLocal = %1").arg(il)).toInt();
    // Each barcode is typed and ended with Enter, as a scanner sends it; afterwards every row has
    // to be Selecionado.
    for (qint64 il : locais) {
        QTest::keyClicks(w->edtCodBarras, cat.scalar(QStringLiteral("SELECT cdBarras FROM estItemLocal WHERE idItemLocal = %1").arg(il)).toString());
        QTest::keyClick(w->edtCodBarras, Qt::Key_Return);
    }
    for (const auto &r : w->itens())
        QCOMPARE(r.status, TfrmBaixaItensOS::Selecionado);
    Percurso::foto(&p.principal(), QStringLiteral("gaps15_5_baixa_os"));
    // Cleared so that erro and last() see only the messages raised by saving.
    svc.dialogs.clear();
    w->btnSalvar->click();
    QVERIFY2(erro(svc).isEmpty(), qPrintable(erro(svc)));
    QCOMPARE(svc.dialogs.last().text, QStringLiteral("O status da OS foi alterado para 'ITENS BAIXADOS'."));
    QCOMPARE(cat.scalar(QStringLiteral("SELECT idStatusOS FROM funOS WHERE cdOS = 15002")).toInt(), 3);
    // tirado adds the quantities of every row that chose the same location as row i, so a shared
    // location is expected to drop by all of them. For example, rows of 1 and 2 on one location
    // give 3 for each. This relies on itens() keeping the order used to build locais.
    for (int i = 0; i < locais.size(); ++i) {
        const int tirado = [&] {
            int n = 0;
            for (int k = 0; k < locais.size(); ++k)
                if (locais.at(k) == locais.at(i))
                    n += w->itens().at(k).quantidade();
            return n;
        }();
        QCOMPARE(cat.scalar(QStringLiteral("SELECT qtAtual FROM estItemLocal WHERE idItemLocal = %1").arg(locais.at(i))).toInt(), antes.value(locais.at(i)) - tirado);
    }
    p.sai();
}

VARNELO_TEST_MAIN(TestPercursoMovimentos)
#include "tst_movimentos_percurso.moc"
