/*
 * Implements the Config.ini reader and writer and the typed settings layer over it. TIniFile keeps
 * every line of the file in m_lines, re-reads it when its stamp or size changes, and rebuilds hash
 * indexes for look-ups. Each write edits or inserts one line, then saves the whole file and
 * records the new stamp so the next read does not parse it again. TSettings turns each TSetting
 * constant into a section/key/default look-up, and for some settings a non-empty environment
 * variable wins over the file.
 */
#include "app/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <stdexcept>

// ---------- TIniFile ----------

TIniFile::TIniFile(const QString &fileName) : m_fileName(fileName) {}

// The file is parsed again only when its existence, modification time or size differ from the last
// load, or when m_loaded was cleared by a failed save.
void TIniFile::refresh() const
{
    const QFileInfo fi(m_fileName);
    const bool exists = fi.exists();
    const QDateTime stamp = exists ? fi.lastModified() : QDateTime();
    // A missing file gets size -1 and an invalid stamp, so a file created later, even an empty one
    // (size 0), is seen as changed.
    const qint64 size = exists ? fi.size() : -1;
    if (m_loaded && stamp == m_stamp && size == m_size)
        return;
    // The old lines and indexes are dropped before reading, so a missing or unreadable file leaves
    // an empty, consistent state rather than stale values.
    m_lines.clear();
    m_loaded = true;
    m_stamp = stamp;
    m_size = size;
    reindex();
    if (!exists)
        return;
    QFile f(m_fileName);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QByteArray data = f.readAll();
    // The UTF-8 byte order mark is removed so that it does not glue onto the first line and hide a
    // "[Section]" header.
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    // Files written by older versions are in the Windows code page: read them as Latin-1
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(data);
    // One bad UTF-8 sequence anywhere makes the whole file decode as Latin-1, never a mix of the
    // two.
    if (utf8.hasError())
        text = QString::fromLatin1(data);
    // "\r\n" is replaced before a lone "\r", so a Windows line break becomes one break and not an
    // extra blank line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    const QStringList raw = text.split(u'\n');
    m_lines.reserve(raw.size());
    for (int i = 0; i < raw.size(); ++i) {
        // "a\nb\n" splits into "a", "b" and "", and dropping that last element keeps save from
        // adding a blank line on every write; an empty file ends with no lines at all.
        if (i == raw.size() - 1 && raw[i].isEmpty())
            break;   // the final line break
        Line l;
        l.text = raw[i];
        const QString t = raw[i].trimmed();
        if (t.startsWith(u'[') && t.endsWith(u']')) {
            l.kind = Line::Section;
            l.section = t.mid(1, t.size() - 2).trimmed();
        } else if (!t.startsWith(u';') && !t.startsWith(u'#') && t.indexOf(u'=') > 0) {
            const int eq = t.indexOf(u'=');
            l.kind = Line::Key;
            l.key = t.left(eq).trimmed();
            QString v = t.mid(eq + 1).trimmed();
            // Matching outer quotes are stripped from the value only, so "\"abc\"" reads as abc
            // while the line text, which save writes back, keeps them.
            if (v.size() >= 2 && ((v.startsWith(u'"') && v.endsWith(u'"')) || (v.startsWith(u'\'') && v.endsWith(u'\''))))
                v = v.mid(1, v.size() - 2);
            l.value = v;
        }
        m_lines.append(l);
    }
    reindex();
}

namespace {
QString fold(const QString &s) { return s.toCaseFolded(); }
// Keys are joined with a newline, which cannot occur inside a parsed name because the text was
// split on newlines.
QString keyId(const QString &section, const QString &key) { return fold(section) + u'\n' + fold(key); }
}

// With "[A] x=1 [B] [a] x=2", reading A/x gives 1, because the repeated header has first == false
// and its keys are not indexed. Keys above any header have a null section and are not indexed
// either. Within a section the first duplicate key wins.
void TIniFile::reindex() const
{
    // key lines carry the section they belong to; the first section of a name holds its values
    // (as the Windows profile functions do)
    m_sectionLine.clear();
    m_keyLine.clear();
    m_sectionOrder.clear();
    QString current, currentFolded;
    bool first = false;
    for (int i = 0; i < m_lines.size(); ++i) {
        Line &l = m_lines[i];
        if (l.kind == Line::Section) {
            current = l.section;
            currentFolded = fold(current);
            first = !m_sectionLine.contains(currentFolded);
            if (first) {
                m_sectionLine.insert(currentFolded, i);
                m_sectionOrder << l.section;
            }
        } else if (l.kind == Line::Key) {
            l.section = current;
            if (first && !current.isNull()) {
                const QString id = currentFolded + u'\n' + fold(l.key);
                if (!m_keyLine.contains(id))
                    m_keyLine.insert(id, i);
            }
        }
    }
}

int TIniFile::findKey(const QString &section, const QString &key) const { return m_keyLine.value(keyId(section, key), -1); }

int TIniFile::findSection(const QString &section) const { return m_sectionLine.value(fold(section), -1); }

QString TIniFile::valueAt(const QString &section, const QString &key, const QString &def) const
{
    const int i = findKey(section, key);
    return i < 0 ? def : m_lines[i].value;
}

QString TIniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    refresh();
    return valueAt(section, key, def);
}

// Decimal is tried first, then "$1F" or "0x1F" as hexadecimal (both give 31). A missing key reads
// as an empty string and falls back to def.
int TIniFile::readInteger(const QString &section, const QString &key, int def) const
{
    bool ok = false;
    const QString s = readString(section, key).trimmed();
    int v = s.toInt(&ok);
    if (!ok && s.startsWith(u'$'))
        v = s.mid(1).toInt(&ok, 16);
    if (!ok && s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = s.mid(2).toInt(&ok, 16);
    return ok ? v : def;
}

// Besides true/false in any letter case, any integer counts, with non-zero as true. Text such as
// "yes" returns def.
bool TIniFile::readBool(const QString &section, const QString &key, bool def) const
{
    const QString s = readString(section, key).trimmed();
    if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const int v = s.toInt(&ok);
    return ok ? v != 0 : def;
}

bool TIniFile::valueExists(const QString &section, const QString &key) const
{
    refresh();
    return findKey(section, key) >= 0;
}

bool TIniFile::sectionExists(const QString &section) const
{
    refresh();
    return findSection(section) >= 0;
}

QStringList TIniFile::sections() const
{
    refresh();
    return m_sectionOrder;
}

// Matches on the section stored in each line by reindex, so keys under a repeated header are
// listed too, although readString does not return their values.
QStringList TIniFile::keys(const QString &section) const
{
    refresh();
    QStringList out;
    for (const Line &l : m_lines)
        if (l.kind == Line::Key && l.section.compare(section, Qt::CaseInsensitive) == 0 && !out.contains(l.key, Qt::CaseInsensitive))
            out << l.key;
    return out;
}

// refresh runs once and valueAt does not call it, so every section's values come from the same
// reading of the file.
QList<QPair<QString, QStringList>> TIniFile::sectionValues(const QString &prefix, const QStringList &keys) const
{
    refresh();
    QList<QPair<QString, QStringList>> out;
    for (const QString &sec : std::as_const(m_sectionOrder)) {
        if (!sec.startsWith(prefix))
            continue;
        QStringList values;
        for (const QString &k : keys)
            values << valueAt(sec, k, QString());
        out.append({sec, values});
    }
    return out;
}

void TIniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // A ']' in a section would end the header early and a '=' in a key would split it, so neither
    // name could be read back.
    if (section.trimmed().isEmpty() || key.trimmed().isEmpty() || section.contains(u']') || key.contains(u'='))
        throw std::runtime_error(QStringLiteral("Nome de seção ou chave inválido no arquivo de configuração: [%1] %2").arg(section, key).toStdString());
    // a line break in a value would start new keys or sections: keep the value on its line
    QString v = value;
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(u'\r', u' ');
    v.replace(u'\n', u' ');
    // Names are trimmed because parsing trims them; " x" would otherwise never match the stored
    // key x.
    const QString cleanSection = QString(section).replace(u'\n', u' ').replace(u'\r', u' ').trimmed();
    const QString cleanKey = QString(key).replace(u'\n', u' ').replace(u'\r', u' ').trimmed();

    refresh();
    const int i = findKey(cleanSection, cleanKey);
    if (i >= 0) {
        Line &l = m_lines[i];
        // An unchanged value returns before save, so nothing is written to disk.
        if (l.value == v)
            return;
        l.value = v;
        // The rewritten line loses the original spacing and any quotes around the value.
        l.text = l.key + u'=' + v;
    } else {
        Line nl;
        nl.kind = Line::Key;
        nl.section = cleanSection;
        nl.key = cleanKey;
        nl.value = v;
        nl.text = cleanKey + u'=' + v;
        const int sec = findSection(cleanSection);
        if (sec >= 0) {
            // after the last key or comment of the section (before the blank lines that end it)
            int at = sec + 1;
            for (int j = sec + 1; j < m_lines.size() && m_lines[j].kind != Line::Section; ++j)
                if (!m_lines[j].text.trimmed().isEmpty())
                    at = j + 1;
            m_lines.insert(at, nl);
        } else {
            // Adds a blank separator unless the file is empty or already ends with a blank line.
            if (!m_lines.isEmpty() && !m_lines.last().text.trimmed().isEmpty()) {
                Line blank;
                m_lines.append(blank);
            }
            Line head;
            head.kind = Line::Section;
            head.section = cleanSection;
            head.text = u'[' + cleanSection + u']';
            m_lines.append(head);
            m_lines.append(nl);
        }
    }
    // If save throws, m_lines keeps the edit in memory, but the cleared m_loaded makes the next
    // refresh read the file from disk again.
    save();
}

void TIniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void TIniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::save()
{
#ifdef Q_OS_WIN
    const QString eol = QStringLiteral("\r\n");
#else
    const QString eol = QStringLiteral("\n");
#endif
    QString text;
    for (const Line &l : m_lines)
        text += l.text + eol;
    // Everything is written as UTF-8, so a file that was read as Latin-1 is converted on its first
    // write.
    const QByteArray bytes = text.toUtf8();
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    // Written whole into a temporary file that replaces the old one only when every byte is on
    // disk. Unbuffered, so that a full disk fails the write itself: a buffered write fails only
    // when the file is closed, and that failure is not seen by the rename.
    QSaveFile f(m_fileName);
    bool ok = f.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    ok = ok && f.write(bytes) == bytes.size();
    ok = ok && f.flush();
    if (ok) {
        ok = f.commit();
    } else if (f.isOpen()) {
        f.cancelWriting();
    }
    if (!ok) {
        const QString causa = f.errorString();
        m_loaded = false;   // re-read the file as it is on disk next time
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo de configuração %1 (disco cheio ou sem permissão de "
                                                "gravação na pasta). O arquivo continua como estava e a alteração não foi gravada.%2")
                                     .arg(QDir::toNativeSeparators(m_fileName), causa.isEmpty() ? QString() : QStringLiteral("\r\rDetalhe: ") + causa)
                                     .toStdString());
    }
    // The stamp is taken after commit, so the next refresh treats the file just written as already
    // loaded. reindex is needed because an insert shifted the line numbers held in the indexes.
    const QFileInfo fi(m_fileName);
    m_stamp = fi.lastModified();
    m_size = fi.size();
    reindex();
}

// ---------- TSettings ----------

namespace {
QString env(const char *name) { return qEnvironmentVariable(name); }
}

TSettings::TSettings(const QString &fileName) : m_ini(fileName) {}

// The default applies only when the key is absent; a key written with an empty value returns
// empty.
QString TSettings::value(const TSetting &s) const
{
    return m_ini.readString(QString::fromUtf8(s.section), QString::fromUtf8(s.key), QString::fromUtf8(s.defaultValue));
}

void TSettings::setValue(const TSetting &s, const QString &value)
{
    m_ini.writeString(QString::fromUtf8(s.section), QString::fromUtf8(s.key), value);
}

QList<TConexaoConfig> TSettings::conexoes() const
{
    QList<TConexaoConfig> out;
    const QString prefix = QString::fromLatin1(Cfg::PrefixoConexao);
    // exact letter case, as the login window expects
    const auto secoes = m_ini.sectionValues(prefix, {QStringLiteral("Servidor"), QStringLiteral("Database")});
    // valores.at(0) and at(1) follow the order of the keys passed above; "Conexao.Principal" gives
    // Nome "Principal".
    for (const auto &[sec, valores] : secoes)
        out << TConexaoConfig{sec.mid(prefix.size()), valores.at(0), valores.at(1)};
    return out;
}

void TSettings::gravaConexao(const TConexaoConfig &c)
{
    const QString sec = QString::fromLatin1(Cfg::PrefixoConexao) + c.Nome;
    // Each write saves on its own, so if the second fails, Servidor stays written with the old
    // Database.
    m_ini.writeString(sec, QStringLiteral("Servidor"), c.Servidor);
    m_ini.writeString(sec, QStringLiteral("Database"), c.Database);
}

QString TSettings::mensagemUltimaVersao(const QString &nmSistema) const
{
    // The section is nmSistema, not the section stored in Cfg::MensagemUltimaVersao.
    return m_ini.readString(nmSistema, QString::fromUtf8(Cfg::MensagemUltimaVersao.key), QString::fromUtf8(Cfg::MensagemUltimaVersao.defaultValue));
}

void TSettings::setMensagemUltimaVersao(const QString &nmSistema, const QString &versao)
{
    m_ini.writeString(nmSistema, QString::fromUtf8(Cfg::MensagemUltimaVersao.key), versao);
}

TPosicaoJanela TSettings::barraLateral(const QString &section) const
{
    TPosicaoJanela p;
    p.PosicaoGravada = m_ini.readBool(section, QStringLiteral("PosicaoGravada"), false);
    p.Width = m_ini.readInteger(section, QStringLiteral("Width"), 0);
    p.Height = m_ini.readInteger(section, QStringLiteral("Height"), 0);
    p.Left = m_ini.readInteger(section, QStringLiteral("Left"), 0);
    p.Top = m_ini.readInteger(section, QStringLiteral("Top"), 0);
    return p;
}

// Five separate saves; a failure partway leaves the earlier keys written.
void TSettings::setBarraLateral(const QString &section, const TPosicaoJanela &p)
{
    m_ini.writeBool(section, QStringLiteral("PosicaoGravada"), p.PosicaoGravada);
    m_ini.writeInteger(section, QStringLiteral("Width"), p.Width);
    m_ini.writeInteger(section, QStringLiteral("Height"), p.Height);
    m_ini.writeInteger(section, QStringLiteral("Left"), p.Left);
    m_ini.writeInteger(section, QStringLiteral("Top"), p.Top);
}

QString TSettings::caminhoSalvarTextoSQL() const { return value(Cfg::CaminhoSalvarTextoSQL); }
void TSettings::setCaminhoSalvarTextoSQL(const QString &path) { setValue(Cfg::CaminhoSalvarTextoSQL, path); }

QString TSettings::bancoLogin() const
{
    // An environment variable that is set but empty does not override the file.
    const QString e = env("VARNELO_DB_LOGIN");
    return e.isEmpty() ? value(Cfg::BancoLogin) : e;
}

QString TSettings::bancoSenha() const
{
    const QString e = env("VARNELO_DB_PASSWORD");
    return e.isEmpty() ? value(Cfg::BancoSenha) : e;
}

int TSettings::bancoTempoLimite() const
{
    bool ok = false;
    const int v = value(Cfg::BancoTempoLimite).trimmed().toInt(&ok);
    // "0", "-5" or "abc" fall back to the default, parsed from its text (10).
    return ok && v > 0 ? v : QString::fromUtf8(Cfg::BancoTempoLimite.defaultValue).toInt();
}

QString TSettings::bancoModoSSL() const
{
    const QString e = env("VARNELO_DB_SSLMODE").trimmed();
    const QString v = e.isEmpty() ? value(Cfg::BancoModoSSL).trimmed() : e;
    // The value from the environment or the file is trimmed and lower-cased, so "Require" becomes
    // "require".
    return v.isEmpty() ? QString::fromUtf8(Cfg::BancoModoSSL.defaultValue) : v.toLower();
}

QString TSettings::servidorPadrao() const
{
    // Unlike value(), a key that is present but blank also yields the default "embedded".
    const QString v = value(Cfg::BancoServidorPadrao).trimmed();
    return v.isEmpty() ? QString::fromUtf8(Cfg::BancoServidorPadrao.defaultValue) : v;
}

bool TSettings::temServidorPadrao() const
{
    // Reads with no default, so only a non-blank value written in the file counts.
    return !m_ini.readString(QString::fromUtf8(Cfg::BancoServidorPadrao.section), QString::fromUtf8(Cfg::BancoServidorPadrao.key)).trimmed().isEmpty();
}

bool TSettings::primeiraExecucao() const
{
    if (temServidorPadrao())
        return false;
    const QString prefix = QString::fromLatin1(Cfg::PrefixoConexao);
    // The prefix test is case-sensitive, the same as in conexoes(), so the two agree on which
    // sections are connections.
    for (const QString &sec : m_ini.sections())
        if (sec.startsWith(prefix))
            return false;
    return true;
}

QString TSettings::databasePadrao() const
{
    const QString v = value(Cfg::BancoDatabasePadrao).trimmed();
    return v.isEmpty() ? QString::fromUtf8(Cfg::BancoDatabasePadrao.defaultValue) : v;
}

QString TSettings::webHost() const
{
    const QString e = env("VARNELO_WEB_HOST");
    return (e.isEmpty() ? value(Cfg::WebHost) : e).trimmed();
}

QString TSettings::webEsquema() const
{
    const QString e = env("VARNELO_WEB_SCHEME");
    const QString v = (e.isEmpty() ? value(Cfg::WebEsquema) : e).trimmed().toLower();
    return v.isEmpty() ? QString::fromUtf8(Cfg::WebEsquema.defaultValue) : v;
}

QString TSettings::webBaseUrl() const
{
    QString host = webHost();
    while (host.endsWith(u'/'))
        host.chop(1);
    if (host.isEmpty())
        return QString();
    return webEsquema() + QStringLiteral("://") + host;
}
