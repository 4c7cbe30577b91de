#pragma once
#include "app/FormSimples.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

// Asks the user for a written justification ("Motivo"): a title line, a memo and a counter of the
// typed characters. The caller sets the title and the limits before exec() and reads Texto()
// after ModalResult::OK. Blanks at both ends never count.
class TfrmMensagemJustificativa : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmMensagemJustificativa(QWidget *owner = nullptr);

    void DefineTitulo(const QString &titulo);
    // Maximum length (also the memo's limit; 0 = none) and minimum (0 = none).
    int QtdMaxCampo = 0;
    int QtdMinimoLimiteCaractere = 0;

    QLabel *lblTitulo;
    QPlainTextEdit *mmoJustificativa;
    QLabel *lblContador;
    QPushButton *btnConfirmar, *btnCancelar;

    QString Texto() const;
    void btnConfirmarClick();
    void AtualizaContador();

protected:
    void FormShow() override;

private:
    void LimitaTamanho();
};
