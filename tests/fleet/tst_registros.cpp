/*
 * Drives the fleet-type form, the vehicle insert and update procedures, and the per-user
 * fleet-type and subtype grant procedure and windows, building a new catalogue and services object
 * for each test function. init signs in user 1 and grants four permission codes offset from the
 * fleet-type window's code. cleanup releases services before the catalogue, the reverse of
 * creation. Procedure tests build a TStoredProc by name, set parameters and call execProc, then
 * read a refusal as DbError and an outcome through retorno, an output parameter or a scalar query.
 * Form tests click toolbar actions and read the text of the last scripted dialog.
 */
#include "app/Application.h"
#include "app/Geral.h"
#include "fleet/registros/CadTipoFrota.h"
#include "fleet/visibilidade/CadVisibilidadeUsuarioSubTipoFrota.h"
#include "fleet/visibilidade/CadVisibilidadeUsuarioTipoFrota.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

// The fleet registers and grants on the demo catalogue: the fleet-type number, the vehicle
// procedures' rules, one grant row per user and type.
class TestRegistrosFrota : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void numeroTipoFrota();
    void numeroTipoFrotaSemTipos();
    void veiculoRecusaChaves_data();
    void veiculoRecusaChaves();
    void veiculoNumeroUnico();
    void veiculoAlteracaoMantemOQueNaoVeio();
    void concessaoUnica();
    void janelaConcessoes();

private:
    // Clicks the widget that tlbCadastro shows for action a, so the form reacts as it would to a
    // mouse press on its toolbar.
    static void clica(TfrmCad &w, QAction *a) { QTest::mouseClick(w.tlbCadastro->widgetForAction(a), Qt::LeftButton); }
    // Runs a single-value query on the current catalogue. Callers convert the QVariant with toInt
    // or toString.
    QVariant valor(const QString &sql) { return m_cat->scalar(sql); }
    // SPIfrtVeiculo with the demo's valid keys, `troca` replacing some of them.
    TStoredProc novoVeiculo(const QString &numero, const QVariantMap &troca = {})
    {
        TStoredProc sp(nullptr, QStringLiteral("SPIfrtVeiculo"));
        // Every case starts from these baseline parameters. idCidadePlaca takes the lowest city id
        // in tbgCidade instead of a fixed number.
        QVariantMap v{{"@nnVeiculo", numero},  {"@dsPlaca", "TST1A23"}, {"@idTipoVeiculo", 1}, {"@idTipoFrota", 1}, {"@idSubTipoFrota", 1},
                      {"@idMarca", 1},         {"@idModelo", 1},        {"@idFilial", 1},      {"@idCidadePlaca", valor("SELECT MIN(idCidade) FROM tbgCidade")},
                      {"@flInativo", 0},       {"@cdStatusVeiculo", 1}};
        // QVariantMap::insert replaces an existing key, so {"@idModelo", 4} swaps the model. A key
        // missing from the baseline, such as @idFuncionarioCondutor, is added.
        for (auto it = troca.begin(); it != troca.end(); ++it)
            v.insert(it.key(), it.value());
        // Parameters are set in the map's sorted key order, not in the order written above.
        for (auto it = v.begin(); it != v.end(); ++it)
            sp.setParam(it.key(), it.value());
        return sp;
    }
    // Recreated in init before each test function and released in cleanup.
    std::unique_ptr<TestCatalogue> m_cat;
    std::unique_ptr<TestServices> m_svc;
};

void TestRegistrosFrota::init()
{
    m_cat = std::make_unique<TestCatalogue>(true);
    m_svc = std::make_unique<TestServices>();
    // The session user is 1 with login admin. Permissions are CodigoJanela plus 0, 1, 2 and 5,
    // stored as decimal strings.
    m_svc->local().idUsuario = 1;
    m_svc->local().nmLogin = QStringLiteral("admin");
    for (int c : {0, 1, 2, 5})
        m_svc->local().Permissoes << QString::number(TfrmCadTipoFrota::CodigoJanela + c);
}

void TestRegistrosFrota::cleanup()
{
    // Services go first, the reverse of the order init created them in.
    m_svc.reset();
    m_cat.reset();
}

void TestRegistrosFrota::numeroTipoFrota()
{
    // the deactivated type 19 counts too: its number stays taken
    TfrmCadTipoFrota w;
    w.show();
    // The Inclui click proposes the next number. The expected 20 is one past the deactivated
    // type's 19.
    clica(w, w.tbtInclui);
    auto *numero = static_cast<QLineEdit *>(w.Campo("nnTipoFrota"));
    QCOMPARE(numero->text(), QStringLiteral("20"));

    static_cast<QLineEdit *>(w.Campo("nmTipoFrota"))->setText(QStringLiteral("LOCAÇÃO"));
    // Each attempt is saved and must be refused with its own message. 012 is reported as number
    // 12, so a leading zero does not get past the duplicate check. A1 fails the positive-integer
    // rule.
    for (const auto &[tentativa, mensagem] : QList<std::pair<QString, QString>>{
             {QStringLiteral("12"), QStringLiteral("Já existe um tipo de frota com o número 12.")},
             {QStringLiteral("012"), QStringLiteral("Já existe um tipo de frota com o número 12.")},
             {QStringLiteral("A1"), QStringLiteral("O número do tipo de frota deve ser um número inteiro maior que zero.")}}) {
        numero->setText(tentativa);
        clica(w, w.tbtGrava);
        // dialogs.last() holds the most recent message, so each pass checks the refusal it just
        // caused.
        QCOMPARE(m_svc->dialogs.last().text, mensagem);
    }
    numero->setText(QStringLiteral("20"));
    clica(w, w.tbtGrava);
    // The accepted save is stored with the number as the text '20' and the typed name.
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM frtTipoFrota WHERE nnTipoFrota = '20' AND nmTipoFrota = 'LOCAÇÃO'")).toInt(), 1);

    // the procedure holds the same rule for any caller
    TStoredProc sp(nullptr, QStringLiteral("SPIfrtTipoFrota2"));
    // 0020 must still collide with the 20 just saved, so leading zeros do not make a new number
    // through the procedure either.
    sp.setParam(QStringLiteral("@nnTipoFrota"), QStringLiteral("0020")).setParam(QStringLiteral("@nmTipoFrota"), QStringLiteral("OUTRO"));
    QVERIFY_THROWS_EXCEPTION(DbError, sp.execProc());
}

void TestRegistrosFrota::numeroTipoFrotaSemTipos()
{
    // Clears the vehicle, grant and vehicle-detail tables before frtTipoFrota, leaving no fleet
    // type at all.
    m_cat->exec(QStringLiteral("DELETE FROM frtTransferenciaVeiculo; DELETE FROM estUsuarioTipoFrota; DELETE FROM frtSeguro; DELETE FROM frtManutencaoVeiculo; DELETE FROM frtHistoricoVeiculo;"
                               " DELETE FROM frtObservacaoVeiculo; DELETE FROM frtArquivoVeiculo; DELETE FROM frtVeiculo; DELETE FROM frtTipoFrota"));
    // With no fleet types left, ProximoNumero returns an empty string instead of a first number.
    QCOMPARE(TfrmCadTipoFrota::ProximoNumero(), QString());
}

void TestRegistrosFrota::veiculoRecusaChaves_data()
{
    QTest::addColumn<QString>("param");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("tipo de veículo") << "@idTipoVeiculo" << QVariant(0) << "Selecione o tipo de veículo.";
    QTest::newRow("tipo de frota") << "@idTipoFrota" << QVariant(0) << "Selecione o tipo de frota.";
    // This row passes an invalid QVariant, which veiculoRecusaChaves turns into VarNull. So the
    // subtype case checks a null key while the others check zero.
    QTest::newRow("subtipo") << "@idSubTipoFrota" << QVariant() << "Selecione o subtipo de frota.";
    QTest::newRow("marca") << "@idMarca" << QVariant(0) << "Selecione a marca.";
    QTest::newRow("modelo") << "@idModelo" << QVariant(0) << "Selecione o modelo.";
    QTest::newRow("filial") << "@idFilial" << QVariant(0) << "Selecione a filial.";
    QTest::newRow("cidade") << "@idCidadePlaca" << QVariant(0) << "Selecione a cidade da placa.";
    // The last three rows expect a model from another brand than the baseline's brand 1, and ids
    // the catalogue does not have.
    QTest::newRow("modelo de outra marca") << "@idModelo" << QVariant(4) << "O modelo escolhido não pertence à marca.";
    QTest::newRow("marca inexistente") << "@idMarca" << QVariant(999) << "Marca não encontrada.";
    QTest::newRow("condutor inexistente") << "@idFuncionarioCondutor" << QVariant(99999) << "Funcionário condutor não encontrado.";
}

void TestRegistrosFrota::veiculoRecusaChaves()
{
    QFETCH(QString, param);
    QFETCH(QVariant, valor);
    QFETCH(QString, mensagem);
    // Row count taken before the call, so the final compare shows that a refusal leaves no vehicle
    // behind.
    const int antes = this->valor(QStringLiteral("SELECT COUNT(*) FROM frtVeiculo")).toInt();
    // Every row inserts number 10900; only the one parameter named by the row differs from the
    // baseline.
    TStoredProc sp = novoVeiculo(QStringLiteral("10900"), {{param, valor.isValid() ? valor : VarNull()}});
    try {
        sp.execProc();
        // Reached only if execProc returned normally, which fails the row.
        QFAIL("accepted");
    } catch (const DbError &e) {
        // The DbError text must match the row's message exactly.
        QCOMPARE(e.message(), mensagem);
    }
    QCOMPARE(this->valor(QStringLiteral("SELECT COUNT(*) FROM frtVeiculo")).toInt(), antes);
}

void TestRegistrosFrota::veiculoNumeroUnico()
{
    TStoredProc a = novoVeiculo(QStringLiteral("10999"));
    a.execProc();
    // After execProc, @idVeiculo holds the id of the inserted vehicle.
    const int id = a.param(QStringLiteral("@idVeiculo")).toInt();
    QVERIFY(id > 0);
    // the same number (padding and a LIKE wildcard do not slip past), on insert and on update
    for (const QString &n : {QStringLiteral("10999"), QStringLiteral(" 10999 ")}) {
        TStoredProc b = novoVeiculo(n);
        QVERIFY_THROWS_EXCEPTION(DbError, b.execProc());
    }
    // 1099_ ends in an underscore, which a LIKE pattern would let match 10999. Its insert must
    // still succeed.
    TStoredProc c = novoVeiculo(QStringLiteral("1099_"));
    c.execProc();
    TStoredProc u(nullptr, QStringLiteral("SPUfrtVeiculo"));
    // The update sends only the id and a number, trying to move the 1099_ vehicle onto 10999.
    u.setParam(QStringLiteral("@idVeiculo"), c.param(QStringLiteral("@idVeiculo"))).setParam(QStringLiteral("@nnVeiculo"), QStringLiteral("10999"));
    QVERIFY_THROWS_EXCEPTION(DbError, u.execProc());
    // keeping its own number is no duplicate
    u.setParam(QStringLiteral("@nnVeiculo"), QStringLiteral("1099_"));
    u.execProc();
    // retorno is 1 after this accepted update.
    QCOMPARE(u.retorno(), 1);
}

void TestRegistrosFrota::veiculoAlteracaoMantemOQueNaoVeio()
{
    // vehicle 7 is in the workshop (3), vehicle 8 has maintenance scheduled (2)
    m_cat->exec(QStringLiteral("UPDATE frtVeiculo SET dsPlotagem = 'LOGO AZUL', flTransferenciaTemporaria = 1 WHERE idVeiculo = 7"));
    TStoredProc u(nullptr, QStringLiteral("SPUfrtVeiculo"));
    // Only the id, colour and the two status fields are sent. dsPlotagem and
    // flTransferenciaTemporaria are left out and must keep the values set above.
    u.setParam(QStringLiteral("@idVeiculo"), 7).setParam(QStringLiteral("@dsCor"), QStringLiteral("AZUL")).setParam(QStringLiteral("@flInativo"), 0)
        .setParam(QStringLiteral("@cdStatusVeiculo"), 1);
    u.execProc();
    QCOMPARE(valor(QStringLiteral("SELECT dsCor FROM frtVeiculo WHERE idVeiculo = 7")).toString(), QStringLiteral("AZUL"));
    QCOMPARE(valor(QStringLiteral("SELECT dsPlotagem FROM frtVeiculo WHERE idVeiculo = 7")).toString(), QStringLiteral("LOGO AZUL"));
    QCOMPARE(valor(QStringLiteral("SELECT flTransferenciaTemporaria FROM frtVeiculo WHERE idVeiculo = 7")).toInt(), 1);
    // Status stays 3 although 1 was sent, because vehicle 7 is active and in the workshop.
    QCOMPARE(valor(QStringLiteral("SELECT cdStatusVeiculo FROM frtVeiculo WHERE idVeiculo = 7")).toInt(), 3);
    // inactivating wins over the workshop; reactivating gives "Ativo"
    TStoredProc i(nullptr, QStringLiteral("SPUfrtVeiculo"));
    i.setParam(QStringLiteral("@idVeiculo"), 8).setParam(QStringLiteral("@flInativo"), 1).setParam(QStringLiteral("@cdStatusVeiculo"), 4);
    i.execProc();
    // Inactive with status 4 is stored as 4, replacing vehicle 8's scheduled status 2.
    QCOMPARE(valor(QStringLiteral("SELECT cdStatusVeiculo FROM frtVeiculo WHERE idVeiculo = 8")).toInt(), 4);
    i.setParam(QStringLiteral("@flInativo"), 0).setParam(QStringLiteral("@cdStatusVeiculo"), 1);
    i.execProc();
    // Reactivating with status 1 stores 1.
    QCOMPARE(valor(QStringLiteral("SELECT cdStatusVeiculo FROM frtVeiculo WHERE idVeiculo = 8")).toInt(), 1);
}

void TestRegistrosFrota::concessaoUnica()
{
    // carlos (4) already has fleet type 1: granting again keeps the one row
    for (int vez = 0; vez < 2; ++vez) {
        // Both passes send the same pair and must return 1. The count below then shows that the
        // second call did not add a row.
        TStoredProc sp(nullptr, QStringLiteral("SPIestUsuarioTipoFrota"));
        sp.setParam(QStringLiteral("@idUsuario"), 4).setParam(QStringLiteral("@idTipoFrota"), 3);
        sp.execProc();
        QCOMPARE(sp.retorno(), 1);
    }
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM estUsuarioTipoFrota WHERE idUsuario = 4 AND idTipoFrota = 3")).toInt(), 1);
    TStoredProc nada(nullptr, QStringLiteral("SPIestUsuarioTipoFrota"));
    nada.setParam(QStringLiteral("@idUsuario"), 4).setParam(QStringLiteral("@idTipoFrota"), 999);
    // A fleet type id that does not exist is refused with DbError.
    QVERIFY_THROWS_EXCEPTION(DbError, nada.execProc());
}

void TestRegistrosFrota::janelaConcessoes()
{
    TfrmCadVisibilidadeUsuarioTipoFrota tipos;
    tipos.show();
    // QTRY_VERIFY polls until the user list has rows, since they may arrive after show returns.
    QTRY_VERIFY(tipos.LsvGrupo->topLevelItemCount() > 0);
    QTreeWidgetItem *carlos = nullptr;
    // Finds the user row whose first column starts with carlos. If several match, the last one
    // wins.
    for (int i = 0; i < tipos.LsvGrupo->topLevelItemCount(); ++i)
        if (tipos.LsvGrupo->topLevelItem(i)->text(0).startsWith(QLatin1String("carlos")))
            carlos = tipos.LsvGrupo->topLevelItem(i);
    QVERIFY(carlos);
    // With chkSomenteSelecionados off, the detail list is rebuilt for carlos by calling
    // MontaSubDetalhes directly.
    tipos.chkSomenteSelecionados->setChecked(false);
    tipos.LsvGrupo->setCurrentItem(carlos);
    tipos.MontaSubDetalhes(false);
    // every type, the deactivated one too; carlos has two of them
    QCOMPARE(tipos.lsvDetalhe->topLevelItemCount(), 4);
    int marcados = 0;
    for (int i = 0; i < tipos.lsvDetalhe->topLevelItemCount(); ++i) {
        QTreeWidgetItem *it = tipos.lsvDetalhe->topLevelItem(i);
        // Ticks are counted as each row is read, before that row is changed, so marcados reflects
        // the loaded grants.
        marcados += it->checkState(0) == Qt::Checked;
        // Ticks APOIO and unticks ADMINISTRATIVA. After the save, the asserts expect a grant on
        // type 3 and none on type 1.
        if (it->text(0) == QLatin1String("APOIO"))
            it->setCheckState(0, Qt::Checked);
        if (it->text(0) == QLatin1String("ADMINISTRATIVA"))
            it->setCheckState(0, Qt::Unchecked);
    }
    QCOMPARE(marcados, 2);
    QTest::mouseClick(tipos.btnGravar, Qt::LeftButton);
    // No dialog may appear. On failure the shown texts, joined by |, are printed.
    QVERIFY2(m_svc->dialogs.messages.isEmpty(), qPrintable(m_svc->dialogs.texts().join(u'|')));
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM estUsuarioTipoFrota WHERE idUsuario = 4 AND idTipoFrota = 3")).toInt(), 1);
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM estUsuarioTipoFrota WHERE idUsuario = 4 AND idTipoFrota = 1")).toInt(), 0);

    // subtypes: the deactivated one is not offered
    TfrmCadVisibilidadeUsuarioSubTipoFrota subtipos;
    subtipos.show();
    QTRY_VERIFY(subtipos.LsvGrupo->topLevelItemCount() > 0);
    subtipos.chkSomenteSelecionados->setChecked(false);
    subtipos.LsvGrupo->setCurrentItem(subtipos.LsvGrupo->topLevelItem(0));
    subtipos.MontaSubDetalhes(false);
    // With the filter off, the first user is offered three subtypes.
    QCOMPARE(subtipos.lsvDetalhe->topLevelItemCount(), 3);
}

VARNELO_TEST_MAIN(TestRegistrosFrota)
#include "tst_registros.moc"
