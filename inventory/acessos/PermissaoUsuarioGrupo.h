#pragma once
#include "app/FormSimples.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;

// The item groups each user may see (estUsuarioGrupo): granted groups on the right, the active
// groups not granted on the left. The catalog and the item pickers hide the others.
class TfrmPermissaoUsuarioGrupo : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmPermissaoUsuarioGrupo(QWidget *owner = nullptr);

    static constexpr int CodigoJanela = 105240221;

    QComboBox *cbbUsuario;
    QListWidget *clbNaoPermitidos, *clbPermitidos;
    QCheckBox *chkNaoPermitidos, *chkPermitidos;
    QPushButton *btnLiberar, *btnBloquear;

    void MontaListas();
    void btnBloquearClick();
    void btnLiberarClick();

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *event) override;

private:
    bool UsuarioEscolhido();
    bool m_aberta = false;
};
