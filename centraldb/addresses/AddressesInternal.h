#pragma once
#include <QSqlDatabase>

// Pieces of the addresses area shared by its schema, procedures and demo rows.
namespace Enderecos {

void registerProcedures();
void fillDemo(QSqlDatabase &db);

}
