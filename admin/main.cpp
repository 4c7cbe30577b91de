/*
 * Runs the administration command from a terminal. It keeps drivers' low-level messages out of the
 * output unless VARNELO_DB_AVISOS is set, drops the program's name from the arguments and hands
 * the rest to Administracao::executar. A Barra reports progress on the error output: on a terminal
 * it is one line redrawn in place, and in a log or a pipe it writes one line per finished stage.
 * Called with no arguments, it prints the help and exits with 2.
 */
#include "admin/Administracao.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <cstdio>
#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace {

// Tests the error output, not the standard output, because the bar is drawn there; this choice
// sets Barra's mode.
bool terminal()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) == 1;
#endif
}

// Width in columns of the terminal behind the error output, or 80 when it can't be read. On
// Windows the width is at least 20; elsewhere a width of 20 or less also falls back to 80.
int colunasDoTerminal()
{
#ifdef Q_OS_WIN
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info))
        return qMax(20, int(info.srWindow.Right - info.srWindow.Left + 1));
    return 80;
#else
    winsize w{};
    return ioctl(STDERR_FILENO, TIOCGWINSZ, &w) == 0 && w.ws_col > 20 ? w.ws_col : 80;
#endif
}

// The progress on the terminal's error output: one bar redrawn in place on a terminal, one
// plain line per finished stage otherwise (a log or a pipe).
class Barra : public Administracao::Progresso {
public:
    Barra() : m_tty(terminal()), m_err(stderr) {}

    // Closes the previous stage first so that a log gets that stage's line. Invalidating the timer
    // lets the new stage's first draw pass the throttle.
    void etapa(const QString &texto, qint64 total) override
    {
        termina();
        m_texto = texto;
        m_total = total;
        m_feito = 0;
        m_aberta = true;
        m_desenho.invalidate();
        desenha();
    }
    void avanco(qint64 feito) override
    {
        m_feito = feito;
        desenha();
    }
    void fim() override { termina(); }

private:
    void desenha()
    {
        if (!m_tty)
            return;
        // redrawn a few times a second at most: a copy reports every batch of rows
        if (m_desenho.isValid() && m_desenho.elapsed() < 80 && m_feito < m_total)
            return;
        // The throttle never holds back the draw where m_feito reaches m_total, so the final count
        // always shows.
        m_desenho.start();
        const int largura = colunasDoTerminal() - 1;
        QString linha;
        if (m_total > 0) {
            const int barra = 24;
            // Example: 30 of 120 gives parte 0.25 and cheios 6, so the bar has six '#' and
            // eighteen '.', followed by " 25% ". A count past the total is clamped and draws a
            // full bar at 100%.
            const double parte = qBound(0.0, double(m_feito) / double(m_total), 1.0);
            const int cheios = int(parte * barra);
            linha = QStringLiteral("[%1%2] %3% ").arg(QString(cheios, u'#'), QString(barra - cheios, u'.')).arg(int(parte * 100), 3);
        } else {
            // With the total unknown (0), the bar is all dots, with no percentage and no count.
            linha = QStringLiteral("[%1] ").arg(QString(24, u'.'));
        }
        QString texto = m_texto;
        if (m_total > 0)
            texto += QStringLiteral(" (%1/%2)").arg(m_feito).arg(m_total);
        linha += texto;
        // The line is cut one column short of largura: with 80 columns, largura is 79, so 78
        // characters plus the ellipsis make 79.
        if (linha.size() > largura)
            linha = linha.left(qMax(0, largura - 1)) + QChar(0x2026);
        // "\r" goes back to the start of the line and ESC[K clears to its end, so the new text
        // replaces the old bar instead of following it.
        m_err << "\r\x1b[K" << linha;
        m_err.flush();
    }

    // Runs at most once per stage (m_aberta). On a terminal it only clears the bar. Otherwise it
    // writes the stage's text and, when a total is known, "<texto>: 120 de 120".
    void termina()
    {
        if (!m_aberta)
            return;
        m_aberta = false;
        if (m_tty) {
            m_err << "\r\x1b[K";
        } else {
            m_err << m_texto;
            if (m_total > 0)
                m_err << QStringLiteral(": %1 de %2").arg(m_feito).arg(m_total);
            m_err << '\n';
        }
        m_err.flush();
    }

    bool m_tty;
    // A stream of its own on stderr, apart from main's erros; each write is flushed, so the two
    // don't hold text back from each other.
    QTextStream m_err;
    QString m_texto;
    qint64 m_total = 0;
    qint64 m_feito = 0;
    bool m_aberta = false;
    QElapsedTimer m_desenho;
};

// The drivers' own warnings (statements freed after a failure) would only garble the bar: the
// command reports every failure in its own words.
void semAvisosDosDrivers(QtMsgType tipo, const QMessageLogContext &, const QString &texto)
{
    // Only warnings, debug and info messages are dropped; critical and fatal ones still reach
    // stderr, one per line.
    if (tipo == QtWarningMsg || tipo == QtDebugMsg || tipo == QtInfoMsg)
        return;
    fprintf(stderr, "%s\n", qPrintable(texto));
}

}

int main(int argc, char **argv)
{
    // Any value of VARNELO_DB_AVISOS keeps Qt's default handler. The handler is installed before
    // the application object exists, so messages during start-up go through it too.
    if (!qEnvironmentVariableIsSet("VARNELO_DB_AVISOS"))
        qInstallMessageHandler(semAvisosDosDrivers);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("varnelo-db"));
    QStringList args = QCoreApplication::arguments();
    // The first entry of arguments() is the program itself; executar expects only the words after
    // it.
    args.removeFirst();
    Barra barra;
    QTextStream saida(stdout);
    QTextStream erros(stderr);
    // With no arguments, the help goes to the standard output and the exit code is 2, without
    // calling executar.
    if (args.isEmpty()) {
        saida << Administracao::ajuda();
        saida.flush();
        return 2;
    }
    return Administracao::executar(args, barra, saida, erros);
}
