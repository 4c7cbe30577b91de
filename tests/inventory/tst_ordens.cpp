/*
 * Exercises the order and sale stock-issue window and the order search against a fresh InvMundo
 * for each test function. init seeds four items, each with one stocked item-location whose barcode
 * is its id padded to ten digits, along with people, a contract, three orders with components, and
 * a sale. cleanup drops that world and sets LocalizaAoAbrir back to true. Tests open the window
 * through janela, scan with Escaneia or key clicks, save, and then check qtAtual, type-12
 * movements, order status and the recorded dialog texts.
 */
#include "AoAbrir.h"
#include "inventory/ordens/BaixaItensOS.h"
#include "inventory/ordens/LocalizaOS.h"
#include "support_inventory.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTreeWidget>

// Issuing stock against funeral service orders and component sales: barcode scanning, the
// per-row transaction, the order's move to status 3 and the order search.
class TestOrdens : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void codigoRecusadoAntesDaBusca_data();
    void codigoRecusadoAntesDaBusca();
    void codigoSemItemLocalAvisaNaBarra();
    void leituraSelecionaUmaVez();
    void estoqueInsuficienteESemContagem();
    void status3SoComAUltimaLinha();
    void falhaNoMeioNaoGravaALinha();
    void estoqueReconferidoAoSalvar();
    void vendaComSubcomponentes();
    void statusAbertaEBaixada();
    void localizaOS();

private:
    // Created in init and reset in cleanup, so no test function sees rows written by another.
    std::unique_ptr<InvMundo> m;
    qint64 urna = 0, vela = 0, veu = 0, flor = 0;
    // Filled in init. ilAlheio holds 50 candles in localAlheio, the location that scans from this
    // user's side must not find.
    qint64 ilUrna = 0, ilVela = 0, ilVeu = 0, ilFlor = 0, ilAlheio = 0;
    int qt(qint64 il) { return m->valor(QStringLiteral("SELECT qtAtual FROM estItemLocal WHERE idItemLocal = %1").arg(il)).toInt(); }
    // Counts type-12 movements across all item-locations. Tests compare this count before and
    // after a save.
    int movimentos() { return m->valor(QStringLiteral("SELECT COUNT(*) FROM estMovimento WHERE idTipoMovimento = 12")).toInt(); }
    int statusOS(int id) { return m->valor(QStringLiteral("SELECT idStatusOS FROM funOS WHERE idOS = %1").arg(id)).toInt(); }
    // Pads the id with leading zeros to ten decimal digits, for example 42 gives "0000000042",
    // which meets the window's ten-digit rule.
    QString barras(qint64 il) { return QStringLiteral("%1").arg(il, 10, 10, QLatin1Char('0')); }
    // Shows the window, then loads the order when idOS is nonzero and the sale when idVenda is
    // nonzero. The returned unique_ptr owns it, so it is destroyed when the test function ends.
    std::unique_ptr<TfrmBaixaItensOS> janela(int idOS = 0, int idVenda = 0)
    {
        auto w = std::make_unique<TfrmBaixaItensOS>();
        w->show();
        if (idOS)
            w->CarregaOS(idOS);
        if (idVenda)
            w->CarregaVenda(idVenda);
        return w;
    }
};

void TestOrdens::init()
{
    // Set false before any window is created, so windows opened through janela do not open the
    // order search.
    TfrmBaixaItensOS::LocalizaAoAbrir = false;
    m = std::make_unique<InvMundo>();
    urna = m->item(QStringLiteral("URNA MOGNO"));
    vela = m->item(QStringLiteral("VELA"));
    veu = m->item(QStringLiteral("VÉU"));
    // Takes extra arguments; the test below issues this item while its stock is 0 and expects the
    // stock to stay 0.
    flor = m->item(QStringLiteral("ROSA"), 1, 1, false, QString(), true);
    // Starting stock: urn 2 and candles 10 at local, veil 5 at local2, rose 0 at local.
    ilUrna = m->itemLocal(urna, m->local, 2);
    ilVela = m->itemLocal(vela, m->local, 10);
    ilVeu = m->itemLocal(veu, m->local2, 5);
    ilFlor = m->itemLocal(flor, m->local, 0);
    ilAlheio = m->itemLocal(vela, m->localAlheio, 50);   // a location of nobody
    // Every item-location gets its own barcode from barras, so scanning barras(il) can match only
    // that row.
    for (qint64 il : {ilUrna, ilVela, ilVeu, ilFlor, ilAlheio})
        m->exec(QStringLiteral("UPDATE estItemLocal SET cdBarras = '%1' WHERE idItemLocal = %2").arg(barras(il)).arg(il));
    // Order 1 (501, status 2) holds urn 1, candles 2, a service with no item, and the veil as the
    // urn's sub-component. Order 2 (502) is status 1. Order 3 (503, status 2) holds the wreath,
    // whose item is the rose. Sale 7001 holds the wreath with 3 candles as its sub-component. The
    // padded ' 123 ' invoice comes out trimmed in cdDocumento.
    m->exec(QStringLiteral(R"(
INSERT INTO tbgPessoa (idPessoa, nmPessoa) VALUES (20, 'ROSÂNGELA DIAS'), (21, 'ANTÔNIO DIAS'), (22, 'FLORA LTDA');
INSERT INTO tbgPessoaFisica (idPessoa, cdCPF) VALUES (20, '52998224725'), (21, NULL);
INSERT INTO tbgPessoaJuridica (idPessoa, cdCNPJ) VALUES (22, '11222333000181');
INSERT INTO cntContrato (idContrato, cdContrato, idPessoa) VALUES (1, 'PL-1', 20);
INSERT INTO funComponente (idComponente, nmComponente, vlComponente, idItem) VALUES
  (1, 'URNA', 1000, %1), (2, 'VELAS', 10, %2), (3, 'VÉU', 30, %3), (4, 'COROA', 200, %4), (5, 'TRANSLADO', 300, NULL);
INSERT INTO funOS (idOS, cdOS, dtOS, idStatusOS, idPessoaSolicitante, idPessoaFalecida, idContrato, dsNotaFiscal, idFilial, idFilialDestino, dtExecutada) VALUES
  (1, 501, '2024-05-01 10:00:00.000', 2, 20, 21, 1, ' 123 ', 1, 1, '2024-05-02 10:00:00.000'),
  (2, 502, '2024-05-01 10:00:00.000', 1, 20, 21, 1, NULL, 1, 1, NULL),
  (3, 503, '2024-05-01 10:00:00.000', 2, 22, 21, NULL, NULL, 1, 1, '2024-05-02 10:00:00.000');
INSERT INTO funComponenteOS (idComponenteOS, idOS, idComponente, qtComponente, vlComponente, vlDesconto) VALUES
  (1, 1, 1, 1, 1000, 0), (2, 1, 2, 2, 10, 0), (3, 1, 5, 1, 300, 0), (4, 2, 1, 1, 1000, 0), (5, 3, 4, 1, 200, 0);
INSERT INTO funSubComponenteOS (idSubComponenteOS, idComponenteOS, idSubComponente, qtSubComponenteOS) VALUES (1, 1, 3, 1);
INSERT INTO funVenda (idVenda, cdVenda, dtVenda, idPessoa, idOS) VALUES (1, 7001, '2024-05-03 09:00:00.000', 22, 1);
INSERT INTO funComponenteVenda (idComponenteVenda, idVenda, idComponente, qtComponente, vlComponente, vlDesconto) VALUES (1, 1, 4, 1, 200, 0);
INSERT INTO funSubComponenteVenda (idSubComponenteVenda, idComponenteVenda, idSubComponente, qtSubComponenteVenda) VALUES (1, 1, 2, 3);
)")
                .arg(urna)
                .arg(vela)
                .arg(veu)
                .arg(flor));
}

void TestOrdens::cleanup()
{
    m.reset();
    // Restores true after every test, including localizaOS, which sets it itself.
    TfrmBaixaItensOS::LocalizaAoAbrir = true;
}

// Nine and eleven characters fail the length rule. A ten-character code with a letter passes
// length and fails the digits-only rule.
void TestOrdens::codigoRecusadoAntesDaBusca_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("9 dígitos") << QStringLiteral("123456789") << QStringLiteral("O código de barras deve conter 10 caracteres.");
    QTest::newRow("11 dígitos") << QStringLiteral("12345678901") << QStringLiteral("O código de barras deve conter 10 caracteres.");
    QTest::newRow("letra") << QStringLiteral("12345X7890") << QStringLiteral("O código de barras deve conter somente números.");
}

void TestOrdens::codigoRecusadoAntesDaBusca()
{
    QFETCH(QString, codigo);
    QFETCH(QString, mensagem);
    auto w = janela(1);
    QVERIFY(!w->bloqueada());
    // typed as the scanner does: the digits, then Enter
    QTest::keyClicks(w->edtCodBarras, codigo);
    QTest::keyClick(w->edtCodBarras, Qt::Key_Return);
    // Exactly one message; an empty status bar shows no look-up ran, the field is cleared and no
    // row changed.
    QCOMPARE(m->dialogs().messages.size(), 1);
    QCOMPARE(m->dialogs().last().text, mensagem);
    QVERIFY(w->stbStatus->currentMessage().isEmpty());   // no look-up ran
    QVERIFY(w->edtCodBarras->text().isEmpty());
    for (const auto &r : w->itens())
        QCOMPARE(r.status, TfrmBaixaItensOS::Pendente);
}

// Both codes are well formed: one belongs to a location of no user, the other to nothing. Neither
// raises a dialog, and the status bar names the code.
void TestOrdens::codigoSemItemLocalAvisaNaBarra()
{
    auto w = janela(1);
    // a location of nobody, and a code nobody has
    for (const QString &c : {barras(ilAlheio), QStringLiteral("9999999999")}) {
        w->Escaneia(c);
        QVERIFY(m->dialogs().messages.isEmpty());
        QVERIFY2(w->stbStatus->currentMessage().contains(c), qPrintable(w->stbStatus->currentMessage()));
    }
}

void TestOrdens::leituraSelecionaUmaVez()
{
    auto w = janela(1);
    // Row 1 reads "URNA - VÉU", component then sub-component, so rows are ordered by that name:
    // urn, veil, candles.
    QCOMPARE(w->itens().size(), 3);   // urn, candles and the urn's veil; the service is no stock item
    QCOMPARE(w->lsvItens->topLevelItem(1)->text(2), QStringLiteral("URNA - VÉU"));   // by name
    w->Escaneia(barras(ilVela));
    int row = -1;
    for (int i = 0; i < w->itens().size(); ++i)
        if (w->itens().at(i).idItem == vela)
            row = i;
    QCOMPARE(w->itens().at(row).status, TfrmBaixaItensOS::Selecionado);
    QCOMPARE(w->itens().at(row).idItemLocal, int(ilVela));
    QCOMPARE(w->itens().at(row).vlCompraRateio, 10.0);
    // Column 3 of the selected row shows where the stock comes from; Remover Seleção below clears
    // it again.
    QCOMPARE(w->lsvItens->topLevelItem(row)->text(3), QStringLiteral("CENTRO - ALMOXARIFADO"));
    // listed once: the second reading changes nothing
    w->Escaneia(barras(ilVela));
    QVERIFY(m->dialogs().messages.isEmpty());
    QCOMPARE(w->itens().at(row).status, TfrmBaixaItensOS::Selecionado);
    // an item of no row of this order
    const qint64 outro = m->itemLocal(m->item(QStringLiteral("CAFÉ")), m->local, 5);
    m->exec(QStringLiteral("UPDATE estItemLocal SET cdBarras = '%1' WHERE idItemLocal = %2").arg(barras(outro)).arg(outro));
    w->Escaneia(barras(outro));
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Este Cód. de Barras não pertence a nenhum dos itens desta Ordem de Serviço."));
    // "Remover Seleção" gives the row back
    w->lsvItens->setCurrentItem(w->lsvItens->topLevelItem(row));
    w->btnRemoverSelecao->click();
    QCOMPARE(w->itens().at(row).status, TfrmBaixaItensOS::Pendente);
    QVERIFY(w->lsvItens->topLevelItem(row)->text(3).isEmpty());
}

void TestOrdens::estoqueInsuficienteESemContagem()
{
    // One candle in stock against the 2 the order takes: the scan is refused by name and every row
    // stays Pendente.
    m->exec(QStringLiteral("UPDATE estItemLocal SET qtAtual = 1 WHERE idItemLocal = %1").arg(ilVela));
    auto w = janela(1);
    w->Escaneia(barras(ilVela));   // the order takes 2
    QCOMPARE(m->dialogs().last().text, QStringLiteral("VELA com quantidade insuficiente em estoque."));
    for (const auto &r : w->itens())
        QCOMPARE(r.status, TfrmBaixaItensOS::Pendente);

    // an item without stock count is issued with nothing in stock, and its stock stays
    auto v = janela(3);
    v->Escaneia(barras(ilFlor));
    QCOMPARE(v->itens().at(0).status, TfrmBaixaItensOS::Selecionado);
    v->btnSalvar->click();
    QCOMPARE(qt(ilFlor), 0);
    QCOMPARE(statusOS(3), 3);
}

void TestOrdens::status3SoComAUltimaLinha()
{
    auto w = janela(1);
    w->Escaneia(barras(ilUrna));
    w->Escaneia(barras(ilVela));
    w->btnSalvar->click();
    // Each issued row adds its own message with a running count, 1 then 2.
    QCOMPARE(m->dialogs().texts(), QStringList({QStringLiteral("Operação concluída! Foram baixados 1 componentes."),
                                               QStringLiteral("Operação concluída! Foram baixados 2 componentes.")}));
    QCOMPARE(statusOS(1), 2);   // the veil is still pending
    // Urn 2 − 1 = 1, candles 10 − 2 = 8; the candle movement's value is 2 × 10 = 20.
    QCOMPARE(qt(ilUrna), 1);
    QCOMPARE(qt(ilVela), 8);
    QCOMPARE(m->valor(QStringLiteral("SELECT COUNT(*) FROM estMovimento WHERE idOS = 1 AND idTipoMovimento = 12 AND cdDocumento = 'NF da OS: 123'")).toInt(), 2);
    QCOMPARE(m->valor(QStringLiteral("SELECT vlMovimento FROM estMovimento WHERE idItemLocal = %1 AND idTipoMovimento = 12").arg(ilVela)).toDouble(), 20.0);
    QCOMPARE(m->valor(QStringLiteral("SELECT COUNT(*) FROM funComponenteOS WHERE idOS = 1 AND idMovimento IS NOT NULL")).toInt(), 2);
    int issued = 0;
    for (const auto &r : w->itens())
        issued += r.status == TfrmBaixaItensOS::Baixado;
    QCOMPARE(issued, 2);
    QCOMPARE(w->lsvItens->topLevelItem(0)->text(5), QStringLiteral("ADMINISTRADOR"));   // who issued it
    QCOMPARE(w->itens().at(1).status, TfrmBaixaItensOS::Pendente);

    m->dialogs().clear();
    w->Escaneia(barras(ilVeu));
    w->btnSalvar->click();
    // The veil was the last pending row, so only this second save moves the order to 3 and writes
    // the status history; the window is then locked.
    QCOMPARE(statusOS(1), 3);
    QCOMPARE(m->dialogs().last().text, QStringLiteral("O status da OS foi alterado para 'ITENS BAIXADOS'."));
    QCOMPARE(m->valor(QStringLiteral("SELECT dsAlteracaoStatus FROM funOSHistoricoStatus WHERE idOS = 1")).toString(), QStringLiteral("GVX-BaixaItemOS"));
    QVERIFY(w->bloqueada());   // an issued order is shown only
}

void TestOrdens::falhaNoMeioNaoGravaALinha()
{
    auto w = janela(1);
    w->Escaneia(barras(ilUrna));
    w->Escaneia(barras(ilVela));
    w->Escaneia(barras(ilVeu));
    // another clerk issued the veil meanwhile: that row's movement is written, then its link is refused
    m->exec(QStringLiteral("INSERT INTO estMovimento (idMovimento, dtMovimento, qtMovimento, idItemLocal, idTipoMovimento) VALUES (900, '2024-05-05 10:00:00.000', 2, %1, 12)")
                .arg(ilAlheio));
    m->exec(QStringLiteral("UPDATE funSubComponenteOS SET idMovimento = 900 WHERE idSubComponenteOS = 1"));
    const int antes = movimentos();
    w->btnSalvar->click();
    QVERIFY(m->dialogs().last().text.startsWith(QStringLiteral("Falha na baixa do(s) item(s).")));
    QVERIFY(m->dialogs().last().text.contains(QStringLiteral("já foi baixado")));
    // the urn went before the failure; nothing of the veil's row stays; the candles were not tried
    QCOMPARE(movimentos(), antes + 1);
    QCOMPARE(qt(ilUrna), 1);
    QCOMPARE(qt(ilVela), 10);
    QCOMPARE(qt(ilVeu), 5);
    QCOMPARE(statusOS(1), 2);
    QCOMPARE(w->itens().at(0).status, TfrmBaixaItensOS::Baixado);
    QCOMPARE(w->itens().at(1).status, TfrmBaixaItensOS::Selecionado);
    QCOMPARE(w->itens().at(2).status, TfrmBaixaItensOS::Selecionado);
}

void TestOrdens::estoqueReconferidoAoSalvar()
{
    auto w = janela(1);
    w->Escaneia(barras(ilUrna));
    // The stock drops to 0 after the scan, so saving rechecks it, refuses, and writes no movement
    // or link.
    m->exec(QStringLiteral("UPDATE estItemLocal SET qtAtual = 0 WHERE idItemLocal = %1").arg(ilUrna));   // sold meanwhile
    w->btnSalvar->click();
    QVERIFY(m->dialogs().last().text.contains(QStringLiteral("URNA MOGNO com quantidade insuficiente em estoque.")));
    QCOMPARE(movimentos(), 0);
    QCOMPARE(qt(ilUrna), 0);
    QCOMPARE(m->valor(QStringLiteral("SELECT COUNT(*) FROM funComponenteOS WHERE idMovimento IS NOT NULL")).toInt(), 0);
}

void TestOrdens::vendaComSubcomponentes()
{
    auto w = janela(0, 1);
    QVERIFY(w->ehVenda());
    QCOMPARE(w->lblNumeroTitulo->text(), QStringLiteral("VENDA Nº:"));
    QVERIFY(w->lblFalecido->isHidden());
    // The wreath component and its candle sub-component give 2 rows.
    QCOMPARE(w->itens().size(), 2);   // the wreath and its candles
    w->Escaneia(barras(ilFlor));
    w->Escaneia(barras(ilVela));
    w->btnSalvar->click();
    // 10 − 3: the sub-component quantity is taken, not the wreath's 1.
    QCOMPARE(qt(ilVela), 7);   // the sub-component's quantity
    QCOMPARE(m->valor(QStringLiteral("SELECT COUNT(*) FROM funSubComponenteVenda WHERE idMovimento IS NOT NULL")).toInt(), 1);
    QCOMPARE(m->valor(QStringLiteral("SELECT COUNT(*) FROM funComponenteVenda WHERE idMovimento IS NOT NULL")).toInt(), 1);
    // Sale movements carry no order id and no document number, and the description names cdVenda.
    QCOMPARE(m->valor(QStringLiteral("SELECT COUNT(*) FROM estMovimento WHERE idTipoMovimento = 12 AND idOS IS NULL AND cdDocumento IS NULL")).toInt(), 2);
    QCOMPARE(m->valor(QStringLiteral("SELECT dsMovimento FROM estMovimento WHERE idItemLocal = %1").arg(ilVela)).toString(),
             QStringLiteral("Saída de Item para a Venda de Componente nº 7001"));
    QCOMPARE(statusOS(1), 2);   // the sale's related order is untouched
}

void TestOrdens::statusAbertaEBaixada()
{
    auto w = janela(2);
    // Order 2 is status 1, so loading shows the status message, locks the window, disables the
    // barcode field and loads no rows.
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Esta OS está com o status 'ABERTA'\r\rSó é permitido baixar itens de uma OS se ela estiver com o Status EXECUTADA."));
    QVERIFY(w->bloqueada());
    QVERIFY(!w->edtCodBarras->isEnabled());
    QVERIFY(w->itens().isEmpty());
}

void TestOrdens::localizaOS()
{
    TfrmLocalizaOS f;
    f.show();
    QCOMPARE(f.cmbLocalizarPor->currentText(), QStringLiteral("Código da OS/Venda"));
    f.cmbLocalizarPor->setCurrentIndex(TfrmLocalizaOS::CPFSolicitante);
    QTest::keyClicks(f.edtPesquisa, QStringLiteral("52998224725"));
    QTest::keyClick(f.edtPesquisa, Qt::Key_Return);
    // The CPF belongs to person 20, who requested orders 1 and 2, so 2 records come back and the
    // first is chosen.
    QCOMPARE(f.qryResultado->recordCount(), 2);
    QCOMPARE(f.idEscolhido(), 1);
    // a sale has no contract
    f.rdbVenda->setChecked(true);
    f.cmbLocalizarPor->setCurrentIndex(TfrmLocalizaOS::CodigoContrato);
    f.edtPesquisa->setText(QStringLiteral("PL-1"));
    f.btnLocaliza->click();
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Não foi localizada nenhuma Venda."));
    QCOMPARE(f.idEscolhido(), 0);
    f.cmbLocalizarPor->setCurrentIndex(TfrmLocalizaOS::NomeFalecido);
    // Lowercase "flora" still finds sale 1, whose person 22 has the name in capitals.
    f.edtPesquisa->setText(QStringLiteral("flora"));
    f.btnLocaliza->click();
    QCOMPARE(f.idEscolhido(), 1);

    // the window opens the search at once; choosing an order loads it
    TfrmBaixaItensOS::LocalizaAoAbrir = true;
    AoAbrir<TfrmLocalizaOS> escolhe([](TfrmLocalizaOS &l) {
        l.edtPesquisa->setText(QStringLiteral("501"));
        l.btnLocaliza->click();
        l.btnOK->click();
    });
    TfrmBaixaItensOS w;
    w.show();
    QTRY_COMPARE(w.idOS(), 1);
    QCOMPARE(w.lblStatus->text(), QStringLiteral("EXECUTADA"));
    QCOMPARE(w.lblFalecido->text(), QStringLiteral("ANTÔNIO DIAS"));
}

VARNELO_TEST_MAIN(TestOrdens)
#include "tst_ordens.moc"
