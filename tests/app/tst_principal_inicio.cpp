// Start-up on the demo catalogue as a user meets it: the login window, the forced password change
// of the demo administrator, then the main window with the company banner, the menus enabled by
// the administrator's codes, the status bar, the welcome window and the messages addressed to him.
#include "tests/support/AoAbrir.h"
#include "app/AlteraSenha.h"
#include "app/Application.h"
#include "app/BoasVindas.h"
#include "app/ExibirMensagem.h"
#include "app/Geral.h"
#include "app/Login.h"
#include "app/Principal.h"
#include "app/RegistroJanelas.h"
#include "tests/support/ScriptedDialogs.h"
#include "centraldb/ServerClock.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

class TestPrincipalInicio : public QObject {
    Q_OBJECT

private slots:
    void demoAdministratorFirstStart()
    {
        ServerClock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
        TestCatalogue cat(true);
        TestServices svc;
        TApplication::resetTerminated();
        TfrmLogin::PausasAtivas = false;
        TGeral &g = svc.local();
        g.Ini->ini().writeString(QStringLiteral("BancoDeDados"), QStringLiteral("ServidorPadrao"), cat.server());
        g.Servidor = cat.server();

        AoAbrir<TfrmLogin> login([](TfrmLogin &w) {
            w.edtLogin->setText(QStringLiteral("admin"));
            w.edtLoginExit();   // the branches of the login are read on leaving the field
            w.edtSenha->setText(QStringLiteral("admin"));
            w.cbbFilial->setCurrentIndex(TGeral::RetornaIndexComboBox(w.cbbFilial, 1));
            w.btnEntrar->click();
        });
        AoAbrir<TfrmAlteraSenha> senha([](TfrmAlteraSenha &w) {
            w.edtSenhaAtual->setText(QStringLiteral("admin"));
            w.edtNovaSenha->setText(QStringLiteral("Nova2026x"));
            w.edtRepeteSenha->setText(QStringLiteral("Nova2026x"));
            w.btnAlterar->click();
        });
        QString novidades;
        AoAbrir<TfrmBoasVindas> boasVindas([&](TfrmBoasVindas &w) {
            novidades = w.mmoNovidades->toPlainText();
            w.btnFechar->click();
        });
        QStringList mensagens;
        AoAbrir<TfrmExibirMensagem> mensagem([&](TfrmExibirMensagem &w) {
            mensagens << w.lblTitulo->text();
            QTest::keyClick(&w, Qt::Key_Escape);
        });

        // windows of the libraries above register before the main window exists
        for (const char *classe : {"TfrmCadUnidade", "TfrmCadVeiculo", "TfrmPesquisaEtiqueta"})
            RegistroJanelas::registra(QString::fromLatin1(classe), [] {});
        TfrmPrincipal::RodaLogin = [](TfrmPrincipal &f) { return TfrmLogin::Executa(f); };
        {
            TfrmPrincipal frm;
            QCOMPARE(login.vezes, 1);
            QCOMPARE(senha.vezes, 1);
            QVERIFY(g.Logado);
            QVERIFY(!TApplication::terminated());
            QCOMPARE(boasVindas.vezes, 0);   // the session's first windows wait for the main window
            frm.show();
            QTRY_COMPARE(mensagem.vezes, 2);
            QCOMPARE(boasVindas.vezes, 1);
            QVERIFY(novidades.contains(QStringLiteral("Atualização do CPF na entrada do sistema.")));
            QCOMPARE(mensagens, (QStringList{QStringLiteral("Bem-vindo ao Varnelo"), QStringLiteral("Inventário de fim de mês")}));
            QVERIFY(svc.dialogs.texts().value(0).startsWith(QStringLiteral("ATENÇÃO! SUA SENHA EXPIROU!")));

            // banner of the company, labels and status bar
            QCOMPARE(frm.imgBanner->pixmap().size(), QSize(1200, 110));
            QCOMPARE(frm.lblLogin->text(), QStringLiteral("ADMIN"));
            QCOMPARE(frm.lblFilial->text(), QStringLiteral("MATRIZ"));
            QCOMPARE(frm.lblNome->text(), QStringLiteral("ADMINISTRADOR DO SISTEMA"));
            QCOMPARE(frm.pnlStatus[0]->text(), QStringLiteral("Varnelo"));
            QCOMPARE(frm.pnlStatus[1]->text(), QStringLiteral("Versão: ") + g.Versao);
            QCOMPARE(frm.pnlStatus[2]->text(), QStringLiteral("Conexão: Principal"));
            QCOMPARE(frm.pnlStatus[3]->text(), QStringLiteral("ADMIN"));
            QVERIFY(frm.pnlStatus[5]->text().isEmpty());   // no working hours for the administrator
            QCOMPARE(g.CorFontesLogin, QColor(Qt::white));

            // the administrator's groups grant every code
            QVERIFY(frm.acaoMenu(QStringLiteral("Unidades de Medida"))->isEnabled());
            QVERIFY(frm.acaoMenu(QStringLiteral("Veículo"), QStringLiteral("Cadastros"))->isEnabled());
            QVERIFY(frm.botaoBarra(QStringLiteral("Pesquisar por Etiquetas"))->isEnabled());
            QVERIFY(frm.acaoMenu(QStringLiteral("Fazer Login"))->isEnabled());
            QVERIFY(!frm.acaoMenu(QStringLiteral("Catálogo"))->isVisible());   // not registered in this program

            if (qEnvironmentVariableIsSet("VARNELO_PRINCIPAL_PNG")) {
                frm.resize(1280, 760);
                QTest::qWait(50);
                frm.grab().save(qEnvironmentVariable("VARNELO_PRINCIPAL_PNG"));
            }
        }
        TfrmPrincipal::RodaLogin = nullptr;
        ServerClock::setFixed(QDateTime());
    }
};

VARNELO_TEST_MAIN(TestPrincipalInicio)
#include "tst_principal_inicio.moc"
