// A tagging record as the administrator makes it from the main window: the record of branch 3's
// asset location with a street chosen in the street picker, two items typed in, two files
// attached, the list printed and exported, then twenty tagged chairs generated in one go.
#include "addresses/CadLogradouro.h"
#include "addresses/Janelas.h"
#include "app/Geral.h"
#include "assets/Janelas.h"
#include "assets/tombamento/CadPatrimonio.h"
#include "assets/tombamento/CadTombamento.h"
#include "assets/tombamento/CadastroMultiploItemTombamento.h"
#include "framework/NumericEdits.h"
#include "reports/ExcelExport.h"
#include "reports/Report.h"
#include "Percurso.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

// Drives a single linear walk through the main window. clica presses the real tool button for an
// action, escolhe picks a combo entry by its stored id, and erro reads back the dialogs the
// services recorded.
class TestPercursoTombamento : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void doRegistroAosItensEmSerie();

private:
    // Clicks the tool bar's button widget for the action rather than calling trigger, so the
    // button's enabled state and its click path are what get exercised.
    static void clica(TfrmCad &w, QAction *a) { QTest::mouseClick(w.tlbCadastro->widgetForAction(a), Qt::LeftButton); }
    // Selects the entry whose data equals id and emits activated itself, because setCurrentIndex
    // alone only emits currentIndexChanged and never activated. Windows that react to activated
    // would otherwise ignore the choice.
    static void escolhe(QComboBox *c, int id)
    {
        const int i = c->findData(id);
        // The failure message names the combo and the missing id, for example "cbbFilial lacks 3".
        QVERIFY2(i >= 0, qPrintable(c->objectName() + QStringLiteral(" lacks ") + QString::number(id)));
        c->setCurrentIndex(i);
        emit c->activated(i);
    }
    // Scans every recorded message in order and returns the first with the error icon or text
    // starting with "ERRO". It returns an empty string when there is none, so callers treat
    // isEmpty as success and print the text otherwise.
    static QString erro(const TestServices &svc)
    {
        for (const auto &m : svc.dialogs.messages)
            if (m.icon == TIconeMsg::Erro || m.text.startsWith(QLatin1String("ERRO")))
                return m.text;
        return QString();
    }
};

void TestPercursoTombamento::initTestCase()
{
    // Both modules' windows are registered once for the whole run, because the walk opens asset
    // windows and the street picker from the address module.
    Patrimonio::registraJanelas();
    Enderecos::registraJanelas();
    // the report template beside the test program, as beside the real one
    const QString pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/Relatorios");
    QDir().mkpath(pasta);
    // The copy is made only when the template is missing, because QFile::copy refuses to overwrite
    // an existing file and would fail on a second run.
    if (!QFile::exists(pasta + QStringLiteral("/HistoricoTombamento.fr3")))
        QVERIFY(QFile::copy(QFINDTESTDATA("../../Relatorios/HistoricoTombamento.fr3"), pasta + QStringLiteral("/HistoricoTombamento.fr3")));
}

void TestPercursoTombamento::cleanup()
{
    // Both hooks set by the walk capture its local variables by reference, so they are cleared
    // here before those locals are gone.
    Report::setPreviewHook({});
    setSpreadsheetOpener({});
}

// Each stage depends on the one before it. The saved record's id is needed for the items,
// attachments and printed list, so a failure early on ends the walk.
void TestPercursoTombamento::doRegistroAosItensEmSerie()
{
    TestCatalogue cat(true);
    TestServices svc;
    Percurso p(cat, svc);
    const auto valor = [&cat](const QString &sql) { return cat.scalar(sql); };
    // Takes the lowest tagged location of branch 3 that has no tagging record yet. This makes the
    // record saved below the only one for it, and the lookup by idLocal further down relies on
    // that.
    const int local = valor(QStringLiteral("SELECT MIN(L.idLocal) FROM estLocal L WHERE L.idFilial = 3 AND L.flTombamento = 1"
                                           " AND NOT EXISTS (SELECT 1 FROM estTombamento T WHERE T.idLocal = L.idLocal)"))
                          .toInt();
    QVERIFY2(local > 0, "the demo leaves the asset location of branch 3 untagged");
    // Takes the lowest street whose name starts with "Rua ". Its name is fetched as well, because
    // the picker searches by name while the check afterwards compares ids.
    const int rua = valor(QStringLiteral("SELECT MIN(idLogradouro) FROM tbgLogradouro WHERE nmLogradouro LIKE 'Rua %'")).toInt();
    const QString nomeRua = valor(QStringLiteral("SELECT nmLogradouro FROM tbgLogradouro WHERE idLogradouro = %1").arg(rua)).toString();
    QVERIFY(rua > 0);

    // The saved record is later expected to carry idUsuarioCadastro 1, the user this login opens.
    QVERIFY(p.entra(QStringLiteral("admin"), QStringLiteral("admin"), 1));

    // ---- the record, from the tool bar ----
    QAction *botao = p.principal().botaoBarra(QStringLiteral("Cadastro de Tombamentos"));
    QVERIFY(botao && botao->isEnabled());
    botao->trigger();
    // Returns the window the trigger just opened. It is null when none opened, which the next line
    // catches.
    auto *w = p.janela<TfrmCadTombamento>();
    QVERIFY(w);
    clica(*w, w->tbtInclui);
    QCOMPARE(w->Op(), TOperacao::i);
    // The company is looked up from branch 3 so that the branch chosen next belongs to it. The
    // CNPJ the branch fills is compared with every non-digit removed, so punctuation in the field
    // does not matter.
    escolhe(w->cbbEmpresa, valor(QStringLiteral("SELECT idEmpresa FROM tbgFilial WHERE idFilial = 3")).toInt());
    escolhe(w->cbbFilial, 3);
    QCOMPARE(w->edtCNPJ->text().remove(QRegularExpression(QStringLiteral("[^0-9]"))),
             valor(QStringLiteral("SELECT cdCNPJ FROM tbgFilial WHERE idFilial = 3")).toString());
    escolhe(w->cbbResponsavel, 1);
    // Choosing responsible person 1 must fill a CPF of exactly 11 digits.
    QCOMPARE(w->edtCPF->text().remove(QRegularExpression(QStringLiteral("[^0-9]"))).size(), 11);
    escolhe(w->cbbLocal, local);
    QCOMPARE(w->cbbLocal->currentText(), QStringLiteral("PATRIMÔNIO"));

    // the street, searched by name in the picker and handed back with "OK"
    bool escolheu = false;
    // The lambda runs while the picker is open: it searches by name, positions the query on the
    // wanted id, and hands the row back with OK. Whether locate found the row is only checked
    // after the picker has closed.
    AoAbrir<TfrmCadLogradouro> picker([&](TfrmCadLogradouro &f) {
        f.cmbLocalizaPor->setCurrentText(QStringLiteral("Nome"));
        f.EdtTextoLocaliza->setText(nomeRua);
        f.btnLocaliza->click();
        escolheu = f.QRY->locate(QStringLiteral("idLogradouro"), rua);
        Percurso::foto(&f, QStringLiteral("tombwalk_1_logradouro"));
        f.btnOK->click();
    });
    // The click returns once the picker has run and closed, and vezes counts how many times it
    // opened.
    QTest::mouseClick(w->btnLogradouro, Qt::LeftButton);
    QVERIFY(escolheu);
    QCOMPARE(picker.vezes, 1);
    QCOMPARE(w->cbbLogradouro->currentData().toInt(), rua);
    // Accepting the street must also fill the neighbourhood and city, which are compared with the
    // ids vwEndereco gives for that street.
    QCOMPARE(w->cbbBairro->currentData().toInt(), valor(QStringLiteral("SELECT idBairro FROM vwEndereco WHERE idLogradouro = %1").arg(rua)).toInt());
    QCOMPARE(w->cbbCidade->currentData().toInt(), valor(QStringLiteral("SELECT idCidade FROM vwEndereco WHERE idLogradouro = %1").arg(rua)).toInt());
    w->edtNumero->setText(QStringLiteral("120"));
    w->edtComplemento->setText(QStringLiteral("BLOCO B"));
    Percurso::foto(&p.principal(), QStringLiteral("tombwalk_2_registro"));
    // Earlier messages are dropped so that erro sees only what the save produces.
    svc.dialogs.clear();
    clica(*w, w->tbtGrava);
    QVERIFY2(erro(svc).isEmpty(), qPrintable(erro(svc)));
    // A successful save leaves inclusion mode, and the window's key becomes the new record's id.
    QVERIFY(w->Op() != TOperacao::i);
    const int registro = valor(QStringLiteral("SELECT idTombamento FROM estTombamento WHERE idLocal = %1").arg(local)).toInt();
    QVERIFY(registro > 0);
    QCOMPARE(w->ChaveID, registro);
    // Five columns are checked in one comparison; with street 7 the expected text would be
    // "3|7|120|BLOCO B|1".
    QCOMPARE(valor(QStringLiteral("SELECT CONCAT(idFilial, '|', idLogradouro, '|', nnNumeroLogradouro, '|', dsComplementoLogradouro, '|', idUsuarioCadastro)"
                                  " FROM estTombamento WHERE idTombamento = %1")
                       .arg(registro))
                 .toString(),
             QStringLiteral("3|%1|120|BLOCO B|1").arg(rua));

    // ---- two items, typed in the item window ----
    w->pgcDados->setCurrentWidget(w->tbsPatrimonio);
    QCOMPARE(w->lsvPatrimonio->topLevelItemCount(), 0);
    // estado 0 ticks the Bom radio button and any other value ticks Regular. The valor 850.5
    // appears in the list as "850,50".
    struct Item {
        QString etiqueta, descricao, marca;
        int estado;
        double valor;
    };
    const QList<Item> itens = {{QStringLiteral("300001"), QStringLiteral("MESA DE REUNIÃO"), QStringLiteral("MOVELARIA SUL"), 0, 850.5},
                               {QStringLiteral("300002"), QStringLiteral("ARMÁRIO DE AÇO"), QStringLiteral("METALÚRGICA NORTE"), 1, 1200}};
    // The lowest active group, environment and status are used for both items.
    const int grupo = valor(QStringLiteral("SELECT MIN(idConta) FROM estGrupoConta WHERE flDesativado = 0")).toInt();
    const int ambiente = valor(QStringLiteral("SELECT MIN(idAmbiente) FROM estAmbiente WHERE flInativo = 0")).toInt();
    const int status = valor(QStringLiteral("SELECT MIN(idStatus) FROM estStatus WHERE flDesativado = 0")).toInt();
    // vez indexes itens and is incremented every time the item window opens, so the first opening
    // types 300001 and the second 300002.
    int vez = 0;
    QString recusa;
    AoAbrir<TfrmCadPatrimonio> janelaItem([&](TfrmCadPatrimonio &f) {
        // a refusal leaves the window open: note it and close, so the run goes on to fail
        const auto fecha = qScopeGuard([&] {
            if (f.isVisible()) {
                recusa = svc.dialogs.texts().join(u'|');
                f.btnCancelar->click();
            }
        });
        const Item &it = itens.at(vez++);
        QCOMPARE(f.Modo(), TfrmCadPatrimonio::TModo::Novo);
        escolhe(f.cbbGrupoConta, grupo);
        f.edtEtiqueta->setText(it.etiqueta);
        f.edtDescricao->setText(it.descricao);
        f.edtReferencia->setText(QStringLiteral("REF-") + it.etiqueta);
        f.edtMarca->setText(it.marca);
        (it.estado == 0 ? f.rbBom : f.rbRegular)->setChecked(true);
        // The date is typed as text in dd/MM/yyyy form and shows up unchanged in column 6.
        f.edtAquisicao->setText(QStringLiteral("15/03/2024"));
        f.edtVidaUtil->SetValor(10);
        f.edtValor->SetValor(it.valor);
        escolhe(f.cbbAmbiente, ambiente);
        escolhe(f.cbbStatus, status);
        // vez was already incremented above, so 1 means the first item and only that item is
        // photographed.
        if (vez == 1)
            Percurso::foto(&f, QStringLiteral("tombwalk_3_item"));
        f.btnSalvar->click();
    });
    // There is one click per item. The dialogs are cleared each time so that last() is that item's
    // own notification.
    for (int i = 0; i < itens.size(); ++i) {
        svc.dialogs.clear();
        QTest::mouseClick(w->btnIncluirItem, Qt::LeftButton);
        QVERIFY2(recusa.isEmpty(), qPrintable(recusa));
        QVERIFY2(erro(svc).isEmpty(), qPrintable(erro(svc)));
        QCOMPARE(svc.dialogs.last().text, TfrmCadPatrimonio::Notificacao());
    }
    QCOMPARE(janelaItem.vezes, 2);
    QCOMPARE(w->lsvPatrimonio->topLevelItemCount(), 2);
    QCOMPARE(w->lsvPatrimonio->topLevelItem(0)->text(1), QStringLiteral("300001"));
    QCOMPARE(w->lsvPatrimonio->topLevelItem(0)->text(5), QStringLiteral("Bom"));
    QCOMPARE(w->lsvPatrimonio->topLevelItem(0)->text(6), QStringLiteral("15/03/2024"));
    // Values use a comma for decimals and a dot for thousands, so 1200 becomes "1.200,00" in row
    // 1.
    QCOMPARE(w->lsvPatrimonio->topLevelItem(0)->text(7), QStringLiteral("850,50"));
    QCOMPARE(w->lsvPatrimonio->topLevelItem(1)->text(2), QStringLiteral("ARMÁRIO DE AÇO"));
    QCOMPARE(w->lsvPatrimonio->topLevelItem(1)->text(5), QStringLiteral("Regular"));
    QCOMPARE(w->lsvPatrimonio->topLevelItem(1)->text(7), QStringLiteral("1.200,00"));
    Percurso::foto(&p.principal(), QStringLiteral("tombwalk_4_itens"));
    // Each item saved must add exactly one INCLUSÃO history line under this record, which makes
    // two in all.
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM estHistoricoPatrimonio H JOIN estPatrimonio P ON P.idPatrimonio = H.idPatrimonio"
                                  " WHERE P.idTombamento = %1 AND H.idTombamento = %1 AND H.cdMovimento = 'INCLUSÃO'")
                       .arg(registro))
                 .toInt(),
             2);
    // The second item was marked Regular and is stored with cdEstado 1. The vida útil of 10 is
    // stored as dtVidaUtil 10.
    QCOMPARE(valor(QStringLiteral("SELECT CONCAT(cdEstado, '|', idGrupoConta, '|', idAmbiente, '|', idStatus, '|', dtVidaUtil) FROM estPatrimonio"
                                  " WHERE cdEtiqueta = '300002'"))
                 .toString(),
             QStringLiteral("1|%1|%2|%3|10").arg(grupo).arg(ambiente).arg(status));

    // ---- two attachments ----
    w->pgcDados->setCurrentWidget(w->tbsAnexos);
    QCOMPARE(w->lsvAnexos->topLevelItemCount(), 0);
    const QString pasta = svc.folder() + QStringLiteral("/meus");
    QDir().mkpath(pasta);
    QStringList arquivos;
    // The file names contain spaces, and the names stored for them have the spaces replaced by
    // underscores.
    for (const QString &n : {QStringLiteral("termo de guarda.pdf"), QStringLiteral("planta sala.png")}) {
        QFile f(pasta + u'/' + n);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("conteudo de " + n.toUtf8());
        arquivos << f.fileName();
    }
    svc.dialogs.clear();
    // The scripted file dialog answers with both paths, so a single click on Anexar attaches the
    // two files.
    svc.dialogs.answerFiles(arquivos);
    QTest::mouseClick(w->btnAnexar, Qt::LeftButton);
    QVERIFY2(erro(svc).isEmpty(), qPrintable(erro(svc)));
    QCOMPARE(w->lsvAnexos->topLevelItemCount(), 2);
    QStringList nomes;
    for (int i = 0; i < 2; ++i)
        nomes << w->lsvAnexos->topLevelItem(i)->text(0);
    // The names are sorted because only the set of names is asserted, not their order in the list;
    // "termo de guarda.pdf" becomes "termo_de_guarda.pdf".
    nomes.sort();
    QCOMPARE(nomes, (QStringList{QStringLiteral("planta_sala.png"), QStringLiteral("termo_de_guarda.pdf")}));
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM estArquivoTombamento WHERE idTombamento = %1 AND idUsuario = 1").arg(registro)).toInt(), 2);
    Percurso::foto(&p.principal(), QStringLiteral("tombwalk_5_anexos"));

    // ---- the list, printed and exported ----
    QStringList etiquetas;
    int paginas = 0;
    // Stands in for the preview. It prepares the report, reads cdEtiqueta from the "Relatorio"
    // dataset row by row in report order, and keeps the page count.
    Report::setPreviewHook([&](Report &r) {
        r.prepare();
        TReportDataSet *d = r.dataSet(QStringLiteral("Relatorio"));
        const int coluna = d->fieldIndex(QStringLiteral("cdEtiqueta"));
        for (d->first(); !d->eof(); d->next())
            etiquetas << d->value(coluna).toString();
        paginas = r.preparedPageCount();
    });
    QStringList planilhas;
    // Records the spreadsheet's path instead of opening it, so the export can be checked on disk.
    setSpreadsheetOpener([&planilhas](const QString &c) { planilhas << c; });
    svc.dialogs.clear();
    w->actImpressaoLista->trigger();
    // No message of any kind is allowed here, not just no error.
    QVERIFY2(svc.dialogs.messages.isEmpty(), qPrintable(svc.dialogs.texts().join(u'|')));
    // one environment: the newest item first
    QCOMPARE(etiquetas, (QStringList{QStringLiteral("300002"), QStringLiteral("300001")}));
    QVERIFY(paginas >= 1);
    w->actImpressaoListaExcel->trigger();
    QVERIFY2(svc.dialogs.messages.isEmpty(), qPrintable(svc.dialogs.texts().join(u'|')));
    QCOMPARE(planilhas.size(), 1);
    QVERIFY(QFile::exists(planilhas.first()));
    QVERIFY(QFileInfo(planilhas.first()).size() > 0);

    // ---- twenty tagged chairs in one go, from the tools menu ----
    QVERIFY(p.menu(QStringLiteral("Itens Tombamento Múltiplos")));
    auto *m = p.janela<TfrmCadastroMultiploItemTombamento>();
    QVERIFY(m);
    // No CD code exists before the run, so every code read back below comes from this generation.
    QVERIFY(valor(QStringLiteral("SELECT COUNT(*) FROM estItem WHERE cdTombamento LIKE 'CD%'")).toInt() == 0);
    m->edtNomeItem->setText(QStringLiteral("CADEIRA GIRATÓRIA COM BRAÇOS"));
    // The prefix is typed in lowercase, yet the codes read back start with an uppercase CD.
    m->edtSigla->setText(QStringLiteral("cd"));
    // Start 1 and end 20 are inclusive, which gives 20 items.
    m->edtInicio->SetValor(1);
    m->edtFinal->SetValor(20);
    m->edtVlCompra->SetValor(349.9);
    svc.dialogs.clear();
    QTest::mouseClick(m->btnIncluir, Qt::LeftButton);
    // Incluir only fills the list on screen; nothing is stored until Gravar is pressed.
    QCOMPARE(svc.dialogs.last().text, QStringLiteral("Itens Incluídos"));
    QCOMPARE(m->lsvItens->topLevelItemCount(), 20);
    Percurso::foto(&p.principal(), QStringLiteral("tombwalk_6_serie"));
    QTest::mouseClick(m->btnGravar, Qt::LeftButton);
    QCOMPARE(svc.dialogs.last().text, QStringLiteral("Itens Salvo com Sucesso!"));
    QStringList esperados;
    // Each code is the prefix followed by the number zero-padded to six digits, so 7 becomes
    // "CD000007".
    for (int n = 1; n <= 20; ++n)
        esperados << QStringLiteral("CD%1").arg(n, 6, 10, QLatin1Char('0'));
    TQuery q;
    // Ordering by code matches numeric order only because of the padding; without it CD10 would
    // sort before CD2.
    q.setSql(QStringLiteral("SELECT cdTombamento, nmItem, vlCompra FROM estItem WHERE cdTombamento LIKE :p ORDER BY cdTombamento"));
    q.bind(QStringLiteral(":p"), QStringLiteral("CD%"));
    q.open();
    QStringList gravados;
    for (; !q.eof(); q.next()) {
        gravados << q.field(QStringLiteral("cdTombamento")).asString();
        QCOMPARE(q.field(QStringLiteral("nmItem")).asString(), QStringLiteral("CADEIRA GIRATÓRIA COM BRAÇOS"));
        QCOMPARE(q.field(QStringLiteral("vlCompra")).asFloat(), 349.9);
    }
    QCOMPARE(gravados, esperados);
    QCOMPARE(gravados.first(), QStringLiteral("CD000001"));
    QCOMPARE(gravados.last(), QStringLiteral("CD000020"));
    // Ends the session opened by entra.
    p.sai();
}

VARNELO_TEST_MAIN(TestPercursoTombamento)
#include "tst_tombamento_percurso.moc"
