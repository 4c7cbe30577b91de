/*
 * Tests the name rules that the address registers depend on, then the stored procedures that apply
 * them on the database. The rules are splitting a name into weighted fragments, the similar-name
 * search, the duplicate check and the CEP check. Each test starts from a new EndMundo. Procedures
 * run through chama, which turns a DbError into its message, so an empty string means the call
 * succeeded. Checks on procedures compare that message with the expected text, then read the rows
 * back to see what was written or kept.
 */
#include "addresses/Enderecos.h"
#include "support_enderecos.h"

#include <QTest>

using namespace Enderecos;

// The similar-name search, the duplicate check and the address procedures on the real schema.
class TestProcedimentos : public QObject {
    Q_OBJECT
private slots:
    void init() { m = std::make_unique<EndMundo>(); }
    void cleanup() { m.reset(); }
    void fragmentos_data();
    void fragmentos();
    void semelhantes_data();
    void semelhantes();
    void duplicado_data();
    void duplicado();
    void duplicadoRecusadoPelosProcedimentos_data();
    void duplicadoRecusadoPelosProcedimentos();
    void regiaoDoSistema();
    void exclusaoEmUso();
    void cepDoLogradouro_data();
    void cepDoLogradouro();
    void nomesGravadosLiteralmente_data();
    void nomesGravadosLiteralmente();
    void demo();

private:
    std::unique_ptr<EndMundo> m;
    // Runs a procedure with its parameters; the error's message, empty when it ran.
    QString chama(const QString &nome, const QVariantMap &params, TStoredProc *sp = nullptr)
    {
        // When no procedure object is passed, a local one is used. When one is passed, the caller
        // can read its return value and output parameters afterwards.
        TStoredProc local(&m->cat->connection(), nome);
        TStoredProc &p = sp ? *sp : local;
        // The name is set again, so an object created without a name can be passed in.
        p.setProcedureName(nome);
        for (auto it = params.begin(); it != params.end(); ++it)
            p.setParam(it.key(), it.value());
        // Only DbError is caught; any other exception leaves chama.
        try {
            p.execProc();
        } catch (const DbError &e) {
            return e.message();
        }
        return QString();
    }
};

void TestProcedimentos::fragmentos_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("esperado");
    // Fragments read text:weight in order. Here the full name weighs 3 and Rua das weighs 2. The
    // single word Rua is left out, while das and Flores weigh 1 each.
    QTest::newRow("street: Rua dropped as a single word only") << int(TTipoNome::Logradouro) << "Rua das Flores" << "Rua das Flores:3|Rua das:2|das:1|Flores:1";
    // The prefixes Sao Joao do Rio (4), Sao Joao do (3) and Sao Joao (2) come first, then the
    // single words. The word do is not listed alone.
    QTest::newRow("city with a stop word") << int(TTipoNome::Cidade) << "Sao Joao do Rio" << "Sao Joao do Rio:4|Sao Joao do:3|Sao Joao:2|Sao:1|Joao:1|Rio:1";
    QTest::newRow("one word") << int(TTipoNome::Cidade) << "Juazeiro" << "Juazeiro:1";
    QTest::newRow("first occurrence only, any case") << int(TTipoNome::Logradouro) << "AV. Rua da rua" << "AV. Rua da rua:4|AV. Rua da:3|AV. Rua:2|rua:1";
    // The double blank is collapsed, so the fragments show single spaces.
    QTest::newRow("street words kept for cities") << int(TTipoNome::Bairro) << "Sítio  de Cima" << "Sítio de Cima:3|Sítio de:2|Sítio:1|Cima:1";
    // A name that is only Travessa yields no fragments, so the expected string is empty.
    QTest::newRow("only a stop word") << int(TTipoNome::Logradouro) << "Travessa" << "";
}

void TestProcedimentos::fragmentos()
{
    QFETCH(int, tipo);
    QFETCH(QString, nome);
    QFETCH(QString, esperado);
    QStringList got;
    // The data column holds an int, which is cast back to TTipoNome.
    for (const TFragmento &f : Fragmentos(nome, TTipoNome(tipo)))
        got << QStringLiteral("%1:%2").arg(f.texto).arg(f.peso);
    QCOMPARE(got.join(u'|'), esperado);
}

void TestProcedimentos::semelhantes_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QStringList>("pais");
    QTest::addColumn<QString>("esperado");
    // pais lists the parents from the nearest up: state name and UF for a city, and neighbourhood,
    // city, state name and UF for a street.
    const QStringList sp{"São Paulo", "SP"}, centro{"Centro", "São João do Rio Preto", "São Paulo", "SP"};
    // Unaccented input matches accented rows. The weight-4 match comes before the weight-2 one.
    QTest::newRow("accents ignored, heaviest first") << int(TTipoNome::Cidade) << "Sao Joao do Rio" << sp << "São João do Rio Preto:4|São João da Boa Vista:2";
    QTest::newRow("only the same state") << int(TTipoNome::Cidade) << "Juazeiro do Norte" << QStringList{"Bahia", "BA"} << "Juazeiro:1";
    QTest::newRow("neighbourhood") << int(TTipoNome::Bairro) << "Jardim Flores" << QStringList{"São João do Rio Preto", "São Paulo", "SP"} << "Jardim das Flores:1";
    // With both weights at 3, the order falls back to the name.
    QTest::newRow("same weight by name") << int(TTipoNome::Logradouro) << "Rua das Flores" << centro << "Rua das Flores:3|Rua das Flores do Campo:3";
    QTest::newRow("apostrophe") << int(TTipoNome::Logradouro) << "d'agua" << centro << "Rua D'Água:1";
    // _, % and [ are matched as plain characters, so these three names find nothing.
    QTest::newRow("underscore taken literally") << int(TTipoNome::Logradouro) << "5_00" << centro << "";
    QTest::newRow("percent taken literally") << int(TTipoNome::Logradouro) << "5%0" << centro << "";
    QTest::newRow("bracket taken literally") << int(TTipoNome::Logradouro) << "[R]ua" << centro << "";
    // A street of the same name in another neighbourhood is not offered.
    QTest::newRow("other neighbourhood") << int(TTipoNome::Logradouro) << "Rua das Flores" << QStringList{"Jardim das Flores", "São João do Rio Preto", "São Paulo", "SP"}
                                         << "";
}

void TestProcedimentos::semelhantes()
{
    QFETCH(int, tipo);
    QFETCH(QString, nome);
    QFETCH(QStringList, pais);
    QFETCH(QString, esperado);
    QStringList got;
    for (const TCandidato &k : Semelhantes(TTipoNome(tipo), nome, pais))
        got << QStringLiteral("%1:%2").arg(k.nome).arg(k.peso);
    QCOMPARE(got.join(u'|'), esperado);
}

void TestProcedimentos::duplicado_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QStringList>("pais");
    // idAtual is the row being altered and is never its own duplicate; 0 stands for a new row.
    QTest::addColumn<int>("idAtual");
    QTest::addColumn<bool>("esperado");
    const QStringList sp{"São Paulo", "SP"}, centro{"Centro", "São João do Rio Preto", "São Paulo", "SP"};
    QTest::newRow("case") << int(TTipoNome::Cidade) << "JUAZEIRO" << sp << 0 << true;
    // Case, accents and surrounding blanks are ignored in the comparison.
    QTest::newRow("accents and blanks") << int(TTipoNome::Cidade) << " sao joao do rio preto " << sp << 0 << true;
    // A name that is only the start of an existing one is not a duplicate.
    QTest::newRow("a part is no duplicate") << int(TTipoNome::Cidade) << "Sao Joao do Rio" << sp << 0 << false;
    // Row 2 is Juazeiro itself, so matching it is no duplicate.
    QTest::newRow("the row itself") << int(TTipoNome::Cidade) << "juazeiro" << sp << 2 << false;
    QTest::newRow("other state") << int(TTipoNome::Cidade) << "Salvador" << sp << 0 << false;
    QTest::newRow("street with apostrophe") << int(TTipoNome::Logradouro) << "RUA D'AGUA" << centro << 0 << true;
    QTest::newRow("neighbourhood") << int(TTipoNome::Bairro) << "centro" << QStringList{"São João do Rio Preto", "São Paulo", "SP"} << 0 << true;
}

void TestProcedimentos::duplicado()
{
    QFETCH(int, tipo);
    QFETCH(QString, nome);
    QFETCH(QStringList, pais);
    QFETCH(int, idAtual);
    QFETCH(bool, esperado);
    QCOMPARE(Duplicado(TTipoNome(tipo), nome, pais, idAtual), esperado);
}

// The windows' check again in the procedures: a second workstation cannot save the same name.
void TestProcedimentos::duplicadoRecusadoPelosProcedimentos_data()
{
    QTest::addColumn<QString>("proc");
    QTest::addColumn<QVariantMap>("params");
    // inicio is the expected error message, left empty when the call must succeed.
    QTest::addColumn<QString>("inicio");
    QTest::newRow("city insert") << "SPItbgCidade2" << QVariantMap{{"@nmCidade", "JUAZEIRO"}, {"@idEstado", 1}}
                                 << "Não é permitido incluir esta cidade pois já existe uma cidade com este nome no mesmo estado.\r\r"
                                    "Clique no botão 'Cancelar' e depois localize a cidade desejada ao invés de incluir.";
    QTest::newRow("city update") << "SPUtbgCidade2" << QVariantMap{{"@idCidade", 3}, {"@nmCidade", "Juazeiro"}, {"@idEstado", 1}}
                                 << "Não é permitido alterar esta cidade pois já existe uma cidade com este nome no mesmo estado.\r\r"
                                    "Clique no botão 'Cancelar' e depois localize a cidade desejada ao invés de alterar.";
    // City 2 changing only the case of its own name is accepted.
    QTest::newRow("city case of its own name") << "SPUtbgCidade2" << QVariantMap{{"@idCidade", 2}, {"@nmCidade", "JUAZEIRO"}, {"@idEstado", 1}} << "";
    QTest::newRow("city in another state") << "SPItbgCidade2" << QVariantMap{{"@nmCidade", "Salvador"}, {"@idEstado", 1}} << "";
    // Flôres still clashes with Jardim das Flores, because accents are ignored.
    QTest::newRow("neighbourhood") << "SPItbgBairro" << QVariantMap{{"@nmBairro", "Jardim das Flôres"}, {"@idCidade", 1}}
                                   << "Não é permitido incluir este bairro pois já existe um bairro com este nome na mesma cidade.\r\r"
                                      "Clique no botão 'Cancelar' e depois localize o bairro desejado ao invés de incluir.";
    // Street 4 takes the name of a street already in neighbourhood 1, ignoring case and accents,
    // so the update is refused.
    QTest::newRow("street update") << "SPUtbgLogradouro3"
                                   << QVariantMap{{"@idLogradouro", 4}, {"@nmLogradouro", "rua d'agua"}, {"@idBairro", 1}, {"@nmLoginConectado", "maria"}}
                                   << "Não é permitido alterar este logradouro pois já existe um logradouro com este nome no mesmo bairro da mesma cidade.\r\r"
                                      "Clique no botão 'Cancelar' e depois localize o logradouro desejado ao invés de alterar.";
    QTest::newRow("street of another neighbourhood") << "SPItbgLogradouro3" << QVariantMap{{"@nmLogradouro", "Rua das Flores"}, {"@idBairro", 2}} << "";
}

void TestProcedimentos::duplicadoRecusadoPelosProcedimentos()
{
    QFETCH(QString, proc);
    QFETCH(QVariantMap, params);
    QFETCH(QString, inicio);
    // Rows are summed over the three tables before and after the call.
    const int antes = m->valor(QStringLiteral("SELECT (SELECT COUNT(*) FROM tbgCidade) + (SELECT COUNT(*) FROM tbgBairro) + (SELECT COUNT(*) FROM tbgLogradouro)")).toInt();
    QCOMPARE(chama(proc, params), inicio);
    const int depois = m->valor(QStringLiteral("SELECT (SELECT COUNT(*) FROM tbgCidade) + (SELECT COUNT(*) FROM tbgBairro) + (SELECT COUNT(*) FROM tbgLogradouro)")).toInt();
    // An accepted insert adds exactly one row. A refusal, or an update, adds none.
    QCOMPARE(depois - antes, inicio.isEmpty() && proc.startsWith(QLatin1String("SPI")) ? 1 : 0);
}

void TestProcedimentos::regiaoDoSistema()
{
    const QString fixo = QStringLiteral("Não é permitido alterar este cadastro porque ele é fixo do sistema");
    // Region 1 is fixed: both the update and the delete are refused with the same message, and its
    // name stays Sudeste.
    QCOMPARE(chama(QStringLiteral("SPUtbgRegiao"), {{"@idRegiao", 1}, {"@nmRegiao", "Outra"}, {"@flSistema", 0}}), fixo);
    QCOMPARE(chama(QStringLiteral("SPDtbgRegiao"), {{"@idRegiao", 1}}), fixo);
    QCOMPARE(m->valor(QStringLiteral("SELECT nmRegiao FROM tbgRegiao WHERE idRegiao = 1")).toString(), QStringLiteral("Sudeste"));
    // Region 2 is not fixed, so it can be renamed and then deleted, leaving one region.
    QCOMPARE(chama(QStringLiteral("SPUtbgRegiao"), {{"@idRegiao", 2}, {"@nmRegiao", "Interior Paulista"}, {"@flSistema", 0}}), QString());
    QCOMPARE(m->valor(QStringLiteral("SELECT nmRegiao FROM tbgRegiao WHERE idRegiao = 2")).toString(), QStringLiteral("Interior Paulista"));
    QCOMPARE(chama(QStringLiteral("SPDtbgRegiao"), {{"@idRegiao", 2}}), QString());
    QCOMPARE(m->valor(QStringLiteral("SELECT COUNT(*) FROM tbgRegiao")).toInt(), 1);
}

void TestProcedimentos::exclusaoEmUso()
{
    // Each parent that still has children refuses the delete, with the message of its own level.
    QCOMPARE(chama(QStringLiteral("SPDtbgCidade"), {{"@idCidade", 1}}), QStringLiteral("Esta cidade tem bairros cadastrados e não pode ser excluída."));
    QCOMPARE(chama(QStringLiteral("SPDtbgBairro"), {{"@idBairro", 1}}), QStringLiteral("Este bairro tem logradouros cadastrados e não pode ser excluído."));
    QCOMPARE(chama(QStringLiteral("SPDtbgDistrito"), {{"@idDistrito", 1}}), QStringLiteral("Este distrito tem logradouros cadastrados e não pode ser excluído."));
    QCOMPARE(chama(QStringLiteral("SPDtbgEstado"), {{"@idEstado", 2}}), QStringLiteral("Este estado tem cidades cadastradas e não pode ser excluído."));
    // a record of another area points at street 1 through its own foreign key
    m->exec(QStringLiteral("CREATE TABLE tstEnderecoUso (idUso INTEGER PRIMARY KEY, idLogradouro INTEGER REFERENCES tbgLogradouro(idLogradouro));"
                           "INSERT INTO tstEnderecoUso (idUso, idLogradouro) VALUES (1, 1)"));
    // The only reference to street 1 is the test table's foreign key. The delete is refused, the
    // row stays and no history row is written.
    QCOMPARE(chama(QStringLiteral("SPDtbgLogradouro2"), {{"@idLogradouro", 1}, {"@nmLoginConectado", "maria"}}),
             QStringLiteral("Este logradouro está em uso em outros cadastros e não pode ser excluído."));
    QCOMPARE(m->valor(QStringLiteral("SELECT COUNT(*) FROM tbgLogradouro WHERE idLogradouro = 1")).toInt(), 1);
    QCOMPARE(m->valor(QStringLiteral("SELECT COUNT(*) FROM tbgLogradouroHistorico")).toInt(), 0);

    // a free street goes, and who deleted it stays
    TStoredProc sp(&m->cat->connection());
    QCOMPARE(chama(QStringLiteral("SPDtbgLogradouro2"), {{"@idLogradouro", 5}, {"@nmLoginConectado", "maria"}}, &sp), QString());
    // A successful delete returns 1 and records EXCLUSAO, with the street's name and the login.
    QCOMPARE(sp.retorno(), 1);
    QCOMPARE(m->valor(QStringLiteral("SELECT COUNT(*) FROM tbgLogradouro WHERE idLogradouro = 5")).toInt(), 0);
    QCOMPARE(m->valor(QStringLiteral("SELECT CONCAT(dsOperacao, '|', nmLogradouro, '|', nmLogin) FROM tbgLogradouroHistorico WHERE idLogradouro = 5")).toString(),
             QStringLiteral("EXCLUSAO|Avenida Brasil|maria"));
}

void TestProcedimentos::cepDoLogradouro_data()
{
    QTest::addColumn<QVariant>("cep");
    QTest::addColumn<bool>("aceito");
    // Only a complete CEP in the form 15010-900 is stored. The empty mask and null are accepted,
    // but stored as NULL.
    QTest::newRow("complete") << QVariant("15010-900") << true;
    QTest::newRow("empty mask") << QVariant("-") << true;
    QTest::newRow("null") << QVariant() << true;
    QTest::newRow("partial") << QVariant("15010-") << false;
    QTest::newRow("all zeros") << QVariant("00000-000") << false;
    // Digits without the dash are refused here; in the window, the typed digits were stored with
    // the dash.
    QTest::newRow("without the dash") << QVariant("15010900") << false;
}

void TestProcedimentos::cepDoLogradouro()
{
    QFETCH(QVariant, cep);
    QFETCH(bool, aceito);
    // CEPValido and the insert procedure must agree on each row.
    QCOMPARE(CEPValido(cep.toString()), aceito);
    const QString erro = chama(QStringLiteral("SPItbgLogradouro3"), {{"@nmLogradouro", "Rua Nova"}, {"@cdCEP", cep}, {"@idBairro", 1}, {"@flHomologado", 1}});
    QCOMPARE(erro.isEmpty(), aceito);
    if (!aceito)
        QCOMPARE(erro, MensagemCEPIncorreto());
    else
        QCOMPARE(m->valor(QStringLiteral("SELECT cdCEP FROM tbgLogradouro WHERE nmLogradouro = 'Rua Nova'")), cep.toString().size() == 9 ? cep : QVariant());
}

void TestProcedimentos::nomesGravadosLiteralmente_data()
{
    QTest::addColumn<QString>("nome");
    QTest::newRow("apostrophe") << "Travessa D'Água";
    // Quotes and SQL in the name must end up stored as text.
    QTest::newRow("injection") << "x'); DELETE FROM tbgLogradouro; --";
    QTest::newRow("like wildcards") << "Rua 100% [A]_B";
}

void TestProcedimentos::nomesGravadosLiteralmente()
{
    QFETCH(QString, nome);
    TStoredProc sp(&m->cat->connection());
    QCOMPARE(chama(QStringLiteral("SPItbgLogradouro3"), {{"@nmLogradouro", nome}, {"@idBairro", 2}, {"@flHomologado", 0}, {"@nmLoginConectado", "maria"}}, &sp),
             QString());
    // The procedure returns the new id through its @idLogradouro parameter.
    const int id = sp.param(QStringLiteral("@idLogradouro")).toInt();
    TQuery q(QStringLiteral("Select nmLogradouro From tbgLogradouro Where idLogradouro = :id"), &m->cat->connection());
    q.bind(QStringLiteral("id"), id);
    q.open();
    QCOMPARE(q.field(QStringLiteral("nmLogradouro")).asString(), nome);
    // A count of 6 means the insert added one street and removed none.
    QCOMPARE(m->valor(QStringLiteral("SELECT COUNT(*) FROM tbgLogradouro")).toInt(), 6);
    // the name is found again by itself, and only by itself
    QCOMPARE(Duplicado(TTipoNome::Logradouro, nome, {"Jardim das Flores", "São João do Rio Preto", "São Paulo", "SP"}), true);
    const QList<TCandidato> k = Semelhantes(TTipoNome::Logradouro, nome, {"Jardim das Flores", "São João do Rio Preto", "São Paulo", "SP"});
    QCOMPARE(k.size(), 1);
    QCOMPARE(k.first().id, id);
}

// The demo catalogue holds the rows the registers' examples need.
void TestProcedimentos::demo()
{
    // The fixture is released before the demo catalogue is built.
    m.reset();
    std::unique_ptr<TestCatalogue> demo;
    try {
        // Any exception from building the demo catalogue is turned into a failure carrying its
        // message.
        demo = std::make_unique<TestCatalogue>(true);
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
    TestCatalogue &cat = *demo;
    // The demo holds 27 states and at least one fixed region.
    QCOMPARE(cat.scalar(QStringLiteral("SELECT COUNT(*) FROM tbgEstado")).toInt(), 27);
    QVERIFY(cat.scalar(QStringLiteral("SELECT COUNT(*) FROM tbgRegiao WHERE flSistema = 1")).toInt() > 0);
    QCOMPARE(Semelhantes(TTipoNome::Cidade, QStringLiteral("Sao Joao do Rio"), {"São Paulo", "SP"}).value(0).nome, QStringLiteral("São João do Rio Preto"));
    QVERIFY(Duplicado(TTipoNome::Cidade, QStringLiteral("JUAZEIRO"), {"São Paulo", "SP"}));
    // The three names give four rows in vwEndereco.
    QCOMPARE(cat.scalar(QStringLiteral("SELECT COUNT(*) FROM vwEndereco WHERE nmLogradouro IN ('Rua das Flores', 'Rua das Flores do Campo', 'Rua D''Água')")).toInt(), 4);
    // The demo also holds streets without a CEP and cities not homologated, for the examples that
    // need them.
    QVERIFY(cat.scalar(QStringLiteral("SELECT COUNT(*) FROM tbgLogradouro WHERE cdCEP IS NULL")).toInt() > 0);
    QVERIFY(cat.scalar(QStringLiteral("SELECT COUNT(*) FROM tbgCidade WHERE flHomologado = 0")).toInt() > 0);
}

VARNELO_TEST_MAIN(TestProcedimentos)
#include "tst_procedimentos.moc"
