/*
 * Builds the window that lists what is new in the running version and, when it closes, records
 * that version as seen in the settings. FormShow reloads the version label and calls Novidades
 * each time the window is shown. Novidades gathers every description row stored for the running
 * version number. Escape and the Fechar button both call close().
 */
#include "app/BoasVindas.h"
#include "app/Geral.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmBoasVindas::TfrmBoasVindas(QWidget *owner) : TfrmSimples(owner)
{
    setObjectName(QStringLiteral("frmBoasVindas"));
    setWindowTitle(Geral().nmSistema);
    resize(560, 420);

    auto *layout = new QVBoxLayout(this);
    lblTitulo = new QLabel(QStringLiteral("Novidades desta versão"), this);
    QFont f = lblTitulo->font();
    f.setPointSize(16);
    f.setBold(true);
    lblTitulo->setFont(f);
    // The title takes the system colour as a style-sheet colour name.
    lblTitulo->setStyleSheet(QStringLiteral("color: %1;").arg(Geral().CorSistema.name()));
    layout->addWidget(lblTitulo);

    lblVersao = new QLabel(Geral().Versao, this);
    layout->addWidget(lblVersao);

    mmoNovidades = new QPlainTextEdit(this);
    mmoNovidades->setReadOnly(true);
    // A stretch factor of 1 lets the description area take all the extra height as the window
    // grows.
    layout->addWidget(mmoNovidades, 1);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    btnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    connect(btnFechar, &QPushButton::clicked, this, [this] { close(); });
    botoes->addWidget(btnFechar);
    layout->addLayout(botoes);
}

QString TfrmBoasVindas::Novidades()
{
    TGeral &g = Geral();
    // Matches this system and the exact four-part number of the running version. Rows come in
    // idVersaoSistema order, so descriptions appear in the order they were stored.
    TQuery q(QStringLiteral("select V.dsVersao from segVersaoSistema V (NoLock) inner join segSistema S (NoLock) on S.idSistema = V.idSistema "
                            "where S.nmSistema = :nmSistema and V.nnVersao1 = :v1 and V.nnVersao2 = :v2 and V.nnVersao3 = :v3 "
                            "and V.nnVersao4 = :v4 order by V.idVersaoSistema"));
    q.bind(QStringLiteral("nmSistema"), g.nmSistema);
    // The running version parts are bound as integers, so a part kept as "03" still matches a
    // stored 3.
    q.bind(QStringLiteral("v1"), g.nnVersao1.toInt());
    q.bind(QStringLiteral("v2"), g.nnVersao2.toInt());
    q.bind(QStringLiteral("v3"), g.nnVersao3.toInt());
    q.bind(QStringLiteral("v4"), g.nnVersao4.toInt());
    q.open();
    QStringList linhas;
    for (; !q.eof(); q.next()) {
        QString texto = q.field(QStringLiteral("dsVersao")).asString();
        // CRLF is replaced before a lone CR, so each break becomes exactly one \n. Replacing CR
        // first would turn every CRLF into two breaks.
        texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        texto.replace(u'\r', u'\n');
        // The empty entry after each description becomes a blank line between descriptions once
        // the list is joined with \n.
        linhas << texto << QString();
    }
    return linhas.join(u'\n');
}

void TfrmBoasVindas::FormShow()
{
    lblVersao->setText(Geral().Versao);
    mmoNovidades->setPlainText(Novidades());
}

bool TfrmBoasVindas::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return false;
}

void TfrmBoasVindas::FormClose()
{
    TGeral &g = Geral();
    try {
        // If saving fails, the error is shown and the version stays unrecorded.
        g.Ini->setMensagemUltimaVersao(g.nmSistema, g.Versao);
    } catch (const std::exception &e) {
        // the window closes all the same; it shows again at the next start
        g.MSG_OK(QString::fromUtf8(e.what()), true);
    }
}
