#pragma once
#include <QString>

// The five basic listings of the main window's "Impressão" > "Básicos" menu: units, makers,
// suppliers, item groups and movement types, each a query of the data module and a template.
namespace ListagensBasicas {
// Registers them for the menu as "RelUnidades", "RelFabricantes", "RelFornecedores",
// "RelGruposDeItens" and "RelTiposDeMovimento".
void registra();
// Runs one listing by that name and shows its preview.
void imprime(const QString &nome);
}
