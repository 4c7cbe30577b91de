#pragma once
#include <QList>
#include "centraldb/Schema.h"

// Pieces of the assets area shared by its schema, procedures and demo data.
namespace Assets {

// Tagging records, patrimony items, registries, attachments and history: steps 4001-4049, demo 4090.
void registerProcedures();
// Demo rows of step 4090 (AssetsDemo.cpp).
void fillDemo(QSqlDatabase &db);

// Asset transfers, rentals and the report views: steps 4050-4089, demo 4095.
QList<SchemaStep> stepsTransferencias();
void registerProceduresTransferencias();

}
