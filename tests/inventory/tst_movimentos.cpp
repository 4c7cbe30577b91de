/*
 * Qt Test cases drive the movement window, the movement-type register, the per-type item blocking
 * window and the short-description report against data that init rebuilds for every test. Each
 * case fills widgets as a user would, presses toolbar buttons through clica and answers queued
 * dialogs. It then reads tables back with SQL to check stock, prices and attachment rows.
 * ProcedimentoFalho swaps a stored procedure for one that fails, so a case can check what a failed
 * save leaves behind. The object's lifetime bounds that failure. The data-driven cases take their
 * rows from the matching _data slots.
 */
#include "centraldb/Procedures.h"
#include "documents/FileStorage.h"
#include "framework/NumericEdits.h"
#include "inventory/movimentos/CadMovimento.h"
#include "inventory/movimentos/CadTipoMovimento.h"
#include "inventory/movimentos/MovimentoDescricao.h"
#include "inventory/movimentos/TipoMovimentoBloqueiaItem.h"
#include "reports/Report.h"
#include "reports/ReportDataSet.h"
#include "support_inventory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

namespace {
// Selects the combo entry whose item data equals the key. On a missing key QVERIFY2 marks the test
// failed but returns only from escolhe, so the caller carries on with the previous selection.
void escolhe(QComboBox *c, qint64 chave)
{
    const int i = c->findData(int(chave));
    QVERIFY2(i >= 0, qPrintable(QStringLiteral("chave %1 ausente").arg(chave)));
    c->setCurrentIndex(i);
}

// Keeps the definition registered under nome and adds a copy whose body reports a simulated
// failure through ctx.fail. The destructor adds the kept original back, so a case wraps the object
// in a block to end the failure before its next save. find must return a definition, since its
// result is dereferenced.
struct ProcedimentoFalho {
    ProcDef original;
    ProcedimentoFalho(const QString &nome, TADOConnection &c)
    {
        original = *Procedures::find(c.database(), nome);
        ProcDef falho = original;
        // Only body changes, so the failing copy keeps the original's name and other fields.
        falho.body = [](ProcContext &ctx) { ctx.fail(QStringLiteral("falha simulada")); };
        Procedures::add(falho);
    }
    ~ProcedimentoFalho() { Procedures::add(original); }
};

// Ids of the types inserted by init: PERDA is an exit, AJUSTE an entry, SINISTRO an exit that
// requires attachments, and ROBÔ an automatic entry.
constexpr int kSaida = 70, kEntrada = 71, kComAnexo = 72, kAutomatico = 73;
}

// The movement window: value rules, stock checks, attachments and what it refuses to delete.
class TestMovimentos : public QObject {
    Q_OBJECT
private slots:
    void init();
    // Clears the preview hook before dropping the world. relatorioDescricaoCurta installs a hook
    // that captures its locals by reference, and a failed check there returns before it can clear
    // the hook itself.
    void cleanup()
    {
        Report::setPreviewHook({});
        m.reset();
    }
    void tiposOferecidos();
    void saidaPerguntaReposicao_data();
    void saidaPerguntaReposicao();
    void saidaAcimaDoEstoque();
    void semContagemNaoMexeNoEstoque();
    void compraAtualizaValorNaMesmaTransacao();
    void anexoObrigatorio();
    void anexoPendenteDescartado();
    void exclusaoRecusadaNomeiaJanela();
    void descricaoAte250();
    void cadastroDeTipos();
    void bloqueioDeItensPorTipo();
    void relatorioDescricaoCurta();
    void buscaPorData_data();
    void buscaPorData();

private:
    // The window in insert mode with location, type and item chosen.
    void prepara(TfrmCadMovimento &w, int tipo, qint64 itemLocal, int qt, const QString &descricao = QStringLiteral("ajuste"));
    // Created in init and reset in cleanup, so every test gets its own instance.
    std::unique_ptr<InvMundo> m;
    // Refilled by init for each test. caneta is the CANETA item, and il is the id the cases query
    // as idItemLocal for it at m->local, starting with qtAtual 10.
    qint64 caneta = 0, il = 0;
};

// Grants the movement window, points the temporary folder at the test folder and logs in as admin
// before inserting the four types and their visibility for group 1.
void TestMovimentos::init()
{
    m = std::make_unique<InvMundo>();
    m->concede(TfrmCadMovimento::CodigoJanela);
    m->svc->local().PastaTemporaria = m->svc->folder();
    m->svc->local().nmLogin = QStringLiteral("admin");
    // The visibility rows also name ids 3, 99 and 50, which are not inserted here. tiposOferecidos
    // uses 99, and exclusaoRecusadaNomeiaJanela uses 50.
    m->exec(QStringLiteral(R"(
INSERT INTO estTipoMovimento (idTipoMovimento, nmMovimento, flEntrada, flAutomatico, flAnexos) VALUES
  (70, 'PERDA', 0, 0, 0), (71, 'AJUSTE', 1, 0, 0), (72, 'SINISTRO', 0, 0, 1), (73, 'ROBÔ', 1, 1, 0);
INSERT INTO segVisibilidadeTipoMovimento (idTipoMovimento, idGrupo) VALUES (3, 1), (70, 1), (71, 1), (72, 1), (73, 1), (99, 1), (50, 1);
)"));
    caneta = m->item(QStringLiteral("CANETA"));
    il = m->itemLocal(caneta, m->local, 10);
    // There is no WHERE clause, so every estItemLocal row existing now gets purchase 2, sale 3 and
    // reposition 4. An exit of 2 is then worth 2 x 3 = 6, and a stock of 10 reaches reposition
    // after an exit of 6. Rows created later in a case are not touched by this update.
    m->exec(QStringLiteral("UPDATE estItemLocal SET vlCompra = 2, vlVenda = 3, qtReposicao = 4"));
    // Purchase entry is allowed for every item existing now. compraAtualizaValorNaMesmaTransacao
    // toggles this flag to show that the save rereads it.
    m->exec(QStringLiteral("UPDATE estItem SET flPermiteCompraEntrada = 1"));
}

// Opens the window in insert mode and fills it in order: location, type, then item, since the item
// list follows the chosen type (tiposOferecidos shows its count change). Recalcula runs after the
// quantity so the value fields match it. The window is left unsaved.
void TestMovimentos::prepara(TfrmCadMovimento &w, int tipo, qint64 itemLocal, int qt, const QString &descricao)
{
    w.show();
    clica(w, w.tbtInclui);
    escolhe(w.cbbLocal, m->local);
    escolhe(w.cbbTipoMovimento, tipo);
    escolhe(w.cbbItem, itemLocal);
    w.edtQuantidade->SetValor(qt);
    w.Recalcula();
    w.edtDescricao->setText(descricao);
}

// Checks which types a new movement offers and how the item list, quantity and value fields react
// to the chosen type. It then checks that an existing movement of an automatic type still displays
// that type.
void TestMovimentos::tiposOferecidos()
{
    // MESA carries the T-9 tag shown in its list text, and BORRACHA is blocked for PERDA only.
    const qint64 mesa = m->item(QStringLiteral("MESA"), 1, 1, true, QStringLiteral("T-9"));
    m->itemLocal(mesa, m->local, 1);
    const qint64 bloqueado = m->item(QStringLiteral("BORRACHA"));
    m->itemLocal(bloqueado, m->local, 5);
    m->exec(QStringLiteral("INSERT INTO estTipoMovimentoBloqueiaItem (idTipoMovimento, idItem) VALUES (70, %1)").arg(bloqueado));
    TfrmCadMovimento w;
    w.show();
    clica(w, w.tbtInclui);
    QStringList tipos;
    for (int i = 0; i < w.cbbTipoMovimento->count(); ++i)
        tipos << w.cbbTipoMovimento->itemText(i);
    // automatic types (transfers, ROBÔ) are not offered for a new movement
    QCOMPARE(tipos, (QStringList{QStringLiteral("AJUSTE - Entrada"), QStringLiteral("COMPRA - ENTRADA - Entrada"), QStringLiteral("DOAÇÃO - Saída"),
                                 QStringLiteral("PERDA - Saída"), QStringLiteral("SINISTRO - Saída")}));
    escolhe(w.cbbLocal, m->local);
    escolhe(w.cbbTipoMovimento, kSaida);
    QCOMPARE(w.cbbItem->count(), 1);   // the asset needs DOAÇÃO, BORRACHA is blocked for PERDA
    QCOMPARE(w.cbbItem->itemText(0), QStringLiteral("CANETA | Qtd. Atual: 10"));
    // Type 99 exists here only in the visibility table. With it chosen all three items are listed,
    // and picking MESA fixes the quantity at 1 and makes it read-only.
    escolhe(w.cbbTipoMovimento, 99);
    QCOMPARE(w.cbbItem->count(), 3);
    w.cbbItem->setCurrentIndex(w.cbbItem->findText(QStringLiteral("MESA - T-9 | Qtd. Atual: 1")));
    QCOMPARE(w.edtQuantidade->Valor(), 1);
    QVERIFY(w.edtQuantidade->isReadOnly());
    escolhe(w.cbbTipoMovimento, kSaida);
    QCOMPARE(w.lblValor->text(), QStringLiteral("Valor de Saída"));
    escolhe(w.cbbItem, il);
    w.edtQuantidade->SetValor(2);
    w.Recalcula();
    QCOMPARE(w.edtValor->Valor(), 6.0);   // 2 x sale price
    QCOMPARE(w.lblQuantidade->text(), QStringLiteral("Qtd. Em UNIDADE(UN)"));
    // Switching to purchase entry checks chkAlterarValor, relabels the value as unit value and
    // clears it to 0, so the 6.0 of the exit is not carried over.
    escolhe(w.cbbTipoMovimento, TfrmCadMovimento::TipoCompraEntrada);
    QVERIFY(w.chkAlterarValor->isChecked());
    QCOMPARE(w.lblValor->text(), QStringLiteral("Valor Unitário do Item"));
    QCOMPARE(w.edtValor->Valor(), 0.0);

    // an old movement of an automatic type still shows its type
    m->exec(QStringLiteral("INSERT INTO estMovimento (dtMovimento, qtMovimento, idItemLocal, idTipoMovimento, idUsuario) VALUES ('2024-01-02 10:00:00', 1, %1, 73, 1)").arg(il));
    TfrmCadMovimento v;
    v.show();
    // The browse query lists the one row, and its type name carries the direction suffix.
    // SetFields puts that text in the combo even though new movements are not offered this type.
    QCOMPARE(v.QRY->fetchedRows(), 1);
    QCOMPARE(v.QRY->field(QStringLiteral("nmMovimento")).asString(), QStringLiteral("ROBÔ - Entrada"));
    v.SetFields();
    QCOMPARE(v.cbbTipoMovimento->currentText(), QStringLiteral("ROBÔ - Entrada"));
}

// Stock is 10 and the reposition point is 4. An exit of 6 leaves exactly 4 and must ask; an exit
// of 5 leaves 5 and must not.
void TestMovimentos::saidaPerguntaReposicao_data()
{
    QTest::addColumn<int>("qt");
    QTest::addColumn<bool>("pergunta");
    QTest::newRow("deixa exatamente a reposição") << 6 << true;
    QTest::newRow("deixa mais") << 5 << false;
}

void TestMovimentos::saidaPerguntaReposicao()
{
    QFETCH(int, qt);
    QFETCH(bool, pergunta);
    TfrmCadMovimento w;
    prepara(w, kSaida, il, qt);
    // No is queued as the answer. When the question appears nothing is saved and qtAtual stays 10.
    // Otherwise the save goes through and qtAtual becomes 10 - qt, for example 10 - 5 = 5.
    m->dialogs().answer(MsgResult::No);
    clica(w, w.tbtGrava);
    const bool perguntou = m->dialogs().texts().contains(QStringLiteral("Com este movimento o item atingirá o ponto de reposição. Deseja gravar este movimento?"));
    QCOMPARE(perguntou, pergunta);
    QCOMPARE(m->valor(QStringLiteral("Select qtAtual From estItemLocal Where idItemLocal = %1").arg(il)).toInt(), pergunta ? 10 : 10 - qt);
}

void TestMovimentos::saidaAcimaDoEstoque()
{
    TfrmCadMovimento w;
    prepara(w, kSaida, il, 8);
    // another clerk took stock after the picker was filled: the save judges the stock as it is now
    m->exec(QStringLiteral("UPDATE estItemLocal SET qtAtual = 7 WHERE idItemLocal = %1").arg(il));
    // Yes is queued so any confirmation asked on the way does not end the save by itself. The
    // refusal checked next must then come from the stock check, 8 against 7.
    m->dialogs().answer(MsgResult::Yes);
    clica(w, w.tbtGrava);
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Quantidade em estoque insuficiente. Não é possível realizar este movimento."));
    QCOMPARE(m->valor(QStringLiteral("Select Count(*) From estMovimento")).toInt(), 0);

    // and the procedure itself never takes the stock below zero
    TStoredProc sp(nullptr, QStringLiteral("SPIestMovimento4"));
    sp.setParam(QStringLiteral("@qtMovimento"), 8);
    sp.setParam(QStringLiteral("@idItemLocal"), il);
    sp.setParam(QStringLiteral("@idTipoMovimento"), kSaida);
    sp.setParam(QStringLiteral("@AlteraEstoqueLocal"), true);
    QVERIFY_THROWS_EXCEPTION(DbError, sp.execProc());
    QCOMPARE(m->valor(QStringLiteral("Select qtAtual From estItemLocal Where idItemLocal = %1").arg(il)).toInt(), 7);
    QCOMPARE(m->valor(QStringLiteral("Select Count(*) From estMovimento")).toInt(), 0);
}

// An item created with its last flag set and a stock of 0 still accepts an exit of 3. The movement
// row is written, yet qtAtual stays at 0 instead of going negative.
void TestMovimentos::semContagemNaoMexeNoEstoque()
{
    const qint64 agua = m->item(QStringLiteral("ÁGUA"), 1, 1, false, QString(), true);
    const qint64 ilAgua = m->itemLocal(agua, m->local, 0);
    TfrmCadMovimento w;
    prepara(w, kSaida, ilAgua, 3);
    clica(w, w.tbtGrava);
    QCOMPARE(m->valor(QStringLiteral("Select Count(*) From estMovimento Where idItemLocal = %1").arg(ilAgua)).toInt(), 1);
    QCOMPARE(m->valor(QStringLiteral("Select qtAtual From estItemLocal Where idItemLocal = %1").arg(ilAgua)).toInt(), 0);
}

// A purchase entry of 5 at 7.5 each totals 37.5. The first block injects a failure in
// SPIestMovimento4 and ends before the checks, so both the window and the failing body are gone
// when vlCompra is found still at 2.
void TestMovimentos::compraAtualizaValorNaMesmaTransacao()
{
    {
        TfrmCadMovimento w;
        prepara(w, TfrmCadMovimento::TipoCompraEntrada, il, 5);
        w.edtValor->SetValor(7.5);
        w.Recalcula();
        QCOMPARE(w.edtValorTotal->Valor(), 37.5);
        // Created after prepara and Recalcula, so only the save meets the failing body. Leaving
        // the block adds the original back before the second window saves.
        ProcedimentoFalho falha(QStringLiteral("SPIestMovimento4"), m->cat->connection());
        clica(w, w.tbtGrava);
        QVERIFY(m->dialogs().last().text.contains(QStringLiteral("falha simulada")));
    }
    // the failed movement took its price change with it
    QCOMPARE(m->valor(QStringLiteral("Select vlCompra From estItemLocal Where idItemLocal = %1").arg(il)).toDouble(), 2.0);
    QCOMPARE(m->valor(QStringLiteral("Select Count(*) From estMovimento")).toInt(), 0);

    TfrmCadMovimento w;
    prepara(w, TfrmCadMovimento::TipoCompraEntrada, il, 5);
    w.edtValor->SetValor(7.5);
    w.Recalcula();
    // The flag is cleared after the window was filled, so the refusal shows it is read at save
    // time, not when the item is chosen.
    m->exec(QStringLiteral("UPDATE estItem SET flPermiteCompraEntrada = 0"));
    clica(w, w.tbtGrava);
    QCOMPARE(m->dialogs().last().text, QStringLiteral("O Item Informado não permite o Tipo de Movimento COMPRA - ENTRADA"));
    m->exec(QStringLiteral("UPDATE estItem SET flPermiteCompraEntrada = 1"));
    // The same window saves again once the flag is restored. vlCompra becomes 7.5 and qtAtual 10 +
    // 5 = 15, and the movement records both the 37.5 total and the 7.5 applied to the item
    // location.
    clica(w, w.tbtGrava);
    QCOMPARE(m->valor(QStringLiteral("Select vlCompra From estItemLocal Where idItemLocal = %1").arg(il)).toDouble(), 7.5);
    QCOMPARE(m->valor(QStringLiteral("Select qtAtual From estItemLocal Where idItemLocal = %1").arg(il)).toInt(), 15);
    QCOMPARE(m->valor(QStringLiteral("Select vlMovimento From estMovimento")).toDouble(), 37.5);
    QCOMPARE(m->valor(QStringLiteral("Select vlAlteracaoItemLocal From estMovimento")).toDouble(), 7.5);
}

// A type with attachments refuses to save without one and stores a chosen file as soon as it is
// attached. The file stays pending through a failed save and, once saved, can be downloaded and
// deleted.
void TestMovimentos::anexoObrigatorio()
{
    const QString foto = m->svc->folder() + QStringLiteral("/Foto Avaria.jpg");
    {
        QFile f(foto);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file is 2048 bytes, so the grid shows its size as 2 KB.
        f.write(QByteArray(2048, 'x'));
    }
    TfrmCadMovimento w;
    prepara(w, kComAnexo, il, 1);
    QVERIFY(w.PGC->isTabVisible(w.PGC->indexOf(w.tbsAnexos)));
    clica(w, w.tbtGrava);
    QCOMPARE(m->dialogs().last().text, QStringLiteral("O anexo é obrigatório para esse tipo de movimento!"));
    m->dialogs().answerFile(foto);
    w.btnAnexarClick();
    QCOMPARE(w.grdAnexos->rowCount(), 1);
    // The space in the chosen file name becomes an underscore.
    QCOMPARE(w.grdAnexos->item(0, 0)->text(), QStringLiteral("Foto_Avaria.jpg"));
    QCOMPARE(w.grdAnexos->item(0, 1)->text(), QStringLiteral("2 KB"));
    const QString nome = w.AnexosPendentes().value(0);
    // The stored name is a 15-character prefix, one separator and the cleaned file name, 15 + 1 +
    // 15 = 31 characters here. Only its length is checked.
    QCOMPARE(nome.size(), 15 + 1 + QStringLiteral("Foto_Avaria.jpg").size());
    // The object exists in storage before any save, at the local path for Bucket with Prefixo plus
    // the stored name.
    const QString objeto = TfrmCadMovimento::Armazenamento().caminhoLocal(TfrmCadMovimento::Bucket, TfrmCadMovimento::Prefixo + nome);
    QVERIFY(QFile::exists(objeto));

    // a failed save keeps nothing in the database and the attachment pending
    {
        // The failure is in the attachment-row procedure, yet the checks below find no movement
        // row and stock still 10. The movement is undone together with its file row.
        ProcedimentoFalho falha(QStringLiteral("SPIestArquivoMovimento"), m->cat->connection());
        clica(w, w.tbtGrava);
    }
    QCOMPARE(m->valor(QStringLiteral("Select Count(*) From estMovimento")).toInt(), 0);
    QCOMPARE(m->valor(QStringLiteral("Select qtAtual From estItemLocal Where idItemLocal = %1").arg(il)).toInt(), 10);
    QCOMPARE(w.AnexosPendentes().size(), 1);

    // The second save uses the original procedure. The file row keeps the stored name, and the
    // exit of 1 takes stock from 10 to 9.
    clica(w, w.tbtGrava);
    QCOMPARE(m->valor(QStringLiteral("Select nmArquivo From estArquivoMovimento")).toString(), nome);
    QCOMPARE(m->valor(QStringLiteral("Select qtAtual From estItemLocal Where idItemLocal = %1").arg(il)).toInt(), 9);
    QCOMPARE(w.grdAnexos->rowCount(), 1);
    QVERIFY(w.AnexosPendentes().isEmpty());   // saved: closing the window keeps it

    // download again, then delete: the object first, then the row
    m->dialogs().answerFolder(m->svc->folder());
    w.grdAnexos->setCurrentCell(0, 0);
    w.grdAnexosDblClick();
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Download Concluído!"));
    QVERIFY(QFile::exists(m->svc->folder() + QLatin1Char('/') + nome));
    w.grdAnexos->selectRow(0);
    // Yes confirms the delete question. Afterwards both the storage object and the file row are
    // gone.
    m->dialogs().answer(MsgResult::Yes);
    w.btnExcluirAnexoClick();
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Arquivo excluído com sucesso!"));
    QVERIFY(!QFile::exists(objeto));
    QCOMPARE(m->valor(QStringLiteral("Select Count(*) From estArquivoMovimento")).toInt(), 0);
}

// Pending attachments are removed from storage when the insert is cancelled or the window closes.
// An object that a saved movement's file row still names is kept.
void TestMovimentos::anexoPendenteDescartado()
{
    const QString foto = m->svc->folder() + QStringLiteral("/nota.pdf");
    {
        QFile f(foto);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4");
    }
    // Declared outside the block so the object path can be checked after the window is destroyed.
    QString objeto;
    {
        TfrmCadMovimento w;
        prepara(w, kComAnexo, il, 1);
        m->dialogs().answerFile(foto);
        w.btnAnexarClick();
        objeto = TfrmCadMovimento::Armazenamento().caminhoLocal(TfrmCadMovimento::Bucket, TfrmCadMovimento::Prefixo + w.AnexosPendentes().value(0));
        QVERIFY(QFile::exists(objeto));
        // Cancelling removes the pending object at once.
        clica(w, w.tbtCancela);
        QVERIFY(!QFile::exists(objeto));

        // closing the window does the same
        prepara(w, kComAnexo, il, 1);
        m->dialogs().answerFile(foto);
        w.btnAnexarClick();
        objeto = TfrmCadMovimento::Armazenamento().caminhoLocal(TfrmCadMovimento::Bucket, TfrmCadMovimento::Prefixo + w.AnexosPendentes().value(0));
        // an object another movement's row still names stays
        m->exec(QStringLiteral("INSERT INTO estMovimento (idMovimento, dtMovimento, qtMovimento, idItemLocal, idTipoMovimento) VALUES (500, '2024-01-02 10:00:00', 1, %1, 72)").arg(il));
        m->exec(QStringLiteral("INSERT INTO estArquivoMovimento (idMovimento, nmArquivo) VALUES (500, '%1')").arg(w.AnexosPendentes().value(0)));
        w.close();
    }
    QVERIFY(QFile::exists(objeto));
}

// Movements tied to a transfer, to an OS or to an automatic type refuse deletion with a message
// naming where to act, and they stay in the table. An ordinary exit is deleted and returns its
// quantity.
void TestMovimentos::exclusaoRecusadaNomeiaJanela()
{
    const qint64 il2 = m->itemLocal(caneta, m->local2, 0);
    m->exec(QStringLiteral(R"(
INSERT INTO estMovimento (idMovimento, dtMovimento, qtMovimento, idItemLocal, idTipoMovimento, idLocalTransferencia, idOS) VALUES
  (1, '2024-01-02 10:00:00', 1, %1, 50, 2, NULL),
  (2, '2024-01-03 10:00:00', 1, %1, 12, NULL, 77),
  (3, '2024-01-04 10:00:00', 1, %2, 73, NULL, NULL),
  (4, '2024-01-05 10:00:00', 1, %1, 70, NULL, NULL);
)").arg(il).arg(il2));
    // Stock is set to 9 as if exit 4 of 1 had been applied, so its deletion can be checked as 9 +
    // 1 = 10.
    m->exec(QStringLiteral("UPDATE estItemLocal SET qtAtual = 9 WHERE idItemLocal = %1").arg(il));
    TfrmCadMovimento w;
    w.show();
    QCOMPARE(w.QRY->fetchedRows(), 4);
    struct Caso {
        int id;
        QString trecho;
    };
    // Row 1 has idLocalTransferencia, row 2 an idOS and row 3 the automatic type 73. Each case
    // checks only a fragment of the refusal text, and that the row is still there.
    for (const Caso &c : {Caso{1, QStringLiteral("Monitora Transferências")}, Caso{2, QStringLiteral("Baixa de Itens de uma OS")},
                          Caso{3, QStringLiteral("gerado automaticamente")}}) {
        QVERIFY(w.QRY->locate(QStringLiteral("idMovimento"), c.id));
        clica(w, w.tbtExclui);
        QVERIFY2(m->dialogs().last().text.contains(c.trecho), qPrintable(m->dialogs().last().text));
        QCOMPARE(m->valor(QStringLiteral("Select Count(*) From estMovimento Where idMovimento = %1").arg(c.id)).toInt(), 1);
    }
    // an ordinary exit goes, and gives its quantity back
    m->exec(QStringLiteral("UPDATE estMovimento SET flAlterouEstoque = 1 WHERE idMovimento = 4"));
    QVERIFY(w.QRY->locate(QStringLiteral("idMovimento"), 4));
    // With flAlterouEstoque set on row 4, Yes answers its delete confirmation and qtAtual goes
    // from 9 back to 10.
    m->dialogs().answer(MsgResult::Yes);
    clica(w, w.tbtExclui);
    QCOMPARE(m->valor(QStringLiteral("Select Count(*) From estMovimento Where idMovimento = 4")).toInt(), 0);
    QCOMPARE(m->valor(QStringLiteral("Select qtAtual From estItemLocal Where idItemLocal = %1").arg(il)).toInt(), 10);
    // changing is never offered
    clica(w, w.tbtAltera);
    // The message joins its two lines with a carriage return.
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Operação inválida para 'Movimento'\rInclua ou Exclua."));
}

// The description edit keeps at most 250 characters, so 300 typed become 250 and are saved whole.
// A 251-character description passed straight to SPIestMovimento4 throws DbError and leaves the
// one saved row alone.
void TestMovimentos::descricaoAte250()
{
    TfrmCadMovimento w;
    prepara(w, kEntrada, il, 1, QString(300, u'a'));
    QCOMPARE(w.edtDescricao->text().size(), 250);
    clica(w, w.tbtGrava);
    QCOMPARE(m->valor(QStringLiteral("Select Length(dsMovimento) From estMovimento")).toInt(), 250);
    // the procedure refuses a longer one instead of cutting it
    TStoredProc sp(nullptr, QStringLiteral("SPIestMovimento4"));
    sp.setParam(QStringLiteral("@dsMovimento"), QString(251, u'b'));
    sp.setParam(QStringLiteral("@qtMovimento"), 1);
    sp.setParam(QStringLiteral("@idItemLocal"), il);
    sp.setParam(QStringLiteral("@idTipoMovimento"), kEntrada);
    QVERIFY_THROWS_EXCEPTION(DbError, sp.execProc());
    QCOMPARE(m->valor(QStringLiteral("Select Count(*) From estMovimento")).toInt(), 1);
}

// A new type saved as an exit with attachments stores flEntrada 0 and flAnexos 1. The browse row
// shows it as Saída and active.
void TestMovimentos::cadastroDeTipos()
{
    m->concede(TfrmCadTipoMovimento::CodigoJanela);
    TfrmCadTipoMovimento w;
    w.show();
    clica(w, w.tbtInclui);
    w.edtNome->setText(QStringLiteral("QUEBRA"));
    w.rdbSaida->setChecked(true);
    w.chkAnexos->setChecked(true);
    clica(w, w.tbtGrava);
    QCOMPARE(m->valor(QStringLiteral("Select flEntrada From estTipoMovimento Where nmMovimento = 'QUEBRA'")).toInt(), 0);
    QCOMPARE(m->valor(QStringLiteral("Select flAnexos From estTipoMovimento Where nmMovimento = 'QUEBRA'")).toInt(), 1);
    QCOMPARE(w.QRY->field(QStringLiteral("TipoMovimento")).asString(), QStringLiteral("Saída"));
    QCOMPARE(w.QRY->field(QStringLiteral("Ativo")).asString(), QStringLiteral("SIM"));
}

// The blocking window lists active types after a placeholder, and active items split into free and
// blocked for the chosen type. Blocking and freeing move checked items between the lists and write
// or delete estTipoMovimentoBloqueiaItem rows.
void TestMovimentos::bloqueioDeItensPorTipo()
{
    m->concede(TfrmTipoMovimentoBloqueiaItem::CodigoJanela);
    const qint64 borracha = m->item(QStringLiteral("BORRACHA")), lapis = m->item(QStringLiteral("LÁPIS"));
    // VELHO is created and then deactivated, so it must appear in neither list.
    m->item(QStringLiteral("VELHO"));
    m->exec(QStringLiteral("UPDATE estItem SET flDesativado = 1 WHERE nmItem = 'VELHO'"));
    // Deactivating SINISTRO removes it from the type combo.
    m->exec(QStringLiteral("UPDATE estTipoMovimento SET flDesativado = 1 WHERE idTipoMovimento = 72"));
    auto textos = [](const QListWidget *l) {
        QStringList r;
        for (int i = 0; i < l->count(); ++i)
            r << l->item(i)->text();
        return r;
    };
    // Checks the exact match. On a miss QVERIFY2 returns only from the lambda, and the test is
    // marked failed.
    auto marca = [](QListWidget *l, const QString &texto) {
        const auto achados = l->findItems(texto, Qt::MatchExactly);
        QVERIFY2(!achados.isEmpty(), qPrintable(texto));
        achados.first()->setCheckState(Qt::Checked);
    };
    TfrmTipoMovimentoBloqueiaItem w;
    w.show();
    // Index 0 is the placeholder, so any real type is found at an index above 0.
    QCOMPARE(w.cbbTipoMovimento->itemText(0), QStringLiteral("--SELECIONE UM TIPO DE MOVIMENTO"));
    QVERIFY(w.cbbTipoMovimento->findText(QStringLiteral("PERDA  |  SAÍDA")) > 0);
    QVERIFY(w.cbbTipoMovimento->findText(QStringLiteral("AJUSTE  |  ENTRADA")) > 0);
    QCOMPARE(w.cbbTipoMovimento->findText(QStringLiteral("SINISTRO  |  SAÍDA")), -1);   // deactivated type
    // With the placeholder still selected, blocking is refused with a message.
    w.btnBloquear->click();
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Selecione o Tipo de Movimento!"));

    escolhe(w.cbbTipoMovimento, kSaida);
    // BORRACHA and LÁPIS have no item location in this test yet are listed, so the lists come from
    // items rather than stock rows. The expected order is by name.
    QCOMPARE(textos(w.clbLiberados), (QStringList{QStringLiteral("BORRACHA"), QStringLiteral("CANETA"), QStringLiteral("LÁPIS")}));
    QVERIFY(textos(w.clbBloqueados).isEmpty());
    marca(w.clbLiberados, QStringLiteral("LÁPIS"));
    marca(w.clbLiberados, QStringLiteral("BORRACHA"));
    w.btnBloquear->click();
    QCOMPARE(textos(w.clbLiberados), QStringList{QStringLiteral("CANETA")});
    QCOMPARE(textos(w.clbBloqueados), (QStringList{QStringLiteral("BORRACHA"), QStringLiteral("LÁPIS")}));
    QCOMPARE(m->valor(QStringLiteral("Select Count(*) From estTipoMovimentoBloqueiaItem Where idTipoMovimento = %1 And idItem In (%2, %3)")
                          .arg(kSaida).arg(borracha).arg(lapis))
                 .toInt(),
             2);

    // a block belongs to its type only
    escolhe(w.cbbTipoMovimento, kEntrada);
    // All three items are free for AJUSTE, because both block rows were written for PERDA only.
    QCOMPARE(textos(w.clbLiberados).size(), 3);
    QVERIFY(textos(w.clbBloqueados).isEmpty());

    // "Marcar / Desmarcar Todos", then free them again
    escolhe(w.cbbTipoMovimento, kSaida);
    // chkBloqueados checks every blocked item at once. Liberar then frees both and deletes every
    // row of the table.
    w.chkBloqueados->setChecked(true);
    w.btnLiberar->click();
    QCOMPARE(textos(w.clbLiberados).size(), 3);
    QVERIFY(textos(w.clbBloqueados).isEmpty());
    QCOMPARE(m->valor(QStringLiteral("Select Count(*) From estTipoMovimentoBloqueiaItem")).toInt(), 0);
    QVERIFY(!w.chkBloqueados->isChecked());   // the refilled lists start unmarked
}

// Copies the report template, inserts movements around a period and checks the datasets and
// variables the report receives through the preview hook.
void TestMovimentos::relatorioDescricaoCurta()
{
    m->concede(TfrmMovimentoDescricao::CodigoJanela);
    // the window reads its template from "Relatorios" beside the program; this folder's build does not copy it there
    const QString pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/Relatorios");
    QDir().mkpath(pasta);
    QFile::remove(pasta + QStringLiteral("/MovimentoDescricao.fr3"));   // always the template as shipped
    QVERIFY(QFile::copy(QFINDTESTDATA("../../Relatorios/MovimentoDescricao.fr3"), pasta + QStringLiteral("/MovimentoDescricao.fr3")));
    // il2 places CANETA at m->local2. In the expected rows il2 shows as branch NORTE and il as
    // CENTRO.
    const qint64 il2 = m->itemLocal(caneta, m->local2, 0);
    // period 10/01 to 12/01: from the 10th at 00:00 up to the 12th at 00:00 (exclusive); descriptions under 21 characters
    m->exec(QStringLiteral(R"(
INSERT INTO estMovimento (idMovimento, dtMovimento, dsMovimento, qtMovimento, idItemLocal, idTipoMovimento, idUsuario) VALUES
  (1, '2024-01-10 00:00:00.000', '%3', 1, %1, 70, 1),
  (2, '2024-01-09 23:59:59.000', '', 1, %1, 70, 1),
  (3, '2024-01-12 00:00:00.000', '', 1, %1, 71, 1),
  (4, '2024-01-11 15:00:00.000', '%4', 1, %1, 71, 1),
  (5, '2024-01-11 15:00:00.000', NULL, 1, %2, 71, 1),
  (6, '2024-01-11 16:00:00.000', 'curta', 1, %1, 72, 1),
  (7, '2024-01-11 17:00:00.000', 'curta', 1, %1, 73, 1);
)")
                .arg(il)
                .arg(il2)
                .arg(QString(20, u'a'), QString(21, u'b')));
    TfrmMovimentoDescricao w;
    w.show();
    // The length filter starts at 21, and the Descricao variable later repeats that number.
    QCOMPARE(w.edtTamanho->Valor(), 21);
    QVERIFY(w.clbEntrada->findItems(QStringLiteral("ROBÔ"), Qt::MatchExactly).isEmpty());   // automatic types are not audited
    QCOMPARE(w.clbFilial->count(), 3);
    w.edtDe->setDate(QDate(2024, 1, 10));
    w.edtAte->setDate(QDate(2024, 1, 12));
    // No type is checked yet, so the preview is refused before the hook runs.
    w.btnVisualizar->click();
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Selecione pelo menos um movimento de entrada e de saída."));
    w.clbEntrada->findItems(QStringLiteral("AJUSTE"), Qt::MatchExactly).value(0)->setCheckState(Qt::Checked);
    w.clbSaida->findItems(QStringLiteral("PERDA"), Qt::MatchExactly).value(0)->setCheckState(Qt::Checked);

    QStringList detalhe, filiais, tipos;
    QString periodo, descricao;
    int paginas = 0;
    // The hook runs in place of the preview. It copies each dataset into pipe-joined lines, reads
    // both variables and prepares the report to count its pages. It captures locals by reference,
    // so it must be cleared before they go out of scope.
    Report::setPreviewHook([&](Report &r) {
        auto le = [&r](const char *nome, const QStringList &campos) {
            QStringList linhas;
            TReportDataSet *d = r.dataSet(QLatin1String(nome));
            // Walks the dataset from first to eof, reading each requested field by name.
            for (d->first(); !d->eof(); d->next()) {
                QStringList c;
                for (const QString &f : campos)
                    c << d->value(d->fieldIndex(f)).toString();
                linhas << c.join(u'|');
            }
            return linhas;
        };
        detalhe = le("Relatorio", {QStringLiteral("nmFilial"), QStringLiteral("nmMovimento"), QStringLiteral("Tipo"), QStringLiteral("nmUsuario")});
        filiais = le("ResumoFilial", {QStringLiteral("nmRegional"), QStringLiteral("nmFilial"), QStringLiteral("Qtd")});
        tipos = le("ResumoMovimento", {QStringLiteral("nmMovimento"), QStringLiteral("Qtd")});
        periodo = r.variableValue(QStringLiteral("Periodo")).toString();
        descricao = r.variableValue(QStringLiteral("Descricao")).toString();
        r.prepare();
        paginas = r.preparedPageCount();
    });
    try {
        w.btnVisualizarClick();
    } catch (const std::exception &e) {
        QFAIL(e.what());   // a template the report engine cannot read leaves the user without the report
    }
    QVERIFY(paginas > 0);
    QCOMPARE(detalhe, (QStringList{QStringLiteral("NORTE|AJUSTE|Entrada|ADMINISTRADOR"), QStringLiteral("CENTRO|PERDA|Saída|ADMINISTRADOR")}));
    // Each summary counts one movement per branch, with its region, and one per checked type.
    QCOMPARE(filiais, (QStringList{QStringLiteral("LESTE|CENTRO|1"), QStringLiteral("OESTE|NORTE|1")}));
    QCOMPARE(tipos, (QStringList{QStringLiteral("AJUSTE|1"), QStringLiteral("PERDA|1")}));
    QCOMPARE(periodo, QStringLiteral("De: 10/01/2024 até 12/01/2024"));
    QCOMPARE(descricao, QStringLiteral("Movimentos com descrição menor que 21"));

    // a checked region narrows the branches offered and the rows
    w.clbRegional->findItems(QStringLiteral("OESTE"), Qt::MatchExactly).value(0)->setCheckState(Qt::Checked);
    // With OESTE checked, only its branch and that branch's one location remain offered.
    QCOMPARE(w.clbFilial->count(), 1);
    QCOMPARE(w.clbLocal->count(), 1);
    QCOMPARE(w.clbLocal->item(0)->text(), QStringLiteral("LOJA - NORTE"));
    w.btnVisualizarClick();
    // Cleared right after the last preview so the hook never outlives detalhe and the other
    // captured locals.
    Report::setPreviewHook({});
    QCOMPARE(detalhe, QStringList{QStringLiteral("NORTE|AJUSTE|Entrada|ADMINISTRADOR")});
}

// Each row holds eight digits per date, read as day, month and year.
void TestMovimentos::buscaPorData_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QList<int>>("achados");
    QTest::addColumn<QString>("mensagem");
    // the second date counts whole: up to the next day at 00:00
    QTest::newRow("dois dias") << QStringLiteral("1001202411012024") << QList<int>{3, 2} << QString();
    QTest::newRow("um dia") << QStringLiteral("1201202412012024") << QList<int>{4} << QString();
    // A day of 32 in the first date and a month of 13 in the second are each rejected with their
    // own message.
    QTest::newRow("data inicial errada") << QStringLiteral("3201202411012024") << QList<int>{} << QStringLiteral("A data inicial foi digitada errada.");
    QTest::newRow("data final errada") << QStringLiteral("1001202431132024") << QList<int>{} << QStringLiteral("A data final foi digitada errada.");
}

// The four rows sit one second before the start, at the first instant, at the last second of the
// second day and at midnight of the following day.
void TestMovimentos::buscaPorData()
{
    QFETCH(QString, digitado);
    QFETCH(QList<int>, achados);
    QFETCH(QString, mensagem);
    m->exec(QStringLiteral(R"(
INSERT INTO estMovimento (idMovimento, dtMovimento, dsMovimento, qtMovimento, idItemLocal, idTipoMovimento, idUsuario) VALUES
  (1, '2024-01-09 23:59:59.000', 'antes', 1, %1, 71, 1),
  (2, '2024-01-10 00:00:00.000', 'primeiro instante', 1, %1, 71, 1),
  (3, '2024-01-11 23:59:59.000', 'último instante', 1, %1, 71, 1),
  (4, '2024-01-12 00:00:00.000', 'dia seguinte', 1, %1, 71, 1);
)")
                .arg(il));
    TfrmCadMovimento w;
    w.show();
    QCOMPARE(w.QRY->fetchedRows(), 4);
    w.cmbLocalizaPor->setCurrentIndex(w.cmbLocalizaPor->findText(QStringLiteral("Data")));
    // the masked box as the user fills it: "De: dd/mm/aaaa  até:  dd/mm/aaaa"
    w.EdtTextoLocaliza->setText(QStringLiteral("De: %1/%2/%3  até:  %4/%5/%6")
                                    .arg(digitado.mid(0, 2), digitado.mid(2, 2), digitado.mid(4, 4), digitado.mid(8, 2), digitado.mid(10, 2), digitado.mid(12, 4)));
    w.btnLocaliza->click();
    // A rejected date shows its message and leaves the list with its four rows.
    if (!mensagem.isEmpty()) {
        QCOMPARE(m->dialogs().last().text, mensagem);
        QCOMPARE(w.QRY->fetchedRows(), 4);   // the list as it was
        return;
    }
    QList<int> ids;
    // Ids are read in list order, so the expected 3 before 2 also checks that the later movement
    // comes first.
    for (int r = 0; r < w.QRY->fetchedRows(); ++r)
        ids << int(w.QRY->field(r, QStringLiteral("idMovimento")).asInteger());
    QCOMPARE(ids, achados);
}

// QTEST_MAIN supplies main, creates the application object and runs each private slot, with init
// before and cleanup after every one.
QTEST_MAIN(TestMovimentos)
#include "tst_movimentos.moc"
