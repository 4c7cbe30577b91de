/*
 * Fills the address tables with demo rows, parent before child: regions, states, cities,
 * districts, neighbourhoods, then streets. Each insert returns the new row's key, and maps keyed
 * by region name, state abbreviation, "UF/city" and "UF/city/neighbourhood" turn the text
 * references of the fixed tables below into foreign keys for the next level. The loops must run in
 * this order because each child looks up its parent in a map filled by an earlier loop. A parent
 * name absent from its map gives key 0 from QMap::value.
 */
#include "centraldb/addresses/AddressesInternal.h"
#include "centraldb/DbError.h"
#include "centraldb/ProcKit.h"

#include <QMap>

// Demo rows of the addresses area: the five fixed regions of the country and one of the company's
// own, the 27 states, a few dozen cities (with names close enough to show the similar-name
// windows), districts, neighbourhoods and streets with and without CEP, some not homologated.
namespace Enderecos {

namespace {

// Builds a parameterised INSERT with one "?" per column, e.g. three columns on tbgCidade give
// "INSERT INTO tbgCidade (nmCidade,idEstado,flHomologado) VALUES (?,?,?)", and returns the new key
// through the connection's dialect; columns and values must match in count and order.
qint64 insere(QSqlDatabase &db, const char *table, const QStringList &columns, const QVariantList &values)
{
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(QLatin1String(table), columns.join(u','), marks.join(u','));
    // ProcContext takes a pointer to a map, so an empty local one is passed; it outlives the
    // insert call that uses it.
    QMap<QString, QVariant> none;
    ProcContext ctx(db, &none);
    try {
        return ProcKit::dialect(db).insertReturningKey(ctx, sql, values, QString());
    } catch (const DbError &e) {
        // The SQL that failed is added in brackets to the engine's message, so a demo failure
        // names the table and columns involved.
        throw DbError(e.message() + QStringLiteral(" [") + sql + u']');
    }
}

// The region name must be one of the five fixed regions inserted first, or the state gets region
// key 0.
struct Estado {
    const char *sigla, *nome, *regiao;
};
// The 27 states, each with its abbreviation, its full name and the name of its region.
const Estado kEstados[] = {
    {"AC", "Acre", "Norte"}, {"AL", "Alagoas", "Nordeste"}, {"AP", "Amapá", "Norte"}, {"AM", "Amazonas", "Norte"},
    {"BA", "Bahia", "Nordeste"}, {"CE", "Ceará", "Nordeste"}, {"DF", "Distrito Federal", "Centro-Oeste"}, {"ES", "Espírito Santo", "Sudeste"},
    {"GO", "Goiás", "Centro-Oeste"}, {"MA", "Maranhão", "Nordeste"}, {"MT", "Mato Grosso", "Centro-Oeste"}, {"MS", "Mato Grosso do Sul", "Centro-Oeste"},
    {"MG", "Minas Gerais", "Sudeste"}, {"PA", "Pará", "Norte"}, {"PB", "Paraíba", "Nordeste"}, {"PR", "Paraná", "Sul"},
    {"PE", "Pernambuco", "Nordeste"}, {"PI", "Piauí", "Nordeste"}, {"RJ", "Rio de Janeiro", "Sudeste"}, {"RN", "Rio Grande do Norte", "Nordeste"},
    {"RS", "Rio Grande do Sul", "Sul"}, {"RO", "Rondônia", "Norte"}, {"RR", "Roraima", "Norte"}, {"SC", "Santa Catarina", "Sul"},
    {"SP", "São Paulo", "Sudeste"}, {"SE", "Sergipe", "Nordeste"}, {"TO", "Tocantins", "Norte"},
};

// homologada is stored as flHomologado 1 or 0; uf must be an abbreviation present in kEstados.
struct Cidade {
    const char *uf, *nome;
    bool homologada;
};
// "Juazeiro" appears under both SP and BA, and the city map keeps them apart only because its key
// carries the state ("SP/Juazeiro", "BA/Juazeiro"); several names begin with "São João".
const Cidade kCidades[] = {
    {"SP", "São Paulo", true}, {"SP", "São João do Rio Preto", true}, {"SP", "Juazeiro", true}, {"SP", "Campinas", true},
    {"SP", "Ribeirão Preto", true}, {"SP", "Santos", true}, {"SP", "São João da Boa Vista", false}, {"SP", "Sorocaba", true},
    {"BA", "Salvador", true}, {"BA", "Juazeiro", true}, {"BA", "Feira de Santana", true}, {"BA", "Vitória da Conquista", false},
    {"CE", "Fortaleza", true}, {"CE", "Juazeiro do Norte", true}, {"CE", "Sobral", true},
    {"PE", "Recife", true}, {"PE", "Petrolina", true}, {"PE", "Olinda", true},
    {"MG", "Belo Horizonte", true}, {"MG", "Uberlândia", true}, {"MG", "Juiz de Fora", true}, {"MG", "São João del-Rei", false},
    {"RJ", "Rio de Janeiro", true}, {"RJ", "Niterói", true}, {"RJ", "Petrópolis", true},
    {"PR", "Curitiba", true}, {"PR", "Londrina", true}, {"RS", "Porto Alegre", true}, {"RS", "Caxias do Sul", true},
    {"SC", "Florianópolis", true}, {"SC", "Joinville", true}, {"GO", "Goiânia", true}, {"DF", "Brasília", true},
    {"AM", "Manaus", true}, {"PA", "Belém", true}, {"MA", "São Luís", true}, {"PI", "Teresina", true},
    {"RN", "Natal", true}, {"PB", "João Pessoa", true}, {"AL", "Maceió", true}, {"SE", "Aracaju", true},
    {"ES", "Vitória", true}, {"MT", "Cuiabá", true}, {"MS", "Campo Grande", true}, {"TO", "Palmas", true},
};

// A neighbourhood names its city by state and city name, which are joined into the "UF/city" key
// of the city map.
struct Bairro {
    const char *uf, *cidade, *nome;
    bool homologado;
};
// "Centro" repeats across cities, so the neighbourhood map key includes state and city, e.g.
// "SP/Juazeiro/Centro" and "BA/Juazeiro/Centro".
const Bairro kBairros[] = {
    {"SP", "São João do Rio Preto", "Centro", true}, {"SP", "São João do Rio Preto", "Jardim das Flores", true},
    {"SP", "São João do Rio Preto", "Vila Nova", true}, {"SP", "São João do Rio Preto", "Jardim das Oliveiras", false},
    {"SP", "São Paulo", "Centro", true}, {"SP", "São Paulo", "Vila Mariana", true}, {"SP", "São Paulo", "Pinheiros", true},
    {"SP", "Juazeiro", "Centro", true}, {"BA", "Juazeiro", "Centro", true}, {"BA", "Salvador", "Barra", true},
    {"PE", "Recife", "Boa Viagem", true}, {"CE", "Fortaleza", "Aldeota", true}, {"MG", "Belo Horizonte", "Savassi", true},
};

// cep may be nullptr, and such a street is stored with a NULL cdCEP.
struct Logradouro {
    const char *uf, *cidade, *bairro, *nome, *cep;
    bool homologado;
};
// Streets are placed by state, city and neighbourhood name; "Rua das Flores" exists in two
// different cities, and one street has no CEP and is not homologated.
const Logradouro kLogradouros[] = {
    {"SP", "São João do Rio Preto", "Centro", "Rua das Flores", "15010-100", true},
    {"SP", "São João do Rio Preto", "Centro", "Rua das Flores do Campo", "15010-200", true},
    {"SP", "São João do Rio Preto", "Centro", "Rua D'Água", "15010-300", true},
    {"SP", "São João do Rio Preto", "Centro", "Avenida das Palmeiras", "15010-400", true},
    {"SP", "São João do Rio Preto", "Centro", "Travessa São Benedito", nullptr, false},
    {"SP", "São João do Rio Preto", "Centro", "Rua Bernardino de Campos", "15010-150", true},
    {"SP", "São João do Rio Preto", "Jardim das Flores", "Rua das Margaridas", "15020-010", true},
    {"SP", "São João do Rio Preto", "Jardim das Flores", "Rua das Violetas", "15020-020", false},
    {"SP", "São João do Rio Preto", "Vila Nova", "Rua Sete de Setembro", "15030-070", true},
    {"SP", "São Paulo", "Centro", "Rua Direita", "01002-000", true}, {"SP", "São Paulo", "Centro", "Rua Quinze de Novembro", "01013-001", true},
    {"SP", "São Paulo", "Vila Mariana", "Rua Domingos de Morais", "04010-100", true},
    {"SP", "São Paulo", "Pinheiros", "Rua dos Pinheiros", "05422-001", true},
    {"SP", "Juazeiro", "Centro", "Rua das Flores", "16400-010", true},
    {"BA", "Juazeiro", "Centro", "Avenida Adolfo Viana", "48903-000", true}, {"BA", "Salvador", "Barra", "Avenida Oceânica", "40140-130", true},
    {"PE", "Recife", "Boa Viagem", "Avenida Boa Viagem", "51011-000", true}, {"CE", "Fortaleza", "Aldeota", "Rua Silva Paulet", "60120-020", true},
    {"MG", "Belo Horizonte", "Savassi", "Rua Pernambuco", "30130-150", true},
};

// The tables hold accented names as UTF-8 byte strings, so every text goes through fromUtf8 before
// reaching the database.
QString u(const char *s) { return QString::fromUtf8(s); }

}

// Nothing in this function checks for rows already present, so each call inserts a full new set
// through insere.
void fillDemo(QSqlDatabase &db)
{
    // The five fixed regions get flSistema 1, and their keys are kept by name for the states.
    const QStringList regCols{QStringLiteral("nmRegiao"), QStringLiteral("flSistema")};
    QMap<QString, qint64> regiao;
    for (const char *r : {"Norte", "Nordeste", "Centro-Oeste", "Sudeste", "Sul"})
        regiao.insert(u(r), insere(db, "tbgRegiao", regCols, {u(r), 1}));
    // The company's own region gets flSistema 0 and its key is not kept, since no state below
    // points to it.
    insere(db, "tbgRegiao", regCols, {QStringLiteral("Interior Paulista"), 0});

    // States are keyed by abbreviation, and all of them are inserted with flHomologado 1.
    QMap<QString, qint64> estado;
    for (const Estado &e : kEstados)
        estado.insert(u(e.sigla), insere(db, "tbgEstado", {QStringLiteral("sgEstado"), QStringLiteral("nmEstado"), QStringLiteral("flHomologado"), QStringLiteral("idRegiao")},
                                         {u(e.sigla), u(e.nome), 1, regiao.value(u(e.regiao))}));

    // City keys look like "SP/Campinas"; the state key comes from the abbreviation map.
    QMap<QString, qint64> cidade;   // "UF/name"
    for (const Cidade &c : kCidades)
        cidade.insert(u(c.uf) + u'/' + u(c.nome), insere(db, "tbgCidade", {QStringLiteral("nmCidade"), QStringLiteral("idEstado"), QStringLiteral("flHomologado")},
                                                          {u(c.nome), estado.value(u(c.uf)), c.homologada ? 1 : 0}));

    // Three districts; only Talhado's key is kept, because one street below points to it.
    const QStringList distCols{QStringLiteral("nmDistrito"), QStringLiteral("idCidade"), QStringLiteral("flHomologado")};
    const qint64 rioPreto = cidade.value(QStringLiteral("SP/São João do Rio Preto"));
    const qint64 talhado = insere(db, "tbgDistrito", distCols, {QStringLiteral("Talhado"), rioPreto, 1});
    insere(db, "tbgDistrito", distCols, {QStringLiteral("Engenheiro Schmitt"), rioPreto, 1});
    // The district of Campinas is stored not homologated.
    insere(db, "tbgDistrito", distCols, {QStringLiteral("Distrito Industrial"), cidade.value(QStringLiteral("SP/Campinas")), 0});

    QMap<QString, qint64> bairro;   // "UF/city/name"
    for (const Bairro &b : kBairros)
        bairro.insert(u(b.uf) + u'/' + u(b.cidade) + u'/' + u(b.nome),
                      insere(db, "tbgBairro", {QStringLiteral("nmBairro"), QStringLiteral("idCidade"), QStringLiteral("flHomologado")},
                             {u(b.nome), cidade.value(u(b.uf) + u'/' + u(b.cidade)), b.homologado ? 1 : 0}));

    // Each street's neighbourhood key is rebuilt as "UF/city/neighbourhood" from its own fields.
    for (const Logradouro &l : kLogradouros) {
        // Only the street named "Rua Sete de Setembro" gets a district, compared byte for byte;
        // every other street is stored with a NULL idDistrito.
        const bool emTalhado = QByteArray(l.nome) == "Rua Sete de Setembro";
        // A null cep pointer becomes an empty QVariant, which is written as NULL.
        insere(db, "tbgLogradouro",
               {QStringLiteral("nmLogradouro"), QStringLiteral("cdCEP"), QStringLiteral("idBairro"), QStringLiteral("idDistrito"), QStringLiteral("flHomologado")},
               {u(l.nome), l.cep ? QVariant(u(l.cep)) : QVariant(), bairro.value(u(l.uf) + u'/' + u(l.cidade) + u'/' + u(l.bairro)),
                emTalhado ? QVariant(talhado) : QVariant(), l.homologado ? 1 : 0});
    }
}

}
