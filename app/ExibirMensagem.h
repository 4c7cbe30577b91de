#pragma once
#include "app/FormSimples.h"

#include <QColor>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// One message to the user: title coloured by its kind, text, attachments (double-click downloads
// one from the company's web server) and "Marcar como lida". Closing it otherwise leaves the
// message unread. The main window reuses one window for all of a session's messages.
class TfrmExibirMensagem : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmExibirMensagem(QWidget *owner = nullptr);

    QLabel *lblTitulo;
    QPlainTextEdit *mmoMensagem;
    QLabel *lblAnexos;
    QListWidget *lsbArquivos;   // stored name in Qt::UserRole
    QLabel *lblStatus;
    QPushButton *btnMarcarLida;

    // Shows message `idMensagem`: its title and kind, its text and its attachments.
    void Carrega(int idMensagem, const QString &titulo, int nnTipoMensagem);
    int idMensagem() const { return m_idMensagem; }

    // Title colour of a kind of message: 1 red, 3 green, anything else orange.
    static QColor CorTitulo(int nnTipoMensagem);
    // Address of an attachment on the web server (spaces written %20); empty without a host.
    static QString EnderecoAnexo(const QString &nmArquivo);

    // Double-click on an attachment: chooses a folder and downloads it there.
    void lsbArquivosDblClick(int linha);
    void btnMarcarLidaClick();

protected:
    bool FormKeyDown(QKeyEvent *event) override;

private:
    int m_idMensagem = 0;
};
