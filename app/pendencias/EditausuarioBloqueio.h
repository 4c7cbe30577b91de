/*
 * Declares the dialog that edits one user's blocking registration from a Registro, held by value
 * in m_r; btnLiberarClick is public, so it can be called without the button.
 */
#pragma once
#include "app/FormSimples.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Editar Usuário Bloqueio": gives access back by raising the allowance above the warnings seen.
class TfrmEditausuarioBloqueio : public TfrmSimples {
    Q_OBJECT
public:
    // Value record handed to the constructor; every number defaults to zero and the flag to false.
    struct Registro {
        int idBloqueio = 0, idUsuario = 0, idTipoAviso = 0, qtVisto = 0, qtBloqueia = 0, nnQtdDias = 0;
        bool flApenasNotifica = false;
        QString nmUsuario;
    };
    explicit TfrmEditausuarioBloqueio(const Registro &r, QWidget *owner = nullptr);

    QLabel *pnlUsuario;
    QLineEdit *edtQtDia;
    QLineEdit *edtQtBloqueia;
    QLineEdit *edtQtVisto;
    QCheckBox *chkApenasNotifica;
    QPushButton *btnLiberar;
    QPushButton *btnCancelar;

    void btnLiberarClick();

protected:
    bool FormKeyDown(QKeyEvent *event) override;

private:
    Registro m_r;
};
