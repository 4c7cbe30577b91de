/*
 * Tests the item catalog window on an InvMundo fixture that init builds fresh for each test. The
 * fixture grants the catalog window and creates three items, of which only one belongs to both a
 * type and a group linked to the user. The other two must stay hidden from the list and from the
 * component picker. Tests that open a child editor first register with aoAbrir the steps to run on
 * that editor, then click the button that opens it. abre positions an open window on an item's
 * data tab, and each test finishes by checking both the widgets and the stored rows.
 */
#include "app/Permissoes.h"
#include "framework/NumericEdits.h"
#include "inventory/catalogo/CadCatalogo.h"
#include "inventory/catalogo/EditaComposicaoItem.h"
#include "inventory/catalogo/EditaItemLocal.h"
#include "inventory/registros/CadFornecedor.h"
#include "support_inventory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

// The item catalog: who sees which item, the save rules, and the three detail pages.
class TestCatalogo : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m.reset(); }
    void visibilidade();
    void nomeDoItem_data();
    void nomeDoItem();
    void codigoDeTombamento();
    void desativacaoEmCascata();
    void composicaoEPercentuais();
    void fornecedores();
    void valorDeLocacao();
    void codigos();
    void precoNegativo_data();
    void precoNegativo();
    void tabNaOrdemVisual();
    void colunasInteiras();

private:
    // The catalog on the data tab with `idItem` loaded (browse mode).
    void abre(TfrmCadCatalogo &w, qint64 idItem);
    std::unique_ptr<InvMundo> m;
    // Ids of the three items made in init; they stay 0 until init runs.
    qint64 caneta = 0, segredo = 0, escondido = 0;
};

void TestCatalogo::init()
{
    m = std::make_unique<InvMundo>();
    m->concede(TfrmCadCatalogo::CodigoJanela);
    caneta = m->item(QStringLiteral("CANETA AZUL"));
    // The type is the fixture's restricted one, while the group is visible.
    segredo = m->item(QStringLiteral("CANETA SECRETA"), m->tipoRestrito, m->grupo);   // type not linked to the user
    escondido = m->item(QStringLiteral("CANETA OCULTA"), m->tipo, m->grupoOculto);    // group not linked to the user
}

void TestCatalogo::abre(TfrmCadCatalogo &w, qint64 idItem)
{
    // Showing the window loads the list. locate then makes the item the current record, and the
    // data tab shows that record, which ChaveID confirms.
    w.show();
    QVERIFY(w.QRY->locate(QStringLiteral("idItem"), idItem));
    w.PGC->setCurrentWidget(w.tbsDados);
    QCOMPARE(w.ChaveID, int(idItem));
}

void TestCatalogo::visibilidade()
{
    TfrmCadCatalogo w;
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Catalogo de Itens"));
    // Only one row appears although three items exist: the other two are filtered out by type or
    // by group. Searching 'caneta' matches all three names and still returns one row.
    QCOMPARE(w.QRY->fetchedRows(), 1);
    QCOMPARE(w.QRY->field(QStringLiteral("nmItem")).asString(), QStringLiteral("CANETA AZUL"));
    QCOMPARE(w.QRY->headerData(7, Qt::Horizontal).toString(), QStringLiteral("Fabricante"));
    w.edtTextoLocaliza->setText(QStringLiteral("caneta"));
    w.btnLocaliza->click();
    QCOMPARE(w.QRY->fetchedRows(), 1);

    // the component picker follows the same rule
    abre(w, caneta);
    // LÁPIS is created after the window opened and still appears in the picker, so the picker
    // reads its items when it opens. The picker's list holds the placeholder and the visible
    // items, including the item being edited.
    const qint64 lapis = m->item(QStringLiteral("LÁPIS"));
    w.pgcDados->setCurrentWidget(w.tbsComposicao);
    QStringList nomes;
    aoAbrir<TfrmEditaComposicaoItem>([&nomes](TfrmEditaComposicaoItem *e) {
        for (int k = 0; k < e->cbbItem->count(); ++k)
            nomes << e->cbbItem->itemText(k);
        e->btnCancelar->click();
    });
    w.btnAdicionarItem->click();
    QCOMPARE(nomes, (QStringList{QStringLiteral("Selecione o item"), QStringLiteral("CANETA AZUL"), QStringLiteral("LÁPIS")}));
    Q_UNUSED(lapis);
}

void TestCatalogo::nomeDoItem_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<bool>("aceito");
    // A name is accepted with two or more characters once trimmed. ' AB ' is stored as 'AB', which
    // is the name every query below looks up.
    QTest::newRow("one character") << QStringLiteral("A") << false;
    QTest::newRow("blanks only") << QStringLiteral("    ") << false;
    QTest::newRow("two characters among blanks") << QStringLiteral(" AB ") << true;
}

void TestCatalogo::nomeDoItem()
{
    QFETCH(QString, nome);
    QFETCH(bool, aceito);
    TfrmCadCatalogo w;
    w.show();
    clica(w, w.tbtInclui);
    // A new record starts with both flags clear. The composition tab stays hidden until the item
    // has been saved, as the check at the end of the test confirms.
    QVERIFY(!w.chkDesativado->isChecked() && !w.chkSemContagem->isChecked());
    QVERIFY(!w.pgcDados->isTabVisible(w.pgcDados->indexOf(w.tbsComposicao)));
    w.edtNome->setText(nome);
    clica(w, w.tbtGrava);
    // The count is taken before the branch, but only the accepted case compares it.
    const int gravados = m->valor(QStringLiteral("Select Count(*) From estItem Where nmItem = 'AB'")).toInt();
    if (!aceito) {
        QCOMPARE(m->dialogs().last().text, QStringLiteral("Informe o nome do Item"));
        QCOMPARE(w.Op(), TOperacao::i);
        return;
    }
    QVERIFY2(m->dialogs().messages.isEmpty(), qPrintable(m->dialogs().texts().join(u'|')));
    QCOMPARE(gravados, 1);
    // a new item never carries markup or tax
    QCOMPARE(m->valor(QStringLiteral("Select vlPercentualMarkup + vlPercentualImposto From estItem Where nmItem = 'AB'")).toDouble(), 0.0);
    // No type was picked in this test, yet the saved item has type 1.
    QCOMPARE(m->valor(QStringLiteral("Select idTipoItem From estItem Where nmItem = 'AB'")).toInt(), 1);
    QCOMPARE(w.QRY->field(QStringLiteral("nmItem")).asString(), QStringLiteral("AB"));
    QVERIFY(w.pgcDados->isTabVisible(w.pgcDados->indexOf(w.tbsComposicao)));
}

void TestCatalogo::codigoDeTombamento()
{
    // CANETA AZUL holds code T-1. MESA then tries that same code and is refused as a duplicate;
    // with the code cleared it is refused again, for lacking a code.
    m->exec(QStringLiteral("UPDATE estItem SET flTombamento = 1, cdTombamento = 'T-1' WHERE idItem = %1").arg(caneta));
    const qint64 mesa = m->item(QStringLiteral("MESA"));
    const qint64 cadeira = m->item(QStringLiteral("CADEIRA"));
    m->itemLocal(cadeira, m->local, 2);
    TfrmCadCatalogo w;
    w.show();

    // another item with the same code
    QVERIFY(w.QRY->locate(QStringLiteral("idItem"), mesa));
    clica(w, w.tbtAltera);
    w.chkTombamento->setChecked(true);
    w.edtCdTombamento->setText(QStringLiteral("T-1"));
    clica(w, w.tbtGrava);
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Já existe Item Cadastrado pro Código Tombamento Informado."));
    w.edtCdTombamento->clear();
    clica(w, w.tbtGrava);
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Digite o código de tombamento do item."));
    // unchecking clears the code
    w.edtCdTombamento->setText(QStringLiteral("T-2"));
    w.chkTombamento->setChecked(false);
    // Unchecking the asset flag clears the code field and disables it, so a half-typed code cannot
    // be saved.
    QVERIFY(w.edtCdTombamento->text().isEmpty() && !w.edtCdTombamento->isEnabled());
    clica(w, w.tbtCancela);

    // the item holding the code saves with it
    m->dialogs().clear();
    w.PGC->setCurrentWidget(w.tbsLista);
    // Saving the item that already owns T-1 is not reported as a duplicate of itself.
    QVERIFY(w.QRY->locate(QStringLiteral("idItem"), caneta));
    clica(w, w.tbtAltera);
    QCOMPARE(w.edtCdTombamento->text(), QStringLiteral("T-1"));
    clica(w, w.tbtGrava);
    QVERIFY2(m->dialogs().messages.isEmpty(), qPrintable(m->dialogs().texts().join(u'|')));

    // an item holding 2 somewhere cannot become an asset, even under a new code
    w.PGC->setCurrentWidget(w.tbsLista);
    clica(w, w.tbtCancela);
    w.chkSomenteAtivos->click();
    QVERIFY(w.QRY->locate(QStringLiteral("idItem"), cadeira));
    clica(w, w.tbtAltera);
    w.chkTombamento->setChecked(true);
    w.edtCdTombamento->setText(QStringLiteral("T-9"));
    clica(w, w.tbtGrava);
    // CADEIRA has an item local holding 2. The asset flag is refused when any item local holds
    // more than 1, whatever code is typed, and the stored flag stays 0.
    QCOMPARE(m->dialogs().last().text, QStringLiteral("O Item Informado Não pode estar como Tombamento, Pois tem algum Item Local com Qtd. Atual Maior que \"1\"."));
    QCOMPARE(m->valor(QStringLiteral("Select flTombamento From estItem Where idItem = %1").arg(cadeira)).toInt(), 0);
}

void TestCatalogo::desativacaoEmCascata()
{
    m->itemLocal(caneta, m->local);
    m->itemLocal(caneta, m->local2);
    // Counts only the active item locals of CANETA AZUL, which start at 2.
    auto ativos = [this] { return m->valor(QStringLiteral("Select Count(*) From estItemLocal Where flDesativado = 0 And idItem = %1").arg(caneta)).toInt(); };
    TfrmCadCatalogo w;
    // This stays unchecked for the whole test, during which CANETA AZUL is deactivated and then
    // altered again.
    w.chkSomenteAtivos->setChecked(false);

    // a failed save leaves the item locals as they were
    abre(w, caneta);
    clica(w, w.tbtAltera);
    w.chkDesativado->setChecked(true);
    // The missing procedure makes the save fail. Both locals are still active afterwards, so they
    // change only when the item's own save succeeds.
    w.SPU.setProcedureName(QStringLiteral("SPUestItemInexistente"));
    clica(w, w.tbtGrava);
    QVERIFY(m->dialogs().last().text.startsWith(QStringLiteral("Aconteceu um erro ao tentar gravar: ")));
    QCOMPARE(ativos(), 2);
    w.SPU.setProcedureName(QStringLiteral("SPUestItem"));

    // deactivating an active item deactivates its item locals with it
    clica(w, w.tbtGrava);
    QCOMPARE(m->valor(QStringLiteral("Select flDesativado From estItem Where idItem = %1").arg(caneta)).toInt(), 1);
    QCOMPARE(ativos(), 0);

    // saving an item that was already inactive leaves them alone
    m->exec(QStringLiteral("UPDATE estItemLocal SET flDesativado = 0"));
    clica(w, w.tbtAltera);
    // AtivoAoCarregar reports how the item was loaded, here inactive. So a save that changes only
    // the name leaves both locals active.
    QVERIFY(!w.AtivoAoCarregar());
    w.edtNome->setText(QStringLiteral("CANETA AZUL ANTIGA"));
    clica(w, w.tbtGrava);
    QCOMPARE(m->valor(QStringLiteral("Select nmItem From estItem Where idItem = %1").arg(caneta)).toString(), QStringLiteral("CANETA AZUL ANTIGA"));
    QCOMPARE(ativos(), 2);
}

void TestCatalogo::composicaoEPercentuais()
{
    const qint64 tinta = m->item(QStringLiteral("TINTA"));
    TfrmCadCatalogo w;
    abre(w, caneta);
    w.pgcDados->setCurrentWidget(w.tbsComposicao);
    // Starts at R$ 0,00 because the item has no components yet.
    QCOMPARE(w.lblCusto->text(), QStringLiteral("R$ 0,00"));

    aoAbrir<TfrmEditaComposicaoItem>([tinta](TfrmEditaComposicaoItem *e) {
        e->btnOK->click();   // nothing chosen
        e->cbbItem->setCurrentIndex(e->cbbItem->findData(int(tinta)));
        e->btnOK->click();   // no unit
        e->cbbUnidade->setCurrentIndex(e->cbbUnidade->findData(1));
        // The total is quantity times unit price: 2 × 1,2345 = 2,469, shown rounded as 2,47. The
        // stored vlCusto keeps the unrounded unit value, 1.2345.
        e->edtQuantidade->SetValor(2);
        e->edtVlUnitario->setText(QStringLiteral("1,2345"));
        e->CalculaTotal();
        QCOMPARE(e->edtVlTotal->text(), QStringLiteral("2,47"));
        e->btnOK->click();
    });
    w.btnAdicionarItem->click();
    const QStringList avisos = m->dialogs().texts();
    // The two OK clicks that are refused raise these messages in order: first no item chosen, then
    // no unit.
    QCOMPARE(avisos.mid(avisos.size() - 2), (QStringList{QStringLiteral("Selecione o item."), QStringLiteral("Selecione a unidade de medida.")}));
    QCOMPARE(m->valor(QStringLiteral("Select vlCusto From estComposicaoItem Where idItemPai = %1").arg(caneta)).toDouble(), 1.2345);
    QCOMPARE(w.qryComposicao->fetchedRows(), 1);
    QCOMPARE(w.lblCusto->text(), QStringLiteral("R$ 2,47"));

    // the percentages come only from this page, and a later save of the item keeps them
    w.edtMarkup->SetValor(50);
    w.edtImposto->SetValor(10);
    // Aplicar writes both percentages at once. The alter-and-save after it changes only the name,
    // and the tax check shows that save kept 10.
    w.btnAplicar->click();
    QCOMPARE(m->valor(QStringLiteral("Select vlPercentualMarkup From estItem Where idItem = %1").arg(caneta)).toDouble(), 50.0);
    QCOMPARE(w.lblPercImposto->text(), QStringLiteral("10,00 %"));
    clica(w, w.tbtAltera);
    w.edtNome->setText(QStringLiteral("CANETA AZUL 2"));
    clica(w, w.tbtGrava);
    QCOMPARE(m->valor(QStringLiteral("Select vlPercentualImposto From estItem Where idItem = %1").arg(caneta)).toDouble(), 10.0);

    // removing the component
    w.pgcDados->setCurrentWidget(w.tbsComposicao);
    // Selects the only component. Yes is queued for the removal confirmation, and with the list
    // then empty, Alterar has nothing selected and refuses.
    w.qryComposicao->setRecNo(0);
    m->dialogs().answer(MsgResult::Yes);
    w.btnRemoverItem->click();
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Deseja realmente remover o item selecionado?"));
    QCOMPARE(w.qryComposicao->fetchedRows(), 0);
    w.btnAlterarItem->click();
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Selecione o item a ser alterado."));
}

void TestCatalogo::fornecedores()
{
    // The supplier register's own window code has to be granted before the catalog can open it as
    // a child.
    m->svc->local().Permissoes << QString::number(TfrmCadFornecedor::CodigoJanela);
    TfrmCadCatalogo w;
    abre(w, caneta);
    w.pgcDados->setCurrentWidget(w.tbsFornecedores);
    w.btnRemoverFornecedor->click();
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Você deve selecionar um fornecedor antes de removê-lo."));

    aoAbrir<TfrmCadFornecedor>([](TfrmCadFornecedor *f) {
        // Opened from the catalog, the register is a secondary window, and its OK links the
        // supplier it has selected, NORTEX.
        QVERIFY(f->Secundaria);
        f->btnOK->click();
    });
    w.btnIncluirFornecedor->click();
    QCOMPARE(w.qryFornecedores->fetchedRows(), 1);
    QCOMPARE(w.qryFornecedores->field(QStringLiteral("nmPessoa")).asString(), QStringLiteral("NORTEX"));

    // the link went away behind the window's back: the procedure does not answer 1, the row stays
    m->exec(QStringLiteral("DELETE FROM estItemFornecedor"));
    // The link row was deleted behind the window's back, so the removal procedure does not report
    // success and the grid keeps its row.
    w.qryFornecedores->setRecNo(0);
    m->dialogs().answer(MsgResult::Yes);
    w.btnRemoverFornecedor->click();
    QCOMPARE(w.qryFornecedores->fetchedRows(), 1);

    // a real removal
    m->exec(QStringLiteral("INSERT INTO estItemFornecedor (idItem, idFornecedor) VALUES (%1, 1)").arg(caneta));
    m->dialogs().answer(MsgResult::Yes);
    w.btnRemoverFornecedor->click();
    QCOMPARE(w.qryFornecedores->fetchedRows(), 0);
}

void TestCatalogo::valorDeLocacao()
{
    const qint64 il = m->itemLocal(caneta, m->local);
    // The location is deactivated after the item local is created. The stock tab still lists it,
    // with its full name and SIM under Desativado.
    m->exec(QStringLiteral("UPDATE estLocal SET flDesativado = 1 WHERE idLocal = %1").arg(m->local));
    TfrmCadCatalogo w;
    abre(w, caneta);
    w.pgcDados->setCurrentWidget(w.tbsEstoqueLocal);
    QCOMPARE(w.qryItemLocal->field(QStringLiteral("nmLocalCompleto")).asString(), QStringLiteral("CENTRO - ALMOXARIFADO"));
    QCOMPARE(w.qryItemLocal->field(QStringLiteral("Desativado")).asString(), QStringLiteral("SIM"));
    aoAbrir<TfrmEditaItemLocal>([](TfrmEditaItemLocal *e) {
        QCOMPARE(e->lblItem->text(), QStringLiteral("CANETA AZUL"));
        // A value of 0 is refused with a message and the editor stays open, so the second OK saves
        // 7.5. The value lands both in the table and in the refreshed stock query.
        e->edtValor->SetValor(0);
        e->btnOK->click();
        e->edtValor->SetValor(7.5);
        e->btnOK->click();
    });
    w.dbgItemLocalDblClick();
    QVERIFY(m->dialogs().texts().contains(QStringLiteral("O valor deve ser maior que zero.")));
    QCOMPARE(m->valor(QStringLiteral("Select vlLocacao From estItemLocal Where idItemLocal = %1").arg(il)).toDouble(), 7.5);
    QCOMPARE(w.qryItemLocal->field(QStringLiteral("vlLocacao")).asFloat(), 7.5);
}

void TestCatalogo::codigos()
{
    TfrmCadCatalogo w;
    // Same offsets as the units register: window +0, include +1, alter +2, delete +5.
    QCOMPARE(Permissoes::tag(&w), 102130000);
    QCOMPARE(Permissoes::tag(w.tbtInclui), 102130001);
    QCOMPARE(Permissoes::tag(w.tbtAltera), 102130002);
    QCOMPARE(Permissoes::tag(w.tbtExclui), 102130005);
}

void TestCatalogo::precoNegativo_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("mensagem");
    // Each row names a price edit by its object name, which findChild uses to fetch it.
    QTest::newRow("purchase") << QStringLiteral("edtVlCompra") << QStringLiteral("O valor de compra não pode ser negativo.");
    QTest::newRow("sale") << QStringLiteral("edtVlVenda") << QStringLiteral("O valor de venda não pode ser negativo.");
}

void TestCatalogo::precoNegativo()
{
    QFETCH(QString, campo);
    QFETCH(QString, mensagem);
    TfrmCadCatalogo w;
    abre(w, caneta);
    auto *edit = w.findChild<TFloatEdt *>(campo);
    QVERIFY(edit);
    clica(w, w.tbtAltera);
    edit->SetValor(-1);
    clica(w, w.tbtGrava);
    QCOMPARE(m->dialogs().last().text, mensagem);
    // After the refusal, focus goes back to the offending edit and the window stays in update
    // mode.
    QCOMPARE(w.focusWidget(), edit);
    QCOMPARE(w.Op(), TOperacao::u);
    // The smaller of the two stored prices is still 10, so neither price was saved as -1.
    QCOMPARE(m->valor(QStringLiteral("Select Case When vlCompra < vlVenda Then vlCompra Else vlVenda End From estItem Where idItem = %1").arg(caneta)).toDouble(), 10.0);
}

void TestCatalogo::tabNaOrdemVisual()
{
    TfrmCadCatalogo w;
    w.show();
    clica(w, w.tbtInclui);
    w.edtNome->setFocus();
    const QList<QWidget *> esperado{w.edtNome,     w.edtVlCompra,   w.edtVlVenda, w.cbbUnidade,  w.btnUnidade, w.cbbGrupo,
                                    w.btnGrupo,    w.cbbTipo,       w.btnTipo,    w.cbbFabricante, w.btnFabricante, w.edtVlRateio,
                                    w.edtQtdGeral, w.chkSemContagem};
    // The list starts with the widget focused before any Tab. Each Tab press then adds the next
    // one, and names are compared so that a failure shows where the order went wrong.
    QStringList visitados{w.focusWidget() ? w.focusWidget()->objectName() : QString()};
    for (int k = 1; k < esperado.size(); ++k) {
        QTest::keyClick(w.focusWidget(), Qt::Key_Tab);
        visitados << (w.focusWidget() ? w.focusWidget()->objectName() : QString());
    }
    QStringList nomes;
    for (QWidget *e : esperado)
        nomes << e->objectName();
    QCOMPARE(visitados, nomes);
}

void TestCatalogo::colunasInteiras()
{
    // a price that needs more than the 70 pixels of its column
    m->exec(QStringLiteral("UPDATE estItem SET vlCompra = 12345678.9 WHERE idItem = %1").arg(caneta));
    TfrmCadCatalogo w;
    w.show();
    QHeaderView *cabecalho = w.DBG->horizontalHeader();
    int total = 0;
    for (int c = 0; c < cabecalho->count(); ++c) {
        // Every column must be at least as wide as both its header's size hint and its content's
        // size hint. On failure, the column's title is printed.
        QVERIFY2(w.DBG->columnWidth(c) >= cabecalho->sectionSizeHint(c), qPrintable(w.QRY->headerData(c, Qt::Horizontal).toString()));
        QVERIFY2(w.DBG->columnWidth(c) >= static_cast<QAbstractItemView *>(w.DBG)->sizeHintForColumn(c), qPrintable(w.QRY->headerData(c, Qt::Horizontal).toString()));
        total += w.DBG->columnWidth(c);
    }
    // the window opens wide enough for them, as far as the screen allows
    const int tela = w.screen()->availableGeometry().width();
    // Either the grid's viewport holds the summed widths of all columns, or the window already
    // spans the screen's available width.
    QVERIFY2(w.DBG->viewport()->width() >= total || w.width() >= tela, qPrintable(QStringLiteral("%1 < %2").arg(w.DBG->viewport()->width()).arg(total)));
}

VARNELO_TEST_MAIN(TestCatalogo)
#include "tst_catalogo.moc"
