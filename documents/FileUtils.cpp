/*
 * Names stored attachments and inspects local files and addresses. A time stamp, taken from the
 * workstation or from the database server's clock, is joined by "-" to the cleaned file name, and
 * NomeSemCarimbo takes it off again for display. The file-kind check matches the first 16 bytes
 * against a small signature table. The size and name helpers work on directory entries and address
 * strings without opening any file.
 */
#include "documents/FileUtils.h"
#include "app/Formatos.h"

#include "app/Database.h"
#include "app/Geral.h"

#include <QFileInfo>
#include <QIODevice>
#include <QUrl>

namespace Arquivos {


QString TrocaCaracterEspecial(const QString &texto, bool substituirEspeciais)
{
    return TGeral::TrocaCaracterEspecial(texto, substituirEspeciais);
}

QString LimparNomeArquivo(const QString &nome)
{
    return TrocaCaracterEspecial(nome, true);
}

QString CarimboAnexo(const QDateTime &momento)
{
    // Two digits each for year, month, day, hour, minute and second, plus three for milliseconds,
    // always gives 15 digits of fixed width.
    return momento.toString(QStringLiteral("yyMMddHHmmsszzz"));
}

QString CarimboAnexoServidor(TADOConnection *conexao)
{
    // Uses the server's clock rather than the workstation's, through a query run on every call.
    TQuery q(QStringLiteral("Select GetDate() Data"), conexao);
    q.open();
    return CarimboAnexo(q.field(QStringLiteral("Data")).asDateTime());
}

QString CarimboProtocolo(const QDateTime &momento)
{
    return momento.toString(QStringLiteral("yyMMddHHmmss"));
}

QString NomeArmazenado(const QString &carimbo, const QString &arquivoLocal)
{
    return carimbo + QLatin1Char('-') + LimparNomeArquivo(QFileInfo(arquivoLocal).fileName());
}

QString NomeSemCarimbo(const QString &nomeArmazenado)
{
    // The stamp is removed only when the text before the first "-" is non-empty and all digits:
    // "123-Oficio.docx" gives "Oficio.docx", while "-x.doc" and "ab-c.doc" come back whole.
    const int traco = nomeArmazenado.indexOf(QLatin1Char('-'));
    if (traco <= 0)
        return nomeArmazenado;
    for (int i = 0; i < traco; ++i) {
        if (!nomeArmazenado.at(i).isDigit())
            return nomeArmazenado;
    }
    return nomeArmazenado.mid(traco + 1);
}

QString DetectarTipoDeArquivo_EmMemoria(const QByteArray &bytes)
{
    static const struct {
        const char *assinatura;
        const char *tipo;
    } kAssinaturas[] = {
        {"FF D8 FF", "JPG"},    {"89 50 4E 47 0D 0A 1A 0A", "PNG"}, {"42 4D", "BMP"},
        {"47 49 46 38", "GIF"}, {"25 50 44 46", "PDF"},             {"50 4B 03 04", "ZIP"},
        {"49 44 33", "MP3"},    {"4D 5A", "EXE"},                   {"1F 8B", "GZ"},
    };
    // Up to 16 bytes become upper-case hex pairs separated by spaces, the form the table is
    // written in, so a prefix test compares whole bytes. The first matching row wins, and input
    // shorter than a signature never matches it.
    const QByteArray hex = bytes.left(16).toHex(' ').toUpper();
    for (const auto &a : kAssinaturas) {
        if (hex.startsWith(a.assinatura))
            return QString::fromLatin1(a.tipo);
    }
    return QStringLiteral("Desconhecido");
}

QString DetectarTipoDeArquivo_EmMemoria(QIODevice *stream)
{
    if (!stream || !stream->isReadable())
        return QStringLiteral("Desconhecido");
    QByteArray inicio;
    if (stream->isSequential()) {
        // No way back to the start of a pipe or socket: look at what comes next without taking it.
        inicio = stream->peek(16);
    } else {
        // The position is saved and restored so the caller goes on reading where it was; if
        // seeking to the start fails, nothing is read and the answer is "Desconhecido".
        const qint64 posicao = stream->pos();
        if (stream->seek(0))
            inicio = stream->read(16);
        stream->seek(posicao);
    }
    return DetectarTipoDeArquivo_EmMemoria(inicio);
}

QString ObterNomeArquivoDaUrl(const QString &url, bool decodificar)
{
    // Decoding happens before the cut, so an encoded "?" also ends the name. "/a/b.pdf?v=2" gives
    // "b.pdf", and text without "/" comes back as it is.
    QString s = decodificar ? QUrl::fromPercentEncoding(url.toUtf8()) : url;
    const int interrogacao = s.indexOf(QLatin1Char('?'));
    if (interrogacao >= 0)
        s.truncate(interrogacao);
    const int barra = s.lastIndexOf(QLatin1Char('/'));
    return barra >= 0 ? s.mid(barra + 1) : s;
}

qint64 TamanhoDoArquivo(const QString &nomeArquivo)
{
    if (nomeArquivo.isEmpty())
        return -1;
    const QFileInfo info(nomeArquivo);
    if (!info.exists())
        return -1;
    // A directory counts as 0 bytes, so -1 only ever means an empty name or a missing entry.
    return info.isDir() ? 0 : info.size();
}

QString FormatarTamanhoDeArquivo(qint64 tamanho, const QLocale &locale)
{
    return Formatos::TamanhoDeArquivo(tamanho, locale);
}

} // namespace Arquivos
