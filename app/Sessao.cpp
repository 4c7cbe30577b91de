/*
 * Logs a user in against segUsuario and fills the session object TGeral from the result.
 * Fazer_Login checks the stored password digest and refuses deactivated users, unless the holiday
 * that deactivated them has ended. It records the access and forces a password change through
 * AlteraSenhaUsuario when no password is stored or it has expired. It then loads the day's working
 * hours with CarregaHorarioExpediente. Every comparison made for one login uses the single server
 * time read at its start. HoraDoHorario reads the schedule's text times, and SenhaDoAmbiente takes
 * a password handed over in an environment variable.
 */
#include "app/Sessao.h"
#include "app/AlteraSenha.h"
#include "app/Geral.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <optional>

namespace Sessao {

namespace {

const QString kLoginInvalido = QStringLiteral("Login ou senha inválido!");
const QString kSenhaExpirou = QStringLiteral("ATENÇÃO! SUA SENHA EXPIROU!\r\rPara poder acessar o programa é OBRIGATÓRIO alterar a senha.\r\r"
                                             "Esta é apenas uma medida de segurança.");
const QString kSenhaNaoAlterada = QStringLiteral("Como a senha não foi alterada, o acesso ao sistema não será permitido.");

// cntParametro row: every user must be linked to an employee.
constexpr int kParamExigeFuncionario = 8915;

TADOConnection *conexao() { return TADOConnection::defaultConnection(); }

void registraTentativa(int idPessoa, const QDateTime &agora)
{
    // Only refused attempts call this: a wrong password or a deactivated user. The stamp is the
    // login's server time.
    TQuery q(QStringLiteral("update segUsuario set dtTentativaLogin = :agora where idPessoa = :idPessoa"));
    q.bind(QStringLiteral("agora"), agora);
    q.bind(QStringLiteral("idPessoa"), idPessoa);
    q.execSql();
}

// The holiday that keeps `login` inactive and has ended by `agora` (its user is active again).
struct TFeriasTerminadas {
    int idPessoa = 0;
    int idFerias = 0;
};
std::optional<TFeriasTerminadas> feriasTerminadas(const QString &login, const QDateTime &agora)
{
    // Only rows still marked active (flInativo = 0) count, and the one with the highest idFerias
    // is used.
    TQuery q(QStringLiteral("select top 1 idPessoa, idFerias, dtFimFerias from vwUsuarioDesativadoFerias (NoLock) "
                            "where flInativo = 0 and nmLogin = :login order by idFerias desc"));
    q.bind(QStringLiteral("login"), login);
    q.open();
    if (q.eof())
        return std::nullopt;
    const TFeriasTerminadas f{int(q.field(QStringLiteral("idPessoa")).asInteger()), int(q.field(QStringLiteral("idFerias")).asInteger())};
    const QDate fim = q.field(QStringLiteral("dtFimFerias")).asDate();
    q.close();
    // The holiday counts as ended from the day of dtFimFerias itself: with an end on day D, a
    // login on day D already reactivates. A null or invalid end never does.
    if (!fim.isValid() || agora.date() < fim)
        return std::nullopt;
    return f;
}

// A user kept inactive by a holiday that has ended is active again (and the holiday is marked
// as done in the payroll). Both writes or neither.
void reativaAposFerias(const QString &login, const QDateTime &agora)
{
    const std::optional<TFeriasTerminadas> ferias = feriasTerminadas(login, agora);
    if (!ferias)
        return;
    // the user and the holiday row change together, or neither
    TTransacao t(conexao());
    TQuery u(QStringLiteral("update segUsuario set dtInativo = NULL where idPessoa = :idPessoa"));
    u.bind(QStringLiteral("idPessoa"), ferias->idPessoa);
    u.execSql();
    TQuery f(QStringLiteral("update dbFolha..folFerias set flInativo = 1 where idFerias = :idFerias"));
    f.bind(QStringLiteral("idFerias"), ferias->idFerias);
    f.execSql();
    // The commit is reached only after both updates have run.
    t.commit();
}

void recusaDesativado(TGeral &g, const QString &login, const QDateTime &inativo)
{
    g.MSG_OK(QStringLiteral("USUÁRIO '") + login.toUpper() + QStringLiteral("' DESATIVADO A PARTIR DO DIA ")
                 + inativo.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("\r\rSem premissão para acessar o programa."),
             true);
}

int inteiro(const TQuery &q, const char *campo)
{
    const TField f = q.field(QString::fromLatin1(campo));
    // A null field reads as 0, and logico below reads a null field as false. This way missing
    // left-joined rows and parameters count as absent.
    return f.isNull() ? 0 : int(f.asInteger());
}

bool logico(const TQuery &q, const char *campo)
{
    const TField f = q.field(QString::fromLatin1(campo));
    return !f.isNull() && f.asBoolean();
}

}

// ---------- password digest ----------

QString DigestSenha(const QString &senha)
{
    QByteArray bytes;
    bytes.reserve(senha.size());
    // Characters below code 128 are kept as single bytes, and every other character becomes '?'
    // before the MD5 hex digest is taken.
    for (QChar c : senha)
        bytes.append(c.unicode() < 128 ? char(c.unicode()) : '?');
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

bool DigestConfere(const QString &digestArmazenado, const QString &senha)
{
    const QString armazenado = digestArmazenado.trimmed();
    // An empty or blank stored digest never matches any password.
    if (armazenado.isEmpty())
        return false;
    // The hex comparison ignores letter case, so a digest stored in upper or lower case both
    // match.
    return armazenado.compare(DigestSenha(senha), Qt::CaseInsensitive) == 0;
}

// ---------- login ----------

bool Fazer_Login(TGeral &g, const QString &Login, const QString &Senha, int idFilialEscolhida)
{
    try {
        // one server time for every comparison of this login
        const QDateTime agora = g.DataServidor();
        g.Logado = false;
        // Empty input returns false without a message; Logado has already been cleared above.
        if (Login.isEmpty() || Senha.isEmpty())
            return false;

        // These fields are set before any check and keep the typed values even when the login is
        // then refused.
        g.nmLogin = Login;
        g.dsSenha = Senha;

        if (g.Volte(QStringLiteral("select count(*) QTD from SegUsuario (NoLock) "), QStringLiteral("QTD"), 0).toInt() == 0) {
            g.MSG_OK(QStringLiteral("AINDA NÃO EXISTEM USUÁRIOS CADASTRADOS NO SISTEMA!\r\rO programa será encerrado."), false);
            g.EncerraPrograma();
            return false;
        }

        // The password is checked before anything is written for this login.
        int idPessoa = 0;
        {
            // The left join keeps users with no vwPessoa row; their name is then empty.
            TQuery q(QStringLiteral("select U.idPessoa, U.dsSenha, U.dtInativo, P.nmPessoa from segUsuario U (NoLock) "
                                    "left join vwPessoa P (NoLock) on P.idPessoa = U.idPessoa where U.nmLogin = :login"));
            q.bind(QStringLiteral("login"), Login);
            q.open();
            // An unknown login gets the same message as a wrong password.
            if (q.eof()) {
                g.MSG_OK(kLoginInvalido, true);
                return false;
            }
            idPessoa = int(q.field(QStringLiteral("idPessoa")).asInteger());
            const TField digest = q.field(QStringLiteral("dsSenha"));
            const QString nome = q.field(QStringLiteral("nmPessoa")).asString().trimmed();
            const TField campoInativo = q.field(QStringLiteral("dtInativo"));
            const QDateTime inativo = campoInativo.isNull() ? QDateTime() : campoInativo.asDateTime();
            q.close();

            // A stored, non-blank digest must match. With no stored password the user is sent to
            // the mandatory change below.
            if (!digest.isNull() && !digest.asString().trimmed().isEmpty()) {
                if (!DigestConfere(digest.asString(), Senha)) {
                    registraTentativa(idPessoa, agora);
                    g.MSG_OK(kLoginInvalido, true);
                    return false;
                }
            } else {
                // A deactivated user defines nothing: refused before anything is written (a
                // holiday that has ended does not count, its user is active again below)
                if (inativo.isValid() && inativo <= agora && !feriasTerminadas(Login, agora)) {
                    registraTentativa(idPessoa, agora);
                    recusaDesativado(g, Login, inativo);
                    return false;
                }
                // No stored password: any typed one would do, so the user must define one now.
                g.MSG_OK(kSenhaExpirou, false);
                QString nova;
                if (!AlteraSenhaUsuario(g, idPessoa, Login, nome, nova)) {
                    g.MSG_OK(kSenhaNaoAlterada, true);
                    return false;
                }
                g.dsSenha = nova;
            }
        }

        reativaAposFerias(Login, agora);

        // Only a positive branch id runs the procedure; 0 or a negative id leaves the user's
        // branch as stored.
        if (idFilialEscolhida > 0) {
            TStoredProc sp(nullptr, QStringLiteral("SPUsegUsuario_idFilial"));
            sp.setParam(QStringLiteral("@idPessoa"), idPessoa);
            sp.setParam(QStringLiteral("@idFilial"), idFilialEscolhida);
            sp.execProc();
        }

        // The inner joins mean that a user with no vwPessoa or tbgFilial row returns nothing and
        // is refused at 728. The cntParametro join on a constant id puts the same parameter value
        // on the row, and it is null when the parameter row is absent.
        TQuery u(QStringLiteral(
            "select P.idPessoa, P.nmPessoa, U.dtInativo, U.dtVencimentoSenha, F.idFilialAdministrativa, U.idFilial, U.nmLogin, "
            "U.dsSenha, U.flBurlaLimiteHorarioExpediente, U.idDepartamento, F.nmFilial, "
            "ISNULL(dbo.formatarCPF(P.cdCPF), '') AS cdCPF, FL.idFuncionario, FL.idCargo, FL.idCargoNivel, "
            "FL.flExigeHorarioExpediente, FL.idHorarioDeTrabalho, CP.vlBoolean AS flExigeFuncionario "
            "from segUsuario U (NoLock) "
            "inner join vwPessoa P (NoLock) on P.idPessoa = U.idPessoa "
            "inner join tbgFilial F (NoLock) on F.idFilial = U.idFilial "
            "left join dbFolha..vwUltimaCarreiraFuncionario FL (NoLock) on FL.idUsuario = U.idPessoa "
            "left join cntParametro CP (NoLock) on CP.idParametro = :idParametro "
            "where U.idPessoa = :idPessoa"));
        u.bind(QStringLiteral("idParametro"), kParamExigeFuncionario);
        u.bind(QStringLiteral("idPessoa"), idPessoa);
        u.open();
        if (u.eof()) {
            g.MSG_OK(kLoginInvalido, true);
            return false;
        }

        const TField inativo = u.field(QStringLiteral("dtInativo"));
        // Only a deactivation date at or before the login's time refuses the user; a future date
        // still lets them in.
        if (!inativo.isNull() && inativo.asDateTime() <= agora) {
            registraTentativa(idPessoa, agora);
            recusaDesativado(g, Login, inativo.asDateTime());
            return false;
        }

        // The access is recorded even when a later step refuses the session.
        {
            TQuery a(QStringLiteral("update segUsuario set dtUltimoAcesso = :agora where idPessoa = :idPessoa"));
            a.bind(QStringLiteral("agora"), agora);
            a.bind(QStringLiteral("idPessoa"), idPessoa);
            a.execSql();
        }
        g.idUsuario = idPessoa;
        {
            // SPIsegConexao runs before the password-expiry and employee checks, so it runs even
            // for sessions that those checks refuse.
            TStoredProc sp(nullptr, QStringLiteral("SPIsegConexao"));
            sp.setParam(QStringLiteral("@idPessoa"), idPessoa);
            sp.setParam(QStringLiteral("@nmLogin"), Login);
            sp.setParam(QStringLiteral("@nmSistema"), g.nmSistema);
            sp.setParam(QStringLiteral("@nnVersao"), g.Versao);
            sp.execProc();
        }

        const TField vencimento = u.field(QStringLiteral("dtVencimentoSenha"));
        // Like the deactivation check, a due date equal to the login's time already counts as
        // expired.
        if (!vencimento.isNull() && vencimento.asDateTime() <= agora) {
            g.MSG_OK(kSenhaExpirou, false);
            QString nova;
            if (!AlteraSenhaUsuario(g, idPessoa, Login, u.field(QStringLiteral("nmPessoa")).asString().trimmed(), nova)) {
                g.MSG_OK(kSenhaNaoAlterada, true);
                return false;
            }
            g.dsSenha = nova;
        }

        // An employee link is required only when the parameter is true; a missing parameter row
        // reads as false.
        if (logico(u, "flExigeFuncionario") && u.field(QStringLiteral("idFuncionario")).isNull()) {
            g.MSG_OK(QStringLiteral("ATENÇÃO!\r\rUSUÁRIO SEM VÍNCULO NO NORVAS.\r\rEntre em contato com o Gestor."), false);
            return false;
        }

        const bool isento = logico(u, "flBurlaLimiteHorarioExpediente");
        // An exempt user skips this requirement; CarregaHorarioExpediente also leaves
        // FuncionarioTemHorario false for them.
        if (!isento && logico(u, "flExigeHorarioExpediente") && u.field(QStringLiteral("idHorarioDeTrabalho")).isNull()) {
            g.MSG_OK(QStringLiteral("ATENÇÃO!\r\rUSUÁRIO SEM HORÁRIO DE EXPEDIENTE DEFINIDO.\r\rEntre em contato com o Gestor."), false);
            return false;
        }

        g.Nome = u.field(QStringLiteral("nmPessoa")).asString().trimmed();
        g.CPF = u.field(QStringLiteral("cdCPF")).asString();
        g.idFilialUsuario = inteiro(u, "idFilial");
        g.nmFilial = u.field(QStringLiteral("nmFilial")).asString().trimmed();
        g.idFilialAdministrativaUsuario = inteiro(u, "idFilialAdministrativa");
        g.idDepartamento = inteiro(u, "idDepartamento");
        // A user with no career row gets 0 in idFuncionarioLogado, idCargoFuncionario and
        // idCargoNivelFuncionario.
        g.idFuncionarioLogado = inteiro(u, "idFuncionario");
        g.idCargoFuncionario = inteiro(u, "idCargo");
        g.idCargoNivelFuncionario = inteiro(u, "idCargoNivel");
        u.close();
        // Logado is set before the working hours are loaded. A ConvertError from a malformed
        // schedule is caught below, which clears Logado again and returns false.
        g.Logado = true;

        CarregaHorarioExpediente(g, isento);
        return true;
    } catch (const DbError &e) {
        g.Logado = false;
        g.MSG_OK(QStringLiteral("ACONTECEU UM ERRO INESPERADO. Mensagem de erro:\r\r") + e.message(), true);
    } catch (const ConvertError &e) {
        g.Logado = false;
        g.MSG_OK(QStringLiteral("ACONTECEU UM ERRO INESPERADO. Mensagem de erro:\r\r") + e.message(), true);
    } catch (const std::exception &e) {
        g.Logado = false;
        g.MSG_OK(QStringLiteral("ACONTECEU UM ERRO INESPERADO. Mensagem de erro:\r\r") + QString::fromUtf8(e.what()), true);
    }
    return false;
}

// ---------- working hours ----------

QTime HoraDoHorario(const QString &texto, bool fim)
{
    static const QRegularExpression digito(QStringLiteral("[0-9]"));
    // Text with no digit, blank included, means the whole day: 00:00 for a start and 23:59 for an
    // end.
    if (!texto.contains(digito))
        return fim ? QTime(23, 59) : QTime(0, 0);
    static const QRegularExpression hora(QStringLiteral("^\\s*(\\d{1,2})\\s*:\\s*(\\d{1,2})(?::(\\d{1,2}))?\\s*$"));
    const QRegularExpressionMatch m = hora.match(texto);
    // Text with digits in any other form, such as "8h30", gives an invalid QTime, which the caller
    // turns into a ConvertError.
    if (!m.hasMatch())
        return QTime();
    // " 8 : 30 " gives 08:30:00 and "8:30:15" gives 08:30:15. Out-of-range parts, such as "25:00",
    // also give an invalid QTime.
    return QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
}

void CarregaHorarioExpediente(TGeral &g, bool isento)
{
    TQuery q(QStringLiteral("select H.* from tbgHorarioDeTrabalho H (NoLock) "
                            "inner join dbFolha..folFuncionario F (NoLock) on F.idHorarioDeTrabalho = H.idHorarioDeTrabalho "
                            "where F.idFuncionario = :idFuncionario"));
    q.bind(QStringLiteral("idFuncionario"), g.idFuncionarioLogado);
    q.open();

    // The session's clock starts here from the server. TickRelogio later advances dtServidor
    // itself, one interval per tick.
    g.dtServidor = g.DataServidor();
    const QDate hoje = g.dtServidor.date();
    // The defaults cover the whole day and stay in place when the user has no schedule or is
    // exempt.
    g.DataHoraInicioExpediente = QDateTime(hoje, QTime(0, 0, 0));
    g.DataHoraFimExpediente = QDateTime(hoje, QTime(23, 59, 59));
    g.DiaComRegraDefinida = false;
    g.FuncionarioTemHorario = !q.eof() && !isento;
    if (!g.FuncionarioTemHorario)
        return;

    // QDate: Monday = 1 ... Sunday = 7
    static const char *const dias[] = {"Segunda", "Terca", "Quarta", "Quinta", "Sexta", "Sabado", "Domingo"};
    // dayOfWeek runs from 1 to 7, so subtracting 1 gives the array index. For example, Wednesday
    // (3) selects "Quarta", and the fields read are flQuarta, dsHoraIniQuarta and dsHoraFimQuarta.
    const QString dia = QString::fromLatin1(dias[hoje.dayOfWeek() - 1]);
    // A day not marked as a working day returns with DiaComRegraDefinida false while
    // FuncionarioTemHorario is true. TickRelogio then ends the program.
    if (!q.field(QStringLiteral("fl") + dia).asBoolean())
        return;

    const QString textoInicio = q.field(QStringLiteral("dsHoraIni") + dia).asString();
    const QString textoFim = q.field(QStringLiteral("dsHoraFim") + dia).asString();
    const QTime inicio = HoraDoHorario(textoInicio, false);
    const QTime fim = HoraDoHorario(textoFim, true);
    if (!inicio.isValid())
        throw ConvertError(QStringLiteral("'%1' não é um horário válido.").arg(textoInicio.trimmed()));
    if (!fim.isValid())
        throw ConvertError(QStringLiteral("'%1' não é um horário válido.").arg(textoFim.trimmed()));
    g.DataHoraInicioExpediente = QDateTime(hoje, inicio);
    g.DataHoraFimExpediente = QDateTime(hoje, fim);
    g.DiaComRegraDefinida = true;
}

// ---------- password change ----------

bool AlteraSenhaUsuario(TGeral &g, int idPessoa, const QString &login, const QString &nome, QString &SenhaRetorno)
{
    TfrmAlteraSenha frm(&g);
    frm.AlteracaoObrigatoria = true;
    frm.DefineUsuario(idPessoa, login, nome);
    // The new password is written to SenhaRetorno only when the window closes with OK.
    if (frm.exec() != ModalResult::OK)
        return false;
    SenhaRetorno = frm.NovaSenha();
    return true;
}

bool AlteraSenha(TGeral &g, QString &SenhaRetorno)
{
    return AlteraSenhaUsuario(g, g.idUsuario, g.nmLogin, g.Nome, SenhaRetorno);
}

// ---------- hand-over from a parent program ----------

QString SenhaDoAmbiente()
{
    if (!qEnvironmentVariableIsSet(VariavelSenha))
        return QString();
    const QString senha = qEnvironmentVariable(VariavelSenha);
    // The variable is removed after it is read. A second call, or a program started afterwards
    // from this process's environment, no longer sees it.
    qunsetenv(VariavelSenha);
    return senha;
}

}
