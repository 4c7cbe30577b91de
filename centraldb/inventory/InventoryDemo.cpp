/*
 * Fills the inventory tables with demo data through two entry points that share a few local
 * helpers. fillDemo builds everything in order: the lookup tables, the companies, the catalogue
 * expanded from the model table, supplier links, flower compositions, locations per branch, stock
 * rows with their movements, and visibility links. fillDemoMovimentos then adds rooms and
 * unaccepted transfers in branch 2, reading back items that fillDemo wrote; with an empty
 * catalogue it creates only the two rooms. Inserts go through insert/insertKey, which return the
 * new key so later rows can point at earlier ones. insert can drop columns a table lacks.
 */
#include "centraldb/DbError.h"
#include "centraldb/DemoRows.h"
#include "centraldb/inventory/InventoryInternal.h"
#include "centraldb/ProcKit.h"
#include "centraldb/ServerClock.h"

#include <QRandomGenerator>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <cmath>

// Demo rows of the inventory area: a catalogue of about two hundred stock items that read like a
// real back office's (office, cleaning, IT, tools, electrical, plumbing, kitchen, flower shop,
// vehicle parts, uniforms, convalescent rentals and tagged assets), locations in every branch,
// stock with prices and an opening history, and the administrator linked to all of it.
// Numbers come from a seeded generator so every demo catalogue is the same.
namespace Inventory {

namespace {

// Statements run through Schema::demoExec; this helper never inspects the result itself, so checks
// such as next() are left to the caller.
QSqlQuery run(QSqlDatabase &db, const QString &sql, const QVariantList &values = {}) { return Schema::demoExec(db, sql, values); }

// The driver describes a table on either engine (no columns: no such table). The name goes in
// lower case, as a server folds an unquoted name; SQLite ignores the letter case.
QSet<QString> columnsOf(QSqlDatabase &db, const QString &table)
{
    // Each field name is stored in lower case, so every lookup in this set must use a lower-case
    // name (fillDemo tests "idfilial" and "flexclusao").
    QSet<QString> cols;
    const QSqlRecord r = db.record(table.toLower());
    for (int i = 0; i < r.count(); ++i)
        cols.insert(r.fieldName(i).toLower());
    return cols;
}

// A table that reports no columns counts as missing; the demo steps use this to skip tables that
// belong to other areas.
bool hasTable(QSqlDatabase &db, const QString &table) { return !columnsOf(db, table).isEmpty(); }

// An INSERT that answers the key it made (`keyColumn` empty: the table's primary key), through
// the dialect: asking the driver afterwards would spoil a server's transaction.
qint64 insertKey(QSqlDatabase &db, const QString &sql, const QVariantList &values, const QString &keyColumn = QString())
{
    // The dialect needs a procedure context, so one is built here over an empty parameter map that
    // lives as long as the call.
    QMap<QString, QVariant> none;
    ProcContext ctx(db, &none);
    try {
        return ProcKit::dialect(db).insertReturningKey(ctx, sql, values, keyColumn);
    } catch (const DbError &e) {
        // Rethrown with the failing SQL appended in brackets, so a demo load that stops shows
        // which statement broke.
        throw DbError(e.message() + QStringLiteral(" [") + sql + u']');
    }
}

// Inserts the pairs whose column the table has (the people table belongs to another area).
qint64 insert(QSqlDatabase &db, const QString &table, const QList<QPair<QString, QVariant>> &values, const QSet<QString> &cols = {})
{
    // With an empty `cols` every pair is inserted; otherwise a pair is kept only if its
    // lower-cased name is in `cols`. For example, cols {"nmpessoa", "dsemail"} keeps just those
    // two pairs. The key comes back from insertKey with an empty key column, meaning the table's
    // primary key.
    QStringList names, marks;
    QVariantList vals;
    for (const auto &[name, value] : values) {
        if (!cols.isEmpty() && !cols.contains(name.toLower()))
            continue;
        names << name;
        marks << QStringLiteral("?");
        vals << value;
    }
    return insertKey(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u','), marks.join(u',')), vals);
}

// Appends two weighted modulo-11 check digits to a twelve-digit base, giving fourteen digits. The
// first pass weighs the twelve digits. The second pass also weighs the digit just added, using
// thirteen weights. A remainder below 2 gives digit 0, otherwise 11 minus the remainder: a sum of
// 101 leaves 2 and gives 9. The input must hold at least twelve decimal digits.
QString cnpjComDigitos(const QString &twelve)
{
    QString d = twelve;
    for (const QList<int> &w : {QList<int>{5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}, QList<int>{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}}) {
        int sum = 0;
        for (int i = 0; i < w.size(); ++i)
            sum += d.at(i).digitValue() * w.at(i);
        const int r = sum % 11;
        d += QString::number(r < 2 ? 0 : 11 - r);
    }
    return d;
}

// Rounds to cents: 12.3456 becomes 1234.56, rounds to 1235, and yields 12.35.
double money(double v) { return std::round(v * 100.0) / 100.0; }

// A unit's name and abbreviation; fillDemo keys the new unit ids by the abbreviation, which is
// what Modelo::unidade names.
struct Unidade {
    const char *nome, *sigla;
};
const Unidade kUnidades[] = {
    {"UNIDADE", "UN"}, {"CAIXA", "CX"},  {"QUILOGRAMA", "KG"}, {"LITRO", "L"}, {"METRO", "M"},    {"PEÇA", "PC"},  {"PACOTE", "PCT"},
    {"RESMA", "RS"},   {"ROLO", "RL"},   {"PAR", "PR"},        {"GALÃO", "GL"}, {"FRASCO", "FR"}, {"MAÇO", "MÇ"}, {"DÚZIA", "DZ"},
    {"KIT", "KIT"},    {"JOGO", "JG"},
};

// The id is written explicitly, so Modelo::grupo and the user-group links can refer to it. Group
// 27 with item type 4 is what the instalment seeding in the purchases step queries for. Group 11
// is left out of the non-admin users' groups.
struct Grupo {
    int id;
    const char *codigo, *nome;
    bool desativado;
};
const Grupo kGrupos[] = {
    {1, "001", "MATERIAL DE ESCRITÓRIO", false}, {2, "002", "MATERIAL DE LIMPEZA", false}, {3, "003", "INFORMÁTICA", false},
    {4, "004", "FERRAMENTAS", false},            {5, "005", "MATERIAL ELÉTRICO", false},   {6, "006", "MATERIAL HIDRÁULICO", false},
    {7, "007", "COPA E COZINHA", false},         {8, "008", "FLORICULTURA", false},        {9, "009", "PEÇAS AUTOMOTIVAS", false},
    {10, "010", "UNIFORMES E EPI", false},       {11, "011", "MÓVEIS E PATRIMÔNIO", false}, {27, "027", "MATERIAL DE CONVALESCENTE", false},
    {90, "090", "ITENS DESCONTINUADOS", true},
};

// Item types; 4 = sold in instalments, 5 = tagged assets, 15 = vehicle parts (fixed in the windows).
struct TipoItem {
    // Written explicitly as idTipoItem, so Modelo::tipo must use one of these ids.
    int id;
    const char *nome;
    bool ativo;
};
// Every granting security group gets a visibility row for each entry here, the inactive one
// included.
const TipoItem kTipos[] = {
    {1, "MATERIAL DE CONSUMO", true}, {2, "MERCADORIA PARA REVENDA", true}, {3, "ITEM PARA LOCAÇÃO", true},
    {4, "VENDA PARCELADA", true},     {5, "BEM PATRIMONIAL", true},         {6, "INSUMO DE FLORICULTURA", true},
    {15, "PEÇAS E MANUTENÇÃO DE FROTA", true}, {20, "SERVIÇOS (INATIVO)", false},
};

// Inserted only when the id is not already present, so a name here never replaces one the schema
// seeded.
struct TipoLocal {
    int id;
    const char *nome;
};
// In fillDemo, type 10 (CPD) locations get no stock and type 5 (flower shop) stocks only group 8
// items.
const TipoLocal kTiposLocal[] = {
    {1, "ALMOXARIFADO"}, {2, "LOJA"}, {3, "DEPÓSITO"}, {4, "CAMINHÃO DE ENTREGA"}, {5, "FLORICULTURA"}, {8, "TOMBAMENTO"}, {10, "CPD"},
};

// The flags map in order to flEntrada, flDesativado, flAutomatico, flAnexos and
// flExibeTelaCorrecao.
struct TipoMovimento {
    int id;
    const char *nome;
    bool entrada, desativado, automatico, anexos, correcao;
};
// Several ids are used literally elsewhere: 3 for purchases and 5 for consumption in the stock
// rows, 1 for the short-description entries, 50 and 6 for the two sides of a transfer, and 7 and
// 99 for the item blocks.
const TipoMovimento kTiposMovimento[] = {
    {1, "AJUSTE DE ESTOQUE - ENTRADA", true, false, false, false, true},
    {2, "AJUSTE DE ESTOQUE - SAÍDA", false, false, false, false, true},
    {3, "COMPRA - ENTRADA", true, false, false, false, false},
    {4, "DEVOLUÇÃO DE CLIENTE", true, false, false, false, true},
    {5, "CONSUMO INTERNO", false, false, false, false, true},
    {6, "TRANSFERÊNCIA - ENTRADA", true, false, true, false, false},
    {7, "PERDA / AVARIA", false, false, false, true, true},
    {9, "EMPRÉSTIMO", false, true, false, false, false},
    {12, "BAIXA DE OS / VENDA", false, false, true, false, false},
    {13, "CADASTRO INICIAL", true, false, true, false, false},
    {50, "TRANSFERÊNCIA - SAÍDA", false, false, true, false, false},
    {99, "DOAÇÃO", false, false, false, false, false},
    {247, "SAÍDA DO CAMINHÃO - ORDEM DE COMPRA", false, false, true, false, false},
};

// A maker gets an estFabricante row and a supplier an estFornecedor row; a company can be both.
struct Empresa {
    const char *fantasia, *razao, *telefone, *email;
    bool fabricante, fornecedor;
};
// The order matters: Modelo::empresa and Bem::empresa are positions in this array.
const Empresa kEmpresas[] = {
    {"PAPELARIA NORTEX", "NORTEX COMÉRCIO DE PAPÉIS LTDA", "(84) 3211-4501", "vendas@nortex.com.br", true, true},
    {"QUIMIFLOR", "QUIMIFLOR PRODUTOS DE LIMPEZA LTDA", "(84) 3222-1900", "contato@quimiflor.com.br", true, false},
    {"TECNOVALE", "TECNOVALE INFORMÁTICA E SERVIÇOS LTDA", "(83) 3044-7788", "comercial@tecnovale.com.br", true, true},
    {"FERRAMENTAS BRAVOX", "BRAVOX INDÚSTRIA DE FERRAMENTAS S.A.", "(11) 4003-2210", "sac@bravox.ind.br", true, false},
    {"ELETROLUZ", "ELETROLUZ MATERIAIS ELÉTRICOS LTDA", "(84) 3606-1122", "pedidos@eletroluz.com.br", true, true},
    {"HIDROSUL", "HIDROSUL TUBOS E CONEXÕES LTDA", "(51) 3340-8800", "vendas@hidrosul.com.br", true, false},
    {"COZIMAX", "COZIMAX UTILIDADES DOMÉSTICAS LTDA", "(81) 3421-6655", "atendimento@cozimax.com.br", true, false},
    {"JARDIM DAS ROSAS", "JARDIM DAS ROSAS INSUMOS FLORAIS LTDA", "(84) 99988-1234", "jardimdasrosas@floresrn.com.br", true, true},
    {"AUTOPEÇAS RODAMAR", "RODAMAR COMÉRCIO DE AUTOPEÇAS LTDA", "(84) 3205-3030", "balcao@rodamar.com.br", true, true},
    {"TRAMA FORTE", "TRAMA FORTE CONFECÇÕES E EPI LTDA", "(85) 3277-4140", "vendas@tramaforte.com.br", true, false},
    {"MOVELARIA CARVALHO", "CARVALHO INDÚSTRIA DE MÓVEIS LTDA", "(84) 3272-9090", "orcamento@movelariacarvalho.com.br", true, false},
    {"ORTOVIDA", "ORTOVIDA EQUIPAMENTOS HOSPITALARES LTDA", "(84) 3231-5577", "locacao@ortovida.com.br", true, true},
    {"DISTRIBUIDORA POTIGUAR", "DISTRIBUIDORA POTIGUAR DE SUPRIMENTOS LTDA", "(84) 3201-0000", "compras@dpotiguar.com.br", false, true},
    {"ATACADÃO CENTRAL", "ATACADÃO CENTRAL COMÉRCIO DE ALIMENTOS LTDA", "(84) 3084-2020", "vendas@atacadaocentral.com.br", false, true},
    {"COMERCIAL SERIDÓ", "COMERCIAL SERIDÓ LTDA - ME", "(84) 3417-1515", "comercialserido@gmail.com", false, true},
    {"CASA DAS FERRAGENS", "CASA DAS FERRAGENS E MATERIAIS DE CONSTRUÇÃO LTDA", "(84) 3213-7070", "vendas@casadasferragens.com.br", false, true},
};

// One line gives one item per variant (or one item when there are none).
struct Modelo {
    // grupo is an id from kGrupos and tipo an id from kTipos, written straight into estItem.
    int grupo, tipo;
    const char *unidade;   // abbreviation
    int empresa;           // index into kEmpresas (the maker)
    // Base purchase price. Each variant multiplies it by its own random factor between 0.9 and
    // 1.25.
    double preco;
    const char *nome;
    // Each variant becomes a separate item named after the model, a space and the variant text.
    QList<const char *> variantes;
    // Bits of the enum below; zero means a plain counted consumption item.
    unsigned flags = 0;
};
// Venda or Locacao raises the sale price to 1.6× the cost instead of 1.3×. SemCompra or Tombamento
// clears flPermiteCompraEntrada. SemContagem zeroes all stock quantities. Tombamento and
// Desativado items get no stock rows in the location loop.
enum : unsigned { Venda = 1, Locacao = 2, SemContagem = 4, Parcelado = 8, Pedido = 16, Tombamento = 32, Desativado = 64, SemCompra = 128 };

// Built once, on the first call, as a function-local static and handed out by reference.
const QList<Modelo> &modelos()
{
    static const QList<Modelo> m = {
        // office
        {1, 1, "UN", 0, 1.20, "CANETA ESFEROGRÁFICA", {"AZUL", "PRETA", "VERMELHA"}},
        {1, 1, "RS", 0, 27.90, "PAPEL SULFITE A4 75G 500 FLS", {}},
        {1, 1, "RS", 0, 31.50, "PAPEL SULFITE OFÍCIO 75G 500 FLS", {}},
        {1, 1, "UN", 0, 0.85, "LÁPIS PRETO Nº 2", {}},
        {1, 1, "UN", 0, 0.60, "BORRACHA BRANCA PEQUENA", {}},
        {1, 1, "UN", 0, 24.90, "GRAMPEADOR DE MESA 26/6", {}},
        {1, 1, "CX", 0, 6.40, "GRAMPO 26/6 GALVANIZADO CX 5000", {}},
        {1, 1, "CX", 0, 3.20, "CLIPS NIQUELADO", {"Nº 2/0", "Nº 4/0", "Nº 8/0"}},
        {1, 1, "UN", 0, 2.10, "PASTA SUSPENSA MARMORIZADA", {}},
        {1, 1, "UN", 0, 0.45, "ENVELOPE PARDO", {"A4", "OFÍCIO", "CARTA"}},
        {1, 1, "RL", 0, 2.30, "FITA ADESIVA TRANSPARENTE", {"12MM X 30M", "18MM X 50M"}},
        {1, 1, "UN", 0, 2.90, "MARCA-TEXTO FLUORESCENTE", {"AMARELO", "VERDE", "ROSA"}},
        {1, 1, "UN", 0, 3.50, "CORRETIVO LÍQUIDO 18ML", {}},
        {1, 1, "UN", 0, 12.90, "CADERNO ESPIRAL 96 FOLHAS", {}},
        {1, 1, "UN", 0, 4.80, "PINCEL PARA QUADRO BRANCO", {"AZUL", "PRETO", "VERMELHO"}},
        {1, 1, "PCT", 0, 18.70, "ETIQUETA ADESIVA A4 25,4 X 66,7MM 100 FLS", {}},
        {1, 1, "UN", 0, 7.90, "LIVRO DE PROTOCOLO 100 FLS", {}},
        // cleaning
        {2, 1, "GL", 1, 14.90, "DETERGENTE NEUTRO 5L", {}},
        {2, 1, "GL", 1, 11.50, "ÁGUA SANITÁRIA 5L", {}},
        {2, 1, "GL", 1, 19.80, "DESINFETANTE", {"LAVANDA 5L", "EUCALIPTO 5L", "PINHO 5L"}},
        {2, 1, "FR", 1, 7.40, "ÁLCOOL 70% 1L", {}},
        {2, 1, "FR", 1, 5.60, "LIMPA-VIDROS 500ML", {}},
        {2, 1, "PCT", 1, 21.90, "PAPEL HIGIÊNICO FOLHA DUPLA 12 ROLOS", {}},
        {2, 1, "PCT", 1, 16.50, "PAPEL TOALHA INTERFOLHADO 1000 FLS", {}},
        {2, 1, "PCT", 1, 9.90, "SACO DE LIXO", {"30L PRETO", "60L PRETO", "100L PRETO"}},
        {2, 1, "UN", 1, 8.90, "VASSOURA DE PELO 40CM", {}},
        {2, 1, "UN", 1, 4.50, "PANO DE CHÃO ALVEJADO", {}},
        {2, 1, "UN", 1, 12.00, "RODO DE ALUMÍNIO 60CM", {}},
        {2, 1, "PR", 10, 6.90, "LUVA DE BORRACHA", {"TAM. M", "TAM. G"}},
        {2, 1, "FR", 1, 13.20, "SABONETE LÍQUIDO 1L", {}},
        // IT
        {3, 1, "UN", 2, 39.90, "MOUSE ÓPTICO USB", {}},
        {3, 1, "UN", 2, 59.90, "TECLADO USB ABNT2", {}},
        {3, 1, "UN", 2, 189.00, "TONER PARA IMPRESSORA LASER", {"PRETO", "CIANO", "MAGENTA"}},
        {3, 1, "UN", 2, 45.00, "PEN DRIVE 32GB", {}},
        {3, 1, "UN", 2, 18.50, "CABO DE REDE CAT6", {"1,5M", "3M", "5M"}},
        {3, 1, "UN", 2, 89.90, "FONTE ESTABILIZADA 500W", {}},
        {3, 1, "UN", 2, 299.00, "SSD 480GB SATA", {}},
        {3, 1, "UN", 2, 169.00, "MEMÓRIA DDR4 8GB", {}},
        {3, 1, "UN", 2, 32.00, "FILTRO DE LINHA 6 TOMADAS", {}},
        {3, 1, "M", 2, 2.90, "CABO UTP CAT6 (METRO)", {}},
        {3, 1, "UN", 2, 0.90, "CONECTOR RJ45 CAT6", {}},
        // tools
        {4, 1, "UN", 3, 24.90, "CHAVE DE FENDA", {"1/8 X 4", "3/16 X 6", "1/4 X 8"}},
        {4, 1, "UN", 3, 26.90, "CHAVE PHILLIPS", {"1/8 X 4", "3/16 X 6"}},
        {4, 1, "UN", 3, 42.00, "ALICATE UNIVERSAL 8\"", {}},
        {4, 1, "UN", 3, 38.50, "MARTELO DE UNHA 27MM", {}},
        {4, 1, "UN", 3, 29.90, "TRENA DE AÇO 5M", {}},
        {4, 1, "JG", 3, 79.90, "JOGO DE CHAVES COMBINADAS 8 A 19MM", {}},
        {4, 1, "UN", 3, 349.00, "FURADEIRA DE IMPACTO 650W", {}},
        {4, 1, "UN", 3, 9.90, "BROCA PARA CONCRETO", {"6MM", "8MM", "10MM"}},
        {4, 1, "UN", 3, 15.90, "ESTILETE LARGO 18MM", {}},
        // electrical
        {5, 1, "UN", 4, 12.90, "LÂMPADA LED BULBO", {"9W", "12W", "15W"}},
        {5, 1, "UN", 4, 29.90, "LÂMPADA TUBULAR LED 18W 120CM", {}},
        {5, 1, "UN", 4, 8.50, "TOMADA 2P+T 10A", {}},
        {5, 1, "UN", 4, 7.90, "INTERRUPTOR SIMPLES 10A", {}},
        {5, 1, "RL", 4, 159.00, "CABO FLEXÍVEL 2,5MM ROLO 100M", {"AZUL", "PRETO", "VERMELHO"}},
        {5, 1, "UN", 4, 18.00, "DISJUNTOR MONOPOLAR", {"16A", "20A", "32A"}},
        {5, 1, "RL", 4, 5.20, "FITA ISOLANTE 19MM X 20M", {}},
        {5, 1, "UN", 4, 22.90, "EXTENSÃO ELÉTRICA 5M", {}},
        {5, 1, "UN", 4, 14.50, "PILHA ALCALINA AA CARTELA 4", {}},
        // plumbing
        {6, 1, "UN", 5, 24.00, "TUBO PVC SOLDÁVEL 6M", {"25MM", "32MM", "50MM"}},
        {6, 1, "UN", 5, 1.90, "JOELHO PVC 90º SOLDÁVEL", {"25MM", "32MM"}},
        {6, 1, "UN", 5, 2.40, "LUVA PVC SOLDÁVEL 25MM", {}},
        {6, 1, "UN", 5, 34.90, "REGISTRO DE GAVETA 3/4", {}},
        {6, 1, "UN", 5, 39.90, "TORNEIRA DE PAREDE PARA JARDIM", {}},
        {6, 1, "UN", 5, 15.90, "ADESIVO PLÁSTICO PARA PVC 175G", {}},
        {6, 1, "RL", 5, 3.50, "FITA VEDA-ROSCA 18MM X 25M", {}},
        {6, 1, "UN", 5, 49.90, "SIFÃO SANFONADO UNIVERSAL", {}},
        // kitchen
        {7, 1, "PCT", 6, 17.90, "CAFÉ TORRADO E MOÍDO 500G", {}},
        {7, 1, "KG", 6, 4.99, "AÇÚCAR CRISTAL 1KG", {}},
        {7, 1, "PCT", 6, 8.90, "COPO DESCARTÁVEL 200ML C/100", {}},
        {7, 1, "PCT", 6, 5.50, "COPO DESCARTÁVEL 50ML C/100", {}},
        {7, 1, "PCT", 6, 4.20, "GUARDANAPO DE PAPEL C/50", {}},
        {7, 1, "UN", 6, 12.90, "GARRAFA TÉRMICA 1L", {}},
        {7, 1, "CX", 6, 7.40, "CHÁ DE CAMOMILA C/15 SACHÊS", {}},
        {7, 2, "UN", 6, 3.50, "ÁGUA MINERAL 500ML", {"SEM GÁS", "COM GÁS"}, Venda},
        {7, 2, "UN", 6, 5.00, "REFRIGERANTE LATA 350ML", {"COLA", "GUARANÁ", "LARANJA"}, Venda},
        {7, 2, "UN", 6, 4.50, "SALGADO ASSADO", {"FRANGO", "QUEIJO E PRESUNTO"}, Venda | SemCompra},
        {7, 2, "UN", 6, 14.00, "REFEIÇÃO DO DIA (MARMITA)", {}, Venda | SemContagem | SemCompra},
        // flower shop
        {8, 6, "MÇ", 7, 18.00, "ROSA COLOMBIANA", {"VERMELHA", "BRANCA", "AMARELA"}},
        {8, 6, "MÇ", 7, 12.00, "CRISÂNTEMO", {"BRANCO", "AMARELO"}},
        {8, 6, "MÇ", 7, 9.50, "FOLHAGEM TANGO", {}},
        {8, 6, "MÇ", 7, 22.00, "LÍRIO BRANCO", {}},
        {8, 6, "RL", 7, 16.00, "FITA DE CETIM 38MM ROLO 10M", {"ROXA", "BRANCA", "DOURADA"}},
        {8, 6, "UN", 7, 6.80, "ESPUMA FLORAL", {}},
        {8, 6, "UN", 7, 35.00, "BASE DE ISOPOR PARA COROA 60CM", {}},
        {8, 2, "UN", 7, 180.00, "COROA DE FLORES", {"PEQUENA", "MÉDIA", "GRANDE"}, Venda | Pedido},
        {8, 2, "UN", 7, 95.00, "ARRANJO DE MESA", {"TRADICIONAL", "NOBRE"}, Venda | Pedido},
        {8, 2, "UN", 7, 45.00, "BUQUÊ DE ROSAS 6 UNIDADES", {}, Venda | Pedido},
        // vehicle parts (type 15)
        {9, 15, "UN", 8, 28.00, "FILTRO DE ÓLEO", {"MOTOR 1.0", "MOTOR 1.6", "DIESEL"}},
        {9, 15, "UN", 8, 36.00, "FILTRO DE AR", {"MOTOR 1.0", "MOTOR 1.6"}},
        {9, 15, "JG", 8, 129.00, "PASTILHA DE FREIO DIANTEIRA", {}},
        {9, 15, "L", 8, 42.90, "ÓLEO LUBRIFICANTE 5W30 SINTÉTICO 1L", {}},
        {9, 15, "L", 8, 38.50, "ÓLEO LUBRIFICANTE 15W40 DIESEL 1L", {}},
        {9, 15, "UN", 8, 24.90, "LÂMPADA HALÓGENA H4 12V", {}},
        {9, 15, "PR", 8, 59.90, "PALHETA DO LIMPADOR 20\"", {}},
        {9, 15, "UN", 8, 389.00, "PNEU 175/70 R14", {}},
        {9, 15, "UN", 8, 469.00, "BATERIA 60AH", {}},
        {9, 15, "UN", 8, 45.00, "CORREIA DO ALTERNADOR", {}},
        {9, 15, "L", 8, 21.90, "ADITIVO PARA RADIADOR 1L", {}},
        // uniforms and safety
        {10, 1, "UN", 9, 39.90, "CAMISA POLO UNIFORME", {"P", "M", "G", "GG"}},
        {10, 1, "UN", 9, 79.90, "CALÇA SOCIAL UNIFORME", {"38", "40", "42", "44"}},
        {10, 1, "PR", 9, 119.00, "SAPATO DE SEGURANÇA", {"39", "41", "43"}},
        {10, 1, "UN", 9, 9.90, "MÁSCARA PFF2", {}},
        {10, 1, "UN", 9, 14.90, "ÓCULOS DE PROTEÇÃO INCOLOR", {}},
        {10, 1, "PR", 9, 7.50, "LUVA DE VAQUETA", {}},
        // convalescent material (rentals and instalment sales)
        {27, 3, "UN", 11, 890.00, "CADEIRA DE RODAS", {"ADULTO", "OBESO", "INFANTIL"}, Locacao},
        {27, 3, "UN", 11, 2450.00, "CAMA HOSPITALAR", {"MANUAL 2 MANIVELAS", "ELÉTRICA"}, Locacao},
        {27, 3, "UN", 11, 189.00, "ANDADOR ARTICULADO DOBRÁVEL", {}, Locacao},
        {27, 3, "PR", 11, 98.00, "MULETA AXILAR DE ALUMÍNIO", {}, Locacao},
        {27, 3, "UN", 11, 320.00, "CADEIRA DE BANHO", {}, Locacao},
        {27, 3, "UN", 11, 3900.00, "CONCENTRADOR DE OXIGÊNIO 5L", {}, Locacao},
        {27, 4, "UN", 11, 149.00, "COLCHÃO PNEUMÁTICO", {}, Venda | Parcelado},
        {27, 4, "UN", 11, 79.00, "ALMOFADA CASCA DE OVO", {}, Venda | Parcelado},
        {27, 4, "UN", 11, 260.00, "MEDIDOR DE PRESSÃO DIGITAL DE BRAÇO", {}, Venda | Parcelado},
        // discontinued
        {90, 1, "UN", 0, 15.00, "CARTUCHO DE TINTA JATO PRETO", {}, Desativado},
        {90, 1, "UN", 0, 4.00, "DISQUETE 3,5\" (CX 10)", {}, Desativado},
    };
    return m;
}

// Tagged assets: one catalog item per tagged piece (they are unique).
struct Bem {
    // quantos is how many separate catalogue items, each with its own tag code, this asset line
    // produces.
    const char *nome;
    int empresa;
    double valor;
    int quantos;
};
// empresa is a position in kEmpresas; every piece is placed in group 11 with item type 5.
const Bem kBens[] = {
    {"MESA DE ESCRITÓRIO 1,20M", 10, 640.00, 3},  {"CADEIRA GIRATÓRIA COM BRAÇOS", 10, 520.00, 4}, {"ARMÁRIO DE AÇO 2 PORTAS", 10, 980.00, 2},
    {"COMPUTADOR DESKTOP I5 8GB", 2, 3450.00, 3}, {"IMPRESSORA LASER MULTIFUNCIONAL", 2, 1890.00, 2}, {"AR-CONDICIONADO SPLIT 12000 BTUS", 4, 2390.00, 2},
    {"GELADEIRA 300L", 6, 2590.00, 1},
};

}

// The steps depend on their order. Items must exist before supplier links, compositions and stock.
// Locations and users must be read before the stock rows and the visibility links are written.
void fillDemo(QSqlDatabase &db)
{
    // The sequence repeats only while the draws happen in the same order: one extra call to
    // between or factor early on shifts every later price, quantity and date.
    QRandomGenerator rng(20240611);
    // Inclusive on both ends, since bounded(n) yields 0..n-1 with n = hi - lo + 1: between(1, 4)
    // draws 0..3 and returns 1..4. It needs hi ≥ lo.
    auto between = [&rng](int lo, int hi) { return lo + static_cast<int>(rng.bounded(static_cast<quint32>(hi - lo + 1))); };
    // Uniform in [lo, hi), because generateDouble returns a value in [0, 1).
    auto factor = [&rng](double lo, double hi) { return lo + (hi - lo) * rng.generateDouble(); };
    // Every demo date is computed backwards from the server clock, so a load at any moment gets
    // the same spacing.
    const QDateTime base = ServerClock::now();

    // registries
    QMap<QString, qint64> unidade;
    // Maps each abbreviation to its new primary key, so novoItem can turn Modelo::unidade into
    // idUnidade.
    for (const Unidade &u : kUnidades)
        unidade.insert(QString::fromUtf8(u.sigla), insert(db, QStringLiteral("estUnidade"),
                                                            {{QStringLiteral("nmUnidade"), QString::fromUtf8(u.nome)}, {QStringLiteral("sgUnidade"), QString::fromUtf8(u.sigla)}}));
    for (const Grupo &g : kGrupos)
        insert(db, QStringLiteral("estGrupo"),
               {{QStringLiteral("idGrupo"), g.id}, {QStringLiteral("cdGrupo"), QString::fromUtf8(g.codigo)}, {QStringLiteral("nmGrupo"), QString::fromUtf8(g.nome)},
                {QStringLiteral("flDesativado"), g.desativado ? 1 : 0}});
    for (const TipoItem &t : kTipos)
        insert(db, QStringLiteral("estTipoItem"), {{QStringLiteral("idTipoItem"), t.id}, {QStringLiteral("nmTipoItem"), QString::fromUtf8(t.nome)}, {QStringLiteral("flAtivo"), t.ativo ? 1 : 0}});
    // the keys seeded by the schema are kept as they are
    auto existe = [&db](const char *table, const char *key, int id) {
        // Table and key are pasted in as text, so only the literal names given in this function
        // may be passed.
        return run(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(QLatin1String(table), QLatin1String(key)), {id}).next();
    };
    for (const TipoLocal &t : kTiposLocal)
        if (!existe("estTipoLocal", "idTipoLocal", t.id))
            insert(db, QStringLiteral("estTipoLocal"), {{QStringLiteral("idTipoLocal"), t.id}, {QStringLiteral("nmTipoLocal"), QString::fromUtf8(t.nome)}});
    for (const TipoMovimento &t : kTiposMovimento)
        if (!existe("estTipoMovimento", "idTipoMovimento", t.id))
            insert(db, QStringLiteral("estTipoMovimento"),
                   {{QStringLiteral("idTipoMovimento"), t.id}, {QStringLiteral("nmMovimento"), QString::fromUtf8(t.nome)}, {QStringLiteral("flEntrada"), t.entrada ? 1 : 0},
                    {QStringLiteral("flDesativado"), t.desativado ? 1 : 0}, {QStringLiteral("flAutomatico"), t.automatico ? 1 : 0},
                    {QStringLiteral("flAnexos"), t.anexos ? 1 : 0}, {QStringLiteral("flExibeTelaCorrecao"), t.correcao ? 1 : 0}});

    // legal entities, makers and suppliers
    const QSet<QString> pessoaCols = columnsOf(db, QStringLiteral("tbgPessoa"));
    // fabricante gets one entry per company, 0 for non-makers, so its positions match kEmpresas.
    // fornecedor holds suppliers only, so its positions do not.
    QList<qint64> fabricante, fornecedor;
    // Counts companies from 1 and seeds each company's registry number.
    int n = 0;
    for (const Empresa &e : kEmpresas) {
        ++n;
        // tbgPessoa is filtered to the columns it really has, since its layout belongs to another
        // area.
        const qint64 pessoa = insert(db, QStringLiteral("tbgPessoa"),
                                     {{QStringLiteral("nmPessoa"), QString::fromUtf8(e.fantasia)}, {QStringLiteral("flPessoaFisica"), 0},
                                      {QStringLiteral("cdTelefones"), QString::fromUtf8(e.telefone)}, {QStringLiteral("dsEmail"), QString::fromUtf8(e.email)},
                                      {QStringLiteral("dtCadastro"), ServerClock::toStorage(base.addYears(-2))}},
                                     pessoaCols);
        // Example: for the first company, 11222333 + 104729 = 11327062, which becomes the twelve
        // digits 113270620001 before the check digits. The padding and right(8) keep exactly eight
        // digits either way.
        const QString cnpj = cnpjComDigitos(QString::number(11222333 + n * 104729).rightJustified(8, u'0').right(8) + QStringLiteral("0001"));
        insert(db, QStringLiteral("tbgPessoaJuridica"),
               {{QStringLiteral("idPessoa"), pessoa}, {QStringLiteral("nmRazaoSocial"), QString::fromUtf8(e.razao)}, {QStringLiteral("cdCNPJ"), cnpj},
                {QStringLiteral("dsEmailResponsavel"), QString::fromUtf8(e.email)}});
        // fabricante gets an entry even for non-makers, so fabricante.value(m.empresa) stays
        // aligned; a non-maker's entry is 0.
        fabricante << (e.fabricante ? insert(db, QStringLiteral("estFabricante"), {{QStringLiteral("idPessoaJuridica"), pessoa}}) : 0);
        if (e.fornecedor)
            fornecedor << insert(db, QStringLiteral("estFornecedor"), {{QStringLiteral("idPessoaJuridica"), pessoa}});
    }

    // the catalog
    struct Item {
        qint64 id;
        double preco;
        unsigned flags;
        int grupo;
    };
    QList<Item> itens;
    // Holds the moment 180 days before base; every catalogue item gets it as its registration
    // date.
    const QString agora = ServerClock::toStorage(base.addDays(-180));
    // The stored name is cut to 60 characters. vlCompra and vlRateio are the rounded price.
    // vlVenda is marked up: a price of 10.00 gives 16.00 for sale or rental items and 13.00
    // otherwise. `tombamento` is null except for tagged assets.
    auto novoItem = [&](const QString &nome, const Modelo &m, double preco, unsigned flags, const QVariant &tombamento) {
        const qint64 id = insert(db, QStringLiteral("estItem"),
                                 {{QStringLiteral("nmItem"), nome.left(60)},
                                  {QStringLiteral("vlCompra"), money(preco)},
                                  {QStringLiteral("vlVenda"), money(preco * ((flags & (Venda | Locacao)) ? 1.6 : 1.3))},
                                  {QStringLiteral("idUnidade"), unidade.value(QString::fromUtf8(m.unidade))},
                                  {QStringLiteral("idGrupo"), m.grupo},
                                  {QStringLiteral("idTipoItem"), m.tipo},
                                  {QStringLiteral("idFabricante"), fabricante.value(m.empresa)},
                                  {QStringLiteral("flSemContagem"), (flags & SemContagem) ? 1 : 0},
                                  {QStringLiteral("flDesativado"), (flags & Desativado) ? 1 : 0},
                                  {QStringLiteral("vlRateio"), money(preco)},
                                  {QStringLiteral("flLocacao"), (flags & Locacao) ? 1 : 0},
                                  {QStringLiteral("flVenda"), (flags & Venda) ? 1 : 0},
                                  {QStringLiteral("flParcelado"), (flags & Parcelado) ? 1 : 0},
                                  {QStringLiteral("flPermiteCompraEntrada"), (flags & (SemCompra | Tombamento)) ? 0 : 1},
                                  {QStringLiteral("flPedido"), (flags & Pedido) ? 1 : 0},
                                  {QStringLiteral("flTombamento"), (flags & Tombamento) ? 1 : 0},
                                  {QStringLiteral("cdTombamento"), tombamento},
                                  {QStringLiteral("dtCadastro"), agora}});
        // Keeps the unrounded price; the supplier's last value and the stock cost are derived from
        // it later.
        itens.append({id, preco, flags, m.grupo});
        return id;
    };
    // A model without variants gives one item at its base price. With three variants it gives
    // three items, each priced with its own factor draw.
    for (const Modelo &m : modelos()) {
        if (m.variantes.isEmpty())
            novoItem(QString::fromUtf8(m.nome), m, m.preco, m.flags, QVariant());
        for (const char *v : m.variantes)
            novoItem(QString::fromUtf8(m.nome) + u' ' + QString::fromUtf8(v), m, m.preco * factor(0.9, 1.25), m.flags, QVariant());
    }
    // Pre-incremented and padded to six digits, so the first asset code is PAT-001001.
    int tag = 1000;
    // Ids of the asset items in creation order; they are later spread over the asset locations.
    QList<qint64> bens;
    for (const Bem &b : kBens) {
        // A model made up on the spot for the assets: group 11, type 5, unit UN, with the asset's
        // maker and value.
        const Modelo m{11, 5, "UN", b.empresa, b.valor, "", {}, Tombamento};
        // One catalogue item per piece: the desk line with 3 pieces yields items ending in
        // PAT-001001, PAT-001002 and PAT-001003.
        for (int i = 0; i < b.quantos; ++i) {
            const QString codigo = QStringLiteral("PAT-%1").arg(++tag, 6, 10, QLatin1Char('0'));
            bens << novoItem(QStringLiteral("%1 - %2").arg(QString::fromUtf8(b.nome), codigo), m, b.valor, Tombamento, codigo);
        }
    }

    // suppliers of the items: the maker when it sells, plus a distributor
    for (const Item &i : itens) {
        // Tagged assets get no supplier link.
        if (i.flags & Tombamento)
            continue;
        // The supplier is picked by item id modulo the number of suppliers: id 25 with 10
        // suppliers takes the sixth. The last value is the rounded unrounded price.
        insert(db, QStringLiteral("estItemFornecedor"),
               {{QStringLiteral("idItem"), i.id}, {QStringLiteral("idFornecedor"), fornecedor.at(int(i.id % fornecedor.size()))}, {QStringLiteral("vlUltValor"), money(i.preco)}});
    }

    // compositions: flower crowns and arrangements are made of flowers, foliage, ribbon and a base
    {
        // Reads the flower group back from the database, so whatever group 8 holds at this point
        // is split into products and inputs.
        QSqlQuery q = run(db, QStringLiteral("SELECT idItem, nmItem, vlCompra, idUnidade FROM estItem WHERE idGrupo = 8 ORDER BY idItem"));
        // Each row holds id, name, purchase price and unit, in that order; later indexes 0 to 3
        // depend on it.
        QList<QList<QVariant>> insumos, produtos;
        while (q.next()) {
            const QList<QVariant> row{q.value(0), q.value(1), q.value(2), q.value(3)};
            (row[1].toString().startsWith(QLatin1String("COROA")) || row[1].toString().startsWith(QLatin1String("ARRANJO"))
                     || row[1].toString().startsWith(QLatin1String("BUQUÊ"))
                 ? produtos
                 : insumos)
                .append(row);
        }
        // k keeps counting across products, so the input picks carry on from one product to the
        // next instead of restarting.
        int k = 0;
        for (const QList<QVariant> &p : produtos) {
            // Up to four components per product; with no inputs a product still gets its markup
            // but no composition.
            for (int c = 0; c < 4 && !insumos.isEmpty(); ++c) {
                // The input index is 3k modulo the input count; for example k = 5 with 12 inputs
                // gives index 3.
                const QList<QVariant> &ins = insumos.at((k++ * 3) % insumos.size());
                // The quantity is drawn from 1 to 4, and the cost is the input's purchase price
                // rounded to four decimals.
                insert(db, QStringLiteral("estComposicaoItem"),
                       {{QStringLiteral("idItemPai"), p[0]}, {QStringLiteral("idItem"), ins[0]}, {QStringLiteral("qtItem"), double(between(1, 4))},
                        {QStringLiteral("idUnidade"), ins[3]}, {QStringLiteral("vlCusto"), std::round(ins[2].toDouble() * 10000.0) / 10000.0}});
            }
            // The markup is drawn in steps of 5 from 30 to 60 percent; the tax is always 8
            // percent.
            run(db, QStringLiteral("UPDATE estItem SET vlPercentualMarkup = ?, vlPercentualImposto = ? WHERE idItem = ?"), {double(between(6, 12) * 5), 8.0, p[0]});
        }
    }

    // locations in every branch
    struct Local {
        // tombamento marks asset locations and tipo holds the location type; the stock and user
        // loops use both to skip locations.
        qint64 id;
        qint64 filial;
        bool tombamento;
        int tipo;
    };
    // Only locations made through novoLocal are listed here, and only they receive stock and user
    // links.
    QList<Local> locais;
    QList<qint64> filiais;
    // Without the branch table no locations are made, so no stock rows follow either.
    if (hasTable(db, QStringLiteral("tbgFilial"))) {
        QSqlQuery f = run(db, QStringLiteral("SELECT idFilial FROM tbgFilial ORDER BY idFilial"));
        while (f.next())
            filiais << f.value(0).toLongLong();
    }
    // cd sets flCentroDistribuicao, which the purchases step looks for to find the source of its
    // apportioned transfers. flores sets flRepasseFlores.
    auto novoLocal = [&](qint64 filial, const char *nome, int tipo, bool tombamento, bool cd, bool flores) {
        const qint64 id = insert(db, QStringLiteral("estLocal"),
                                 {{QStringLiteral("nmLocal"), QString::fromUtf8(nome)}, {QStringLiteral("idFilial"), filial}, {QStringLiteral("idTipoLocal"), tipo},
                                  {QStringLiteral("flTombamento"), tombamento ? 1 : 0}, {QStringLiteral("flDesativado"), 0},
                                  {QStringLiteral("flCentroDistribuicao"), cd ? 1 : 0}, {QStringLiteral("flRepasseFlores"), flores ? 1 : 0}});
        locais.append({id, filial, tombamento, tipo});
        return id;
    };
    // Every branch gets a store room, a shop and an asset location. Only the first branch by id
    // also gets the distribution centre, flower shop, truck and CPD.
    for (int i = 0; i < filiais.size(); ++i) {
        const qint64 f = filiais.at(i);
        novoLocal(f, "ALMOXARIFADO", 1, false, false, false);
        novoLocal(f, "LOJA", 2, false, false, false);
        novoLocal(f, "PATRIMÔNIO", kTipoLocalTombamento, true, false, false);
        if (i == 0) {
            novoLocal(f, "CENTRO DE DISTRIBUIÇÃO", 3, false, true, false);
            novoLocal(f, "FLORICULTURA", 5, false, false, true);
            novoLocal(f, "CAMINHÃO DE ENTREGA", 4, false, false, false);
            // The CPD is linked to every branch, its own included.
            const qint64 cpd = novoLocal(f, "CPD", 10, false, false, false);
            for (qint64 g : filiais)
                insert(db, QStringLiteral("estCpdLocalFilial"), {{QStringLiteral("idLocal"), cpd}, {QStringLiteral("idFilial"), g}});
        }
    }
    // Inserted directly rather than through novoLocal, so this deactivated location gets no stock
    // and no user links.
    if (!filiais.isEmpty())
        insert(db, QStringLiteral("estLocal"),
               {{QStringLiteral("nmLocal"), QStringLiteral("DEPÓSITO ANTIGO")}, {QStringLiteral("idFilial"), filiais.first()}, {QStringLiteral("idTipoLocal"), 3},
                {QStringLiteral("flDesativado"), 1}});

    // the administrator (and the other users of the earlier areas)
    qint64 admin = 0;
    // Everyone except the administrator, each with the branch that limits their location links.
    QList<QPair<qint64, qint64>> usuarios;   // user, branch (0 = unknown)
    // Without the user table admin stays 0, the movements carry a null user, and no user links are
    // made.
    if (hasTable(db, QStringLiteral("segUsuario"))) {
        // Looked up in lower case because columnsOf stores names that way.
        const bool comFilial = columnsOf(db, QStringLiteral("segUsuario")).contains(QStringLiteral("idfilial"));
        // The branch column is selected only when the table has it; otherwise value(2) is never
        // read.
        QSqlQuery u = run(db, QStringLiteral("SELECT idPessoa, nmLogin%1 FROM segUsuario ORDER BY idPessoa").arg(comFilial ? QStringLiteral(", idFilial") : QString()));
        while (u.next()) {
            // The login is compared without letter case; if several match, the last one by
            // idPessoa becomes the administrator.
            if (u.value(1).toString().compare(QLatin1String("admin"), Qt::CaseInsensitive) == 0)
                admin = u.value(0).toLongLong();
            else
                usuarios.append({u.value(0).toLongLong(), comFilial ? u.value(2).toLongLong() : 0});
        }
    }

    // stock: opening record, a purchase and some consumption, with qtAtual equal to their result
    const QVariant usuario = admin > 0 ? QVariant(admin) : QVariant();
    // The stock row stores the result of its movements as qtAtual; the movements below must add up
    // to it.
    const QString il = QStringLiteral("INSERT INTO estItemLocal (idItem, idLocal, qtAtual, qtIdeal, qtSeguranca, qtReposicao, qtTeto, vlCompra, vlVenda, "
                                      "vlVendaVista, vlLocacao, flDesativado, dtCadastro) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)");
    // Prepared once and rebound for every movement, which avoids parsing the same INSERT for each
    // item and location.
    QSqlQuery mov(db);
    mov.prepare(QStringLiteral("INSERT INTO estMovimento (dtMovimento, dsMovimento, qtMovimento, vlMovimento, cdDocumento, idItemLocal, idTipoMovimento, "
                               "idUsuario, flAlterouEstoque) VALUES (?,?,?,?,?,?,?,?,?)"));
    // Binds by position and throws DbError with the database's text on failure, so a bad movement
    // stops the load.
    auto exec = [](QSqlQuery &q, const QVariantList &values) {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        if (!q.exec())
            throw DbError(q.lastError().databaseText());
    };
    // Writes the stock row and its history so qtAtual = opening + purchase − consumption. For
    // example 12 + 8 − 5 leaves 15.
    auto itemLocal = [&](const Item &item, const Local &local, int abertura, int compra, int consumo) {
        const bool semContagem = item.flags & SemContagem;
        // Uncounted items keep no quantities, and their opening movement carries zero.
        if (semContagem)
            abertura = compra = consumo = 0;
        // Cost is the item price ±5%; the sale price is then 1.35 to 1.8 times that cost, so a
        // 10.00 item might cost 10.20 and sell at 15.30.
        const double custo = money(item.preco * factor(0.95, 1.05));
        const double venda = money(custo * factor(1.35, 1.8));
        // No draw is made for uncounted items, because the ternary skips between. The other limits
        // follow from ideal with integer division: 50 gives safety 12, reorder 16 and ceiling 100.
        // vlVendaVista is 95% of the sale price, and vlLocacao is 8% of the item price for
        // rentals.
        const int ideal = semContagem ? 0 : between(10, 60);
        // Opened 120 days back, at a random second within the first eight hours of that moment.
        const QString aberto = ServerClock::toStorage(base.addDays(-120).addSecs(between(0, 8 * 3600)));
        const qint64 id = insertKey(db, il,
                                    {item.id, local.id, abertura + compra - consumo, ideal, semContagem ? 0 : ideal / 4, semContagem ? 0 : ideal / 3,
                                     semContagem ? 0 : ideal * 2, custo, venda, money(venda * 0.95), (item.flags & Locacao) ? money(item.preco * 0.08) : 0.0,
                                     0, aberto},
                                    QStringLiteral("idItemLocal"));
        // The barcode is derived from the new key, so it can only be written after the insert.
        run(db, QStringLiteral("UPDATE estItemLocal SET cdBarras = ? WHERE idItemLocal = ?"), {barcodeFor(id), id});
        // Always written, even for zero quantity, with flAlterouEstoque 0; its value is opening ×
        // cost.
        exec(mov, {aberto, QStringLiteral("Cadastro inicial de item"), abertura, money(abertura * custo), QVariant(), id, kTipoMovimentoCadastroInicial, usuario, 0});
        // Elements of a braced list are evaluated left to right, so the date is drawn before the
        // invoice number and the sequence stays repeatable. The purchase falls 20 to 90 days back,
        // between 8h and 17h.
        if (compra > 0)
            exec(mov, {ServerClock::toStorage(base.addDays(-between(20, 90)).addSecs(between(8 * 3600, 17 * 3600))),
                       QStringLiteral("Compra conforme nota fiscal"), compra, money(compra * custo), QStringLiteral("NF %1").arg(between(10000, 99999)), id, 3,
                       usuario, 1});
        // Consumption is valued at the sale price, not the cost, and falls 1 to 19 days back.
        if (consumo > 0)
            exec(mov, {ServerClock::toStorage(base.addDays(-between(1, 19)).addSecs(between(8 * 3600, 17 * 3600))),
                       QStringLiteral("Consumo do setor administrativo"), consumo, money(consumo * venda), QVariant(), id, 5, usuario, 1});
    };
    // Counts every location from 1, the skipped ones too, so the skip pattern differs from one
    // location to the next.
    int li = 0;
    for (const Local &local : locais) {
        ++li;
        // Asset and CPD locations hold no ordinary stock.
        if (local.tombamento || local.tipo == 10)
            continue;
        for (int k = 0; k < itens.size(); ++k) {
            const Item &item = itens.at(k);
            // Besides assets and deactivated items, about one item in three is skipped per
            // location. With li = 1, items k = 2, 5, 8 and so on are left out.
            if ((item.flags & (Tombamento | Desativado)) || (k + li) % 3 == 0)
                continue;
            if (local.tipo == 5 && item.grupo != 8)
                continue;   // the flower shop keeps flowers only
            // Purchases come on every fourth item and consumption on every fifth. Consumption
            // never exceeds opening plus purchase, so qtAtual is never negative.
            const int abertura = between(0, 40);
            const int compra = (k % 4 == 0) ? between(5, 30) : 0;
            const int consumo = (k % 5 == 0) ? between(0, abertura + compra) : 0;
            itemLocal(item, local, abertura, compra, consumo);
        }
    }
    // each tagged asset sits with quantity 1 in the asset location of one branch
    QList<Local> patrimonio;
    // Asset locations are collected in creation order, one per branch.
    for (const Local &l : locais)
        if (l.tombamento)
            patrimonio << l;
    // Assets go round-robin over the asset locations: with three branches, assets 0, 3 and 6 land
    // in the first. Without branches none are placed.
    for (int i = 0; i < bens.size() && !patrimonio.isEmpty(); ++i) {
        // Each id in bens was appended to itens by novoItem, so this search finds an item.
        const Item *item = nullptr;
        for (const Item &it : itens)
            if (it.id == bens.at(i))
                item = &it;
        // A tagged asset gets quantity 1 and only its opening movement, since purchase and
        // consumption are zero.
        itemLocal(*item, patrimonio.at(i % patrimonio.size()), 1, 0, 0);
    }

    // who sees what: every granting security group sees every item type and movement type; the administrator
    // works in every location and item group, the other users in their branch's locations
    QList<qint64> gruposSeguranca;
    // Without the security group table no visibility links are written.
    if (hasTable(db, QStringLiteral("segGrupo"))) {
        // groups that deny operations grant nothing else either
        const bool exclusao = columnsOf(db, QStringLiteral("segGrupo")).contains(QStringLiteral("flexclusao"));
        QSqlQuery g = run(db, QStringLiteral("SELECT idGrupo FROM segGrupo %1 ORDER BY idGrupo").arg(exclusao ? QStringLiteral("WHERE flExclusao = 0") : QString()));
        while (g.next())
            gruposSeguranca << g.value(0).toLongLong();
    }
    // Every group gets all item types and all movement types, inactive ones included.
    for (qint64 g : gruposSeguranca) {
        for (const TipoItem &t : kTipos)
            insert(db, QStringLiteral("estGrupoTipoItem"), {{QStringLiteral("idGrupo"), g}, {QStringLiteral("idTipoItem"), t.id}});
        for (const TipoMovimento &t : kTiposMovimento)
            insert(db, QStringLiteral("segVisibilidadeTipoMovimento"), {{QStringLiteral("idTipoMovimento"), t.id}, {QStringLiteral("idGrupo"), g}});
    }
    // The administrator gets every listed location, assets and CPD included, and every item group,
    // the deactivated one too.
    if (admin > 0) {
        for (const Local &l : locais)
            insert(db, QStringLiteral("estUsuarioLocal"), {{QStringLiteral("idUsuario"), admin}, {QStringLiteral("idLocal"), l.id}});
        for (const Grupo &g : kGrupos)
            insert(db, QStringLiteral("estUsuarioGrupo"), {{QStringLiteral("idUsuario"), admin}, {QStringLiteral("idGrupo"), g.id}});
    }
    // Another user gets every non-asset location of their branch, or of all branches when the
    // branch is unknown (0). Group 11 and deactivated groups are left out of their item groups.
    for (const auto &[u, filial] : usuarios) {
        for (const Local &l : locais)
            if (!l.tombamento && (filial == 0 || l.filial == filial))
                insert(db, QStringLiteral("estUsuarioLocal"), {{QStringLiteral("idUsuario"), u}, {QStringLiteral("idLocal"), l.id}});
        for (const Grupo &g : kGrupos)
            if (g.id != 11 && !g.desativado)
                insert(db, QStringLiteral("estUsuarioGrupo"), {{QStringLiteral("idUsuario"), u}, {QStringLiteral("idGrupo"), g.id}});
    }
}

// Transfers waiting in the demo: a dispatch and a receiving room in FILIAL CENTRO that only the
// administrator works in (the demo users' first logins see nothing pending), three transfers sent
// between them and not yet accepted, one of them with a deletion request; item blocks per type,
// attachment rights for the stock clerks and a few movements whose description is too short.
void fillDemoMovimentos(QSqlDatabase &db)
{
    // Both the user table and the branch table must exist, or nothing is written.
    if (!hasTable(db, QStringLiteral("segUsuario")) || !hasTable(db, QStringLiteral("tbgFilial")))
        return;
    QSqlQuery a = run(db, QStringLiteral("SELECT idPessoa FROM segUsuario WHERE nmLogin = 'admin'"));
    // The two rooms are placed in branch 2, so that branch must exist, and so must the admin
    // login.
    QSqlQuery f = run(db, QStringLiteral("SELECT idFilial FROM tbgFilial WHERE idFilial = 2"));
    if (!a.next() || !f.next())
        return;
    const qint64 admin = a.value(0).toLongLong();
    const QDateTime base = ServerClock::now();
    // Each room is a type 1 location linked to the administrator only.
    auto local = [&](const char *nome) {
        const qint64 id = insert(db, QStringLiteral("estLocal"),
                                 {{QStringLiteral("nmLocal"), QString::fromUtf8(nome)}, {QStringLiteral("idFilial"), 2}, {QStringLiteral("idTipoLocal"), 1},
                                  {QStringLiteral("flTombamento"), 0}, {QStringLiteral("flDesativado"), 0}, {QStringLiteral("flCentroDistribuicao"), 0},
                                  {QStringLiteral("flRepasseFlores"), 0}});
        insert(db, QStringLiteral("estUsuarioLocal"), {{QStringLiteral("idUsuario"), admin}, {QStringLiteral("idLocal"), id}});
        return id;
    };
    // The purchases step looks up RECEBIMENTO by name for its own unaccepted transfer. It picks
    // destinations named ALMOXARIFADO, so neither room becomes one of those.
    const qint64 expedicao = local("EXPEDIÇÃO"), recebimento = local("RECEBIMENTO");

    // Takes the first four active, counted, non-asset items with a positive purchase price, by id.
    QList<QPair<qint64, double>> itens;   // item, purchase price
    QSqlQuery i = run(db, QStringLiteral("SELECT idItem, vlCompra FROM estItem WHERE flDesativado = 0 AND flTombamento = 0 AND flSemContagem = 0"
                                         " AND vlCompra > 0 ORDER BY idItem"));
    // Fewer items only mean fewer rooms' stock rows and transfers; an empty catalogue leaves just
    // the two rooms.
    while (i.next() && itens.size() < 4)
        itens.append({i.value(0).toLongLong(), i.value(1).toDouble()});
    // Only quantity, prices and date vary; the stock limits are fixed at 10, 2, 3 and 40.
    const QString il = QStringLiteral("INSERT INTO estItemLocal (idItem, idLocal, qtAtual, qtIdeal, qtSeguranca, qtReposicao, qtTeto, vlCompra, vlVenda,"
                                      " vlVendaVista, vlLocacao, flDesativado, dtCadastro) VALUES (?,?,?,10,2,3,40,?,?,?,0,0,?)");
    const QString mov = QStringLiteral("INSERT INTO estMovimento (dtMovimento, dsMovimento, qtMovimento, vlMovimento, idItemLocal, idTipoMovimento, idUsuario,"
                                       " idLocalTransferencia, flAlterouEstoque, vlCompraRateio) VALUES (?,?,?,?,?,?,?,?,?,?)");
    // Stock rows and opening records are all dated 30 days back.
    const QVariant criado = ServerClock::toStorage(base.addDays(-30));
    // Counts items; the post-increment below makes it 1, 2 and 3 for the first three items, and
    // the transfer quantity, date and branches depend on it.
    int n = 0;
    for (const auto &[item, preco] : itens) {
        const double venda = money(preco * 1.5);
        // The origin opens with 20 units; the receiving room opens empty.
        const qint64 origem = insertKey(db, il, {item, expedicao, 20, preco, venda, venda, criado}, QStringLiteral("idItemLocal"));
        const qint64 destino = insertKey(db, il, {item, recebimento, 0, preco, venda, venda, criado}, QStringLiteral("idItemLocal"));
        for (qint64 k : {origem, destino})
            run(db, QStringLiteral("UPDATE estItemLocal SET cdBarras = ? WHERE idItemLocal = ?"), {barcodeFor(k), k});
        // The opening record matches the origin's 20 units and does not count as a stock change.
        insertKey(db, mov, {criado, QStringLiteral("Cadastro inicial de item"), 20, money(20 * preco), origem, kTipoMovimentoCadastroInicial, admin,
                            QVariant(), 0, QVariant()}, QStringLiteral("idMovimento"));
        // The fourth item breaks here with n at 3, after its opening record but before any
        // transfer.
        if (n++ == 3)
            break;   // the last item waits in stock, for a transfer tried by hand
        // Quantities 3, 4 and 5 for n = 1, 2, 3.
        const int qt = 2 + n;
        // n = 1 is dated 2 days and 1 hour back, n = 2 is 4 days and 2 hours back, and so on.
        const QVariant quando = ServerClock::toStorage(base.addDays(-2 * n).addSecs(-3600 * n));
        // No idMovimentoConfirma is written, so the transfer stays unaccepted. Its apportionment
        // value is already set to quantity × price, so the list of transfers still missing that
        // value leaves it out.
        const qint64 t = insertKey(db, mov, {quando, QStringLiteral("Reposição da sala de recebimento"), qt, money(qt * preco), origem, 50, admin,
                                             recebimento, 1, money(qt * preco)},
                                   QStringLiteral("idMovimento"));
        // Only the origin drops now; the receiving room's quantity stays 0 while the transfer is
        // pending.
        run(db, QStringLiteral("UPDATE estItemLocal SET qtAtual = qtAtual - ? WHERE idItemLocal = ?"), {qt, origem});
        // The deletion request copies the transfer's date, quantity, user, item local and
        // destination, and is dated a day back.
        if (n == 2)
            insert(db, QStringLiteral("estMovimentoTransferenciaExclusao"),
                   {{QStringLiteral("idMovimento"), t}, {QStringLiteral("dtMovimento"), quando}, {QStringLiteral("qtMovimento"), qt},
                    {QStringLiteral("idUsuarioMovimento"), admin}, {QStringLiteral("idItemLocal"), origem},
                    {QStringLiteral("idLocalTransferencia"), recebimento}, {QStringLiteral("idUsuarioSolicita"), admin},
                    {QStringLiteral("dsSolicitacao"), QStringLiteral("Item enviado em duplicidade; a sala já tinha recebido esta reposição.")},
                    {QStringLiteral("dtSolicitacao"), ServerClock::toStorage(base.addDays(-1))}});

        // short descriptions for the audit report
        insertKey(db, mov, {ServerClock::toStorage(base.addDays(-n).addSecs(-1800)), n == 1 ? QVariant() : QVariant(QStringLiteral("ok")), 1, preco,
                            origem, 1, admin, QVariant(), 1, QVariant()},
                  QStringLiteral("idMovimento"));
        // The type 1 movement of one unit is an entry, so the origin rises by one. The first
        // item's movement has a null description and the others "ok". The origins end at 18, 17
        // and 16, and the fourth stays at 20.
        run(db, QStringLiteral("UPDATE estItemLocal SET qtAtual = qtAtual + 1 WHERE idItemLocal = ?"), {origem});
    }

    // blocks: the first two items may not be donated nor written off as losses
    for (int k = 0; k < 2 && k < itens.size(); ++k)
        for (int tipo : {99, 7})
            if (run(db, QStringLiteral("SELECT 1 FROM estTipoMovimento WHERE idTipoMovimento = ?"), {tipo}).next())
                insert(db, QStringLiteral("estTipoMovimentoBloqueiaItem"), {{QStringLiteral("idTipoMovimento"), tipo}, {QStringLiteral("idItem"), itens.at(k).first}});

    // the stock clerks may attach and remove files of movements
    if (hasTable(db, QStringLiteral("SegOperacaoGrupo")) && run(db, QStringLiteral("SELECT 1 FROM segGrupo WHERE idGrupo = 2")).next())
        for (int codigo : {105240020, 105240021})
            run(db, QStringLiteral("INSERT INTO SegOperacaoGrupo (idGrupo, idOperacao) SELECT 2, idOperacao FROM SegOperacao O WHERE cdOperacao = ?"
                                   " AND NOT EXISTS (SELECT 1 FROM SegOperacaoGrupo G WHERE G.idGrupo = 2 AND G.idOperacao = O.idOperacao)"),
                {codigo});
}

}
