#pragma once
#include "addresses/Enderecos.h"
#include "addresses/Semelhantes.h"
#include "app/Geral.h"
#include "framework/CadSP.h"

#include <QPoint>

class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// What the six address registers share. A register whose name is checked (city, neighbourhood,
// street) sets TipoNome and NomeConferido: a save on insert, or on update when the name changed
// other than in letter case, first refuses an exact duplicate under the same parents and then
// offers the similar names (Enderecos::Semelhantes). A register with a parent picked in another
// register sets BotaoPai and NotaPai: the parent cannot change while a row is altered.
class TfrmCadEndereco : public TfrmCad_SP {
    Q_OBJECT
public:
    // Opens register T as a look-up 25 pixels right of `origem`'s client origin; the chosen key,
    // 0 when nothing was chosen.
    template <class T>
    static int Localiza(QWidget *origem)
    {
        const QPoint p = origem->mapToGlobal(QPoint(25, 0));
        T *frm = nullptr;
        const int r = Geral().CriaFormSP(frm, true, false, p.x(), p.y());
        delete frm;
        return r == ModalResult::OK ? Geral().Coringa.toInt() : 0;
    }

    void tbtIncluiClick() override;
    void tbtAlteraClick() override;
    void tbtGravaClick() override;
    void btnLocalizaClick() override;

protected:
    explicit TfrmCadEndereco(QWidget *owner = nullptr);

    // ---- the checked name ----
    bool ConfereNome = false;
    Enderecos::TTipoNome TipoNome = Enderecos::TTipoNome::Cidade;
    QLineEdit *NomeConferido = nullptr;
    // The parents' names the name is compared under (Enderecos::TPais).
    virtual Enderecos::TPais Pais() const { return {}; }
    // The similar-name window of the register: its choice, and the chosen key in id.
    virtual TfrmSemelhantes::TEscolha EscolheSemelhante(const QList<Enderecos::TCandidato> &, int &) { return TfrmSemelhantes::TEscolha::Cadastrada; }
    // Closing the similar-name window without a choice saves the typed row (streets) or not.
    virtual bool GravaSemEscolha() const { return false; }
    template <class W>
    TfrmSemelhantes::TEscolha Pergunta(const QList<Enderecos::TCandidato> &candidatos, int &id)
    {
        W w(candidatos);
        w.exec();
        id = w.idEscolhido;
        return w.Escolha;
    }

    // ---- the parent ----
    // A read-only row of the data tab showing a parent's name; with botao, a "..." button beside
    // it that picks the parent.
    QLineEdit *LinhaPai(QFormLayout *f, const QString &rotulo, const char *nome, QPushButton **botao = nullptr, const char *nomeBotao = nullptr);
    // The note under the parent shown while a row is altered.
    QLabel *Nota(QFormLayout *f, const QString &texto);
    // A new row starts without parent.
    virtual void LimpaPai() {}
    QPushButton *BotaoPai = nullptr;
    QLabel *NotaPai = nullptr;
    void HabilitaDados(bool habilitado) override;

    // ---- homologation ----
    // flHomologado of the row shown (SetFields reads it; NULL is 0) and the value a save sends:
    // a new row's from the session's permission, an altered row's as stored.
    int HomologadoLido = 0;
    int HomologadoAGravar() const { return Op() == TOperacao::i ? Enderecos::HomologadoNovo() : HomologadoLido; }

    // The row of key id shown in the list, in browse mode (nothing written).
    void MostraRegistro(int id);

private:
    QString m_nomeAoAlterar;
};
