#pragma once
#include "framework/CadSP.h"

class QLineEdit;
class QToolButton;

// Makers and suppliers: each is one legal entity, chosen in the legal-entity register.
class TfrmCadEmpresaVinculada : public TfrmCad_SP {
    Q_OBJECT
public:
    QLineEdit *edtNome;          // trade name, read-only
    QLineEdit *edtCNPJ;
    QLineEdit *edtTelefones;
    QToolButton *btnPessoaJuridica;
    int idPessoaJuridica = 0;

    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;
    bool Valida() override;
    // "CNPJ" searches the digits typed so far (the column holds digits alone).
    TFiltro FiltroLocaliza() const override;
    void tbtIncluiClick() override;
    void btnPessoaJuridicaClick();
    // Shows the entity's name, CNPJ and telephones.
    void CarregaPessoaJuridica(int id);

protected:
    TfrmCadEmpresaVinculada(QWidget *owner, const QString &tabela, const QString &chave, const QString &tituloNome);

private:
    QString m_tabela, m_chave, m_tituloNome;
};
