/*
 * Checks the version table for a newer active release of the running program, downloads its
 * installer and starts it with the session handed over. VerificaAtualizacao drives the flow.
 * VersaoMaisNova reads the newest newer row, and the user is asked only when the update is
 * optional. BaixaEInstala then resolves a path under the local application-data folder, tries the
 * first and then the second address through the installed Downloader, checks the optional SHA-256
 * digest and launches the installer through IniciaComSessao. The Downloader lives in one
 * function-local static that setDownloader replaces, and while it is empty every download fails.
 * The password reaches the new process only through an environment variable that is put back right
 * after the launch.
 */
#include "app/Atualizacao.h"
#include "app/Formatos.h"
#include "app/Geral.h"
#include "app/Platform.h"
#include "app/Sessao.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QUrl>

namespace Atualizacao {

namespace {

// A function-local static is built on first use, so setDownloader and downloader work whatever the
// order of static initialisation, and both touch this one instance.
Downloader &downloaderAtual()
{
    static Downloader d;
    return d;
}

const QString kBaixando = QStringLiteral("Baixando o arquivo de instalação...");

void status(const TInterface &ui, const QString &texto)
{
    if (ui.status)
        ui.status(texto);
}

// Accepts an address only when it parses and names a host, so a bare path or a relative name is
// refused. https always passes. http passes only when the settings object exists and PermiteHttp,
// trimmed, is exactly "1". Every other scheme is refused.
bool enderecoPermitido(TGeral &g, const QString &url)
{
    const QUrl u(url.trimmed());
    if (!u.isValid() || u.host().isEmpty())
        return false;
    const QString esquema = u.scheme().toLower();
    if (esquema == QLatin1String("https"))
        return true;
    return esquema == QLatin1String("http") && g.Ini && g.Ini->value(PermiteHttp).trimmed() == QLatin1String("1");
}

// Returns an empty string when the file cannot be opened or read. An empty string never equals a
// non-empty expected digest, so baixa then rejects the file. The hex digits are lowercase, and
// baixa compares them without case.
QString sha256DoArquivo(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f))
        return QString();
    return QString::fromLatin1(h.result().toHex());
}

// One address: the file arrives beside the target and replaces it only when it is whole and,
// when the version carries a digest, the digest matches.
bool baixa(TGeral &g, const QString &url, const QString &destino, const QString &hash, const TInterface &ui)
{
    // An empty or refused address, or an empty downloader (an empty std::function tests false),
    // fails before any file is touched, which lets the caller move on to the second address.
    if (url.trimmed().isEmpty() || !enderecoPermitido(g, url) || !downloaderAtual())
        return false;
    // The download goes to destino.part, so an installer already at destino stays intact until the
    // new one is known to be good. A leftover .part from an earlier failed attempt is removed
    // first so it cannot be mistaken for this download.
    const QString parcial = destino + QStringLiteral(".part");
    QFile::remove(parcial);
    QString erro;
    // Each report feeds both the progress bar and the status line. For example, 452 bytes of 1000
    // shows the downloading text followed by 45.2% as formatted by Formatos::Percentual.
    const Progresso progresso = [&ui](qint64 recebido, qint64 total) {
        if (ui.progresso)
            ui.progresso(recebido, total);
        status(ui, TextoProgresso(recebido, total));
    };
    bool ok = false;
    // A downloader that throws counts as a failed download, so the second address still gets its
    // turn.
    try {
        ok = downloaderAtual()(url.trimmed(), parcial, progresso, &erro);
    } catch (const std::exception &) {
        ok = false;
    }
    // A true from the downloader is not enough: the partial file must also exist as a regular
    // file, and whatever is left of it is deleted on failure.
    if (!ok || !QFileInfo(parcial).isFile()) {
        QFile::remove(parcial);
        return false;
    }
    // The digest is checked only when the version carries one, and blanks around the stored digest
    // are ignored.
    if (!hash.trimmed().isEmpty() && sha256DoArquivo(parcial).compare(hash.trimmed(), Qt::CaseInsensitive) != 0) {
        QFile::remove(parcial);
        return false;
    }
    // QFile::rename does not overwrite an existing file, so the old target is removed first. If
    // the rename still fails, nothing is left at either name.
    QFile::remove(destino);
    if (!QFile::rename(parcial, destino)) {
        QFile::remove(parcial);
        return false;
    }
    return true;
}

// Gives an empty string for a column the result lacks, where TQuery::field would throw, so a row
// without one of these optional columns still yields a version.
QString texto(const TQuery &q, const char *campo)
{
    const QString nome = QString::fromLatin1(campo);
    return q.hasField(nome) ? q.field(nome).asString().trimmed() : QString();
}

}

void setDownloader(Downloader d) { downloaderAtual() = std::move(d); }
const Downloader &downloader() { return downloaderAtual(); }

// Example: the parts "1", "2", "10", "3" pad to "01", "02", "10", "03". Joined they give
// "01021003", which toLongLong reads as 1021003. That matches the SQL's 1*1000000 + 2*10000 +
// 10*100 + 3. A blank part pads to "00".
qint64 NumeroVersao(const QString &v1, const QString &v2, const QString &v3, const QString &v4)
{
    QString s;
    for (const QString &p : {v1, v2, v3, v4})
        s += p.trimmed().rightJustified(2, u'0');
    return s.toLongLong();
}

QString TextoProgresso(qint64 recebido, qint64 total)
{
    // A total of 0 or less (size not known yet) shows 0% instead of dividing by zero.
    const double pct = total > 0 ? double(recebido) * 100.0 / double(total) : 0.0;
    return kBaixando + QStringLiteral("  ") + Formatos::Percentual(pct);
}

QString CaminhoDestino(const QString &arquivoDestino)
{
    // Backslashes become slashes first, so Windows-style names go through the same checks.
    // Absolute paths and any name holding a colon, such as a drive letter, are refused outright.
    QString nome = arquivoDestino.trimmed();
    nome.replace(u'\\', u'/');
    if (nome.isEmpty() || !QDir::isRelativePath(nome) || nome.contains(u':'))
        return QString();
    // When the platform reports no local application-data folder, the installer goes beside the
    // executable.
    QString base = Platform::shellFolder(Platform::PastaAppDataLocal);
    if (base.isEmpty())
        base = Platform::applicationFolder();
    base = QDir::cleanPath(QDir::fromNativeSeparators(base));
    // cleanPath collapses ".." segments, so "../x.exe" ends outside base and fails the prefix
    // test. A name that reduces to base itself, such as "." or "a/..", fails the length test.
    const QString caminho = QDir::cleanPath(base + u'/' + nome);
    if (!caminho.startsWith(base + u'/') || caminho.size() <= base.size() + 1)
        return QString();
    return QDir::toNativeSeparators(caminho);
}

QStringList ArgumentosRelancamento(const QString &parametros, const TRelancamento &r)
{
    // splitCommand honours quotes, so a quoted parameter with spaces stays one argument. Login=
    // and Filial= are always appended after it, even when empty.
    QStringList args = QProcess::splitCommand(parametros.trimmed());
    args << QStringLiteral("Login=") + r.Login << QStringLiteral("Filial=") + r.Filial;
    return args;
}

bool IniciaComSessao(TGeral &g, const QString &programa, const QStringList &argumentos, const TRelancamento &r)
{
    // The new process copies this one's environment when it starts: the password is there only
    // for that moment and never reaches a command line.
    const QByteArray nome(Sessao::VariavelSenha);
    // The variable's earlier state is saved here so it can be restored exactly after the launch:
    // its old value if it was set, unset if it was not.
    const bool tinha = qEnvironmentVariableIsSet(nome.constData());
    const QByteArray antes = qgetenv(nome.constData());
    // An empty password unsets the variable, so the child cannot inherit a stale one from this
    // process.
    if (r.Senha.isEmpty())
        qunsetenv(nome.constData());
    else
        qputenv(nome.constData(), r.Senha.toUtf8());
    bool ok = false;
    // An exception from ExecutaPrograma counts as not started, and the environment is still
    // restored below.
    try {
        ok = g.ExecutaPrograma(programa, argumentos);
    } catch (...) {
        ok = false;
    }
    if (tinha)
        qputenv(nome.constData(), antes);
    else
        qunsetenv(nome.constData());
    return ok;
}

namespace {
// nnVersao and flVersaoMinima are read with field(), which throws when the column is missing. The
// remaining columns go through texto and may be absent.
TVersao leVersao(const TQuery &q)
{
    TVersao v;
    v.nnVersao = q.field(QStringLiteral("nnVersao")).asString();
    v.VersaoMinima = q.field(QStringLiteral("flVersaoMinima")).asBoolean();
    v.ArquivoOrigem1 = texto(q, "dsArquivoOrigem1");
    v.ArquivoOrigem2 = texto(q, "dsArquivoOrigem2");
    v.ArquivoDestino = texto(q, "dsArquivoDestino");
    v.Parametros = texto(q, "dsParametros");
    v.HashSHA256 = texto(q, "dsHashSHA256");
    return v;
}
}

// Reads only the first `quantas` rows of the newest-first result. Zero or a negative count returns
// an empty list without reading any row.
QList<TVersao> UltimasVersoes(TGeral &g, int quantas)
{
    TQuery q(QStringLiteral("select CONCAT(V.nnVersao1, '.', V.nnVersao2, '.', V.nnVersao3, '.', V.nnVersao4) AS nnVersao, V.* "
                            "from segVersaoSistema V (NoLock), segSistema S (NoLock) "
                            "where V.idSistema = S.idSistema and S.nmSistema = :nmSistema and V.flAtiva = 1 "
                            "order by V.nnVersao1 desc, V.nnVersao2 desc, V.nnVersao3 desc, V.nnVersao4 desc"));
    q.bind(QStringLiteral("nmSistema"), g.nmSistema);
    q.open();
    QList<TVersao> out;
    for (; !q.eof() && out.size() < quantas; q.next())
        out << leVersao(q);
    return out;
}

std::optional<TVersao> VersaoMaisNova(TGeral &g)
{
    const qint64 atual = NumeroVersao(g.nnVersao1, g.nnVersao2, g.nnVersao3, g.nnVersao4);
    // The subquery takes the highest active mandatory version of the same system. When it is above
    // the running number, PossuiUltimaObrigatoria comes back as 'FALSE'. The outer filter keeps
    // active versions of an active system numbered above the running one, newest first, so the
    // first row is the newest candidate.
    TQuery q(QStringLiteral(
        "select CONCAT(V.nnVersao1, '.', V.nnVersao2, '.', V.nnVersao3, '.', V.nnVersao4) AS nnVersao, V.*, "
        "CASE WHEN (select max(V2.nnVersao1 * 1000000 + V2.nnVersao2 * 10000 + V2.nnVersao3 * 100 + V2.nnVersao4) "
        "from segVersaoSistema V2 (NoLock) where V2.idSistema = V.idSistema and V2.flVersaoMinima = 1 and V2.flAtiva = 1) > :atual1 "
        "THEN 'FALSE' ELSE 'TRUE' END AS PossuiUltimaObrigatoria "
        "from segVersaoSistema V (NoLock), segSistema S (NoLock) "
        "where V.idSistema = S.idSistema and S.nmSistema = :nmSistema and V.flAtiva = 1 and S.flAtiva = 1 "
        "and V.nnVersao1 * 1000000 + V.nnVersao2 * 10000 + V.nnVersao3 * 100 + V.nnVersao4 > :atual2 "
        "order by V.nnVersao1 desc, V.nnVersao2 desc, V.nnVersao3 desc, V.nnVersao4 desc"));
    q.bind(QStringLiteral("atual1"), atual);
    q.bind(QStringLiteral("atual2"), atual);
    q.bind(QStringLiteral("nmSistema"), g.nmSistema);
    q.open();
    if (q.eof())
        return std::nullopt;
    TVersao v = leVersao(q);
    // Anything but FALSE, including an empty value, leaves the flag true. Only an explicit 'FALSE'
    // from the subquery makes the update mandatory through this field.
    v.PossuiUltimaObrigatoria = q.field(QStringLiteral("PossuiUltimaObrigatoria")).asString().trimmed().toUpper() != QLatin1String("FALSE");
    q.close();
    return v;
}

bool BaixaEInstala(TGeral &g, const TVersao &versao, bool pausaObrigatoria, const TRelancamento &relancamento, const TInterface &ui)
{
    // An empty or escaping file name gives an empty destination. Then no folder is created, no
    // download is tried, and the failure message below is shown.
    const QString destino = CaminhoDestino(versao.ArquivoDestino);
    if (!destino.isEmpty())
        QDir().mkpath(QFileInfo(destino).absolutePath());

    if (pausaObrigatoria) {
        status(ui, QStringLiteral("Atualização obrigatória encontrada!"));
        if (ui.pausa)
            ui.pausa(2000);
    }

    status(ui, kBaixando);
    bool baixado = false;
    if (!destino.isEmpty()) {
        // || stops at the first success, so the second address is tried only after the first one
        // fails, and both write to the same destination.
        baixado = baixa(g, versao.ArquivoOrigem1, destino, versao.HashSHA256, ui)
                  || baixa(g, versao.ArquivoOrigem2, destino, versao.HashSHA256, ui);
    }
    bool iniciado = false;
    // The installer gets the version's own parameters plus Login= and Filial=, while the password
    // travels in its environment.
    if (baixado && QFileInfo(destino).isFile())
        iniciado = IniciaComSessao(g, destino, ArgumentosRelancamento(versao.Parametros, relancamento), relancamento);
    // A failed download and a failed launch end in the same message, which points to the support
    // page.
    if (!iniciado) {
        g.MSG_OK(QStringLiteral("Não foi possível baixar o arquivo de instalação.\rBaixe da internet e faça a instalação manualmente.\r\r"
                                "Endereço: ")
                     + g.PaginaDeSuporte,
                 true);
        return false;
    }
    return true;
}

bool VerificaAtualizacao(TGeral &g, const TRelancamento &relancamento, const TInterface &ui)
{
    status(ui, QStringLiteral("Procurando atualizações..."));
    const std::optional<TVersao> v = VersaoMaisNova(g);
    if (!v)
        return false;
    // The update is mandatory when this version is marked minimum, or when a mandatory version
    // newer than the running one exists. In that case the user is not asked.
    const bool obrigatoria = v->obrigatoria();
    if (!obrigatoria
        && g.MSG_SIM_NAO(QStringLiteral("Existe uma nova versão deste programa: ") + v->nnVersao + QStringLiteral("\r\rDESEJA ATUALIZAR?"))
               != MsgResult::Yes)
        return false;
    const bool iniciado = BaixaEInstala(g, *v, obrigatoria, relancamento, ui);
    // A mandatory update ends the program even when its installer did not start, so the running
    // version is not used past it. An optional update ends the program only after a successful
    // launch.
    if (iniciado || obrigatoria) {
        g.EncerraPrograma();
        return true;
    }
    return false;
}

}
