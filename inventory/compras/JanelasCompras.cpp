/*
 * Registers the five purchasing window classes with RegistroJanelas through registraForm. These
 * include the instalment price window and the regional apportionment window.
 */
#include "app/RegistroForm.h"
#include "inventory/Janelas.h"
#include "inventory/compras/AtualizaValoresMovimento.h"
#include "inventory/compras/CadMovEntrada.h"
#include "inventory/compras/CadMovimentoCorrecao.h"
#include "inventory/compras/DefinirValoresParcelas.h"
#include "inventory/compras/RateioRegional.h"

using RegistroJanelas::registraForm;

namespace Inventario {

void registraJanelasCompras()
{
    registraForm<TfrmCadMovEntrada>();
    registraForm<TfrmCadMovimentoCorrecao>();
    registraForm<TfrmAtualizaValoresMovimento>();
    registraForm<TfrmRateioRegional>();
    registraForm<TfrmDefinirValoresParcelas>();
}

}
