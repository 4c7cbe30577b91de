#pragma once
#include <QSqlDatabase>

// The pieces of the stock counts and item access rules (BalancoSchema.cpp and its neighbours).
namespace Inventory {

// Item group of the uniforms whose request limits the payroll keeps per job title.
constexpr int kGrupoFardamento = 17;

// SPIestBalanco, SPUestBalanco, SPDestBalanco, SPIestItemBalanco (BalancoProcedures.cpp).
void registerProceduresContagem();
// Permitted item groups and uniform limits (AcessosProcedures.cpp).
void registerProceduresAcessos();
// Counts, direct item-type rights and uniform limits of the demo (BalancoDemo.cpp).
void fillDemoBalanco(QSqlDatabase &db);

}
