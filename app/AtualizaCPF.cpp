/*
 * Window that makes the logged-in user record a CPF before going on; it can't be closed until a
 * valid CPF is saved. Gravar checks the digits with ValidaCPF. In one transaction it updates the
 * person's CPF and records an event, and only after the commit does it set m_gravado, which
 * FormCloseQuery reads.
 */
#include "app/AtualizaCPF.h"
#include "app/Formatos.h"
#include "app/Geral.h"
#include "app/Validacao.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmAtualizaCPF::TfrmAtualizaCPF(QWidget *owner) : TfrmSimples(owner)
{
    setObjectName(QStringLiteral("frmAtualizaCPF"));
    setWindowTitle(QStringLiteral("Atualização CPF"));
    // no close box: the window ends only with a saved CPF
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(380, 170);

    auto *layout = new QVBoxLayout(this);
    lblNome = new QLabel(Geral().Nome, this);
    QFont f = lblNome->font();
    f.setBold(true);
    lblNome->setFont(f);
    layout->addWidget(lblNome);
    layout->addWidget(new QLabel(QStringLiteral("Informe seu CPF:"), this));
    edtCPF = new QLineEdit(this);
    // The mask takes eleven digits in 3.3.3-2 groups, with '_' for blanks. CPF() passes the text
    // through RetornaNumeros, and CPFFormatado formats that result again.
    edtCPF->setInputMask(QStringLiteral("999.999.999-99;_"));
    layout->addWidget(edtCPF);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    btnGravar = new QPushButton(QStringLiteral("Gravar"), this);
    btnGravar->setDefault(true);
    connect(btnGravar, &QPushButton::clicked, this, &TfrmAtualizaCPF::btnGravarClick);
    botoes->addWidget(btnGravar);
    layout->addLayout(botoes);
    layout->addStretch();
}

QString TfrmAtualizaCPF::CPF() const { return TGeral::RetornaNumeros(edtCPF->text()); }

QString TfrmAtualizaCPF::CPFFormatado() const
{
    return Formatos::CPF(CPF());
}

void TfrmAtualizaCPF::btnGravarClick()
{
    TGeral &g = Geral();
    const QString cpf = CPF();
    // An invalid or empty CPF shows a message, puts the focus back on the field and keeps the
    // window open.
    if (!ValidaCPF(cpf)) {
        g.MSG_OK(QStringLiteral("O CPF é Obrigatório E/OU foi Informado Errado!"));
        edtCPF->setFocus();
        return;
    }
    TADOConnection *conn = TADOConnection::defaultConnection();
    try {
        // the CPF and its event are recorded together or not at all
        TTransacao t(conn);
        TStoredProc cpfProc(conn, QStringLiteral("SPUtbgPessoaFisica_cdCPF"));
        cpfProc.setParam(QStringLiteral("@idPessoa"), g.idUsuario);
        cpfProc.setParam(QStringLiteral("@cdCPF"), cpf);
        cpfProc.setParam(QStringLiteral("@flAtualizaFuncionario"), true);
        t.exige(cpfProc, QStringLiteral("CPF não atualizado"));

        TStoredProc evento(conn, QStringLiteral("SPIcntEventoContrato2"));
        evento.setParam(QStringLiteral("@dtEvento"), g.DataServidor());
        evento.setParam(QStringLiteral("@dsSuma"), QStringLiteral("ATUALIZAÇÃO DO CPF(TELA LOGIN)"));
        evento.setParam(QStringLiteral("@flAvisar"), false);
        evento.setParam(QStringLiteral("@idTipoEvento"), 10);
        evento.setParam(QStringLiteral("@idContrato"), 0);
        evento.setParam(QStringLiteral("@idPessoa"), g.idUsuario);
        evento.setParam(QStringLiteral("@idMotivoCancelamento"), VarNull());
        t.exige(evento, QStringLiteral("evento não gravado"));
        t.commit();
    } catch (const std::exception &) {
        g.MSG_OK(QStringLiteral("Erro ao atualizar o CPF"));
        return;
    }
    g.MSG_OK(QStringLiteral("CPF atualizado com sucesso!\rIMPRIMIR BOLETOS E ENTREGAR AO CLIENTE!"));
    // Set only after the commit and the success message.
    m_gravado = true;
    accept();
}

bool TfrmAtualizaCPF::FormKeyDown(QKeyEvent *event)
{
    // Alt+F4 does not close it
    if (event->key() == Qt::Key_F4)
        return true;
    // Escape is swallowed so that it can't dismiss the window.
    if (event->key() == Qt::Key_Escape)
        return true;
    // Enter in the CPF field saves, as the window's one button does
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && edtCPF->hasFocus()) {
        btnGravarClick();
        return true;
    }
    return false;
}

// False until a save has succeeded, so every close request before then is refused.
bool TfrmAtualizaCPF::FormCloseQuery() { return m_gravado; }
