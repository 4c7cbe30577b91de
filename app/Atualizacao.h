#pragma once
#include "app/Settings.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class TGeral;

// Version check and update: finds a newer active version of this program in the version table,
// decides whether installing it is mandatory, downloads the installer (second address when the
// first fails) and starts it, handing the session over to it.
namespace Atualizacao {

// Bytes received so far and the total expected (0 while unknown).
using Progresso = std::function<void(qint64 recebido, qint64 total)>;
// Downloads `url` into the file `destino` (created or replaced). False with a message in *erro
// when it fails. The program's real one is an HTTP client installed at start-up.
using Downloader = std::function<bool(const QString &url, const QString &destino, Progresso progresso, QString *erro)>;
void setDownloader(Downloader downloader);
const Downloader &downloader();

// Plain HTTP download addresses are refused unless this setting is 1 ("Atualizacao", "PermiteHttp").
inline constexpr TSetting PermiteHttp = Cfg::AtualizacaoPermiteHttp;

// A version as one comparable number: each part left-padded with "0" to two digits, then
// concatenated (2.9.7.3 gives 2090703, 2.10.0.0 gives 2100000).
qint64 NumeroVersao(const QString &v1, const QString &v2, const QString &v3, const QString &v4);

// A newer version found in the version table.
struct TVersao {
    QString nnVersao;              // "a.b.c.d"
    bool VersaoMinima = false;     // flVersaoMinima of this version
    bool PossuiUltimaObrigatoria = true;   // false: a newer mandatory version than the installed one exists
    QString ArquivoOrigem1;
    QString ArquivoOrigem2;
    QString ArquivoDestino;        // file name under the local application-data folder
    QString Parametros;            // installer arguments
    QString HashSHA256;            // expected digest of the installer (empty: not checked)
    bool obrigatoria() const { return VersaoMinima || !PossuiUltimaObrigatoria; }
};

// The newest active version of this program newer than the running one (nullopt when none).
std::optional<TVersao> VersaoMaisNova(TGeral &g);

// The newest active versions of this program, newest first (at most `quantas`), for installing
// a chosen one with BaixaEInstala.
QList<TVersao> UltimasVersoes(TGeral &g, int quantas);

// What the update shows while it works (each may be empty).
struct TInterface {
    std::function<void(const QString &texto)> status;          // the status line
    std::function<void(qint64 recebido, qint64 total)> progresso;   // the progress bar
    std::function<void(int ms)> pausa;                         // waits with the window painted
};

// Who the new program logs in as (login, password and branch of the command line or session).
struct TRelancamento {
    QString Login;
    QString Senha;
    QString Filial;
};

// The check run by the login window before the login fields are shown. True when the program
// must end now (the installer was started, or a mandatory update could not be downloaded).
bool VerificaAtualizacao(TGeral &g, const TRelancamento &relancamento, const TInterface &ui);

// Downloads the version's installer and starts it. `pausaObrigatoria`: show "Atualização
// obrigatória encontrada!" for two seconds first. False after showing the failure message when
// no address gave a good file or the installer did not start.
bool BaixaEInstala(TGeral &g, const TVersao &versao, bool pausaObrigatoria, const TRelancamento &relancamento, const TInterface &ui);

// Status text during the download ("Baixando o arquivo de instalação...  45,20%").
QString TextoProgresso(qint64 recebido, qint64 total);

// Where the installer of a version goes: the local application-data folder (the executable's
// folder when there is none) + dsArquivoDestino. Empty when the name would leave that folder.
QString CaminhoDestino(const QString &arquivoDestino);

// Command line of a program started with the session (installer, restart): its own parameters,
// then "Login=" and "Filial=". The password never goes on a command line.
QStringList ArgumentosRelancamento(const QString &parametros, const TRelancamento &relancamento);
// Starts `programa` through the services object with the session's password in its environment
// (Sessao::VariavelSenha) and nowhere else. False when it did not start.
bool IniciaComSessao(TGeral &g, const QString &programa, const QStringList &argumentos, const TRelancamento &relancamento);

}
