#pragma once
#include "framework/CadSubDetalhe.h"

// Which fleet subtypes each user sees (estUsuarioSubTipoFrota): active subtypes only.
class TfrmCadVisibilidadeUsuarioSubTipoFrota : public TfrmCad_SubDetalhe {
    Q_OBJECT
public:
    explicit TfrmCadVisibilidadeUsuarioSubTipoFrota(QWidget *owner = nullptr);
    static constexpr int CodigoJanela = 105240217;

    void MontaGrupos() override;
    void MontaSubDetalhes(bool SomenteSelecionadas) override;
    void SetInsert() override;
    void SetDelete() override;
    void btnGravarClick() override;
};
