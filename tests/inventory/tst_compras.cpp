/*
 * Drives the purchase and stock-correction windows the way a user would, then checks the resulting
 * database rows, stock levels and stored files. Each test gets a new InvMundo built in init and
 * dropped in cleanup, so no test sees another test's rows, ids or parameters. Dialog answers are
 * queued on m->dialogs() before the click that opens the dialog, and the message shown last is
 * read back afterwards. FalhaNaChamada makes one stored-procedure call fail inside a block, to
 * check that a batch writes either everything or nothing. Report::setPreviewHook captures report
 * data in place of the preview and must be cleared before the test ends.
 */
#include "app/Formatos.h"
#include "centraldb/Procedures.h"
#include "centraldb/inventory/ComprasChaves.h"
#include "documents/FileStorage.h"
#include "framework/NumericEdits.h"
#include "inventory/compras/AtualizaValoresMovimento.h"
#include "inventory/compras/CadMovEntrada.h"
#include "inventory/compras/CadMovimentoCorrecao.h"
#include "inventory/compras/ChavesEstoque.h"
#include "inventory/compras/DefinirValoresParcelas.h"
#include "inventory/compras/RateioRegional.h"
#include "inventory/movimentos/CadMovimento.h"
#include "reports/ExcelExport.h"
#include "reports/Report.h"
#include "support_inventory.h"
#include "AoAbrir.h"
#include "framework/Dialogos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace {

// Replaces a procedure so that its n-th call (1-based) from now on fails; the others run as usual.
struct FalhaNaChamada {
    // The definition as registered before the swap; the destructor puts it back so the failure
    // lasts only as long as this object.
    ProcDef original;
    // Held by shared_ptr so every copy of the lambda in the registered definition shares one
    // counter; counting starts at construction, not at program start.
    std::shared_ptr<int> chamadas = std::make_shared<int>(0);
    FalhaNaChamada(const QString &nome, TADOConnection &c, int n)
    {
        // Dereferences the lookup directly, so the named procedure must already be registered on
        // this connection's database.
        original = *Procedures::find(c.database(), nome);
        ProcDef falho = original;
        auto corpo = original.body;
        auto conta = chamadas;
        // The n-th call reports the failure through ctx.fail and then still runs the original
        // body; every other call only runs the body.
        falho.body = [corpo, conta, n](ProcContext &ctx) {
            if (++*conta == n)
                ctx.fail(QStringLiteral("falha simulada"));
            corpo(ctx);
        };
        Procedures::add(falho);
    }
    // Re-registering the saved definition ends the failure; tests wrap the object in braces so
    // that this runs before the checks that follow.
    ~FalhaNaChamada() { Procedures::add(original); }
};

// Type ids of the two correction types inserted in init: 80 is flagged as entry and 81 as exit.
constexpr int kAjusteEntrada = 80, kAjusteSaida = 81;
}

// Purchase invoices, correction batches, apportionment values and report, instalment prices.
class TestCompras : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    // Dropping the world after each test function, and after each data row, means init builds a
    // fresh one for the next.
    void cleanup() { m.reset(); }

    void chavesDoParametroOuPadrao();
    void notaConcluida_data();
    void notaConcluida();
    void notaExigeItensEAnexo();
    void totalDaNotaEmCentavos();
    void notaFalhaNoMeioNaoGravaNada();
    void anexoDeNotaNaoConcluidaSaiAoFechar();
    void correcaoAlteraValor_data();
    void correcaoAlteraValor();
    void correcaoFalhaNoMeio_data();
    void correcaoFalhaNoMeio();
    void correcaoItensDoTipoEscolhido();
    void atualizaSoOsListados();
    void rateioRecusaPendenciaMesmoFiltrada();
    void rateioRelatorioEPlanilha();
    void parcelas();
    void parcelasTudoOuNada();

private:
    // Current stock of one item local, read straight from the table rather than through the
    // window.
    qint64 qt(qint64 il) { return m->valor(QStringLiteral("Select qtAtual From estItemLocal Where idItemLocal = %1").arg(il)).toLongLong(); }
    int conta(const QString &tabela) { return m->valor(QStringLiteral("Select Count(*) From %1").arg(tabela)).toInt(); }
    // Writes a file into the service folder and returns its path; the result is what the file
    // dialog is told to answer.
    QString arquivo(const QString &nome, const QByteArray &conteudo = QByteArrayLiteral("%PDF-1.4 nota"));
    QString objeto(const QString &nomeArmazenado) const
    {
        // Local path of an uploaded attachment in the movement window's storage, so a test can
        // check whether the stored object still exists.
        return TfrmCadMovimento::Armazenamento().caminhoLocal(TfrmCadMovimento::Bucket, TfrmCadMovimento::Prefixo + nomeArmazenado);
    }
    // Adds a line to the invoice the way the user does.
    void linha(TfrmCadMovEntrada &w, qint64 itemLocal, int quantidade, double unitario);
    // Replaced on every init; tests reach the database, dialogs and stored procedures through it.
    std::unique_ptr<InvMundo> m;
    // Catalogue item ids and their item locals at m->local, filled in by init.
    qint64 caneta = 0, papel = 0, ilCaneta = 0, ilPapel = 0;
};

// The report windows read their templates from "Relatorios" beside the program.
void TestCompras::initTestCase()
{
    // QFINDTESTDATA resolves the path from the source tree; an empty result means the template was
    // not found, and the suite stops here.
    const QString origem = QFINDTESTDATA("../../Relatorios/RateioRegional.fr3");
    QVERIFY(!origem.isEmpty());
    const QString pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/Relatorios");
    QDir().mkpath(pasta);
    // QFile::copy will not overwrite an existing file, so a template left by an earlier run is
    // removed first.
    QFile::remove(pasta + QStringLiteral("/RateioRegional.fr3"));
    QVERIFY(QFile::copy(origem, pasta + QStringLiteral("/RateioRegional.fr3")));
}

void TestCompras::init()
{
    m = std::make_unique<InvMundo>();
    // Points the temporary folder at the world's own folder, so files from attachments and exports
    // stay inside the test's scratch space.
    m->svc->local().PastaTemporaria = m->svc->folder();
    m->svc->local().nmLogin = QStringLiteral("admin");
    // Types 80 and 81 have flExibeTelaCorrecao = 1 and are the two the correction window offers;
    // type 82 has it at 0 and is left out, so its movements serve as rows of another kind.
    m->exec(QStringLiteral(R"(
INSERT INTO estTipoMovimento (idTipoMovimento, nmMovimento, flEntrada, flExibeTelaCorrecao) VALUES
  (80, 'AJUSTE', 1, 1), (81, 'AJUSTE', 0, 1), (82, 'QUEBRA', 0, 0);
)"));
    caneta = m->item(QStringLiteral("caneta azul"));
    papel = m->item(QStringLiteral("PAPEL A4"));
    // Caneta starts with 10 in stock at the main location and papel with 4; the stock checks later
    // are counted from these numbers.
    ilCaneta = m->itemLocal(caneta, m->local, 10);
    ilPapel = m->itemLocal(papel, m->local, 4);
    // Sets every item local that exists at this point to purchase 2 and sale 3; tests compare
    // against these values to prove nothing was written.
    m->exec(QStringLiteral("UPDATE estItemLocal SET vlCompra = 2, vlVenda = 3"));
}

QString TestCompras::arquivo(const QString &nome, const QByteArray &conteudo)
{
    const QString caminho = m->svc->folder() + u'/' + nome;
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly))
        f.write(conteudo);
    return caminho;
}

void TestCompras::linha(TfrmCadMovEntrada &w, qint64 itemLocal, int quantidade, double unitario)
{
    // A failed QVERIFY in this helper returns from the helper only, and the calling test carries
    // on.
    QVERIFY(w.DefineItem(int(itemLocal)));
    w.edtQuantidade->SetValor(quantidade);
    w.edtValorUnitario->SetValor(unitario);
    // Recalcula fills the line total from quantity times unit price before Incluir reads it; for
    // example, 1000 × 1234.5 gives 1234500.
    w.Recalcula();
    w.btnIncluir->click();
}

void TestCompras::chavesDoParametroOuPadrao()
{
    // With no cntParametro rows, every key falls back to its built-in default.
    QCOMPARE(ChavesEstoque::LocaisDistribuicao(), (QList<qint64>{68, 104, 57, 105, 576}));
    QCOMPARE(ChavesEstoque::GrupoParcelamento(), 27);
    QCOMPARE(ChavesEstoque::TipoParcelamento(), 4);
    QCOMPARE(ChavesEstoque::GrupoFardamento(), 17);
    // ' 7, x, 9,7 ' checks the parsing: spaces are trimmed, the non-numeric 'x' is dropped and the
    // repeated 7 counts once, which gives {7, 9}.
    m->exec(QStringLiteral("INSERT INTO cntParametro (nmParametro, vlString) VALUES ('%1', ' 7, x, 9,7 ')").arg(ComprasChaves::ParamLocaisDistribuicao));
    m->exec(QStringLiteral("INSERT INTO cntParametro (nmParametro, vlInteger) VALUES ('%1', 12)").arg(ComprasChaves::ParamGrupoFardamento));
    QCOMPARE(ChavesEstoque::LocaisDistribuicao(), (QList<qint64>{7, 9}));
    QCOMPARE(ChavesEstoque::GrupoFardamento(), 12);
}

void TestCompras::notaConcluida_data()
{
    QTest::addColumn<bool>("centroDistribuicao");
    QTest::newRow("no centro de distribuição o catálogo acompanha") << true;
    QTest::newRow("em outro local o catálogo fica") << false;
}

void TestCompras::notaConcluida()
{
    QFETCH(bool, centroDistribuicao);
    // Switches the distribution-centre flag of location 1; the row checks and the catalogue price
    // checks below depend on it.
    m->exec(QStringLiteral("UPDATE estLocal SET flCentroDistribuicao = %1 WHERE idLocal = 1").arg(centroDistribuicao ? 1 : 0));
    // An item flagged flSemContagem is not counted, so its line is saved but its stock stays at 4.
    m->exec(QStringLiteral("UPDATE estItem SET flSemContagem = 1 WHERE idItem = %1").arg(papel));
    TfrmCadMovEntrada w;
    w.show();
    QCOMPARE(w.lblTotalNota->text(), QStringLiteral("Total Nota : R$ 0,00"));
    QVERIFY(w.DefineLocal(int(m->local)));
    QCOMPARE(w.edtLocal->text(), QStringLiteral("ALMOXARIFADO / CENTRO"));
    w.edtDocumento->setText(QStringLiteral("NF 123"));
    QVERIFY(w.DefineItem(int(ilCaneta)));
    QCOMPARE(w.edtItem->text(), QStringLiteral("CANETA AZUL"));
    QCOMPARE(w.lblQuantidade->text(), QStringLiteral("Qtd. Em UNIDADE(UN)"));
    w.edtQuantidade->SetValor(1000);
    w.edtValorUnitario->SetValor(1234.5);
    w.Recalcula();
    QCOMPARE(w.edtValorTotal->Valor(), 1234500.0);
    w.btnIncluir->click();
    // After the first line is included the location is locked, so every line on the invoice
    // belongs to one location.
    QVERIFY(!w.btnLocal->isEnabled());   // one location per invoice
    linha(w, ilPapel, 3, 4.25);
    QCOMPARE(w.grdItens->rowCount(), 2);
    QCOMPARE(w.grdItens->item(1, TfrmCadMovEntrada::cSemContagem)->text(), QStringLiteral("S"));
    QCOMPARE(w.grdItens->item(0, TfrmCadMovEntrada::cCentroDistribuicao)->text(), centroDistribuicao ? QStringLiteral("S") : QStringLiteral("N"));
    // 1234500 plus 3 × 4.25 = 12.75 gives 1234512.75, shown in Brazilian format.
    QCOMPARE(w.lblTotalNota->text(), QStringLiteral("Total Nota : R$ 1.234.512,75"));

    // The file dialog answer is queued before the click; the stored name in the grid has the space
    // replaced by an underscore.
    m->dialogs().answerFile(arquivo(QStringLiteral("Nota Fiscal.pdf")));
    w.btnAnexar->click();
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Arquivo Salvo com Sucesso!"));
    QCOMPARE(w.grdAnexos->item(0, 0)->text(), QStringLiteral("Nota_Fiscal.pdf"));
    // The stored name is taken before concluding, because a successful conclude clears the window.
    const QString nome = w.AnexoPendente();
    w.btnConcluir->click();
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Movimentos de Entrada Gravada com Sucesso!"));

    // 10 in stock plus the 1000 bought.
    QCOMPARE(qt(ilCaneta), 1010);
    QCOMPARE(qt(ilPapel), 4);   // not counted: its stock never changes
    QCOMPARE(m->valor(QStringLiteral("Select vlCompra From estItemLocal Where idItemLocal = %1").arg(ilCaneta)).toDouble(), 1234.5);
    QCOMPARE(m->valor(QStringLiteral("Select vlCompra From estItemLocal Where idItemLocal = %1").arg(ilPapel)).toDouble(), 4.25);
    // The catalogue price follows the purchase only at a distribution centre; otherwise it keeps
    // the value of 10 it was seeded with.
    QCOMPARE(m->valor(QStringLiteral("Select vlCompra From estItem Where idItem = %1").arg(caneta)).toDouble(), centroDistribuicao ? 1234.5 : 10.0);
    QCOMPARE(m->valor(QStringLiteral("Select vlCompra From estItem Where idItem = %1").arg(papel)).toDouble(), centroDistribuicao ? 4.25 : 10.0);
    // Each invoice line becomes its own movement of type 3, carrying the document number and the
    // fixed description.
    QCOMPARE(m->valor(QStringLiteral("Select Count(*) From estMovimento Where idTipoMovimento = 3 And dsMovimento = 'Compra - Entrada Múltipla'"
                                     " And cdDocumento = 'NF 123'")).toInt(), 2);
    QCOMPARE(m->valor(QStringLiteral("Select vlMovimento From estMovimento Where idItemLocal = %1").arg(ilCaneta)).toDouble(), 1234500.0);
    // both movements point to the one stored file
    QCOMPARE(m->valor(QStringLiteral("Select Count(Distinct A.idMovimento) From estArquivoMovimento A Where A.nmArquivo = '%1'").arg(nome)).toInt(), 2);
    QVERIFY(QFile::exists(objeto(nome)));
    // the window is ready for the next invoice, and closing it keeps the file
    QCOMPARE(w.grdItens->rowCount(), 0);
    QCOMPARE(w.grdAnexos->rowCount(), 0);
    QVERIFY(w.edtLocal->text().isEmpty() && w.edtDocumento->text().isEmpty());
    QCOMPARE(w.lblTotalNota->text(), QStringLiteral("Total Nota : R$ 0,00"));
    QVERIFY(w.btnLocal->isEnabled());
    w.close();
    // Closing after a conclude keeps the object, because movement rows now point to it.
    QVERIFY(QFile::exists(objeto(nome)));
}

void TestCompras::notaExigeItensEAnexo()
{
    TfrmCadMovEntrada w;
    w.show();
    struct Caso {
        std::function<void()> acao;
        QString mensagem;
    };
    // The cases run in order and each builds on the window state left by the one before, so moving
    // or removing a case changes the messages expected after it.
    const QList<Caso> casos{
        {[&] { w.btnIncluir->click(); }, QStringLiteral("Escolha o Local!")},
        {[&] { w.btnItem->click(); }, QStringLiteral("Escolha um Local para Filtrar os Itens!")},
        {[&] { QVERIFY(w.DefineLocal(int(m->local))); w.btnIncluir->click(); }, QStringLiteral("Escolha o Item!")},
        {[&] { QVERIFY(w.DefineItem(int(ilCaneta))); w.btnIncluir->click(); }, QStringLiteral("Informe a Qtd.!")},
        {[&] { w.edtQuantidade->SetValor(2); w.btnIncluir->click(); }, QStringLiteral("Informe o Valor Unitário!")},
        {[&] { w.btnConcluir->click(); }, QStringLiteral("Sem Itens Informados!")},
        {[&] { m->dialogs().answerFile(arquivo(QStringLiteral("a.pdf"))); w.btnAnexar->click(); w.btnConcluir->click(); },
         QStringLiteral("Sem Itens Informados!")},
        {[&] { w.btnAnexar->click(); }, QStringLiteral("Só é permitido um anexo! Remova o atual para adicionar outro.")},
        {[&] { w.grdAnexos->clearSelection(); w.btnExcluirAnexo->click(); }, QStringLiteral("Selecione o Anexo que deseja excluir!")},
        {[&] {
             // Deleting the attachment asks for confirmation, so a Yes answer is queued before the
             // click.
             w.grdAnexos->selectRow(0);
             m->dialogs().answer(MsgResult::Yes);
             w.btnExcluirAnexo->click();
             linha(w, ilCaneta, 2, 3);
             w.btnConcluir->click();
         },
         QStringLiteral("Sem Anexo Informado!")},
    };
    // Only the last dialog of each step is compared; earlier messages within the same step, such
    // as the deletion confirmation, are checked afterwards through texts().
    for (const Caso &c : casos) {
        c.acao();
        QCOMPARE(m->dialogs().last().text, c.mensagem);
    }
    QVERIFY(m->dialogs().texts().contains(QStringLiteral("Arquivo excluído com sucesso!")));
    // No validation failure may leave a movement behind.
    QCOMPARE(conta(QStringLiteral("estMovimento")), 0);
    // an item of a location the user does not work in, or an asset, is not offered
    QVERIFY(!w.DefineLocal(int(m->localAlheio)));
    // The extra arguments create the item as an asset with a tag, and the entry window refuses
    // assets.
    const qint64 mesa = m->item(QStringLiteral("MESA"), 1, 1, true, QStringLiteral("T-1"));
    QVERIFY(!w.DefineItem(int(m->itemLocal(mesa, m->local, 1))));
    // Blocking papel for type 3, the purchase type, takes it out of what the entry window accepts.
    m->exec(QStringLiteral("INSERT INTO estTipoMovimentoBloqueiaItem (idTipoMovimento, idItem) VALUES (3, %1)").arg(papel));
    QVERIFY(!w.DefineItem(int(ilPapel)));
}

void TestCompras::totalDaNotaEmCentavos()
{
    TfrmCadMovEntrada w;
    w.show();
    QVERIFY(w.DefineLocal(int(m->local)));
    // amounts a running sum of doubles gets wrong by a fraction of a cent
    const QList<std::pair<int, double>> linhas{{3, 0.1}, {1, 0.2}, {7, 0.7}, {1, 1234567.89}, {3, 0.3}};
    for (const auto &[q, v] : linhas)
        linha(w, ilCaneta, q, v);
    QCOMPARE(w.TotalNotaCentavos(), qint64(30 + 20 + 490 + 123456789 + 90));
    QCOMPARE(w.grdItens->item(0, TfrmCadMovEntrada::cTotal)->text(), QStringLiteral("0,30"));
    // Checking rows 0, 1 and 4 marks them for deletion; the 490 and 123456789 lines remain, which
    // is R$ 1.234.572,79.
    for (int r : {0, 1, 4})
        w.grdItens->item(r, TfrmCadMovEntrada::cBarras)->setCheckState(Qt::Checked);
    w.btnExcluir->click();
    QCOMPARE(w.grdItens->rowCount(), 2);
    QCOMPARE(w.TotalNotaCentavos(), qint64(490 + 123456789));
    QCOMPARE(w.lblTotalNota->text(), QStringLiteral("Total Nota : R$ 1.234.572,79"));
    // The location stays locked while any line remains, and is released only once the grid is
    // empty.
    QVERIFY(!w.btnLocal->isEnabled());
    for (int r : {0, 1})
        w.grdItens->item(r, TfrmCadMovEntrada::cBarras)->setCheckState(Qt::Checked);
    w.btnExcluir->click();
    QCOMPARE(w.TotalNotaCentavos(), qint64(0));
    QCOMPARE(w.lblTotalNota->text(), QStringLiteral("Total Nota : R$ 0,00"));
    QVERIFY(w.btnLocal->isEnabled());
}

void TestCompras::notaFalhaNoMeioNaoGravaNada()
{
    m->exec(QStringLiteral("UPDATE estLocal SET flCentroDistribuicao = 1 WHERE idLocal = 1"));
    TfrmCadMovEntrada w;
    w.show();
    QVERIFY(w.DefineLocal(int(m->local)));
    linha(w, ilCaneta, 5, 7);
    linha(w, ilPapel, 2, 9);
    m->dialogs().answerFile(arquivo(QStringLiteral("nota.pdf")));
    w.btnAnexar->click();
    const QString nome = w.AnexoPendente();
    {
        // the second line's attachment row fails: the first line's movement, values and row go too
        FalhaNaChamada falha(QStringLiteral("SPIestArquivoMovimento"), m->cat->connection(), 2);
        w.btnConcluir->click();
    }
    QVERIFY(m->dialogs().last().text.startsWith(QStringLiteral("ERRO GERAL AO GERAR OS MOVIMENTOS!")));
    // Nothing survives: no movements, no attachment rows, stock still 10, and both purchase prices
    // at their starting values of 2 and 10.
    QCOMPARE(conta(QStringLiteral("estMovimento")), 0);
    QCOMPARE(conta(QStringLiteral("estArquivoMovimento")), 0);
    QCOMPARE(qt(ilCaneta), 10);
    QCOMPARE(m->valor(QStringLiteral("Select vlCompra From estItemLocal Where idItemLocal = %1").arg(ilCaneta)).toDouble(), 2.0);
    QCOMPARE(m->valor(QStringLiteral("Select vlCompra From estItem Where idItem = %1").arg(caneta)).toDouble(), 10.0);
    // the invoice is still there to conclude again
    QCOMPARE(w.grdItens->rowCount(), 2);
    QCOMPARE(w.AnexoPendente(), nome);
    w.btnConcluir->click();
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Movimentos de Entrada Gravada com Sucesso!"));
    // The retry applies both lines once: 10 + 5 = 15 and 4 + 2 = 6.
    QCOMPARE(qt(ilCaneta), 15);
    QCOMPARE(qt(ilPapel), 6);
}

void TestCompras::anexoDeNotaNaoConcluidaSaiAoFechar()
{
    QString nome;
    {
        // The window lives only in this block, so its close handling and destruction finish before
        // the file check below.
        TfrmCadMovEntrada w;
        w.show();
        m->dialogs().answerFile(arquivo(QStringLiteral("nota.pdf")));
        w.btnAnexar->click();
        nome = w.AnexoPendente();
        QVERIFY(QFile::exists(objeto(nome)));
        w.close();
    }
    // An attachment of an invoice that was never concluded is deleted from storage when the window
    // closes.
    QVERIFY(!QFile::exists(objeto(nome)));

    // an object a movement's row already names stays (it is that movement's file now)
    TfrmCadMovEntrada w;
    w.show();
    m->dialogs().answerFile(arquivo(QStringLiteral("nota.pdf")));
    w.btnAnexar->click();
    nome = w.AnexoPendente();
    // A movement row that names the pending object, added by hand, stands in for a concluded
    // invoice, and the object is then kept on close.
    m->exec(QStringLiteral("INSERT INTO estMovimento (idMovimento, dtMovimento, qtMovimento, idItemLocal, idTipoMovimento) VALUES (900, '2024-01-02 10:00:00', 1, %1, 3)")
                .arg(ilCaneta));
    m->exec(QStringLiteral("INSERT INTO estArquivoMovimento (idMovimento, nmArquivo) VALUES (900, '%1')").arg(nome));
    w.close();
    QVERIFY(QFile::exists(objeto(nome)));
}

void TestCompras::correcaoAlteraValor_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<qint64>("estoque");
    // Four units from 10 in stock: entry leaves 14, exit leaves 6.
    QTest::newRow("entrada: preço de compra") << kAjusteEntrada << QStringLiteral("vlCompra") << qint64(14);
    QTest::newRow("saída: preço de venda") << kAjusteSaida << QStringLiteral("vlVenda") << qint64(6);
}

void TestCompras::correcaoAlteraValor()
{
    QFETCH(int, tipo);
    QFETCH(QString, coluna);
    QFETCH(qint64, estoque);
    TfrmCadMovimentoCorrecao w;
    w.show();
    // Only types with flExibeTelaCorrecao set are listed, and each is shown with its direction.
    QCOMPARE(w.cbbTipoMovimento->count(), 2);   // only the types offered for corrections
    QCOMPARE(w.cbbTipoMovimento->itemText(0), QStringLiteral("AJUSTE - Entrada"));
    QCOMPARE(w.cbbTipoMovimento->itemText(1), QStringLiteral("AJUSTE - Saída"));
    QVERIFY(w.DefineLocal(int(m->local)));
    QVERIFY(w.DefineItem(int(ilCaneta)));
    w.cbbTipoMovimento->setCurrentIndex(tipo == kAjusteEntrada ? 0 : 1);
    w.edtQuantidade->SetValor(4);
    w.edtValor->SetValor(100);
    // With this box checked, the line also rewrites the item local's price: purchase price for an
    // entry, sale price for an exit.
    w.chkAlterarValor->setChecked(true);
    w.edtDocumento->setText(QStringLiteral("INV-7"));
    w.btnIncluir->click();
    QCOMPARE(w.grdItens->rowCount(), 1);
    QCOMPARE(w.grdItens->item(0, TfrmCadMovimentoCorrecao::cAlterarValor)->text(), QStringLiteral("S"));
    // After Incluir, the item and document fields are cleared for the next line, while the
    // location stays.
    QVERIFY(w.edtItem->text().isEmpty() && w.edtDocumento->text().isEmpty());
    w.edtDescricao->setText(QStringLiteral("inventário de maio"));
    w.btnOK->click();
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Movimentos Gravados com Sucesso!"));
    // The line value is spread per unit: 100 / 4 = 25 goes into the column chosen by the
    // movement's direction.
    QCOMPARE(m->valor(QStringLiteral("Select %1 From estItemLocal Where idItemLocal = %2").arg(coluna).arg(ilCaneta)).toDouble(), 25.0);
    QCOMPARE(qt(ilCaneta), estoque);
    // The batch description is appended to a fixed prefix, and the prefix is the same for both
    // directions.
    QCOMPARE(m->valor(QStringLiteral("Select dsMovimento From estMovimento")).toString(), QStringLiteral("Correções - Entrada Múltipla - inventário de maio"));
    QCOMPARE(m->valor(QStringLiteral("Select vlMovimento From estMovimento")).toDouble(), 100.0);
    QCOMPARE(m->valor(QStringLiteral("Select cdDocumento From estMovimento")).toString(), QStringLiteral("INV-7"));
    // After a save the batch, the price box and the type combo return to their starting state.
    QCOMPARE(w.grdItens->rowCount(), 0);
    QVERIFY(!w.chkAlterarValor->isChecked());
    QCOMPARE(w.cbbTipoMovimento->currentIndex(), 0);
    w.btnOK->click();
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Sem Itens Informados!"));
}

void TestCompras::correcaoFalhaNoMeio_data()
{
    QTest::addColumn<int>("saidaDoSegundo");
    QTest::addColumn<bool>("procedimentoFalha");
    QTest::addColumn<QString>("mensagem");
    // 10 in stock: 6 then 5 out of the same item local exceeds what the first line left
    QTest::newRow("saída além do estoque lido na transação") << 5 << false
                                                             << QStringLiteral("Quantidade em estoque insuficiente. Não é possível realizar este movimento.");
    // The second line asks for only 1, so here it is the injected procedure failure that stops the
    // batch.
    QTest::newRow("o segundo movimento falha") << 1 << true << QStringLiteral("ERRO GERAL AO GERAR OS MOVIMENTOS!");
}

void TestCompras::correcaoFalhaNoMeio()
{
    QFETCH(int, saidaDoSegundo);
    QFETCH(bool, procedimentoFalha);
    QFETCH(QString, mensagem);
    TfrmCadMovimentoCorrecao w;
    w.show();
    QVERIFY(w.DefineLocal(int(m->local)));
    // Each call adds one exit line for caneta, valued at 3 per unit, with the price change box
    // checked.
    auto inclui = [&](int q) {
        QVERIFY(w.DefineItem(int(ilCaneta)));
        w.cbbTipoMovimento->setCurrentIndex(1);
        w.edtQuantidade->SetValor(q);
        w.edtValor->SetValor(q * 3);
        w.chkAlterarValor->setChecked(true);
        w.btnIncluir->click();
    };
    inclui(6);
    inclui(saidaDoSegundo);
    {
        std::unique_ptr<FalhaNaChamada> falha;
        if (procedimentoFalha)
            falha = std::make_unique<FalhaNaChamada>(QStringLiteral("SPIestMovimento4"), m->cat->connection(), 2);
        w.btnOK->click();
    }
    QVERIFY2(m->dialogs().last().text.startsWith(mensagem), qPrintable(m->dialogs().last().text));
    QCOMPARE(conta(QStringLiteral("estMovimento")), 0);
    // The first line's stock decrease and sale price change are undone as well: stock is back at
    // 10 and the sale price at 3.
    QCOMPARE(qt(ilCaneta), 10);
    QCOMPARE(m->valor(QStringLiteral("Select vlVenda From estItemLocal Where idItemLocal = %1").arg(ilCaneta)).toDouble(), 3.0);
    QCOMPARE(w.grdItens->rowCount(), 2);
    // the Delete key takes the selected line out of the batch
    w.grdItens->setFocus();
    // Row 1 is the second line, the one that failed; Delete removes it from the batch.
    w.grdItens->selectRow(1);
    QTest::keyClick(w.grdItens, Qt::Key_Delete);
    QCOMPARE(w.grdItens->rowCount(), 1);
    w.btnOK->click();
    // The remaining line alone goes through: 10 − 6 = 4.
    QCOMPARE(qt(ilCaneta), 4);
}

// The correction's item list follows the type chosen in the window, not the purchase type; an item
// already chosen is let go when the new type blocks it.
void TestCompras::correcaoItensDoTipoEscolhido()
{
    // Caneta is blocked for the purchase type 3 and papel for AJUSTE - Saída; only the second
    // block should affect this window.
    m->exec(QStringLiteral("INSERT INTO estTipoMovimentoBloqueiaItem (idTipoMovimento, idItem) VALUES (3, %1), (%2, %3)")
                .arg(caneta)
                .arg(kAjusteSaida)
                .arg(papel));
    TfrmCadMovimentoCorrecao w;
    w.show();
    QVERIFY(w.DefineLocal(int(m->local)));
    // what the item's choice list offers, as the user sees it
    const auto oferecidos = [&] {
        QList<qint64> r;
        AoAbrir<TfrmMontaListBox> lista([&](TfrmMontaListBox &d) {
            QCOMPARE(d.lblTitulo->text(), QStringLiteral("SELECIONE O ITEM"));
            for (int i = 0; i < d.lsbLista->count(); ++i)
                r << d.lsbLista->item(i)->data(Qt::UserRole).toLongLong();
            d.btnCancel->click();
        });
        w.btnItem->click();
        std::sort(r.begin(), r.end());
        return r;
    };
    w.cbbTipoMovimento->setCurrentIndex(0);   // AJUSTE - Entrada
    // Caneta is still offered under AJUSTE - Entrada even though the purchase type blocks it.
    QCOMPARE(oferecidos(), (QList<qint64>{ilCaneta, ilPapel}));
    QVERIFY(w.DefineItem(int(ilPapel)));
    w.cbbTipoMovimento->setCurrentIndex(1);   // AJUSTE - Saída blocks the paper
    // Switching to a type that blocks the chosen item gives this warning and clears the item.
    QCOMPARE(m->dialogs().last().text, QStringLiteral("O item escolhido está bloqueado para este Tipo de Movimento. Escolha outro item."));
    QVERIFY(w.edtItem->text().isEmpty());
    QCOMPARE(oferecidos(), QList<qint64>{ilCaneta});
    QVERIFY(!w.DefineItem(int(ilPapel)));
    w.edtQuantidade->SetValor(1);
    w.edtValor->SetValor(3);
    w.btnIncluir->click();
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Escolha o Item!"));
    // an item the new type allows stays chosen
    QVERIFY(w.DefineItem(int(ilCaneta)));
    // The count of dialogs shown so far; it must be the same after the switch, because no warning
    // is expected.
    const int avisos = int(m->dialogs().texts().size());
    w.cbbTipoMovimento->setCurrentIndex(0);
    QCOMPARE(int(m->dialogs().texts().size()), avisos);
    QCOMPARE(w.edtItem->text(), QStringLiteral("CANETA AZUL"));
}

void TestCompras::atualizaSoOsListados()
{
    // location 1 is the distribution centre; its item locals cost 2
    m->exec(QStringLiteral("INSERT INTO cntParametro (nmParametro, vlString) VALUES ('%1', '1, 68')").arg(ComprasChaves::ParamLocaisDistribuicao));
    const qint64 ilLoja = m->itemLocal(caneta, m->local2, 5);
    const qint64 ilSemPreco = m->itemLocal(m->item(QStringLiteral("BRINDE")), m->local, 5);
    m->exec(QStringLiteral("UPDATE estItemLocal SET vlCompra = 2 WHERE idItemLocal = %1").arg(ilLoja));
    // Rows 1 and 2 are transfers from location 1 with no value yet (NULL or 0) and are listed. Row
    // 3 already has 7.5, row 4 leaves from location 2, row 5 is for an item local created after
    // init set prices, and row 6 is of type 82; none of these four is listed.
    m->exec(QStringLiteral(R"(
INSERT INTO estMovimento (idMovimento, dtMovimento, qtMovimento, vlMovimento, idItemLocal, idTipoMovimento, idLocalTransferencia, vlCompraRateio) VALUES
  (1, '2024-01-02 10:00:00', 3, 9, %1, 50, 2, NULL),
  (2, '2024-01-03 10:00:00', 4, 12, %2, 50, 2, 0),
  (3, '2024-01-04 10:00:00', 5, 15, %1, 50, 2, 7.5),
  (4, '2024-01-05 10:00:00', 6, 18, %3, 50, 1, NULL),
  (5, '2024-01-06 10:00:00', 2, 6, %4, 50, 2, NULL),
  (6, '2024-01-07 10:00:00', 2, 6, %1, 82, NULL, NULL);
)").arg(ilCaneta).arg(ilPapel).arg(ilLoja).arg(ilSemPreco));
    TfrmAtualizaValoresMovimento w;
    w.show();
    QCOMPARE(w.grdMovimentos->rowCount(), 2);
    QCOMPARE(w.grdMovimentos->item(0, 0)->text(), QStringLiteral("caneta azul"));
    // Column 2 holds the current apportionment value and column 3 the new one, quantity times
    // purchase price: 3 × 2 = 6 for caneta and 4 × 2 = 8 for papel.
    QCOMPARE(w.grdMovimentos->item(0, 1)->text(), QStringLiteral("3"));
    QCOMPARE(w.grdMovimentos->item(0, 2)->text(), QStringLiteral("0,00"));
    QCOMPARE(w.grdMovimentos->item(0, 3)->text(), QStringLiteral("6,00"));
    QCOMPARE(w.grdMovimentos->item(1, 3)->text(), QStringLiteral("8,00"));
    w.btnAtualizar->click();
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Valores Atualizado com Sucesso"));
    const QString valores = QStringLiteral("Select vlCompraRateio From estMovimento Where idMovimento = %1");
    QCOMPARE(m->valor(valores.arg(1)).toDouble(), 6.0);
    QCOMPARE(m->valor(valores.arg(2)).toDouble(), 8.0);
    QCOMPARE(m->valor(valores.arg(3)).toDouble(), 7.5);
    // Rows that were not listed stay NULL, so the update is limited to what the grid showed.
    for (int id : {4, 5, 6})
        QVERIFY2(m->valor(valores.arg(id)).isNull(), qPrintable(QString::number(id)));
    // A successful update empties the grid, and a second click then finds nothing to write.
    QCOMPARE(w.grdMovimentos->rowCount(), 0);
    w.btnAtualizar->click();
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Não Há Dados Pra Atualizar"));

    // a list another user already updated: nothing written, and the window says so
    m->exec(QStringLiteral("UPDATE estMovimento SET vlCompraRateio = NULL WHERE idMovimento = 1"));
    // Lista reloads the grid, which now holds movement 1 again because its value was reset to
    // NULL.
    w.Lista();
    QCOMPARE(w.grdMovimentos->rowCount(), 1);
    // A value written by someone else after the list was loaded makes the update refuse; the 1
    // stays and nothing is overwritten.
    m->exec(QStringLiteral("UPDATE estMovimento SET vlCompraRateio = 1 WHERE idMovimento = 1"));
    w.btnAtualizar->click();
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Ocorreu um Erro ao Atualizar"));
    QCOMPARE(m->valor(valores.arg(1)).toDouble(), 1.0);
}

namespace {
// Accepted transfers of the apportionment fixture: source item local, destination item local, day, quantity.
void transferencia(InvMundo &m, int id, qint64 de, qint64 para, const QString &dia, int q, bool aceita, const QVariant &vlCompra = 2.0)
{
    // The apportionment value is purchase price times quantity, or NULL when vlCompra is null;
    // vlMovimento is always 3 per unit.
    const QString compra = vlCompra.isNull() ? QStringLiteral("NULL") : QString::number(vlCompra.toDouble() * q);
    // The transfer movement is booked on the source item local, and its destination location is
    // looked up from the destination item local.
    m.exec(QStringLiteral("INSERT INTO estMovimento (idMovimento, dtMovimento, qtMovimento, vlMovimento, idItemLocal, idTipoMovimento, idLocalTransferencia,"
                          " vlCompraRateio) VALUES (%1, '%2 10:00:00', %3, %4, %5, 50, (Select idLocal From estItemLocal Where idItemLocal = %6), %7)")
               .arg(id).arg(dia).arg(q).arg(q * 3).arg(de).arg(para).arg(compra));
    if (!aceita)
        return;
    // Acceptance adds a type 6 movement with id + 1000 on the destination one hour later and links
    // the transfer to it through idMovimentoConfirma; unaccepted transfers keep no link, and the
    // report counts them as pending.
    m.exec(QStringLiteral("INSERT INTO estMovimento (idMovimento, dtMovimento, qtMovimento, idItemLocal, idTipoMovimento) VALUES (%1, '%2 11:00:00', %3, %4, 6)")
               .arg(id + 1000).arg(dia).arg(q).arg(para));
    m.exec(QStringLiteral("UPDATE estMovimento SET idMovimentoConfirma = %1 WHERE idMovimento = %2").arg(id + 1000).arg(id));
}
}

void TestCompras::rateioRecusaPendenciaMesmoFiltrada()
{
    // Location 1 is the only distribution location, so the origin combo holds the "all" entry plus
    // that one location.
    m->exec(QStringLiteral("INSERT INTO cntParametro (nmParametro, vlString) VALUES ('%1', '1')").arg(ComprasChaves::ParamLocaisDistribuicao));
    const qint64 destinoLoja = m->itemLocal(caneta, m->local2, 0);
    const qint64 destinoDeposito = m->itemLocal(caneta, m->localAlheio, 0);
    transferencia(*m, 1, ilCaneta, destinoLoja, QStringLiteral("2024-03-05"), 2, true);
    // Unaccepted and dated on the last day of the period, so the period is pending unless its end
    // date comes before that day.
    transferencia(*m, 2, ilCaneta, destinoDeposito, QStringLiteral("2024-03-31"), 1, false);
    TfrmRateioRegional w;
    w.show();
    QCOMPARE(w.cbbOrigem->itemText(0), QStringLiteral("--TODOS OS LOCAIS"));
    QCOMPARE(w.cbbOrigem->count(), 2);
    QCOMPARE(w.cbbOrigem->itemText(1), QStringLiteral("ALMOXARIFADO - CENTRO"));
    QCOMPARE(w.cbbGrupo->itemText(0), QStringLiteral("--TODOS OS GRUPOS"));
    QCOMPARE(w.cbbTipo->itemText(0), QStringLiteral("-- TODOS OS TIPOS"));
    bool mostrou = false;
    // The hook takes the place of the preview window and records only that the report was about to
    // be shown.
    Report::setPreviewHook([&](Report &) { mostrou = true; });
    struct Caso {
        QString inicio, fim, mensagem;
    };
    // the destination filter would leave the pending transfer out: still refused
    w.cbbDestino->setCurrentIndex(w.cbbDestino->findData(int(m->local2)));
    // The first date, 31/02, is not a real date; the empty mask is an end date left blank; the
    // third case is a valid period that contains the pending transfer.
    for (const Caso &c : {Caso{QStringLiteral("31/02/2024"), QStringLiteral("31/03/2024"), QStringLiteral("Informe uma data Inicial válida")},
                          Caso{QStringLiteral("01/03/2024"), QStringLiteral("  /  /    "), QStringLiteral("Informe uma data Final válida")},
                          Caso{QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024"),
                               QStringLiteral("O período selecionado possui pendências nas transferências.")}}) {
        w.edtDataInicial->setText(c.inicio);
        w.edtDataFinal->setText(c.fim);
        for (QPushButton *b : {w.btnVisualizar, w.btnExcel}) {
            // Clearing before each click makes last() the message of that button alone, so the
            // preview and Excel buttons are checked separately.
            m->dialogs().clear();
            b->click();
            QCOMPARE(m->dialogs().last().text, c.mensagem);
        }
    }
    // the end date is inclusive: a period ending the day before leaves the pending transfer out
    w.edtDataFinal->setText(QStringLiteral("30/03/2024"));
    w.btnVisualizar->click();
    // The hook is static, so it is cleared before the test ends to keep it from firing in a later
    // test.
    Report::setPreviewHook({});
    QVERIFY(mostrou);
}

void TestCompras::rateioRelatorioEPlanilha()
{
    m->exec(QStringLiteral("INSERT INTO cntParametro (nmParametro, vlString) VALUES ('%1', '1')").arg(ComprasChaves::ParamLocaisDistribuicao));
    const qint64 papelLoja = m->itemLocal(papel, m->local2, 0);
    const qint64 canetaLoja = m->itemLocal(caneta, m->local2, 0);
    const qint64 canetaDeposito = m->itemLocal(caneta, m->localAlheio, 0);
    transferencia(*m, 1, ilCaneta, canetaLoja, QStringLiteral("2024-03-05"), 2, true);
    // A transfer with a NULL apportionment value shows in the report with purchase 0 and sale 9.
    transferencia(*m, 2, ilPapel, papelLoja, QStringLiteral("2024-03-31"), 3, true, QVariant());   // no apportionment value yet
    transferencia(*m, 3, ilCaneta, canetaDeposito, QStringLiteral("2024-03-10"), 5, true);
    transferencia(*m, 4, ilCaneta, canetaLoja, QStringLiteral("2024-04-01"), 9, true);             // outside the period
    // Leaves from a store location, not a distribution location, so it is not in the report.
    transferencia(*m, 5, canetaLoja, canetaDeposito, QStringLiteral("2024-03-12"), 1, true);       // not from a distribution location
    TfrmRateioRegional w;
    w.show();
    w.edtDataInicial->setText(QStringLiteral("01/03/2024"));
    w.edtDataFinal->setText(QStringLiteral("31/03/2024"));
    QStringList detalhe, resumo;
    QString periodo;
    Report::setPreviewHook([&](Report &r) {
        periodo = r.variableValue(QStringLiteral("periodo")).toString();
        for (auto [nome, lista] : {std::pair{QStringLiteral("Relatorio"), &detalhe}, std::pair{QStringLiteral("Resumo"), &resumo}}) {
            TReportDataSet *d = r.dataSet(nome);
            for (d->first(); !d->eof(); d->next()) {
                const QStringList campos = nome == QLatin1String("Relatorio")
                                               ? QStringList{QStringLiteral("De"), QStringLiteral("Para"), QStringLiteral("nmItem"), QStringLiteral("qtMovimento"),
                                                             QStringLiteral("vlCompra"), QStringLiteral("vlVenda")}
                                               : QStringList{QStringLiteral("De"), QStringLiteral("Para"), QStringLiteral("qtMovimento"), QStringLiteral("vlCompra"),
                                                             QStringLiteral("vlVenda")};
                QStringList v;
                for (const QString &c : campos)
                    v << QString::number(d->value(d->fieldIndex(c)).toDouble());
                for (int i = 0; i < 3 && nome == QLatin1String("Relatorio"); ++i)
                    v[i] = d->value(d->fieldIndex(campos.at(i))).toString();
                for (int i = 0; i < 2 && nome == QLatin1String("Resumo"); ++i)
                    v[i] = d->value(d->fieldIndex(campos.at(i))).toString();
                if (nome == QLatin1String("Relatorio"))
                    v.prepend(d->value(d->fieldIndex(QStringLiteral("dtMovimento"))).toString());
                lista->append(v.join(u'|'));
            }
        }
        // Preparing the pages also checks that the template loads and lays out both the detail and
        // summary sections.
        r.prepare();
        QVERIFY(r.preparedPageCount() >= 2);
    });
    w.btnVisualizarClick();
    Report::setPreviewHook({});
    QCOMPARE(periodo, QStringLiteral("De 01/03/2024 até 31/03/2024"));
    // Per row: date, origin, destination, item, quantity, purchase and sale. For example, 5 pens
    // at 2 gives purchase 10 and sale 5 × 3 = 15.
    QCOMPARE(detalhe, (QStringList{QStringLiteral("10/03/2024|ALMOXARIFADO - CENTRO|DEPÓSITO - CENTRO|caneta azul|5|10|15"),
                                   QStringLiteral("05/03/2024|ALMOXARIFADO - CENTRO|LOJA - NORTE|caneta azul|2|4|6"),
                                   QStringLiteral("31/03/2024|ALMOXARIFADO - CENTRO|LOJA - NORTE|PAPEL A4|3|0|9")}));
    // The summary adds up each origin and destination pair: the store gets 2 + 3 = 5 units, 4 + 0
    // = 4 in purchase value and 6 + 9 = 15 in sale value.
    QCOMPARE(resumo, (QStringList{QStringLiteral("ALMOXARIFADO - CENTRO|DEPÓSITO - CENTRO|5|10|15"),
                                  QStringLiteral("ALMOXARIFADO - CENTRO|LOJA - NORTE|5|4|15")}));

    // the spreadsheet: totals per pair of branches
    TPastaExcel pasta;
    TPlanilhaExcel &p = pasta.addSheet();
    // The sheet totals the purchase value for each pair of branches: the depot pair gives 10 and
    // the store pair 4.
    QVERIFY(w.PreenchePlanilha(p));
    QCOMPARE(p.nome(), QStringLiteral("Rateio"));
    QCOMPARE(p.value(1, 1).toString(), QStringLiteral("FILIAL PRESTADORA"));
    QCOMPARE(p.value(1, 2).toString(), QStringLiteral("FILIAL RECEBEDORA"));
    QCOMPARE(p.value(1, 3).toString(), QStringLiteral("TOTAL"));
    QCOMPARE(p.lastRow(), 3);
    QCOMPARE(p.value(2, 1).toString() + u'>' + p.value(2, 2).toString() + u'=' + QString::number(p.value(2, 3).toDouble()), QStringLiteral("CENTRO>CENTRO=10"));
    QCOMPARE(p.value(3, 1).toString() + u'>' + p.value(3, 2).toString() + u'=' + QString::number(p.value(3, 3).toDouble()), QStringLiteral("CENTRO>NORTE=4"));

    // filters narrow the data (the group and type of a destination)
    w.cbbDestino->setCurrentIndex(w.cbbDestino->findData(int(m->local2)));
    TQuery q;
    w.AbreResumo(q);
    QCOMPARE(q.field(QStringLiteral("Para")).asString(), QStringLiteral("LOJA - NORTE"));
    q.next();
    QVERIFY(q.eof());
}

void TestCompras::parcelas()
{
    // Only 501, 502 and 503 are listed: 504 is not split into instalments, 505 is deactivated, 506
    // has another type and 507 is in another group. The rows come sorted by name, so ANDADOR,
    // which is item 502, is row 0.
    m->exec(QStringLiteral(R"(
INSERT INTO estGrupo (idGrupo, cdGrupo, nmGrupo) VALUES (27, '027', 'CONVALESCENTE');
INSERT INTO estTipoItem (idTipoItem, nmTipoItem, flAtivo) VALUES (4, 'VENDA PARCELADA', 1);
INSERT INTO estItem (idItem, nmItem, idUnidade, idGrupo, idTipoItem, idFabricante, flParcelado, flDesativado) VALUES
  (501, 'CADEIRA DE RODAS', 1, 27, 4, 1, 1, 0), (502, 'ANDADOR', 1, 27, 4, 1, 1, 0), (503, 'MULETA', 1, 27, 4, 1, 1, 0),
  (504, 'CAMA HOSPITALAR', 1, 27, 4, 1, 0, 0), (505, 'BENGALA', 1, 27, 4, 1, 1, 1), (506, 'COLCHÃO', 1, 27, 1, 1, 1, 0),
  (507, 'MUL. DE AXILA', 1, 1, 4, 1, 1, 0);
INSERT INTO estItemParcela (idItem, qtdParcela, vlTotal) VALUES (502, 1, 80), (502, 2, 90), (503, 1, 35);
)"));
    // Grants the user access to this window before it is opened.
    m->concede(TfrmDefinirValoresParcelas::CodigoJanela);
    TfrmDefinirValoresParcelas w;
    w.show();
    w.btnLocaliza->click();
    QCOMPARE(w.grdItens->rowCount(), 3);
    QCOMPARE(w.grdItens->item(0, 0)->text(), QStringLiteral("ANDADOR"));
    // The grid shows the single-instalment total: 80 for 502 and 0,00 for 501, which has no row.
    QCOMPARE(w.grdItens->item(0, 1)->text(), QStringLiteral("80,00"));
    QCOMPARE(w.grdItens->item(1, 1)->text(), QStringLiteral("0,00"));
    QCOMPARE(w.grdItens->item(2, 0)->text(), QStringLiteral("MULETA"));
    // Return applies the filter; "mul" leaves only MULETA, because MUL. DE AXILA is in another
    // group.
    w.edtFiltro->setText(QStringLiteral("mul"));
    QTest::keyClick(w.edtFiltro, Qt::Key_Return);
    QCOMPARE(w.grdItens->rowCount(), 1);
    w.edtFiltro->clear();
    w.btnLocaliza->click();

    // a negative cell and an empty one are skipped; the rest are written
    w.grdItens->item(0, 1)->setText(QStringLiteral("1.250,5"));
    w.grdItens->item(1, 1)->setText(QStringLiteral("  "));
    w.grdItens->item(2, 1)->setText(QStringLiteral("-3"));
    w.btnDefinir->click();
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Créditos Definidos com Sucesso!"));
    const QString valor = QStringLiteral("Select vlTotal From estItemParcela Where idItem = %1 And qtdParcela = %2");
    QCOMPARE(m->valor(valor.arg(502).arg(1)).toDouble(), 1250.5);
    // The grid edits only the single-instalment value, so 502's two-instalment row keeps its 90.
    QCOMPARE(m->valor(valor.arg(502).arg(2)).toDouble(), 90.0);
    QVERIFY(m->valor(valor.arg(501).arg(1)).isNull());
    QCOMPARE(m->valor(valor.arg(503).arg(1)).toDouble(), 35.0);
    // The blank cell writes nothing for 501, and the negative one leaves 503 at 35, so the table
    // still has 3 rows.
    QCOMPARE(conta(QStringLiteral("estItemParcela")), 3);
}

void TestCompras::parcelasTudoOuNada()
{
    m->exec(QStringLiteral(R"(
INSERT INTO estGrupo (idGrupo, cdGrupo, nmGrupo) VALUES (27, '027', 'CONVALESCENTE');
INSERT INTO estTipoItem (idTipoItem, nmTipoItem, flAtivo) VALUES (4, 'VENDA PARCELADA', 1);
INSERT INTO estItem (idItem, nmItem, idUnidade, idGrupo, idTipoItem, idFabricante, flParcelado) VALUES
  (501, 'ANDADOR', 1, 27, 4, 1, 1), (502, 'CADEIRA DE RODAS', 1, 27, 4, 1, 1), (503, 'MULETA', 1, 27, 4, 1, 1);
)"));
    TfrmDefinirValoresParcelas w;
    w.show();
    w.btnLocaliza->click();
    // Rows are in name order, ANDADOR, CADEIRA DE RODAS and MULETA, and get 10, 11 and 12.
    for (int r = 0; r < 3; ++r)
        w.grdItens->item(r, 1)->setText(QString::number(10 + r));
    // a cell that is not a number stops the save before any write, naming its row
    w.grdItens->item(2, 1)->setText(QStringLiteral("12,3x"));
    w.btnDefinir->click();
    // The row number in the message is counted from 1 and is followed by the item name.
    QVERIFY2(m->dialogs().last().text.contains(QStringLiteral("linha 3 (MULETA)")), qPrintable(m->dialogs().last().text));
    QCOMPARE(conta(QStringLiteral("estItemParcela")), 0);
    // a failure at the second row leaves the first unwritten too
    w.grdItens->item(2, 1)->setText(QStringLiteral("12"));
    {
        // The second procedure call saves CADEIRA DE RODAS; ANDADOR, already saved by the first
        // call, is rolled back with it.
        FalhaNaChamada falha(QStringLiteral("SPestItemParcela"), m->cat->connection(), 2);
        w.btnDefinir->click();
    }
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Créditos Não Foram Lançados."));
    QCOMPARE(conta(QStringLiteral("estItemParcela")), 0);
    // Once the failure is gone, the same grid saves all three rows.
    w.btnDefinir->click();
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Créditos Definidos com Sucesso!"));
    QCOMPARE(conta(QStringLiteral("estItemParcela")), 3);
    // the procedure keeps one row per item and number of instalments, and refuses what makes no sense
    TStoredProc sp(nullptr, QStringLiteral("SPestItemParcela"));
    sp.setParam(QStringLiteral("@idItem"), 501);
    sp.setParam(QStringLiteral("@qtdParcela"), 1);
    sp.setParam(QStringLiteral("@vlTotal"), 99.0);
    sp.execProc();
    QCOMPARE(m->valor(QStringLiteral("Select vlTotal From estItemParcela Where idItem = 501")).toDouble(), 99.0);
    // The output parameter returns the id of the row that was written.
    QCOMPARE(sp.param(QStringLiteral("@idParcelamento")).toLongLong(),
             m->valor(QStringLiteral("Select idParcelamento From estItemParcela Where idItem = 501")).toLongLong());
    // Zero instalments and a negative total are each refused with a DbError, and no row is added.
    for (const auto &[parcelas, total] : {std::pair{0, 5.0}, std::pair{1, -1.0}}) {
        TStoredProc r(nullptr, QStringLiteral("SPestItemParcela"));
        r.setParam(QStringLiteral("@idItem"), 501);
        r.setParam(QStringLiteral("@qtdParcela"), parcelas);
        r.setParam(QStringLiteral("@vlTotal"), total);
        QVERIFY_THROWS_EXCEPTION(DbError, r.execProc());
    }
    QCOMPARE(conta(QStringLiteral("estItemParcela")), 3);
}

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestCompras)
#include "tst_compras.moc"
