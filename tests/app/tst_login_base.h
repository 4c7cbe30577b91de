#pragma once
// Shared fixture of the login tests: a small catalogue (two companies, three branches, a few
// users and one employee), the services object with scripted dialogs, a fixed server clock and
// the login window pointed at that catalogue.
#include "app/AlteraSenha.h"
#include "app/Application.h"
#include "app/Geral.h"
#include "app/Login.h"
#include "app/Sessao.h"
#include "centraldb/EmbeddedCatalog.h"
#include "centraldb/ServerClock.h"
#include "tests/support/AoAbrir.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace LoginTeste {

// Tuesday.
inline QDateTime agora() { return QDateTime(QDate(2026, 3, 10), QTime(10, 0, 0)); }

inline QString md5(const QString &s) { return Sessao::DigestSenha(s); }

struct Base {
    TestCatalogue cat;
    TestServices svc;

    Base()
    {
        ServerClock::setFixed(agora());
        TfrmLogin::PausasAtivas = false;
        TApplication::resetTerminated();
        g().Ini->ini().writeString(QStringLiteral("BancoDeDados"), QStringLiteral("ServidorPadrao"), cat.server());
        g().Ini->ini().writeString(QStringLiteral("BancoDeDados"), QStringLiteral("DatabasePadrao"), QStringLiteral("dbMoranzel"));
        g().Servidor = cat.server();
        g().DataBase = QStringLiteral("dbMoranzel");
        cat.exec(QStringLiteral(R"(
INSERT INTO cntParametro (idParametro, nmParametro, vlInteger, vlBoolean) VALUES
  (8915, 'USUÁRIO - Exige vínculo com funcionário', NULL, 0),
  (7001, 'SENHA - Nivel de Complexidade', 2, NULL),
  (7002, 'SENHA - Tamanho Minimo', 6, NULL);
INSERT INTO tbgEmpresa (idEmpresa, nmFantasia) VALUES (1, 'Alfa'), (2, 'Beta');
INSERT INTO tbgFilialAdministrativa (idFilialAdministrativa, nmFilialAdministrativa) VALUES (10, 'ADM NORTE'), (20, 'ADM SUL');
INSERT INTO tbgFilial (idFilial, nmFilial, idEmpresa, idFilialAdministrativa, flDesativada) VALUES
  (1, 'MATRIZ', 1, 10, 0), (2, 'CENTRO', 2, 20, 0), (3, 'FECHADA', 1, 10, 1);
INSERT INTO tbgDepartamento (idDepartamento, nmDepartamento) VALUES (5, 'ESTOQUE');
INSERT INTO tbgPessoa (idPessoa, nmPessoa) VALUES
  (1, '  MARIA SOUZA  '), (2, 'ANA LIMA'), (3, 'SEM SENHA'), (4, 'JOSE'), (5, 'VENCIDO');
INSERT INTO tbgPessoaFisica (idPessoa, cdCPF) VALUES (1, '52998224725');
INSERT INTO tbgHorarioDeTrabalho (idHorarioDeTrabalho, nmHorarioDeTrabalho, flTerca, dsHoraIniTerca, dsHoraFimTerca)
  VALUES (1, 'COMERCIAL', 1, '08:00', '18:00');
INSERT INTO segSistema (idSistema, nmSistema, flAtiva) VALUES (1, 'Varnelo', 1);
)"));
        usuario(1, QStringLiteral("maria"), md5(QStringLiteral("1234")), 1);
        usuario(2, QStringLiteral("ana"), md5(QStringLiteral("1234")), 1);
        usuario(3, QStringLiteral("semsenha"), QString(), 1);
        usuario(4, QStringLiteral("jose"), md5(QStringLiteral("1234")), 2);
        usuario(5, QStringLiteral("vencido"), md5(QStringLiteral("1234")), 1);
        cat.exec(QStringLiteral("UPDATE segUsuario SET idDepartamento = 5 WHERE idPessoa = 1;"
                                "INSERT INTO segVisibilidadeFilial (idUsuario, idFilial) VALUES (1, 1), (1, 2), (1, 3), (2, 1), (3, 1), (4, 2), (5, 1);"));
        // maria is an employee with a timetable; ana is one on holiday
        cat.exec(QStringLiteral(R"(
INSERT INTO dbFolha.folCargo (idCargo, nmCargo) VALUES (7, 'ALMOXARIFE');
INSERT INTO dbFolha.folCargoNivel (idCargoNivel, idCargo, nmNivel) VALUES (70, 7, 'II');
INSERT INTO dbFolha.folFuncionario (idFuncionario, nmFuncionario, idUsuario, idHorarioDeTrabalho) VALUES
  (100, 'MARIA SOUZA', 1, 1), (200, 'ANA LIMA', 2, NULL);
INSERT INTO dbFolha.folCarreira (idCarreira, idFuncionario, idCargo, idCargoNivel, dtInicio, flExigeHorarioExpediente) VALUES
  (1, 100, 7, 70, '2020-01-01 00:00:00.000', 1), (2, 200, 7, 70, '2020-01-01 00:00:00.000', 0);
)"));
    }
    ~Base() { ServerClock::setFixed(QDateTime()); }

    TGeral &g() { return svc.local(); }
    ScriptedDialogs &dlg() { return svc.dialogs; }

    void usuario(int id, const QString &login, const QString &digest, int filial)
    {
        TQuery q(QStringLiteral("insert into segUsuario (idPessoa, nmLogin, dsSenha, idFilial) values (:id, :login, :senha, :filial)"));
        q.bind(QStringLiteral("id"), id);
        q.bind(QStringLiteral("login"), login);
        q.bind(QStringLiteral("senha"), digest.isNull() ? QVariant() : QVariant(digest));
        q.bind(QStringLiteral("filial"), filial);
        q.execSql();
    }

    // A date-time comes back as the embedded engine stores it, whichever engine answers.
    QVariant valor(const QString &sql)
    {
        const QVariant v = cat.scalar(sql);
        return v.typeId() == QMetaType::QDateTime ? QVariant(ServerClock::toStorage(v.toDateTime())) : v;
    }

    // Every column of every user, to see that nothing changed.
    QString retratoUsuarios()
    {
        TQuery q(QStringLiteral("select idPessoa, nmLogin, dsSenha, idFilial, dtInativo, dtVencimentoSenha, dtTentativaLogin, dtUltimoAcesso "
                                "from segUsuario order by idPessoa"));
        q.open();
        QStringList linhas;
        for (; !q.eof(); q.next()) {
            QStringList l;
            for (int i = 0; i < q.fieldCount(); ++i)
                l << q.field(i).asString();
            linhas << l.join(u'|');
        }
        return linhas.join(u'\n');
    }
};

// Fills the password window and presses "Alterar Senha".
inline void preencheSenha(TfrmAlteraSenha &f, const QString &atual, const QString &nova, const QString &repete)
{
    f.edtSenhaAtual->setText(atual);
    f.edtNovaSenha->setText(nova);
    f.edtRepeteSenha->setText(repete);
    f.btnAlterar->click();
}

// The login window shown and run up to the point where it waits for the user (or has closed).
inline std::unique_ptr<TfrmLogin> abreLogin(const QString &login = QString(), const QString &senha = QString(), int filial = 0,
                                            const QString &servidor = QString(), const QString &database = QString())
{
    auto frm = std::make_unique<TfrmLogin>();
    frm->ParametroLogin = login;
    frm->ParametroSenha = senha;
    frm->ParametroFilial = filial;
    frm->ParametroServidor = servidor;
    frm->ParametroDatabase = database;
    frm->show();
    QApplication::setActiveWindow(frm.get());
    const bool pronto = QTest::qWaitFor([&] { return frm->isHidden() || !frm->edtLogin->isHidden(); }, 10000);
    if (!pronto)
        qWarning("a janela de login não terminou de ativar");
    return frm;
}

// Types login and password, picks the branch and presses "Entrar" as a user would.
inline void digita(TfrmLogin &frm, const QString &login, const QString &senha, int filial)
{
    frm.edtLogin->setFocus();
    frm.edtLoginEnter();
    frm.edtLogin->setText(login);
    QTest::keyClick(frm.edtLogin, Qt::Key_Return);   // on to the password: the branches are read
    if (frm.edtLogin->hasFocus())                     // no focus in this session: leave it by hand
        frm.edtLoginExit();
    frm.edtSenha->setText(senha);
    if (filial >= 0)
        frm.cbbFilial->setCurrentIndex(TGeral::RetornaIndexComboBox(frm.cbbFilial, filial));
    frm.btnEntrar->click();
}

}
