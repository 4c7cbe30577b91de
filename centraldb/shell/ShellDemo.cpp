/*
 * Fills a new catalogue with demonstration data and provides the CPF check-digit and
 * operation-code helpers the rest of the shell shares. A private Demo helper runs each statement
 * with positional bound values and throws DbError on failure. Every date it writes is computed
 * from one server-clock instant taken when the helper is built. demoMain must run first: it writes
 * the parameters, places, security groups, operations, users, program versions, pictures, messages
 * and pending-acceptance watches. demoFolha then reads those users and branches through the "main"
 * schema to build the payroll rows under "dbFolha".
 */
#include "centraldb/DbError.h"
#include "centraldb/ProcKit.h"
#include "centraldb/ServerClock.h"
#include "centraldb/shell/ShellData.h"

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <set>

namespace ShellDb {

// The list is built once, on first call, by a thread-safe static initialiser; later calls return
// the same sorted, duplicate-free list.
const QList<int> &operationCodes()
{
    // The codes of the menus, toolbar buttons, record windows and their buttons, in one place.
    static const QList<int> codes = [] {
        static const int listed[] = {
            102014010, 102023000, 102061000, 102061001, 102061002, 102061005, 102062000, 102062001, 102062002, 102062005,
            102070000, 102070001, 102070002, 102070005, 102080000, 102090000, 102100000, 102110000, 102110010, 102110011,
            102110012, 102110013, 102110014, 102110015, 102110016, 102110017, 102110019, 102120000, 102120001, 102120002,
            102120005, 102130000, 102130001, 102130002, 102130005, 102140000, 102140010, 102140011, 102140012, 102140015,
            102140020, 102140021, 102140022, 102140025, 103090000, 103090001, 103090002, 103090005, 103100000, 103300000,
            103310000, 104080000, 104090000, 104100000, 104110000, 104120000, 104130000, 104140000, 104150000, 104161000,
            104162000, 104163000, 104170000, 104180000, 104190000, 104201000, 104202000, 105240000, 105240001, 105240002,
            105240003, 105240004, 105240005, 105240006, 105240007, 105240008, 105240009, 105240010, 105240011, 105240012,
            105240013, 105240014, 105240015, 105240016, 105240017, 105240018, 105240019, 105240020, 105240021, 105240022,
            105240023, 105240024, 105240025, 105240026, 105240027, 105240028, 105240029, 105240030, 105240031, 105240032,
            105240033, 105240037, 105240038, 105240039, 105240040, 105240041, 105240042, 105240043, 105240045, 105240046,
            105240047, 105240048, 105240100, 105240101, 105240103, 105240104, 105240110, 105240111, 105240112, 105240113,
            105240201, 105240202, 105240203, 105240204, 105240205, 105240206, 105240209, 105240210, 105240211, 105240212,
            105240213, 105240214, 105240215, 105240216, 105240217, 105240218, 105240219, 105240220, 105240221, 105240222,
            105240223, 105240224, 106010000, 107800005, 107800007, 107800008, 107800010, 107800011, 107800018, 107800019,
            107800031, 107800037,
        };
        // A std::set removes repeats and sorts, so a code both listed and derived (for example
        // 102061001, listed and also 102061000 + 1) appears once.
        std::set<int> all(std::begin(listed), std::end(listed));
        // a record window's own code W opens it; its Inclui/Altera/Exclui buttons carry W+1, W+2, W+5
        for (int c : listed)
            if (c % 1000 == 0)
                all.insert({c + 1, c + 2, c + 5});
        // Ascending order comes from the set, not from the order of the literal table.
        return QList<int>(all.begin(), all.end());
    }();
    return codes;
}

// Separators are ignored: "529.982.247-25" reduces to "52998224725", whose check digits match, so
// it is valid.
bool cpfValido(const QString &text)
{
    QString d;
    for (QChar c : text)
        if (c.isDigit())
            d += c;
    // The size test runs first, so d.at(0) is never read on an empty string; an empty or short
    // input returns false here.
    if (d.size() != 11 || d == QString(11, d.at(0)))
        return false;
    // Recomputing both digits from the first nine and comparing the whole string checks both check
    // digits in one comparison.
    return cpfComDigitos(d.left(9)) == d;
}

// The input is expected to be nine digit characters; the result is those nine followed by the two
// computed check digits, eleven characters in all.
QString cpfComDigitos(const QString &nineDigits)
{
    QString d = nineDigits;
    // The first pass weighs nine digits with 10 down to 2. The second pass weighs ten digits,
    // including the digit just appended, with 11 down to 2.
    for (int len = 9; len <= 10; ++len) {
        int sum = 0;
        for (int i = 0; i < len; ++i)
            sum += d.at(i).digitValue() * (len + 1 - i);
        // Worked example for "529982247": the first sum is 295, and 2950 % 11 = 2. The second sum
        // is 347, and 3470 % 11 = 5. The result is "52998224725".
        const int r = (sum * 10) % 11;
        // A remainder of 10 cannot be one digit, so it becomes 0.
        d += QString::number(r == 10 ? 0 : r);
    }
    return d;
}

namespace {

// Thin wrapper over one connection used only while seeding. It keeps the time base fixed so that
// related rows agree on "today" even if seeding crosses midnight.
class Demo {
public:
    explicit Demo(QSqlDatabase &db) : m_db(db), m_now(ServerClock::now()) {}

    void exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(m_db);
        // A prepare failure reports the driver's message; an execution failure adds the first 80
        // characters of the SQL so the failing statement can be identified.
        if (!q.prepare(sql))
            throw DbError(q.lastError().text());
        // Values bind in order to the "?" placeholders, so the list order must match the
        // placeholder order.
        for (const QVariant &v : values)
            q.addBindValue(v);
        if (!q.exec())
            throw DbError(q.lastError().databaseText() + QStringLiteral(" [") + sql.left(80) + u']');
    }
    // An INSERT whose new key the caller needs: through the dialect (a server answers it with
    // RETURNING; asking the driver afterwards would spoil the server's transaction).
    QVariant insert(const QString &sql, const QVariantList &values, const QString &keyColumn)
    {
        // The context gets an empty map because these inserts take no named parameters; the key
        // comes back as the dialect returns it.
        QMap<QString, QVariant> none;
        ProcContext ctx(m_db, &none);
        return ProcKit::dialect(m_db).insertReturningKey(ctx, sql, values, keyColumn);
    }
    // Returns the first column of the first row, or an invalid QVariant when no row matches;
    // callers such as demoFolha test that with isNull().
    QVariant scalar(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(m_db);
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        if (!q.exec())
            throw DbError(q.lastError().databaseText());
        return q.next() ? q.value(0) : QVariant();
    }

    // Date-times as the engine stores them, relative to the server clock at creation.
    QString daysFromNow(int days) const { return ServerClock::toStorage(m_now.addDays(days)); }
    // Date only, with no time part, shifted by whole days from the creation date.
    QString dayFromToday(int days) const { return ServerClock::toStorage(m_now.date().addDays(days)); }
    // The given clock time on the day `days` away, e.g. dayAt(-10, 19, 0) is 19:00 ten days ago.
    QString dayAt(int days, int hour, int minute) const { return ServerClock::toStorage(QDateTime(m_now.date().addDays(days), QTime(hour, minute))); }
    QString now() const { return ServerClock::toStorage(m_now); }

    // Lowercase hex MD5 of the password. Each character outside ASCII becomes '?' before hashing,
    // so "senhá" hashes like "senh?".
    static QString md5(const QString &password)
    {
        QByteArray bytes;
        for (QChar c : password)
            bytes += c.unicode() < 128 ? char(c.unicode()) : '?';
        return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    }

private:
    QSqlDatabase &m_db;
    // Captured once in the constructor; every date helper derives from it.
    QDateTime m_now;
};

// One demo person and login. `branches` become the branch visibility rows and `groups` the
// security-group memberships.
struct DemoUser {
    int id;
    const char *login;
    const char *name;
    // When this is empty, demoMain stores NULL as the CPF instead of computing check digits.
    const char *cpfBase;   // nine digits; empty = no CPF yet
    int department, branch;
    QList<int> branches, groups;
};

const QList<DemoUser> &demoUsers()
{
    static const QList<DemoUser> users = {
        {1, "admin", "ADMINISTRADOR DO SISTEMA", "529982247", 1, 1, {1, 2, 3, 4}, {1, 75}},
        {2, "maria", "MARIA APARECIDA SOUZA", "123456789", 2, 1, {1, 2}, {2}},
        {3, "joao", "JOÃO CARLOS PEREIRA", "987654321", 2, 3, {3}, {2, 4}},
        {4, "carlos", "CARLOS EDUARDO LIMA", "", 3, 2, {2, 3}, {3}},
        {5, "ana", "ANA PAULA RIBEIRO", "111444777", 4, 2, {2}, {2}},
        {6, "pedro", "PEDRO HENRIQUE ALVES", "246813579", 5, 1, {1}, {2}},
    };
    // The ids here are written as explicit keys of tbgPessoa and segUsuario, so they must stay
    // unique.
    return users;
}

}

// Statement order follows the references between tables: places and groups come before users, and
// operations come before the grants that look them up by code.
void demoMain(QSqlDatabase &db)
{
    Demo d(db);

    // The parameter ids are bound from the enum, so the names written here and the ids the session
    // reads cannot drift apart.
    d.exec(QStringLiteral("INSERT INTO cntParametro (idParametro, nmParametro, vlInteger, vlBoolean, vlString, vlTexto) VALUES "
                          "(?, 'USUÁRIO - Exige vínculo com funcionário', NULL, 1, NULL, NULL),"
                          "(?, 'EXPEDIENTE - Tempo extra máximo (hh:mm)', NULL, NULL, '02:00', '02:00'),"
                          "(?, 'BLOQUEIO - Avisos antes do bloqueio', 3, NULL, NULL, NULL),"
                          "(?, 'BLOQUEIO - Minutos de uso limitado', 30, NULL, NULL, NULL),"
                          "(?, 'SENHA - Nivel de Complexidade', 2, NULL, NULL, NULL),"
                          "(?, 'SENHA - Tamanho Minimo', 6, NULL, NULL, NULL)"),
           {ParamExigeFuncionario, ParamTempoExtraMaximo, ParamAvisosAntesDoBloqueio, ParamMinutosUsoLimitado, ParamSenhaComplexidade,
            ParamSenhaTamanhoMinimo});

    // places
    d.exec(QStringLiteral("INSERT INTO tbgRegional (idRegional, nmRegional) VALUES (1, 'REGIONAL NORTE'), (2, 'REGIONAL SUL')"));
    d.exec(QStringLiteral("INSERT INTO tbgEmpresa (idEmpresa, nmFantasia, nmRazaoSocial, cdCNPJ) VALUES "
                          "(1, 'Moranzel', 'MORANZEL SERVIÇOS E COMÉRCIO LTDA', '11222333000181')"));
    d.exec(QStringLiteral("INSERT INTO tbgFilialAdministrativa (idFilialAdministrativa, nmFilialAdministrativa, idRegional) VALUES "
                          "(1, 'ADMINISTRATIVA NORTE', 1), (2, 'ADMINISTRATIVA SUL', 2)"));
    // Branch 4 is stored with flDesativada = 1 and is also in the administrator's visibility list.
    d.exec(QStringLiteral("INSERT INTO tbgFilial (idFilial, nmFilial, idEmpresa, idFilialAdministrativa, idRegional, flDesativada) VALUES "
                          "(1, 'MATRIZ', 1, 1, 1, 0), (2, 'FILIAL CENTRO', 1, 1, 1, 0), (3, 'FILIAL SUL', 1, 2, 2, 0),"
                          "(4, 'FILIAL PORTO VELHO (DESATIVADA)', 1, 2, 2, 1)"));
    d.exec(QStringLiteral("INSERT INTO tbgDepartamento (idDepartamento, nmDepartamento) VALUES "
                          "(1, 'TECNOLOGIA DA INFORMAÇÃO'), (2, 'ESTOQUE E COMPRAS'), (3, 'FROTA'), (4, 'PATRIMÔNIO'), (5, 'RECURSOS HUMANOS')"));

    // timetables: office hours, and a duty roster whose empty texts mean the whole day
    d.exec(QStringLiteral(
        "INSERT INTO tbgHorarioDeTrabalho (idHorarioDeTrabalho, nmHorarioDeTrabalho, flDomingo, flSegunda, flTerca, flQuarta, flQuinta, flSexta, flSabado,"
        " dsHoraIniSegunda, dsHoraFimSegunda, dsHoraIniTerca, dsHoraFimTerca, dsHoraIniQuarta, dsHoraFimQuarta,"
        " dsHoraIniQuinta, dsHoraFimQuinta, dsHoraIniSexta, dsHoraFimSexta, dsHoraIniSabado, dsHoraFimSabado) VALUES "
        "(1, 'COMERCIAL', 0, 1, 1, 1, 1, 1, 1, '08:00', '18:00', '08:00', '18:00', '08:00', '18:00', '08:00', '18:00', '08:00', '18:00', '08:00', '12:00'),"
        "(2, 'PLANTÃO', 1, 1, 1, 1, 1, 1, 1, '', '', '', '', '', '', '', '', '', '', '', '')"));

    // security groups: 75 is one of the fleet-contract managers' groups the main window looks for
    d.exec(QStringLiteral("INSERT INTO SegGrupo (idGrupo, nmGrupo, flExclusao) VALUES "
                          "(1, 'ADMINISTRADORES', 0), (2, 'ESTOQUE', 0), (3, 'FROTA', 0), (4, 'RESTRIÇÕES DE ESTOQUE', 1),"
                          "(75, 'GESTORES DE CONTRATOS DE FROTA', 0)"));
    // Every operation code gets a SegOperacao row and is granted to group 1, which is why group 1
    // ends up with all operations.
    for (int code : operationCodes()) {
        // The generated key is needed at once for the grant, so it goes through Demo::insert
        // rather than being assumed equal to the code.
        const QVariant id = d.insert(QStringLiteral("INSERT INTO SegOperacao (cdOperacao, nmOperacao) VALUES (?, ?)"),
                                     {code, QStringLiteral("OPERAÇÃO %1").arg(code)}, QStringLiteral("idOperacao"));
        d.exec(QStringLiteral("INSERT INTO SegOperacaoGrupo (idGrupo, idOperacao) VALUES (1, ?)"), {id});
    }
    // The lookup is by cdOperacao, so a code with no SegOperacao row inserts nothing instead of
    // failing.
    const auto grant = [&d](int group, const QList<int> &codes) {
        for (int code : codes)
            d.exec(QStringLiteral("INSERT INTO SegOperacaoGrupo (idGrupo, idOperacao) SELECT ?, idOperacao FROM SegOperacao WHERE cdOperacao = ?"),
                   {group, code});
    };
    // stock clerks: registries, catalog, local stock, movements, transfers, labels and stock reports
    grant(2, {102070000, 102070001, 102070002, 102070005, 102080000, 102080001, 102080002, 102080005, 102130000, 102130001, 102130002,
              102130005, 102140000, 103090000, 103090001, 103090002, 103090005, 103100000, 104140000, 104150000, 104180000});
    // fleet staff: vehicles, transfers, maintenance, drivers, fines and fleet reports
    grant(3, {105240024, 105240025, 105240033, 105240037, 105240038, 105240039, 105240040, 105240043, 105240045, 105240046,
              105240047, 105240048, 102140010, 102140011, 102140012, 102140015, 105240201, 105240202, 105240203});
    // denied to the members of the restrictions group, whatever else grants it
    grant(4, {102130005});

    // people and users
    for (const DemoUser &u : demoUsers()) {
        // The phone is padded to two digits, so id 1 gives "(11) 3333-0001". The e-mail is the
        // login followed by the fixed domain.
        d.exec(QStringLiteral("INSERT INTO tbgPessoa (idPessoa, nmPessoa, dsEmail, cdTelefones, flPessoaFisica, dtCadastro) VALUES (?, ?, ?, ?, 1, ?)"),
               {u.id, QString::fromUtf8(u.name), QStringLiteral("%1@moranzel.com.br").arg(QLatin1String(u.login)), QStringLiteral("(11) 3333-00%1").arg(u.id, 2, 10, QLatin1Char('0')),
                d.daysFromNow(-400)});
        const QString base = QLatin1String(u.cpfBase);
        // Of the demo users, only login "carlos" has an empty base, so that person is stored with
        // a NULL CPF.
        d.exec(QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa, cdCPF) VALUES (?, ?)"),
               {u.id, base.isEmpty() ? QVariant() : QVariant(cpfComDigitos(base))});
        const bool admin = u.id == 1;
        // For this login, dtInativo is set to 30 days ago; demoFolha gives the same person a
        // holiday that ended yesterday.
        const bool onHoliday = QLatin1String(u.login) == QLatin1String("ana");
        // The administrator's password is "admin" and the others use "1234". Both
        // burla/responsável flags are 1 for the administrator and 0 for everyone else.
        d.exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, dsSenha, idFilial, idDepartamento, dtInativo, dtVencimentoSenha,"
                              " flBurlaLimiteHorarioExpediente, flResponsavelPatrimonio, dtCadastro) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {u.id, QLatin1String(u.login), Demo::md5(admin ? QStringLiteral("admin") : QStringLiteral("1234")), u.branch, u.department,
                onHoliday ? QVariant(d.dayFromToday(-30)) : QVariant(),
                // the administrator's password has already expired: the first login changes it
                admin ? QVariant(d.daysFromNow(-1)) : QVariant(), admin ? 1 : 0, admin ? 1 : 0, d.daysFromNow(-400)});
        for (int b : u.branches)
            d.exec(QStringLiteral("INSERT INTO segVisibilidadeFilial (idUsuario, idFilial) VALUES (?, ?)"), {u.id, b});
        // Every user sees company 1, the only company inserted above.
        d.exec(QStringLiteral("INSERT INTO segVisibilidadeEmpresa (idUsuario, idEmpresa) VALUES (?, 1)"), {u.id});
        for (int g : u.groups)
            d.exec(QStringLiteral("INSERT INTO SegUsuarioGrupo (idPessoa, idGrupo) VALUES (?, ?)"), {u.id, g});
    }

    // the program and its versions (the newest one is the one being built: no update offered)
    d.exec(QStringLiteral("INSERT INTO segSistema (idSistema, nmSistema, dsSistema, flAtiva) VALUES (1, 'Varnelo', 'Gestão Varnelo', 1)"));
    struct Version {
        int a, b, c, e;
        const char *text;
    };
    const Version versions[] = {
        {2, 8, 6, 0, "- Etiquetas com código de barras em folhas A4.\r\n- Relatório de estoque por filial."},
        {2, 8, 7, 0, "- Bloqueio de usuários por pendência de aceite.\r\n- Solicitação de tempo extra de expediente."},
        {2, 8, 7, 1, "- Atualização do CPF na entrada do sistema.\r\n- Correções na transferência de itens entre locais.\r\n"
                     "- Novidades da versão exibidas ao entrar."},
    };
    for (const Version &v : versions) {
        const QString number = QStringLiteral("%1.%2.%3.%4").arg(v.a).arg(v.b).arg(v.c).arg(v.e);
        d.exec(QStringLiteral("INSERT INTO segVersaoSistema (idSistema, nnVersao1, nnVersao2, nnVersao3, nnVersao4, dsVersao, flAtiva, flVersaoMinima,"
                              " dsArquivoOrigem1, dsArquivoOrigem2, dsArquivoDestino, dsParametros, dtCadastro) VALUES (1, ?, ?, ?, ?, ?, 1, 0, ?, NULL, ?, '/SILENT', ?)"),
               {v.a, v.b, v.c, v.e, QString::fromUtf8(v.text), QStringLiteral("http://localhost/Atualizacoes/VarneloSetup_%1.exe").arg(number),
                QStringLiteral("Atualizacoes/VarneloSetup_%1.exe").arg(number), d.daysFromNow(-90 + v.e * 30)});
    }

    // login pictures and banners
    d.exec(QStringLiteral("INSERT INTO segImagemSistemas (nmFantasiaEmpresa, imgLogin, imgPrincipal, cdCorLabels, dtInicio, dtFim) VALUES (?, ?, ?, ?, ?, ?)"),
           {QStringLiteral("Moranzel"), picture(360, 150, 0x1F3A5F, 0xFFFFFF, QStringLiteral("Moranzel")),
            picture(1200, 110, 0x1F3A5F, 0xFFFFFF, QStringLiteral("Moranzel")), QStringLiteral("#FFFFFF"), d.dayFromToday(-30), d.dayFromToday(3650)});
    // This second picture row uses a different colour and text and the same validity window, 30
    // days ago to 3650 days ahead.
    d.exec(QStringLiteral("INSERT INTO segImagemSistemas (nmFantasiaEmpresa, imgLogin, imgPrincipal, cdCorLabels, dtInicio, dtFim) VALUES (?, ?, ?, ?, ?, ?)"),
           {QStringLiteral("-- TODAS AS EMPRESAS --"), picture(360, 150, 0x4A4F57, 0xFFFFFF, QStringLiteral("Varnelo")),
            picture(1200, 110, 0x4A4F57, 0xFFFFFF, QStringLiteral("Varnelo")), QStringLiteral("#FFFFFF"), d.dayFromToday(-30), d.dayFromToday(3650)});

    // messages to users: to a group, to a user (also reached through the group), to a branch;
    // one out of circulation and one inactive, which are never shown
    struct Message {
        int id, type;
        const char *title, *text;
        // `from` and `to` are day offsets for the circulation window, and `from` is also used for
        // dtCadastro; `active` fills flAtiva.
        int from, to, active;
    };
    // Message 4's window ends yesterday (to = -1) and message 5 has flAtiva = 0; these are the two
    // the comment above says are never shown.
    const Message messages[] = {
        {1, 3, "Bem-vindo ao Varnelo", "Esta é a base de demonstração do Varnelo.\r\nO manual do sistema está anexado a esta mensagem.", -7, 3650, 1},
        {2, 2, "Inventário de fim de mês", "O inventário da MATRIZ será feito no último dia útil do mês.\r\nRegistre todas as movimentações até a véspera.", -3, 3650, 1},
        {3, 1, "Troca de senha", "Por segurança, troque sua senha pelo menu Programa > Altera Minha Senha.", -1, 3650, 1},
        {4, 2, "Aviso encerrado", "Esta mensagem saiu de circulação.", -30, -1, 1},
        {5, 2, "Aviso desativado", "Esta mensagem foi desativada.", -3, 3650, 0},
    };
    // dtCadastro keeps the time of day, while the circulation bounds are bare dates.
    for (const Message &m : messages)
        d.exec(QStringLiteral("INSERT INTO tbgMensagem (idMensagem, dsTitulo, dsMensagem, dtCadastro, nnTipoMensagem, dtInicioCirculacao, dtFimCirculacao, flAtiva,"
                              " idUsuarioCadastro) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1)"),
               {m.id, QString::fromUtf8(m.title), QString::fromUtf8(m.text), d.daysFromNow(m.from), m.type, d.dayFromToday(m.from),
                d.dayFromToday(m.to), m.active});
    // Each recipient row fills exactly one of group, user or branch and leaves the other two NULL.
    // Message 1 is addressed both to group 1 and directly to user 1.
    d.exec(QStringLiteral("INSERT INTO tbgDestinatarioMensagem (idMensagem, idGrupo, idUsuario, idFilial) VALUES "
                          "(1, 1, NULL, NULL), (1, NULL, 1, NULL), (2, NULL, NULL, 1), (3, 2, NULL, NULL), (4, 2, NULL, NULL), (5, NULL, NULL, 1)"));
    d.exec(QStringLiteral("INSERT INTO tbgArquivoMensagem (idMensagem, nmArquivo) VALUES (1, '20240101T120000_Manual do Varnelo.pdf')"));

    // procedure documents per department
    d.exec(QStringLiteral("INSERT INTO tbgArquivosProcedimentos (nmProcedimento, nmArquivo, idDepartamento, flDesativado, dtCadastro) VALUES "
                          "('Política de Senhas', 'PoliticaDeSenhas.pdf', 1, 0, ?),"
                          "('Recebimento de Mercadorias', 'RecebimentoDeMercadorias.pdf', 2, 0, ?),"
                          "('Transferência entre Locais', 'TransferenciaEntreLocais.pdf', 2, 0, ?),"
                          "('Contagem de Estoque (antigo)', 'ContagemDeEstoqueAntigo.pdf', 2, 1, ?),"
                          "('Manutenção Preventiva de Veículos', 'ManutencaoPreventiva.pdf', 3, 0, ?)"),
           {d.now(), d.now(), d.now(), d.now(), d.now()});

    // extra-time requests of past days: one approved, one refused
    d.exec(QStringLiteral("INSERT INTO tbgSolicitacaoHoraExtra (dtSolicitacao, tempoSolicitado, idUsuarioSolicita, idFilialSolicita, dsJustificativa, idStatus,"
                          " idUsuarioAprova, dtAprovacao) VALUES (?, ?, 2, 1, 'Fechamento do inventário mensal da matriz.', 3, 1, ?),"
                          " (?, ?, 2, 1, 'Conferência de notas fiscais de entrada atrasadas.', 2, 1, ?)"),
           {d.daysFromNow(-10), d.dayAt(-10, 19, 0), d.daysFromNow(-10), d.daysFromNow(-5), d.dayAt(-5, 19, 30), d.daysFromNow(-5)});

    // users watched for pending acceptances
    struct Watch {
        const char *login;
        int type, notifyOnly, days;
    };
    // Fields: login, idTipoAviso, flApenasNotifica, nnQtdDias. Only login "joao" is notify-only.
    const Watch watches[] = {{"maria", 1, 0, 0}, {"carlos", 2, 0, 0}, {"joao", 4, 1, 0}};
    for (const Watch &w : watches) {
        // The id is looked up by login instead of being hard-coded, so it follows whatever ids
        // demoUsers assigns.
        const QVariant user = d.scalar(QStringLiteral("SELECT idPessoa FROM segUsuario WHERE nmLogin = ?"), {QLatin1String(w.login)});
        d.exec(QStringLiteral("INSERT INTO segUsuarioBloqueioAvisos (idUsuario, idTipoAviso, qtVisto, qtBloqueia, nnQtdDias, flApenasNotifica, idUsuarioRegistro, dtRegistro)"
                              " VALUES (?, ?, 0, 3, ?, ?, 1, ?)"),
               {user, w.type, w.days, w.notifyOnly, d.now()});
        // The history entry is given the same 0/3/days values and notify flag as the row just
        // inserted, so the two agree.
        d.exec(QStringLiteral("INSERT INTO segUsuarioBloqueioAvisosHistorico (idUsuario, idTipoAviso, idUsuarioRegistro, dtRegistro, dsHistorico) VALUES (?, ?, 1, ?, ?)"),
               {user, w.type, d.now(), historicoBloqueio(QStringLiteral("INCLUSÃO"), w.notifyOnly == 1, 0, 3, w.days)});
    }
}

// Needs the payroll catalogue attached as dbFolha and demoMain already run on main; this function
// only reads main's users, people and branches.
void demoFolha(QSqlDatabase &db)
{
    Demo d(db);
    // Copies every branch, including the deactivated one, so payroll branch ids match main's ids.
    d.exec(QStringLiteral("INSERT INTO dbFolha.folFilial (idFilial, nmFilial) SELECT idFilial, nmFilial FROM main.tbgFilial"));
    d.exec(QStringLiteral("INSERT INTO dbFolha.folCargo (idCargo, nmCargo, nmUsual) VALUES "
                          "(1, 'ANALISTA DE SISTEMAS', 'ANALISTA DE SISTEMAS'), (2, 'AUXILIAR DE ALMOXARIFADO', 'ALMOXARIFE'),"
                          "(3, 'MOTORISTA DE VEÍCULOS LEVES', 'MOTORISTA'), (4, 'ASSISTENTE ADMINISTRATIVO', 'ASSISTENTE ADMINISTRATIVO')"));
    d.exec(QStringLiteral("INSERT INTO dbFolha.folCargoNivel (idCargoNivel, idCargo, nmNivel) VALUES "
                          "(1, 1, 'I'), (2, 1, 'II'), (3, 2, 'I'), (4, 2, 'II'), (5, 3, 'I'), (6, 4, 'I')"));

    struct Employee {
        const char *login;
        int timetable;   // 0 = none
        // Each inner list must hold six ints in this order; c.at(4) == 0 stores a NULL end date. A
        // non-zero c.at(5) sets flExigeHorarioExpediente.
        QList<QList<int>> careers;   // cargo, level, branch, start (days from now), end (0 = open), hours enforced
    };
    // pedro has no employee: with parameter 8915 set he cannot log in
    const Employee employees[] = {
        {"admin", 0, {{1, 2, 1, -1500, 0, 0}}},
        {"maria", 1, {{4, 6, 1, -1500, -366, 0}, {2, 4, 1, -365, 0, 1}}},
        {"joao", 1, {{2, 3, 3, -700, 0, 0}}},
        {"carlos", 2, {{3, 5, 2, -900, 0, 0}}},
        {"ana", 1, {{4, 6, 2, -1200, 0, 1}}},
    };
    // Pre-incremented before use, so the first employee gets registration "1001", the next "1002",
    // and so on.
    int matricula = 1000;
    for (const Employee &e : employees) {
        const QVariant user = d.scalar(QStringLiteral("SELECT idPessoa FROM main.segUsuario WHERE nmLogin = ?"), {QLatin1String(e.login)});
        // A login with no user row is skipped and does not consume a registration number.
        if (user.isNull())
            continue;
        const QVariant name = d.scalar(QStringLiteral("SELECT nmPessoa FROM main.tbgPessoa WHERE idPessoa = ?"), {user});
        const QVariant cpf = d.scalar(QStringLiteral("SELECT cdCPF FROM main.tbgPessoaFisica WHERE idPessoa = ?"), {user});
        // The admission date is the start of the first career, e.g. -1500 days for login "maria",
        // whose second career begins the day after the first ends.
        const QVariant employee = d.insert(QStringLiteral("INSERT INTO dbFolha.folFuncionario (nmFuncionario, cpf, cdMatriculaDp, idUsuario, idHorarioDeTrabalho, dtAdmissao)"
                                                          " VALUES (?, ?, ?, ?, ?, ?)"),
                                           {name, cpf, QString::number(++matricula), user, e.timetable ? QVariant(e.timetable) : QVariant(),
                                            d.dayFromToday(e.careers.first().at(3))},
                                           QStringLiteral("idFuncionario"));
        for (const QList<int> &c : e.careers)
            d.exec(QStringLiteral("INSERT INTO dbFolha.folCarreira (idFuncionario, idCargo, idCargoNivel, idFilial, dtInicio, dtFim, flExigeHorarioExpediente)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {employee, c.at(0), c.at(1), c.at(2), d.dayFromToday(c.at(3)), c.at(4) ? QVariant(d.dayFromToday(c.at(4))) : QVariant(), c.at(5)});
        // flInativo = 1 marks this holiday record as inactive.
        if (QLatin1String(e.login) == QLatin1String("maria"))   // an old holiday, already over
            d.exec(QStringLiteral("INSERT INTO dbFolha.folFerias (idFuncionario, dtInicioFerias, dtFimFerias, flInativo) VALUES (?, ?, ?, 1)"),
                   {employee, d.dayFromToday(-200), d.dayFromToday(-170)});
        // The holiday ends one day before today, and main's dtInativo for this login is 30 days
        // ago, the same day the holiday starts.
        if (QLatin1String(e.login) == QLatin1String("ana"))    // deactivated for a holiday that ended yesterday
            d.exec(QStringLiteral("INSERT INTO dbFolha.folFerias (idFuncionario, dtInicioFerias, dtFimFerias, flInativo) VALUES (?, ?, ?, 0)"),
                   {employee, d.dayFromToday(-30), d.dayFromToday(-1)});
    }
}

}
