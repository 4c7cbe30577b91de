/*
 * Tests the inventory tables, procedures and views of the central database through the client's
 * procedure and query calls. Every test except the demo listings opens a fresh catalogue and
 * builds a Fixture on it: base rows go in by plain SQL, then units, groups, makers and locations
 * are registered through their own procedures. `call` runs a procedure on the default connection.
 * `refusal` turns the DbError of a refused call into its message, so a test can compare the exact
 * text. Counts and stock values read before and after a refusal show that the refused call wrote
 * nothing. The demo-listing test instead reads the seeded demo catalogue and checks its sort
 * orders, its fixed movement-type keys and its stock invariants.
 */
#include "app/Database.h"
#include "centraldb/ServerClock.h"
#include "TestSupport.h"

#include <QtTest>

// The inventory part of the central database: its hand-written procedures (main path and
// refusal, nothing written when refused), the computed views, refusals of deletes that would
// orphan rows, and the basic listings on the demo catalogue.

namespace {

// Runs a procedure with named parameters; returns the call for its outputs.
TStoredProc call(const QString &name, const QList<QPair<QString, QVariant>> &params)
{
    // The call is built on the default connection and each pair becomes a named parameter, in list
    // order. It is returned by value so callers can read its output parameters, such as
    // @idUnidade, and retorno(). A refused call comes out of execProc as a DbError, which refusal
    // depends on.
    TStoredProc p(TADOConnection::defaultConnection(), name);
    for (const auto &[k, v] : params)
        p.setParam(k, v);
    p.execProc();
    return p;
}

// The error message of a refused call ("" when it was accepted).
QString refusal(const QString &name, const QList<QPair<QString, QVariant>> &params)
{
    // Only DbError is caught, so any other exception still ends the test. An accepted call gives
    // an empty string, which is why tests that don't pin the text check isEmpty() instead.
    try {
        call(name, params);
    } catch (const DbError &e) {
        return e.message();
    }
    return QString();
}

// The table name is pasted straight into the SQL, so it must be a plain table name; every caller
// here passes a fixed literal.
qint64 count(TestCatalogue &cat, const QString &table) { return cat.scalar(QStringLiteral("select count(*) from ") + table).toLongLong(); }

// Computes the check digit over the first nine characters, walking back from index 8 to 0. The
// rightmost of the nine is weighted 3, the next 1, and so on alternately. For "000000001" the sum
// is 1×3 = 3, and the digit is (10 − 3) % 10 = 7.
QString barcodeCheck(const QString &code)
{
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += code.at(8 - i).digitValue() * (i % 2 == 0 ? 3 : 1);
    // The outer % 10 turns a sum that is already a multiple of 10 into check digit 0 instead of
    // 10.
    return QString::number((10 - sum % 10) % 10);
}

// The few rows of the other areas the inventory needs: a region, two branches, two users and
// a security group.
struct Fixture {
    // These fixed ids match the explicit keys in the constructor's INSERTs: person and user 1 and
    // 2, branches 1 and 2, security group 1.
    qint64 admin = 1, outro = 2, filial = 1, filial2 = 2, grupoSeg = 1;
    // Filled in by the constructor from the procedures' output parameters; they stay 0 until then.
    qint64 unidade = 0, grupo = 0, tipo = 0, pessoa = 0, fabricante = 0, fornecedor = 0, local = 0, local2 = 0;

    // Base rows go in first because the procedures below refer to them: locals need branches 1 and
    // 2 and location type 1. The maker and the supplier share one legal entity. Movement type 5 is
    // inserted here as an exit (flEntrada 0).
    explicit Fixture(TestCatalogue &cat)
    {
        cat.exec(QStringLiteral(R"(
INSERT INTO tbgPessoa (idPessoa, nmPessoa) VALUES (1, 'ADMINISTRADOR'), (2, 'MARIA');
INSERT INTO tbgEmpresa (idEmpresa, nmFantasia) VALUES (1, 'EMPRESA');
INSERT INTO tbgRegional (idRegional, nmRegional) VALUES (1, 'REGIONAL');
INSERT INTO tbgFilialAdministrativa (idFilialAdministrativa, nmFilialAdministrativa) VALUES (1, 'ADM');
INSERT INTO tbgFilial (idFilial, nmFilial, idEmpresa, idFilialAdministrativa, idRegional, flDesativada)
  VALUES (1, 'CENTRO', 1, 1, 1, 0), (2, 'NORTE', 1, 1, 1, 0);
INSERT INTO segUsuario (idPessoa, nmLogin) VALUES (1, 'admin'), (2, 'maria');
INSERT INTO segGrupo (idGrupo, nmGrupo) VALUES (1, 'ESTOQUE');
INSERT INTO segUsuarioGrupo (idGrupo, idPessoa) VALUES (1, 1);
INSERT INTO estTipoLocal (idTipoLocal, nmTipoLocal) VALUES (1, 'ALMOXARIFADO');
INSERT INTO estTipoMovimento (idTipoMovimento, nmMovimento, flEntrada) VALUES (5, 'CONSUMO INTERNO', 0);
)"));
        // Each registry id is read back from the output parameter named after its key.
        unidade = call(QStringLiteral("SPIestUnidade"), {{"@nmUnidade", "UNIDADE"}, {"@sgUnidade", "UN"}}).param("@idUnidade").toLongLong();
        grupo = call(QStringLiteral("SPIestGrupo"), {{"@cdGrupo", "001"}, {"@nmGrupo", "ESCRITÓRIO"}, {"@flDesativado", false}}).param("@idGrupo").toLongLong();
        tipo = call(QStringLiteral("SPIestTipoItem2"), {{"@nmTipoItem", "CONSUMO"}, {"@flAtivo", 1}}).param("@idTipoItem").toLongLong();
        // This one legal entity becomes both the maker and the supplier. The second call therefore
        // does not meet the "já está cadastrada" refusal, which only fires when the same entity is
        // registered as maker twice.
        pessoa = novaPessoa(QStringLiteral("NORTEX"), QStringLiteral("11444777000161"));
        fabricante = call(QStringLiteral("SPIestFabricante"), {{"@idPessoaJuridica", pessoa}}).param("@idFabricante").toLongLong();
        fornecedor = call(QStringLiteral("SPIestFornecedor"), {{"@idPessoaJuridica", pessoa}}).param("@idFornecedor").toLongLong();
        // Two locations on different branches, so one item can be registered in two places.
        local = novoLocal(QStringLiteral("ALMOXARIFADO"), filial);
        local2 = novoLocal(QStringLiteral("LOJA"), filial2);
    }

    // Static so it can also be used without a fixture instance; it returns the new person's id
    // from @idPessoa.
    static qint64 novaPessoa(const QString &nome, const QVariant &cnpj)
    {
        return call(QStringLiteral("SPNItbgPessoaJuridica"), {{"@nmPessoa", nome}, {"@flPessoaFisica", false}, {"@cdTelefones", "(84) 3211-0000"},
                                                               {"@dsEmail", QVariant()}, {"@nmRazaoSocial", nome + QStringLiteral(" LTDA")}, {"@cdCNPJ", cnpj},
                                                               {"@dsSenha", QVariant()}, {"@dsEmailResponsavel", QVariant()}})
            .param("@idPessoa")
            .toLongLong();
    }

    // Location type 1 is the one inserted by the constructor's SQL; all flags are sent as false.
    static qint64 novoLocal(const QString &nome, qint64 filial)
    {
        return call(QStringLiteral("SPIestLocal2"), {{"@nmLocal", nome}, {"@idFilial", filial}, {"@idTipoLocal", 1}, {"@flTombamento", false},
                                                      {"@flDesativado", false}, {"@flRepasseFlores", false}, {"@flCentroDistribuicao", false}})
            .param("@idLocal")
            .toLongLong();
    }

    // Sends markup 35 and tax 12 on every item. The insert test shows an insert ignores them and
    // only an update writes them. Tests copy this list and then overwrite one entry, or prepend
    // @idItem to turn it into update parameters.
    QList<QPair<QString, QVariant>> itemParams(const QString &nome, bool tombamento = false, const QVariant &codigo = QVariant(), bool semContagem = false) const
    {
        return {{"@nmItem", nome}, {"@vlCompra", 10.0}, {"@vlVenda", 15.0}, {"@idUnidade", unidade}, {"@idGrupo", grupo}, {"@IdTipoItem", tipo},
                {"@idFabricante", fabricante}, {"@flSemContagem", semContagem}, {"@flItemDesativado", false}, {"@vlRateio", 9.5},
                {"@flLocacao", false}, {"@flVenda", true}, {"@flContrato", false}, {"@flEmbalagem", false}, {"@flCarne", false},
                {"@flCartao", false}, {"@flParcelado", false}, {"@flPermiteCompraEntrada", true}, {"@flPedido", false},
                {"@flTombamento", tombamento}, {"@cdTombamento", codigo}, {"@vlPercentualMarkup", 35.0}, {"@vlPercentualImposto", 12.0}};
    }

    // The flags pass through to itemParams; semContagem marks an item whose quantities are not
    // counted.
    qint64 novoItem(const QString &nome, bool tombamento = false, const QVariant &codigo = QVariant(), bool semContagem = false) const
    {
        return call(QStringLiteral("SPIestItem"), itemParams(nome, tombamento, codigo, semContagem)).param("@idItem").toLongLong();
    }

    // A null barcode lets the procedure generate one; itemLocalInsertRules checks that it is 10
    // characters and ends in its check digit.
    static QList<QPair<QString, QVariant>> itemLocalParams(qint64 item, qint64 local, int qtAtual)
    {
        return {{"@cdBarras", QVariant()}, {"@qtAtual", qtAtual}, {"@qtIdeal", 10}, {"@vlCompra", 10.0}, {"@vlVenda", 15.0}, {"@qtSeguranca", 2},
                {"@idItem", item}, {"@idLocal", local}, {"@flDesativado", false}, {"@vlLocacao", 0.0}};
    }

    static qint64 novoItemLocal(qint64 item, qint64 local, int qtAtual)
    {
        return call(QStringLiteral("SPIestItemLocal2"), itemLocalParams(item, local, qtAtual)).param("@idItemLocal").toLongLong();
    }

    // Every movement gets the same fixed date and user admin, with value qt × 10. When
    // alteraEstoque is false, only the record is written and the stock stays. Tests pass 3 for
    // entries, 5 for exits and 13 for opening records.
    qint64 movimento(qint64 itemLocal, int tipo, int qt, bool alteraEstoque) const
    {
        return call(QStringLiteral("SPIestMovimento"), {{"@dtMovimento", QDateTime(QDate(2024, 5, 2), QTime(10, 0))}, {"@dsMovimento", "teste"},
                                                         {"@qtMovimento", qt}, {"@vlMovimento", qt * 10.0}, {"@cdDocumento", QVariant()},
                                                         {"@idItemLocal", itemLocal}, {"@idTipoMovimento", tipo}, {"@idUsuario", admin},
                                                         {"@idLocalTransferencia", QVariant()}, {"@idOS", QVariant()}, {"@idMovimentoConfirma", QVariant()},
                                                         {"@AlteraEstoqueLocal", alteraEstoque}})
            .param("@idMovimento")
            .toLongLong();
    }
};

// Reads the stock one item local currently holds, as a 64-bit count.
qint64 qtAtual(TestCatalogue &cat, qint64 itemLocal)
{
    return cat.scalar(QStringLiteral("select qtAtual from estItemLocal where idItemLocal = %1").arg(itemLocal)).toLongLong();
}

}

class TstInventorySchema : public QObject {
    Q_OBJECT

private slots:
    // The server clock is fixed for the whole suite, so anything that is stamped "now" is
    // predictable. cleanupTestCase sets it back to a null QDateTime after the last test.
    void initTestCase() { ServerClock::setFixed(QDateTime(QDate(2024, 6, 10), QTime(9, 30))); }
    void cleanupTestCase() { ServerClock::setFixed(QDateTime()); }

    // QtTest runs these private slots in the order they are declared here. movementStockArithmetic
    // runs once for each row its _data function adds.
    void registriesAndReferencedDeletes();
    void legalEntityPasswordAndRefusals();
    void itemRulesAndAssetCode();
    void itemLocalInsertRules();
    void itemLocalUpdateKeepsMovedQuantity();
    void itemLocalDeleteAndHalfWayFailure();
    void movementStockArithmetic_data();
    void movementStockArithmetic();
    void movementDeleteUndoesOnlyItsOwnEffect();
    void bulkInsertAllOrNothing();
    void bulkValuesAndStatus();
    void compositionViewFormulas();
    void itemLocalAndLocationViews();
    void demoCatalogueListings();
};

void TstInventorySchema::registriesAndReferencedDeletes()
{
    // Plain catalogue plus fixture: it holds only the rows this test creates.
    TestCatalogue cat;
    Fixture f(cat);
    // generated procedures follow the registry's parameter names
    TStoredProc u = call(QStringLiteral("SPUestUnidade"), {{"@idUnidade", f.unidade}, {"@nmUnidade", "UNIDADE DE MEDIDA"}, {"@sgUnidade", "UN"}});
    // A retorno of 1 marks an accepted update.
    QCOMPARE(u.retorno(), 1);
    QCOMPARE(cat.scalar(QStringLiteral("select nmUnidade from estUnidade where idUnidade = %1").arg(f.unidade)).toString(), QStringLiteral("UNIDADE DE MEDIDA"));

    // This item puts the unit, group, item type and maker in use, so each delete below is expected
    // to be refused.
    const qint64 item = f.novoItem(QStringLiteral("CANETA AZUL"));
    // rows still in use cannot go, and the message says why
    const QList<QPair<QString, QList<QPair<QString, QVariant>>>> deletes{
        {QStringLiteral("SPDestUnidade"), {{"@idUnidade", f.unidade}}},
        {QStringLiteral("SPDestGrupo"), {{"@idGrupo", f.grupo}}},
        {QStringLiteral("SPDestTipoItem"), {{"@idTipoItem", f.tipo}}},
        {QStringLiteral("SPDestFabricante"), {{"@idFabricante", f.fabricante}}},
    };
    // Each refusal must mention "em uso"; the procedure name goes into the failure text so a
    // broken case can be told apart.
    for (const auto &[proc, params] : deletes) {
        const QString msg = refusal(proc, params);
        QVERIFY2(msg.contains(QStringLiteral("em uso")), qPrintable(proc + QStringLiteral(": ") + msg));
    }
    // The counts show that a refused delete removed nothing.
    QCOMPARE(count(cat, QStringLiteral("estUnidade")), 1);
    QCOMPARE(count(cat, QStringLiteral("estFabricante")), 1);

    // An item local puts both the item and the location in use.
    const qint64 il = Fixture::novoItemLocal(item, f.local, 3);
    QVERIFY(refusal(QStringLiteral("SPDestItem"), {{"@idItem", item}}).contains(QStringLiteral("estoques locais")));
    QVERIFY(refusal(QStringLiteral("SPDestlocal"), {{"@idLocal", f.local}}).contains(QStringLiteral("em uso")));
    QCOMPARE(count(cat, QStringLiteral("estItem")), 1);
    // The id itself is not needed; the row exists only to hold the reference.
    Q_UNUSED(il);

    // a maker is one legal entity, once
    QVERIFY(refusal(QStringLiteral("SPIestFabricante"), {{"@idPessoaJuridica", f.pessoa}}).contains(QStringLiteral("já está cadastrada")));
    // the data-centre link is removed by location and branch
    call(QStringLiteral("SPIestCpdLocalFilial"), {{"@idLocal", f.local}, {"@idFilial", f.filial2}});
    // The first delete finds the link and returns 1. The second finds nothing and returns -1, so
    // the return value tells a missing row apart.
    QCOMPARE(call(QStringLiteral("SPDestCpdLocalFilial"), {{"@idLocal", f.local}, {"@idFilial", f.filial2}}).retorno(), 1);
    QCOMPARE(call(QStringLiteral("SPDestCpdLocalFilial"), {{"@idLocal", f.local}, {"@idFilial", f.filial2}}).retorno(), -1);
}

void TstInventorySchema::legalEntityPasswordAndRefusals()
{
    TestCatalogue cat;
    Fixture f(cat);
    // Sent as the stored password. The update round-trip below must hand it back unchanged.
    const QString digest = QStringLiteral("e10adc3949ba59abbe56e057f20f883e");
    const qint64 id = call(QStringLiteral("SPNItbgPessoaJuridica"),
                           {{"@nmPessoa", "FLORES DO VALE"}, {"@flPessoaFisica", false}, {"@cdTelefones", ""}, {"@dsEmail", QVariant()},
                            {"@nmRazaoSocial", "FLORES DO VALE LTDA"}, {"@cdCNPJ", "11.222.333/0001-81"}, {"@dsSenha", digest}, {"@dsEmailResponsavel", ""}})
                          .param("@idPessoa")
                          .toLongLong();
    // A CNPJ typed with punctuation is stored as digits only: "11.222.333/0001-81" becomes
    // "11222333000181".
    QCOMPARE(cat.scalar(QStringLiteral("select cdCNPJ from tbgPessoaJuridica where idPessoa = %1").arg(id)).toString(), QStringLiteral("11222333000181"));
    // An empty phone string is stored as NULL.
    QVERIFY(cat.scalar(QStringLiteral("select cdTelefones from tbgPessoa where idPessoa = %1").arg(id)).isNull());

    // Runs the update with a given password value and returns what is stored afterwards.
    auto update = [&](const QVariant &senha) {
        call(QStringLiteral("SPNUtbgPessoaJuridica"), {{"@idPessoa", id}, {"@nmPessoa", "FLORES DO VALE"}, {"@flPessoaFisica", false}, {"@cdTelefones", "(84) 1"},
                                                       {"@dsEmail", QVariant()}, {"@nmRazaoSocial", "FLORES DO VALE LTDA"}, {"@cdCNPJ", "11222333000181"},
                                                       {"@nmUsuarioConectado", "ADMINISTRADOR"}, {"@dsSenha", senha}, {"@dsEmailResponsavel", QVariant()}});
        return cat.scalar(QStringLiteral("select dsSenha from tbgPessoaJuridica where idPessoa = %1").arg(id));
    };
    QCOMPARE(update(digest).toString(), digest);   // the stored digest sent back stays
    QVERIFY(update(QVariant()).isNull());          // an emptied box clears it
    // The connected user's name sent with the update is kept as the row's last editor.
    QCOMPARE(cat.scalar(QStringLiteral("select nmUsuarioAlteracao from tbgPessoaJuridica where idPessoa = %1").arg(id)).toString(), QStringLiteral("ADMINISTRADOR"));

    // refusals write nothing
    const qint64 pessoas = count(cat, QStringLiteral("tbgPessoa"));
    // A name of blanks only counts as missing, and this exact message is expected.
    QCOMPARE(refusal(QStringLiteral("SPNItbgPessoaJuridica"), {{"@nmPessoa", "  "}, {"@nmRazaoSocial", "X LTDA"}}), QStringLiteral("Informe o Nome Fantasia"));
    QCOMPARE(refusal(QStringLiteral("SPNItbgPessoaJuridica"), {{"@nmPessoa", "X"}, {"@nmRazaoSocial", QVariant()}}), QStringLiteral("Informe a Razão Social"));
    // Neither refused insert left a person row behind.
    QCOMPARE(count(cat, QStringLiteral("tbgPessoa")), pessoas);

    // an entity in use as maker stays; a free one goes with its person row
    QVERIFY(refusal(QStringLiteral("SPNDtbgPessoaJuridica"), {{"@idPessoa", f.pessoa}}).contains(QStringLiteral("fabricante")));
    // The free entity is deleted, and the count drops by one because its tbgPessoa row goes with
    // it.
    QCOMPARE(call(QStringLiteral("SPNDtbgPessoaJuridica"), {{"@idPessoa", id}}).retorno(), 1);
    QCOMPARE(count(cat, QStringLiteral("tbgPessoa")), pessoas - 1);
}

void TstInventorySchema::itemRulesAndAssetCode()
{
    TestCatalogue cat;
    Fixture f(cat);
    // The name is sent padded with spaces, and the item is an asset with code PAT-1.
    const qint64 item = f.novoItem(QStringLiteral("  MESA DE REUNIÃO  "), true, QStringLiteral("PAT-1"));
    // a new item starts with no markup or tax, whatever was sent
    QCOMPARE(cat.scalar(QStringLiteral("select vlPercentualMarkup + vlPercentualImposto from estItem where idItem = %1").arg(item)).toDouble(), 0.0);
    // The stored name has its surrounding spaces trimmed.
    QCOMPARE(cat.scalar(QStringLiteral("select nmItem from estItem where idItem = %1").arg(item)).toString(), QStringLiteral("MESA DE REUNIÃO"));

    // One refusal case: a label for the failure output, the parameters to send and the exact
    // expected message.
    struct Case {
        const char *what;
        QList<QPair<QString, QVariant>> params;
        QString message;
    };
    // Takes the list by value and replaces the value of every entry whose key matches. The list is
    // returned unchanged when no key matches.
    auto with = [&](QList<QPair<QString, QVariant>> p, const QString &k, const QVariant &v) {
        for (auto &kv : p)
            if (kv.first == k)
                kv.second = v;
        return p;
    };
    // " A " trims to one letter and is refused. "  " counts as no code. "pat-1" clashes with
    // "PAT-1", so codes are compared without case. A maker of 0 counts as no maker.
    const QList<Case> cases{
        {"one-letter name", f.itemParams(QStringLiteral(" A ")), QStringLiteral("Informe o nome do Item")},
        {"asset without code", f.itemParams(QStringLiteral("CADEIRA"), true, QStringLiteral("  ")), QStringLiteral("Digite o código de tombamento do item.")},
        {"code of another item", f.itemParams(QStringLiteral("CADEIRA"), true, QStringLiteral("pat-1")),
         QStringLiteral("Já existe Item Cadastrado pro Código Tombamento Informado.")},
        {"no maker", with(f.itemParams(QStringLiteral("CADEIRA")), QStringLiteral("@idFabricante"), 0), QStringLiteral("Informe o fabricante do item.")},
    };
    // Each case must give exactly its message; the case label is printed when one differs.
    for (const Case &c : cases)
        QVERIFY2(refusal(QStringLiteral("SPIestItem"), c.params) == c.message, c.what);
    // Only the first item exists, so no refused case wrote a row.
    QCOMPARE(count(cat, QStringLiteral("estItem")), 1);

    // saving the asset again with its own code is fine, and now the percentages are written
    QList<QPair<QString, QVariant>> upd = f.itemParams(QStringLiteral("MESA DE REUNIÃO"), true, QStringLiteral("PAT-1"));
    // With @idItem in front, the insert's parameter list serves as the update's.
    upd.prepend({QStringLiteral("@idItem"), item});
    QCOMPARE(call(QStringLiteral("SPUestItem"), upd).retorno(), 1);
    // The update writes the 35 that the insert ignored.
    QCOMPARE(cat.scalar(QStringLiteral("select vlPercentualMarkup from estItem where idItem = %1").arg(item)).toDouble(), 35.0);

    // an item holding more than 1 somewhere cannot become an asset
    const qint64 caneta = f.novoItem(QStringLiteral("CANETA"));
    // Holding 5 in one location is what stops the item from becoming an asset below.
    Fixture::novoItemLocal(caneta, f.local, 5);
    QList<QPair<QString, QVariant>> toAsset = f.itemParams(QStringLiteral("CANETA"), true, QStringLiteral("PAT-2"));
    toAsset.prepend({QStringLiteral("@idItem"), caneta});
    // The message is checked by its start only.
    QVERIFY(refusal(QStringLiteral("SPUestItem"), toAsset).startsWith(QStringLiteral("O Item Informado Não pode estar como Tombamento")));
    // The refused update left the flag at 0.
    QCOMPARE(cat.scalar(QStringLiteral("select flTombamento from estItem where idItem = %1").arg(caneta)).toInt(), 0);

    // A tax of 100 percent is refused, and the message mentions impostos.
    QVERIFY(refusal(QStringLiteral("SPUestItem_Composicao"), {{"@idItem", item}, {"@vlPercentualMarkup", 10.0}, {"@vlPercentualImposto", 100.0}})
                .contains(QStringLiteral("impostos")));
}

void TstInventorySchema::itemLocalInsertRules()
{
    TestCatalogue cat;
    Fixture f(cat);
    // Each item-local rule below runs on freshly registered items at the fixture's two locations.
    const qint64 item = f.novoItem(QStringLiteral("PAPEL A4"));
    const qint64 a = Fixture::novoItemLocal(item, f.local, 7);
    const qint64 b = Fixture::novoItemLocal(item, f.local2, 0);
    // Both barcodes were generated, because the parameters send a null one.
    const QString ca = cat.scalar(QStringLiteral("select cdBarras from estItemLocal where idItemLocal = %1").arg(a)).toString();
    const QString cb = cat.scalar(QStringLiteral("select cdBarras from estItemLocal where idItemLocal = %1").arg(b)).toString();
    // A generated barcode has 10 characters, and its last one is the check digit of the first
    // nine.
    QCOMPARE(ca.size(), 10);
    QCOMPARE(ca.right(1), barcodeCheck(ca));
    // Two item locals of the same item get different barcodes.
    QVERIFY(ca != cb);
    QCOMPARE(qtAtual(cat, a), 7);

    // The same item cannot be registered twice in the same location.
    QCOMPARE(refusal(QStringLiteral("SPIestItemLocal2"), Fixture::itemLocalParams(item, f.local, 1)),
             QStringLiteral("O item já foi cadastrado neste local. Não é possível gravar mais de uma vez."));

    // an asset holds 1 in one place only; with 0 it may be registered elsewhere
    const qint64 bem = f.novoItem(QStringLiteral("NOTEBOOK"), true, QStringLiteral("PAT-9"));
    // The asset holds 1 here, so registering it with 1 anywhere else is refused. Registering it
    // with 0 is accepted.
    Fixture::novoItemLocal(bem, f.local, 1);
    QCOMPARE(refusal(QStringLiteral("SPIestItemLocal2"), Fixture::itemLocalParams(bem, f.local2, 1)),
             QStringLiteral("Não é permitido cadastrar novamente este item, pois ele já existe em outro local com estoque 1."));
    QVERIFY(Fixture::novoItemLocal(bem, f.local2, 0) > 0);

    // an item that is not counted gets quantities 0 whatever was typed
    const qint64 sc = f.novoItem(QStringLiteral("REFEIÇÃO"), false, QVariant(), true);
    // The item is not counted, so the 12 typed and the default qtIdeal of 10 are both stored as 0.
    const qint64 il = Fixture::novoItemLocal(sc, f.local, 12);
    QCOMPARE(cat.scalar(QStringLiteral("select qtAtual + qtIdeal from estItemLocal where idItemLocal = %1").arg(il)).toInt(), 0);
    // Five item locals: two of PAPEL A4, two of NOTEBOOK and one of REFEIÇÃO.
    QCOMPARE(count(cat, QStringLiteral("estItemLocal")), 5);
}

void TstInventorySchema::itemLocalUpdateKeepsMovedQuantity()
{
    TestCatalogue cat;
    Fixture f(cat);
    // Opens with stock 10; the barcode is kept to check that the update leaves it alone.
    const qint64 il = Fixture::novoItemLocal(f.novoItem(QStringLiteral("PAPEL A4")), f.local, 10);
    const QString barras = cat.scalar(QStringLiteral("select cdBarras from estItemLocal where idItemLocal = %1").arg(il)).toString();
    // a movement happens while a window holds the old quantity 10
    f.movimento(il, 3, 4, true);
    // An entry of 4 has already taken the stock from 10 to 14. Item and location are sent as 0,
    // and qtAtual is sent as the stale 10 a window would still show. @idItemLocal is appended to
    // select the row.
    QList<QPair<QString, QVariant>> p = Fixture::itemLocalParams(0, 0, 10);
    p.append({QStringLiteral("@idItemLocal"), il});
    // Raises qtIdeal to 30 and sends an empty barcode.
    for (auto &kv : p) {
        if (kv.first == QLatin1String("@qtIdeal"))
            kv.second = 30;
        if (kv.first == QLatin1String("@cdBarras"))
            kv.second = QString();
    }
    QCOMPARE(call(QStringLiteral("SPUestItemLocal2"), p).retorno(), 1);
    // The stock stays at 14 instead of going back to the 10 that was sent.
    QCOMPARE(qtAtual(cat, il), 14);
    QCOMPARE(cat.scalar(QStringLiteral("select qtIdeal from estItemLocal where idItemLocal = %1").arg(il)).toInt(), 30);
    // The empty barcode did not overwrite the stored one.
    QCOMPARE(cat.scalar(QStringLiteral("select cdBarras from estItemLocal where idItemLocal = %1").arg(il)).toString(), barras);
}

void TstInventorySchema::itemLocalDeleteAndHalfWayFailure()
{
    TestCatalogue cat;
    Fixture f(cat);
    const qint64 item = f.novoItem(QStringLiteral("PAPEL A4"));
    const qint64 a = Fixture::novoItemLocal(item, f.local, 5);
    // Type 13 with alteraEstoque false only records the opening and leaves the stock as
    // registered.
    f.movimento(a, 13, 5, false);   // its opening record
    const qint64 b = Fixture::novoItemLocal(item, f.local2, 5);
    f.movimento(b, 13, 5, false);
    // Item local b gets a real exit, which changes its stock.
    f.movimento(b, 5, 1, true);

    // Item local a has only its opening record, so it is deleted along with that record.
    QCOMPARE(call(QStringLiteral("SPDestItemLocal"), {{"@idItemLocal", a}}).retorno(), 1);
    QCOMPARE(cat.scalar(QStringLiteral("select count(*) from estMovimento where idItemLocal = %1").arg(a)).toInt(), 0);
    // Item local b has a movement besides its opening, so it stays.
    QVERIFY(refusal(QStringLiteral("SPDestItemLocal"), {{"@idItemLocal", b}}).contains(QStringLiteral("possui movimentos")));

    // a delete that fails after its first write leaves everything as it was
    const qint64 c = Fixture::novoItemLocal(f.novoItem(QStringLiteral("CLIPS")), f.local, 2);
    f.movimento(c, 13, 2, false);
    // A test table referencing c makes the delete run into a reference after it has started
    // removing rows.
    cat.exec(QStringLiteral("CREATE TABLE tstEtiqueta (id INTEGER PRIMARY KEY, idItemLocal INTEGER REFERENCES estItemLocal(idItemLocal));"
                            "INSERT INTO tstEtiqueta (idItemLocal) VALUES (%1);")
                 .arg(c));
    // The refusal mentions "em uso".
    QVERIFY(refusal(QStringLiteral("SPDestItemLocal"), {{"@idItemLocal", c}}).contains(QStringLiteral("em uso")));
    // The opening movement and the item local are both still there, so whatever the procedure
    // removed before the refusal was undone.
    QCOMPARE(cat.scalar(QStringLiteral("select count(*) from estMovimento where idItemLocal = %1").arg(c)).toInt(), 1);
    QCOMPARE(cat.scalar(QStringLiteral("select count(*) from estItemLocal where idItemLocal = %1").arg(c)).toInt(), 1);
}

void TstInventorySchema::movementStockArithmetic_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<bool>("altera");
    QTest::addColumn<bool>("semContagem");
    QTest::addColumn<int>("expected");
    // Every row starts at stock 10 and moves 4. An entry gives 14, an exit 6, and a record-only
    // movement leaves 10. An item that is not counted was registered with 0 and stays at 0.
    QTest::newRow("entry adds") << 3 << true << false << 14;
    QTest::newRow("exit subtracts") << 5 << true << false << 6;
    QTest::newRow("record only") << 3 << false << false << 10;
    QTest::newRow("not counted never changes") << 3 << true << true << 0;
}

void TstInventorySchema::movementStockArithmetic()
{
    QFETCH(int, tipo);
    QFETCH(bool, altera);
    QFETCH(bool, semContagem);
    QFETCH(int, expected);
    TestCatalogue cat;
    Fixture f(cat);
    const qint64 il = Fixture::novoItemLocal(f.novoItem(QStringLiteral("ITEM"), false, QVariant(), semContagem), f.local, 10);
    // A positive id means the movement row was written.
    const qint64 m = f.movimento(il, tipo, 4, altera);
    QVERIFY(m > 0);
    // The stock after the one movement must match the row's expected value.
    QCOMPARE(qtAtual(cat, il), expected);
    // read as the client reads it: a server hands back a typed date, the embedded engine its text
    QCOMPARE(TField(QString(), cat.scalar(QStringLiteral("select dtMovimento from estMovimento where idMovimento = %1").arg(m))).asString(),
             QStringLiteral("2024-05-02 10:00:00.000"));

    // refusals write nothing
    QVERIFY(!refusal(QStringLiteral("SPIestMovimento"), {{"@qtMovimento", -1}, {"@idItemLocal", il}, {"@idTipoMovimento", tipo}, {"@AlteraEstoqueLocal", true}})
                 .isEmpty());
    // An unknown movement type (77) is refused, just like the negative quantity in the check
    // above.
    QVERIFY(!refusal(QStringLiteral("SPIestMovimento"), {{"@qtMovimento", 1}, {"@idItemLocal", il}, {"@idTipoMovimento", 77}, {"@AlteraEstoqueLocal", true}})
                 .isEmpty());
    // Only the first movement exists, and the stock is still what that movement left.
    QCOMPARE(count(cat, QStringLiteral("estMovimento")), 1);
    QCOMPARE(qtAtual(cat, il), expected);
}

void TstInventorySchema::movementDeleteUndoesOnlyItsOwnEffect()
{
    TestCatalogue cat;
    Fixture f(cat);
    const qint64 il = Fixture::novoItemLocal(f.novoItem(QStringLiteral("ITEM")), f.local, 10);
    // Opening record of 10, which leaves the stock alone.
    const qint64 abertura = f.movimento(il, 13, 10, false);
    // An exit of 3 takes the stock from 10 to 7.
    const qint64 saida = f.movimento(il, 5, 3, true);
    QCOMPARE(qtAtual(cat, il), 7);
    // Deleting the exit puts back exactly its 3.
    QCOMPARE(call(QStringLiteral("SPDestMovimento"), {{"@idMovimento", saida}, {"@AlteraEstoqueLocal", true}}).retorno(), 1);
    QCOMPARE(qtAtual(cat, il), 10);
    // stock = opening + movements: the opening record stays while its item local does
    QVERIFY(refusal(QStringLiteral("SPDestMovimento"), {{"@idMovimento", abertura}, {"@AlteraEstoqueLocal", true}}).contains(QStringLiteral("cadastro inicial")));
    QCOMPARE(cat.scalar(QStringLiteral("select count(*) from estMovimento where idMovimento = %1").arg(abertura)).toInt(), 1);
    QCOMPARE(qtAtual(cat, il), 10);

    // a movement with attachments stays until they are removed
    const qint64 m = f.movimento(il, 3, 2, true);
    // The attachment row on movement m is what blocks its delete below.
    call(QStringLiteral("SPIestArquivoMovimento"), {{"@idMovimento", m}, {"@nmArquivo", "240610093000000-nota.pdf"}, {"@dsTamanho", "12 KB"},
                                                    {"@idUsuario", f.admin}, {"@dtEnviado", QDateTime(QDate(2024, 6, 10), QTime(9, 30))}});
    // The delete is refused because of the attachment, and the stock stays at 12, so the entry's 2
    // was not undone.
    QVERIFY(refusal(QStringLiteral("SPDestMovimento"), {{"@idMovimento", m}, {"@AlteraEstoqueLocal", true}}).contains(QStringLiteral("anexos")));
    QCOMPARE(qtAtual(cat, il), 12);
}

void TstInventorySchema::bulkInsertAllOrNothing()
{
    TestCatalogue cat;
    Fixture f(cat);
    // Two items; each is registered in both locations inside one transaction below.
    const qint64 a = f.novoItem(QStringLiteral("CANETA")), b = f.novoItem(QStringLiteral("LÁPIS"));
    // LÁPIS already sits in the second location. The loop registers CANETA in both places and
    // LÁPIS in the first before it hits this pair.
    Fixture::novoItemLocal(b, f.local2, 0);   // the pair that will clash
    const qint64 before = count(cat, QStringLiteral("estItemLocal"));

    // The item locals and movements below go through the default connection, while the transaction
    // is opened on the catalogue's connection.
    TADOConnection &c = cat.connection();
    // The whole batch runs in one client transaction.
    c.beginTrans();
    try {
        for (qint64 item : {a, b})
            for (qint64 local : {f.local, f.local2}) {
                const qint64 il = Fixture::novoItemLocal(item, local, 0);
                f.movimento(il, 13, 0, false);
            }
        // Reached only if the clashing pair was accepted, which fails the test.
        c.commitTrans();
        QFAIL("the clashing pair was accepted");
    } catch (const DbError &) {
        // Rolling back drops the three item locals and three movements written before the clash.
        c.rollbackTrans();
    }
    // The count is back to the one pre-existing row, and not a single movement is left.
    QCOMPARE(count(cat, QStringLiteral("estItemLocal")), before);
    QCOMPARE(count(cat, QStringLiteral("estMovimento")), 0);
}

void TstInventorySchema::bulkValuesAndStatus()
{
    TestCatalogue cat;
    Fixture f(cat);
    const qint64 item = f.novoItem(QStringLiteral("CADEIRA DE RODAS"));
    const qint64 a = Fixture::novoItemLocal(item, f.local, 1), b = Fixture::novoItemLocal(item, f.local2, 1);
    // One call sets the sale price on every item local of the item and on the item itself.
    QCOMPARE(call(QStringLiteral("SPUestItemLocalValores2"), {{"@idItem", item}, {"@vlVenda", 890.0}, {"@vlLocacao", 0.0}}).retorno(), 1);
    QCOMPARE(cat.scalar(QStringLiteral("select count(*) from estItemLocal where idItem = %1 and vlVenda = 890 and vlLocacao = 0").arg(item)).toInt(), 2);
    QCOMPARE(cat.scalar(QStringLiteral("select vlVenda from estItem where idItem = %1").arg(item)).toDouble(), 890.0);
    // A negative sale price is refused.
    QVERIFY(!refusal(QStringLiteral("SPUestItemLocalValores2"), {{"@idItem", item}, {"@vlVenda", -1.0}, {"@vlLocacao", 50.0}}).isEmpty());
    // Both rental values are still 0, so the refused call wrote nothing, not even its 50.
    QCOMPARE(cat.scalar(QStringLiteral("select count(*) from estItemLocal where idItem = %1 and vlLocacao = 0").arg(item)).toInt(), 2);

    // Status true deactivates every item local of the item.
    QCOMPARE(call(QStringLiteral("SPUestItemLocal_Status"), {{"@idItem", item}, {"@Status", true}}).retorno(), 1);
    QCOMPARE(cat.scalar(QStringLiteral("select count(*) from estItemLocal where idItem = %1 and flDesativado = 1").arg(item)).toInt(), 2);
    // This call changes one item local only; a keeps its 0.
    QCOMPARE(call(QStringLiteral("SPUestItemLocal_vlLocacao"), {{"@idItemLocal", b}, {"@vlLocacao", 45.5}}).retorno(), 1);
    QCOMPARE(cat.scalar(QStringLiteral("select vlLocacao from estItemLocal where idItemLocal = %1").arg(b)).toDouble(), 45.5);
    QCOMPARE(cat.scalar(QStringLiteral("select vlLocacao from estItemLocal where idItemLocal = %1").arg(a)).toDouble(), 0.0);
    // entry sets the purchase price, exit the sale price
    call(QStringLiteral("SPUestItemLocalValor"), {{"@idItemLocal", a}, {"@valor", 3.25}, {"@Tipo", 1}});
    // Tipo 1 set the purchase price to 3.25 and Tipo 0 set the sale price to 7.5. Then 3.25 × 10 +
    // 7.5 = 40 checks both in one value.
    call(QStringLiteral("SPUestItemLocalValor"), {{"@idItemLocal", a}, {"@valor", 7.5}, {"@Tipo", 0}});
    QCOMPARE(cat.scalar(QStringLiteral("select vlCompra * 10 + vlVenda from estItemLocal where idItemLocal = %1").arg(a)).toDouble(), 40.0);
}

void TstInventorySchema::compositionViewFormulas()
{
    TestCatalogue cat;
    Fixture f(cat);
    // COROA is the parent; ROSA and FITA become its components.
    const qint64 coroa = f.novoItem(QStringLiteral("COROA DE FLORES")), rosa = f.novoItem(QStringLiteral("ROSA")), fita = f.novoItem(QStringLiteral("FITA"));
    auto componente = [&](qint64 item, double qt, double custo) {
        return call(QStringLiteral("SPIestComposicaoItem"), {{"@idItemPai", coroa}, {"@idItem", item}, {"@qtItem", qt}, {"@idUnidade", f.unidade}, {"@vlCusto", custo}})
            .param("@idComposicaoItem")
            .toLongLong();
    };
    // The cost is kept to four decimals, so 10.00004 counts as 10 in the total.
    componente(rosa, 2, 10.00004);   // unit cost kept with four decimals
    // FITA goes in at 7 and the update then lowers it to 5, so the view must use the updated cost.
    const qint64 c = componente(fita, 1, 7);
    call(QStringLiteral("SPUestComposicaoItem"), {{"@idComposicaoItem", c}, {"@idItemPai", coroa}, {"@idItem", fita}, {"@qtItem", 1}, {"@idUnidade", f.unidade}, {"@vlCusto", 5}});
    // An item cannot be a component of itself.
    QVERIFY(refusal(QStringLiteral("SPIestComposicaoItem"), {{"@idItemPai", coroa}, {"@idItem", coroa}, {"@qtItem", 1}, {"@idUnidade", f.unidade}, {"@vlCusto", 1}})
                .contains(QStringLiteral("própria composição")));
    // Markup 20 and tax 10 are the percentages the view formulas use.
    call(QStringLiteral("SPUestItem_Composicao"), {{"@idItem", coroa}, {"@vlPercentualMarkup", 20.0}, {"@vlPercentualImposto", 10.0}});

    // (NoLock) is the table hint the client's queries carry; the view must accept it.
    TQuery q(QStringLiteral("select * from vwEstComposicaoItem (NoLock) where idItem = :id"));
    q.bind(QStringLiteral("id"), coroa).open();
    QVERIFY(!q.eof());
    // cost 2 x 10 + 1 x 5 = 25; price = 25 x 1.2 / 0.9; tax 10% of the price; margin = cost x markup
    const double preco = 25.0 * 1.2 / 0.9;
    // Cost 2 × 10 + 1 × 5 = 25. Price 25 × 1.2 / 0.9 ≈ 33.33, tax ≈ 3.33, margin 25 × 0.2 = 5, and
    // 5 / 33.33 gives a margin of 15 percent.
    QCOMPARE(q.field(QStringLiteral("vlCustoProduto")).asFloat(), 25.0);
    QCOMPARE(q.field(QStringLiteral("vlPrecoVendaSugerido")).asFloat(), preco);
    QCOMPARE(q.field(QStringLiteral("vlImpostoAPagar")).asFloat(), preco * 0.1);
    // Margin values are compared within a tolerance, because they come out of floating-point
    // division.
    QVERIFY(qAbs(q.field(QStringLiteral("vlMargem")).asFloat() - 5.0) < 1e-9);
    QVERIFY(qAbs(q.field(QStringLiteral("vlPercentualMargem")).asFloat() - 15.0) < 1e-9);
    QCOMPARE(q.field(QStringLiteral("vlPercentualImposto")).asFloat(), 10.0);
    // no composition, no row
    QCOMPARE(cat.scalar(QStringLiteral("select count(*) from vwEstComposicaoItem where idItem = %1").arg(rosa)).toInt(), 0);
}

void TstInventorySchema::itemLocalAndLocationViews()
{
    TestCatalogue cat;
    Fixture f(cat);
    const qint64 item = f.novoItem(QStringLiteral("PAPEL A4"));
    const qint64 il = Fixture::novoItemLocal(item, f.local, 3);
    // The update deactivates the location itself, not the item local.
    call(QStringLiteral("SPUestLocal2"), {{"@idLocal", f.local}, {"@nmLocal", "ALMOXARIFADO"}, {"@idFilial", f.filial}, {"@idTipoLocal", 1},
                                          {"@flTombamento", false}, {"@flDesativado", true}, {"@flRepasseFlores", false}, {"@flCentroDistribuicao", false}});
    // The filter uses lower case while the view returns upper case, so the row is found only if
    // this comparison ignores case.
    TQuery q(QStringLiteral("select nmLocalCompleto, LocalDesativado, flDesativado, vlCatalogo, vlRateio, sgUnidade, nmItem, qtAtual "
                            "from vwItemLocal (NoLock) where idItemLocal = :id and nmLocalCompleto = 'centro - almoxarifado'"));
    q.bind(QStringLiteral("id"), il).open();
    QVERIFY(!q.eof());
    QCOMPARE(q.field(QStringLiteral("nmLocalCompleto")).asString(), QStringLiteral("CENTRO - ALMOXARIFADO"));
    // The location reads as deactivated while the item local's own flag stays 0.
    QCOMPARE(q.field(QStringLiteral("LocalDesativado")).asInteger(), 1);
    QCOMPARE(q.field(QStringLiteral("flDesativado")).asInteger(), 0);
    QCOMPARE(q.field(QStringLiteral("vlCatalogo")).asFloat(), 10.0);
    QCOMPARE(q.field(QStringLiteral("qtAtual")).asInteger(), 3);
    // The full name is the branch name, a dash, then the location name.
    QCOMPARE(cat.scalar(QStringLiteral("select nmLocalCompleto from vwestLocal where idLocal = %1").arg(f.local2)).toString(), QStringLiteral("NORTE - LOJA"));

    // the location register's checks
    QCOMPARE(refusal(QStringLiteral("SPIestLocal2"), {{"@nmLocal", " "}, {"@idFilial", f.filial}, {"@idTipoLocal", 1}}), QStringLiteral("Campo Descrição é Obrigatório"));
    // A location type of 0 counts as no type.
    QCOMPARE(refusal(QStringLiteral("SPIestLocal2"), {{"@nmLocal", "LOJA 2"}, {"@idFilial", f.filial}, {"@idTipoLocal", 0}}), QStringLiteral("Você deve Escolher um Tipo de Local."));
}

void TstInventorySchema::demoCatalogueListings()
{
    // The demo catalogue with its seeded data; no fixture is built on it.
    TestCatalogue cat(true);
    struct Listing {
        const char *name;
        QString sql;
        int minRows;
    };
    // Each listing must come out sorted by its second column and have at least the given number of
    // rows.
    const QList<Listing> listings{
        {"units", QStringLiteral("select idUnidade, nmUnidade, sgUnidade from estUnidade (NoLock) order by nmUnidade"), 6},
        {"makers", QStringLiteral("select P.idPessoa, P.nmPessoa, P.cdTelefones, PJ.cdCNPJ from estFabricante F (NoLock) "
                                  "inner join tbgPessoaJuridica PJ (NoLock) on PJ.idPessoa = F.idPessoaJuridica "
                                  "inner join tbgPessoa P (NoLock) on P.idPessoa = PJ.idPessoa order by P.nmPessoa"), 5},
        {"suppliers", QStringLiteral("select P.idPessoa, P.nmPessoa, P.cdTelefones, PJ.cdCNPJ from estFornecedor F (NoLock) "
                                     "inner join tbgPessoaJuridica PJ (NoLock) on PJ.idPessoa = F.idPessoaJuridica "
                                     "inner join tbgPessoa P (NoLock) on P.idPessoa = PJ.idPessoa order by P.nmPessoa"), 5},
        {"item groups", QStringLiteral("select idGrupo, nmGrupo, cdGrupo from estGrupo (NoLock) order by nmGrupo"), 5},
    };
    for (const Listing &l : listings) {
        TQuery q(l.sql);
        q.open();
        int rows = 0;
        QString previous;
        // Names are compared without case, and the first row is skipped because previous is still
        // empty.
        for (; !q.eof(); q.next(), ++rows) {
            const QString name = q.field(1).asString();
            QVERIFY2(previous.compare(name, Qt::CaseInsensitive) <= 0 || previous.isEmpty(), l.name);
            previous = name;
        }
        QVERIFY2(rows >= l.minRows, l.name);
    }

    // :somenteAtivos = 0 lists every type; 1 keeps only the active ones.
    const QString tipos = QStringLiteral(
        "select idTipoMovimento, nmMovimento, case when flEntrada = 1 then 'Entrada' else 'Saída' end as Entrada, "
        "case when flDesativado = 1 then 'NÃO' else 'SIM' end as Ativo from estTipoMovimento (NoLock) "
        "where (:somenteAtivos = 0 or flDesativado = 0) order by nmMovimento");
    QMap<int, QString> todos;
    // The first pass (0) collects every type with its direction. The second pass (1) must show
    // only active types and fewer rows than the first, so the demo data must hold at least one
    // deactivated type.
    for (int ativos : {0, 1}) {
        TQuery q(tipos);
        q.bind(QStringLiteral("somenteAtivos"), ativos).open();
        int rows = 0;
        for (; !q.eof(); q.next(), ++rows) {
            if (ativos)
                QCOMPARE(q.field(QStringLiteral("Ativo")).asString(), QStringLiteral("SIM"));
            else
                todos.insert(q.field(0).asInteger(), q.field(QStringLiteral("Entrada")).asString());
        }
        QVERIFY(ativos ? rows < todos.size() : rows > 0);
    }
    // the keys the windows rely on, with their direction
    const QMap<int, QString> fixed{{3, "Entrada"}, {6, "Entrada"}, {12, "Saída"}, {13, "Entrada"}, {50, "Saída"}, {99, "Saída"}, {247, "Saída"}};
    // Each fixed key must exist with the direction shown.
    for (auto it = fixed.cbegin(); it != fixed.cend(); ++it)
        QCOMPARE(todos.value(it.key()), it.value());
    // The opening movement type is the one with key 13.
    QCOMPARE(cat.scalar(QStringLiteral("select idTipoMovimento from estTipoMovimento where nmMovimento = 'CADASTRO INICIAL'")).toInt(), 13);

    const qint64 itens = count(cat, QStringLiteral("estItem"));
    // The item count shown in the failure text must fall between 180 and 260.
    QVERIFY2(itens >= 180 && itens <= 260, qPrintable(QString::number(itens)));
    QVERIFY(cat.scalar(QStringLiteral("select count(distinct idGrupo) from estItem")).toInt() >= 8);
    // every item local's stock is its opening quantity plus what its movements changed
    QCOMPARE(cat.scalar(QStringLiteral(
                            "select count(*) from estItemLocal IL where IL.qtAtual <> "
                            "(select ISNULL(sum(case when M.idTipoMovimento = 13 then M.qtMovimento when M.flAlterouEstoque = 0 then 0 "
                            "when T.flEntrada = 1 then M.qtMovimento else -M.qtMovimento end), 0) "
                            "from estMovimento M join estTipoMovimento T on T.idTipoMovimento = M.idTipoMovimento where M.idItemLocal = IL.idItemLocal)"))
                 .toInt(),
             0);
    // Every item local has a 10-character barcode. No asset holds 1 or more in more than one item
    // local.
    QCOMPARE(cat.scalar(QStringLiteral("select count(*) from estItemLocal where cdBarras is null or len(cdBarras) <> 10")).toInt(), 0);
    QCOMPARE(cat.scalar(QStringLiteral("select count(*) from (select I.idItem from estItemLocal I join estItem T on T.idItem = I.idItem "
                                       "where T.flTombamento = 1 and I.qtAtual >= 1 group by I.idItem having count(*) > 1) X"))
                 .toInt(),
             0);

    // locations in every branch, and the administrator sees stock through both visibility paths
    QCOMPARE(cat.scalar(QStringLiteral("select count(*) from tbgFilial F where not exists (select 1 from estLocal L where L.idFilial = F.idFilial)")).toInt(), 0);
    // The administrator is found by login; without one, the visibility check cannot run.
    const QVariant admin = cat.scalar(QStringLiteral("select idPessoa from segUsuario where nmLogin = 'admin'"));
    if (admin.isNull())
        QSKIP("no administrator in the demo catalogue");
    // An item local counts as visible when it is in one of the user's locations and in one of the
    // user's item groups. Its item type must also map to a security group the user belongs to.
    // Deactivated item locals and asset locations are left out.
    TQuery visiveis(QStringLiteral(
        "select count(distinct IL.idItemLocal) Qtd from vwItemLocal IL (NoLock) "
        "inner join estUsuarioLocal UL (NoLock) on UL.idLocal = IL.idLocal and UL.idUsuario = :usuario "
        "inner join estUsuarioGrupo UGI (NoLock) on UGI.idGrupo = IL.idGrupo and UGI.idUsuario = :usuario2 "
        "inner join estGrupoTipoItem GT (NoLock) on GT.idTipoItem = IL.idTipoItem "
        "inner join segUsuarioGrupo UG (NoLock) on UG.idGrupo = GT.idGrupo and UG.idPessoa = :usuario3 "
        "where IL.flDesativado = 0 and IL.flLocalTombamento = 0"));
    // The same id is bound three times, because each join has a placeholder of its own.
    visiveis.bind(QStringLiteral("usuario"), admin).bind(QStringLiteral("usuario2"), admin).bind(QStringLiteral("usuario3"), admin).open();
    QVERIFY(visiveis.field(QStringLiteral("Qtd")).asInteger() > 300);
}

// Runs the suite under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TstInventorySchema)
#include "tst_inventory_schema.moc"
