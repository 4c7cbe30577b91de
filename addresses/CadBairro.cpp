/*
 * Turns the city-child register into the neighbourhood register. Its name is checked for
 * duplicates and similar names, compared under the city, state and UF shown, and the similar rows
 * are offered in the neighbourhoods' window.
 */
#include "addresses/CadBairro.h"
#include "addresses/BairrosSemelhantes.h"

#include <QLineEdit>

TfrmCadBairro::TfrmCadBairro(QWidget *owner) : TfrmCadNaCidade(QStringLiteral("Bairro"), QStringLiteral("Cadastro de Bairros"), owner)
{
    NotaPai = Nota(FormDados, QStringLiteral("(Ao alterar o bairro não é permitido mudar de cidade)"));
    ConfereNome = true;
    TipoNome = Enderecos::TTipoNome::Bairro;
    NomeConferido = edtNome;
}

Enderecos::TPais TfrmCadBairro::Pais() const { return {edtCidade->text(), edtEstado->text(), edtUF->text()}; }

TfrmSemelhantes::TEscolha TfrmCadBairro::EscolheSemelhante(const QList<Enderecos::TCandidato> &candidatos, int &id)
{
    return Pergunta<TfrmBairrosSemelhantes>(candidatos, id);
}
