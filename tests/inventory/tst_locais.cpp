/*
 * Drives the stock-location windows against a fresh InvMundo that is built before each test
 * function and each data row, and dropped after it. Each test opens a window directly and acts
 * through its buttons, combo boxes and grids. It then checks the messages recorded by the scripted
 * dialogs and the rows left in estLocal, estItemLocal, estMovimento and related tables. Two
 * helpers pick list entries by exact text or combo rows by stored key. Several tests delete a row
 * halfway through a save to prove that a failure writes nothing at all.
 */
#include "app/Permissoes.h"
#include "framework/NumericEdits.h"
#include "inventory/locais/CadEstoqueLocal2.h"
#include "inventory/locais/CadLocal.h"
#include "inventory/locais/CadLocalFilial.h"
#include "inventory/locais/CadTipoLocal.h"
#include "inventory/locais/CadUsuarioLocal.h"
#include "inventory/locais/DefinirValores.h"
#include "inventory/locais/IncluirItensLocal.h"
#include "support_inventory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {
// Checks the first entry whose text matches exactly. A missing entry fails the test with the text
// as its message, but QVERIFY2 returns only from this helper, so the calling test keeps running.
void marca(QListWidget *l, const QString &texto)
{
    const auto achados = l->findItems(texto, Qt::MatchExactly);
    QVERIFY2(!achados.isEmpty(), qPrintable(texto));
    achados.first()->setCheckState(Qt::Checked);
}
// Returns the combo row whose item data equals the key, or -1 when there is none. setCurrentIndex
// takes -1 as no selection.
int indice(QComboBox *c, qint64 chave) { return c->findData(int(chave)); }
}

// Stock locations and their types, item locals one at a time and in bulk, and bulk values.
class TestLocais : public QObject {
    Q_OBJECT
private slots:
    // QTest calls init before every test function and every data row, so rows written by one run
    // never reach the next.
    void init() { m = std::make_unique<InvMundo>(); }
    void cleanup() { m.reset(); }
    void localTombamentoForcaTipo();
    void tipoLocalEmMaiusculas();
    void itemLocalComAbertura();
    void itemLocalRecusas();
    void itemLocalSemContagemEAlteracao();
    void itemLocalSemItens();
    void inclusaoMultipla();
    void inclusaoMultiplaTudoOuNada();
    void definirValores();
    void definirValoresSoOQueMudou_data();
    void definirValoresSoOQueMudou();
    void itemLocalPrecoNegativo_data();
    void itemLocalPrecoNegativo();
    void usuariosEFiliaisDoLocal();
    void localizaItemLocal_data();
    void localizaItemLocal();

private:
    std::unique_ptr<InvMundo> m;
};

void TestLocais::localTombamentoForcaTipo()
{
    m->concede(TfrmCadLocal::CodigoJanela);
    TfrmCadLocal w;
    // 102070005 is the permission tag the window gives its delete button.
    QCOMPARE(Permissoes::tag(w.tbtExclui), 102070005);
    w.show();
    // Four active locations are listed. The asset filter narrows them to one, and a second click
    // turns the filter off again.
    QCOMPARE(w.QRY->fetchedRows(), 4);   // active ones
    w.chkFiltroTombamento->click();
    QCOMPARE(w.QRY->fetchedRows(), 1);
    w.chkFiltroTombamento->click();

    clica(w, w.tbtInclui);
    QVERIFY(!w.chkTombamento->isChecked());
    // Saving checks the description first and the location type second. Each refusal leaves the
    // record in insert mode.
    clica(w, w.tbtGrava);
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Campo Descrição é Obrigatório"));
    w.edtDescricao->setText(QStringLiteral("SALA 2"));
    clica(w, w.tbtGrava);
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Você deve Escolher um Tipo de Local."));
    QCOMPARE(w.cbbTipoLocal->itemText(0), QStringLiteral("--ESCOLHA UM TIPO DE LOCAL"));
    w.cbbTipoLocal->setCurrentIndex(indice(w.cbbTipoLocal, 1));
    // Ticking the asset box replaces the chosen type 1 with TipoLocalTombamento and locks the
    // combo. The saved row therefore has type 8 and flag 1.
    w.chkTombamento->setChecked(true);
    QCOMPARE(TGeral::CbbChave(w.cbbTipoLocal), TfrmCadLocal::TipoLocalTombamento);
    QVERIFY(!w.cbbTipoLocal->isEnabled());
    clica(w, w.tbtGrava);
    QCOMPARE(m->valor(QStringLiteral("Select idTipoLocal From estLocal Where nmLocal = 'SALA 2'")).toInt(), 8);
    QCOMPARE(m->valor(QStringLiteral("Select flTombamento From estLocal Where nmLocal = 'SALA 2'")).toInt(), 1);

    // only the locations of one user
    TfrmCadLocal u;
    // The link is inserted before show, so the first query already restricts the list to locations
    // that user 2 is linked to in estUsuarioLocal.
    u.idUsuarioFiltro = 2;
    m->exec(QStringLiteral("INSERT INTO estUsuarioLocal (idUsuario, idLocal) VALUES (2, 3)"));
    u.show();
    QCOMPARE(u.QRY->fetchedRows(), 1);
    QCOMPARE(u.QRY->field(QStringLiteral("nmLocal")).asString(), QStringLiteral("DEPÓSITO"));
}

void TestLocais::tipoLocalEmMaiusculas()
{
    TfrmCadTipoLocal w;
    w.show();
    clica(w, w.tbtInclui);
    // The name is trimmed and upper-cased: '  vitrine ' is stored as 'VITRINE'.
    w.edtTipoLocal->setText(QStringLiteral("  vitrine "));
    clica(w, w.tbtGrava);
    QCOMPARE(m->valor(QStringLiteral("Select Count(*) From estTipoLocal Where nmTipoLocal = 'VITRINE'")).toInt(), 1);
}

void TestLocais::itemLocalComAbertura()
{
    const qint64 caneta = m->item(QStringLiteral("CANETA"));
    // An item of the restricted type is left out of the item combo, which leaves one entry.
    m->item(QStringLiteral("SEGREDO"), m->tipoRestrito);
    TfrmCadEstoqueLocal2 w;
    w.show();
    QCOMPARE(w.cbbItem->count(), 1);                       // visible items only
    QCOMPARE(w.cbbLocal->count(), 2);                      // the user's non-asset locations
    clica(w, w.tbtInclui);
    w.cbbLocal->setCurrentIndex(indice(w.cbbLocal, m->local2));
    QCOMPARE(w.windowTitle(), QStringLiteral("Cadastro Estoque Local - NORTE - LOJA"));
    w.cbbItem->setCurrentIndex(indice(w.cbbItem, caneta));
    // Choosing the item copies the catalog's prices into the fields, so the purchase value shows
    // 10.
    QCOMPARE(w.edtVlCompra->Valor(), 10.0);                // the catalog's prices
    QVERIFY(!w.edtQtAtual->isReadOnly());
    w.edtQtAtual->SetValor(3);
    w.edtQtIdeal->SetValor(5);
    clica(w, w.tbtGrava);
    // On failure, the message lists every dialog text recorded during the save.
    QVERIFY2(m->dialogs().messages.isEmpty(), qPrintable(m->dialogs().texts().join(u'|')));
    const qint64 il = m->valor(QStringLiteral("Select idItemLocal From estItemLocal Where idItem = %1 And idLocal = %2").arg(caneta).arg(m->local2)).toLongLong();
    QVERIFY(il > 0);
    QCOMPARE(m->valor(QStringLiteral("Select qtAtual From estItemLocal Where idItemLocal = %1").arg(il)).toInt(), 3);
    // A barcode is generated on save and shown in the window.
    QCOMPARE(w.edtCdBarras->text(), m->valor(QStringLiteral("Select cdBarras From estItemLocal Where idItemLocal = %1").arg(il)).toString());
    QVERIFY(!w.edtCdBarras->text().isEmpty());
    // the opening record registers the quantity without moving it again
    QCOMPARE(m->valor(QStringLiteral("Select Count(*) From estMovimento Where idItemLocal = %1 And idTipoMovimento = 13 And qtMovimento = 3"
                                     " And vlMovimento = 30 And dsMovimento = 'Cadastro inicial de item' And idUsuario = 1 And flAlterouEstoque = 0")
                          .arg(il))
                 .toInt(),
             1);
    QCOMPARE(w.QRY->fetchedRows(), 1);
    // ttAtual is the quantity times the purchase value: 3 × 10 = 30.
    QCOMPARE(w.QRY->field(QStringLiteral("ttAtual")).asFloat(), 30.0);

    // the location lookup lists the user's locations and refuses a deactivated one
    m->exec(QStringLiteral("UPDATE estLocal SET flDesativado = 1 WHERE idLocal = %1").arg(m->local));
    clica(w, w.tbtInclui);
    // The lookup shows the user's two remaining locations, and the deactivated-filter click
    // narrows them to one. The location it returns is refused because m->local was deactivated
    // just above.
    aoAbrir<TfrmCadLocal>([](TfrmCadLocal *l) {
        QCOMPARE(l->QRY->fetchedRows(), 2);   // NORTE - LOJA and the asset place
        l->chkFiltroDesativado->click();
        QCOMPARE(l->QRY->fetchedRows(), 1);
        l->btnOK->click();
    });
    w.btnLocal->click();
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Local desativado!"));
}

void TestLocais::itemLocalRecusas()
{
    const qint64 caneta = m->item(QStringLiteral("CANETA"));
    const qint64 mesa = m->item(QStringLiteral("MESA"), m->tipo, m->grupo, true, QStringLiteral("T-1"));
    const qint64 cadeira = m->item(QStringLiteral("CADEIRA"), m->tipo, m->grupo, true, QStringLiteral("T-2"));
    m->itemLocal(caneta, m->local);
    // MESA holds 1 at the asset location and CADEIRA holds 0 there. That difference decides which
    // of them may get another item local.
    m->itemLocal(mesa, m->localTombamento, 1);
    m->itemLocal(cadeira, m->localTombamento, 0);
    // Counting both tables together catches any partial write, whether the item local or its
    // opening movement.
    auto quantos = [this] { return m->valor(QStringLiteral("Select (Select Count(*) From estItemLocal) + (Select Count(*) From estMovimento)")).toInt(); };
    const int antes = quantos();
    TfrmCadEstoqueLocal2 w;
    w.show();
    auto grava = [&](qint64 item, qint64 local) {
        clica(w, w.tbtInclui);
        w.cbbItem->setCurrentIndex(indice(w.cbbItem, item));
        w.cbbLocal->setCurrentIndex(indice(w.cbbLocal, local));
        clica(w, w.tbtGrava);
    };
    grava(caneta, m->local);
    QCOMPARE(m->dialogs().last().text, QStringLiteral("O item já foi cadastrado neste local. Não é possível gravar mais de uma vez."));
    clica(w, w.tbtCancela);
    // An asset already holding 1 somewhere else is refused.
    grava(mesa, m->local);
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Não é permitido cadastrar novamente este item, pois ele já existe em outro local com estoque 1."));
    clica(w, w.tbtCancela);
    QCOMPARE(quantos(), antes);

    // without the opening movement type nothing is created
    m->exec(QStringLiteral("UPDATE estTipoMovimento SET nmMovimento = 'ABERTURA' WHERE idTipoMovimento = 13"));
    grava(caneta, m->local2);
    QVERIFY(m->dialogs().last().text.startsWith(QStringLiteral("O tipo de movimento 'Cadastro Inicial' não foi encontrato.")));
    clica(w, w.tbtCancela);
    QCOMPARE(quantos(), antes);
    m->exec(QStringLiteral("UPDATE estTipoMovimento SET nmMovimento = 'CADASTRO INICIAL' WHERE idTipoMovimento = 13"));

    // an asset holding 0 everywhere can get another item local
    m->dialogs().clear();
    grava(cadeira, m->local);
    QVERIFY2(m->dialogs().messages.isEmpty(), qPrintable(m->dialogs().texts().join(u'|')));
    // The new item local for an asset gets quantity 1 even though no quantity was typed.
    QCOMPARE(m->valor(QStringLiteral("Select qtAtual From estItemLocal Where idItem = %1 And idLocal = %2").arg(cadeira).arg(m->local)).toInt(), 1);
}

void TestLocais::itemLocalSemContagemEAlteracao()
{
    const qint64 papel = m->item(QStringLiteral("PAPEL"), m->tipo, m->grupo, false, QString(), true);
    m->item(QStringLiteral("ABACO"));
    TfrmCadEstoqueLocal2 w;
    w.show();
    clica(w, w.tbtInclui);
    // The quantities are set before the item is chosen. Picking an item without counting then
    // makes both fields read-only, and the saved row has 0 + 0.
    w.edtQtAtual->SetValor(5);
    w.edtQtIdeal->SetValor(9);
    w.cbbItem->setCurrentIndex(indice(w.cbbItem, papel));
    QVERIFY(w.edtQtAtual->isReadOnly() && w.edtQtIdeal->isReadOnly());
    QVERIFY(!w.lblSemContagem->isHidden());
    clica(w, w.tbtGrava);
    QCOMPARE(m->valor(QStringLiteral("Select qtAtual + qtIdeal From estItemLocal Where idItem = %1").arg(papel)).toInt(), 0);

    // altering: current quantity read-only, the item and location fixed
    m->exec(QStringLiteral("UPDATE estItem SET flSemContagem = 0 WHERE idItem = %1").arg(papel));
    clica(w, w.tbtAltera);
    QVERIFY(w.edtQtAtual->isReadOnly());
    QVERIFY(!w.edtQtIdeal->isReadOnly());
    QVERIFY(!w.cbbItem->isEnabled() && !w.btnItem->isEnabled() && !w.cbbLocal->isEnabled() && !w.btnLocal->isEnabled());
    w.edtQtIdeal->SetValor(4);
    w.edtVlVenda->SetValor(22.5);
    clica(w, w.tbtGrava);
    QCOMPARE(m->valor(QStringLiteral("Select qtIdeal From estItemLocal Where idItem = %1").arg(papel)).toInt(), 4);
    QCOMPARE(m->valor(QStringLiteral("Select vlVenda From estItemLocal Where idItem = %1").arg(papel)).toDouble(), 22.5);
}

void TestLocais::itemLocalSemItens()
{
    m->item(QStringLiteral("SEGREDO"), m->tipoRestrito);
    TfrmCadEstoqueLocal2 w;
    w.show();
    // The only item belongs to the restricted type, so the window finds no visible items, reports
    // it and hides itself.
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Ainda não existem Itens cadastrados no sistema. Inclua algum Item antes de abrir esta janela."));
    // QTRY_VERIFY polls up to its timeout, allowing the hide to happen after show has returned.
    QTRY_VERIFY(!w.isVisible());
}

void TestLocais::inclusaoMultipla()
{
    m->item(QStringLiteral("CANETA"));
    m->item(QStringLiteral("LÁPIS"), m->tipoRestrito);
    m->item(QStringLiteral("MESA"), m->tipo, m->grupo, true, QStringLiteral("T-1"));   // assets are never offered
    // Every item local is made active before the window loads its lists.
    m->exec(QStringLiteral("UPDATE estItemLocal SET flDesativado = 0"));
    TfrmIncluirItensLocal w;
    w.show();
    // CANETA and LÁPIS are offered; the asset MESA is not.
    QCOMPARE(w.clbItens->count(), 2);
    QCOMPARE(w.clbLocais->count(), 3);   // active non-asset locations
    // Ticking a type or a regional narrows the lists below it. CONSUMO leaves one item, and OESTE
    // leaves one branch and one location.
    marca(w.clbTipoItem, QStringLiteral("CONSUMO"));
    QCOMPARE(w.clbItens->count(), 1);
    marca(w.clbRegionais, QStringLiteral("OESTE"));
    QCOMPARE(w.clbFiliais->count(), 1);
    QCOMPARE(w.clbLocais->count(), 1);
    // With no item ticked, saving stops at the item check. The second attempt, with every item
    // ticked, stops at the location check.
    w.btnGravar->click();
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Selecione os Itens que Deseja Ser Incluído!"));
    w.chkItens->click();
    w.btnGravar->click();
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Selecione os Locais que Deseja Ser Incluído!"));
    w.chkItens->click();

    // Clicking the four select-all boxes drops the type and regional filters and ticks every item
    // and every location. The location list grows back to three.
    auto escolhe = [&] {
        w.chkRegionais->click();
        w.chkTipoItem->click();
        w.chkItens->click();
        w.chkLocais->click();
    };
    escolhe();
    QCOMPARE(w.clbLocais->count(), 3);
    w.btnGravar->click();
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Informações Salva com Sucesso"));
    // 2 items × 3 locations = 6 item locals. Each one gets an opening movement with quantity 0.
    QCOMPARE(m->valor(QStringLiteral("Select Count(*) From estItemLocal")).toInt(), 6);
    QCOMPARE(m->valor(QStringLiteral("Select Count(*) From estMovimento Where idTipoMovimento = 13 And qtMovimento = 0"
                                     " And dsMovimento = 'Cadastro inicial de item - Incluir Multiplos Itens Local'"))
                 .toInt(),
             6);
    QCOMPARE(m->valor(QStringLiteral("Select Min(vlCompra) From estItemLocal")).toDouble(), 10.0);
    // After a successful save, the select-all box for items is unticked again.
    QVERIFY(!w.chkItens->isChecked());

    // the same choice again creates nothing and still succeeds
    escolhe();
    w.btnGravar->click();
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Informações Salva com Sucesso"));
    QCOMPARE(m->valor(QStringLiteral("Select Count(*) From estItemLocal")).toInt(), 6);
}

void TestLocais::inclusaoMultiplaTudoOuNada()
{
    m->item(QStringLiteral("CANETA"));
    const qint64 lapis = m->item(QStringLiteral("LÁPIS"));
    TfrmIncluirItensLocal w;
    w.show();
    w.chkItens->click();
    marca(w.clbLocais, QStringLiteral("CENTRO - ALMOXARIFADO"));
    // the second item disappears before saving: its insert fails after the first one's
    m->exec(QStringLiteral("DELETE FROM estItem WHERE idItem = %1").arg(lapis));
    w.btnGravar->click();
    QVERIFY(m->dialogs().last().text.startsWith(QStringLiteral("erro Ao Salvar!\r")));
    QCOMPARE(m->valor(QStringLiteral("Select Count(*) From estItemLocal")).toInt(), 0);
    QCOMPARE(m->valor(QStringLiteral("Select Count(*) From estMovimento")).toInt(), 0);
}

void TestLocais::definirValores()
{
    const qint64 a = m->item(QStringLiteral("ARROZ"));
    const qint64 b = m->item(QStringLiteral("BOLO"));
    m->itemLocal(a, m->local);
    TfrmDefinirValores w;
    w.show();
    // The filter "o" matches both ARROZ and BOLO. Return runs the search just as the button does.
    w.edtFiltro->setText(QStringLiteral("o"));
    QTest::keyClick(w.edtFiltro, Qt::Key_Return);
    QCOMPARE(w.grdValores->rowCount(), 2);
    QCOMPARE(w.grdValores->item(0, 0)->text(), QStringLiteral("ARROZ"));
    QCOMPARE(w.grdValores->item(0, 2)->text(), QStringLiteral("5,00"));

    // A dot in a cell is refused as soon as it is typed, and the cell goes back to the stored
    // 15,00, so only a comma may separate decimals.
    w.grdValores->item(0, 1)->setText(QStringLiteral("12.5"));
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Formato Inválido Digitado na Célula.\r\rNão Utilize 'Ponto'."));
    QCOMPARE(w.grdValores->item(0, 1)->text(), QStringLiteral("15,00"));
    w.grdValores->item(0, 1)->setText(QStringLiteral("12,5"));
    w.grdValores->item(0, 2)->setText(QString());

    // a failure half-way writes nothing
    w.grdValores->item(1, 1)->setText(QStringLiteral("9,9"));
    m->exec(QStringLiteral("DELETE FROM estItem WHERE idItem = %1").arg(b));
    w.btnDefinir->click();
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Créditos Não Foram Lançados."));
    QCOMPARE(m->valor(QStringLiteral("Select vlVenda From estItem Where idItem = %1").arg(a)).toDouble(), 15.0);

    w.btnLocaliza->click();
    QCOMPARE(w.grdValores->rowCount(), 1);
    w.grdValores->item(0, 1)->setText(QStringLiteral("12,5"));
    // A blank cell counts as empty, and the rental is stored as 0.
    w.grdValores->item(0, 2)->setText(QStringLiteral(" "));
    w.btnDefinir->click();
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Créditos Definidos com Sucesso!"));
    QVERIFY(w.pgbProgresso->isHidden());
    QCOMPARE(m->valor(QStringLiteral("Select vlVenda From estItem Where idItem = %1").arg(a)).toDouble(), 12.5);
    // an empty cell writes 0, not NULL
    const QVariant locacao = m->valor(QStringLiteral("Select vlLocacao From estItemLocal Where idItem = %1").arg(a));
    QVERIFY(!locacao.isNull());
    QCOMPARE(locacao.toDouble(), 0.0);
}

void TestLocais::definirValoresSoOQueMudou_data()
{
    // The item sells for 15,00; its first item local rents for 0,00 (what the grid shows) and the
    // second for 12,50 and sells there for 18,00. "" leaves the cell as shown.
    QTest::addColumn<QString>("venda");
    QTest::addColumn<QString>("locacao");
    QTest::addColumn<double>("vendaItem");
    QTest::addColumn<double>("locacao1");
    QTest::addColumn<double>("locacao2");
    QTest::addColumn<double>("vendaLocal2");
    // Each row gives the text typed into the sale and rental cells and the values expected
    // afterwards. A typed sale reaches the item and every item local, a typed rental reaches every
    // item local, and an untouched cell changes nothing.
    QTest::newRow("sale only keeps each rental") << QStringLiteral("20") << QString() << 20.0 << 0.0 << 12.5 << 20.0;
    QTest::newRow("rental only keeps the sale values") << QString() << QStringLiteral("7,5") << 15.0 << 7.5 << 7.5 << 18.0;
    QTest::newRow("both") << QStringLiteral("20") << QStringLiteral("7,5") << 20.0 << 7.5 << 7.5 << 20.0;
    QTest::newRow("nothing changed writes nothing") << QString() << QString() << 15.0 << 0.0 << 12.5 << 18.0;
}

void TestLocais::definirValoresSoOQueMudou()
{
    QFETCH(QString, venda);
    QFETCH(QString, locacao);
    const qint64 item = m->item(QStringLiteral("ARROZ"));
    const qint64 il1 = m->itemLocal(item, m->local);
    const qint64 il2 = m->itemLocal(item, m->local2);
    // Both item locals are seeded with different values, so the checks can show which ones a save
    // overwrites.
    m->exec(QStringLiteral("UPDATE estItemLocal SET vlLocacao = 0, vlVenda = 15 WHERE idItemLocal = %1;"
                           "UPDATE estItemLocal SET vlLocacao = 12.5, vlVenda = 18 WHERE idItemLocal = %2")
                .arg(il1)
                .arg(il2));
    TfrmDefinirValores w;
    w.show();
    w.btnLocaliza->click();
    QCOMPARE(w.grdValores->rowCount(), 1);
    QCOMPARE(w.grdValores->item(0, 2)->text(), QStringLiteral("0,00"));
    // An empty string leaves the cell as shown.
    if (!venda.isEmpty())
        w.grdValores->item(0, 1)->setText(venda);
    if (!locacao.isEmpty())
        w.grdValores->item(0, 2)->setText(locacao);
    w.btnDefinir->click();
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Créditos Definidos com Sucesso!"));
    auto valor = [this](const QString &sql) { return m->valor(sql).toDouble(); };
    QTEST(valor(QStringLiteral("Select vlVenda From estItem Where idItem = %1").arg(item)), "vendaItem");
    QTEST(valor(QStringLiteral("Select vlLocacao From estItemLocal Where idItemLocal = %1").arg(il1)), "locacao1");
    QTEST(valor(QStringLiteral("Select vlLocacao From estItemLocal Where idItemLocal = %1").arg(il2)), "locacao2");
    QTEST(valor(QStringLiteral("Select vlVenda From estItemLocal Where idItemLocal = %1").arg(il2)), "vendaLocal2");
}

void TestLocais::itemLocalPrecoNegativo_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("purchase") << QStringLiteral("edtVlCompra") << QStringLiteral("O valor de compra não pode ser negativo.");
    QTest::newRow("sale") << QStringLiteral("edtVlVenda") << QStringLiteral("O valor de venda não pode ser negativo.");
    QTest::newRow("rental") << QStringLiteral("edtVlLocacao") << QStringLiteral("O valor de locação não pode ser negativo.");
}

void TestLocais::itemLocalPrecoNegativo()
{
    QFETCH(QString, campo);
    QFETCH(QString, mensagem);
    const qint64 caneta = m->item(QStringLiteral("CANETA"));
    const qint64 il = m->itemLocal(caneta, m->local);
    TfrmCadEstoqueLocal2 w;
    w.show();
    // findChild looks the price field up by its object name, which comes from the data row.
    auto *edit = w.findChild<TFloatEdt *>(campo);
    QVERIFY(edit);
    // inserting and altering alike
    clica(w, w.tbtInclui);
    w.cbbItem->setCurrentIndex(indice(w.cbbItem, caneta));
    w.cbbLocal->setCurrentIndex(indice(w.cbbLocal, m->local2));
    // -0.01 is refused, so even a fraction below zero is caught and not only whole numbers.
    edit->SetValor(-0.01);
    clica(w, w.tbtGrava);
    QCOMPARE(m->dialogs().last().text, mensagem);
    // The refused field takes focus, and the window stays in insert mode.
    QCOMPARE(w.focusWidget(), edit);
    QCOMPARE(w.Op(), TOperacao::i);
    // Only the seeded item local exists, so the refused insert wrote nothing.
    QCOMPARE(m->valor(QStringLiteral("Select Count(*) From estItemLocal")).toInt(), 1);
    clica(w, w.tbtCancela);
    QVERIFY(w.QRY->locate(QStringLiteral("idItemLocal"), il));
    clica(w, w.tbtAltera);
    edit->SetValor(-3);
    clica(w, w.tbtGrava);
    QCOMPARE(m->dialogs().last().text, mensagem);
    QCOMPARE(w.focusWidget(), edit);
    // The smallest sum of the three prices over all rows is still non-negative, so the refused
    // alteration stored no negative value.
    QVERIFY(m->valor(QStringLiteral("Select Min(vlCompra + vlVenda + vlLocacao) From estItemLocal")).toDouble() >= 0);
}

void TestLocais::usuariosEFiliaisDoLocal()
{
    TfrmCadUsuarioLocal w;
    w.show();
    QCOMPARE(w.LsvGrupo->topLevelItem(0)->text(0), QStringLiteral("CENTRO - ALMOXARIFADO"));
    // Unticking "only selected" lists all users, two of them.
    w.chkSomenteSelecionados->click();   // all users
    QCOMPARE(w.lsvDetalhe->topLevelItemCount(), 2);
    QTreeWidgetItem *maria = w.lsvDetalhe->findItems(QStringLiteral("maria"), Qt::MatchExactly).value(0);
    QVERIFY(maria);
    QCOMPARE(maria->text(1), QStringLiteral("MARIA"));
    maria->setCheckState(0, Qt::Checked);
    w.btnGravar->click();
    // Maria is user 2, so the tick links her to location 1.
    QCOMPARE(m->valor(QStringLiteral("Select Count(*) From estUsuarioLocal Where idUsuario = 2 And idLocal = 1")).toInt(), 1);

    // a failure half-way keeps the links as they were: admin's removal is undone with maria's refused insert
    w.LsvGrupo->setCurrentItem(w.LsvGrupo->topLevelItem(1));   // NORTE - LOJA: admin only
    QTreeWidgetItem *admin = w.lsvDetalhe->findItems(QStringLiteral("admin"), Qt::MatchExactly).value(0);
    maria = w.lsvDetalhe->findItems(QStringLiteral("maria"), Qt::MatchExactly).value(0);
    QVERIFY(admin && maria);
    admin->setCheckState(0, Qt::Unchecked);
    maria->setCheckState(0, Qt::Checked);
    // With maria's user row gone, her insert fails after admin's removal. The admin link is still
    // there afterwards, so the two steps were undone together.
    m->exec(QStringLiteral("DELETE FROM estUsuarioLocal WHERE idUsuario = 2; DELETE FROM segUsuario WHERE idPessoa = 2"));
    w.btnGravar->click();
    QVERIFY(m->dialogs().last().text.startsWith(QStringLiteral("ACONTECEU UM ERRO: ")));
    QCOMPARE(m->valor(QStringLiteral("Select Count(*) From estUsuarioLocal Where idUsuario = 1 And idLocal = 2")).toInt(), 1);

    m->exec(QStringLiteral("INSERT INTO estLocal (idLocal, nmLocal, idFilial, idTipoLocal) VALUES (9, 'CPD', 1, 10)"));
    TfrmCadLocalFilial f;
    f.show();
    // Only the new location 9 appears in the group list, so the tick on the second detail row is
    // saved against it.
    QCOMPARE(f.LsvGrupo->topLevelItemCount(), 1);
    f.chkSomenteSelecionados->click();
    QCOMPARE(f.lsvDetalhe->topLevelItemCount(), 3);
    f.lsvDetalhe->topLevelItem(1)->setCheckState(0, Qt::Checked);
    f.btnGravar->click();
    QCOMPARE(m->valor(QStringLiteral("Select Count(*) From estCpdLocalFilial Where idLocal = 9")).toInt(), 1);
}

void TestLocais::localizaItemLocal_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("achados");
    const QString almox = QStringLiteral("CENTRO - ALMOXARIFADO"), loja = QStringLiteral("NORTE - LOJA");
    // only the user's non-asset locations and visible items; the location searched by its full name
    QTest::newRow("nome em parte, sem caixa") << QStringLiteral("Nome do Item") << QStringLiteral("caneta")
                                              << QStringList{QStringLiteral("CANETA AZUL|") + almox, QStringLiteral("CANETA AZUL|") + loja};
    // _ and % are matched as plain letters, so FITAXLARGA and COLA 1000 are not found.
    QTest::newRow("sublinhado é letra") << QStringLiteral("Nome do Item") << QStringLiteral("fita_") << QStringList{QStringLiteral("FITA_LARGA|") + almox};
    QTest::newRow("porcento é letra") << QStringLiteral("Nome do Item") << QStringLiteral("100%") << QStringList{QStringLiteral("COLA 100%|") + almox};
    // An item of the restricted type is never listed.
    QTest::newRow("tipo alheio") << QStringLiteral("Nome do Item") << QStringLiteral("segredo") << QStringList{};
    // A barcode must match in full; the partial code in the next row finds nothing.
    QTest::newRow("código de barras inteiro") << QStringLiteral("Cód. de Barras") << QStringLiteral("1000000017")
                                              << QStringList{QStringLiteral("CANETA AZUL|") + loja};
    QTest::newRow("código de barras em parte") << QStringLiteral("Cód. de Barras") << QStringLiteral("100000") << QStringList{};
    // The location is searched by its full "branch - name" text, ignoring case.
    QTest::newRow("local: filial e nome") << QStringLiteral("Local") << QStringLiteral("norte - lo") << QStringList{QStringLiteral("CANETA AZUL|") + loja};
    QTest::newRow("tombamento") << QStringLiteral("Cód. Tombamento") << QStringLiteral("T-7") << QStringList{QStringLiteral("MESA|") + almox};
}

void TestLocais::localizaItemLocal()
{
    QFETCH(QString, campo);
    QFETCH(QString, texto);
    QFETCH(QStringList, achados);
    const qint64 caneta = m->item(QStringLiteral("CANETA AZUL"));
    // CANETA AZUL sits in four locations. The other user's location and the asset location are
    // left out, which leaves the warehouse and the shop.
    m->itemLocal(caneta, m->local, 3);
    const qint64 ilLoja = m->itemLocal(caneta, m->local2, 1);
    m->itemLocal(caneta, m->localAlheio, 1);
    m->itemLocal(caneta, m->localTombamento, 1);
    m->itemLocal(m->item(QStringLiteral("FITA_LARGA")), m->local);
    m->itemLocal(m->item(QStringLiteral("FITAXLARGA")), m->local);
    m->itemLocal(m->item(QStringLiteral("COLA 100%")), m->local);
    m->itemLocal(m->item(QStringLiteral("COLA 1000")), m->local);
    m->itemLocal(m->item(QStringLiteral("SEGREDO"), m->tipoRestrito), m->local);
    m->itemLocal(m->item(QStringLiteral("MESA"), m->tipo, m->grupo, true, QStringLiteral("T-7")), m->local, 1);
    m->itemLocal(m->item(QStringLiteral("CANETA VERDE")), m->local, 0, true);   // deactivated: "Somente Ativos"
    // Only the shop's row gets this barcode.
    m->exec(QStringLiteral("UPDATE estItemLocal SET cdBarras = '1000000017' WHERE idItemLocal = %1").arg(ilLoja));
    TfrmCadEstoqueLocal2 w;
    w.show();
    // The search field is picked by its visible text. The next check fails if no entry has that
    // text.
    w.cmbLocalizaPor->setCurrentIndex(w.cmbLocalizaPor->findText(campo));
    QVERIFY(w.cmbLocalizaPor->currentIndex() >= 0);
    w.edtTextoLocaliza->setText(texto);
    w.btnLocaliza->click();
    QStringList linhas;
    // Each result is collected as "name|full location" and sorted, so the order of the query's
    // rows does not matter.
    for (int r = 0; r < w.QRY->fetchedRows(); ++r)
        linhas << w.QRY->field(r, QStringLiteral("nmItem")).asString() + u'|' + w.QRY->field(r, QStringLiteral("nmLocalCompleto")).asString();
    linhas.sort();
    QCOMPARE(linhas, achados);
}

VARNELO_TEST_MAIN(TestLocais)
#include "tst_locais.moc"
