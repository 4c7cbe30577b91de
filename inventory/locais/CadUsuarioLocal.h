#pragma once
#include "framework/CadSubDetalhe.h"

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
