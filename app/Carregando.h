#pragma once
#include "app/FormSimples.h"

class QLabel;

// The loading overlay: a borderless, semi-transparent window over the main window (or the screen)
// with a grey panel and a message in the middle. It frees itself when closed.
class TfrmCarregando : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmCarregando(const QString &texto = QString());
    void setTexto(const QString &texto);
    QString texto() const;
    // Shows it over the main window and paints it at once.
    void mostra();

private:
    QLabel *lblMensagem;
};
