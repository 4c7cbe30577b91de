#pragma once
#include "CadSP.h"

class QCheckBox;
class QLineEdit;
class QToolButton;

// Item groups (estGrupo): code, name and the deactivated flag.
class TfrmCadGrupoItem : public TfrmCad_SP {
    Q_OBJECT
public:
    explicit TfrmCadGrupoItem(QWidget *owner = nullptr);

    QLineEdit *edtCodigo;
    QLineEdit *edtNome;
    QCheckBox *chkDesativado;
    QCheckBox *chkSomenteAtivos;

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

// Item types (estTipoItem): name and the active flag.
class TfrmCadTipoItem : public TfrmCad_SP {
    Q_OBJECT
public:
    explicit TfrmCadTipoItem(QWidget *owner = nullptr);

    QLineEdit *edtTipo;
    QCheckBox *chkAtivo;
    QCheckBox *chkSomenteAtivos;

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
    void tbtGravaClick() override;
    void tbtIncluiClick() override;
    void btnPessoaJuridicaClick();
    // Shows the entity's name, CNPJ and telephones.
    void CarregaPessoaJuridica(int id);

protected:
    TfrmCadEmpresaVinculada(QWidget *owner, const QString &tabela, const QString &chave, const QString &tituloNome);

private:
    QString m_tabela, m_chave, m_tituloNome;
};

class TfrmCadFabricante : public TfrmCadEmpresaVinculada {
    Q_OBJECT
public:
    explicit TfrmCadFabricante(QWidget *owner = nullptr);
    static constexpr int CodigoJanela = 102090000;   // +1 Inclui, +2 Altera, +5 Exclui
};

class TfrmCadFornecedor : public TfrmCadEmpresaVinculada {
    Q_OBJECT
public:
    explicit TfrmCadFornecedor(QWidget *owner = nullptr);
    static constexpr int CodigoJanela = 102100000;
};

// Legal entities (tbgPessoa + tbgPessoaJuridica), with the customer-area login. The password is
// kept as an MD5 digest: the box shows a placeholder derived from the stored digest, never the
// digest itself; untouched it sends the stored digest back, emptied it clears it.
class TfrmCadPessoaJuridica : public TfrmCad_SP {
    Q_OBJECT
public:
    explicit TfrmCadPessoaJuridica(QWidget *owner = nullptr);
    static constexpr int CodigoJanela = 102023000;

    bool Inclui = false;            // opened by a caller to create one: starts inserting
    int idPessoaFiltro = 0;         // opened by a caller on one entity: the list shows it alone

    QLineEdit *edtRazaoSocial;
    QLineEdit *edtCNPJ;
    QLineEdit *edtNomeFantasia;
    QLineEdit *edtTelefones;
    QLineEdit *edtEmail;
    QLineEdit *edtEmailResponsavel;
    QLineEdit *edtSenha;

    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;
    void tbtGravaClick() override;
    void edtCNPJExit();

    static QString MD5(const QString &texto);
    // What @dsSenha receives for the box's text.
    QVariant SenhaParaGravar() const;

protected:
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_senhaArmazenada;
    QString m_placeholder;
};
