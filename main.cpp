/*
 * Starts the application. It sets the login step the main window runs, installs the update
 * download, registers each module's windows together with the pending-items and basic-listing
 * entries, and then runs with a factory that creates the main window.
 */
#include "app/Application.h"
#include "app/Login.h"
#include "addresses/Janelas.h"
#include "app/Principal.h"
#include "app/pendencias/Pendencias.h"
#include "assets/Janelas.h"
#include "documents/DownloadAtualizacao.h"
#include "documents/Janelas.h"
#include "fleet/Janelas.h"
#include "inventory/Janelas.h"
#include "reports/ListagensBasicas.h"

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    TfrmPrincipal::RodaLogin = [](TfrmPrincipal &f) { return TfrmLogin::Executa(f); };
    DownloadAtualizacao::instala();
    Inventario::registraJanelas();
    Enderecos::registraJanelas();
    Documentos::registraJanelas();
    Frota::registraJanelas();
    Patrimonio::registraJanelas();
    Pendencias::registra();
    ListagensBasicas::registra();
    return app.run([] { return new TfrmPrincipal(); });
}
