/*
 * Lets a user ask for extra working time past the end of the day: an hh:mm amount and a
 * justification of at least 20 non-blank characters. FormShow reads the allowed maximum from a
 * parameter and shows it below the form. btnGravarClick checks the inputs in order, adds the
 * amount to the end of the working day held in Geral() and records the request through a stored
 * procedure, closing the dialog only when the procedure returns 1.
 */
#include "app/SolicitarTempoExtra.h"
#include "app/Geral.h"
#include "app/Validacao.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSolicitarTempoExtra::TfrmSolicitarTempoExtra(QWidget *owner) : TfrmSimples(owner)
{
    setObjectName(QStringLiteral("frmSolicitarTempoExtra"));
    setWindowTitle(QStringLiteral("Solicitar Tempo Extra - Expedinte"));
    resize(460, 300);

    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    edtTempo = new QLineEdit(this);
    edtTempo->setInputMask(QStringLiteral("99:99;_"));
    edtTempo->setMaximumWidth(80);
    form->addRow(QStringLiteral("Tempo Extra(hh:mm)*"), edtTempo);
    mmoJustificativa = new QPlainTextEdit(this);
    mmoJustificativa->setTabChangesFocus(true);
    // no more than the database keeps: what is typed is never cut when saving
    connect(mmoJustificativa, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = mmoJustificativa->toPlainText();
        // Text over the limit, typed or pasted, is cut back and the cursor sent to the end, so the
        // saved justification is what the user sees.
        if (t.size() > TamanhoJustificativa) {
            // Blocks textChanged during setPlainText so the replacement does not call this handler
            // again.
            QSignalBlocker b(mmoJustificativa);
            mmoJustificativa->setPlainText(t.left(TamanhoJustificativa));
            mmoJustificativa->moveCursor(QTextCursor::End);
        }
    });
    form->addRow(QStringLiteral("Justificativa"), mmoJustificativa);
    layout->addLayout(form, 1);
    lblObs = new QLabel(this);
    layout->addWidget(lblObs);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    btnGravar = new QPushButton(QStringLiteral("Gravar"), this);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    connect(btnGravar, &QPushButton::clicked, this, &TfrmSolicitarTempoExtra::btnGravarClick);
    connect(btnCancelar, &QPushButton::clicked, this, [this] { reject(); });
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnCancelar);
    layout->addLayout(botoes);
}

void TfrmSolicitarTempoExtra::FormShow()
{
    TGeral &g = Geral();
    // A missing parameter gives an empty string, which LeHoraBR reads as invalid, turning off the
    // maximum check in btnGravarClick.
    m_maximo = g.Volte(QStringLiteral("select vlTexto from cntParametro (NoLock) where idParametro = 8979"), QStringLiteral("vlTexto"), QString())
                   .toString()
                   .trimmed();
    lblObs->setText(QStringLiteral("Obs.: Limite Horário Extra permitido é de ") + m_maximo + QStringLiteral(" horas"));
    edtTempo->setFocus();
}

void TfrmSolicitarTempoExtra::btnGravarClick()
{
    TGeral &g = Geral();
    const QString tempo = edtTempo->text();
    if (!ValidaHora(tempo, true)) {
        g.MSG_OK(QStringLiteral("O Tempo Extra é Obrigatório"), true);
        edtTempo->setFocus();
        return;
    }
    const QString justificativa = mmoJustificativa->toPlainText();
    if (justificativa.trimmed().isEmpty()) {
        g.MSG_OK(QStringLiteral("A justificativa é Obrigatória"), true);
        mmoJustificativa->setFocus();
        return;
    }
    // The length is counted after trimming, so spaces and line breaks at either end do not count
    // towards the 20 characters.
    if (justificativa.trimmed().size() < 20) {
        g.MSG_OK(QStringLiteral("A justificativa deve contér pelo menos 20 Caracteres"), true);
        mmoJustificativa->setFocus();
        return;
    }
    const QTime pedido = LeHoraBR(tempo);
    const QTime maximo = LeHoraBR(m_maximo);
    // Both are times of day and compared as such: with a maximum "02:00", a request "02:30" is
    // refused and "02:00" is accepted.
    if (maximo.isValid() && pedido > maximo) {
        g.MSG_OK(QStringLiteral("O tempo extra informado excede o máximo permitido."), true);
        edtTempo->setFocus();
        return;
    }

    // The requested moment is the end of the working day plus the amount; for example "01:30" adds
    // 1*3600 + 30*60 = 5400 seconds.
    const QDateTime solicitado = g.DataHoraFimExpediente.addSecs(qint64(pedido.hour()) * 3600 + qint64(pedido.minute()) * 60);
    int retorno = 0;
    // Any exception from the procedure is reported as an execution error and a return other than 1
    // as a recording error; both keep the dialog open.
    try {
        TStoredProc sp(nullptr, QStringLiteral("SPItbgSolicitacaoHoraExtra"));
        sp.setParam(QStringLiteral("@tempoSolicitado"), solicitado);
        sp.setParam(QStringLiteral("@idUsuarioSolicita"), g.idUsuario);
        sp.setParam(QStringLiteral("@idFilialSolicita"), g.idFilialUsuario);
        sp.setParam(QStringLiteral("@dsJustificativa"), justificativa.left(TamanhoJustificativa));
        sp.execProc();
        retorno = sp.retorno();
    } catch (const std::exception &) {
        g.MSG_OK(QStringLiteral("ERRO\rOcoreu um Erro ao Executar."), true);
        return;
    }
    if (retorno != 1) {
        g.MSG_OK(QStringLiteral("ERRO\rOcoreu um Erro ao gravar."), true);
        return;
    }
    g.MSG_OK(QStringLiteral("SOLICITAÇÃO CADASTRADA COM SUCESSO\rEntre em Contato com o Gestor pro mesmo Atender a Solicitação."));
    accept();
}

bool TfrmSolicitarTempoExtra::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return false;
}
