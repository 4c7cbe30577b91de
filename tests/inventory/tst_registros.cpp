/*
 * Drives the item group, item type, maker and legal-entity register windows through an InvMundo
 * fixture that init builds fresh before each test and cleanup destroys afterwards, so database
 * edits never carry from one test to the next. Each test edits rows with exec, opens a window,
 * presses its toolbar buttons through clica, and then reads the database back with valor or
 * inspects the recorded message dialogs. A window opened from a button is handled by a callback
 * registered with aoAbrir before the click. The last checks cover CNPJ searches through the input
 * mask and the permission tags each window and its buttons carry.
 */
#include "app/Permissoes.h"
#include "inventory/registros/CadEmpresaVinculada.h"
#include "inventory/registros/CadFabricante.h"
#include "inventory/registros/CadFornecedor.h"
#include "inventory/registros/CadGrupoItem.h"
#include "inventory/registros/CadPessoaJuridica.h"
#include "inventory/registros/CadTipoItem.h"
#include "support_inventory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {
// The user leaves the control (the window need not be active for it).
void sai(QWidget *w)
{
    // The event is delivered synchronously by sendEvent, so any warning raised by the control's
    // focus-out handling is already recorded when sai returns; TabFocusReason mimics the user
    // tabbing away.
    QFocusEvent ev(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &ev);
}
}

// Item groups and types, makers (suppliers share their code) and legal entities.
class TestRegistros : public QObject {
    Q_OBJECT
private slots:
    // Every test gets its own InvMundo and therefore its own database state.
    void init() { m = std::make_unique<InvMundo>(); }
    void cleanup() { m.reset(); }
    void grupoSomenteAtivos();
    void tipoAtivoPelaSituacao();
    void fabricanteEscolhePessoaJuridica();
    void senhaAreaCliente_data();
    void senhaAreaCliente();
    void cnpjAvisaESalva();
    void codigos();
    void pesquisaPorCNPJ();

private:
    std::unique_ptr<InvMundo> m;
};

void TestRegistros::grupoSomenteAtivos()
{
    // With group 2 deactivated, the default "only active" filter shows 1 row and unticking it
    // shows 2; the Status column turns the flag into the words Ativado or Desativado.
    m->exec(QStringLiteral("UPDATE estGrupo SET flDesativado = 1 WHERE idGrupo = 2"));
    TfrmCadGrupoItem w;
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Cadastro Grupo de Itens"));
    QCOMPARE(w.QRY->fetchedRows(), 1);
    // The comparison is exact, so the trailing space in the column caption matters.
    QCOMPARE(w.QRY->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Cód.Grupo "));
    QTest::mouseClick(w.chkSomenteAtivos, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(w.QRY->fetchedRows(), 2);
    QVERIFY(w.QRY->locate(QStringLiteral("idGrupo"), 2));
    QCOMPARE(w.QRY->field(QStringLiteral("Status")).asString(), QStringLiteral("Desativado"));

    // The code is kept as typed, since the stored value reads back as "009" rather than 9, and the
    // grid's current row is expected to read Ativado after the save.
    clica(w, w.tbtInclui);
    w.edtCodigo->setText(QStringLiteral("009"));
    w.edtNome->setText(QStringLiteral("LIMPEZA"));
    clica(w, w.tbtGrava);
    QCOMPARE(m->valor(QStringLiteral("Select cdGrupo From estGrupo Where nmGrupo = 'LIMPEZA'")).toString(), QStringLiteral("009"));
    QCOMPARE(w.QRY->field(QStringLiteral("Status")).asString(), QStringLiteral("Ativado"));
}

void TestRegistros::tipoAtivoPelaSituacao()
{
    // Types key activity on flAtivo, where 0 means inactive, and show it in the Situacao column as
    // Inativo.
    m->exec(QStringLiteral("UPDATE estTipoItem SET flAtivo = 0 WHERE idTipoItem = 2"));
    TfrmCadTipoItem w;
    w.show();
    QCOMPARE(w.QRY->fetchedRows(), 1);
    QTest::mouseClick(w.chkSomenteAtivos, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(w.QRY->locate(QStringLiteral("idTipoItem"), 2));
    QCOMPARE(w.QRY->field(QStringLiteral("Situacao")).asString(), QStringLiteral("Inativo"));
    // Altering loads the stored flag into chkAtivo; ticking it and saving writes 1 back to type 2.
    clica(w, w.tbtAltera);
    QVERIFY(!w.chkAtivo->isChecked());
    w.chkAtivo->setChecked(true);
    clica(w, w.tbtGrava);
    QCOMPARE(m->valor(QStringLiteral("Select flAtivo From estTipoItem Where idTipoItem = 2")).toInt(), 1);

    // A type inserted without touching chkAtivo is expected to be stored with flAtivo 0, even
    // though the previous edit left the box ticked.
    clica(w, w.tbtInclui);
    w.edtTipo->setText(QStringLiteral("LOCAÇÃO"));
    clica(w, w.tbtGrava);
    QCOMPARE(m->valor(QStringLiteral("Select flAtivo From estTipoItem Where nmTipoItem = 'LOCAÇÃO'")).toInt(), 0);
}

void TestRegistros::fabricanteEscolhePessoaJuridica()
{
    // Person 11 is a legal entity (flPessoaFisica 0) with a CNPJ and no maker row yet.
    m->exec(QStringLiteral("INSERT INTO tbgPessoa (idPessoa, nmPessoa, flPessoaFisica) VALUES (11, 'SULMAQ', 0);"
                           "INSERT INTO tbgPessoaJuridica (idPessoa, nmRazaoSocial, cdCNPJ) VALUES (11, 'SULMAQ SA', '11222333000181')"));
    // Besides the maker window's own grant, the session's permission list also receives the
    // legal-entity window code, the window that btnPessoaJuridica opens.
    m->concede(TfrmCadFabricante::CodigoJanela);
    m->svc->local().Permissoes << QString::number(TfrmCadPessoaJuridica::CodigoJanela);
    TfrmCadFabricante w;
    w.show();
    clica(w, w.tbtInclui);
    // The callback selects entity 11 and confirms with OK, which fills the maker's name and CNPJ
    // boxes, as the two checks after the click show.
    aoAbrir<TfrmCadPessoaJuridica>([](TfrmCadPessoaJuridica *pj) {
        QVERIFY(pj->QRY->locate(QStringLiteral("idPessoa"), 11));
        pj->btnOK->click();
    });
    w.btnPessoaJuridica->click();
    QCOMPARE(w.edtNome->text(), QStringLiteral("SULMAQ"));
    QCOMPARE(w.edtCNPJ->text(), QStringLiteral("11222333000181"));
    clica(w, w.tbtGrava);
    // The save must raise no message at all; if it does, the recorded texts are joined with '|'
    // into the failure text.
    QVERIFY2(m->dialogs().messages.isEmpty(), qPrintable(m->dialogs().texts().join(u'|')));
    QCOMPARE(m->valor(QStringLiteral("Select Count(*) From estFabricante Where idPessoaJuridica = 11")).toInt(), 1);

    // altering: the register opens on the current entity alone
    clica(w, w.tbtAltera);
    // The callback only checks the filtered register and closes it without OK, so the maker is
    // left unchanged; Cancela then ends alter mode.
    aoAbrir<TfrmCadPessoaJuridica>([](TfrmCadPessoaJuridica *pj) {
        QCOMPARE(pj->QRY->fetchedRows(), 1);
        QCOMPARE(pj->QRY->field(QStringLiteral("idPessoa")).asInteger(), 11);
        pj->close();
    });
    w.btnPessoaJuridica->click();
    clica(w, w.tbtCancela);

    // search by CNPJ through the mask
    w.PGC->setCurrentWidget(w.tbsLista);
    // Index 1 of the search combo selects the CNPJ search, which puts an input mask on the search
    // box; index 0 takes it off again.
    w.cmbLocalizaPor->setCurrentIndex(1);
    QVERIFY(!w.EdtTextoLocaliza->inputMask().isEmpty());
    // Only the first eight digits are typed, yet Return finds the single maker whose CNPJ holds
    // them.
    QTest::keyClicks(w.EdtTextoLocaliza, QStringLiteral("11222333"));
    QTest::keyClick(w.EdtTextoLocaliza, Qt::Key_Return);
    QCOMPARE(w.lblQtdResultado->text(), QStringLiteral("Qtd.: 1"));
    QCOMPARE(w.QRY->field(QStringLiteral("nmPessoa")).asString(), QStringLiteral("SULMAQ"));
    w.cmbLocalizaPor->setCurrentIndex(0);
    QVERIFY(w.EdtTextoLocaliza->inputMask().isEmpty());
}

void TestRegistros::senhaAreaCliente_data()
{
    // Each row gives what is typed in the password box and the expected dsSenha: a digest string,
    // or an invalid QVariant for NULL.
    QTest::addColumn<QString>("digitado");   // "<intocada>": the placeholder left as shown
    QTest::addColumn<QVariant>("esperado");
    // The digest of "antiga" is what entity 10 holds before each edit; the test body recomputes it
    // to store it.
    const QString guardado = TfrmCadPessoaJuridica::MD5(QStringLiteral("antiga"));
    QTest::newRow("untouched keeps the stored digest") << QStringLiteral("<intocada>") << QVariant(guardado);
    QTest::newRow("cleared stores NULL") << QString() << QVariant();
    QTest::newRow("typed stores its digest") << QStringLiteral("nova") << QVariant(TfrmCadPessoaJuridica::MD5(QStringLiteral("nova")));
}

void TestRegistros::senhaAreaCliente()
{
    QFETCH(QString, digitado);
    QFETCH(QVariant, esperado);
    const QString guardado = TfrmCadPessoaJuridica::MD5(QStringLiteral("antiga"));
    // Resetting entity 10 to the old digest makes each data row start from the same stored
    // password.
    m->exec(QStringLiteral("UPDATE tbgPessoaJuridica SET dsSenha = '%1' WHERE idPessoa = 10").arg(guardado));
    m->concede(TfrmCadPessoaJuridica::CodigoJanela);
    TfrmCadPessoaJuridica w;
    w.show();
    QVERIFY(w.QRY->locate(QStringLiteral("idPessoa"), 10));
    clica(w, w.tbtAltera);
    // the box shows a placeholder of 32 characters, never the stored digest
    QCOMPARE(w.edtSenha->text().size(), 32);
    QVERIFY(w.edtSenha->text() != guardado);
    // In the untouched row the placeholder stays, and saving must keep the stored digest rather
    // than hash the placeholder.
    if (digitado != QLatin1String("<intocada>"))
        w.edtSenha->setText(digitado);
    clica(w, w.tbtGrava);
    QVERIFY2(m->dialogs().messages.isEmpty(), qPrintable(m->dialogs().texts().join(u'|')));
    const QVariant gravado = m->valor(QStringLiteral("Select dsSenha From tbgPessoaJuridica Where idPessoa = 10"));
    // Nullness is compared on its own, so the cleared row passes whatever QVariant type the NULL
    // comes back as; the text is compared only when a digest is expected.
    QCOMPARE(gravado.isNull(), esperado.isNull());
    if (!esperado.isNull())
        QCOMPARE(gravado.toString(), esperado.toString());
    // Every row, whatever it does to the password, must also record the altering user.
    QCOMPARE(m->valor(QStringLiteral("Select nmUsuarioAlteracao From tbgPessoaJuridica Where idPessoa = 10")).toString(), QStringLiteral("ADMINISTRADOR"));
}

void TestRegistros::cnpjAvisaESalva()
{
    m->concede(TfrmCadPessoaJuridica::CodigoJanela);
    TfrmCadPessoaJuridica w;
    w.show();
    clica(w, w.tbtInclui);
    w.edtRazaoSocial->setText(QStringLiteral("NORTEX FILIAL LTDA"));
    w.edtNomeFantasia->setText(QStringLiteral("NORTEX 2"));
    // an invalid number warns
    QTest::keyClicks(w.edtCNPJ, QStringLiteral("11444777000100"));
    sai(w.edtCNPJ);
    QCOMPARE(m->dialogs().last().text, QStringLiteral("ATENÇÃO! O número do CNPJ é inválido!"));
    // an existing one warns too, and the record is still saved
    w.edtCNPJ->setText(QStringLiteral("11444777000161"));
    sai(w.edtCNPJ);
    QCOMPARE(m->dialogs().last().text, QStringLiteral("ATENÇÃO: \rEste CNPJ já existe no Sistema!\rEvite Duplicidade de Cadastro!"));
    // Saving must add no message beyond the duplicate warning that leaving the box already raised.
    const int avisos = int(m->dialogs().messages.size());
    clica(w, w.tbtGrava);
    QCOMPARE(m->dialogs().messages.size(), avisos);
    QCOMPARE(m->valor(QStringLiteral("Select Count(*) From tbgPessoaJuridica Where cdCNPJ = '11444777000161'")).toInt(), 2);
    // The fantasy name is stored as tbgPessoa.nmPessoa with flPessoaFisica 0, and no phone typed
    // leaves cdTelefones NULL rather than an empty string.
    QCOMPARE(m->valor(QStringLiteral("Select flPessoaFisica From tbgPessoa Where nmPessoa = 'NORTEX 2'")).toInt(), 0);
    QVERIFY(m->valor(QStringLiteral("Select cdTelefones From tbgPessoa Where nmPessoa = 'NORTEX 2'")).isNull());

    // once it holds the number alone, altering it does not warn about itself
    m->exec(QStringLiteral("UPDATE tbgPessoaJuridica SET cdCNPJ = '11222333000181' WHERE idPessoa = 10"));
    clica(w, w.tbtAltera);
    // Messages are cleared after Altera so only those raised by leaving the box are checked; the
    // duplicate check must not count the record being altered.
    m->dialogs().clear();
    sai(w.edtCNPJ);
    QVERIFY2(m->dialogs().messages.isEmpty(), qPrintable(m->dialogs().texts().join(u'|')));

    // required names
    clica(w, w.tbtCancela);
    clica(w, w.tbtInclui);
    w.edtRazaoSocial->setText(QStringLiteral("X"));
    // With only the company name set, the save is refused for the missing fantasy name; with only
    // the fantasy name set, for the missing company name.
    clica(w, w.tbtGrava);
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Informe o Nome Fantasia"));
    w.edtRazaoSocial->clear();
    w.edtNomeFantasia->setText(QStringLiteral("X"));
    clica(w, w.tbtGrava);
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Informe a Razão Social"));
}

void TestRegistros::codigos()
{
    // Each window is paired with its expected tag; 0 means the window carries no permission code
    // and its buttons then carry 0 too.
    const std::pair<TfrmCad *, int> janelas[] = {{new TfrmCadFabricante, 102090000}, {new TfrmCadFornecedor, 102100000},
                                                 {new TfrmCadPessoaJuridica, 102023000}, {new TfrmCadGrupoItem, 0}, {new TfrmCadTipoItem, 0}};
    for (const auto &[w, codigo] : janelas) {
        QCOMPARE(Permissoes::tag(w), codigo);
        // Button tags are offsets from the window code: insert +1, alter +2, delete +5, so
        // 102090000 gives 102090001, 102090002 and 102090005.
        QCOMPARE(Permissoes::tag(w->tbtInclui), codigo ? codigo + 1 : 0);
        QCOMPARE(Permissoes::tag(w->tbtAltera), codigo ? codigo + 2 : 0);
        QCOMPARE(Permissoes::tag(w->tbtExclui), codigo ? codigo + 5 : 0);
        delete w;
    }
}

void TestRegistros::pesquisaPorCNPJ()
{
    // A second maker is linked to entity 11, so the list starts with two rows and the search can
    // narrow it to one.
    m->exec(QStringLiteral("INSERT INTO tbgPessoa (idPessoa, nmPessoa, flPessoaFisica) VALUES (11, 'SULMAQ', 0);"
                           "INSERT INTO tbgPessoaJuridica (idPessoa, nmRazaoSocial, cdCNPJ) VALUES (11, 'SULMAQ SA', '11222333000181');"
                           "INSERT INTO estFabricante (idFabricante, idPessoaJuridica) VALUES (2, 11)"));
    TfrmCadFabricante w;
    w.show();
    QCOMPARE(w.QRY->fetchedRows(), 2);
    w.cmbLocalizaPor->setCurrentIndex(1);
    // Enter searches the digits typed so far
    w.EdtTextoLocaliza->setFocus();
    // home(false) puts the cursor at the mask's first position so the five digits fill it from the
    // start.
    w.EdtTextoLocaliza->home(false);
    QTest::keyClicks(w.EdtTextoLocaliza, QStringLiteral("11222"));
    QTest::keyClick(w.EdtTextoLocaliza, Qt::Key_Return);
    QCOMPARE(w.QRY->fetchedRows(), 1);
    QCOMPARE(w.QRY->field(QStringLiteral("nmPessoa")).asString(), QStringLiteral("SULMAQ"));
    // the mask's punctuation alone is no search: the list stays as it was
    w.EdtTextoLocaliza->clear();
    m->dialogs().clear();
    QTest::keyClick(w.EdtTextoLocaliza, Qt::Key_Return);
    // Comparing the whole list proves Return raised exactly one message.
    QCOMPARE(m->dialogs().texts(), QStringList{QStringLiteral("Informe o que se desejar Pesquisar.")});
    w.btnLocaliza->click();
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Informe o que se desejar Pesquisar."));
    QCOMPARE(w.QRY->fetchedRows(), 1);
}

VARNELO_TEST_MAIN(TestRegistros)
#include "tst_registros.moc"
