/*
 * Tests the environment, status and account-group registers through their toolbar actions on a
 * fresh demo catalogue, with the three windows' codes granted to user 1. Each test reads the
 * scripted dialogs' last message and queries the tables directly. The required-field table drives
 * all three windows through the shared TfrmCad_SP base. The account-number and missing-row tests
 * also call the update procedures by name, so the database is seen to refuse what the windows
 * refuse.
 */
#include "app/Geral.h"
#include "assets/registros/CadAmbiente.h"
#include "assets/registros/CadGrupoContas.h"
#include "assets/registros/CadStatus.h"
#include "framework/NumericEdits.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

// The three registries that classify patrimony items, on the demo catalogue's rows.
class TestRegistros : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void obrigatorios_data();
    void obrigatorios();
    void grupoContasNumero();
    void ambienteIncluiLocalizaExclui();
    void alteraInexistente_data();
    void alteraInexistente();

private:
    // Clicks the tool button the toolbar made for the action, the way a mouse would, instead of
    // triggering the action.
    static void clica(TfrmCad &w, QAction *a) { QTest::mouseClick(w.tlbCadastro->widgetForAction(a), Qt::LeftButton); }
    QVariant valor(const QString &sql) { return m_cat->scalar(sql); }
    std::unique_ptr<TestCatalogue> m_cat;
    std::unique_ptr<TestServices> m_svc;
};

void TestRegistros::init()
{
    m_cat = std::make_unique<TestCatalogue>(true);
    m_svc = std::make_unique<TestServices>();
    m_svc->local().idUsuario = 1;
    // Each window's code is added to the user's permissions as text.
    for (int c : {TfrmCadAmbiente::CodigoJanela, TfrmCadGrupoContas::CodigoJanela, TfrmCadStatus::CodigoJanela})
        m_svc->local().Permissoes << QString::number(c);
}

void TestRegistros::cleanup()
{
    m_svc.reset();
    m_cat.reset();
}

void TestRegistros::obrigatorios_data()
{
    QTest::addColumn<QString>("janela");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("ambiente sem nome") << "ambiente" << "Campo Ambiente é Obrigatório";
    QTest::newRow("status sem nome") << "status" << "Campo Nome do Status é Obrigatório";
    // Grupo rows carry number, name and abbreviation split on ':'. A name of three spaces and an
    // abbreviation of one space are refused like empty ones.
    QTest::newRow("grupo sem número") << "grupo:0:Nome:AB" << "Campo Número é Obrigatório";
    QTest::newRow("grupo sem nome") << "grupo:77:   :AB" << "Campo Grupo de Contas é Obrigatório";
    QTest::newRow("grupo sem abreviação") << "grupo:77:Nome: " << "Campo Abreviação é Obrigatório";
}

// Each register refuses an incomplete row with its message and writes nothing.
void TestRegistros::obrigatorios()
{
    QFETCH(QString, janela);
    QFETCH(QString, mensagem);
    // The table to count follows the row: any grupo row, then status, otherwise environment.
    const QString tabela = janela.startsWith(QLatin1String("grupo")) ? QStringLiteral("estGrupoConta")
                           : janela == QLatin1String("status")       ? QStringLiteral("estStatus")
                                                                       : QStringLiteral("estAmbiente");
    const int antes = valor(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).toInt();
    // Held through the shared base, so one path drives all three windows.
    std::unique_ptr<TfrmCad_SP> w;
    if (janela == QLatin1String("ambiente"))
        w = std::make_unique<TfrmCadAmbiente>();
    else if (janela == QLatin1String("status"))
        w = std::make_unique<TfrmCadStatus>();
    else
        w = std::make_unique<TfrmCadGrupoContas>();
    w->show();
    clica(*w, w->tbtInclui);
    // Only the account-group window gets its fields filled; the other two save with the name
    // empty.
    if (auto *g = qobject_cast<TfrmCadGrupoContas *>(w.get())) {
        const QStringList p = janela.split(u':');
        g->edtNumero->SetValor(p[1].toInt());
        g->edtGrupo->setText(p[2]);
        g->edtAbreviacao->setText(p[3]);
    }
    clica(*w, w->tbtGrava);
    QCOMPARE(m_svc->dialogs.last().text, mensagem);
    // After the refusal the window stays in insert mode, so the user can complete the row.
    QCOMPARE(w->Op(), TOperacao::i);
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).toInt(), antes);
}

// The account number is unique: a new group with a used number is refused, the group keeps its
// own number on an update, and the procedure refuses a used number too.
void TestRegistros::grupoContasNumero()
{
    TfrmCadGrupoContas w;
    w.show();
    clica(w, w.tbtInclui);
    w.edtNumero->SetValor(1231);   // the demo's furniture group
    w.edtGrupo->setText(QStringLiteral("OUTRO GRUPO"));
    w.edtAbreviacao->setText(QStringLiteral("OUT"));
    clica(w, w.tbtGrava);
    // 1231 is refused in the window, before anything is saved.
    QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Número já cadastrado"));
    w.edtNumero->SetValor(1240);
    clica(w, w.tbtGrava);
    QCOMPARE(valor(QStringLiteral("SELECT nmGrupoConta FROM estGrupoConta WHERE cdConta = 1240")).toString(), QStringLiteral("OUTRO GRUPO"));

    // Cleared so the update below can be shown to raise no message at all.
    m_svc->dialogs.clear();
    clica(w, w.tbtAltera);
    // Alter keeps the saved number 1240, and saving it again must not count as a clash with
    // itself.
    QCOMPARE(w.edtNumero->Valor(), 1240);
    w.edtAbreviacao->setText(QStringLiteral("OTR"));
    clica(w, w.tbtGrava);
    QVERIFY2(m_svc->dialogs.messages.isEmpty(), qPrintable(m_svc->dialogs.texts().join(u'|')));
    QCOMPARE(valor(QStringLiteral("SELECT dsAbreviacao FROM estGrupoConta WHERE cdConta = 1240")).toString(), QStringLiteral("OTR"));

    // The update procedure, given this group's id and the used number 1231, must refuse it as
    // well.
    TStoredProc sp;
    sp.setProcedureName(QStringLiteral("SPUestGrupoConta"));
    sp.setParam(QStringLiteral("@idConta"), w.ChaveID);
    sp.setParam(QStringLiteral("@cdConta"), 1231);
    sp.setParam(QStringLiteral("@nmGrupoConta"), QStringLiteral("X"));
    sp.setParam(QStringLiteral("@flDesativado"), 0);
    sp.setParam(QStringLiteral("@dsAbreviacao"), QStringLiteral("X"));
    try {
        sp.execProc();
        QFAIL("a used number was accepted");
    } catch (const DbError &e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("Número já cadastrado")), e.what());
    }
}

// Insert, search by the "Ativo" text and delete; an environment in use by items cannot be deleted.
void TestRegistros::ambienteIncluiLocalizaExclui()
{
    TfrmCadAmbiente w;
    w.show();
    clica(w, w.tbtInclui);
    w.edtAmbiente->setText(QStringLiteral("ALMOXARIFADO DE BENS"));
    w.chkDesativado->setChecked(true);
    clica(w, w.tbtGrava);
    QCOMPARE(valor(QStringLiteral("SELECT flInativo FROM estAmbiente WHERE nmAmbiente = 'ALMOXARIFADO DE BENS'")).toInt(), 1);

    w.PGC->setCurrentWidget(w.tbsLista);
    w.cmbLocalizaPor->setCurrentIndex(1);   // "Status": the inactive ones read "Não"
    w.EdtTextoLocaliza->setText(QStringLiteral("não"));
    // Enter in the search field runs the search.
    QTest::keyClick(w.EdtTextoLocaliza, Qt::Key_Return);
    QCOMPARE(w.lblQtdResultado->text(), QStringLiteral("Qtd.: 2"));   // the demo's inactive room and the new one

    w.cmbLocalizaPor->setCurrentIndex(0);
    w.EdtTextoLocaliza->setText(QStringLiteral("ESCRIT"));
    QTest::keyClick(w.EdtTextoLocaliza, Qt::Key_Return);
    // The search leaves ESCRITÓRIO as the current row, which the delete acts on.
    QCOMPARE(w.QRY->field(QStringLiteral("nmAmbiente")).asString(), QStringLiteral("ESCRITÓRIO"));
    // The confirmation is answered Yes, so the refusal comes from the in-use check and not from
    // the user.
    m_svc->dialogs.answer(MsgResult::Yes);
    clica(w, w.tbtExclui);
    QVERIFY2(m_svc->dialogs.last().text.contains(QStringLiteral("em uso por patrimônios")), qPrintable(m_svc->dialogs.last().text));
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM estAmbiente WHERE nmAmbiente = 'ESCRITÓRIO'")).toInt(), 1);
}

void TestRegistros::alteraInexistente_data()
{
    QTest::addColumn<QString>("procedimento");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("ambiente") << "SPUestAmbiente" << "@idAmbiente" << "Ambiente não encontrado.";
    QTest::newRow("status") << "SPUestStatus" << "@idStatus" << "Status não encontrado.";
    QTest::newRow("grupo de contas") << "SPUestGrupoConta" << "@idConta" << "Grupo de contas não encontrado.";
}

// An update names the row it changes: a key that is no longer there (or none) is refused with
// the register's message, before anything else is checked.
void TestRegistros::alteraInexistente()
{
    QFETCH(QString, procedimento);
    QFETCH(QString, chave);
    QFETCH(QString, mensagem);
    // Each procedure is called twice, with an id no row has and with a null id. Only the key is
    // set, so the message must come before any other check.
    for (const QVariant &id : {QVariant(987654), QVariant()}) {
        TStoredProc sp;
        sp.setProcedureName(procedimento);
        sp.setParam(chave, id);
        try {
            sp.execProc();
            QFAIL("an update of a missing row was accepted");
        } catch (const DbError &e) {
            // The whole error text must equal the message, not just contain it.
            QCOMPARE(QString::fromUtf8(e.what()), mensagem);
        }
    }
}

VARNELO_TEST_MAIN(TestRegistros)
#include "tst_registros.moc"
