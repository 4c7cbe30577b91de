#pragma once
#include "app/FormSimples.h"

class QLabel;
class QPushButton;
class QTextBrowser;

// About the program: identity, version, copyright and the history of every active version,
// newest first. Typing "tag" as the first keys saves the list of the main window's menu entries
// with their operation codes.
class TfrmSobre : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmSobre(QWidget *owner = nullptr);

    QLabel *imgIcone;
    QLabel *lblSistema;
    QLabel *lblDescricao;
    QLabel *lblVersao;
    QLabel *lblCopyright;
    QTextBrowser *rchHistorico;
    QPushButton *btnOK;

    // The version history as the window shows it (HTML).
    static QString Historico();
    // "LISTA DE TAGS DA JANELA PRINCIPAL", an empty line, then caption + " - " + tab + code per
    // menu entry.
    static QString ListaDeTags();
    // Asks where to save the list and saves it (UTF-8). False when cancelled or not written.
    static bool SalvaListaDeTags();

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *event) override;

private:
    QString m_teclas;   // the first keys typed while the window is open
};
