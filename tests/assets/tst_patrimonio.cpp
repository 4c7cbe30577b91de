/*
 * Exercises the patrimony item window and the bulk catalog-item window on the demo catalogue, with
 * TestCatalogue and TestServices rebuilt for each test and scripted dialogs whose last message
 * each test reads. Uploads go through a hook set by DefineEnvio: init records target paths in
 * m_enviados, a test may swap in one that throws, and cleanup clears it. The checks compare what
 * reaches the database, read by scalar queries, with what the windows report: the photo rule on
 * correction, tag uniqueness in the window and in the procedure, and the numbered series with its
 * bounds, overlapping ranges and all-or-nothing save.
 */
#include "app/Geral.h"
#include "assets/tombamento/CadPatrimonio.h"
#include "assets/tombamento/CadastroMultiploItemTombamento.h"
#include "documents/StorageError.h"
#include "framework/NumericEdits.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

// The patrimony item window (new item and correction with its photo rule) and the bulk window
// that generates tagged catalog items, on the demo catalogue.
class TestPatrimonio : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void regraDaFoto_data();
    void regraDaFoto();
    void fotoEnviadaAntesDeGravar();
    void etiquetaEmUso_data();
    void etiquetaEmUso();
    void etiquetaUnicaNoBanco();
    void serie_data();
    void serie();
    void serieRepetidaPulaCodigosExistentes();
    void serieRecusadaNaoGravaNada();

private:
    // Single-value query on the test catalogue, used by every database check in this file.
    QVariant valor(const QString &sql) { return m_cat->scalar(sql); }
    // The tag is pasted into the SQL as is; it is only called with plain tags such as '100001' and
    // 'AB1'.
    int item(const QString &etiqueta) { return valor(QStringLiteral("SELECT idPatrimonio FROM estPatrimonio WHERE cdEtiqueta = '%1'").arg(etiqueta)).toInt(); }
    int tombamento(int idPatrimonio) { return valor(QStringLiteral("SELECT idTombamento FROM estPatrimonio WHERE idPatrimonio = %1").arg(idPatrimonio)).toInt(); }
    // Writes a file with a few bytes of content into the services folder. The space in its name
    // lets the tests see it stored as 'Foto_da_mesa.jpg' once the window has replaced the space.
    QString foto()
    {
        const QString p = m_svc->folder() + QStringLiteral("/Foto da mesa.jpg");
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write("\xFF\xD8\xFF\xE0 imagem");
        return p;
    }
    // A new item of the first demo record, every field filled.
    void preencheNovo(TfrmCadPatrimonio &w, const QString &etiqueta)
    {
        // Index 1 in each lookup combo. Every field is set, so the only value a test varies is the
        // tag.
        w.cbbGrupoConta->setCurrentIndex(1);
        w.cbbAmbiente->setCurrentIndex(1);
        w.cbbStatus->setCurrentIndex(1);
        w.edtEtiqueta->setText(etiqueta);
        w.edtDescricao->setText(QStringLiteral("ESTANTE DE AÇO"));
        w.edtReferencia->setText(QStringLiteral("EA-1"));
        w.edtMarca->setText(QStringLiteral("AÇOFORTE"));
        w.rbBom->setChecked(true);
        w.edtAquisicao->setText(QStringLiteral("10/02/2024"));
        w.edtVidaUtil->SetValor(10);
        w.edtValor->SetValor(540.5);
    }
    void preencheSerie(TfrmCadastroMultiploItemTombamento &w, const QString &sigla, int inicio, int fim)
    {
        w.edtNomeItem->setText(QStringLiteral("CADEIRA FIXA DE ESCRITÓRIO"));
        w.edtSigla->setText(sigla);
        w.edtInicio->SetValor(inicio);
        w.edtFinal->SetValor(fim);
        // Index 0 in each of the four lookups, so only the name, sigla, range and price come from
        // the caller.
        for (QComboBox *c : {w.cbbGrupo, w.cbbTipoItem, w.cbbUnidade, w.cbbFabricante})
            c->setCurrentIndex(0);
        w.edtVlCompra->SetValor(199.9);
    }
    // uploads are recorded instead of sent
    void registraEnvios()
    {
        m_enviados.clear();
        // The hook checks that the local file still exists at upload time and stores 'folder/name'
        // instead of sending anything.
        TfrmCadPatrimonio::DefineEnvio([this](const QString &local, const QString &nome, const QString &pasta) {
            QVERIFY(QFile::exists(local));
            m_enviados << pasta + u'/' + nome;
        });
    }
    std::unique_ptr<TestCatalogue> m_cat;
    std::unique_ptr<TestServices> m_svc;
    QStringList m_enviados;
};

void TestPatrimonio::init()
{
    m_cat = std::make_unique<TestCatalogue>(true);
    m_svc = std::make_unique<TestServices>();
    // The windows run as user 1.
    m_svc->local().idUsuario = 1;
    registraEnvios();
}

void TestPatrimonio::cleanup()
{
    // Removes the hook installed in init or swapped in by a test.
    TfrmCadPatrimonio::DefineEnvio({});
    m_svc.reset();
    m_cat.reset();
}

void TestPatrimonio::regraDaFoto_data()
{
    QTest::addColumn<QString>("mudanca");
    QTest::addColumn<bool>("pedeFoto");
    QTest::newRow("estado bom para regular") << "estado" << true;
    QTest::newRow("status") << "status" << true;
    QTest::newRow("só a marca") << "marca" << false;
    // The condition moves away from good and back again, so nothing differs from the stored row
    // and no photo is asked for: the rule compares with the stored values, not with whether a
    // control was touched.
    QTest::newRow("estado e volta") << "estado e volta" << false;
}

// A correction that changes condition or status needs a photo; changing only the brand does not.
void TestPatrimonio::regraDaFoto()
{
    QFETCH(QString, mudanca);
    QFETCH(bool, pedeFoto);
    const int id = item(QStringLiteral("100001"));   // good condition, in use
    TfrmCadPatrimonio w;
    w.Corrige(id, tombamento(id));
    w.show();
    // Condition 0 is the good condition the item loads with, and the photo field starts disabled.
    QCOMPARE(w.Estado(), 0);
    QVERIFY(!w.edtArquivo->isEnabled());
    if (mudanca.startsWith(QLatin1String("estado")))
        w.rbRegular->setChecked(true);
    if (mudanca == QLatin1String("estado e volta"))
        w.rbBom->setChecked(true);
    if (mudanca == QLatin1String("status"))
        w.cbbStatus->setCurrentIndex(w.cbbStatus->findText(QStringLiteral("OCIOSO")));
    // The brand changes in every row, so the rows that need no photo also prove that a brand
    // change alone is saved.
    w.edtMarca->setText(QStringLiteral("OUTRA MARCA"));
    // The photo field is enabled exactly when a photo will be demanded, before any save is tried.
    QCOMPARE(w.edtArquivo->isEnabled(), pedeFoto);
    w.btnSalvarClick();
    if (pedeFoto) {
        // Refused: the brand is still the demo's MOVELAR, so nothing of the correction was
        // written.
        QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Ao Alterar o Status Ou Estado do Item é Obrigatório anexar a foto do mesmo!"));
        QCOMPARE(valor(QStringLiteral("SELECT dsMarca FROM estPatrimonio WHERE idPatrimonio = %1").arg(id)).toString(), QStringLiteral("MOVELAR"));
    } else {
        // Accepted: the window closes with OK, the brand is written and exactly one CORREÇÃO
        // history row is added.
        QCOMPARE(m_svc->dialogs.last().text, TfrmCadPatrimonio::Notificacao());
        QCOMPARE(w.result(), ModalResult::OK);
        QCOMPARE(valor(QStringLiteral("SELECT dsMarca FROM estPatrimonio WHERE idPatrimonio = %1").arg(id)).toString(), QStringLiteral("OUTRA MARCA"));
        QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM estHistoricoPatrimonio WHERE idPatrimonio = %1 AND cdMovimento = 'CORREÇÃO'").arg(id)).toInt(), 1);
    }
    // No row attaches a photo, so the hook is never called.
    QVERIFY(m_enviados.isEmpty());
}

// The photo is uploaded first; its row and the item are then written together. A failed upload
// writes neither.
void TestPatrimonio::fotoEnviadaAntesDeGravar()
{
    const int id = item(QStringLiteral("100001"));
    // Attachments are counted first, so the failing save can be shown to add none.
    const int fotos = valor(QStringLiteral("SELECT COUNT(*) FROM estPatrimonioAnexos")).toInt();
    {
        TfrmCadPatrimonio w;
        w.Corrige(id, tombamento(id));
        w.show();
        w.rbRegular->setChecked(true);
        // The scripted dialogs answer the file picker with the path foto() returned;
        // btnArquivoClick keeps the name with its space turned into an underscore.
        m_svc->dialogs.answerFile(foto());
        w.btnArquivoClick();
        QCOMPARE(w.edtArquivo->text(), QStringLiteral("Foto_da_mesa.jpg"));
        // The hook throws StorageError, which the window reports as 'ERRO: ' followed by the error
        // text.
        TfrmCadPatrimonio::DefineEnvio([](const QString &, const QString &, const QString &) { throw StorageError(QStringLiteral("servidor fora do ar")); });
        w.btnSalvarClick();
        QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("ERRO: servidor fora do ar"));
        // The condition stays 0 and no attachment row is added: the upload runs before either
        // write.
        QCOMPARE(valor(QStringLiteral("SELECT cdEstado FROM estPatrimonio WHERE idPatrimonio = %1").arg(id)).toInt(), 0);
        QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM estPatrimonioAnexos")).toInt(), fotos);
    }
    // Puts back the recording hook that was replaced above.
    registraEnvios();
    TfrmCadPatrimonio w;
    w.Corrige(id, tombamento(id));
    w.show();
    w.rbRegular->setChecked(true);
    m_svc->dialogs.answerFile(foto());
    w.btnArquivoClick();
    w.btnSalvarClick();
    QCOMPARE(m_svc->dialogs.last().text, TfrmCadPatrimonio::Notificacao());
    // One upload into the patrimony attachments folder, under a name ending in '-' and the stored
    // file name; the part before the '-' is not fixed by this test.
    QCOMPARE(m_enviados.size(), 1);
    QVERIFY2(m_enviados[0].startsWith(QLatin1String("/ArquivosAnexados/Varnelo/AnexosPatrimonio/")), qPrintable(m_enviados[0]));
    QVERIFY(m_enviados[0].endsWith(QLatin1String("-Foto_da_mesa.jpg")));
    QCOMPARE(valor(QStringLiteral("SELECT cdEstado FROM estPatrimonio WHERE idPatrimonio = %1").arg(id)).toInt(), 1);
    // The item's newest attachment carries the stored file name.
    QCOMPARE(valor(QStringLiteral("SELECT nmArquivo FROM estPatrimonioAnexos WHERE idAnexo = (SELECT MAX(idAnexo) FROM estPatrimonioAnexos WHERE idPatrimonio = %1)").arg(id))
                 .toString(),
             QStringLiteral("Foto_da_mesa.jpg"));
    // dsURL holds the path below the folder, so the folder plus dsURL must equal the uploaded
    // path.
    QCOMPARE(QStringLiteral("/ArquivosAnexados/Varnelo/AnexosPatrimonio/")
                 + valor(QStringLiteral("SELECT dsURL FROM estPatrimonioAnexos WHERE idPatrimonio = %1 AND nmArquivo = 'Foto_da_mesa.jpg'").arg(id)).toString(),
             m_enviados[0]);
}

void TestPatrimonio::etiquetaEmUso_data()
{
    QTest::addColumn<QString>("etiqueta");
    QTest::addColumn<bool>("aceita");
    // "AB1" exists: the check is equality on the whole tag, never a pattern
    QTest::newRow("sublinhado não é curinga") << "A_1" << true;
    QTest::newRow("porcento não é curinga") << "A%" << true;
    // The quote is stored as part of the tag and does not end the text in the check.
    QTest::newRow("aspas é só um caractere") << "O'1" << true;
    QTest::newRow("a mesma etiqueta") << "AB1" << false;
    // Lower case 'ab1' is still refused, so the comparison ignores case.
    QTest::newRow("maiúsculas e minúsculas") << "ab1" << false;
}

void TestPatrimonio::etiquetaEmUso()
{
    QFETCH(QString, etiqueta);
    QFETCH(bool, aceita);
    // Renames the demo tag 100002 to AB1, so that each row's tag is checked against it.
    m_cat->exec(QStringLiteral("UPDATE estPatrimonio SET cdEtiqueta = 'AB1' WHERE cdEtiqueta = '100002'"));
    // The new item goes into the same tombamento as AB1.
    const int tomb = tombamento(item(QStringLiteral("AB1")));
    TfrmCadPatrimonio w;
    w.NovoItem(tomb);
    w.show();
    preencheNovo(w, etiqueta);
    w.btnSalvarClick();
    // Counted by description, which only the new item carries.
    const int gravados = valor(QStringLiteral("SELECT COUNT(*) FROM estPatrimonio WHERE dsDescricao = 'ESTANTE DE AÇO'")).toInt();
    if (aceita) {
        QCOMPARE(m_svc->dialogs.last().text, TfrmCadPatrimonio::Notificacao());
        QCOMPARE(gravados, 1);
        // Accepted rows: the tag is stored as typed, under the chosen tombamento, with an INCLUSÃO
        // history row.
        const int novo = valor(QStringLiteral("SELECT idPatrimonio FROM estPatrimonio WHERE dsDescricao = 'ESTANTE DE AÇO'")).toInt();
        QCOMPARE(valor(QStringLiteral("SELECT cdEtiqueta FROM estPatrimonio WHERE idPatrimonio = %1").arg(novo)).toString(), etiqueta);
        QCOMPARE(valor(QStringLiteral("SELECT idTombamento FROM estPatrimonio WHERE idPatrimonio = %1").arg(novo)).toInt(), tomb);
        QCOMPARE(valor(QStringLiteral("SELECT cdMovimento FROM estHistoricoPatrimonio WHERE idPatrimonio = %1").arg(novo)).toString(), QStringLiteral("INCLUSÃO"));
    } else {
        QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Código de Etiqueta '%1' em uso.").arg(etiqueta));
        QCOMPARE(gravados, 0);
    }
}

// Past the window (another workstation, a stale check) the procedure and the unique index refuse
// a used tag.
void TestPatrimonio::etiquetaUnicaNoBanco()
{
    // Calls the insert procedure directly with tag 100001, which the demo already uses. Every
    // other parameter is filled, so the tag is the only reason left to refuse.
    TStoredProc sp;
    sp.setProcedureName(QStringLiteral("SPIestPatrimonio"));
    const int tomb = tombamento(item(QStringLiteral("100001")));
    const QList<std::pair<const char *, QVariant>> valores = {
        {"@idTombamento", tomb}, {"@cdEtiqueta", QStringLiteral("100001")}, {"@dsDescricao", QStringLiteral("X")}, {"@cdReferencia", QStringLiteral("R")},
        {"@dsMarca", QStringLiteral("M")}, {"@cdEstado", 0}, {"@dtVidaUtil", 5}, {"@vlValor", 10.0}, {"@idAmbiente", 1}, {"@idStatus", 1},
        {"@idUsuarioCadastro", 1}, {"@idGrupoConta", 1}};
    for (const auto &[n, v] : valores)
        sp.setParam(QLatin1String(n), v);
    try {
        sp.execProc();
        QFAIL("a used tag was accepted");
    } catch (const DbError &e) {
        // The refusal must come back as DbError carrying the same message the window shows.
        QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("Código de Etiqueta '100001' em uso.")), e.what());
    }
    // A plain INSERT that bypasses the procedure must be refused too, by the unique index; any
    // std::exception counts.
    bool recusado = false;
    try {
        m_cat->exec(QStringLiteral("INSERT INTO estPatrimonio (idTombamento, cdEtiqueta, dsDescricao, vlValor) VALUES (%1, '100001', 'X', 1)").arg(tomb));
    } catch (const std::exception &) {
        recusado = true;
    }
    QVERIFY(recusado);
}

void TestPatrimonio::serie_data()
{
    QTest::addColumn<QString>("sigla");
    QTest::addColumn<int>("inicio");
    QTest::addColumn<int>("fim");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QStringList>("codigos");
    // Codes are the sigla followed by the number padded to six digits: 1 to 3 gives XY000001,
    // XY000002 and XY000003.
    QTest::newRow("1 a 3") << "XY" << 1 << 3 << "Itens Incluídos" << QStringList{"XY000001", "XY000002", "XY000003"};
    // An equal start and end is refused, just as a start above the end is, so a range covers at
    // least two numbers.
    QTest::newRow("5 a 5") << "XY" << 5 << 5 << "O valor Inicial não pode ser maior ou igual ao Valor Final!" << QStringList{};
    QTest::newRow("início acima do fim") << "XY" << 9 << 3 << "O valor Inicial não pode ser maior ou igual ao Valor Final!" << QStringList{};
    // A start of 0 counts as not given.
    QTest::newRow("sem início") << "XY" << 0 << 3 << "Informa O Valor Inicial do Tombamento!" << QStringList{};
    // A one-letter sigla is refused with a two-part message joined by a carriage return.
    QTest::newRow("sigla de uma letra") << "X" << 1 << 3 << "Informe a Sigla do Item do Tombamento\rA Sigla deve contér 2 caracteres" << QStringList{};
    // a seventh digit would be cut and repeat an earlier code: refused
    QTest::newRow("acima de 999999") << "XY" << 999998 << 1234567 << "O valor Final não pode ser maior que 999999!" << QStringList{};
    // 999999 is the last number that fits in six digits.
    QTest::newRow("até 999999") << "XY" << 999998 << 999999 << "Itens Incluídos" << QStringList{"XY999998", "XY999999"};
}

void TestPatrimonio::serie()
{
    QFETCH(QString, sigla);
    QFETCH(int, inicio);
    QFETCH(int, fim);
    QFETCH(QString, mensagem);
    QFETCH(QStringList, codigos);
    TfrmCadastroMultiploItemTombamento w;
    w.show();
    preencheSerie(w, sigla, inicio, fim);
    w.btnIncluirClick();
    QCOMPARE(m_svc->dialogs.last().text, mensagem);
    QStringList lista;
    // First column of the list, one code per row.
    for (int i = 0; i < w.lsvItens->topLevelItemCount(); ++i)
        lista << w.lsvItens->topLevelItem(i)->text(0);
    QCOMPARE(lista, codigos);
    // Save is enabled only when the list holds codes.
    QCOMPARE(w.btnGravar->isEnabled(), !codigos.isEmpty());
}

// A range overlapping the list updates its rows; saving again skips codes already in the catalog.
void TestPatrimonio::serieRepetidaPulaCodigosExistentes()
{
    TfrmCadastroMultiploItemTombamento w;
    w.show();
    preencheSerie(w, QStringLiteral("XY"), 1, 3);
    w.btnIncluirClick();
    // Range 2 to 4 overlaps 2 and 3: those rows take the new name, 4 is added and 1 keeps the
    // first name, four rows in all.
    preencheSerie(w, QStringLiteral("XY"), 2, 4);
    w.edtNomeItem->setText(QStringLiteral("CADEIRA GIRATÓRIA COM BRAÇOS"));
    w.btnIncluirClick();
    QCOMPARE(w.Itens().size(), 4);
    QCOMPARE(w.Itens().at(0).nmItem, QStringLiteral("CADEIRA FIXA DE ESCRITÓRIO"));
    QCOMPARE(w.Itens().at(1).nmItem, QStringLiteral("CADEIRA GIRATÓRIA COM BRAÇOS"));
    // An updated row's sale price equals its purchase price.
    QCOMPARE(w.Itens().at(1).vlVenda, w.Itens().at(1).vlCompra);
    w.btnGravarClick();
    // Saving writes all four as flagged catalog items, then empties the list and disables Save.
    QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Itens Salvo com Sucesso!"));
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM estItem WHERE cdTombamento LIKE 'XY%' AND flTombamento = 1")).toInt(), 4);
    QVERIFY(!w.btnGravar->isEnabled());
    QCOMPARE(w.lsvItens->topLevelItemCount(), 0);

    // Range 3 to 6 against XY000001 to XY000004 already saved: 3 and 4 are skipped and 5 and 6 are
    // added, six in all. XY000003 keeps the name it was saved with.
    preencheSerie(w, QStringLiteral("XY"), 3, 6);
    w.btnIncluirClick();
    w.btnGravarClick();
    QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Itens Salvo com Sucesso!"));
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM estItem WHERE cdTombamento LIKE 'XY%'")).toInt(), 6);
    QCOMPARE(valor(QStringLiteral("SELECT nmItem FROM estItem WHERE cdTombamento = 'XY000003'")).toString(), QStringLiteral("CADEIRA GIRATÓRIA COM BRAÇOS"));
}

// One refused insert keeps nothing of the series; the list stays for another try.
void TestPatrimonio::serieRecusadaNaoGravaNada()
{
    TfrmCadastroMultiploItemTombamento w;
    w.show();
    preencheSerie(w, QStringLiteral("ZZ"), 1, 3);
    w.btnIncluirClick();
    // the third code's insert is refused: its name is too long for the catalog
    QVERIFY(w.Itens().size() == 3);
    // The third item's name becomes 61 characters.
    w.Itens()[2].nmItem = QString(61, u'A');
    w.btnGravarClick();
    QCOMPARE(m_svc->dialogs.last().text, QStringLiteral("Erro Ao gravar os Dados!"));
    // No ZZ code is written, the first two included; the list and Save stay as they were.
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM estItem WHERE cdTombamento LIKE 'ZZ%'")).toInt(), 0);
    QCOMPARE(w.lsvItens->topLevelItemCount(), 3);
    QVERIFY(w.btnGravar->isEnabled());
}

VARNELO_TEST_MAIN(TestPatrimonio)
#include "tst_patrimonio.moc"
