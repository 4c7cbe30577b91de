/*
 * Wires the document area into the program. Armazenamento builds a new file-store gateway on every
 * call, from the settings file when one is loaded and from defaults otherwise, both using the
 * temporary folder. registraJanelas registers the protocol forms, the session-start protocol
 * review and the viewers that other areas open by class name.
 */
#include "documents/Janelas.h"
#include "app/Geral.h"
#include "app/InicioSessao.h"
#include "app/RegistroForm.h"
#include "documents/protocolos/CadProtocolo.h"
#include "documents/protocolos/ProtocolosConcluidosOuRejeitados.h"
#include "documents/visualizacao/VerArquivosNaNuvem.h"
#include "documents/visualizacao/VisualizaArquivo.h"

namespace Documentos {

TArmazenamento Armazenamento()
{
    TGeral &g = Geral();
    return TArmazenamento(g.Ini ? StorageSettings::load(*g.Ini, g.PastaTemporaria) : StorageSettings::defaults(g.PastaTemporaria));
}

void registraJanelas()
{
    RegistroJanelas::registraForm<TfrmCadProtocolo>();
    RegistroJanelas::registraForm<TfrmProtocolosConcluidosOuRejeitados>();
    // the start of a session shows the inbox only when it has rows
    InicioSessao::RevisaoProtocolos = [] {
        TfrmProtocolosConcluidosOuRejeitados frm;
        // Carrega returns the number of rows; with none, the window is not shown.
        if (frm.Carrega() > 0)
            frm.exec();
    };
    RegistroJanelas::registraChamada(QStringLiteral("TfrmVerArquivosNaNuvem"), TfrmVerArquivosNaNuvem::Chamada);
    RegistroJanelas::registraChamada(QStringLiteral("TfrmVisualizaArquivo"), TfrmVisualizaArquivo::Chamada);
}

}
