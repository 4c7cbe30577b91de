/*
 * Holds the queries behind the address registers. Fragmentos cuts a typed name into weighted
 * pieces. Semelhantes turns those pieces into one UNION that is LIKE-joined to the table of the
 * chosen kind, where consulta supplies the columns, joins and parent columns. Duplicado counts
 * exact trimmed matches instead. Both append the same parent conditions through condicaoPais and
 * bind through prepara. The file also gives the homologation default and the CEP check.
 */
#include "addresses/Enderecos.h"
#include "app/Database.h"
#include "app/Geral.h"
#include "app/Permissoes.h"

#include <QRegularExpression>
#include <QSet>

namespace Enderecos {

// The session's permissions and denials decide whether the code is granted.
int HomologadoNovo()
{
    const TGeral &g = Geral();
    return Permissoes::Permitido(CodigoHomologacao, g.Permissoes, g.Negacoes) ? 1 : 0;
}

QList<TFragmento> Fragmentos(const QString &nome, TTipoNome tipo)
{
    // Runs of spaces make no empty words, so "Rua  das Flores" gives three words.
    QStringList palavras = nome.split(u' ', Qt::SkipEmptyParts);
    QList<TFragmento> f;
    // "Rua das Flores" gives "Rua das Flores" at weight 3 and "Rua das" at weight 2. A one-word
    // name gives nothing in this loop.
    for (qsizetype m = palavras.size(); m >= 2; --m)
        f.append({QStringList(palavras.mid(0, m)).join(u' '), int(m)});

    static const QStringList comuns{QStringLiteral("de"), QStringLiteral("da"), QStringLiteral("do")};
    static const QStringList ruas{QStringLiteral("Rua"), QStringLiteral("R."), QStringLiteral("Avenida"), QStringLiteral("Av."), QStringLiteral("Travessa"),
                                  QStringLiteral("Sítio"), QStringLiteral("Sitio"), QStringLiteral("de"), QStringLiteral("da"), QStringLiteral("do")};
    // Each stop word removes at most its first match, case ignored. For a street, "Rua" goes but
    // "das" stays, since only "da" is listed, so the single words are "das" and "Flores" at weight
    // 1.
    for (const QString &vazia : tipo == TTipoNome::Logradouro ? ruas : comuns)
        for (qsizetype i = 0; i < palavras.size(); ++i)
            if (palavras[i].compare(vazia, Qt::CaseInsensitive) == 0) {
                palavras.removeAt(i);
                break;
            }
    for (const QString &p : palavras)
        f.append({p, 1});
    return f;
}

namespace {

// The rows compared and the conditions on their parents' names, per kind of name.
struct Consulta {
    const char *campos;   // idChave, nmNome and the parents' names
    const char *de;
    const char *nome;     // the name column
    const char *chave;    // the key column
    QStringList pais;     // parent columns, in TPais order
};

// Logradouro, and any value outside the three cases, falls through to the view after the switch.
Consulta consulta(TTipoNome tipo)
{
    switch (tipo) {
    case TTipoNome::Cidade:
        return {"C.idCidade As idChave, C.nmCidade As nmNome, E.nmEstado, E.sgEstado",
                "tbgCidade C (NoLock) Inner Join tbgEstado E (NoLock) On E.idEstado = C.idEstado", "C.nmCidade", "C.idCidade",
                {QStringLiteral("E.nmEstado"), QStringLiteral("E.sgEstado")}};
    case TTipoNome::Bairro:
        return {"B.idBairro As idChave, B.nmBairro As nmNome, C.nmCidade, E.nmEstado, E.sgEstado",
                "tbgBairro B (NoLock) Inner Join tbgCidade C (NoLock) On C.idCidade = B.idCidade Inner Join tbgEstado E (NoLock) On E.idEstado = C.idEstado",
                "B.nmBairro", "B.idBairro", {QStringLiteral("C.nmCidade"), QStringLiteral("E.nmEstado"), QStringLiteral("E.sgEstado")}};
    case TTipoNome::Logradouro:
        break;
    }
    return {"V.idLogradouro As idChave, V.nmLogradouro As nmNome, V.nmBairro, V.nmCidade, V.nmEstado, V.sgEstado", "vwEndereco V (NoLock)", "V.nmLogradouro",
            "V.idLogradouro", {QStringLiteral("V.nmBairro"), QStringLiteral("V.nmCidade"), QStringLiteral("V.nmEstado"), QStringLiteral("V.sgEstado")}};
}

// "And <parent> = :pai0 ...", the names to bind added to valores.
QString condicaoPais(const Consulta &c, const TPais &pais, QList<QPair<QString, QVariant>> &valores)
{
    QString sql;
    for (qsizetype i = 0; i < c.pais.size(); ++i) {
        // The names are bound as pai0, pai1 and so on. A caller passing fewer names gets an empty
        // string compared for the missing ones.
        sql += QStringLiteral(" And %1 = :pai%2").arg(c.pais[i]).arg(i);
        valores.append({QStringLiteral("pai%1").arg(i), pais.value(i)});
    }
    return sql;
}

// Sets the text first (it forgets earlier bindings), then binds.
void prepara(TQuery &q, const QString &sql, const QList<QPair<QString, QVariant>> &valores)
{
    q.setSql(sql);
    for (const auto &[nome, valor] : valores)
        q.bind(nome, valor);
}

}

QList<TCandidato> Semelhantes(TTipoNome tipo, const QString &nome, const TPais &pais, int idAtual)
{
    // A blank name yields no fragments and returns with no query run.
    const QList<TFragmento> fragmentos = Fragmentos(nome.trimmed(), tipo);
    if (fragmentos.isEmpty())
        return {};
    const Consulta c = consulta(tipo);
    QList<QPair<QString, QVariant>> valores;
    // one select per fragment joined by UNION: the fragment (escaped, between %) and its weight
    QStringList partes;
    for (qsizetype i = 0; i < fragmentos.size(); ++i) {
        // Each fragment is a one-row select, and the Cast keeps the weight column an integer
        // across the UNION.
        partes << QStringLiteral("Select :f%1 As dsFragmento, Cast(:p%1 As Int) As nnPeso").arg(i);
        valores.append({QStringLiteral("f%1").arg(i), likeContains(fragmentos[i].texto)});
        valores.append({QStringLiteral("p%1").arg(i), fragmentos[i].peso});
    }
    // For a city with two fragments: "... Inner Join (Select :f0 ... Union Select :f1 ...) F On
    // C.nmCidade Collate Latin1_General_CI_AI Like F.dsFragmento Where C.idCidade <> :idAtual And
    // E.nmEstado = :pai0 And E.sgEstado = :pai1 Order By F.nnPeso Desc, C.nmCidade". Distinct
    // covers the weight too, so a row can come back once per weight it matches.
    QString sql = QStringLiteral("Select Distinct %1, F.nnPeso From %2 Inner Join (%3) F On %4 Collate Latin1_General_CI_AI Like F.dsFragmento Where %5 <> :idAtual")
                      .arg(QLatin1String(c.campos), QLatin1String(c.de), partes.join(QStringLiteral(" Union ")), QLatin1String(c.nome), QLatin1String(c.chave));
    valores.append({QStringLiteral("idAtual"), idAtual});
    sql += condicaoPais(c, pais, valores);
    sql += QStringLiteral(" Order By F.nnPeso Desc, %1").arg(QLatin1String(c.nome));
    TQuery q;
    prepara(q, sql, valores);
    q.open();

    QList<TCandidato> r;
    QSet<int> vistos;
    // Rows arrive heaviest first, so the first occurrence of a key carries its highest weight and
    // later ones are skipped through vistos.
    for (; !q.eof(); q.next()) {
        const int id = int(q.field(QStringLiteral("idChave")).asInteger());
        if (vistos.contains(id))
            continue;
        vistos.insert(id);
        TCandidato k;
        k.id = id;
        k.nome = q.field(QStringLiteral("nmNome")).asString();
        // Only the street query selects nmBairro, and the city query has no nmCidade, so each kind
        // reads just its own parents.
        if (tipo == TTipoNome::Logradouro)
            k.bairro = q.field(QStringLiteral("nmBairro")).asString();
        if (tipo != TTipoNome::Cidade)
            k.cidade = q.field(QStringLiteral("nmCidade")).asString();
        k.estado = q.field(QStringLiteral("nmEstado")).asString();
        k.uf = q.field(QStringLiteral("sgEstado")).asString();
        k.peso = int(q.field(QStringLiteral("nnPeso")).asInteger());
        r << k;
    }
    return r;
}

bool Duplicado(TTipoNome tipo, const QString &nome, const TPais &pais, int idAtual)
{
    const Consulta c = consulta(tipo);
    // Stored names are trimmed on the server side, and the typed one in C++, so surrounding spaces
    // on either side never hide a duplicate.
    QString sql = QStringLiteral("Select Count(*) As nnQtd From %1 Where LTrim(RTrim(%2)) Collate Latin1_General_CI_AI = :nome And %3 <> :idAtual")
                      .arg(QLatin1String(c.de), QLatin1String(c.nome), QLatin1String(c.chave));
    QList<QPair<QString, QVariant>> valores{{QStringLiteral("nome"), nome.trimmed()}, {QStringLiteral("idAtual"), idAtual}};
    sql += condicaoPais(c, pais, valores);
    TQuery q;
    prepara(q, sql, valores);
    q.open();
    return q.field(QStringLiteral("nnQtd")).asInteger() > 0;
}

QString MensagemDuplicado(TTipoNome tipo, bool incluindo)
{
    QString modelo;
    switch (tipo) {
    case TTipoNome::Cidade:
        modelo = QStringLiteral("Não é permitido %1 esta cidade pois já existe uma cidade com este nome no mesmo estado.\r\r"
                                "Clique no botão 'Cancelar' e depois localize a cidade desejada ao invés de %1.");
        break;
    case TTipoNome::Bairro:
        modelo = QStringLiteral("Não é permitido %1 este bairro pois já existe um bairro com este nome na mesma cidade.\r\r"
                                "Clique no botão 'Cancelar' e depois localize o bairro desejado ao invés de %1.");
        break;
    case TTipoNome::Logradouro:
        modelo = QStringLiteral("Não é permitido %1 este logradouro pois já existe um logradouro com este nome no mesmo bairro da mesma cidade.\r\r"
                                "Clique no botão 'Cancelar' e depois localize o logradouro desejado ao invés de %1.");
        break;
    }
    // Both %1 in the template take the same verb.
    return modelo.arg(incluindo ? QStringLiteral("incluir") : QStringLiteral("alterar"));
}

bool CEPValido(const QString &texto)
{
    const QString t = texto.trimmed();
    // An empty text or "-" counts as no CEP and passes.
    if (t.isEmpty() || t == QLatin1String("-"))
        return true;
    static const QRegularExpression formato(QStringLiteral("^\\d{5}-\\d{3}$"));
    // Only five digits, a hyphen and three digits pass. The all-zero form matches the pattern but
    // is refused.
    return formato.match(t).hasMatch() && t != QLatin1String("00000-000");
}

QString MensagemCEPIncorreto()
{
    return QStringLiteral("CEP incorreto!\r\rQuando um CEP inválido é usado para gerar boleto, vai dar ERRO!\r\r"
                          "Então, para evitar erros futuros, informe o CEP corretamente!");
}

}
