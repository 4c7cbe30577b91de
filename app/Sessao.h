#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

class TGeral;

// The rules of a session: who may enter, at what hours, what happens to an expired password and
// what is recorded in the database. The login window calls Fazer_Login; the services object
// exposes the same operations as its own methods.
namespace Sessao {

// MD5 digest of a password as 32 lower-case hexadecimal digits; each character counts as one
// ASCII byte and characters outside ASCII count as "?".
QString DigestSenha(const QString &senha);
// Stored digest against a typed password (hexadecimal letter case ignored). A NULL/empty stored
// digest never matches.
bool DigestConfere(const QString &digestArmazenado, const QString &senha);

// Logs `Login` in with `Senha`. Shows its own messages and returns whether the session started.
// `idFilialEscolhida` (> 0) is the branch chosen in the login window: it becomes the user's
// branch once the password has been verified. Nothing is written for a login whose password did
// not check out, except the refused attempt itself (dtTentativaLogin). A user without a stored
// password must define one before the session starts.
bool Fazer_Login(TGeral &g, const QString &Login, const QString &Senha, int idFilialEscolhida = 0);

// Today's working window of the logged-in employee: dtServidor, DataHoraInicioExpediente,
// DataHoraFimExpediente, FuncionarioTemHorario and DiaComRegraDefinida. `isento`: the user is
// exempt from working hours. Throws on a timetable time that is not a time.
void CarregaHorarioExpediente(TGeral &g, bool isento);
// A timetable time ("hh:mm"): a text without any digit is the start (00:00) or end (23:59) of
// the day. Invalid QTime when the text has digits but is not a time.
QTime HoraDoHorario(const QString &texto, bool fim);

// Opens the password change as mandatory for the session's user. True with the new password in
// SenhaRetorno when it was changed.
bool AlteraSenha(TGeral &g, QString &SenhaRetorno);
// The same for a given user (used while the login runs, before the session fields are filled).
bool AlteraSenhaUsuario(TGeral &g, int idPessoa, const QString &login, const QString &nome, QString &SenhaRetorno);

// A program started by this one (the installer, a restart) receives the session's password in
// this environment variable, never on its command line.
inline constexpr const char *VariavelSenha = "VARNELO_SENHA";
// The password handed over in the environment (empty when none). It is removed from this
// process's environment at once, so that nothing else started from here inherits it.
QString SenhaDoAmbiente();

}
