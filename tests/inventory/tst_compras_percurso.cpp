// A purchase invoice as maria enters it from the toolbar: two lines at the distribution centre
// with the invoice's PDF attached; both stocks and the catalog price follow, and both movements
// show the same attachment in the movement window. The apportionment report of the current
// month is refused while the demo's transfer out of the centre waits for acceptance.
#include "app/Geral.h"
#include "app/pendencias/Pendencias.h"
#include "centraldb/ServerClock.h"
#include "framework/Dialogos.h"
#include "framework/NumericEdits.h"
#include "inventory/Janelas.h"
#include "inventory/compras/CadMovEntrada.h"
#include "inventory/compras/RateioRegional.h"
#include "inventory/movimentos/CadMovimento.h"
#include "Percurso.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QTest>

class TestPercursoCompras : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        Inventario::registraJanelas();
        Pendencias::registra();
    }
    // Passes a null QDateTime to setFixed after the last test, releasing the fixed time that the
    // test sets on its first line.
    void cleanupTestCase() { ServerClock::setFixed(QDateTime()); }
    void notaDeCompraNoCentroDeDistribuicao();
};

void TestPercursoCompras::notaDeCompraNoCentroDeDistribuicao()
{
    // a Tuesday morning, inside maria's working hours
    ServerClock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
    TestCatalogue cat(true);
    TestServices svc;
    // The temporary folder is the services' own folder, which is also where the invoice PDF is
    // written below.
    svc.local().PastaTemporaria = svc.folder();
    Percurso p(cat, svc);
    // The rest of the test runs inside the session opened here, and p.sai() closes it on the last
    // line.
    QVERIFY(p.entra(QStringLiteral("maria"), QStringLiteral("1234"), 1));

    QAction *compra = p.principal().botaoBarra(QStringLiteral("Cadastro de movimento de compra"));
    QVERIFY(compra && compra->isEnabled());
    compra->trigger();
    auto *w = p.janela<TfrmCadMovEntrada>();
    QVERIFY(w);
    // The placeholder is still shown, so the new purchase window opens with no location chosen.
    QCOMPARE(w->edtLocal->placeholderText(), QStringLiteral("Clique Para Escolher o Local..."));

    // the location from its choice list, then two items from theirs
    QStringList locais;
    {
    // The inner block limits this handler's lifetime to the btnLocal click, so it cannot answer
    // the item lists that open later.
    AoAbrir<TfrmMontaListBox> escolheLocal([&](TfrmMontaListBox &d) {
        QCOMPARE(d.lblTitulo->text(), QStringLiteral("SELECIONE O LOCAL"));
        for (int i = 0; i < d.lsbLista->count(); ++i)
            locais << d.lsbLista->item(i)->text();
        // The entry is matched with MatchStartsWith because it carries more text after the slash,
        // as the check on edtLocal below confirms.
        const auto achados = d.lsbLista->findItems(QStringLiteral("CENTRO DE DISTRIBUIÇÃO /"), Qt::MatchStartsWith);
        QVERIFY(!achados.isEmpty());
        d.lsbLista->setCurrentItem(achados.first());
        Percurso::foto(&d, QStringLiteral("compras_1_local"));
        d.btnCOnfirma->click();
    });
    w->btnLocal->click();
    }
    // If the check fails, the message joins every location the list offered, as the handler
    // collected them.
    QVERIFY2(w->edtLocal->text().startsWith(QStringLiteral("CENTRO DE DISTRIBUIÇÃO / ")), qPrintable(locais.join(u'|')));
    w->edtDocumento->setText(QStringLiteral("NF 45821"));

    QList<int> itens;
    const QList<std::pair<int, double>> linhas{{12, 7.35}, {4, 129.9}};
    for (const auto &[qtd, unitario] : linhas) {
        AoAbrir<TfrmMontaListBox> escolheItem([&](TfrmMontaListBox &d) {
            QCOMPARE(d.lblTitulo->text(), QStringLiteral("SELECIONE O ITEM"));
            QVERIFY(d.lsbLista->count() > 2);
            // itens grows by one on each pass, so the first line takes row 0 and the second takes
            // row 1. Each row's UserRole value is used below as an idItemLocal.
            d.lsbLista->setCurrentRow(int(itens.size()));
            itens << d.lsbLista->currentItem()->data(Qt::UserRole).toInt();
            d.btnCOnfirma->click();
        });
        w->btnItem->click();
        QVERIFY(!w->edtItem->text().isEmpty());
        // The quantity is cleared and typed as keystrokes, while the unit price is set directly.
        // Recalcula then refreshes the line before btnIncluir adds it to the grid.
        w->edtQuantidade->Clear();
        QTest::keyClicks(w->edtQuantidade, QString::number(qtd));
        w->edtValorUnitario->SetValor(unitario);
        w->Recalcula();
        w->btnIncluir->click();
    }
    QCOMPARE(w->grdItens->rowCount(), 2);
    const auto valor = [&cat](const QString &sql) { return cat.scalar(sql); };
    QMap<int, qint64> antes;
    QMap<int, qint64> itemDe;
    for (int il : itens) {
        // The stock is read after both lines are in the grid but before btnConcluir. This way the
        // comparison further down measures only what concluding the invoice wrote.
        antes[il] = valor(QStringLiteral("SELECT qtAtual FROM estItemLocal WHERE idItemLocal = %1").arg(il)).toLongLong();
        itemDe[il] = valor(QStringLiteral("SELECT idItem FROM estItemLocal WHERE idItemLocal = %1").arg(il)).toLongLong();
    }
    // 12 × 7,35 = 88,20 and 4 × 129,90 = 519,60, which add up to 607,80, shown with a comma
    // decimal.
    QCOMPARE(w->lblTotalNota->text(), QStringLiteral("Total Nota : R$ 607,80"));

    const QString pdf = svc.folder() + QStringLiteral("/NF 45821.pdf");
    {
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n% nota fiscal de compra\n");
    }
    // Queues the PDF path as the answer to the next file dialog, which btnAnexar opens. The
    // attachment grid then lists the file with the space in its name turned into an underscore.
    svc.dialogs.answerFile(pdf);
    w->btnAnexar->click();
    QCOMPARE(svc.dialogs.last().text, QStringLiteral("Arquivo Salvo com Sucesso!"));
    QCOMPARE(w->grdAnexos->item(0, 0)->text(), QStringLiteral("NF_45821.pdf"));
    Percurso::foto(&p.principal(), QStringLiteral("compras_2_nota"));
    w->btnConcluir->click();
    QCOMPARE(svc.dialogs.last().text, QStringLiteral("Movimentos de Entrada Gravada com Sucesso!"));
    // The total drops back to zero, so the window is cleared once both movements are written.
    QCOMPARE(w->lblTotalNota->text(), QStringLiteral("Total Nota : R$ 0,00"));

    // both stocks and the catalog prices follow the invoice
    for (int k = 0; k < 2; ++k) {
        const int il = itens.at(k);
        // Each stock rises by exactly its line's quantity: +12 for the first item local and +4 for
        // the second.
        QCOMPARE(valor(QStringLiteral("SELECT qtAtual FROM estItemLocal WHERE idItemLocal = %1").arg(il)).toLongLong(), antes[il] + linhas.at(k).first);
        QCOMPARE(valor(QStringLiteral("SELECT vlCompra FROM estItem WHERE idItem = %1").arg(itemDe[il])).toDouble(), linhas.at(k).second);
    }

    // the movement window shows the same attachment on both movements
    QVERIFY(p.menu(QStringLiteral("Movimentos")));
    auto *mov = p.janela<TfrmCadMovimento>();
    QVERIFY(mov);
    QStringList anexos;
    for (int il : itens) {
        // The newest movement of type 3 for each item local is taken as the one the invoice just
        // wrote.
        const qint64 id = valor(QStringLiteral("SELECT MAX(idMovimento) FROM estMovimento WHERE idItemLocal = %1 AND idTipoMovimento = 3").arg(il)).toLongLong();
        QVERIFY2(mov->QRY->locate(QStringLiteral("idMovimento"), id), "the new purchase is in the movement list");
        // SetFields loads the located row into the window, which fills its attachment grid.
        mov->SetFields();
        QCOMPARE(mov->grdAnexos->rowCount(), 1);
        anexos << mov->grdAnexos->item(0, 0)->text();
    }
    QCOMPARE(anexos, (QStringList{QStringLiteral("NF_45821.pdf"), QStringLiteral("NF_45821.pdf")}));
    Percurso::foto(&p.principal(), QStringLiteral("compras_3_movimento"));

    // this month's apportionment waits for the demo transfer still to be accepted
    QVERIFY(p.menu(QStringLiteral("Rateio Regional")));
    auto *rateio = p.janela<TfrmRateioRegional>();
    QVERIFY(rateio);
    // The default period is the whole month of the fixed clock, 10 March 2026.
    QCOMPARE(rateio->edtDataInicial->text(), QStringLiteral("01/03/2026"));
    QCOMPARE(rateio->edtDataFinal->text(), QStringLiteral("31/03/2026"));
    rateio->btnVisualizar->click();
    QCOMPARE(svc.dialogs.last().text, QStringLiteral("O período selecionado possui pendências nas transferências."));
    Percurso::foto(&p.principal(), QStringLiteral("compras_4_rateio"));
    p.sai();
}

VARNELO_TEST_MAIN(TestPercursoCompras)
#include "tst_compras_percurso.moc"
