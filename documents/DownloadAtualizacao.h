#pragma once

// Gives the update check and the main window their HTTP download (the app layer cannot reach
// libcurl itself).
namespace DownloadAtualizacao {
void instala();
}
