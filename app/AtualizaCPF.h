#pragma once
#include "app/FormSimples.h"

class QLabel;
class QLineEdit;
class QPushButton;

// "Atualização CPF": a user without a CPF must record one before working. The window has no
// close box and ignores Alt+F4; it closes only after the CPF has been saved.
class TfrmAtualizaCPF : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmAtualizaCPF(QWidget *owner = nullptr);

    QLabel *lblNome;
    QLineEdit *edtCPF;   // 999.999.999-99
    QPushButton *btnGravar;

    // The 11 digits typed, and the same as 999.999.999-99.
    QString CPF() const;
    QString CPFFormatado() const;

    void btnGravarClick();

protected:
    bool FormKeyDown(QKeyEvent *event) override;
    bool FormCloseQuery() override;

private:
    bool m_gravado = false;
};
