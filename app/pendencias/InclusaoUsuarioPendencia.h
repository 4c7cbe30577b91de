#pragma once
#include "app/FormSimples.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Inclusão Usuários - Pendência": active users not yet registered for a notice type, to be
// registered with the allowance the administration window read.
class TfrmInclusaoUsuarioPendencia : public TfrmSimples {
    Q_OBJECT
public:
    TfrmInclusaoUsuarioPendencia(int idTipoAviso, const QString &nmTipoAviso, int qtBloqueia, QWidget *owner = nullptr);

    QLabel *pnlTipo;
    QListWidget *clbUsuarios;      // each entry carries the user's key (Qt::UserRole)
    QCheckBox *chkMarcaTodos;
    QLineEdit *edtQtDia;
    QCheckBox *chkApenasNotifica;
    QPushButton *btnGravar;
    QPushButton *btnCancelar;

    void btnGravarClick();

protected:
    bool FormKeyDown(QKeyEvent *event) override;

private:
    int m_tipo;
    int m_qtBloqueia;
};
