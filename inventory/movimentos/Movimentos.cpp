/*
 * Helpers shared by the movement forms: pick lists for locations and items, lookups of one
 * location or item, line validation, calls to the movement procedures, grid helpers and attachment
 * upload and delete. Location and item lookups reuse the pick-list SQL with an extra key condition
 * inserted before " Order By", so a lookup is limited in the same way as the list. Every procedure
 * call goes through Exige, which turns a -1 return into a DbError carrying the caller's message.
 * Attachments are stored under Bucket with the Prefixo prefix, and an object is deleted only when
 * no other record uses its name.
 */
#include "inventory/movimentos/Movimentos.h"
#include "app/Database.h"
#include "app/Geral.h"
#include "documents/FileStorage.h"
#include "documents/FileUtils.h"
#include "documents/StorageSettings.h"
#include "framework/CampoComBotao.h"
#include "framework/Dialogos.h"
#include "framework/NumericEdits.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

namespace Movimentos {

// ---------- choice lists

int EscolheNaLista(QWidget *dono, const QString &titulo, const QString &campoChave, const QString &campoTexto, const QString &sql,
                   const Valores &valores)
{
    // Binds each named value to the list query before filling the list, so the SQL's placeholders
    // must match the names in valores.
    auto *frm = new TfrmMontaListBox(dono);   // freed with the window that opened it
    frm->lblTitulo->setText(titulo);
    frm->flFilterQry = true;
    frm->CampoChave = campoChave;
    frm->CampoString = campoTexto;
    frm->qryDados->setSql(sql);
    for (const auto &[nome, valor] : valores)
        frm->qryDados->bind(nome, valor);
    frm->MontaListBox();
    // Cancelling returns 0; on OK the key is read from the query's current row, the one chosen in
    // the list.
    if (frm->exec() != ModalResult::OK)
        return 0;
    return int(frm->qryDados->field(campoChave).asInteger());
}

std::pair<QLineEdit *, QToolButton *> CampoEscolha(QWidget *pai, QFormLayout *f, const QString &rotulo, const char *nomeCampo, const char *nomeBotao, const QString &dica)
{
    // The field is read-only; its value is meant to come from the button's pick list.
    auto *campo = new QLineEdit(pai);
    campo->setObjectName(QString::fromLatin1(nomeCampo));
    campo->setReadOnly(true);
    campo->setPlaceholderText(dica);
    QToolButton *b = CampoComBotao::Botao(pai, nomeBotao);
    f->addRow(rotulo, CampoComBotao::Linha(pai, campo, b));
    return {campo, b};
}

QString SqlLocais()
{
    // Only active locations linked to the user in estUsuarioLocal; :idUsuario must be bound.
    return QStringLiteral("Select V.idLocal, CONCAT(V.nmLocal, ' / ', V.nmFilial) As nmLocalFilial, V.flCentroDistribuicao From vwestLocal V (NoLock)"
                          " Inner Join estUsuarioLocal UL (NoLock) On UL.idLocal = V.idLocal"
                          " Where UL.idUsuario = :idUsuario And V.flDesativado = 0 Order By V.nmFilial, V.nmLocal");
}

QString SqlItens()
{
    // Only active items of the location that are not blocked for the movement type :idTipo and
    // whose item type belongs to a group of user :idUsuario.
    return QStringLiteral(
        "Select IL.idItemLocal, IL.idItem, IL.nmItem, IL.cdBarras, IL.flSemContagem, IL.nmUnidade, IL.sgUnidade From vwItemLocal IL (NoLock)"
        " Where IL.idLocal = :idLocal And IL.flDesativado = 0 And IL.ItemDesativado = 0 And IL.flTombamento = 0"
        " And Not Exists (Select 1 From estTipoMovimentoBloqueiaItem B (NoLock) Where B.idTipoMovimento = :idTipo And B.idItem = IL.idItem)"
        " And Exists (Select 1 From estGrupoTipoItem GTI (NoLock) Inner Join segUsuarioGrupo SUG (NoLock) On SUG.idGrupo = GTI.idGrupo"
        " Where GTI.idTipoItem = IL.idTipoItem And SUG.idPessoa = :idUsuario)"
        " Order By IL.nmItem");
}

Local LeLocal(int idLocal)
{
    // Rejects a location the user could not pick: an id outside the user's active locations
    // returns an empty Local.
    TQuery q(SqlLocais().replace(QStringLiteral(" Order By"), QStringLiteral(" And V.idLocal = :idLocal Order By")));
    q.bind(QStringLiteral(":idUsuario"), Geral().idUsuario);
    q.bind(QStringLiteral(":idLocal"), idLocal);
    q.open();
    Local r;
    // Not found returns r as built, without setting id.
    if (q.eof())
        return r;
    r.id = idLocal;
    r.centroDistribuicao = q.field(QStringLiteral("flCentroDistribuicao")).asBoolean();
    r.nome = q.field(QStringLiteral("nmLocalFilial")).asString();
    return r;
}

Item LeItem(int idLocal, int idTipo, int idItemLocal)
{
    Item r;
    // Without a location no query runs and an empty Item is returned.
    if (idLocal <= 0)
        return r;
    TQuery q(SqlItens().replace(QStringLiteral(" Order By"), QStringLiteral(" And IL.idItemLocal = :id Order By")));
    q.bind(QStringLiteral(":idLocal"), idLocal);
    q.bind(QStringLiteral(":idTipo"), idTipo);
    q.bind(QStringLiteral(":idUsuario"), Geral().idUsuario);
    q.bind(QStringLiteral(":id"), idItemLocal);
    q.open();
    if (q.eof())
        return r;
    r.idItemLocal = idItemLocal;
    r.idItem = int(q.field(QStringLiteral("idItem")).asInteger());
    // The name is stored uppercase; unidade joins name and abbreviation, e.g. "Caixa" and "CX"
    // give "Caixa(CX)".
    r.nome = q.field(QStringLiteral("nmItem")).asString().toUpper();
    r.cdBarras = q.field(QStringLiteral("cdBarras")).asString();
    r.semContagem = q.field(QStringLiteral("flSemContagem")).asBoolean();
    r.unidade = QStringLiteral("%1(%2)").arg(q.field(QStringLiteral("nmUnidade")).asString(), q.field(QStringLiteral("sgUnidade")).asString());
    return r;
}

int EscolheLocal(QWidget *dono)
{
    return EscolheNaLista(dono, QStringLiteral("SELECIONE O LOCAL"), QStringLiteral("idLocal"), QStringLiteral("nmLocalFilial"), SqlLocais(),
                          {{QStringLiteral(":idUsuario"), Geral().idUsuario}});
}

int EscolheItem(QWidget *dono, int idLocal, int idTipo)
{
    // Warns and returns 0 instead of opening an item list with no location.
    if (idLocal <= 0) {
        Geral().MSG_OK(QStringLiteral("Escolha um Local para Filtrar os Itens!"));
        return 0;
    }
    return EscolheNaLista(dono, QStringLiteral("SELECIONE O ITEM"), QStringLiteral("idItemLocal"), QStringLiteral("nmItem"), SqlItens(),
                          {{QStringLiteral(":idLocal"), idLocal}, {QStringLiteral(":idTipo"), idTipo}, {QStringLiteral(":idUsuario"), Geral().idUsuario}});
}

qint64 ValorDaLinha(const Local &local, const Item &item, TIntegerEdt *quantidade, TFloatEdt *valor)
{
    auto &g = Geral();
    // Checks run in order and stop at the first failure, showing its message and returning 0; only
    // quantity and value move the focus.
    if (local.id <= 0) {
        g.MSG_OK(QStringLiteral("Escolha o Local!"));
        return 0;
    }
    if (item.idItemLocal <= 0) {
        g.MSG_OK(QStringLiteral("Escolha o Item!"));
        return 0;
    }
    if (quantidade->Valor() <= 0) {
        g.MSG_OK(QStringLiteral("Informe a Qtd.!"));
        quantidade->setFocus();
        return 0;
    }
    // The value is rounded to whole cents before the test, so 12.5 gives 1250 and 0.004 gives 0,
    // which is refused as no value.
    const qint64 centavos = qRound64(valor->Valor() * 100.0);
    if (centavos <= 0) {
        g.MSG_OK(QStringLiteral("Informe o Valor Unitário!"));
        valor->setFocus();
        return 0;
    }
    return centavos;
}

// ---------- the movement procedures

void Parametros(TStoredProc &sp, const Movimento4 &m)
{
    // An empty or blank document number is sent as null; transfer, service order and confirmation
    // are always sent as empty QVariants.
    const QString documento = m.documento.trimmed();
    sp.setParam(QStringLiteral("@dtMovimento"), m.data);
    sp.setParam(QStringLiteral("@dsMovimento"), m.descricao);
    sp.setParam(QStringLiteral("@qtMovimento"), m.qt);
    sp.setParam(QStringLiteral("@vlMovimento"), m.valor);
    sp.setParam(QStringLiteral("@cdDocumento"), documento.isEmpty() ? VarNull() : QVariant(documento));
    sp.setParam(QStringLiteral("@idItemLocal"), m.idItemLocal);
    sp.setParam(QStringLiteral("@idTipoMovimento"), m.idTipo);
    sp.setParam(QStringLiteral("@idUsuario"), Geral().idUsuario);
    sp.setParam(QStringLiteral("@idLocalTransferencia"), QVariant());
    sp.setParam(QStringLiteral("@idOS"), QVariant());
    sp.setParam(QStringLiteral("@idMovimentoConfirma"), QVariant());
    sp.setParam(QStringLiteral("@AlteraEstoqueLocal"), m.alteraEstoque);
    sp.setParam(QStringLiteral("@flAlteraValorItemLocal"), m.alteraValor);
    sp.setParam(QStringLiteral("@vlAlteracaoItemLocal"), m.vlAlteracao);
}

namespace {
void Exige(TStoredProc &sp, const QString &recusa)
{
    // Only a return value of -1 counts as refusal; any other return is accepted.
    sp.execProc();
    if (sp.retorno() == -1)
        throw DbError(recusa);
}
}

int Grava(const Movimento4 &m, const QString &recusa)
{
    TStoredProc sp(nullptr, QStringLiteral("SPIestMovimento4"));
    Parametros(sp, m);
    Exige(sp, recusa);
    // The new movement's key comes back in the output parameter @idMovimento.
    return sp.param(QStringLiteral("@idMovimento")).toInt();
}

void AlteraValorItemLocal(int idItemLocal, double valor, bool entrada, const QString &recusa)
{
    TStoredProc v(nullptr, QStringLiteral("SPUestItemLocalValor"));
    v.setParam(QStringLiteral("@idItemLocal"), idItemLocal);
    v.setParam(QStringLiteral("@valor"), valor);
    // The direction goes to the procedure as 1 for entry and 0 for exit.
    v.setParam(QStringLiteral("@Tipo"), entrada ? 1 : 0);
    Exige(v, recusa);
}

QVariant GravaAnexo(int idMovimento, const QString &nome, const QString &tamanho, const QDateTime &enviado, const QString &recusa)
{
    TStoredProc a(nullptr, QStringLiteral("SPIestArquivoMovimento"));
    a.setParam(QStringLiteral("@idMovimento"), idMovimento);
    a.setParam(QStringLiteral("@nmArquivo"), nome);
    a.setParam(QStringLiteral("@dsTamanho"), tamanho);
    a.setParam(QStringLiteral("@idUsuario"), Geral().idUsuario);
    a.setParam(QStringLiteral("@dtEnviado"), enviado);
    Exige(a, recusa);
    // Returns the new attachment record's key from the output parameter.
    return a.param(QStringLiteral("@idArquivoMovimento"));
}

void MostraErroGeral(const std::exception &e)
{
    // When the cause is exactly ErroGeral it is shown once; otherwise the cause follows it after a
    // blank line.
    const QString causa = QString::fromUtf8(e.what());
    Geral().MSG_OK(causa == ErroGeral ? ErroGeral : ErroGeral + QStringLiteral("\r\r") + causa, true);
}

// ---------- the grid of lines

QTableWidget *Grade(QWidget *pai, const char *nome, const QStringList &titulos)
{
    // Rows are read-only and selected whole; the column count follows the number of titles.
    auto *g = new QTableWidget(0, int(titulos.size()), pai);
    g->setObjectName(QString::fromLatin1(nome));
    g->setHorizontalHeaderLabels(titulos);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    return g;
}

int AdicionaLinha(QTableWidget *g, const QStringList &textos, const QVariant &chave)
{
    // Appends at the end and returns the new row's index; the key is stored only on the first
    // cell, and only when valid.
    const int r = g->rowCount();
    g->insertRow(r);
    for (int c = 0; c < textos.size(); ++c) {
        auto *it = new QTableWidgetItem(textos.at(c));
        if (c == 0 && chave.isValid())
            it->setData(Qt::UserRole, chave);
        g->setItem(r, c, it);
    }
    return r;
}

// ---------- attachments

TArmazenamento Armazenamento()
{
    // Uses the ini settings when an ini is loaded, otherwise defaults based on the temporary
    // folder.
    TGeral &g = Geral();
    return TArmazenamento(g.Ini ? StorageSettings::load(*g.Ini, g.PastaTemporaria) : StorageSettings::defaults(g.PastaTemporaria));
}

// The message is kept as UTF-8 bytes, built once at construction.
FalhaEnvio::FalhaEnvio(const QString &arquivo) : m_texto((QStringLiteral("Não foi possível anexar o arquivo ") + arquivo).toUtf8()) {}

// Returns an empty Anexo when the user cancels the file dialog, with nothing uploaded. On success
// the result carries the local path, the stored name built from a server timestamp and the file,
// and the formatted size; recording it in the database is left to the caller.
Anexo EnviaAnexo(std::initializer_list<QWidget *> ocupados)
{
    Anexo r;
    r.arquivo = Geral().Dialogos().openFileName(QStringLiteral("Abrir arquivo de retorno"), QString(), QString());
    if (r.arquivo.isEmpty())
        return r;
    r.nome = Arquivos::NomeArmazenado(Arquivos::CarimboAnexoServidor(), r.arquivo);
    r.tamanho = Arquivos::FormatarTamanhoDeArquivo(Arquivos::TamanhoDoArquivo(r.arquivo));
    for (QWidget *w : ocupados)
        w->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor and re-enables the widgets; it runs on both success and failure.
    const auto fim = [&] {
        QApplication::restoreOverrideCursor();
        for (QWidget *w : ocupados)
            w->setEnabled(true);
    };
    try {
        // A false result is turned into FalhaEnvio, which the catch below also handles: widgets
        // are restored before it propagates.
        if (!Armazenamento().AWS_S3_EnviarArquivo(Bucket, r.arquivo, Prefixo + r.nome))
            throw FalhaEnvio(r.arquivo);
    } catch (...) {
        fim();
        throw;
    }
    fim();
    return r;
}

void ExcluiAnexo(QTableWidget *g, const std::function<std::pair<QString, int>(int)> &linha)
{
    auto &geral = Geral();
    const int r = g->currentRow();
    // Needs both a current row and a selection before asking.
    if (r < 0 || g->selectedItems().isEmpty()) {
        geral.MSG_OK(QStringLiteral("Selecione o Anexo que deseja excluir!"));
        return;
    }
    if (geral.MSG_SIM_NAO(QStringLiteral("Deseja realmente excluir o anexo selecionado?")) != MsgResult::Yes)
        return;
    // The callback maps the row to its stored name and its record key; a key of 0 or less means a
    // record not yet saved.
    const auto [nome, chave] = linha(r);
    try {
        // The storage object is handled first; the record is deleted, in its own transaction, only
        // when it was saved.
        if (!DescartaObjeto(nome, chave))
            throw std::runtime_error("Não foi possível excluir o arquivo do armazenamento.");
        if (chave > 0) {
            TTransacao t;
            TStoredProc d(nullptr, QStringLiteral("SPDestArquivoMovimento"));
            d.setParam(QStringLiteral("@idArquivoMovimento"), chave);
            t.exige(d, QStringLiteral("O anexo não foi excluído."));
            t.commit();
        }
    } catch (const std::exception &e) {
        // Any failure is shown and the row stays in the grid.
        geral.MSG_OK(QStringLiteral("ERRO: ") + QString::fromUtf8(e.what()), true);
        return;
    }
    // The row is removed only after storage and record deletion both succeeded.
    g->removeRow(r);
    geral.MSG_OK(QStringLiteral("Arquivo excluído com sucesso!"));
}

bool DescartaObjeto(const QString &nome, int excetoChave)
{
    // Counts other records with the same stored name, leaving out the one being deleted; with
    // excetoChave 0 every record with that name counts.
    const int usos = Geral()
                         .Volte(QStringLiteral("Select Count(*) As Qtd From estArquivoMovimento (NoLock) Where nmArquivo = :nm And idArquivoMovimento <> :id"),
                                QStringLiteral("Qtd"), SqlParams{{QStringLiteral(":nm"), nome}, {QStringLiteral(":id"), excetoChave}}, 0)
                         .toInt();
    // When the name is still used elsewhere the object is kept and true is returned; otherwise the
    // result of the storage delete is returned.
    return usos > 0 || Armazenamento().AWS_S3_DeletarArquivo(Bucket, Prefixo + nome);
}

}
