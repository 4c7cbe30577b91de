/*
 * Fills the fleet area with demo data through two local helpers: run prepares and executes one
 * statement with positional values, and scalar reads a single value. Both turn a database error
 * into DbError, so the first failing statement stops the fill. fillDemo writes lookups first, then
 * employees, then vehicles and their files, and only then the rows that refer to them.
 * fillDemoTransferencias adds a branch and two transfers that refer to vehicles 1 and 4 from
 * fillDemo. Dates are taken relative to today through ServerClock, so the demo always looks
 * recent.
 */
#include "centraldb/DbError.h"
#include "centraldb/ServerClock.h"
#include "centraldb/fleet/FleetInternal.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

// Demo rows of the fleet area: brands and models, vehicle and fleet types (one that requires a
// driver, one deactivated), subtypes, about thirty vehicles across the branches (some inactive,
// one without its document), grants (the administrator sees everything, carlos part of it),
// ledger costs, audit rows (a plate change, a malformed snapshot, a login that no longer
// exists), history events, an insurer and a policy, services, maintenance types, the "other
// place" and more payroll employees for the driver picker. Nothing here asks anything of
// maria, joao or carlos at login.
namespace Fleet {

namespace {

// Prepares the statement, then binds each value in order to the ? marks. On failure, the DbError
// carries the database's message plus the first 80 characters of the SQL, which identify the
// statement.
void run(QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        throw DbError(q.lastError().databaseText() + QStringLiteral(" [") + sql.left(80) + u']');
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw DbError(q.lastError().databaseText() + QStringLiteral(" [") + sql.left(80) + u']');
}

// Runs the SQL unprepared and returns the first column of the first row, or an invalid QVariant
// when no row comes back. MIN or MAX over an empty table still returns one row, holding NULL.
QVariant scalar(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw DbError(q.lastError().databaseText());
    return q.next() ? q.value(0) : QVariant();
}

}

void fillDemo(QSqlDatabase &db)
{
    // dia gives 09:30 on the day that lies the given number of days from today, with negative
    // numbers in the past; for example, dia(-60) is 60 days ago. Both lambdas convert with
    // ServerClock::toStorage.
    const QDateTime agora = ServerClock::now();
    const auto dia = [&](int dias) { return ServerClock::toStorage(QDateTime(agora.date().addDays(dias), QTime(9, 30))); };
    // dates the window keeps without a time of day
    const auto data = [&](int dias) { return ServerClock::toStorage(QDateTime(agora.date().addDays(dias), QTime(0, 0))); };

    // Ids are written explicitly so later rows can refer to them by number. Operational vehicles
    // use brand 3 with model 6 or 7, motorcycles use brand 4 with model 8, and model 5 makes a
    // vehicle a utility type.
    run(db, QStringLiteral("INSERT INTO frtMarca (idMarca, nmMarca) VALUES (1, 'TORVANE'), (2, 'ESCALDO'), (3, 'VIRMONT'), (4, 'BRAXEL')"));
    run(db, QStringLiteral("INSERT INTO frtModelo (idModelo, nmModelo, idMarca) VALUES "
                           "(1, 'ARVO 1.0', 1), (2, 'ARVO 1.6', 1), (3, 'TRIVA PICAPE', 1), (4, 'LUME SEDAN', 2), (5, 'LUME VAN', 2),"
                           "(6, 'CARGO 712', 3), (7, 'CARGO 915', 3), (8, 'MOTO R150', 4), (9, 'URBIS 2.0', 4)"));
    run(db, QStringLiteral("INSERT INTO frtTipoVeiculo (idTipoVeiculo, nmTipoVeiculo) VALUES "
                           "(1, 'AUTOMÓVEL'), (2, 'CAMINHONETE'), (3, 'CAMINHÃO'), (4, 'MOTOCICLETA'), (5, 'UTILITÁRIO')"));
    // nnTipoFrota values 10, 12 and 15 become the prefixes of the vehicle numbers built below.
    // Type 2 is the one with flObrigatorioCondutor set, and every type-2 vehicle below gets a
    // driver.
    run(db, QStringLiteral("INSERT INTO frtTipoFrota (idTipoFrota, nnTipoFrota, nmTipoFrota, flDesativado, flMonitoramento, flObrigatorioCondutor) VALUES "
                           "(1, '10', 'ADMINISTRATIVA', 0, 1, 0), (2, '12', 'OPERACIONAL', 0, 1, 1), (3, '15', 'APOIO', 0, 0, 0),"
                           "(4, '19', 'FROTA ANTIGA (DESATIVADA)', 1, 0, 0)"));
    run(db, QStringLiteral("INSERT INTO frtSubTipoFrota (idSubTipoFrota, nmSubTipoFrota, flDesativado, flMonitoramento) VALUES "
                           "(1, 'LEVE', 0, 1), (2, 'PESADO', 0, 1), (3, 'MOTOS', 0, 0), (4, 'RESERVA (DESATIVADO)', 1, 0)"));
    run(db, QStringLiteral("INSERT INTO frtTipoManutencao (idTipoManutencao, dsTipoManutencao) VALUES "
                           "(1, 'PREVENTIVA'), (2, 'CORRETIVA'), (3, 'REVISÃO PROGRAMADA'), (4, 'FUNILARIA E PINTURA')"));
    run(db, QStringLiteral("INSERT INTO frtTipoHistorico (idTipoHistorico, dsTipoHistorico) VALUES "
                           "(1, 'TRANSFERÊNCIA'), (2, 'INATIVAÇÃO'), (3, 'SINISTRO'), (4, 'DEVOLUÇÃO DE TRANSFERÊNCIA')"));
    run(db, QStringLiteral("INSERT INTO frtSeguradora (idSeguradora, nmSeguradora, dsTelefone1, dsTelefone2, nmContato) VALUES "
                           "(1, 'PROTEGE MAIS SEGUROS', '(11)3030-4040', '(11)3030-4041', 'LÚCIA FERNANDES')"));
    run(db, QStringLiteral("INSERT INTO frtServico (idServico, dsServico, vlPrecoSugerido, flExigePecas) VALUES "
                           "(1, 'TROCA DE ÓLEO', 120, 1), (2, 'ALINHAMENTO E BALANCEAMENTO', 90, 0), (3, 'TROCA DE PASTILHAS DE FREIO', 180, 1),"
                           "(4, 'LAVAGEM COMPLETA', 60, 0), (5, 'REVISÃO ELÉTRICA', 150, 0)"));
    // Both workshops use the lowest street id. With an empty tbgLogradouro, this value is NULL and
    // they are stored without a street.
    const QVariant rua = scalar(db, QStringLiteral("SELECT MIN(idLogradouro) FROM tbgLogradouro"));
    run(db, QStringLiteral("INSERT INTO estLocalServico (idLocalServico, nmLocal, idLogradouro, nnEndereco, dsComplemento, dsContato, cdTelefone, cdEmail) VALUES "
                           "(1, 'OUTRO LOCAL', NULL, NULL, NULL, NULL, NULL, NULL),"
                           "(2, 'OFICINA RODA LIVRE', ?, '450', 'GALPÃO 2', 'MARCOS', '(11)3222-1100', 'oficina@rodalivre.com.br'),"
                           "(3, 'AUTO PEÇAS CENTRAL', ?, '1200', NULL, 'RENATA', '(11)3222-4455', 'vendas@pecascentral.com.br')"),
        {rua, rua});

    // more employees for the driver picker, two of them dismissed
    const char *funcionarios[] = {"ROBERTO ALVES DA COSTA", "FERNANDO SOUZA LIMA", "PAULO HENRIQUE DIAS", "MARCELO TAVARES",
                                  "SÉRGIO NUNES", "ANDRÉ LUIZ MOTA", "GILBERTO RAMOS (DEMITIDO)", "VALDIR PIRES (DEMITIDO)"};
    // n runs from 1 to 8 and gives ids 901 to 908, registrations M901 to M908 and a CPF of '5'
    // plus n padded to ten digits (n = 1 gives 50000000001). n values 7 and 8 are the two
    // dismissed names, and each gets a dismissal date 60 days ago.
    int n = 0;
    for (const char *nome : funcionarios) {
        ++n;
        const bool demitido = n > 6;
        run(db, QStringLiteral("INSERT INTO dbFolha.folFuncionario (idFuncionario, nmFuncionario, cpf, cdMatriculaDp, dtAdmissao, dtDemissao) VALUES (?, ?, ?, ?, ?, ?)"),
            {900 + n, QString::fromUtf8(nome), QStringLiteral("5%1").arg(n, 10, 10, QLatin1Char('0')), QStringLiteral("M%1").arg(900 + n), dia(-900),
             demitido ? QVariant(dia(-60)) : QVariant()});
        // Each employee gets a career row with the lowest cargo id, starting on the admission day,
        // in branch 1 + n % 3: for example, n = 1 gives branch 2.
        run(db, QStringLiteral("INSERT INTO dbFolha.folCarreira (idFuncionario, idCargo, idFilial, dtInicio) VALUES (?, (SELECT MIN(idCargo) FROM dbFolha.folCargo), ?, ?)"),
            {900 + n, 1 + n % 3, dia(-900)});
    }

    // vehicles: fleet type 10 (administrative), 12 (operational, driver required), 15 (support)
    struct V {
        int id, tipoFrota, subTipo, tipoVeiculo, marca, modelo, filial;
        const char *cor;
        bool inativo;
    };
    const char *cores[] = {"BRANCA", "PRATA", "PRETA", "CINZA", "VERMELHA", "AZUL"};
    // Vehicles whose i is a multiple of 4 take the highest city id for their plate; all others
    // take the lowest.
    const QVariant cidade = scalar(db, QStringLiteral("SELECT MIN(idCidade) FROM tbgCidade"));
    const QVariant cidade2 = scalar(db, QStringLiteral("SELECT MAX(idCidade) FROM tbgCidade"));
    // seq counts vehicles per fleet type and prefixo gives each type's number prefix. Index 0 is
    // never used, because tf is always 1 to 3.
    int seq[4] = {0, 0, 0, 0};
    const char *prefixo[] = {"", "10", "12", "15"};
    // Trace for i = 1: tf 2, subtype 2, brand 3, model 7, vehicle type 3, branch 2, number 12001,
    // driver 902. For i = 3: tf 1, subtype 1, brand 2, model 5, type 5, number 10001. For i = 5:
    // tf 3, subtype 3 because i % 5 == 0, brand 4, model 8, type 4, number 15002.
    for (int i = 1; i <= 30; ++i) {
        const int tf = 1 + i % 3;
        const int sub = tf == 2 ? 2 : (i % 5 == 0 ? 3 : 1);
        const int marca = sub == 3 ? 4 : (tf == 2 ? 3 : 1 + i % 2);
        const int modelo = sub == 3 ? 8 : (marca == 3 ? 6 + i % 2 : (marca == 1 ? 1 + i % 2 : 4 + i % 2));
        const int tipoVeiculo = sub == 3 ? 4 : (tf == 2 ? 3 : (marca == 2 && modelo == 5 ? 5 : 1));
        const int filial = 1 + i % 3;
        // Vehicles 11 and 22 are inactive. They get status 4, an inactivation date and the auction
        // reason.
        const bool inativo = i % 11 == 0;
        const QString numero = QLatin1String(prefixo[tf]) + QString::number(++seq[tf]).rightJustified(3, u'0');
        // The plate is three letters, then the first digit of 1000 + 37i, then a letter, then two
        // digits from 10 + i; i = 1 gives BIF1B11.
        const QString placa = QStringLiteral("%1%2%3").arg(QChar(u'A' + i % 26)).arg(QChar(u'B' + (i * 7) % 24)).arg(QChar(u'C' + (i * 3) % 23))
                              + QStringLiteral("%1").arg(1000 + i * 37).left(1) + QChar(u'A' + i % 10) + QStringLiteral("%1").arg(10 + i, 2, 10, QLatin1Char('0'));
        // Drivers cycle over 901 to 906 (901 + i % 6), so a dismissed employee is never assigned;
        // the other fleet types store NULL.
        const int motorista = tf == 2 ? 901 + i % 6 : 0;
        // Values bind in the column order listed; nationality, plate category, company and owner
        // are fixed in the SQL. Status is 3 for vehicle 7, 2 for vehicle 8, 4 for inactive
        // vehicles and 1 otherwise. Document file names follow the attachment pattern: a
        // yyMMddHHmmsszzz timestamp, a dash, CRLV_ and the vehicle number.
        run(db, QStringLiteral(
                    "INSERT INTO frtVeiculo (idVeiculo, nnVeiculo, dsPlaca, dsRenavam, dsChassi, nnAnoFabricacao, nnAnoModelo, dsTipoCombustivel, dsCor,"
                    " dsMotor, dsEspecie, nmNacionalidade, nmCategoriaPlaca, idTipoVeiculo, idTipoFrota, idSubTipoFrota, idMarca, idModelo, idFilial, idEmpresa,"
                    " idCidadePlaca, flRastreado, vlRastreamento, flPadronizado, nmProprietario, flGravame, vlLimiteCombustivel, vlVeiculo, flInativo, dtInativo,"
                    " dsInativo, cdStatusVeiculo, nnCRV, dtAquisicao, vlCompra, cdNotaFiscal, cdCNPJ, idFuncionarioCondutor)"
                    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Nacional', 'PARTICULAR', ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, 'MORANZEL', 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {i, numero, placa, QStringLiteral("%1").arg(40000000 + i * 7919, 10, 10, QLatin1Char('0')).left(10),
             QStringLiteral("9BW%1").arg(i * 104729, 14, 10, QLatin1Char('0')), QString::number(2015 + i % 8), QString::number(2016 + i % 8),
             tf == 2 ? QStringLiteral("DIESEL") : QStringLiteral("GASOLINA/ÁLCOOL"), QLatin1String(cores[i % 6]), QStringLiteral("MT%1").arg(i * 31337),
             tf == 2 ? QStringLiteral("CARGA") : QStringLiteral("PASSAGEIRO"), tipoVeiculo, tf, sub, marca, modelo, filial, i % 4 == 0 ? cidade2 : cidade,
             i % 2, i % 2 ? QVariant(89.9) : QVariant(), i % 3 == 0 ? 1 : 0, 300 + (i % 4) * 100, 40000.0 + i * 2500, inativo ? 1 : 0,
             inativo ? QVariant(data(-20 - i)) : QVariant(), inativo ? QVariant(QStringLiteral("VENDIDO EM LEILÃO")) : QVariant(),
             inativo ? 4 : (i == 7 ? 3 : (i == 8 ? 2 : 1)), QStringLiteral("%1").arg(200000 + i), data(-1500 + i * 30), 45000.0 + i * 3000,
             QStringLiteral("NF %1").arg(5000 + i), QStringLiteral("11222333000181"), motorista ? QVariant(motorista) : QVariant()});
        // every vehicle has its registration document but the last
        if (i != 30)
            run(db, QStringLiteral("INSERT INTO frtArquivoVeiculo (idVeiculo, nmArquivo, dsTamanho, flDocumentoVeiculo) VALUES (?, ?, '180,4 KB', 1)"),
                {i, QStringLiteral("%1-CRLV_%2.pdf").arg(agora.addDays(-400 + i).toString(QStringLiteral("yyMMddHHmmsszzz")), numero)});
    }
    // a photo beside a document
    run(db, QStringLiteral("INSERT INTO frtArquivoVeiculo (idVeiculo, nmArquivo, dsTamanho, flDocumentoVeiculo) VALUES (1, ?, '1,2 MB', 0)"),
        {agora.addDays(-100).toString(QStringLiteral("yyMMddHHmmsszzz")) + QStringLiteral("-foto_frente.jpg")});

    // grants: the administrator sees every type and subtype; carlos administrative and operational, light and heavy
    run(db, QStringLiteral("INSERT INTO estUsuarioTipoFrota (idUsuario, idTipoFrota) SELECT 1, idTipoFrota FROM frtTipoFrota"));
    // User 1 receives whatever types and subtypes exist, deactivated ones included, since the
    // SELECTs copy every row.
    run(db, QStringLiteral("INSERT INTO estUsuarioSubTipoFrota (idUsuario, idSubTipoFrota) SELECT 1, idSubTipoFrota FROM frtSubTipoFrota"));
    // These grants find the user by login, so they insert nothing, instead of failing, when that
    // login does not exist.
    run(db, QStringLiteral("INSERT INTO estUsuarioTipoFrota (idUsuario, idTipoFrota) SELECT idPessoa, 1 FROM segUsuario WHERE nmLogin = 'carlos'"));
    run(db, QStringLiteral("INSERT INTO estUsuarioTipoFrota (idUsuario, idTipoFrota) SELECT idPessoa, 2 FROM segUsuario WHERE nmLogin = 'carlos'"));
    run(db, QStringLiteral("INSERT INTO estUsuarioSubTipoFrota (idUsuario, idSubTipoFrota) SELECT idPessoa, 1 FROM segUsuario WHERE nmLogin = 'carlos'"));
    run(db, QStringLiteral("INSERT INTO estUsuarioSubTipoFrota (idUsuario, idSubTipoFrota) SELECT idPessoa, 2 FROM segUsuario WHERE nmLogin = 'carlos'"));
    // the fleet staff write observations about their vehicles
    run(db, QStringLiteral("INSERT INTO SegOperacaoGrupo (idGrupo, idOperacao) SELECT 3, idOperacao FROM SegOperacao WHERE cdOperacao IN (105240103, 105240104)"
                           " AND idOperacao NOT IN (SELECT idOperacao FROM SegOperacaoGrupo WHERE idGrupo = 3)"));

    // ledger costs against some vehicles (accounts the vehicle window sums, and one it does not)
    const int contas[] = {1, 85, 86, 276, 277, 308, 695, 711, 787, 795, 1003};
    // Twelve vehicles with four entries each make 48 rows. The account is contas[(v + k) % 11] and
    // the amount is 350 + 40v + 125.5k; for example, v = 1 and k = 0 give account 85, 390.00,
    // dated 290 days ago.
    for (int v = 1; v <= 12; ++v)
        for (int k = 0; k < 4; ++k)
            run(db, QStringLiteral("INSERT INTO dbTALMUR.tlmLANCAMENTO (dtLANCAMENTO, idCONTADEBITO, idVeiculo, vlLANCAMENTO) VALUES (?, ?, ?, ?)"),
                {dia(-300 + v * 10 + k), contas[(v + k) % 11], v, 350.0 + v * 40 + k * 125.5});
    // One more entry for vehicle 1, on account 999, which is not among contas.
    run(db, QStringLiteral("INSERT INTO dbTALMUR.tlmLANCAMENTO (dtLANCAMENTO, idCONTADEBITO, idVeiculo, vlLANCAMENTO) VALUES (?, 999, 1, 5000)"), {dia(-30)});

    // audit rows of vehicle 1: the insertion, a plate change, a malformed snapshot, a user since removed
    const QString antes = QStringLiteral(R"({"idVeiculo":1,"Nome do Veículo":"10001","Placa":"%1","Cor":"PRATA","idFilial":2})");
    // The stored plate of vehicle 1 is read back, so the snapshots after the plate change agree
    // with the vehicle row.
    const QString placaAtual = scalar(db, QStringLiteral("SELECT dsPlaca FROM frtVeiculo WHERE idVeiculo = 1")).toString();
    // Four snapshots in date order: the insertion with plate QWE1234; a change from QWE1234 to the
    // current plate; a row whose dsAntes breaks off mid-string; and a colour change from PRATA to
    // BRANCA made by a third login.
    run(db, QStringLiteral("INSERT INTO dbSeguranca.frtVeiculoBAK (dtBak, cdOperacao, nmLogin, idVeiculo, dsAntes, dsDepois) VALUES "
                           "(?, 'I', 'admin', 1, '{}', ?), (?, 'U', 'carlos', 1, ?, ?), (?, 'U', 'admin', 1, '{\"Placa\": \"ABC', ?), (?, 'U', 'jose.antigo', 1, ?, ?)"),
        {dia(-400), antes.arg(QStringLiteral("QWE1234")), dia(-200), antes.arg(QStringLiteral("QWE1234")), antes.arg(placaAtual), dia(-150),
         antes.arg(placaAtual), dia(-100), antes.arg(placaAtual), antes.arg(placaAtual).replace(QStringLiteral("PRATA"), QStringLiteral("BRANCA"))});
    // Vehicle 1 was written as PRATA (cores[1]), so it is updated here to match the last snapshot,
    // which says it became BRANCA.
    run(db, QStringLiteral("UPDATE frtVeiculo SET dsCor = 'BRANCA' WHERE idVeiculo = 1"));
    // Vehicle 11 is one of the two inactive vehicles, and its inactivation line has no user.
    run(db, QStringLiteral("INSERT INTO frtHistoricoVeiculo (idVeiculo, dtHistorico, idTipoHistorico, dsHistorico, dsInativo, idUsuario) VALUES "
                           "(1, ?, 1, 'TRANSFERIDO DA MATRIZ PARA A FILIAL CENTRO', NULL, 1), (11, ?, 2, NULL, 'VENDIDO EM LEILÃO', NULL)"),
        {dia(-250), dia(-31)});

    // an insurance policy and a maintenance order
    run(db, QStringLiteral("INSERT INTO frtSeguro (dtVigencia, vlSeguro, dtVencimento, vlPago, dtPagamento, idSeguradora, idVeiculo, dsCobertura) VALUES "
                           "(?, 3200, ?, 3200, ?, 1, 2, 'COBERTURA COMPREENSIVA, TERCEIROS ATÉ R$ 100.000,00')"),
        {dia(-120), dia(245), dia(-118)});
    run(db, QStringLiteral("INSERT INTO frtManutencaoVeiculo (idVeiculo, idTipoManutencao, dtManutencao, dsManutencao, dsObservacao) VALUES "
                           "(1, 1, ?, 'REVISÃO DOS 40.000 KM', 'SEM PENDÊNCIAS'), (7, 2, ?, 'TROCA DA EMBREAGEM', 'NA OFICINA')"),
        {dia(-60), dia(-3)});
}

// A vehicle on its way into a new branch, still unanswered, so the vehicle-transfer watch has
// something to show; an accepted one beside it is what the watch skips. No login-test user (maria,
// joao, carlos) sees the new branch; the watch reads the entry branch only.
void fillDemoTransferencias(QSqlDatabase &db)
{
    const QDateTime agora = ServerClock::now();
    const auto dia = [&](int dias) { return ServerClock::toStorage(QDateTime(agora.date().addDays(dias), QTime(9, 30))); };
    // Only the admin login is given visibility of the new branch 5.
    run(db, QStringLiteral("INSERT INTO tbgFilial (idFilial, nmFilial, idEmpresa, idFilialAdministrativa, idRegional, flDesativada) VALUES (5, 'FILIAL NORTE', 1, 1, 1, 0)"));
    run(db, QStringLiteral("INSERT INTO segVisibilidadeFilial (idUsuario, idFilial) SELECT idPessoa, 5 FROM segUsuario WHERE nmLogin = 'admin'"));
    // like every branch, it has a storeroom
    run(db, QStringLiteral("INSERT INTO estLocal (nmLocal, idFilial) VALUES ('ALMOXARIFADO NORTE', 5)"));
    // The pending row moves vehicle 4, which sits in branch 2 (1 + 4 % 3), and leaves dtAceite and
    // idStatus NULL. The accepted row moves vehicle 1 from branch 1 to 2, is accepted a day later,
    // and carries the same date and text as vehicle 1's history line.
    run(db, QStringLiteral("INSERT INTO frtTransferenciaVeiculo (idFilialSaida, idFilialEntrada, idVeiculo, dsTransferencia, dtTransferencia, idUsuario,"
                           " dtAceite, idUsuarioAceite, flTransferenciaTemporaria, idStatus) VALUES "
                           "(2, 5, 4, 'APOIO À ABERTURA DA FILIAL NORTE', ?, 1, NULL, NULL, 1, NULL),"
                           "(1, 2, 1, 'TRANSFERIDO DA MATRIZ PARA A FILIAL CENTRO', ?, 1, ?, 1, 0, 3)"),
        {dia(-2), dia(-250), dia(-249)});
}

}
