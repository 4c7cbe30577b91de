#pragma once

// Registers the document windows: protocols and the attachment viewers (viewers are also opened
// by other areas by class name, with their list of files).
namespace Documentos {
void registraJanelas();
}
