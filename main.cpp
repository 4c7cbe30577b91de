#include "Application.h"
#include "DownloadAtualizacao.h"
#include "Janelas.h"
#include "ListagensBasicas.h"
#include "Login.h"
#include "Principal.h"

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    TfrmPrincipal::RodaLogin = [](TfrmPrincipal &f) { return TfrmLogin::Executa(f); };
    DownloadAtualizacao::instala();
    Inventario::registraJanelas();
    ListagensBasicas::registra();
    return app.run();
}
