#pragma once
#include "framework/CadSP.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// Stock locations (estLocal). A caller may restrict the list to the locations of one user.
class TfrmCadLocal : public TfrmCad_SP {
    Q_OBJECT
public:
    explicit TfrmCadLocal(QWidget *owner = nullptr);
    static constexpr int CodigoJanela = 102070000;   // +1 Inclui, +2 Altera, +5 Exclui
    static constexpr int TipoLocalTombamento = 8;

    int idUsuarioFiltro = 0;        // > 0: only the locations linked to this user

    QCheckBox *chkFiltroTombamento;     // list: asset locations only
    QCheckBox *chkFiltroDesativado;     // list: deactivated (checked) or active (unchecked) ones

    QLineEdit *edtDescricao;
    QComboBox *cbbFilial;
    QComboBox *cbbTipoLocal;
    QCheckBox *chkTombamento, *chkDesativado, *chkCentroDistribuicao, *chkRepasseFlores;

    void MontaQry(bool PreencherCampos) override;
    void RetornaDados() override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;
    bool Valida() override;
    void chkTombamentoClick();

private:
    void Parametros(TStoredProc &sp);
};
