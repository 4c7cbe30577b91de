/*
 * A test subclass of TfrmCad_SubDetalhe ties the group-and-detail assignment form to three
 * catalogue tables: colours as groups, items as details and tstCorItem linking them. MontaGrupos
 * and MontaSubDetalhes fill the two lists from queries, and SetInsert and SetDelete load the
 * insert and delete procedures' parameters and count each write attempted. TestSubDetalhe builds a
 * fresh catalogue and services in init for every test, drives the form through clicks and tick
 * changes, and reads the link table back with atribuidos to see what a save really wrote. The
 * cases cover opening on the first group, writing only the difference between ticks before and
 * after, undoing a whole save when one write fails, and case- and accent-insensitive sorting.
 */
#include "framework/CadSubDetalhe.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

// Colours (groups) and the items assigned to them, over the test's own tables.
class TfrmCorItemTeste : public TfrmCad_SubDetalhe {
public:
    TfrmCorItemTeste()
    {
        IdentificadorSubDetalhe = QStringLiteral("idItem");
        lsvDetalhe->setHeaderLabels({QStringLiteral("Descrição"), QStringLiteral("Código")});
        spInsere.setProcedureName(QStringLiteral("SPItstCorItem"));
        spExclui.setProcedureName(QStringLiteral("SPDtstCorItem"));
    }
    void MontaGrupos() override
    {
        qryGrupo.setSql(QStringLiteral("Select idCor, nmCor From tstCor (NoLock) Order By nmCor"));
        for (qryGrupo.open(); !qryGrupo.eof(); qryGrupo.next())
            adicionaGrupo(int(qryGrupo.field(QStringLiteral("idCor")).asInteger()), qryGrupo.field(QStringLiteral("nmCor")).asString());
    }
    // The left join lists every item, with Marcado 1 when a link row exists for the selected
    // colour; with SomenteSelecionadas the Where clause keeps only those linked rows.
    void MontaSubDetalhes(bool SomenteSelecionadas) override
    {
        lsvDetalhe->clear();
        QString sql = QStringLiteral("Select I.idItem, I.nmItem, I.cdItem, CASE WHEN CI.idItem IS NULL THEN 0 ELSE 1 END As Marcado "
                                     "From tstItem I (NoLock) Left Join tstCorItem CI (NoLock) On CI.idItem = I.idItem And CI.idCor = :idCor");
        if (SomenteSelecionadas)
            sql += QStringLiteral(" Where CI.idItem Is Not Null");
        qrySubDetalhe.setSql(sql);
        qrySubDetalhe.bind(QStringLiteral("idCor"), GrupoSelecionado());
        for (qrySubDetalhe.open(); !qrySubDetalhe.eof(); qrySubDetalhe.next()) {
            const QString codigo = qrySubDetalhe.field(QStringLiteral("cdItem")).asString();
            adicionaDetalhe(int(qrySubDetalhe.field(QStringLiteral("idItem")).asInteger()), qrySubDetalhe.field(QStringLiteral("nmItem")).asString(),
                            qrySubDetalhe.field(QStringLiteral("Marcado")).asBoolean(), codigo.isEmpty() ? QStringList() : QStringList{codigo});
        }
        // The base step runs only after every row has been added.
        TfrmCad_SubDetalhe::MontaSubDetalhes(SomenteSelecionadas);
    }
    void SetInsert() override
    {
        // Counts attempts, not successes: a write that then fails is still counted.
        ++insercoes;
        spInsere.setParam(QStringLiteral("@idCor"), idGrupo).setParam(QStringLiteral("@idItem"), idDetalhe);
    }
    void SetDelete() override
    {
        ++exclusoes;
        spExclui.setParam(QStringLiteral("@idCor"), idGrupo).setParam(QStringLiteral("@idItem"), idDetalhe);
    }
    // Finds a detail row by its exact text in the first column; nullptr when no row matches.
    QTreeWidgetItem *item(const QString &texto) const
    {
        const auto achados = lsvDetalhe->findItems(texto, Qt::MatchExactly);
        return achados.isEmpty() ? nullptr : achados.first();
    }
    QStringList textos() const
    {
        // Reads column 0 of every top-level row in display order, so tests can check the sort.
        QStringList l;
        for (int k = 0; k < lsvDetalhe->topLevelItemCount(); ++k)
            l << lsvDetalhe->topLevelItem(k)->text(0);
        return l;
    }
    int insercoes = 0, exclusoes = 0;
};

class TestSubDetalhe : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensOnFirstGroup();
    void tickAndUntickWritesNothing();
    void savesTheDifference();
    void failedSaveLeavesAssignmentAsItWas();
    void markAllAndSort();
    void escapeCloses();
    void accentedNamesSortBesideTheirLetter();

private:
    // Reads one colour's link rows straight from the catalogue in id order, joined by commas; with
    // the seed data colour 1 gives 1,3.
    QString atribuidos(int cor)
    {
        TQuery q(QStringLiteral("Select idItem From tstCorItem Where idCor = :cor Order By idItem"), &m_cat->connection());
        QStringList itens;
        for (q.bind(QStringLiteral("cor"), cor).open(); !q.eof(); q.next())
            itens << q.field(0).asString();
        return itens.join(u',');
    }
    std::unique_ptr<TestCatalogue> m_cat;
    std::unique_ptr<TestServices> m_svc;
};

void TestSubDetalhe::init()
{
    m_cat = std::make_unique<TestCatalogue>();
    m_svc = std::make_unique<TestServices>();
    // Azul sorts before Verde, so it is the first group, holding items 1 and 3, banana and cereja.
    // Names mix upper and lower case and Abacate has no code, so the sort tests have something to
    // separate.
    m_cat->exec(QStringLiteral(
        "CREATE TABLE tstCor (idCor INTEGER PRIMARY KEY, nmCor VARCHAR(50) NOT NULL);"
        "CREATE TABLE tstItem (idItem INTEGER PRIMARY KEY, nmItem VARCHAR(50) NOT NULL, cdItem VARCHAR(10));"
        "CREATE TABLE tstCorItem (idCor INTEGER NOT NULL REFERENCES tstCor(idCor), idItem INTEGER NOT NULL REFERENCES tstItem(idItem), "
        "  PRIMARY KEY (idCor, idItem));"
        "INSERT INTO tstCor VALUES (1, 'Azul'), (2, 'Verde');"
        "INSERT INTO tstItem VALUES (1, 'banana', 'Z9'), (2, 'Abacate', NULL), (3, 'cereja', 'A1'), (4, 'Damasco', 'b2');"
        "INSERT INTO tstCorItem VALUES (1, 1), (1, 3), (2, 4);"));
}

void TestSubDetalhe::cleanup()
{
    m_svc.reset();
    m_cat.reset();
}

void TestSubDetalhe::opensOnFirstGroup()
{
    TfrmCorItemTeste w;
    w.show();
    QCOMPARE(w.LsvGrupo->topLevelItemCount(), 2);
    QCOMPARE(w.GrupoSelecionado(), 1);
    QVERIFY(w.chkSomenteSelecionados->isChecked());
    QCOMPARE(w.textos(), (QStringList{QStringLiteral("banana"), QStringLiteral("cereja")}));   // only the assigned, ticked
    QCOMPARE(w.DetalheAntes.size(), 2);
    QVERIFY(w.item(QStringLiteral("banana"))->font(0).bold());
    QCOMPARE(w.item(QStringLiteral("banana"))->foreground(0).color(), QColor(0, 128, 128));
    // Bold in the group list marks the group now shown; after switching below, the second group
    // turns bold.
    QVERIFY(w.LsvGrupo->topLevelItem(0)->font(0).bold());
    QVERIFY(!w.LsvGrupo->topLevelItem(1)->font(0).bold());

    w.chkSomenteSelecionados->click();   // every item, the assigned ticked
    QCOMPARE(w.lsvDetalhe->topLevelItemCount(), 4);
    QCOMPARE(w.item(QStringLiteral("Abacate"))->checkState(0), Qt::Unchecked);
    QVERIFY(!w.item(QStringLiteral("Abacate"))->font(0).bold());
    QCOMPARE(w.item(QStringLiteral("cereja"))->checkState(0), Qt::Checked);

    // Changing the current group reloads the details for Verde, whose only link is Damasco.
    w.LsvGrupo->setCurrentItem(w.LsvGrupo->topLevelItem(1));
    QCOMPARE(w.item(QStringLiteral("Damasco"))->checkState(0), Qt::Checked);
    QCOMPARE(w.item(QStringLiteral("banana"))->checkState(0), Qt::Unchecked);
    QVERIFY(w.LsvGrupo->topLevelItem(1)->font(0).bold());
}

void TestSubDetalhe::tickAndUntickWritesNothing()
{
    TfrmCorItemTeste w;
    w.show();
    w.chkSomenteSelecionados->click();
    w.item(QStringLiteral("Abacate"))->setCheckState(0, Qt::Checked);
    w.item(QStringLiteral("Abacate"))->setCheckState(0, Qt::Unchecked);
    w.item(QStringLiteral("banana"))->setCheckState(0, Qt::Unchecked);
    w.item(QStringLiteral("banana"))->setCheckState(0, Qt::Checked);
    // Every tick was put back where it started, so the save finds no difference and writes
    // nothing.
    QTest::mouseClick(w.btnGravar, Qt::LeftButton);
    QCOMPARE(w.insercoes + w.exclusoes, 0);
    QCOMPARE(atribuidos(1), QStringLiteral("1,3"));
    QVERIFY(m_svc->dialogs.messages.isEmpty());
}

void TestSubDetalhe::savesTheDifference()
{
    TfrmCorItemTeste w;
    w.show();
    // only the assigned are listed: unticking one and saving takes it off the list
    w.item(QStringLiteral("banana"))->setCheckState(0, Qt::Unchecked);
    QVERIFY(!w.item(QStringLiteral("banana"))->font(0).bold());
    QTest::mouseClick(w.btnGravar, Qt::LeftButton);
    QCOMPARE(atribuidos(1), QStringLiteral("3"));
    // After the save the list reloads under the filter, so banana is gone.
    QCOMPARE(w.textos(), QStringList{QStringLiteral("cereja")});

    w.chkSomenteSelecionados->click();
    w.item(QStringLiteral("Abacate"))->setCheckState(0, Qt::Checked);
    w.item(QStringLiteral("Damasco"))->setCheckState(0, Qt::Checked);
    QTest::mouseClick(w.btnGravar, Qt::LeftButton);
    QCOMPARE(atribuidos(1), QStringLiteral("2,3,4"));
    QCOMPARE(atribuidos(2), QStringLiteral("4"));   // the other group untouched
    // Counted across both saves: Abacate and Damasco inserted, banana deleted.
    QCOMPARE(w.insercoes, 2);
    QCOMPARE(w.exclusoes, 1);
    QVERIFY(m_svc->dialogs.messages.isEmpty());   // no confirmation, no message
}

void TestSubDetalhe::failedSaveLeavesAssignmentAsItWas()
{
    TfrmCorItemTeste w;
    w.show();
    w.chkSomenteSelecionados->click();
    // sorted: Abacate (insert), banana (delete), cereja, Damasco (insert, but it is gone)
    w.item(QStringLiteral("Abacate"))->setCheckState(0, Qt::Checked);
    w.item(QStringLiteral("banana"))->setCheckState(0, Qt::Unchecked);
    w.item(QStringLiteral("Damasco"))->setCheckState(0, Qt::Checked);
    // Removing item 4 behind the form makes the Damasco insert, the third write in sorted order,
    // fail on its reference to tstItem.
    m_cat->exec(QStringLiteral("DELETE FROM tstCorItem WHERE idItem = 4; DELETE FROM tstItem WHERE idItem = 4"));
    QTest::mouseClick(w.btnGravar, Qt::LeftButton);
    QCOMPARE(w.insercoes, 2);   // the third write failed
    QCOMPARE(m_svc->dialogs.messages.size(), 1);
    QVERIFY(m_svc->dialogs.last().text.startsWith(QStringLiteral("ACONTECEU UM ERRO: \r")));
    // The save runs as one transaction: the failure also undoes Abacate's insert and banana's
    // delete, and no transaction stays open.
    QCOMPARE(atribuidos(1), QStringLiteral("1,3"));   // nothing of the difference stayed
    QVERIFY(!m_cat->connection().inTransaction());
    // the ticks stay on screen: saving again once the cause is gone writes the rest
    w.item(QStringLiteral("Damasco"))->setCheckState(0, Qt::Unchecked);
    QTest::mouseClick(w.btnGravar, Qt::LeftButton);
    // On the retry Abacate is inserted and banana deleted.
    QCOMPARE(atribuidos(1), QStringLiteral("2,3"));
}

void TestSubDetalhe::markAllAndSort()
{
    TfrmCorItemTeste w;
    w.show();
    w.chkSomenteSelecionados->click();
    QCOMPARE(w.textos(), (QStringList{QStringLiteral("Abacate"), QStringLiteral("banana"), QStringLiteral("cereja"), QStringLiteral("Damasco")}));
    // Emitting the header's signal sorts by the code column without a mouse: empty first, then A1,
    // b2, Z9, regardless of case.
    w.lsvDetalhe->header()->sectionClicked(1);   // by the extra column; a missing value counts as empty
    QCOMPARE(w.textos(), (QStringList{QStringLiteral("Abacate"), QStringLiteral("cereja"), QStringLiteral("Damasco"), QStringLiteral("banana")}));
    QCOMPARE(w.ColunaOrdenacao, 1);

    w.chkMarcaDesmarca->click();   // now unchecked: every item unticked
    for (int k = 0; k < w.lsvDetalhe->topLevelItemCount(); ++k)
        QCOMPARE(w.lsvDetalhe->topLevelItem(k)->checkState(0), Qt::Unchecked);
    // A second click ticks every row again.
    w.chkMarcaDesmarca->click();
    for (int k = 0; k < w.lsvDetalhe->topLevelItemCount(); ++k)
        QCOMPARE(w.lsvDetalhe->topLevelItem(k)->checkState(0), Qt::Checked);
    // Rows can be ticked but not edited in place.
    QVERIFY(!(w.lsvDetalhe->topLevelItem(0)->flags() & Qt::ItemIsEditable));
}

void TestSubDetalhe::escapeCloses()
{
    TfrmCorItemTeste w;
    w.show();
    w.item(QStringLiteral("banana"))->setCheckState(0, Qt::Unchecked);
    // Escape closes the form without saving the untick.
    QTest::keyClick(w.lsvDetalhe, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
    QCOMPARE(atribuidos(1), QStringLiteral("1,3"));
}


void TestSubDetalhe::accentedNamesSortBesideTheirLetter()
{
    // Accented capitals sort next to their plain letter: AÇÚCAR and ÁGUA follow Abacate, and ÓLEO
    // falls between Damasco and Zebra.
    m_cat->exec(QStringLiteral("INSERT INTO tstItem VALUES (5, 'ÓLEO', NULL), (6, 'AÇÚCAR', NULL), (7, 'ÁGUA', NULL), (8, 'Zebra', NULL);"));
    TfrmCorItemTeste w;
    w.show();
    w.chkSomenteSelecionados->click();
    QCOMPARE(w.textos(), (QStringList{QStringLiteral("Abacate"), QStringLiteral("AÇÚCAR"), QStringLiteral("ÁGUA"), QStringLiteral("banana"),
                                      QStringLiteral("cereja"), QStringLiteral("Damasco"), QStringLiteral("ÓLEO"), QStringLiteral("Zebra")}));
}

VARNELO_TEST_MAIN(TestSubDetalhe)
#include "tst_subdetalhe.moc"
