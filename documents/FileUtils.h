#pragma once
#include <QDateTime>
#include <QLocale>
#include <QString>

class QIODevice;
class TADOConnection;

// Naming of stored attachments and the small file utilities shared by every window that keeps
// files outside the database.
namespace Arquivos {

// Accent folding; with `substituirEspeciais` also every special character and the space become
// "_". Letters, digits, ".", "-", "_", the apostrophe and both slashes pass unchanged.
QString TrocaCaracterEspecial(const QString &texto, bool substituirEspeciais);
// The cleaning every window applies to a picked file's bare name.
QString LimparNomeArquivo(const QString &nome);

// "yymmddhhnnsszzz" (15 digits) of a server time.
QString CarimboAnexo(const QDateTime &momento);
// The same stamp from the database server's clock ("Select GetDate() Data"); the default
// connection when none is given.
QString CarimboAnexoServidor(TADOConnection *conexao = nullptr);
// "yymmddHHMMSS" (12 digits) from the workstation clock, used by document protocols.
QString CarimboProtocolo(const QDateTime &momento = QDateTime::currentDateTime());
// stamp + "-" + the cleaned bare name of a local file ("250203140509-Oficio_no_1.docx").
QString NomeArmazenado(const QString &carimbo, const QString &arquivoLocal);
// The name a list shows: the stored name without its stamp.
QString NomeSemCarimbo(const QString &nomeArmazenado);

// Kind of a file from its first 16 bytes ("JPG", "PNG", "BMP", "GIF", "PDF", "ZIP", "MP3",
// "EXE", "GZ"); "Desconhecido" when nothing matches or there is no stream. The stream's position
// is kept.
QString DetectarTipoDeArquivo_EmMemoria(QIODevice *stream);
QString DetectarTipoDeArquivo_EmMemoria(const QByteArray &bytes);

// The file-name part of an address: optionally percent-decoded, cut at the first "?", the text
// after the last "/".
QString ObterNomeArquivoDaUrl(const QString &url, bool decodificar);

// Size in bytes from the directory entry; -1 when there is no such entry.
qint64 TamanhoDoArquivo(const QString &nomeArquivo);

// "1,5 KB", "5 GB", "1024 bytes": at most two decimals, trailing zeros dropped, the locale's
// decimal separator.
QString FormatarTamanhoDeArquivo(qint64 tamanho, const QLocale &locale = QLocale());

} // namespace Arquivos
