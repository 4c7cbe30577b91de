/*
 * Adds each fleet register class to the window registry, then adds one named call that opens the
 * active-employee picker as a modal dialog and hands back the chosen employee.
 */
#include "fleet/Janelas.h"
#include "app/RegistroForm.h"
#include "fleet/registros/CadLocalServico.h"
#include "fleet/registros/CadMarca.h"
#include "fleet/registros/CadModelo.h"
#include "fleet/registros/CadSeguradora.h"
#include "fleet/registros/CadSeguro.h"
#include "fleet/registros/CadServico.h"
#include "fleet/registros/CadSubTipoFrota.h"
#include "fleet/registros/CadTipoFrota.h"
#include "fleet/registros/CadTipoHistorico.h"
#include "fleet/registros/CadTipoManutencao.h"
#include "fleet/registros/CadTipoVeiculo.h"
#include "fleet/visibilidade/CadVisibilidadeUsuarioSubTipoFrota.h"
#include "fleet/visibilidade/CadVisibilidadeUsuarioTipoFrota.h"
#include "fleet/veiculos/CadVeiculo.h"
#include "fleet/veiculos/ListaFuncionarioAtivo.h"

#include <QWidget>

using RegistroJanelas::registraForm;

namespace Frota {

void registraJanelas()
{
    registraForm<TfrmCadMarca>();
    registraForm<TfrmCadModelo>();
    registraForm<TfrmCadTipoVeiculo>();
    registraForm<TfrmCadTipoFrota>();
    registraForm<TfrmCadSubTipoFrota>();
    registraForm<TfrmCadTipoManutencao>();
    registraForm<TfrmCadTipoHistorico>();
    registraForm<TfrmCadSeguradora>();
    registraForm<TfrmCadSeguro>();
    registraForm<TfrmCadServico>();
    registraForm<TfrmCadLocalServico>();
    registraForm<TfrmCadVisibilidadeUsuarioTipoFrota>();
    registraForm<TfrmCadVisibilidadeUsuarioSubTipoFrota>();
    registraForm<TfrmCadVeiculo>();
    // the active-employee picker: {"parent": QWidget *}; answers {"idFuncionario", "nmFuncionario"} or nothing
    RegistroJanelas::registraChamada(QStringLiteral("TfrmListaFuncionarioAtivo"), [](const QVariantMap &args) -> QVariant {
        // The dialog is a local object, so it is destroyed when the call returns. Its parent is
        // the widget under "parent", or null when that key is missing or holds another type.
        TfrmListaFuncionarioAtivo dlg(args.value(QStringLiteral("parent")).value<QWidget *>());
        // Any result other than OK, such as cancel or close, answers an invalid QVariant, which
        // tells the caller that nothing was chosen.
        if (dlg.exec() != ModalResult::OK)
            return {};
        // Both fields are read after exec returns, while the dialog still exists, and are packed
        // under the key names that callers look up.
        return QVariantMap{{QStringLiteral("idFuncionario"), dlg.idFuncionario}, {QStringLiteral("nmFuncionario"), dlg.nmFuncionario}};
    });
}

}
