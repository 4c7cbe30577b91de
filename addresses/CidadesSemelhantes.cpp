/*
 * Builds the similar-cities choice by handing the city texts, three columns and the Cidade kind to
 * TfrmSemelhantes.
 */
#include "addresses/CidadesSemelhantes.h"

// The columns follow the cell order TfrmSemelhantes builds for cities: name, then state, then UF.
TfrmCidadesSemelhantes::TfrmCidadesSemelhantes(const QList<Enderecos::TCandidato> &candidatos, QWidget *owner)
    : TfrmSemelhantes({QStringLiteral("Foram encontradas Cidades semelhantes:"), QStringLiteral("Cidades Semelhantes"), QStringLiteral("Usar uma cidade da lista"),
                       QStringLiteral("(A cidade que você estava cadastrando será descartada)"), QStringLiteral("Usar a cidade cadastrada"),
                       QStringLiteral("(A cidade que você estava cadastrando será salvo e utilizada)"), QStringLiteral("Selecione uma cidade na lista."),
                       {QStringLiteral("Cidade"), QStringLiteral("Estado"), QStringLiteral("UF")}},
                      Enderecos::TTipoNome::Cidade, candidatos, owner)
{
}
