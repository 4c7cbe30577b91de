/*
 * Declares the branch-to-location link window; only locations of type TipoLocalCPD are offered as
 * groups.
 */
#pragma once
#include "framework/CadSubDetalhe.h"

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
