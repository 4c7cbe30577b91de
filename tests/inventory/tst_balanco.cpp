/*
 * Exercises TfrmCadBalanco, the stock count window, on an InvMundo where init gives ALMOXARIFADO
 * three countable item locals plus three more that must not be listed, and puts a fourth in
 * another location. Each test builds a count through novaContagem (insert, name, branch, then
 * location), fills the cQtdBalanco column of the grid, saves with the toolbar and reads estBalanco
 * and estItemBalanco back with SQL. Some tests call SPIestBalanco and SPIestItemBalanco directly.
 * Others delete rows behind the open window so that a save fails midway, then check that nothing
 * of it remains.
 */
#include "app/Database.h"
#include "inventory/balanco/CadBalanco.h"
#include "support_inventory.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>

// Stock counts: the count grid of a location, its lines (one per item local, a blank cell is 0),
// the checks made before anything is written and a save that is written whole or not at all.
class TestBalanco : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m.reset(); }
    void contagemEmBrancoGravaZeroParaCadaItem();
    void regravarMantemUmaLinhaPorItemLocal();
    void celulaDaContagem_data();
    void celulaDaContagem();
    void localNaoEscolhidoRecusado();
    void falhaNoMeioNaoGravaNada_data();
    void falhaNoMeioNaoGravaNada();
    void contagemDeLocalAlheioEFinalizacao();
    void trocarDeLocalDescartaLinhasAntigas();

private:
    // A new count of ALMOXARIFADO (branch CENTRO), chosen as a user clicks the two lists.
    void novaContagem(TfrmCadBalanco &w, qint64 local, const QString &nome = QStringLiteral("CONTAGEM"));
    void abre(TfrmCadBalanco &w, const QString &nome);
    // Returns the text of a grid cell by row and column.
    static QString celula(const TfrmCadBalanco &w, int linha, int coluna) { return w.grdItens->item(linha, coluna)->text(); }
    // A zero key counts the lines of every count.
    int linhas(qint64 balanco = 0)
    {
        return m->valor(balanco ? QStringLiteral("SELECT COUNT(*) FROM estItemBalanco WHERE idBalanco = %1").arg(balanco)
                                : QStringLiteral("SELECT COUNT(*) FROM estItemBalanco"))
            .toInt();
    }

    std::unique_ptr<InvMundo> m;
    qint64 caneta = 0, lapis = 0, papel = 0;   // item locals of ALMOXARIFADO listed in the count
};

void TestBalanco::init()
{
    m = std::make_unique<InvMundo>();
    // user 1 counts type CONSUMO only
    m->exec(QStringLiteral("INSERT INTO estUsuarioTipoItem (idTipoItem, idUsuario) VALUES (1, 1)"));
    // Stocks of 5, 3 and 12 appear in the cQtdAtual column.
    caneta = m->itemLocal(m->item(QStringLiteral("CANETA")), m->local, 5);
    lapis = m->itemLocal(m->item(QStringLiteral("LÁPIS")), m->local, 3);
    papel = m->itemLocal(m->item(QStringLiteral("PAPEL A4")), m->local, 12);
    // not listed: nothing in stock, deactivated here, a type the user does not count, another location
    m->itemLocal(m->item(QStringLiteral("BORRACHA")), m->local, 0);
    m->itemLocal(m->item(QStringLiteral("CLIPES")), m->local, 4, true);
    m->itemLocal(m->item(QStringLiteral("SEGREDO"), m->tipoRestrito, m->grupoOculto), m->local, 9);
    m->itemLocal(m->item(QStringLiteral("GRAMPO")), m->local2, 7);
}

void TestBalanco::novaContagem(TfrmCadBalanco &w, qint64 local, const QString &nome)
{
    // Insert switches the window to the data tab, as the next line checks.
    clica(w, w.tbtInclui);
    QCOMPARE(w.PGC->currentWidget(), w.tbsDados);
    w.edtNome->setText(nome);
    // The location's branch is read first because the location list is looked up only after the
    // branch is activated.
    const qint64 filial = m->valor(QStringLiteral("SELECT idFilial FROM estLocal WHERE idLocal = %1").arg(local)).toLongLong();
    const int f = w.cbbFilial->findData(int(filial));
    // Index 0 is the placeholder, so a real entry is above 0.
    QVERIFY(f > 0);
    w.cbbFilial->setCurrentIndex(f);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand, as a user's click
    // would.
    emit w.cbbFilial->activated(f);
    const int l = w.cbbLocal->findData(int(local));
    QVERIFY(l > 0);
    w.cbbLocal->setCurrentIndex(l);
    emit w.cbbLocal->activated(l);
}

void TestBalanco::abre(TfrmCadBalanco &w, const QString &nome)
{
    w.PGC->setCurrentWidget(w.tbsLista);
    // Finds the record in the list's query, and the double click opens it in the data tab.
    QVERIFY(w.QRY->locate(QStringLiteral("nmBalanco"), nome));
    w.dbgDblClick();
    QCOMPARE(w.PGC->currentWidget(), w.tbsDados);
}

void TestBalanco::contagemEmBrancoGravaZeroParaCadaItem()
{
    TfrmCadBalanco w;
    w.show();
    QCOMPARE(w.cbbFilial->itemText(0), QStringLiteral("- SELECIONE UMA FILIAL -"));
    novaContagem(w, m->local);
    QCOMPARE(w.cbbLocal->itemText(0), QStringLiteral("- SELECIONE UM LOCAL -"));
    QCOMPARE(w.cbbLocal->currentText(), QStringLiteral("CENTRO - ALMOXARIFADO"));
    // Only CANETA, LÁPIS and PAPEL A4 are listed.
    QCOMPARE(w.grdItens->rowCount(), 3);
    QCOMPARE(celula(w, 0, TfrmCadBalanco::cItem), QStringLiteral("CANETA"));
    QCOMPARE(celula(w, 0, TfrmCadBalanco::cGrupo), QStringLiteral("ESCRITÓRIO"));
    QCOMPARE(celula(w, 0, TfrmCadBalanco::cQtdAtual), QStringLiteral("5"));
    QCOMPARE(celula(w, 1, TfrmCadBalanco::cItem), QStringLiteral("LÁPIS"));
    QCOMPARE(celula(w, 2, TfrmCadBalanco::cItem), QStringLiteral("PAPEL A4"));
    for (int r = 0; r < 3; ++r)
        QVERIFY(celula(w, r, TfrmCadBalanco::cQtdBalanco).isEmpty());
    // The current stock is read-only, while the count cell is editable.
    QVERIFY(!(w.grdItens->item(0, TfrmCadBalanco::cQtdAtual)->flags() & Qt::ItemIsEditable));
    QVERIFY(w.grdItens->item(0, TfrmCadBalanco::cQtdBalanco)->flags() & Qt::ItemIsEditable);

    // The movement count taken before saving lets the test show that the save adds none.
    const int movimentos = m->valor(QStringLiteral("SELECT COUNT(*) FROM estMovimento")).toInt();
    clica(w, w.tbtGrava);
    QVERIFY2(m->dialogs().messages.isEmpty(), qPrintable(m->dialogs().texts().join(u'|')));
    const qint64 id = m->valor(QStringLiteral("SELECT idBalanco FROM estBalanco WHERE nmBalanco = 'CONTAGEM'")).toLongLong();
    QVERIFY(id > 0);
    // After the save, ChaveID holds the new key.
    QCOMPARE(w.ChaveID, int(id));
    QCOMPARE(m->valor(QStringLiteral("SELECT idLocal FROM estBalanco WHERE idBalanco = %1").arg(id)).toLongLong(), m->local);
    QCOMPARE(m->valor(QStringLiteral("SELECT idUsuario FROM estBalanco WHERE idBalanco = %1").arg(id)).toInt(), 1);
    QCOMPARE(linhas(id), 3);
    // Three blank cells are saved as 0, so the sum is 0.
    QCOMPARE(m->valor(QStringLiteral("SELECT SUM(qtBalanco) FROM estItemBalanco WHERE idBalanco = %1").arg(id)).toInt(), 0);
    // a count writes no movement and changes no stock
    QCOMPARE(m->valor(QStringLiteral("SELECT COUNT(*) FROM estMovimento")).toInt(), movimentos);
    QCOMPARE(m->valor(QStringLiteral("SELECT qtAtual FROM estItemLocal WHERE idItemLocal = %1").arg(caneta)).toInt(), 5);

    // opened again it shows the zeros it saved
    TfrmCadBalanco outra;
    outra.show();
    abre(outra, QStringLiteral("CONTAGEM"));
    QCOMPARE(outra.cbbFilial->currentText(), QStringLiteral("CENTRO"));
    QCOMPARE(TGeral::CbbChave(outra.cbbLocal), int(m->local));
    QCOMPARE(outra.grdItens->rowCount(), 3);
    QCOMPARE(celula(outra, 2, TfrmCadBalanco::cQtdBalanco), QStringLiteral("0"));
}

void TestBalanco::regravarMantemUmaLinhaPorItemLocal()
{
    TfrmCadBalanco w;
    w.show();
    novaContagem(w, m->local);
    // This sets CANETA to 4 and PAPEL to 11, and leaves LÁPIS blank, which is saved as 0.
    w.grdItens->item(0, TfrmCadBalanco::cQtdBalanco)->setText(QStringLiteral("4"));
    w.grdItens->item(2, TfrmCadBalanco::cQtdBalanco)->setText(QStringLiteral("11"));
    clica(w, w.tbtGrava);
    const qint64 id = w.ChaveID;
    QCOMPARE(linhas(id), 3);

    clica(w, w.tbtAltera);
    QCOMPARE(celula(w, 0, TfrmCadBalanco::cQtdBalanco), QStringLiteral("4"));
    QCOMPARE(celula(w, 1, TfrmCadBalanco::cQtdBalanco), QStringLiteral("0"));
    w.grdItens->item(1, TfrmCadBalanco::cQtdBalanco)->setText(QStringLiteral("2"));
    // Clearing PAPEL writes 0 on the next save.
    w.grdItens->item(2, TfrmCadBalanco::cQtdBalanco)->setText(QString());
    clica(w, w.tbtGrava);
    QVERIFY2(m->dialogs().messages.isEmpty(), qPrintable(m->dialogs().texts().join(u'|')));
    QCOMPARE(linhas(id), 3);
    // The second save updates the lines rather than appending: the count stays at 3, with 3
    // distinct item locals.
    QCOMPARE(m->valor(QStringLiteral("SELECT COUNT(DISTINCT idItemLocal) FROM estItemBalanco WHERE idBalanco = %1").arg(id)).toInt(), 3);
    QCOMPARE(m->valor(QStringLiteral("SELECT qtBalanco FROM estItemBalanco WHERE idBalanco = %1 AND idItemLocal = %2").arg(id).arg(caneta)).toInt(), 4);
    QCOMPARE(m->valor(QStringLiteral("SELECT qtBalanco FROM estItemBalanco WHERE idBalanco = %1 AND idItemLocal = %2").arg(id).arg(lapis)).toInt(), 2);
    QCOMPARE(m->valor(QStringLiteral("SELECT qtBalanco FROM estItemBalanco WHERE idBalanco = %1 AND idItemLocal = %2").arg(id).arg(papel)).toInt(), 0);

    // the line procedure run twice for one pair keeps one line too (the unique index stands behind it)
    TStoredProc sp(nullptr, QStringLiteral("SPIestItemBalanco"));
    // Both calls target the same pair and each returns 1. The second overwrites with 8, and
    // @idItemBalanco points at that line.
    for (int qt : {7, 8}) {
        sp.setParam(QStringLiteral("@idBalanco"), id);
        sp.setParam(QStringLiteral("@idItemLocal"), caneta);
        sp.setParam(QStringLiteral("@qtBalanco"), qt);
        sp.execProc();
        QCOMPARE(sp.retorno(), 1);
    }
    QCOMPARE(linhas(id), 3);
    QCOMPARE(m->valor(QStringLiteral("SELECT qtBalanco FROM estItemBalanco WHERE idItemBalanco = %1").arg(sp.param(QStringLiteral("@idItemBalanco")).toLongLong())).toInt(), 8);
}

void TestBalanco::celulaDaContagem_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("gravado");   // -1: refused
    // Blanks are trimmed, so "   " is saved as 0 and " 7 " as 7.
    QTest::newRow("blank") << QStringLiteral("   ") << 0;
    QTest::newRow("blanks around") << QStringLiteral(" 7 ") << 7;
    QTest::newRow("zero") << QStringLiteral("0") << 0;
    QTest::newRow("letters") << QStringLiteral("dez") << -1;
    QTest::newRow("decimal comma") << QStringLiteral("2,5") << -1;
    QTest::newRow("decimal point") << QStringLiteral("2.5") << -1;
    QTest::newRow("negative") << QStringLiteral("-1") << -1;
    // Eleven digits, above 2147483647.
    QTest::newRow("too large") << QStringLiteral("99999999999") << -1;
}

// A cell is checked before anything is written: a refused one names its row, and neither the
// header nor the rows before it are saved.
void TestBalanco::celulaDaContagem()
{
    QFETCH(QString, texto);
    QFETCH(int, gravado);
    TfrmCadBalanco w;
    w.show();
    novaContagem(w, m->local);
    // Row 0 is valid, so a refusal on row 1 shows that the rows before it are not written.
    w.grdItens->item(0, TfrmCadBalanco::cQtdBalanco)->setText(QStringLiteral("5"));
    w.grdItens->item(1, TfrmCadBalanco::cQtdBalanco)->setText(texto);
    clica(w, w.tbtGrava);
    if (gravado < 0) {
        QCOMPARE(m->dialogs().last().text, QStringLiteral("A quantidade do balanço da linha 2 (LÁPIS) deve ser um número inteiro não negativo: \"%1\".")
                                               .arg(texto.trimmed()));
        // The window stays in insert mode with the cursor on the refused row.
        QCOMPARE(w.Op(), TOperacao::i);
        QCOMPARE(w.grdItens->currentRow(), 1);
        QCOMPARE(m->valor(QStringLiteral("SELECT COUNT(*) FROM estBalanco")).toInt(), 0);
        QCOMPARE(linhas(), 0);
    } else {
        QVERIFY2(m->dialogs().messages.isEmpty(), qPrintable(m->dialogs().texts().join(u'|')));
        QCOMPARE(m->valor(QStringLiteral("SELECT qtBalanco FROM estItemBalanco WHERE idItemLocal = %1").arg(lapis)).toInt(), gravado);
        QCOMPARE(linhas(), 3);
    }
}

void TestBalanco::localNaoEscolhidoRecusado()
{
    TfrmCadBalanco w;
    w.show();
    clica(w, w.tbtInclui);
    w.edtNome->setText(QStringLiteral("SEM LOCAL"));
    clica(w, w.tbtGrava);
    // No location was chosen, so the combo is still on its placeholder.
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Escolha o local do balanço."));
    QCOMPARE(m->valor(QStringLiteral("SELECT COUNT(*) FROM estBalanco")).toInt(), 0);

    // the procedure refuses the placeholder's key as well
    TStoredProc sp(nullptr, QStringLiteral("SPIestBalanco"));
    sp.setParam(QStringLiteral("@nmBalanco"), QStringLiteral("SEM LOCAL"));
    sp.setParam(QStringLiteral("@dtBalanco"), QDateTime(QDate(2026, 3, 1), QTime()));
    // 0 is the placeholder's key.
    sp.setParam(QStringLiteral("@idLocal"), 0);
    try {
        sp.execProc();
        QFAIL("location 0 was accepted");
    } catch (const DbError &e) {
        QCOMPARE(e.message(), QStringLiteral("Escolha o local do balanço."));
    }
    QCOMPARE(m->valor(QStringLiteral("SELECT COUNT(*) FROM estBalanco")).toInt(), 0);
}

void TestBalanco::falhaNoMeioNaoGravaNada_data()
{
    QTest::addColumn<bool>("alterando");
    QTest::newRow("new count") << false;
    QTest::newRow("count saved before") << true;
}

// An item local removed by another workstation while the grid was open: its line fails, and the
// header and the lines already sent are undone with it.
void TestBalanco::falhaNoMeioNaoGravaNada()
{
    QFETCH(bool, alterando);
    TfrmCadBalanco w;
    w.show();
    novaContagem(w, m->local, QStringLiteral("ANTES"));
    // In the saved case, the first save writes CANETA 1, and the count is then renamed so a
    // rollback shows in the name.
    if (alterando) {
        w.grdItens->item(0, TfrmCadBalanco::cQtdBalanco)->setText(QStringLiteral("1"));
        clica(w, w.tbtGrava);
        clica(w, w.tbtAltera);
        w.edtNome->setText(QStringLiteral("DEPOIS"));
    }
    w.grdItens->item(0, TfrmCadBalanco::cQtdBalanco)->setText(QStringLiteral("9"));
    // Removes LÁPIS's lines and its item local behind the window, so its line in this save fails.
    m->exec(QStringLiteral("DELETE FROM estItemBalanco WHERE idItemLocal = %1; DELETE FROM estItemLocal WHERE idItemLocal = %1").arg(lapis));
    m->dialogs().clear();
    clica(w, w.tbtGrava);
    const QString texto = m->dialogs().last().text;
    QVERIFY2(texto.startsWith(QStringLiteral("Aconteceu um erro ao tentar gravar: ")) && texto.contains(QStringLiteral("Erro ao definir itens do balanço!"))
                 && texto.contains(QStringLiteral("LÁPIS")),
             qPrintable(texto));
    // The window stays in the mode it was in.
    QCOMPARE(w.Op(), alterando ? TOperacao::u : TOperacao::i);
    if (alterando) {
        QCOMPARE(m->valor(QStringLiteral("SELECT nmBalanco FROM estBalanco")).toString(), QStringLiteral("ANTES"));
        QCOMPARE(m->valor(QStringLiteral("SELECT qtBalanco FROM estItemBalanco WHERE idItemLocal = %1").arg(caneta)).toInt(), 1);
        // The first save wrote 3 lines, and the test deleted LÁPIS's line, leaving 2.
        QCOMPARE(linhas(), 2);   // the first save's lines but the removed item's
    } else {
        QCOMPARE(m->valor(QStringLiteral("SELECT COUNT(*) FROM estBalanco")).toInt(), 0);
        QCOMPARE(linhas(), 0);
    }
}

void TestBalanco::contagemDeLocalAlheioEFinalizacao()
{
    // A count by user 2 of location 3, which user 1 has not been granted.
    m->exec(QStringLiteral("INSERT INTO estBalanco (idBalanco, nmBalanco, idUsuario, idLocal, dtBalanco) VALUES (1, 'DEPÓSITO DE OUTRO', 2, 3, '2026-02-01 00:00:00.000')"));
    TfrmCadBalanco w;
    w.show();
    abre(w, QStringLiteral("DEPÓSITO DE OUTRO"));
    QCOMPARE(w.cbbFilial->currentText(), QStringLiteral("CENTRO"));
    // The location combo stays on the placeholder and the grid stays empty.
    QCOMPARE(w.cbbLocal->currentIndex(), 0);   // not one of the user's locations
    QCOMPARE(w.grdItens->rowCount(), 0);
    QVERIFY(TfrmCad::Vazio(w.mskFinalizacao));
    QCOMPARE(w.dtpData->date(), QDate(2026, 2, 1));

    // a count of the user's location: the closing date typed is saved as that day, blank as NULL
    novaContagem(w, m->local, QStringLiteral("FECHADA"));
    // 31/02/2026 is not a real date.
    QTest::keyClicks(w.mskFinalizacao, QStringLiteral("31022026"));
    clica(w, w.tbtGrava);
    QCOMPARE(m->dialogs().last().text, QStringLiteral("A data de finalização é inválida."));
    w.mskFinalizacao->clear();
    QTest::keyClicks(w.mskFinalizacao, QStringLiteral("15032026"));
    clica(w, w.tbtGrava);
    QCOMPARE(m->valor(QStringLiteral("SELECT CAST(dtFim AS DATE) FROM estBalanco WHERE nmBalanco = 'FECHADA'")).toDate(), QDate(2026, 3, 15));
    clica(w, w.tbtAltera);
    QCOMPARE(w.mskFinalizacao->text(), QStringLiteral("15/03/2026"));
    w.mskFinalizacao->clear();
    clica(w, w.tbtGrava);
    // Clearing the field saves dtFim as NULL.
    QVERIFY(m->valor(QStringLiteral("SELECT dtFim FROM estBalanco WHERE nmBalanco = 'FECHADA'")).isNull());
}

void TestBalanco::trocarDeLocalDescartaLinhasAntigas()
{
    // GRAMPO is the only item local of location 2.
    const qint64 grampo = m->valor(QStringLiteral("SELECT idItemLocal FROM estItemLocal WHERE idLocal = %1").arg(m->local2)).toLongLong();
    TfrmCadBalanco w;
    w.show();
    novaContagem(w, m->local);
    clica(w, w.tbtGrava);
    QCOMPARE(linhas(w.ChaveID), 3);
    clica(w, w.tbtAltera);
    // Branch 2, NORTE, owns LOJA.
    const int f = w.cbbFilial->findData(2);
    w.cbbFilial->setCurrentIndex(f);
    emit w.cbbFilial->activated(f);
    const int l = w.cbbLocal->findData(int(m->local2));
    w.cbbLocal->setCurrentIndex(l);
    emit w.cbbLocal->activated(l);
    QCOMPARE(w.grdItens->rowCount(), 1);
    w.grdItens->item(0, TfrmCadBalanco::cQtdBalanco)->setText(QStringLiteral("6"));
    clica(w, w.tbtGrava);
    QVERIFY2(m->dialogs().messages.isEmpty(), qPrintable(m->dialogs().texts().join(u'|')));
    // Changing the location drops the three old lines and leaves only GRAMPO's.
    QCOMPARE(linhas(w.ChaveID), 1);
    QCOMPARE(m->valor(QStringLiteral("SELECT qtBalanco FROM estItemBalanco WHERE idItemLocal = %1").arg(grampo)).toInt(), 6);
}

VARNELO_TEST_MAIN(TestBalanco)
#include "tst_balanco.moc"
