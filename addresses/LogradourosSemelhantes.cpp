/*
 * Builds the similar-streets choice by handing the street texts, five columns and the Logradouro
 * kind to TfrmSemelhantes.
 */
#include "addresses/LogradourosSemelhantes.h"

// The columns follow the cell order TfrmSemelhantes builds for streets: name, neighbourhood, city,
// state, then UF.
TfrmLogradourosSemelhantes::TfrmLogradourosSemelhantes(const QList<Enderecos::TCandidato> &candidatos, QWidget *owner)
    : TfrmSemelhantes({QStringLiteral("Foram encontrados Logradouros semelhantes:"), QStringLiteral("Logradouros Semelhantes"), QStringLiteral("Usar um logradouro da lista"),
                       QStringLiteral("(O logradouro que você estava cadastrando será descartado)"), QStringLiteral("Usar o logradouro cadastrado"),
                       QStringLiteral("(O logradouro que você estava cadastrando será salvo e utilizado)"), QStringLiteral("Selecione um logradouro na lista."),
                       {QStringLiteral("Logradouro"), QStringLiteral("Bairro"), QStringLiteral("Cidade"), QStringLiteral("Estado"), QStringLiteral("UF")}},
                      Enderecos::TTipoNome::Logradouro, candidatos, owner)
{
}
