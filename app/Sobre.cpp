#include "app/Sobre.h"
#include "app/Geral.h"
#include "app/Menu.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QStyle>
#include <QTextBrowser>
#include <QVBoxLayout>

TfrmSobre::TfrmSobre(QWidget *owner) : TfrmSimples(owner)
{
    setObjectName(QStringLiteral("frmSobre"));
    setWindowTitle(QStringLiteral("Sobre"));
    resize(560, 480);
    TGeral &g = Geral();

    auto *layout = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    imgIcone = new QLabel(this);
    // Falls back to the style's computer icon when the application sets no window icon, so the
    // header is never blank.
    QIcon icone = QApplication::windowIcon();
    if (icone.isNull())
        icone = style()->standardIcon(QStyle::SP_ComputerIcon);
    imgIcone->setPixmap(icone.pixmap(48, 48));
    topo->addWidget(imgIcone, 0, Qt::AlignTop);
    auto *textos = new QVBoxLayout;
    lblSistema = new QLabel(g.nmSistema, this);
    QFont f = lblSistema->font();
    f.setPointSize(16);
    f.setBold(true);
    lblSistema->setFont(f);
    lblSistema->setStyleSheet(QStringLiteral("color: %1;").arg(g.CorSistema.name()));
    lblDescricao = new QLabel(g.dsSistema, this);
    lblVersao = new QLabel(QStringLiteral("Versão: ") + g.Versao, this);
    lblCopyright = new QLabel(g.Copyright, this);
    for (QLabel *l : {lblSistema, lblDescricao, lblVersao, lblCopyright})
        textos->addWidget(l);
    topo->addLayout(textos, 1);
    layout->addLayout(topo);

    rchHistorico = new QTextBrowser(this);
    rchHistorico->setObjectName(QStringLiteral("rchHistorico"));
    rchHistorico->setFocusPolicy(Qt::NoFocus);   // keys reach the window, not the text
    layout->addWidget(rchHistorico, 1);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    // Kept off the focus chain like the browser, so typed letters reach the window's key handling
    // instead of the button.
    btnOK->setFocusPolicy(Qt::NoFocus);
    connect(btnOK, &QPushButton::clicked, this, [this] { accept(); });
    botoes->addWidget(btnOK);
    layout->addLayout(botoes);
}

QString TfrmSobre::Historico()
{
    TGeral &g = Geral();
    TQuery q(QStringLiteral("select V.nnVersao1, V.nnVersao2, V.nnVersao3, V.nnVersao4, V.dsVersao "
                            "from segVersaoSistema V (NoLock) inner join segSistema S (NoLock) on S.idSistema = V.idSistema "
                            "where S.nmSistema = :nmSistema and V.flAtiva = 1 "
                            "order by V.nnVersao1 desc, V.nnVersao2 desc, V.nnVersao3 desc, V.nnVersao4 desc"));
    q.bind(QStringLiteral("nmSistema"), g.nmSistema);
    q.open();
    QString html;
    for (; !q.eof(); q.next()) {
        const QString numero = QStringLiteral("%1.%2.%3.%4")
                                   .arg(q.field(QStringLiteral("nnVersao1")).asInteger())
                                   .arg(q.field(QStringLiteral("nnVersao2")).asInteger())
                                   .arg(q.field(QStringLiteral("nnVersao3")).asInteger())
                                   .arg(q.field(QStringLiteral("nnVersao4")).asInteger());
        // Escaping comes before the line-break replacement, so the inserted <br> tags stay markup
        // while any "<" or "&" in the description stays text.
        QString texto = q.field(QStringLiteral("dsVersao")).asString().toHtmlEscaped();
        // The "\r\n" pair is replaced first so it yields one break; replacing the lone characters
        // first would give two. Example: "a\r\nb" becomes "a<br>b".
        texto.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
        texto.replace(u'\r', QLatin1String("<br>"));
        texto.replace(u'\n', QLatin1String("<br>"));
        html += QStringLiteral("<p style=\"font-size:11pt; font-weight:bold; margin:0\">Versão %1</p>").arg(numero);
        html += QStringLiteral("<p style=\"font-size:10pt; margin:0\">%1</p><p style=\"margin:0\">&nbsp;</p>").arg(texto);
    }
    return html;
}

QString TfrmSobre::ListaDeTags()
{
    QStringList linhas{QStringLiteral("LISTA DE TAGS DA JANELA PRINCIPAL"), QString()};
    for (const Menu::TEntrada &e : Menu::Tabela())
        if (e.menu && e.acao != Menu::Acao::Separador)
            linhas << QString::fromUtf8(e.texto) + QStringLiteral(" - ") + u'\t' + QString::number(e.codigo);
    // The join puts no break after the last line, so one CRLF is appended to end the text with a
    // line break.
    return linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

bool TfrmSobre::SalvaListaDeTags()
{
    TGeral &g = Geral();
    const QString arquivo = g.Dialogos().saveFileName(QStringLiteral("Salvar lista de tags"), QString(), QStringLiteral("Texto (*.txt)"));
    if (arquivo.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file as it was.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(ListaDeTags().toUtf8()) < 0 || !f.commit()) {
        g.MSG_OK(QStringLiteral("Não foi possível gravar o arquivo: ") + arquivo, true);
        return false;
    }
    return true;
}

void TfrmSobre::FormShow()
{
    // Clearing the buffer restarts the "tag" sequence each time the window is shown.
    m_teclas.clear();
    rchHistorico->setHtml(Historico());
    rchHistorico->verticalScrollBar()->setValue(0);
}

bool TfrmSobre::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        accept();
        return true;
    }
    // only as the very first keys: t, a, g
    static const QString senha = QStringLiteral("tag");
    const QString t = event->text();
    // Keys without text, such as Shift or arrows, are ignored; once the buffer holds three
    // characters, whether "tag" or the "xxx" marker, no key is taken until the next FormShow.
    if (t.isEmpty() || m_teclas.size() >= senha.size())
        return false;
    m_teclas += t;
    if (!senha.startsWith(m_teclas)) {
        // A wrong key fills the buffer to the word's length, which the check above treats as
        // finished, so "tag" counts only as the very first keys. Example: typing "x" makes the
        // buffer "xxx" and a later "tag" is ignored.
        m_teclas = QStringLiteral("xxx");
        return false;
    }
    if (m_teclas == senha)
        SalvaListaDeTags();
    return true;
}
