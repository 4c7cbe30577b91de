#pragma once
#include "documents/StorageSettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Addresses the attachment viewers fetch or show.
namespace Visualizacao {

// The address as it is fetched: "http://" goes as "https://" unless the web server is configured
// for plain HTTP ([ServidorWeb] Esquema=http).
QString EnderecoSeguro(const QString &endereco, const StorageSettings &settings);

// GET of a full address into memory (user agent "Mozilla/5.0", redirects followed, but never
// from HTTPS down to HTTP). Throws StorageError.
QByteArray BaixaEndereco(const QString &endereco, const StorageSettings &settings);

// Whether the embedded browser may go to `url`: the generated page ("about:blank", data:) and
// the addresses the window was given, nothing else.
bool NavegacaoPermitida(const QString &url, const QStringList &permitidos);

// A name from an address or a stored name as a bare, cleaned file name (never a path).
QString NomeArquivoSeguro(const QString &nome);

}
