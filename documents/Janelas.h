#pragma once
#include "documents/FileStorage.h"

// Registers the document windows: protocols and the attachment viewers (viewers are also opened
// by other areas by class name, with their list of files).
//
// Opened through RegistroJanelas::chama(className, arguments):
//
//   "TfrmVerArquivosNaNuvem"  the cloud file browser, an MDI child (modal with "modal" = true)
//       "arquivos"   QStringList: object keys under "pasta", or full "https://..." addresses
//       "nomes"      QStringList (optional): the shown name of each entry (else the address's file name)
//       "pasta"      QString: the key prefix ("varnelo-veiculo/"; a trailing "/" is added)
//       "bucket"     QString (optional): the bucket (else the configured one)
//       "modal"      bool (optional)
//     answer: none.
//
//   "TfrmVisualizaArquivo"    the document viewer
//       "endereco"   QString: one address to show (the contract window's use), or
//       "documentos" QVariantList of QVariantMap {"chave", "tipo" (shown name), "arquivo"
//                    (file name under "base", or a full "https://..." address), "status"}
//       "base"       QString (optional): base address of the list's file names
//       "modal"      bool (optional)
//     answer: none.
namespace Documentos {
void registraJanelas();

// The session's file store, from the program's settings.
TArmazenamento Armazenamento();
}
