#pragma once
#include <QStringList>

class QObject;
class QWidget;
class TADOConnection;

// Operation codes: every protected menu entry, toolbar button, record window and record-window
// button carries its code in the "Tag" property; 0 means not protected. The session keeps the
// codes its groups grant and deny; a denial wins over a grant. Permissions always apply: no
// server or user name switches them off.
namespace Permissoes {

int tag(const QObject *o);
void setTag(QObject *o, int code);

// Granted and not denied; code 0 is always allowed.
bool Permitido(int code, const QStringList &permissoes, const QStringList &negacoes);

// Loads the user's granted and denied codes (nothing happens for idUsuario <= 0).
void SelecionaOperacoes(TADOConnection *conn, int idUsuario, QStringList &permissoes, QStringList &negacoes);

// Enables the coded menu entries and controls of a window by the session's codes: uncoded ones
// are enabled, coded ones only when granted and not denied, and all coded ones stay disabled when
// no user is logged in.
void DesabilitaOperacoes(QWidget *form, int idUsuario, const QStringList &permissoes, const QStringList &negacoes);

// Opening check of a record window with code `code`: lookup-only when the code is not granted
// or is denied. A window without code gets DesabilitaOperacoes instead (the caller does that).
bool ConsultaAoAbrir(int code, const QStringList &permissoes, const QStringList &negacoes);

// Refusal texts of the record-window buttons.
QString MensagemSemPermissao(char operacao);   // 'i', 'u' or 'd'
}
