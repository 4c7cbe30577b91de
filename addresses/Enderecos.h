#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// What the address registers share: homologation, the exact-duplicate check and the
// similar-name search of cities, neighbourhoods and streets, and the CEP check.
namespace Enderecos {

// Rows saved by a user holding this code are homologated.
inline constexpr int CodigoHomologacao = 102014010;
// flHomologado of a new row: 1 when the session holds CodigoHomologacao.
int HomologadoNovo();

enum class TTipoNome { Cidade, Bairro, Logradouro };

// The parents' names a name is compared under: a city's state name and abbreviation; a
// neighbourhood's city, state and abbreviation; a street's neighbourhood, city, state and
// abbreviation (in that order).
using TPais = QStringList;

struct TFragmento {
    QString texto;
    int peso = 0;
    bool operator==(const TFragmento &o) const { return texto == o.texto && peso == o.peso; }
};
// The fragments of a typed name with their weights: for m = k..2 the first m words (weight m),
// then every single word left after dropping the first occurrence of each of the type's stop
// words (weight 1).
QList<TFragmento> Fragmentos(const QString &nome, TTipoNome tipo);

struct TCandidato {
    int id = 0;
    QString nome;
    QString bairro;   // streets only
    QString cidade;   // neighbourhoods and streets
    QString estado;
    QString uf;
    int peso = 0;
};
// Rows of the same parents whose name holds a fragment (accents and case ignored), each once at
// its heaviest fragment, heaviest first and then by name. idAtual (the row being altered) is left
// out.
QList<TCandidato> Semelhantes(TTipoNome tipo, const QString &nome, const TPais &pais, int idAtual = 0);

// A row of the same parents with the same trimmed name (accents and case ignored), other than
// idAtual.
bool Duplicado(TTipoNome tipo, const QString &nome, const TPais &pais, int idAtual = 0);
// The refusal of a duplicate, on insert ("incluir") or update ("alterar").
QString MensagemDuplicado(TTipoNome tipo, bool incluindo);

// A CEP as the masked edit gives it: empty (the mask alone) or 99999-999, not all zeros.
bool CEPValido(const QString &texto);
QString MensagemCEPIncorreto();

}
