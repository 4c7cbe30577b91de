#include "app/Application.h"
#include "app/DataModule.h"
#include "app/Dialogs.h"
#include "app/Geral.h"
#include "app/Icones.h"
#include "app/KeyPreview.h"

#include <QElapsedTimer>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
bool g_terminated = false;
TApplication::TratadorDeErros g_tratador;
bool g_showingError = false;

void defaultTratador(const QString &mensagem)
{
    TDialogs::current().messageBox(mensagem, applicationTitle(), TIconeMsg::Erro, TBotoesMsg::OK);
}

// Prints the time from start-up to the first exposed frame of the main window and ends the
// program (start-up measurements).
// Start-up probe (VARNELO_EXIT_AFTER_SHOW): "1" ends the program once the main window is on
// screen; "first" ends it at once when the first window of all (the login window) is on screen.
class ExitAfterShow : public QObject {
public:
    ExitAfterShow(const QElapsedTimer &t, QObject *parent, bool immediate = false) : QObject(parent), m_timer(t), m_immediate(immediate) {}
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        if (e->type() == QEvent::Expose && !m_done) {
            auto *w = qobject_cast<QWindow *>(obj);
            if (w && w->isExposed()) {
                m_done = true;
                std::printf("VARNELO_SHOWN_MS=%lld\n", static_cast<long long>(m_timer.elapsed()));
                std::fflush(stdout);
                if (m_immediate)
                    std::_Exit(0);   // a modal window may own the event loop: leave at once
                QMetaObject::invokeMethod(qApp, [] { TApplication::terminate(); }, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    QElapsedTimer m_timer;
    bool m_immediate;
    bool m_done = false;
};
}

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    instalaTraducaoQt(this);
    // every window without an icon of its own shows the program's
    setWindowIcon(Icones::programa());
}

bool TApplication::instalaTraducaoQt(QCoreApplication *app)
{
    // the standard dialogs (files, printing, page set-up) speak Portuguese: Qt's own texts come
    // from the translations the set-up installs (qt6-translations-l10n)
    auto *tr = new QTranslator(app);
    if (tr->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(tr))
        return true;
    delete tr;
    return false;
}

TApplication::~TApplication() = default;

void TApplication::instalaTratadorDeErros(TratadorDeErros tratador) { g_tratador = std::move(tratador); }

QString TApplication::mensagemDe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const DbError &e) {
        return e.message();
    } catch (const ConvertError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido.");
    }
}

void TApplication::mostraErro(const QString &mensagem)
{
    const QString texto = QStringLiteral("ACONTECEU UM ERRO: ") + u'\r' + mensagem;
    // an error inside the error box must not loop back here
    if (g_showingError)
        return;
    g_showingError = true;
    try {
        if (g_tratador)
            g_tratador(texto);
        else
            defaultTratador(texto);
    } catch (...) {
    }
    g_showingError = false;
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    const bool key = event->type() == QEvent::KeyPress;
    QEvent *prevEvent = KeyPreview::currentEvent();
    QObject *prevReceiver = KeyPreview::currentReceiver();
    if (key)
        KeyPreview::beginDelivery(event, receiver);
    std::exception_ptr error;
    bool result = false;
    try {
        result = QApplication::notify(receiver, event);
    } catch (...) {
        error = std::current_exception();
    }
    if (key)
        KeyPreview::endDelivery(prevEvent, prevReceiver);
    if (error) {
        mostraErro(mensagemDe(error));
        return false;
    }
    return result;
}

void TApplication::terminate()
{
    g_terminated = true;
    QCoreApplication::exit(0);
}

bool TApplication::terminated() { return g_terminated; }
void TApplication::resetTerminated()
{
    if (g_terminated && !QCoreApplication::closingDown()) {
        // exit() before the message loop leaves every later event loop returning at once: one
        // short run of the message loop clears it
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
    g_terminated = false;
}

int TApplication::run(const CriaJanelaPrincipal &criaPrincipal)
{
    QElapsedTimer started;
    started.start();
    setApplicationTitle(QStringLiteral("Varnelo"));
    setApplicationName(QStringLiteral("Varnelo"));
    setApplicationVersion(QStringLiteral(VARNELO_VERSION));

    if (qEnvironmentVariable("VARNELO_EXIT_AFTER_SHOW") == QLatin1String("first"))
        installEventFilter(new ExitAfterShow(started, this, true));

    std::unique_ptr<TDM> dm;
    QWidget *frm = nullptr;
    try {
        dm = std::make_unique<TDM>();
        frm = criaPrincipal();
    } catch (...) {
        mostraErro(mensagemDe(std::current_exception()));
        delete frm;
        return 1;
    }
    if (!terminated()) {
        frm->showMaximized();
        if (qEnvironmentVariableIntValue("VARNELO_EXIT_AFTER_SHOW") == 1 && frm->windowHandle())
            frm->windowHandle()->installEventFilter(new ExitAfterShow(started, frm));
    }
    const int rc = terminated() ? 0 : exec();
    delete frm;   // frees the services object
    dm.reset();
    return rc;
}
