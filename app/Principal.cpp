#include "Principal.h"
#include "Application.h"
#include "Geral.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

// ---------- command line ----------

TParametrosLinhaDeComando TParametrosLinhaDeComando::le(const QStringList &argumentos)
{
    TParametrosLinhaDeComando p;
    struct Prefixo {
        QLatin1String texto;
        QString TParametrosLinhaDeComando::*campo;
    };
    static const Prefixo prefixos[] = {
        {QLatin1String("Login="), &TParametrosLinhaDeComando::Login},
        {QLatin1String("Senha="), &TParametrosLinhaDeComando::Senha},
        {QLatin1String("Servidor="), &TParametrosLinhaDeComando::Servidor},
        {QLatin1String("Database="), &TParametrosLinhaDeComando::Database},
        {QLatin1String("Filial="), &TParametrosLinhaDeComando::Filial},
    };
    for (const QString &arg : argumentos)
        for (const Prefixo &pr : prefixos)
            if (arg.startsWith(pr.texto, Qt::CaseSensitive))
                p.*(pr.campo) = arg.mid(pr.texto.size());
    return p;
}

// ---------- frame ----------

namespace {
QPixmap bannerPadrao()
{
    QPixmap pix(1200, 90);
    QPainter p(&pix);
    QLinearGradient g(0, 0, pix.width(), 0);
    g.setColorAt(0, QColor(196, 19, 19));
    g.setColorAt(1, QColor(90, 8, 8));
    p.fillRect(pix.rect(), g);
    return pix;
}
}

TfrmPrincipalPai::TfrmPrincipalPai(QWidget *owner) : TfrmSimples(owner)
{
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowTitle(applicationTitle());
    resize(1024, 700);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    MainMenu = new QMenuBar(this);
    layout->setMenuBar(MainMenu);
    mnuPrograma = MainMenu->addMenu(QStringLiteral("&Programa"));
    QAction *fechar = mnuPrograma->addAction(QStringLiteral("&Fechar programa"));
    connect(fechar, &QAction::triggered, this, &QWidget::close);
    mnuJanela = MainMenu->addMenu(QStringLiteral("&Janela"));
    connect(mnuJanela->addAction(QStringLiteral("Fechar Todas")), &QAction::triggered, this, &TfrmPrincipalPai::FecharTodas);
    connect(mnuJanela->addAction(QStringLiteral("Restaurar Todas")), &QAction::triggered, this, &TfrmPrincipalPai::RestaurarTodas);
    connect(mnuJanela->addAction(QStringLiteral("Minimizar Todas")), &QAction::triggered, this, &TfrmPrincipalPai::MinimizarTodas);
    connect(mnuJanela->addAction(QStringLiteral("Organizar em Cascata")), &QAction::triggered, this,
            &TfrmPrincipalPai::OrganizarEmCascata);

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    layout->addWidget(ToolBar);

    imgBanner = new QLabel(this);
    imgBanner->setObjectName(QStringLiteral("imgBanner"));
    imgBanner->setScaledContents(true);
    imgBanner->setFixedHeight(90);
    imgBanner->setPixmap(bannerPadrao());
    layout->addWidget(imgBanner);

    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    layout->addWidget(mdiArea, 1);
    connect(mdiArea, &QMdiArea::subWindowActivated, this, &TfrmPrincipalPai::onSubWindowActivated);

    StatusBar = new QStatusBar(this);
    StatusBar->setSizeGripEnabled(false);
    for (int i = 0; i < 6; ++i) {
        pnlStatus[i] = new QLabel(StatusBar);
        pnlStatus[i]->setObjectName(QStringLiteral("pnlStatus%1").arg(i));
        StatusBar->addWidget(pnlStatus[i], i == 4 ? 1 : 0);
    }
    layout->addWidget(StatusBar);

    TfrmSimples::defineAreaMDI(mdiArea);
}

TfrmPrincipalPai::~TfrmPrincipalPai()
{
    if (TfrmSimples::areaMDI() == mdiArea)
        TfrmSimples::defineAreaMDI(nullptr);
}

void TfrmPrincipalPai::defineParametros(const TParametrosLinhaDeComando &p)
{
    ParametroLogin = p.Login;
    ParametroSenha = p.Senha;
    ParametroServidor = p.Servidor;
    ParametroDatabase = p.Database;
    ParametroFilial = p.Filial;
}

int TfrmPrincipalPai::ParametroFilialNumero() const
{
    const QString f = ParametroFilial.trimmed();
    if (f.isEmpty())
        return 0;
    bool ok = false;
    const int v = f.toInt(&ok);
    if (!ok)
        throw ConvertError(QStringLiteral("O parâmetro \"Filial=\" da linha de comando deve ser um número: '%1' não é um número válido.").arg(f));
    return v;
}

void TfrmPrincipalPai::onSubWindowActivated()
{
    if (QMdiSubWindow *sub = mdiArea->activeSubWindow())
        if (auto *frm = qobject_cast<TfrmSimples *>(sub->widget()))
            frm->activate();
}

void TfrmPrincipalPai::FecharTodas()
{
    const QList<QMdiSubWindow *> subs = mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (int i = subs.size() - 1; i >= 0; --i)
        subs[i]->close();
}

void TfrmPrincipalPai::RestaurarTodas()
{
    for (QMdiSubWindow *sub : mdiArea->subWindowList())
        sub->showNormal();
}

void TfrmPrincipalPai::MinimizarTodas()
{
    for (QMdiSubWindow *sub : mdiArea->subWindowList())
        sub->showMinimized();
}

void TfrmPrincipalPai::OrganizarEmCascata() { mdiArea->cascadeSubWindows(); }

// ---------- the program's main window ----------

TfrmPrincipal::TfrmPrincipal(QWidget *owner) : TfrmPrincipalPai(owner)
{
    PrimeiraExecucao = true;
    defineParametros(TParametrosLinhaDeComando::le(QCoreApplication::arguments()));
    TApplication::instalaTratadorDeErros([](const QString &texto) {
        if (Local)
            Local->MSG_OK(texto, true);
        else
            TDialogs::current().messageBox(texto, applicationTitle(), TIconeMsg::Erro, TBotoesMsg::OK);
    });
    // (a test may have created the services object already: it stays the owner then)
    if (!Local) {
        Local = new TLocal();
        m_criouServicos = true;
    }
    ImagemPadrao = imgBanner->pixmap();
    AtualizaTitulo();

    const bool entrou = RodaLogin ? RodaLogin(*this) : true;
    if (!entrou)
        TApplication::terminate();
}

TfrmPrincipal::~TfrmPrincipal()
{
    // the MDI children may still reach the services object while they close
    const QList<QMdiSubWindow *> subs = mdiArea->subWindowList();
    for (QMdiSubWindow *sub : subs)
        delete sub;
    if (m_criouServicos) {
        delete Local;
        Local = nullptr;
    }
}

void TfrmPrincipal::AtualizaTitulo()
{
    if (!Local)
        return;
    setWindowTitle(Local->TituloComVersao());
    pnlStatus[0]->setText(Local->nmSistema);
    pnlStatus[1]->setText(QStringLiteral("Versão: ") + Local->Versao);
    pnlStatus[2]->setText(QStringLiteral("Conexão: ") + (Local->Conexao ? Local->Conexao->NomeDaConexao : QString()));
    pnlStatus[3]->setText(Local->nmLogin.toUpper());
    pnlStatus[4]->setText(Local->Nome);
}

void TfrmPrincipal::FormShow() { AtualizaTitulo(); }
