#pragma once
#include "addresses/CadEndereco.h"

class QLineEdit;
class QPushButton;

// Streets (tbgLogradouro) with their CEP, each in a neighbourhood and optionally a district
// picked in those registers. Other areas open it as the street look-up (Enderecos::registraJanelas).
class TfrmCadLogradouro : public TfrmCadEndereco {
    Q_OBJECT
public:
    explicit TfrmCadLogradouro(QWidget *owner = nullptr);

    QLineEdit *edtNome;
    QLineEdit *edtCEP;
    QLineEdit *edtBairro;
    QLineEdit *edtCidade;
    QLineEdit *edtEstado;
    QLineEdit *edtUF;
    QLineEdit *edtDistrito;
    QPushButton *btnBairro;
    QPushButton *btnDistrito;
    QPushButton *btnSemDistrito;
    int idBairro = 0;
    int idDistrito = 0;

    // Set by the opener: the list holds only this city's streets (0: all), and "Altera" is refused.
    int idCidadeFiltro = 0;
    bool PermiteAlterar = true;

    void MontaQry(bool PreencherCampos) override;
    void SetVisible() override;
    TFiltro FiltroLocaliza() const override;
    bool Valida() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;
    void tbtAlteraClick() override;
    void btnBairroClick();
    void btnDistritoClick();
    void CarregaBairro(int id);
    void CarregaDistrito(int id);
    // The CEP check on leaving the field and on saving: false (message shown, field emptied)
    // when it is neither empty nor complete, or all zeros.
    bool ConfereCEP();

protected:
    Enderecos::TPais Pais() const override;
    TfrmSemelhantes::TEscolha EscolheSemelhante(const QList<Enderecos::TCandidato> &candidatos, int &id) override;
    bool GravaSemEscolha() const override { return true; }
    void LimpaPai() override;
    void HabilitaDados(bool habilitado) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Parametros(TStoredProc &sp);
};
