#pragma once
#include "CadSP.h"
#include "CadSubDetalhe.h"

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
    void tbtGravaClick() override;
    void chkTombamentoClick();

private:
    void Parametros(TStoredProc &sp);
};

// Location types (estTipoLocal), kept in upper case.
class TfrmCadTipoLocal : public TfrmCad_SP {
    Q_OBJECT
public:
    explicit TfrmCadTipoLocal(QWidget *owner = nullptr);

    QLineEdit *edtTipoLocal;

    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;
    void tbtGravaClick() override;
};

// Branches served by each data-centre location (type 10).
class TfrmCadLocalFilial : public TfrmCad_SubDetalhe {
    Q_OBJECT
public:
    explicit TfrmCadLocalFilial(QWidget *owner = nullptr);
    static constexpr int TipoLocalCPD = 10;

    void MontaGrupos() override;
    void MontaSubDetalhes(bool SomenteSelecionadas) override;
    void SetInsert() override;
    void SetDelete() override;
};

// Users who may see and move the stock of each location.
class TfrmCadUsuarioLocal : public TfrmCad_SubDetalhe {
    Q_OBJECT
public:
    explicit TfrmCadUsuarioLocal(QWidget *owner = nullptr);

    void MontaGrupos() override;
    void MontaSubDetalhes(bool SomenteSelecionadas) override;
    void SetInsert() override;
    void SetDelete() override;
};
