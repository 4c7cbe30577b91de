/*
 * Looks up the opening movement type by its name and writes one SPIestMovimento row for a new item
 * local, filling in the type and date when the caller leaves them empty.
 */
#include "inventory/movimentos/Abertura.h"
#include "app/Geral.h"

namespace Inventario {

QVariant TipoMovimentoAbertura()
{
    return Geral().Volte(QStringLiteral("Select idTipoMovimento From estTipoMovimento (NoLock) Where nmMovimento = 'CADASTRO INICIAL'"),
                         QStringLiteral("idTipoMovimento"));
}

QString MensagemSemTipoAbertura()
{
    return QStringLiteral("O tipo de movimento 'Cadastro Inicial' não foi encontrato. Ele é necessário para que se possa cadastrar itens.\r"
                          "Este item não foi cadastrado!");
}

void RegistraAbertura(const TAbertura &a)
{
    // A caller that already looked the type up saves a second query; a type still null after both
    // raises before any procedure runs.
    const QVariant tipo = a.tipo.isNull() ? TipoMovimentoAbertura() : a.tipo;
    if (tipo.isNull())
        throw DbError(MensagemSemTipoAbertura());
    TStoredProc mov(nullptr, QStringLiteral("SPIestMovimento"));
    // An invalid (empty) date falls back to the server's clock.
    mov.setParam(QStringLiteral("@dtMovimento"), a.data.isValid() ? a.data : Geral().DataServidor());
    mov.setParam(QStringLiteral("@qtMovimento"), a.quantidade);
    mov.setParam(QStringLiteral("@dsMovimento"), a.descricao);
    mov.setParam(QStringLiteral("@cdDocumento"), VarNull());
    // E.g. 5 units at 2.5 give 12.5; the openings written by IncluirItensLocal have 0 units, so 0.
    mov.setParam(QStringLiteral("@vlMovimento"), double(a.quantidade) * a.valorUnitario);
    mov.setParam(QStringLiteral("@idItemLocal"), a.idItemLocal);
    mov.setParam(QStringLiteral("@idTipoMovimento"), tipo);
    mov.setParam(QStringLiteral("@idUsuario"), Geral().idUsuario);
    mov.setParam(QStringLiteral("@idLocalTransferencia"), VarNull());
    mov.setParam(QStringLiteral("@idOS"), VarNull());
    mov.setParam(QStringLiteral("@idMovimentoConfirma"), VarNull());
    mov.setParam(QStringLiteral("@AlteraEstoqueLocal"), false);
    mov.execProc();
    if (mov.retorno() == -1)
        throw DbError(QStringLiteral("O movimento de cadastro inicial não foi incluído."));
}

}
