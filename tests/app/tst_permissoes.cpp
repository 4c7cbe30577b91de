#include "app/Geral.h"
#include "app/Permissoes.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

// Operation codes on the real schema: what the groups grant and deny, and how a window's menus
// and buttons follow them.
class TestPermissoes : public QObject {
    Q_OBJECT

    // Groups: 1 grants A and B, 2 grants C, 3 denies B, 4 has an unknown flag and "grants" D.
    // maria: groups 1, 3 and 4. jose: group 2. ana: no group.
    static void prepara(TestCatalogue &cat)
    {
        cat.exec(QStringLiteral(R"(
INSERT INTO tbgPessoa (idPessoa, nmPessoa) VALUES (1, 'MARIA'), (2, 'JOSE'), (3, 'ANA');
INSERT INTO segUsuario (idPessoa, nmLogin) VALUES (1, 'maria'), (2, 'jose'), (3, 'ana');
INSERT INTO SegOperacao (idOperacao, cdOperacao) VALUES (1, 102130000), (2, 102130001), (3, 105240033), (4, 104180000);
INSERT INTO SegGrupo (idGrupo, nmGrupo, flExclusao) VALUES (1, 'ESTOQUE', 0), (2, 'FROTA', 0), (3, 'RESTRIÇÕES', 1), (4, 'ESTRANHO', 2);
INSERT INTO SegOperacaoGrupo (idGrupo, idOperacao) VALUES (1, 1), (1, 2), (2, 3), (3, 2), (4, 4);
INSERT INTO SegUsuarioGrupo (idPessoa, idGrupo) VALUES (1, 1), (1, 3), (1, 4), (2, 2);
)"));
    }

    // A window like the main one: coded and uncoded menu entries, toolbar buttons and buttons.
    struct Janela {
        QWidget w;
        QAction *catalogo, *inclui, *veiculo, *etiquetas, *sair;
        QPushButton *btnCodigo, *btnLivre;
        QMenu *submenu;
        Janela()
        {
            auto *bar = new QMenuBar(&w);
            QMenu *menu = bar->addMenu(QStringLiteral("Cadastros"));
            catalogo = menu->addAction(QStringLiteral("Catálogo"));
            Permissoes::setTag(catalogo, 102130000);
            submenu = menu->addMenu(QStringLiteral("Frota"));
            veiculo = submenu->addAction(QStringLiteral("Cadastro de Veículo"));
            Permissoes::setTag(veiculo, 105240033);
            sair = menu->addAction(QStringLiteral("Sair"));
            auto *tb = new QToolBar(&w);
            inclui = tb->addAction(QStringLiteral("Inclui"));
            Permissoes::setTag(inclui, 102130001);
            etiquetas = tb->addAction(QStringLiteral("Etiquetas"));
            Permissoes::setTag(etiquetas, 104180000);
            btnCodigo = new QPushButton(QStringLiteral("Veículos"), &w);
            Permissoes::setTag(btnCodigo, 105240033);
            btnLivre = new QPushButton(QStringLiteral("Ajuda"), &w);
            btnLivre->setEnabled(false);   // uncoded controls are enabled by the check
        }
        QList<bool> estado() const
        {
            return {catalogo->isEnabled(), inclui->isEnabled(), veiculo->isEnabled(), etiquetas->isEnabled(),
                    sair->isEnabled(),     btnCodigo->isEnabled(), btnLivre->isEnabled()};
        }
    };

private slots:
    void selecionaOperacoes_data()
    {
        QTest::addColumn<int>("usuario");
        QTest::addColumn<QStringList>("permissoes");
        QTest::addColumn<QStringList>("negacoes");
        QTest::newRow("grant and deny of the same code") << 1 << QStringList{"102130000", "102130001"} << QStringList{"102130001"};
        QTest::newRow("other group") << 2 << QStringList{"105240033"} << QStringList{};
        QTest::newRow("no group") << 3 << QStringList{} << QStringList{};
        QTest::newRow("unknown user") << 99 << QStringList{} << QStringList{};
    }

    void selecionaOperacoes()
    {
        QFETCH(int, usuario);
        QFETCH(QStringList, permissoes);
        QFETCH(QStringList, negacoes);
        TestCatalogue cat;
        prepara(cat);
        QStringList p{QStringLiteral("velho")}, n{QStringLiteral("velho")};   // replaced, not added to
        Permissoes::SelecionaOperacoes(&cat.connection(), usuario, p, n);
        p.sort();
        n.sort();
        QCOMPARE(p, permissoes);
        QCOMPARE(n, negacoes);
    }

    // No user: the lists stay as they were (nothing is read).
    void semUsuarioNaoLe()
    {
        TestCatalogue cat;
        prepara(cat);
        QStringList p{QStringLiteral("1")}, n{QStringLiteral("2")};
        Permissoes::SelecionaOperacoes(&cat.connection(), 0, p, n);
        QCOMPARE(p, QStringList{QStringLiteral("1")});
        QCOMPARE(n, QStringList{QStringLiteral("2")});
    }

    // Uncoded entries always enabled; coded ones when granted and not denied; with no user
    // every coded entry is off. Order: catalogue, include, vehicle, labels, exit, coded button,
    // free button.
    void desabilitaOperacoes_data()
    {
        QTest::addColumn<int>("usuario");
        QTest::addColumn<QList<bool>>("esperado");
        QTest::newRow("denial wins") << 1 << QList<bool>{true, false, false, false, true, false, true};
        QTest::newRow("fleet user") << 2 << QList<bool>{false, false, true, false, true, true, true};
        QTest::newRow("no group") << 3 << QList<bool>{false, false, false, false, true, false, true};
    }

    void desabilitaOperacoes()
    {
        QFETCH(int, usuario);
        QFETCH(QList<bool>, esperado);
        TestCatalogue cat;
        prepara(cat);
        QStringList p, n;
        Permissoes::SelecionaOperacoes(&cat.connection(), usuario, p, n);
        Janela j;
        Permissoes::DesabilitaOperacoes(&j.w, usuario, p, n);
        QCOMPARE(j.estado(), esperado);
    }

    void semUsuarioDesabilitaCodificados()
    {
        Janela j;
        Permissoes::DesabilitaOperacoes(&j.w, 0, {QStringLiteral("102130000")}, {});
        QCOMPARE(j.estado(), (QList<bool>{false, false, false, false, true, false, false}));   // uncoded left as designed
    }

    // A second login as another user: what only the first one had is off again.
    void outroLogin()
    {
        TestCatalogue cat;
        prepara(cat);
        Janela j;
        QStringList p, n;
        Permissoes::SelecionaOperacoes(&cat.connection(), 1, p, n);
        Permissoes::DesabilitaOperacoes(&j.w, 1, p, n);
        QVERIFY(j.catalogo->isEnabled());
        Permissoes::SelecionaOperacoes(&cat.connection(), 2, p, n);
        Permissoes::DesabilitaOperacoes(&j.w, 2, p, n);
        QVERIFY(!j.catalogo->isEnabled());
        QVERIFY(j.veiculo->isEnabled());
        QVERIFY(j.btnCodigo->isEnabled());
    }

    // Neither the server's name nor the user's name switches the permissions off.
    void semAtalhos()
    {
        TestCatalogue cat;
        prepara(cat);
        TestServices svc;
        TGeral &g = svc.local();
        g.Servidor = QStringLiteral("SRVSQL2014\\PROD");
        g.Nome = QStringLiteral("ACESSO TOTAL");
        g.idUsuario = 3;
        Permissoes::SelecionaOperacoes(&cat.connection(), g.idUsuario, g.Permissoes, g.Negacoes);
        Janela j;
        Permissoes::DesabilitaOperacoes(&j.w, g.idUsuario, g.Permissoes, g.Negacoes);
        QCOMPARE(j.estado(), (QList<bool>{false, false, false, false, true, false, true}));
    }

    // Record windows: the opening check and the button check.
    void consultaEBotoes_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<bool>("consulta");
        QTest::newRow("uncoded") << 0 << false;
        QTest::newRow("granted") << 102130000 << false;
        QTest::newRow("granted and denied") << 102130001 << true;
        QTest::newRow("not granted") << 105240033 << true;
    }

    void consultaEBotoes()
    {
        QFETCH(int, codigo);
        QFETCH(bool, consulta);
        const QStringList p{QStringLiteral("102130000"), QStringLiteral("102130001"), QStringLiteral("102130001")};   // duplicates allowed
        const QStringList n{QStringLiteral("102130001")};
        QCOMPARE(Permissoes::ConsultaAoAbrir(codigo, p, n), consulta);
        QCOMPARE(Permissoes::Permitido(codigo, p, n), !consulta);
    }

    void mensagens()
    {
        QCOMPARE(Permissoes::MensagemSemPermissao('i'), QStringLiteral("Sem permissão para Incluir nesta janela!"));
        QCOMPARE(Permissoes::MensagemSemPermissao('u'), QStringLiteral("Sem permissão para Alterar nesta janela!"));
        QCOMPARE(Permissoes::MensagemSemPermissao('d'), QStringLiteral("Sem permissão para Excluir nesta janela!"));
    }
};

VARNELO_TEST_MAIN(TestPermissoes)
#include "tst_permissoes.moc"
