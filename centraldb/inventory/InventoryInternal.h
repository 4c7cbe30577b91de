#pragma once
#include <QSqlDatabase>
#include <QString>
#include "centraldb/Schema.h"

// Pieces of the inventory area shared by its schema, procedures and demo data.
namespace Inventory {

// Movement type of an item local's opening stock (looked up by name 'CADASTRO INICIAL' as well).
constexpr int kTipoMovimentoCadastroInicial = 13;
// Location type of the places that hold tagged fixed assets.
constexpr int kTipoLocalTombamento = 8;

// Barcode of an item local: its key in nine digits plus a check digit (GTIN weighting), so a
// misread label is caught by the scanner and two item locals never share a code.
QString barcodeFor(qint64 idItemLocal);

void registerProcedures();
void fillDemo(QSqlDatabase &db);
// Transfers awaiting acceptance, item blocks per type and short-description movements.
void fillDemoMovimentos(QSqlDatabase &db);

// Purchases, corrections, apportionment and instalment prices: steps 500-599.
QList<SchemaStep> stepsCompras();
void registerProceduresCompras();
// Stock counts and item access rules: steps 600-699.
QList<SchemaStep> stepsBalanco();
void registerProceduresBalanco();

}
