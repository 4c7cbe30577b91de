// Stock counts and item access rules as the demo users meet them: maria records a count of one
// of her locations and opens it again; the administrator withdraws a group from maria's permitted
// groups, and maria's catalog no longer shows its items.
#include "app/Geral.h"
#include "app/pendencias/Pendencias.h"
#include "centraldb/ServerClock.h"
#include "inventory/Janelas.h"
#include "inventory/acessos/PermissaoUsuarioGrupo.h"
#include "inventory/balanco/CadBalanco.h"
#include "inventory/catalogo/CadCatalogo.h"
#include "Percurso.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>

class TestPercursoBalanco : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        Inventario::registraJanelas();
        Pendencias::registra();
    }
    void cleanupTestCase() { ServerClock::setFixed(QDateTime()); }
    void contagemEGruposPermitidos();

private:
    static void clica(TfrmCad &w, QAction *a) { QTest::mouseClick(w.tlbCadastro->widgetForAction(a), Qt::LeftButton); }
    // Items of the group that maria's catalog finds by the group's name.
    static int itensDoGrupo(Percurso &p, const QString &grupo)
    {
        if (!p.menu(QStringLiteral("Catálogo")))
            return -1;
        auto *c = p.janela<TfrmCadCatalogo>();
        if (!c)
            return -1;
        c->cmbLocalizaPor->setCurrentIndex(c->cmbLocalizaPor->findText(QStringLiteral("Grupo")));
        c->EdtTextoLocaliza->setText(grupo);
        c->btnLocaliza->click();
        Percurso::foto(&p.principal(), QStringLiteral("balanco_catalogo_%1").arg(c->QRY->fetchedRows()));
        const int n = c->QRY->fetchedRows();
        c->close();
        return n;
    }
};

void TestPercursoBalanco::contagemEGruposPermitidos()
{
    // a Tuesday morning, inside maria's working hours
    ServerClock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
    TestCatalogue cat(true);
    TestServices svc;
    Percurso p(cat, svc);
    QVERIFY(p.entra(QStringLiteral("maria"), QStringLiteral("1234"), 1));
    QVERIFY2(svc.dialogs.messages.isEmpty(), qPrintable(svc.dialogs.texts().join(u'|')));   // nothing pops up at her login

    // the demo's open and closed counts are listed; she starts a new one of her storeroom
    QVERIFY(p.menu(QStringLiteral("Balanço")));
    auto *w = p.janela<TfrmCadBalanco>();
    QVERIFY(w);
    QVERIFY(w->QRY->fetchedRows() >= 2);
    clica(*w, w->tbtInclui);
    w->edtNome->setText(QStringLiteral("CONTAGEM DE MARÇO"));
    const int filial = w->cbbFilial->findText(QStringLiteral("MATRIZ"));
    QVERIFY(filial > 0);
    w->cbbFilial->setCurrentIndex(filial);
    emit w->cbbFilial->activated(filial);
    QVERIFY(w->cbbLocal->count() > 1);
    // the first of her locations with items in stock
    for (int l = 1; l < w->cbbLocal->count() && w->grdItens->rowCount() == 0; ++l) {
        w->cbbLocal->setCurrentIndex(l);
        emit w->cbbLocal->activated(l);
    }
    const int itens = w->grdItens->rowCount();
    QVERIFY(itens > 3);
    const QString local = w->cbbLocal->currentText();
    QVERIFY(local.startsWith(QStringLiteral("MATRIZ - ")));
    // she counts three items and leaves the rest blank
    const QStringList contados{QStringLiteral("7"), QStringLiteral("0"), QStringLiteral("12")};
    for (int r = 0; r < contados.size(); ++r)
        w->grdItens->item(r, TfrmCadBalanco::cQtdBalanco)->setText(contados.at(r));
    const QString primeiro = w->grdItens->item(0, TfrmCadBalanco::cItem)->text();
    Percurso::foto(w, QStringLiteral("balanco_1_contagem"));
    clica(*w, w->tbtGrava);
    QVERIFY2(svc.dialogs.messages.isEmpty(), qPrintable(svc.dialogs.texts().join(u'|')));
    const qint64 id = cat.scalar(QStringLiteral("SELECT idBalanco FROM estBalanco WHERE nmBalanco = 'CONTAGEM DE MARÇO'")).toLongLong();
    QVERIFY(id > 0);
    QCOMPARE(cat.scalar(QStringLiteral("SELECT COUNT(*) FROM estItemBalanco WHERE idBalanco = %1").arg(id)).toInt(), itens);
    QCOMPARE(cat.scalar(QStringLiteral("SELECT SUM(qtBalanco) FROM estItemBalanco WHERE idBalanco = %1").arg(id)).toInt(), 19);
    w->close();

    // opened again from the menu, the count shows what she typed
    QVERIFY(p.menu(QStringLiteral("Balanço")));
    w = p.janela<TfrmCadBalanco>();
    QVERIFY(w);
    w->EdtTextoLocaliza->setText(QStringLiteral("março"));
    w->btnLocaliza->click();
    QCOMPARE(w->QRY->fetchedRows(), 1);
    w->dbgDblClick();
    QCOMPARE(w->PGC->currentWidget(), w->tbsDados);
    QCOMPARE(w->edtNome->text(), QStringLiteral("CONTAGEM DE MARÇO"));
    QCOMPARE(w->cbbLocal->currentText(), local);
    QCOMPARE(w->grdItens->rowCount(), itens);
    QCOMPARE(w->grdItens->item(0, TfrmCadBalanco::cItem)->text(), primeiro);
    for (int r = 0; r < contados.size(); ++r)
        QCOMPARE(w->grdItens->item(r, TfrmCadBalanco::cQtdBalanco)->text(), contados.at(r));
    QCOMPARE(w->grdItens->item(itens - 1, TfrmCadBalanco::cQtdBalanco)->text(), QStringLiteral("0"));
    Percurso::foto(&p.principal(), QStringLiteral("balanco_2_reaberto"));
    w->close();

    // her catalog shows the cleaning materials
    const QString grupo = QStringLiteral("MATERIAL DE LIMPEZA");
    QVERIFY(itensDoGrupo(p, grupo) > 0);

    // the administrator withdraws that group from her permitted groups
    QVERIFY(p.entra(QStringLiteral("admin"), QStringLiteral("admin"), 1));
    QVERIFY(p.menu(QStringLiteral("Usuário Por grupo de Itens")));
    auto *g = p.janela<TfrmPermissaoUsuarioGrupo>();
    QVERIFY(g);
    g->cbbUsuario->setCurrentIndex(g->cbbUsuario->findText(QStringLiteral("maria"), Qt::MatchStartsWith));
    const auto achados = g->clbPermitidos->findItems(grupo, Qt::MatchExactly);
    QCOMPARE(achados.size(), 1);
    achados.first()->setCheckState(Qt::Checked);
    Percurso::foto(g, QStringLiteral("balanco_3_grupos_maria"));
    g->btnBloquear->click();
    QVERIFY(g->clbPermitidos->findItems(grupo, Qt::MatchExactly).isEmpty());
    QCOMPARE(g->clbNaoPermitidos->findItems(grupo, Qt::MatchExactly).size(), 1);
    Percurso::foto(g, QStringLiteral("balanco_4_grupo_retirado"));

    // back as maria: the catalog no longer finds its items
    svc.dialogs.clear();
    QVERIFY(p.entra(QStringLiteral("maria"), QStringLiteral("1234"), 1));
    QCOMPARE(itensDoGrupo(p, grupo), 0);
}

VARNELO_TEST_MAIN(TestPercursoBalanco)
#include "tst_balanco_percurso.moc"
