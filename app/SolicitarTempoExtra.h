#pragma once
#include "app/FormSimples.h"

#include <QTime>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Solicitar Tempo Extra - Expedinte": a user whose working hours have ended (or are about to)
// asks for extra time; a manager approves it outside the program.
class TfrmSolicitarTempoExtra : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmSolicitarTempoExtra(QWidget *owner = nullptr);

    static constexpr int TamanhoJustificativa = 300;

    QLabel *lblObs;
    QLineEdit *edtTempo;                // hh:mm
    QPlainTextEdit *mmoJustificativa;
    QPushButton *btnGravar;
    QPushButton *btnCancelar;

    // The longest extra time a user may ask for (parameter 8979, "hh:mm"); empty when missing.
    QString Maximo() const { return m_maximo; }

    void btnGravarClick();

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *event) override;

private:
    QString m_maximo;
};
