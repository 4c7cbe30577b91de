#pragma once
#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

// Pieces of the documents area shared by its schema, procedures and demo data.
namespace Documents {

// Status codes this system writes or tests (the names live in the status tables).
namespace StatusSolicitacao {
inline constexpr int Nova = 1;          // new, or reopened by the requester
inline constexpr int Rejeitada = 3;     // rejected by the handling sector
inline constexpr int Aprovada = 4;      // conclusion approved by the requester
}
namespace StatusProducao {
inline constexpr int Aberta = 1;
inline constexpr int Encerrada = 5;             // closed after the requester's approval
inline constexpr int AguardandoAprovacao = 6;   // concluded, awaiting the requester
inline constexpr int ConcluidaSemAprovacao = 11;
}

// Sample files of the demo (also used by the benchmarks): a ZIP holding one stored text file, a
// PDF of A4 pages with a title line, a small JPEG photograph.
QByteArray zipDemo(const QString &nome, const QByteArray &conteudo);
QByteArray pdfDemo(const QString &titulo, int paginas);
QByteArray jpegDemo();

void registerProcedures();
void fillDemo(QSqlDatabase &db);

}
