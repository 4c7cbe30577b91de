#pragma once
#include <QSqlDatabase>

// Pieces of the orders area shared by its schema, procedures and demo data.
namespace Orders {

// Service-order statuses the stock windows rely on.
constexpr int kStatusOSAberta = 1;
constexpr int kStatusOSExecutada = 2;
constexpr int kStatusOSBaixada = 3;

void registerProcedures();
void fillDemo(QSqlDatabase &db);
void fillDemoVigiados(QSqlDatabase &db);

}
