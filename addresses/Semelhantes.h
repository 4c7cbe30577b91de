#pragma once
#include "addresses/Enderecos.h"
#include "app/FormSimples.h"

class QLabel;
class QPushButton;
class QTableWidget;

// The modal choice shown before a new city, neighbourhood or street (or a changed name) is saved
// when similar names exist: use one of the listed rows (the typed one is dropped) or save the
// typed one. Escape closes it without a choice.
class TfrmSemelhantes : public TfrmSimples {
    Q_OBJECT
public:
    enum class TEscolha { Nenhuma, DaLista, Cadastrada };

    TEscolha Escolha = TEscolha::Nenhuma;
    int idEscolhido = 0;   // the listed row chosen (DaLista)

    QLabel *lblTitulo;
    QTableWidget *dbg;
    QPushButton *btnUsarLista;
    QPushButton *btnUsarCadastrado;
    QLabel *lblNotaLista;
    QLabel *lblNotaCadastrado;

    void btnUsarListaClick();
    void btnUsarCadastradoClick();

protected:
    struct TTextos {
        QString titulo, caption, usarLista, notaLista, usarCadastrado, notaCadastrado, selecione;
        QStringList colunas;
    };
    TfrmSemelhantes(const TTextos &textos, Enderecos::TTipoNome tipo, const QList<Enderecos::TCandidato> &candidatos, QWidget *owner);
    bool FormKeyDown(QKeyEvent *event) override;

private:
    QString m_selecione;
    QList<Enderecos::TCandidato> m_candidatos;
};
