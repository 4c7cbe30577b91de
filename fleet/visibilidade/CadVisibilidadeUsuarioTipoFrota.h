#pragma once
#include "framework/CadSubDetalhe.h"

// Which fleet types each user sees (estUsuarioTipoFrota): every type, active or not.
class TfrmCadVisibilidadeUsuarioTipoFrota : public TfrmCad_SubDetalhe {
    Q_OBJECT
public:
    explicit TfrmCadVisibilidadeUsuarioTipoFrota(QWidget *owner = nullptr);
    static constexpr int CodigoJanela = 105240216;

    void MontaGrupos() override;
    void MontaSubDetalhes(bool SomenteSelecionadas) override;
    void SetInsert() override;
    void SetDelete() override;
    void btnGravarClick() override;
};
