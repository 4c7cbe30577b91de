/*
 * Builds the similar-neighbourhoods window. It hands the generic similar-names window its
 * Portuguese texts, the four column headings and the Bairro name type, together with the
 * candidates that were found before the save.
 */
#include "addresses/BairrosSemelhantes.h"

TfrmBairrosSemelhantes::TfrmBairrosSemelhantes(const QList<Enderecos::TCandidato> &candidatos, QWidget *owner)
    : TfrmSemelhantes({QStringLiteral("Foram encontrados Bairros semelhantes:"), QStringLiteral("Bairros Semelhantes"), QStringLiteral("Usar um bairro da lista"),
                       QStringLiteral("(O bairro que você estava cadastrando será descartado)"), QStringLiteral("Usar o bairro cadastrado"),
                       QStringLiteral("(O bairro que você estava cadastrando será salvo e utilizado)"), QStringLiteral("Selecione um bairro na lista."),
                       {QStringLiteral("Bairro"), QStringLiteral("Cidade"), QStringLiteral("Estado"), QStringLiteral("UF")}},
                      Enderecos::TTipoNome::Bairro, candidatos, owner)
{
}
