#pragma once
#include <QApplication>
#include <exception>
#include <functional>

// The program's application object. Any error that reaches the message loop (a database error,
// any std::exception) is shown as "ACONTECEU UM ERRO: " + "\r" + its message, with the error
// icon, and the program runs on.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);
    ~TApplication() override;

    // Installs Qt's Portuguese texts for its standard dialogs. False when the translation files
    // are missing (the dialogs then stay in English).
    static bool instalaTraducaoQt(QCoreApplication *app);

    bool notify(QObject *receiver, QEvent *event) override;

    // The handler that shows errors reaching the message loop (the main window installs the
    // services object's MSG_OK; until then the same box goes straight through the dialog seam).
    using TratadorDeErros = std::function<void(const QString &mensagem)>;
    static void instalaTratadorDeErros(TratadorDeErros tratador);
    // Shows one error the program-wide way.
    static void mostraErro(const QString &mensagem);
    // The user-facing message of an exception.
    static QString mensagemDe(std::exception_ptr error);

    // Ends the program: leaves the message loop, or keeps it from starting when start-up is not
    // over yet.
    static void terminate();
    static bool terminated();
    static void resetTerminated();   // tests (outside the message loop)

    // Start-up: title, data module, the main window made by `criaPrincipal` (it logs in while it
    // is built; a refused login ends the program before it shows), message loop. Returns the exit
    // code. The application object knows no window of its own: the program hands the main one in.
    using CriaJanelaPrincipal = std::function<QWidget *()>;
    int run(const CriaJanelaPrincipal &criaPrincipal);
};
