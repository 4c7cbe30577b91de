#pragma once
#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// Security, people, companies, branches, parameters, login and main-window data of the embedded
// catalogue: shared pieces of the schema, its procedures and its demo rows.
namespace ShellDb {

// Every operation code carried by the program's menus, toolbar buttons and windows (plus the
// usual Inclui/Altera/Exclui codes W+1, W+2, W+5 of each window code W ending in 000).
// The demo's administrators group grants all of them.
const QList<int> &operationCodes();

// Parameters of cntParametro read by the session.
enum Parametro {
    ParamExigeFuncionario = 8915,       // vlBoolean: every user must be linked to an employee
    ParamTempoExtraMaximo = 8979,       // vlTexto/vlString "hh:mm": longest extra time a user may request
    ParamAvisosAntesDoBloqueio = 9044,  // vlInteger: warnings allowed before a pending-acceptance block
    ParamMinutosUsoLimitado = 9239,     // vlInteger: minutes of limited use with pending acceptances
    ParamSenhaComplexidade = 7001,      // "SENHA - Nivel de Complexidade", vlInteger
    ParamSenhaTamanhoMinimo = 7002,     // "SENHA - Tamanho Minimo", vlInteger
};

// Digits only; true when they form a CPF with both check digits right (not all digits equal).
bool cpfValido(const QString &text);
// The two check digits appended to nine base digits.
QString cpfComDigitos(const QString &nineDigits);

// A small PNG picture: a solid background (0xRRGGBB), a lighter band and `text` in block letters
// (A-Z, 0-9, space, '-', '.'), centred. Needs no GUI session.
QByteArray picture(int width, int height, quint32 background, quint32 foreground, const QString &text);

// dsHistorico of a pending-acceptance registration change: a JSON object with acao, flApenasNotifica
// (as shown in the "Bloqueia" column: "SIM" when the registration blocks, "NÃO" when it only
// notifies), qtVisto, qtBloqueia and nnQtdDias.
QString historicoBloqueio(const QString &acao, bool apenasNotifica, qint64 qtVisto, qint64 qtBloqueia, qint64 nnQtdDias);

// Demo rows of the main catalogue and of the payroll catalogue.
void demoMain(QSqlDatabase &db);
void demoFolha(QSqlDatabase &db);

void registerProcedures();
}
