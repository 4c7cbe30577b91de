#pragma once
#include "framework/CadSP.h"

class QLineEdit;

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
    bool Valida() override;
    TFiltro FiltroLocaliza() const override;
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
