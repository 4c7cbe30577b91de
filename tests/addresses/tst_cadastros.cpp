/*
 * Drives the address register windows (city, neighbourhood, district, street, region and state)
 * through their toolbar actions and fields, the way a user would. It then checks two things: the
 * messages recorded by the EndMundo fixture, and the rows it reads back with plain SQL. An AoAbrir
 * object is created before the action that opens a child window. Its callback acts inside that
 * window, and its vezes counts how many times the window opened. The same AoAbrir can span several
 * saves, so its count adds up across them.
 */
#include "addresses/BairrosSemelhantes.h"
#include "addresses/CadBairro.h"
#include "addresses/CadCidade.h"
#include "addresses/CadDistrito.h"
#include "addresses/CadEstado.h"
#include "addresses/CadLogradouro.h"
#include "addresses/CadRegiao.h"
#include "addresses/CidadesSemelhantes.h"
#include "addresses/Janelas.h"
#include "addresses/LogradourosSemelhantes.h"
#include "app/RegistroJanelas.h"
#include "AoAbrir.h"
#include "support_enderecos.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>

// The address registers driven as a user would: the duplicate refusal, the similar names offered
// before a save, homologation, the CEP check and the street look-up opened by class name.
class TestCadastros : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before each test function, and before each data row of the data-driven
    // ones, so every case starts from a new EndMundo.
    void init() { m = std::make_unique<EndMundo>(); }
    void cleanup() { m.reset(); }
    void cidadeSemelhanteOferecida();
    void cidadeDuplicada();
    void mudarSoAsMaiusculasNaoConfere();
    void homologacaoDeNovaCidade_data();
    void homologacaoDeNovaCidade();
    void cepDoLogradouro_data();
    void cepDoLogradouro();
    void logradouroFechadoSemEscolhaEGravado();
    void bairroEscolhidoDaListaELogradouroNovo();
    void lugarNaCidade_data();
    void lugarNaCidade();
    void logradouroLocalizadoPorNomeDeClasse();
    void regiaoDoSistema();
    void estadoComRegiao();

private:
    std::unique_ptr<EndMundo> m;
    // Clicks the toolbar button Qt created for the action, so the click reaches the window through
    // the widget, as a mouse click would.
    static void clica(TfrmCad &w, QAction *a) { QTest::mouseClick(w.tlbCadastro->widgetForAction(a), Qt::LeftButton); }
    // Collects the column 0 text of every row in table order. Each row must have an item in column
    // 0.
    static QStringList linhas(const QTableWidget *t)
    {
        QStringList r;
        for (int i = 0; i < t->rowCount(); ++i)
            r << t->item(i, 0)->text();
        return r;
    }
    // The table name is pasted into the SQL text, so only literal table names are passed.
    int conta(const char *tabela) { return m->valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabela))).toInt(); }
};

void TestCadastros::cidadeSemelhanteOferecida()
{
    // Grants the homologation permission before the window opens. Because of this, the new city is
    // expected to be saved with flHomologado 1.
    m->homologa();
    TfrmCadCidade w;
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Cadastro de Cidade"));
    clica(w, w.tbtInclui);
    QTest::keyClicks(w.edtNome, QStringLiteral("Sao Joao do Rio"));
    // State 1 is the one shown as SP. The similar cities offered below are limited to that state.
    w.CarregaEstado(1);
    QCOMPARE(w.edtUF->text(), QStringLiteral("SP"));

    QStringList oferecidas;
    // Set up before the save that opens the list. The list is expected to hold the two São João
    // cities, in weight order.
    AoAbrir<TfrmCidadesSemelhantes> usaCadastrada([&](TfrmCidadesSemelhantes &s) {
        QCOMPARE(s.windowTitle(), QStringLiteral("Cidades Semelhantes"));
        QCOMPARE(s.lblTitulo->text(), QStringLiteral("Foram encontradas Cidades semelhantes:"));
        oferecidas = linhas(s.dbg);
        QCOMPARE(s.dbg->item(0, 2)->text(), QStringLiteral("SP"));
        // no row chosen: the list button asks for one
        s.btnUsarLista->click();
        QCOMPARE(m->dialogs().last().text, QStringLiteral("Selecione uma cidade na lista."));
        // Choosing the typed name lets the save go on, so the new row is written and the window
        // returns to browse mode b.
        s.btnUsarCadastrado->click();
    });
    clica(w, w.tbtGrava);
    QCOMPARE(usaCadastrada.vezes, 1);
    QCOMPARE(oferecidas, QStringList({"São João do Rio Preto", "São João da Boa Vista"}));
    QCOMPARE(m->valor(QStringLiteral("SELECT flHomologado FROM tbgCidade WHERE nmCidade = 'Sao Joao do Rio'")).toInt(), 1);
    QCOMPARE(w.Op(), TOperacao::b);
}

void TestCadastros::cidadeDuplicada()
{
    TfrmCadCidade w;
    w.show();
    clica(w, w.tbtInclui);
    w.edtNome->setText(QStringLiteral("JUAZEIRO"));
    w.CarregaEstado(1);
    // JUAZEIRO matches the existing Juazeiro of state 1 despite the different case, so the insert
    // is refused and the window stays in insert mode i.
    clica(w, w.tbtGrava);
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Não é permitido incluir esta cidade pois já existe uma cidade com este nome no mesmo estado.\r\r"
                                                      "Clique no botão 'Cancelar' e depois localize a cidade desejada ao invés de incluir."));
    QCOMPARE(w.Op(), TOperacao::i);
    // a name of another state is neither a duplicate nor similar here
    w.edtNome->setText(QStringLiteral("Salvador"));
    // If the similar list opened, Escape would close it. The check that vezes stays 0 proves it
    // never opened.
    AoAbrir<TfrmCidadesSemelhantes> semelhantes([](TfrmCidadesSemelhantes &s) { QTest::keyClick(s.dbg, Qt::Key_Escape); });
    // The message count before the save shows that the save adds no dialog at all.
    const int mensagens = int(m->dialogs().messages.size());
    clica(w, w.tbtGrava);
    QCOMPARE(m->dialogs().messages.size(), mensagens);
    QCOMPARE(semelhantes.vezes, 0);
    // A count of 2 means the Salvador of the other state and the new one in state 1 now both
    // exist.
    QCOMPARE(m->valor(QStringLiteral("SELECT COUNT(*) FROM tbgCidade WHERE nmCidade = 'Salvador'")).toInt(), 2);

    // The query is closed, rebuilt with MontaQry(false) and reopened before row 3 is located.
    w.QRY->close();
    w.MontaQry(false);
    w.QRY->open();
    QVERIFY(w.QRY->locate(QStringLiteral("idCidade"), 3));
    // While a row is being altered, its state cannot be changed: the state button is disabled and
    // lblNotaPai is shown.
    clica(w, w.tbtAltera);
    QCOMPARE(w.btnEstado->isEnabled(), false);
    QVERIFY(w.findChild<QLabel *>(QStringLiteral("lblNotaPai"))->isVisible());
    // City 3 renamed to juazeiro clashes with city 2 regardless of case. The update is refused and
    // the stored name of city 3 stays as it was.
    w.edtNome->setText(QStringLiteral("juazeiro"));
    clica(w, w.tbtGrava);
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Não é permitido alterar esta cidade pois já existe uma cidade com este nome no mesmo estado.\r\r"
                                                      "Clique no botão 'Cancelar' e depois localize a cidade desejada ao invés de alterar."));
    QCOMPARE(m->valor(QStringLiteral("SELECT nmCidade FROM tbgCidade WHERE idCidade = 3")).toString(), QStringLiteral("São João da Boa Vista"));
}

void TestCadastros::mudarSoAsMaiusculasNaoConfere()
{
    // "Recife Antigo" would be offered for "Recife" if the similar names were looked for
    m->exec(QStringLiteral("INSERT INTO tbgCidade (idCidade, nmCidade, idEstado, flHomologado) VALUES (7, 'recife', 1, 0)"));
    // Permission is granted, yet both alterations below keep flHomologado at 0. Only the inserts
    // in the other tests were seen setting it.
    m->homologa();
    TfrmCadCidade w;
    w.show();
    QVERIFY(w.QRY->locate(QStringLiteral("idCidade"), 7));
    clica(w, w.tbtAltera);
    // This differs from the stored 'recife' only in case. No similar list opens, no message
    // appears, and the new spelling is saved.
    w.edtNome->setText(QStringLiteral("Recife"));
    AoAbrir<TfrmCidadesSemelhantes> semelhantes([](TfrmCidadesSemelhantes &s) { s.btnUsarCadastrado->click(); });
    clica(w, w.tbtGrava);
    QCOMPARE(semelhantes.vezes, 0);
    QVERIFY2(m->dialogs().messages.isEmpty(), qPrintable(m->dialogs().texts().join(u'|')));
    QCOMPARE(m->valor(QStringLiteral("SELECT CONCAT(nmCidade, '|', flHomologado) FROM tbgCidade WHERE idCidade = 7")).toString(), QStringLiteral("Recife|0"));

    // a real change of name is checked
    clica(w, w.tbtAltera);
    // A different name is checked for similar ones. vezes counts both saves of this one AoAbrir,
    // so 1 means only this second save opened the list.
    w.edtNome->setText(QStringLiteral("Recife Velho"));
    clica(w, w.tbtGrava);
    QCOMPARE(semelhantes.vezes, 1);
    QCOMPARE(m->valor(QStringLiteral("SELECT CONCAT(nmCidade, '|', flHomologado) FROM tbgCidade WHERE idCidade = 7")).toString(), QStringLiteral("Recife Velho|0"));
}

// One row grants the homologation permission before the window opens; the other does not.
void TestCadastros::homologacaoDeNovaCidade_data()
{
    QTest::addColumn<bool>("permissao");
    QTest::newRow("granted") << true;
    QTest::newRow("not granted") << false;
}

void TestCadastros::homologacaoDeNovaCidade()
{
    QFETCH(bool, permissao);
    if (permissao)
        m->homologa();
    TfrmCadCidade w;
    w.show();
    clica(w, w.tbtInclui);
    w.edtNome->setText(QStringLiteral("Mirassol"));
    w.CarregaEstado(1);
    clica(w, w.tbtGrava);
    // The stored flag follows the permission: 1 with it, 0 without.
    QCOMPARE(m->valor(QStringLiteral("SELECT flHomologado FROM tbgCidade WHERE nmCidade = 'Mirassol'")).toInt(), permissao ? 1 : 0);
    // Column 2 of the list query shows the flag as Sim or Não. Row 0 is expected to be the city
    // just saved.
    QCOMPARE(w.QRY->index(0, 2).data().toString(), permissao ? QStringLiteral("Sim") : QStringLiteral("Não"));
}

void TestCadastros::cepDoLogradouro_data()
{
    // digitado is typed key by key into the CEP field. gravado is the expected stored value, with
    // a null variant marking a refused CEP.
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QVariant>("gravado");
    QTest::newRow("partial") << "15010" << QVariant();
    QTest::newRow("all zeros") << "00000000" << QVariant();
    // An empty CEP is accepted. The check's COALESCE turns a NULL cdCEP into an empty string, so
    // it compares equal to this row's value.
    QTest::newRow("empty") << "" << QVariant(QString());
    // Eight digits typed give a CEP stored with the dash, as in 15010-777.
    QTest::newRow("complete") << "15010777" << QVariant("15010-777");
}

void TestCadastros::cepDoLogradouro()
{
    QFETCH(QString, digitado);
    QFETCH(QVariant, gravado);
    TfrmCadLogradouro w;
    w.show();
    clica(w, w.tbtInclui);
    w.edtNome->setText(QStringLiteral("Alameda Nova"));
    w.CarregaBairro(2);
    // Focus moves to the field before typing, so the key clicks land in the CEP field.
    w.edtCEP->setFocus();
    QTest::keyClicks(w.edtCEP, digitado);
    clica(w, w.tbtGrava);
    const QVariant cep = m->valor(QStringLiteral("SELECT COALESCE(cdCEP, '') FROM tbgLogradouro WHERE nmLogradouro = 'Alameda Nova'"));
    // For a refused CEP, the message is shown and no street row exists. The field is left showing
    // only "-", and the window stays in insert mode.
    if (gravado.isNull()) {
        QCOMPARE(m->dialogs().last().text, QStringLiteral("CEP incorreto!\r\rQuando um CEP inválido é usado para gerar boleto, vai dar ERRO!\r\r"
                                                          "Então, para evitar erros futuros, informe o CEP corretamente!"));
        QVERIFY(cep.isNull());
        QCOMPARE(w.edtCEP->text(), QStringLiteral("-"));
        QCOMPARE(w.Op(), TOperacao::i);
    } else {
        // An accepted CEP adds no message, and the stored value matches the expected one exactly.
        QVERIFY2(m->dialogs().messages.isEmpty(), qPrintable(m->dialogs().texts().join(u'|')));
        QCOMPARE(cep.toString(), gravado.toString());
    }
}

void TestCadastros::logradouroFechadoSemEscolhaEGravado()
{
    TfrmCadLogradouro w;
    w.show();
    clica(w, w.tbtInclui);
    w.edtNome->setText(QStringLiteral("Rua das Flores Velha"));
    // Neighbourhood 1 is Centro, where both Rua das Flores streets are. That is why column 1 of
    // the list reads Centro.
    w.CarregaBairro(1);
    QStringList oferecidos;
    AoAbrir<TfrmLogradourosSemelhantes> fecha([&](TfrmLogradourosSemelhantes &s) {
        oferecidos = linhas(s.dbg);
        QCOMPARE(s.dbg->item(0, 1)->text(), QStringLiteral("Centro"));
        // Escape closes the list without a choice. The save still goes on and writes the street as
        // typed.
        QTest::keyClick(s.dbg, Qt::Key_Escape);
    });
    clica(w, w.tbtGrava);
    QCOMPARE(fecha.vezes, 1);
    QCOMPARE(oferecidos, QStringList({"Rua das Flores", "Rua das Flores do Campo"}));
    const QVariant id = m->valor(QStringLiteral("SELECT idLogradouro FROM tbgLogradouro WHERE nmLogradouro = 'Rua das Flores Velha'"));
    QVERIFY(!id.isNull());
    // After the save, ChaveID holds the id of the new row.
    QCOMPARE(w.ChaveID, id.toInt());
    // The insert also writes a history row recording the operation and the login of the
    // connection.
    QCOMPARE(m->valor(QStringLiteral("SELECT CONCAT(dsOperacao, '|', nmLogin) FROM tbgLogradouroHistorico WHERE idLogradouro = %1").arg(id.toInt())).toString(),
             QStringLiteral("INCLUSAO|maria"));
}

void TestCadastros::bairroEscolhidoDaListaELogradouroNovo()
{
    // a neighbourhood close to an existing one: the user takes the listed one, nothing is written
    TfrmCadBairro b;
    b.show();
    clica(b, b.tbtInclui);
    b.edtNome->setText(QStringLiteral("Jardim Flores"));
    b.CarregaCidade(1);
    // Row 0 of the list is the existing Jardim das Flores. Using it writes nothing: the count
    // stays 2, and the window shows row 2 in browse mode on the list tab.
    AoAbrir<TfrmBairrosSemelhantes> escolhe([](TfrmBairrosSemelhantes &s) {
        QCOMPARE(s.btnUsarLista->text(), QStringLiteral("Usar um bairro da lista"));
        s.dbg->selectRow(0);
        s.btnUsarLista->click();
    });
    clica(b, b.tbtGrava);
    QCOMPARE(escolhe.vezes, 1);
    QCOMPARE(conta("tbgBairro"), 2);
    QCOMPARE(b.ChaveID, 2);
    QCOMPARE(b.Op(), TOperacao::b);
    QCOMPARE(b.PGC->currentWidget(), b.tbsLista);
    QCOMPARE(b.QRY->field(QStringLiteral("nmBairro")).asString(), QStringLiteral("Jardim das Flores"));

    // then a street there, its neighbourhood picked in the neighbourhoods' register
    TfrmCadLogradouro w;
    w.show();
    clica(w, w.tbtInclui);
    QTest::keyClicks(w.edtNome, QStringLiteral("Rua das Margaridas"));
    // btnBairro opens the neighbourhood register with btnOK shown. Locating row 2 and pressing OK
    // fills the street's neighbourhood, and its city with it.
    AoAbrir<TfrmCadBairro> localiza([](TfrmCadBairro &l) {
        QVERIFY(l.btnOK->isVisible());
        QVERIFY(l.QRY->locate(QStringLiteral("idBairro"), 2));
        l.btnOK->click();
    });
    w.btnBairro->click();
    QCOMPARE(localiza.vezes, 1);
    QCOMPARE(w.edtBairro->text(), QStringLiteral("Jardim das Flores"));
    QCOMPARE(w.edtCidade->text(), QStringLiteral("São João do Rio Preto"));
    // keyClicks appends to the name already typed, giving Rua das Margaridas Brancas.
    QTest::keyClicks(w.edtNome, QStringLiteral(" Brancas"));
    // The same AoAbrir covers both saves below, so its count adds up: 0 after the first, 1 after
    // the second.
    AoAbrir<TfrmLogradourosSemelhantes> semelhantes([](TfrmLogradourosSemelhantes &s) { s.btnUsarCadastrado->click(); });
    clica(w, w.tbtGrava);
    QCOMPARE(semelhantes.vezes, 0);   // nothing close in that neighbourhood
    QCOMPARE(m->valor(QStringLiteral("SELECT idBairro FROM tbgLogradouro WHERE nmLogradouro = 'Rua das Margaridas Brancas'")).toInt(), 2);

    // a second one, close to the first: offered, and saved as typed
    clica(w, w.tbtInclui);
    // Rua Margaridas is close to the street just saved in neighbourhood 2. The list opens, the
    // typed name is kept, and neighbourhood 2 then has two streets.
    w.edtNome->setText(QStringLiteral("Rua Margaridas"));
    w.CarregaBairro(2);
    clica(w, w.tbtGrava);
    QCOMPARE(semelhantes.vezes, 1);
    QCOMPARE(m->valor(QStringLiteral("SELECT COUNT(*) FROM tbgLogradouro WHERE idBairro = 2")).toInt(), 2);
}

void TestCadastros::lugarNaCidade_data()
{
    QTest::addColumn<QString>("entidade");
    QTest::addColumn<QString>("titulo");
    // nota tells whether lblNotaPai should be visible while the row is altered.
    QTest::addColumn<bool>("nota");
    QTest::newRow("bairro") << "Bairro" << "Cadastro de Bairros" << true;
    QTest::newRow("distrito") << "Distrito" << "Cadastro de Distritos" << false;
}

// Neighbourhoods and districts share their register: the city is required, picked with its state,
// kept while the row is altered, and the row is listed, saved and deleted in its own table.
void TestCadastros::lugarNaCidade()
{
    QFETCH(QString, entidade);
    QFETCH(QString, titulo);
    QFETCH(bool, nota);
    // Both concrete windows are driven through their common base, so one body covers neighbourhood
    // and district.
    std::unique_ptr<TfrmCadNaCidade> w;
    if (entidade == QLatin1String("Bairro"))
        w = std::make_unique<TfrmCadBairro>();
    else
        w = std::make_unique<TfrmCadDistrito>();
    // The table, key and name columns are built from the entity; for example, Bairro gives
    // tbgBairro, idBairro and nmBairro.
    const QString tabela = QStringLiteral("tbg") + entidade, chave = QStringLiteral("id") + entidade, nome = QStringLiteral("nm") + entidade;
    // Returns key|idCidade|flHomologado of the row with name n. The name is pasted inside quotes,
    // so only fixed names without apostrophes are passed.
    const auto linha = [&](const QString &n) {
        return m->valor(QStringLiteral("SELECT CONCAT(%1, '|', idCidade, '|', flHomologado) FROM %2 WHERE %3 = '%4'").arg(chave, tabela, nome, n)).toString();
    };
    w->show();
    QCOMPARE(w->windowTitle(), titulo);
    QCOMPARE(w->cmbLocalizaPor->itemText(0), entidade);
    QCOMPARE(w->cmbLocalizaPor->itemText(1), QStringLiteral("Cidade"));
    QCOMPARE(w->QRY->field(QStringLiteral("nmCidade")).asString(), QStringLiteral("São João do Rio Preto"));

    clica(*w, w->tbtInclui);
    w->edtNome->setText(QStringLiteral("Itapuã"));
    // Saving without a city is refused with a message naming the entity in lower case, and the
    // window stays in insert mode.
    clica(*w, w->tbtGrava);
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Informe a cidade do %1.").arg(entidade.toLower()));
    QCOMPARE(w->Op(), TOperacao::i);
    // City 5 fills the city, state and UF fields with Salvador, Bahia and BA.
    w->CarregaCidade(5);
    QCOMPARE(w->edtCidade->text() + u'|' + w->edtEstado->text() + u'|' + w->edtUF->text(), QStringLiteral("Salvador|Bahia|BA"));
    clica(*w, w->tbtGrava);
    QCOMPARE(w->Op(), TOperacao::b);
    const int id = w->ChaveID;
    QVERIFY(id > 0);
    // The flag is 0 because this test never grants homologation.
    QCOMPARE(linha(QStringLiteral("Itapuã")), QStringLiteral("%1|5|0").arg(id));

    QVERIFY(w->QRY->locate(chave, id));
    clica(*w, w->tbtAltera);
    QCOMPARE(w->btnCidade->isEnabled(), false);
    auto *lblNota = w->findChild<QLabel *>(QStringLiteral("lblNotaPai"));
    // lblNotaPai may be absent, so a missing label counts as not visible.
    QCOMPARE(lblNota && lblNota->isVisible(), nota);
    w->edtNome->setText(QStringLiteral("Itapuã de Cima"));
    clica(*w, w->tbtGrava);
    // Renaming keeps the city and the flag, and the list query shows the new name with the state's
    // UF.
    QCOMPARE(linha(QStringLiteral("Itapuã de Cima")), QStringLiteral("%1|5|0").arg(id));
    QCOMPARE(w->QRY->field(nome).asString(), QStringLiteral("Itapuã de Cima"));
    QCOMPARE(w->QRY->field(QStringLiteral("sgEstado")).asString(), QStringLiteral("BA"));

    // The answer Yes is queued before the delete, so the confirmation it asks for is accepted.
    m->dialogs().answer(MsgResult::Yes);
    clica(*w, w->tbtExclui);
    QCOMPARE(m->valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3").arg(tabela, chave).arg(id)).toInt(), 0);
}

void TestCadastros::logradouroLocalizadoPorNomeDeClasse()
{
    // Registers the windows by class name, so RegistroJanelas::chama can open the street register
    // from the string alone.
    Enderecos::registraJanelas();
    QVERIFY(RegistroJanelas::existeChamada(QStringLiteral("TfrmCadLogradouro")));
    int linhasListadas = -1;
    {
        // With permiteAlterar false, Alter is refused. Row 3 is then located and confirmed with
        // OK, and its id becomes the result of chama.
        AoAbrir<TfrmCadLogradouro> escolhe([&](TfrmCadLogradouro &l) {
            linhasListadas = l.QRY->fetchedRows();
            clica(l, l.tbtAltera);
            QCOMPARE(m->dialogs().last().text, QStringLiteral("Não é permitido alterar!"));
            QVERIFY(l.QRY->locate(QStringLiteral("idLogradouro"), 3));
            l.btnOK->click();
        });
        // The idCidade filter limits the list; 5 rows were listed for city 1.
        const QVariant v = RegistroJanelas::chama(QStringLiteral("TfrmCadLogradouro"), {{"idCidade", 1}, {"permiteAlterar", false}});
        QCOMPARE(v, QVariant(3));
    }
    // Each block's AoAbrir is destroyed before the next call to chama.
    QCOMPARE(linhasListadas, 5);
    {
        AoAbrir<TfrmCadLogradouro> fecha([](TfrmCadLogradouro &l) { l.close(); });
        // Closing the window without OK makes chama return an invalid QVariant.
        QVERIFY(!RegistroJanelas::chama(QStringLiteral("TfrmCadLogradouro"), {{"idCidade", 4}}).isValid());
    }
}

void TestCadastros::regiaoDoSistema()
{
    TfrmCadRegiao w;
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Cadastro de Regiao"));
    // Region 1 is fixed, so Alter is refused and the window stays in browse mode.
    QVERIFY(w.QRY->locate(QStringLiteral("idRegiao"), 1));
    clica(w, w.tbtAltera);
    QCOMPARE(m->dialogs().last().text, QStringLiteral("Não é permitido alterar este cadastro porque ele é fixo do sistema"));
    QCOMPARE(w.Op(), TOperacao::b);
    // The delete adds one more message and removes no row; the table still has 2 regions.
    clica(w, w.tbtExclui);
    QCOMPARE(m->dialogs().messages.size(), 2);
    QCOMPARE(conta("tbgRegiao"), 2);
}

void TestCadastros::estadoComRegiao()
{
    TfrmCadEstado w;
    w.show();
    // Item 0 of the region combo is the placeholder, not a region.
    QCOMPARE(w.cbbRegiao->itemText(0), QStringLiteral("-- Selecione uma Região --"));
    clica(w, w.tbtInclui);
    w.edtSigla->setText(QStringLiteral("mg"));
    w.edtNome->setText(QStringLiteral("Minas Gerais"));
    w.cbbRegiao->setCurrentIndex(w.cbbRegiao->findText(QStringLiteral("Interior")));
    // The typed mg is stored as MG. Interior is region 2, and the flag stays 0 because no
    // permission was granted.
    clica(w, w.tbtGrava);
    QVERIFY2(m->dialogs().messages.isEmpty(), qPrintable(m->dialogs().texts().join(u'|')));
    QCOMPARE(m->valor(QStringLiteral("SELECT CONCAT(sgEstado, '|', idRegiao, '|', flHomologado) FROM tbgEstado WHERE nmEstado = 'Minas Gerais'")).toString(),
             QStringLiteral("MG|2|0"));
    // the abbreviation is searched whole
    w.PGC->setCurrentWidget(w.tbsLista);
    w.cmbLocalizaPor->setCurrentIndex(1);
    w.EdtTextoLocaliza->setText(QStringLiteral("s"));
    QTest::keyClick(w.EdtTextoLocaliza, Qt::Key_Return);
    // Searching by the abbreviation, s finds nothing even though SP starts with it, while sp finds
    // SP regardless of case.
    QCOMPARE(w.lblQtdResultado->text(), QStringLiteral("Qtd.: 0"));
    w.EdtTextoLocaliza->setText(QStringLiteral("sp"));
    QTest::keyClick(w.EdtTextoLocaliza, Qt::Key_Return);
    QCOMPARE(w.lblQtdResultado->text(), QStringLiteral("Qtd.: 1"));
    QCOMPARE(w.QRY->field(QStringLiteral("nmRegiao")).asString(), QStringLiteral("Sudeste"));
}

VARNELO_TEST_MAIN(TestCadastros)
#include "tst_cadastros.moc"
