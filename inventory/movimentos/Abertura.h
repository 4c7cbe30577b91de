#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>

// The opening stock of a new item local: one movement of the 'CADASTRO INICIAL' type that records
// the quantity the item local was created with. The quantity is already in the item local, so the
// movement never moves stock again (@AlteraEstoqueLocal false).
namespace Inventario {

// Key of the opening movement type (looked up by its name); null when the catalogue has none.
QVariant TipoMovimentoAbertura();

// Shown when TipoMovimentoAbertura() finds nothing: no item local may be created then.
QString MensagemSemTipoAbertura();

struct TAbertura {
    qint64 idItemLocal = 0;
    qint64 quantidade = 0;
    double valorUnitario = 0;      // the movement's value is quantity x unit value
    QString descricao;
    QDateTime data;                // the server's clock when empty
    QVariant tipo;                 // TipoMovimentoAbertura() when null
};

// Writes the opening movement (SPIestMovimento). Raises DbError when the type is missing or the
// procedure refuses; call it inside the transaction that created the item local.
void RegistraAbertura(const TAbertura &abertura);

}
