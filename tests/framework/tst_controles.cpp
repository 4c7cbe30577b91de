/*
 * Tests the numeric edits TFloatEdt and TIntegerEdt, the search button edit, TQueryModel's display
 * formats and TDBGrid columns, the model's paged lazy fetching, and two small dialogs. Tests that
 * use the database build their own TestCatalogue and tables locally, so nothing carries over
 * between them. Dialog tests create TestServices, whose scripted dialogs record every message
 * shown for later checks. Numbers appear with a comma for decimals, and with a dot for thousands
 * in grid text.
 */
#include "framework/BtnEdit.h"
#include "app/DbGrid.h"
#include "framework/Dialogos.h"
#include "framework/NumericEdits.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

// Numeric edits, the button edit, the data grid and its lazy list query, and the two small dialogs.
class TestControles : public QObject {
    Q_OBJECT
private slots:
    void floatEdtTyping_data();
    void floatEdtTyping();
    void floatEdtRules();
    void integerEdtRules_data();
    void integerEdtRules();
    void btnEdit();
    void displayFormats_data();
    void displayFormats();
    void gridColumns();
    void lazyList();
    void lazyListSurvivesRollback();
    void choiceList();
    void messageDialog();
};

namespace {
// Types keys into the edit the way a user does: at the caret, after selecting everything when asked.
void digita(QLineEdit *e, const QString &teclas, bool selecionaTudo)
{
    // Selecting everything first makes the keys replace the edit's starting text instead of being
    // inserted into it.
    if (selecionaTudo)
        e->selectAll();
    QTest::keyClicks(e, teclas);
}
}

void TestControles::floatEdtTyping_data()
{
    // caret is the expected cursor position after typing.
    QTest::addColumn<QString>("teclas");   // typed over the whole text
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("valor");
    QTest::addColumn<int>("caret");
    QTest::newRow("whole number") << "12" << "12" << 12.0 << 2;
    // The comma completes the text to two decimals, but the caret stays just after it at 3, so the
    // next digit overwrites the first zero: "12,5" gives "12,50" with the caret at 4.
    QTest::newRow("comma after a whole number") << "12," << "12,00" << 12.0 << 3;
    QTest::newRow("decimals typed after the comma") << "12,5" << "12,50" << 12.5 << 4;
    QTest::newRow("two decimals") << "12,57" << "12,57" << 12.57 << 5;
    QTest::newRow("a letter is undone") << "12,5x" << "12,50" << 12.5 << 5;
    // An invalid first key leaves "0" with the caret after the digit, at 1.
    QTest::newRow("letter alone falls back to 0") << "x" << "0" << 0.0 << 1;
    QTest::newRow("negative") << "-3" << "-3" << -3.0 << 2;
    // The dot is dropped: "1.5" becomes "15", value 15.
    QTest::newRow("dot is not the decimal separator") << "1.5" << "15" << 15.0 << 2;
}

void TestControles::floatEdtTyping()
{
    QFETCH(QString, teclas);
    QFETCH(QString, texto);
    QFETCH(double, valor);
    QFETCH(int, caret);
    QWidget pai;
    // The edit gets a parent because a parentless edit converts nothing, as the end of
    // floatEdtRules shows.
    auto *e = new TFloatEdt(&pai);
    QCOMPARE(e->text(), QStringLiteral("0,00"));
    QCOMPARE(e->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    digita(e, teclas, true);
    QCOMPARE(e->text(), texto);
    QCOMPARE(e->Valor(), valor);
    QCOMPARE(e->cursorPosition(), caret);
}

void TestControles::floatEdtRules()
{
    QWidget pai;
    auto *e = new TFloatEdt(&pai);
    QSignalSpy mudou(e, &TNumericEdt::OnChange);

    // clearing shows 0 with the caret after the digit
    e->setText(QStringLiteral("7,25"));
    e->selectAll();
    // Backspace deletes the whole selection, leaving "0" with the caret at 1 and value 0.
    QTest::keyClick(e, Qt::Key_Backspace);
    QCOMPARE(e->text(), QStringLiteral("0"));
    QCOMPARE(e->cursorPosition(), 1);
    QCOMPARE(e->Valor(), 0.0);

    // "-" alone stays as typed and does not notify
    mudou.clear();
    digita(e, QStringLiteral("-"), true);
    QCOMPARE(e->text(), QStringLiteral("-"));
    QCOMPARE(mudou.count(), 0);
    // Adding "2" completes the number to -2, and only then is one change signalled.
    QTest::keyClicks(e, QStringLiteral("2"));
    QCOMPARE(e->Valor(), -2.0);
    QCOMPARE(mudou.count(), 1);

    // one decimal stays single; the value keeps two decimals at most
    e->setText(QStringLiteral("3,5"));
    QCOMPARE(e->text(), QStringLiteral("3,5"));
    QCOMPARE(e->Valor(), 3.5);
    // Three decimals round to two in both text and value: 1,239 becomes 1,24.
    e->setText(QStringLiteral("1,239"));
    QCOMPARE(e->text(), QStringLiteral("1,24"));
    QCOMPARE(e->Valor(), 1.24);

    // SetValor with the current value leaves the text alone
    e->setText(QStringLiteral("3,5"));
    mudou.clear();
    e->SetValor(3.5);
    QCOMPARE(e->text(), QStringLiteral("3,5"));
    QCOMPARE(mudou.count(), 0);
    // A new value is signalled once and written with two decimals and no thousands dot, unlike the
    // grid's "1.234,56".
    e->SetValor(1234.5);
    QCOMPARE(e->text(), QStringLiteral("1234,50"));
    QCOMPARE(mudou.count(), 1);

    // leaving the control shows two decimals; Clear gives 0
    e->setText(QStringLiteral("3,5"));
    // The FocusOut event is sent directly, so no shown or active window is needed.
    QFocusEvent saida(QEvent::FocusOut);
    QApplication::sendEvent(e, &saida);
    QCOMPARE(e->text(), QStringLiteral("3,50"));
    e->Clear();
    QCOMPARE(e->Valor(), 0.0);

    // without a parent nothing is converted (and nothing notified)
    TFloatEdt solto;
    QSignalSpy mudouSolto(&solto, &TNumericEdt::OnChange);
    solto.setText(QStringLiteral("abc"));
    QCOMPARE(solto.text(), QStringLiteral("abc"));
    QCOMPARE(mudouSolto.count(), 0);
}

void TestControles::integerEdtRules_data()
{
    // inicial is set first and the caret put at its end; an empty or "0" start is selected, so the
    // keys replace it.
    QTest::addColumn<QString>("inicial");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("valor");
    QTest::newRow("digits") << "0" << "125" << "125" << 125;
    QTest::newRow("letter undone") << "12" << "a" << "12" << 12;
    QTest::newRow("comma undone") << "12" << "," << "12" << 12;
    // From an empty start, "007" ends as "7".
    QTest::newRow("leading zeros dropped") << "" << "007" << "7" << 7;
    // 999999999 followed by "99" would be 99999999999, beyond 2147483647, so those keys are
    // rejected and the last value stays.
    QTest::newRow("overflow keeps the last value") << "999999999" << "99" << "999999999" << 999999999;
    // A lone minus stays in the text while the value reads 0.
    QTest::newRow("minus alone") << "" << "-" << "-" << 0;
    QTest::newRow("negative") << "" << "-40" << "-40" << -40;
}

void TestControles::integerEdtRules()
{
    QFETCH(QString, inicial);
    QFETCH(QString, teclas);
    QFETCH(QString, texto);
    QFETCH(int, valor);
    QWidget pai;
    auto *e = new TIntegerEdt(&pai);
    QCOMPARE(e->text(), QStringLiteral("0"));
    e->setText(inicial);
    // end(false) moves the caret to the end without selecting anything.
    e->end(false);
    if (inicial.isEmpty() || inicial == QLatin1String("0"))
        e->selectAll();
    QTest::keyClicks(e, teclas);
    QCOMPARE(e->text(), texto);
    QCOMPARE(e->Valor(), valor);
}

void TestControles::btnEdit()
{
    QWidget pai;
    auto *edit = new QLineEdit(&pai);
    auto *botao = new QToolButton(&pai);
    edit->setGeometry(10, 10, 100, 22);
    // The edit spans x 10 to 109, so a button starting at 109 touches its right edge and BtnEdit
    // joins them.
    botao->setGeometry(109, 10, 30, 22);   // touching the edit's right edge
    BtnEdit(edit, botao);
    // The new width, 130, is the old 100 plus the button's 30. The button moves inside the edit,
    // shrinks to 25 and fits within its width.
    QCOMPARE(edit->width(), 130);
    QCOMPARE(botao->parentWidget(), edit);
    QCOMPARE(botao->toolTip(), QStringLiteral("Pesquisar..."));
    QCOMPARE(botao->width(), 25);
    QVERIFY(botao->geometry().right() < edit->width());

    QFocusEvent entra(QEvent::FocusIn), sai(QEvent::FocusOut);
    // Focus-in shows the hint as placeholder text only, and focus-out clears it.
    QApplication::sendEvent(edit, &entra);
    QCOMPARE(edit->placeholderText(), QStringLiteral("Pressione Enter para pesquisar..."));
    QVERIFY(edit->text().isEmpty());   // a hint: typing never mixes with it
    QApplication::sendEvent(edit, &sai);
    QVERIFY(edit->placeholderText().isEmpty());
    QVERIFY(edit->text().isEmpty());

    QSignalSpy clicou(botao, &QAbstractButton::clicked);
    // Return in the edit clicks the button once; a disabled button gets no click.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(clicou.count(), 1);
    botao->setEnabled(false);
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(clicou.count(), 1);

    // an edit placed apart keeps its width
    auto *outro = new QLineEdit(&pai);
    auto *b2 = new QToolButton(&pai);
    outro->setGeometry(10, 40, 100, 22);
    b2->setGeometry(200, 40, 30, 22);
    BtnEdit(outro, b2);
    // The button at x 200 is far from the edit's right edge at 109, so the edit is not widened.
    QCOMPARE(outro->width(), 100);
}

void TestControles::displayFormats_data()
{
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<int>("formato");
    QTest::addColumn<QString>("texto");
    // Money uses a dot for thousands and a comma with two decimals. -0.001 rounds to "0,00",
    // without a sign.
    QTest::newRow("money") << QVariant(1234.56) << int(TFloatColumn) << "1.234,56";
    QTest::newRow("money, millions") << QVariant(-1234567.891) << int(TFloatColumn) << "-1.234.567,89";
    QTest::newRow("money, integer value") << QVariant(qlonglong(5)) << int(TFloatColumn) << "5,00";
    QTest::newRow("money, tiny negative") << QVariant(-0.001) << int(TFloatColumn) << "0,00";
    // Stored date strings are shown as dd/MM/yyyy; the date-time format drops the seconds, and
    // time shows hours and minutes.
    QTest::newRow("date") << QVariant(QStringLiteral("2024-03-15 10:30:00.000")) << int(TDateColumn) << "15/03/2024";
    QTest::newRow("date and time") << QVariant(QStringLiteral("2024-03-15 10:30:45.000")) << int(TDateTimeColumn) << "15/03/2024 10:30";
    QTest::newRow("time") << QVariant(QStringLiteral("2024-03-15 08:05:00.000")) << int(TTimeColumn) << "08:05";
    QTest::newRow("yes") << QVariant(qlonglong(1)) << int(TBooleanColumn) << "Sim";
    QTest::newRow("no") << QVariant(qlonglong(0)) << int(TBooleanColumn) << "Não";
    // A null value shows an empty string.
    QTest::newRow("null") << QVariant() << int(TFloatColumn) << "";
    // With no format, a real keeps its own digits with a comma, a stored date string is shown as a
    // date, and other text is unchanged.
    QTest::newRow("plain real") << QVariant(1234.5) << int(TSemFormato) << "1234,5";
    QTest::newRow("plain stored date") << QVariant(QStringLiteral("2024-03-15 00:00:00.000")) << int(TSemFormato) << "15/03/2024";
    QTest::newRow("plain text") << QVariant(QStringLiteral("Caixa")) << int(TSemFormato) << "Caixa";
}

void TestControles::displayFormats()
{
    QFETCH(QVariant, valor);
    QFETCH(int, formato);
    QFETCH(QString, texto);
    QCOMPARE(TQueryModel::displayText(valor, TFormatoColunaDbGrid(formato)), texto);
}

void TestControles::gridColumns()
{
    TestCatalogue cat;
    cat.exec(QStringLiteral("CREATE TABLE tstValor (idValor INTEGER PRIMARY KEY, nmValor VARCHAR(30), vlValor REAL, dtValor DATETIME, flAtivo BIT)"));
    cat.exec(QStringLiteral("INSERT INTO tstValor VALUES (1, 'Um', 1234.5, '2024-03-15 10:30:00.000', 1)"));
    TDBGrid grid;
    TQueryModel qry;
    // The grid is bound to the model before any SQL is set or opened.
    grid.setDataSet(&qry);
    qry.setSql(QStringLiteral("Select idValor, nmValor, vlValor, dtValor, flAtivo From tstValor (NoLock)"));
    qry.open();
    QCOMPARE(qry.columnCount(), 5);   // no columns: every field

    AdicionaColuna(QStringLiteral("nmValor"), QStringLiteral("Nome"), 120, &grid, TSemFormato);
    // Code 1 gives the money display checked below, "1.234,50", right-aligned.
    AdicionaColuna(QStringLiteral("vlValor"), QStringLiteral("Valor"), 80, &grid, 1);
    AdicionaColuna(QStringLiteral("dtValor"), QStringLiteral("Data"), 90, &grid, TDateColumn);
    AdicionaColuna(QStringLiteral("flAtivo"), QStringLiteral("Ativo"), 40, &grid, 9);   // unknown code: no format
    // Once columns are added, the model shows only those four, in the order they were added: Nome,
    // Valor, Data, Ativo.
    QCOMPARE(qry.columnCount(), 4);
    QCOMPARE(qry.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Valor"));
    QCOMPARE(qry.index(0, 1).data().toString(), QStringLiteral("1.234,50"));
    QCOMPARE(qry.index(0, 2).data().toString(), QStringLiteral("15/03/2024"));
    // With no format, flAtivo shows its raw "1" rather than "Sim".
    QCOMPARE(qry.index(0, 3).data().toString(), QStringLiteral("1"));
    QCOMPARE(grid.columnWidth(0), 120);
    QCOMPARE(qry.index(0, 1).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));

    // set up again after a reopen: the same columns, not twice as many
    qry.open();
    // This overload takes an alignment before the grid. The width 150 replaces 120, and centring
    // applies to both the header and the cells.
    AdicionaColuna(QStringLiteral("nmValor"), QStringLiteral("Nome"), 150, Qt::AlignCenter, &grid);
    QCOMPARE(qry.columnCount(), 4);
    QCOMPARE(grid.columnWidth(0), 150);
    QCOMPARE(qry.headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignHCenter));
    QCOMPARE(qry.index(0, 0).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignHCenter));

    // A field missing from the query throws DbError.
    QVERIFY_THROWS_EXCEPTION(DbError, AdicionaColuna(QStringLiteral("semCampo"), QStringLiteral("X"), 10, &grid, TSemFormato));
}

namespace {
// "Linha 0001" to "Linha 1000", keyed 1 to 1000.
QString milLinhas()
{
    QStringList linhas;
    for (int i = 1; i <= 1000; ++i)
        linhas << QStringLiteral("(%1, 'Linha %2')").arg(i).arg(i, 4, 10, QLatin1Char('0'));
    return QStringLiteral("INSERT INTO tstLinha (idLinha, nmLinha) VALUES ") + linhas.join(QStringLiteral(", "));
}
}

void TestControles::lazyList()
{
    TestCatalogue cat;
    cat.exec(QStringLiteral("CREATE TABLE tstLinha (idLinha INTEGER PRIMARY KEY, nmLinha VARCHAR(30))"));
    cat.exec(milLinhas());
    TDBGrid grid;
    TQueryModel qry;
    grid.setDataSet(&qry);
    grid.resize(400, 300);
    // Only ids greater than :minimo are read; binding 0 keeps all 1000.
    qry.setSql(QStringLiteral("Select idLinha, nmLinha From tstLinha (NoLock) Where idLinha > :minimo Order By nmLinha"));
    qry.bind(QStringLiteral("minimo"), 0);
    qry.open();
    // open reads a single page, leaving more to fetch.
    QCOMPARE(qry.fetchedRows(), TQueryModel::PageSize);
    QVERIFY(qry.canFetchMore(QModelIndex()));
    QCOMPARE(qry.recordCount(), 1000);                 // counted without reading every row
    QCOMPARE(qry.fetchedRows(), TQueryModel::PageSize);
    // After open, the model's current row and the grid's current index are both 0.
    QCOMPARE(qry.recNo(), 0);
    QCOMPARE(grid.currentIndex().row(), 0);
    QCOMPARE(qry.field(QStringLiteral("nmLinha")).asString(), QStringLiteral("Linha 0001"));

    // the grid's selection is the current row, and the other way round
    grid.selectRow(5);
    // Selecting row 5 in the grid moves the model's current record to id 6.
    QCOMPARE(qry.field(QStringLiteral("idLinha")).asInteger(), 6);
    QVERIFY(qry.locate(QStringLiteral("idLinha"), 950));   // reads on until found
    // The record with id 950 sits at row 949; the vertical header marks the current row with "▸".
    QCOMPARE(qry.recNo(), 949);
    QCOMPARE(grid.currentIndex().row(), 949);
    QCOMPARE(qry.headerData(949, Qt::Vertical).toString(), QStringLiteral("▸"));
    // A failed locate reads to the end: all 1000 rows are fetched and nothing remains.
    QVERIFY(!qry.locate(QStringLiteral("idLinha"), 5000));
    QCOMPARE(qry.fetchedRows(), 1000);
    QVERIFY(!qry.canFetchMore(QModelIndex()));

    // counted the same with a row limit, a literal that reads like an ordering, and a descending order
    qry.setSql(QStringLiteral("Select Top 500 idLinha, nmLinha From tstLinha (NoLock) Where nmLinha <> 'x) order by (' Order By nmLinha Desc"));
    qry.open();
    QCOMPARE(qry.fetchedRows(), TQueryModel::PageSize);
    QCOMPARE(qry.recordCount(), 500);
    QCOMPARE(qry.field(QStringLiteral("idLinha")).asInteger(), 1000);

    // an empty result
    qry.setSql(QStringLiteral("Select idLinha, nmLinha From tstLinha (NoLock) Where idLinha > :minimo Order By nmLinha"));
    // No id is greater than 1000, so the result is empty. recNo is -1, and a known field reads
    // null while an unknown one still throws.
    qry.bind(QStringLiteral("minimo"), 1000);
    qry.open();
    QVERIFY(qry.isEmpty());
    QCOMPARE(qry.recNo(), -1);
    QCOMPARE(qry.recordCount(), 0);
    QVERIFY(qry.field(QStringLiteral("nmLinha")).isNull());
    QVERIFY_THROWS_EXCEPTION(DbError, qry.field(QStringLiteral("semCampo")));
}

void TestControles::lazyListSurvivesRollback()
{
    // a client transaction rolled back while a list still has rows to read
    TestCatalogue cat;
    cat.exec(QStringLiteral("CREATE TABLE tstLinha (idLinha INTEGER PRIMARY KEY, nmLinha VARCHAR(30))"));
    cat.exec(milLinhas());
    TQueryModel qry;
    qry.setSql(QStringLiteral("Select idLinha, nmLinha From tstLinha (NoLock) Order By idLinha"));
    // The list is opened with rows left unread before the transaction starts.
    qry.open();
    cat.connection().beginTrans();
    TQuery(QStringLiteral("Insert Into tstLinha (nmLinha) Values ('nova')")).execSql();
    // After the rollback, fetchAll must still finish, keep at least the first page, and the table
    // must hold its 1000 rows again.
    cat.connection().rollbackTrans();
    qry.fetchAll();
    QVERIFY(!qry.canFetchMore(QModelIndex()));
    QVERIFY(qry.fetchedRows() >= TQueryModel::PageSize);
    QCOMPARE(cat.scalar(QStringLiteral("Select Count(*) From tstLinha")).toInt(), 1000);
}

void TestControles::choiceList()
{
    TestCatalogue cat;
    TestServices svc;
    cat.exec(QStringLiteral("CREATE TABLE tstLocal (idLocal INTEGER PRIMARY KEY, nmLocal VARCHAR(30), cdLocal VARCHAR(5))"));
    cat.exec(QStringLiteral("INSERT INTO tstLocal VALUES (1, 'ALMOXARIFADO', 'A1'), (2, 'DEPÓSITO CENTRAL', 'D2'), (3, 'LOJA', 'L3')"));
    QWidget dono;
    // A QPointer is used because the form deletes itself after confirming, and the end of the test
    // checks that.
    QPointer<TfrmMontaListBox> frm = new TfrmMontaListBox(&dono);
    QCOMPARE(frm->windowTitle(), QStringLiteral("Listagem"));
    frm->lblTitulo->setText(QStringLiteral("SELECIONE O LOCAL"));
    // With flFilterQry set, text typed in edtLocaliza filters the list rows; the key and text
    // fields are idLocal and nmLocal.
    frm->flFilterQry = true;
    frm->CampoChave = QStringLiteral("idLocal");
    frm->CampoString = QStringLiteral("nmLocal");
    frm->qryDados->setSql(QStringLiteral("Select idLocal, nmLocal, cdLocal From tstLocal (NoLock) Order By nmLocal"));
    frm->MontaListBox();
    frm->show();
    QCOMPARE(frm->lsbLista->count(), 3);

    QTest::keyClicks(frm->edtLocaliza, QStringLiteral("xyz"));
    QCOMPARE(frm->edtLocaliza->text(), QStringLiteral("XYZ"));   // upper-case input
    QCOMPARE(frm->lsbLista->count(), 0);
    // Confirming with nothing listed shows an error message and leaves the form open.
    QTest::mouseClick(frm->btnCOnfirma, Qt::LeftButton);
    QCOMPARE(svc.dialogs.last().text, QStringLiteral("Não Foi selecionado Nenhum Item!"));
    QCOMPARE(svc.dialogs.last().icon, TIconeMsg::Erro);
    QVERIFY(frm->isVisible());

    frm->edtLocaliza->clear();   // empty filter: everything again
    QCOMPARE(frm->lsbLista->count(), 3);
    // Upper-cased to "CEN", the filter matches only "DEPÓSITO CENTRAL".
    QTest::keyClicks(frm->edtLocaliza, QStringLiteral("cen"));
    QCOMPARE(frm->lsbLista->count(), 1);
    frm->lsbLista->setCurrentRow(0);
    // Return in the filter edit confirms the selected row. This leaves qryDados on that row, so
    // cdLocal reads D2.
    QTest::keyClick(frm->edtLocaliza, Qt::Key_Return);
    QCOMPARE(frm->result(), int(ModalResult::OK));
    QCOMPARE(frm->qryDados->field(QStringLiteral("cdLocal")).asString(), QStringLiteral("D2"));
    // These two calls run the deferred deletion the form scheduled for itself.
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(frm.isNull());   // it frees itself once back in the event loop
}

void TestControles::messageDialog()
{
    TestServices svc;
    TfrmMensagensNOVO_Incluir frm;
    QCOMPARE(frm.windowTitle(), QStringLiteral("Incluir mensagem"));
    frm.show();
    // Text made only of spaces and newlines counts as empty: a message is shown and the form stays
    // open.
    frm.mmoMensagem->setPlainText(QStringLiteral("  \n "));
    QTest::mouseClick(frm.btnOK, Qt::LeftButton);
    QCOMPARE(svc.dialogs.last().text, QStringLiteral("Digite a mensagem."));
    QVERIFY(frm.isVisible());
    frm.mmoMensagem->setPlainText(QStringLiteral("Chegou a mercadoria."));
    // With real text, OK closes the form with ModalResult::OK.
    QTest::mouseClick(frm.btnOK, Qt::LeftButton);
    QCOMPARE(frm.result(), int(ModalResult::OK));
    QVERIFY(!frm.isVisible());
}

VARNELO_TEST_MAIN(TestControles)
#include "tst_controles.moc"
