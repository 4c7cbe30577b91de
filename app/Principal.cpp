/*
 * Builds the program's main MDI window and its session start-up. TfrmPrincipalPai supplies the
 * frame: a menu bar, a toolbar, a banner with right-aligned labels, the MDI area that TfrmSimples
 * forms open into, a status bar with six panels, and the commands that arrange child windows.
 * TfrmPrincipal fills the menus and toolbar from Menu::Tabela, re-applies Menu::Visivel each time
 * a menu opens, and runs the login: command-line parameters, the global Local, RodaLogin, then
 * AposLogin. After login come the banner, permissions, the clock, welcome, messages and the
 * session checks. The flags PrimeiraExecucao and m_inicioPendente coordinate FormShow,
 * FormActivate and PassosDeInicioDeSessao, so the checks wait until the window is on screen and
 * run only once per login.
 */
#include "app/Principal.h"
#include "app/AlteraSenha.h"
#include "app/Application.h"
#include "app/Atualizacao.h"
#include "app/BoasVindas.h"
#include "app/ExibirMensagem.h"
#include "app/Geral.h"
#include "app/Icones.h"
#include "app/ImagemProporcional.h"
#include "app/InicioSessao.h"
#include "app/Menu.h"
#include "app/Permissoes.h"
#include "app/ProcedimentosEmpresa.h"
#include "app/RegistroJanelas.h"
#include "app/Sobre.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <QVBoxLayout>

// ---------- command line ----------

TParametrosLinhaDeComando TParametrosLinhaDeComando::le(const QStringList &argumentos)
{
    TParametrosLinhaDeComando p;
    struct Prefixo {
        QLatin1String texto;
        // A pointer to member lets one table fill all five fields.
        QString TParametrosLinhaDeComando::*campo;
    };
    static const Prefixo prefixos[] = {
        {QLatin1String("Login="), &TParametrosLinhaDeComando::Login},
        {QLatin1String("Senha="), &TParametrosLinhaDeComando::Senha},
        {QLatin1String("Servidor="), &TParametrosLinhaDeComando::Servidor},
        {QLatin1String("Database="), &TParametrosLinhaDeComando::Database},
        {QLatin1String("Filial="), &TParametrosLinhaDeComando::Filial},
    };
    // Every argument is tested against every prefix, and the test is case-sensitive. The text
    // after the "=" becomes the field, so "Filial=12" sets Filial to "12". A later duplicate
    // overwrites an earlier one, and arguments without a prefix, including the program path, are
    // ignored.
    for (const QString &arg : argumentos)
        for (const Prefixo &pr : prefixos)
            if (arg.startsWith(pr.texto, Qt::CaseSensitive))
                p.*(pr.campo) = arg.mid(pr.texto.size());
    return p;
}

// ---------- frame ----------

namespace {
constexpr int AlturaBanner = 110;
constexpr int MargemDireita = 16;

// This gradient banner is shown until a configured image loads, and the constructor keeps it as
// ImagemPadrao so it can be restored.
QPixmap bannerPadrao()
{
    QPixmap pix(1200, AlturaBanner);
    QPainter p(&pix);
    QLinearGradient g(0, 0, pix.width(), 0);
    g.setColorAt(0, QColor(196, 19, 19));
    g.setColorAt(1, QColor(90, 8, 8));
    p.fillRect(pix.rect(), g);
    return pix;
}

QLabel *labelBanner(QWidget *pai, const char *nome, int pontos, bool negrito)
{
    auto *l = new QLabel(pai);
    l->setObjectName(QString::fromLatin1(nome));
    QFont f = l->font();
    f.setPointSize(pontos);
    f.setBold(negrito);
    l->setFont(f);
    // The labels let mouse events through to the banner beneath them.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// A colour stored as a name ("#FFFFFF", "white", "clWhite") or as a number (0x00BBGGRR).
QColor leCor(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return QColor();
    bool ok = false;
    // A leading '$' means hexadecimal; otherwise the text is read as decimal. The bytes are
    // ordered blue, green, red from high to low. For example, "$FF0000" gives QColor(0, 0, 255),
    // which is blue, and "16777215" gives white. Negative numbers fall through to name parsing.
    const qlonglong n = t.startsWith(u'$') ? t.mid(1).toLongLong(&ok, 16) : t.toLongLong(&ok);
    if (ok && n >= 0)
        return QColor(int(n & 0xff), int((n >> 8) & 0xff), int((n >> 16) & 0xff));
    QColor c = QColor::fromString(t);
    // A name such as "clWhite" is not a valid colour, so it is retried without its "cl" prefix, as
    // "White".
    if (!c.isValid() && t.startsWith(QLatin1String("cl"), Qt::CaseInsensitive))
        c = QColor::fromString(t.mid(2));
    return c;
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
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    layout->setMenuBar(MainMenu);

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setIconSize(QSize(24, 24));
    layout->addWidget(ToolBar);

    // the picture takes the client width and keeps its proportions (cut at the bottom or right)
    imgBanner = new TImagemProporcional(TImagemProporcional::Modo::Cobre, this);
    imgBanner->setObjectName(QStringLiteral("imgBanner"));
    imgBanner->setFixedHeight(AlturaBanner);
    imgBanner->setMinimumWidth(1);
    imgBanner->setPixmap(bannerPadrao());
    // The filter re-places the labels whenever the banner changes width.
    imgBanner->installEventFilter(this);
    layout->addWidget(imgBanner);

    lblSistemaSombra = labelBanner(imgBanner, "lblSistemaSombra", 18, true);
    lblSistema = labelBanner(imgBanner, "lblSistema", 18, true);
    lblDescricao = labelBanner(imgBanner, "lblDescricao", 10, false);
    lblLogin = labelBanner(imgBanner, "lblLogin", 9, true);
    lblFilial = labelBanner(imgBanner, "lblFilial", 9, true);
    lblNome = labelBanner(imgBanner, "lblNome", 9, false);
    // The shadow is a half-transparent black copy of the title, which AlinhaLabels places one
    // pixel right of and below it.
    lblSistemaSombra->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 120);"));

    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    layout->addWidget(mdiArea, 1);
    connect(mdiArea, &QMdiArea::subWindowActivated, this, &TfrmPrincipalPai::onSubWindowActivated);

    StatusBar = new QStatusBar(this);
    StatusBar->setSizeGripEnabled(false);
    for (int i = 0; i < 6; ++i) {
        pnlStatus[i] = new QLabel(StatusBar);
        pnlStatus[i]->setObjectName(QStringLiteral("pnlStatus%1").arg(i));
        pnlStatus[i]->setContentsMargins(6, 0, 6, 0);
        // Only panel 4 stretches to take the spare width. The other panels keep their content
        // width.
        StatusBar->addPermanentWidget(pnlStatus[i], i == 4 ? 1 : 0);
    }
    layout->addWidget(StatusBar);

    // Forms opened through TfrmSimples go into this area. The destructor clears this setting only
    // while it still points here.
    TfrmSimples::defineAreaMDI(mdiArea);
}

TfrmPrincipalPai::~TfrmPrincipalPai()
{
    // The check leaves alone a setting another window registered after this one.
    if (TfrmSimples::areaMDI() == mdiArea)
        TfrmSimples::defineAreaMDI(nullptr);
}

bool TfrmPrincipalPai::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == imgBanner && event->type() == QEvent::Resize)
        AlinhaLabels();
    return TfrmSimples::eventFilter(watched, event);
}

void TfrmPrincipalPai::AlinhaLabels()
{
    const int largura = imgBanner->width();
    // The labels are stacked down from y = 6, and each label's right edge sits MargemDireita
    // pixels from the banner's right edge. For example, a 1000-pixel banner and a 200-pixel label
    // give x = 784.
    int y = 6;
    const auto coloca = [&](QLabel *l, int dx = 0, int dy = 0) {
        l->adjustSize();
        l->move(largura - MargemDireita - l->width() + dx, y + dy);
    };
    coloca(lblSistemaSombra, 1, 1);
    coloca(lblSistema);
    lblSistema->raise();
    // Only the title's height moves y down, because the shadow overlaps the title.
    y += lblSistema->height();
    for (QLabel *l : {lblDescricao, lblLogin, lblFilial, lblNome}) {
        coloca(l);
        y += l->height();
    }
}

// The rectangle is the right quarter of the window width, at the area's right edge. Its height is
// the window height minus 10, minus the toolbar and status bar when the window is a main window,
// kept between 0 and the area height. For example, a 1024 × 700 window with a 30-pixel toolbar, a
// 20-pixel status bar and a 500-pixel area gives 640, cut to 500, so the rectangle is (768, 0,
// 256, 500).
QRect TfrmPrincipalPai::RetanguloBarraLateral(const QMdiArea *area)
{
    if (!area)
        return {};
    const auto *principal = qobject_cast<const TfrmPrincipalPai *>(area->window());
    const QWidget *janela = area->window();
    int altura = janela->height() - 10;
    if (principal)
        altura -= principal->ToolBar->height() + principal->StatusBar->height();
    altura = std::clamp(altura, 0, area->height());
    const int largura = janela->width() / 4;
    return QRect(area->width() - largura, 0, largura, altura);
}

void TfrmPrincipalPai::defineParametros(const TParametrosLinhaDeComando &p)
{
    ParametroLogin = p.Login;
    ParametroSenha = p.Senha;
    ParametroServidor = p.Servidor;
    ParametroDatabase = p.Database;
    ParametroFilial = p.Filial;
}

// Spaces around the value are ignored. An empty value gives 0, " 7 " gives 7, and "abc" throws
// ConvertError.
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
    // Activation reaches the TfrmSimples form inside the subwindow. Any other widget is left
    // alone.
    if (QMdiSubWindow *sub = mdiArea->activeSubWindow())
        if (auto *frm = qobject_cast<TfrmSimples *>(sub->widget()))
            frm->activate();
}

void TfrmPrincipalPai::FecharTodas()
{
    const QList<QMdiSubWindow *> subs = mdiArea->subWindowList(QMdiArea::CreationOrder);
    // Subwindows close newest first, from a copy of the list, so closing does not disturb the
    // loop. A window that refuses to close stays open.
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
    // While this flag is set, the first activation after login runs the session checks.
    PrimeiraExecucao = true;
    defineParametros(TParametrosLinhaDeComando::le(QCoreApplication::arguments()));
    // Errors appear in Local's message box when Local exists, and otherwise through the default
    // dialogs.
    TApplication::instalaTratadorDeErros([](const QString &texto) {
        if (Local)
            Local->MSG_OK(texto, true);
        else
            TDialogs::current().messageBox(texto, applicationTitle(), TIconeMsg::Erro, TBotoesMsg::OK);
    });
    // (a test may have created the services object already: it stays the owner then)
    if (!Local) {
        // m_criouServicos records that this window owns Local, so the destructor deletes only what
        // it created.
        Local = new TLocal();
        m_criouServicos = true;
    }
    // ImagemPadrao keeps the default banner so AtualizaBanner can restore it.
    ImagemPadrao = imgBanner->pixmap();

    tmrRelogio = new QTimer(this);
    tmrRelogio->setObjectName(QStringLiteral("tmrRelogio"));
    tmrRelogio->setInterval(IntervaloRelogio);
    connect(tmrRelogio, &QTimer::timeout, this, &TfrmPrincipal::TickRelogio);

    ConstroiMenus();
    AtualizaTitulo();

    // Without a login routine, the window stays built but nobody logs in and the clock does not
    // start.
    if (!RodaLogin)
        return;
    tmrRelogio->start();
    // A failed or cancelled login ends the program.
    if (!RodaLogin(*this)) {
        Local->EncerraPrograma();
        return;
    }
    AposLogin();
}

TfrmPrincipal::~TfrmPrincipal()
{
    // The timer stops first, so TickRelogio cannot run during teardown.
    tmrRelogio->stop();
    // the MDI children may still reach the services object while they close
    const QList<QMdiSubWindow *> subs = mdiArea->subWindowList();
    for (QMdiSubWindow *sub : subs)
        delete sub;
    if (m_criouServicos) {
        delete Local;
        Local = nullptr;
    }
}

bool TfrmPrincipal::Encerrado() const { return TApplication::terminated(); }

// ---------- menus and toolbar ----------

void TfrmPrincipal::ConstroiMenus()
{
    // The map key is the top caption, or "caption|submenu" for a submenu, so each menu is created
    // once whatever the table order. m_menus keeps creation order, with each parent before its
    // submenus.
    QMap<QString, QMenu *> menus;
    const auto menuDe = [&](const Menu::TEntrada &e) -> QMenu * {
        const QString topo = QString::fromUtf8(e.menu);
        QMenu *m = menus.value(topo);
        if (!m) {
            m = MainMenu->addMenu(topo);
            m->setObjectName(QStringLiteral("mnu") + topo);
            menus.insert(topo, m);
            m_menus << m;
            // The "&Janela" menu rebuilds its list of open windows each time it opens.
            if (topo == QLatin1String("&Janela")) {
                m_mnuJanela = m;
                connect(m, &QMenu::aboutToShow, this, &TfrmPrincipal::PreencheMenuJanela);
            }
        }
        if (!e.submenu)
            return m;
        const QString chave = topo + u'|' + QString::fromUtf8(e.submenu);
        QMenu *sub = menus.value(chave);
        if (!sub) {
            sub = m->addMenu(QString::fromUtf8(e.submenu));
            menus.insert(chave, sub);
            m_menus << sub;
        }
        return sub;
    };

    // An entry with a menu goes into that menu. An entry without one becomes a toolbar button or
    // toolbar separator.
    for (const Menu::TEntrada &e : Menu::Tabela()) {
        QAction *a = nullptr;
        if (e.menu) {
            QMenu *m = menuDe(e);
            a = e.acao == Menu::Acao::Separador ? m->addSeparator() : m->addAction(Icones::daEntrada(e), QString::fromUtf8(e.texto));
        } else if (e.acao == Menu::Acao::Separador) {
            a = ToolBar->addSeparator();
        } else {
            a = ToolBar->addAction(Icones::daEntrada(e), QString::fromUtf8(e.texto));
            a->setToolTip(QString::fromUtf8(e.texto));
        }
        if (e.acao != Menu::Acao::Separador) {
            Permissoes::setTag(a, e.codigo);
            if (!e.menu)   // the button itself carries the code too
                Permissoes::setTag(ToolBar->widgetForAction(a), e.codigo);
            // The table entry's address is captured and stored in m_acoes. acao() finds actions by
            // this same address.
            const Menu::TEntrada *entrada = &e;
            connect(a, &QAction::triggered, this, [this, entrada] { Executa(*entrada); });
        }
        // Separators are recorded too, so AtualizaMenus can hide the toolbar separators.
        m_acoes.append({&e, a});
    }
    // Visibility is worked out again each time any menu opens, so permission changes show without
    // rebuilding the menus.
    for (QMenu *m : std::as_const(m_menus))
        connect(m, &QMenu::aboutToShow, this, &TfrmPrincipal::AtualizaMenus);
    AtualizaMenus();
}

void TfrmPrincipal::AtualizaMenus()
{
    // entries
    for (const auto &[e, a] : std::as_const(m_acoes))
        if (e->acao != Menu::Acao::Separador)
            a->setVisible(Menu::Visivel(*e));

    // toolbar separators: only between groups that show something
    bool antesVisivel = false;
    // Every toolbar separator is hidden first. Only the last separator in a run between two
    // visible buttons is shown again. For example, with A visible, separator 1, B hidden,
    // separator 2 and C visible, only separator 2 shows. Separators before the first visible
    // button or after the last one stay hidden.
    QAction *separadorPendente = nullptr;
    for (const auto &[e, a] : std::as_const(m_acoes)) {
        if (e->menu)
            continue;
        if (e->acao == Menu::Acao::Separador) {
            a->setVisible(false);
            if (antesVisivel)
                separadorPendente = a;
            continue;
        }
        if (a->isVisible()) {
            if (separadorPendente)
                separadorPendente->setVisible(true);
            separadorPendente = nullptr;
            antesVisivel = true;
        }
    }

    // a submenu or top-level menu with nothing to show is hidden (deepest first)
    for (int i = int(m_menus.size()) - 1; i >= 0; --i) {
        QMenu *m = m_menus[i];
        bool algum = false;
        for (QAction *a : m->actions())
            if (!a->isSeparator() && a->isVisible())
                algum = true;
        if (m == m_mnuJanela)
            algum = true;
        m->menuAction()->setVisible(algum);
    }
}

QAction *TfrmPrincipal::acao(const Menu::TEntrada &e) const
{
    // Entries are matched by address, not by content.
    for (const auto &[entrada, a] : m_acoes)
        if (entrada == &e)
            return a;
    return nullptr;
}

QAction *TfrmPrincipal::acaoMenu(const QString &texto, const QString &menu) const
{
    // Captions are compared exactly, mnemonic '&' included. An empty menu name matches any menu;
    // otherwise the name may match the top menu or the submenu. The first match wins.
    for (const auto &[e, a] : m_acoes)
        if (e->menu && e->acao != Menu::Acao::Separador && QString::fromUtf8(e->texto) == texto
            && (menu.isEmpty() || QString::fromUtf8(e->menu) == menu || (e->submenu && QString::fromUtf8(e->submenu) == menu)))
            return a;
    return nullptr;
}

QAction *TfrmPrincipal::botaoBarra(const QString &hint) const
{
    // Only toolbar entries count here; the hint is their table text.
    for (const auto &[e, a] : m_acoes)
        if (!e->menu && e->acao != Menu::Acao::Separador && QString::fromUtf8(e->texto) == hint)
            return a;
    return nullptr;
}

QMenu *TfrmPrincipal::menuPrincipal(const QString &caption) const
{
    // The caption is compared with the menu's text as built, '&' included.
    for (QAction *a : MainMenu->actions())
        if (a->menu() && a->text() == caption)
            return a->menu();
    return nullptr;
}

void TfrmPrincipal::Executa(const Menu::TEntrada &e)
{
    using A = Menu::Acao;
    switch (e.acao) {
    case A::Janela: AbreJanela(QString::fromUtf8(e.classe)); break;
    case A::FazerLogin: FazerLogin(); break;
    case A::AlteraSenha: AlteraMinhaSenha(); break;
    case A::Reiniciar: Reiniciar(); break;
    // Index 0 is the latest version, and index 1 is the one before it.
    case A::InstalarUltima: InstalarVersao(0); break;
    case A::InstalarPenultima: InstalarVersao(1); break;
    case A::FecharPrograma: close(); break;
    case A::Calculadora: AbreCalculadora(); break;
    case A::FecharTodas: FecharTodas(); break;
    case A::RestaurarTodas: RestaurarTodas(); break;
    case A::MinimizarTodas: MinimizarTodas(); break;
    case A::OrganizarEmCascata: OrganizarEmCascata(); break;
    case A::Novidades: AbreNovidades(); break;
    case A::Portal: AbrePortal(); break;
    case A::Sobre: AbreSobre(); break;
    case A::Procedimentos: AbreProcedimentos(); break;
    case A::Nenhuma:
    case A::Separador: break;
    }
}

void TfrmPrincipal::AbreJanela(const QString &classe)
{
    // A class name with no registered opener does nothing.
    if (const RegistroJanelas::Abridor *abrir = RegistroJanelas::abridor(classe))
        (*abrir)();
}

void TfrmPrincipal::PreencheMenuJanela()
{
    // The previous window entries are removed before new ones are added, and their deletion is
    // left to the event loop.
    for (QAction *a : std::as_const(m_acoesJanelas)) {
        m_mnuJanela->removeAction(a);
        a->deleteLater();
    }
    m_acoesJanelas.clear();
    const QList<QMdiSubWindow *> subs = mdiArea->subWindowList(QMdiArea::CreationOrder);
    if (subs.isEmpty())
        return;
    m_acoesJanelas << m_mnuJanela->addSeparator();
    int n = 0;
    for (QMdiSubWindow *sub : subs) {
        // Windows are numbered in creation order, so "&1 Title" gets the mnemonic 1. The active
        // window is checked.
        QAction *a = m_mnuJanela->addAction(QStringLiteral("&%1 %2").arg(++n).arg(sub->windowTitle()));
        a->setCheckable(true);
        a->setChecked(sub == mdiArea->activeSubWindow());
        // Through the QPointer, the action does nothing once its subwindow is gone.
        QPointer<QMdiSubWindow> alvo(sub);
        connect(a, &QAction::triggered, this, [this, alvo] {
            if (!alvo)
                return;
            if (alvo->isMinimized())
                alvo->showNormal();
            mdiArea->setActiveSubWindow(alvo);
        });
        m_acoesJanelas << a;
    }
}

// ---------- window events ----------

void TfrmPrincipal::FormShow()
{
    // The clock warnings are reset each time the window is shown.
    AvisouTempo = false;
    AvisoFechamento = false;
    AtualizaTitulo();
    AtualizaMenus();
    // at start-up the session's first windows open over the main window once it is on screen
    if (m_inicioPendente)
        QTimer::singleShot(0, this, [this] {
            if (m_inicioPendente)
                PassosDeInicioDeSessao();
        });
}

void TfrmPrincipal::FormActivate()
{
    // The checks run here only while no start-up steps are pending. PassosDeInicioDeSessao clears
    // PrimeiraExecucao while its dialogs are open, so their return of focus does not start the
    // checks early.
    if (PrimeiraExecucao && !m_inicioPendente && Local && Local->Logado && !Encerrado())
        VerificacoesInicioSessao();
}

bool TfrmPrincipal::FormKeyDown(QKeyEvent *event)
{
    // Only plain F2 starts a login. With Shift, Alt or Ctrl held, false is returned so other
    // handlers can act.
    if (event->key() == Qt::Key_F2 && (event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier)) == 0) {
        FazerLogin();
        return true;
    }
    return false;
}

bool TfrmPrincipal::FormCloseQuery()
{
    // Without Local, or once the program is ending, the window closes without asking.
    if (!Local || Encerrado())
        return true;
    if (!mdiArea->subWindowList().isEmpty()) {
        Local->MSG_OK(QStringLiteral("Feche todas as janelas primeiro."));
        return false;
    }
    return Local->MSG_SIM_NAO(QStringLiteral("Deseja realmente sair do programa?")) == MsgResult::Yes;
}

// ---------- login ----------

void TfrmPrincipal::FazerLogin()
{
    // The clock starts even when the login below is refused.
    tmrRelogio->start();
    if (!mdiArea->subWindowList().isEmpty()) {
        Local->MSG_OK(QStringLiteral("Feche todas as janelas antes de Fazer Login."));
        return;
    }
    if (!RodaLogin)
        return;
    if (!RodaLogin(*this)) {
        Local->EncerraPrograma();
        return;
    }
    AposLogin();
}

void TfrmPrincipal::AposLogin()
{
    // When no one is logged in, only the title is refreshed.
    if (!Local->Logado) {
        AtualizaTitulo();
        return;
    }
    AvisouTempo = false;
    AvisoFechamento = false;
    AtualizaBanner();
    // a later "Fazer Login" never logs in by itself
    ParametroLogin.clear();
    ParametroSenha.clear();
    ParametroFilial.clear();
    // ContinuaAposLogin is checked after the steps below, so a step that clears it stops the rest
    // of the session start.
    Local->ContinuaAposLogin = true;

    Local->SelecionaOperacoes();
    Local->DesabilitaOperacoes(this);
    AtualizaMenus();

    // the workstation follows the server's clock where the platform lets a program set it; the
    // session keeps the server's time either way (dtServidor)
    try {
        // Errors from reading the server date or setting the clock are swallowed, so the login
        // still goes on.
        Local->AcertaRelogio(Local->DataServidor());
    } catch (...) {
    }

    AtualizaTitulo();
    if (!Local->ContinuaAposLogin)
        return;
    Local->MetodosAposLogin();

    // When the constructor runs this before the window is visible, FormShow runs the steps later
    // through m_inicioPendente.
    if (isVisible())
        PassosDeInicioDeSessao();
    else
        m_inicioPendente = true;
}

void TfrmPrincipal::PassosDeInicioDeSessao()
{
    m_inicioPendente = false;
    // the welcome and message windows give the focus back to this window: its activation must not
    // run the session's checks before their turn below (they would run twice)
    PrimeiraExecucao = false;
    if (!Local || !Local->Logado || Encerrado())
        return;
    // The welcome window opens only when the version whose message was last recorded differs from
    // the running version.
    if (Local->ContinuaAposLogin && Local->Ini->mensagemUltimaVersao(Local->nmSistema) != Local->Versao)
        MostraBoasVindas();
    if (Encerrado() || !Local->ContinuaAposLogin)
        return;
    MostraMensagens();
    if (Encerrado() || !Local->ContinuaAposLogin)
        return;
    TickRelogio();
    if (Encerrado() || !Local->ContinuaAposLogin)
        return;
    // PrimeiraExecucao is set again just before VerificacoesInicioSessao, which needs the flag and
    // clears it, so the checks run once.
    PrimeiraExecucao = true;
    VerificacoesInicioSessao();
}

void TfrmPrincipal::AtualizaBanner()
{
    // This is the trade name of the company that owns the user's branch. It is empty when the
    // query returns nothing.
    const QString empresa = Local
                                ->Volte(QStringLiteral(" select E.nmFantasia from tbgEmpresa  E  inner join tbgFilial F  on F.idEmpresa = E.idEmpresa "
                                                       " and F.idFilial = :idFilial"),
                                        QStringLiteral("nmFantasia"), SqlParams{{QStringLiteral(":idFilial"), Local->idFilialUsuario}},
                                        QString())
                                .toString()
                                .trimmed();
    static const QString todas = QStringLiteral("-- TODAS AS EMPRESAS --");
    // The query finds images whose dates include today, with dtFim counting as a whole day. It
    // covers images for this company and for all companies, ordered by idImagem.
    TQuery q(QStringLiteral("select nmFantasiaEmpresa, imgPrincipal, cdCorLabels from segImagemSistemas (NoLock) "
                            "where dtInicio <= GETDATE() and DATEADD(day, 1, dtFim) >= GETDATE() "
                            "and (nmFantasiaEmpresa = :empresa or nmFantasiaEmpresa = :todas) order by idImagem"));
    q.bind(QStringLiteral("empresa"), empresa);
    q.bind(QStringLiteral("todas"), todas);
    q.open();
    QByteArray imagem, imagemTodas;
    QString cor, corTodas;
    bool achouEmpresa = false, achouTodas = false;
    for (; !q.eof(); q.next()) {
        const QString nome = q.field(QStringLiteral("nmFantasiaEmpresa")).asString().trimmed();
        // The first row of each kind wins, which means the lowest idImagem. The company name is
        // compared without case, and the all-companies name exactly. An empty company name never
        // matches.
        if (!empresa.isEmpty() && nome.compare(empresa, Qt::CaseInsensitive) == 0 && !achouEmpresa) {
            achouEmpresa = true;
            imagem = q.field(QStringLiteral("imgPrincipal")).value().toByteArray();
            cor = q.field(QStringLiteral("cdCorLabels")).asString();
        } else if (nome == todas && !achouTodas) {
            achouTodas = true;
            imagemTodas = q.field(QStringLiteral("imgPrincipal")).value().toByteArray();
            corTodas = q.field(QStringLiteral("cdCorLabels")).asString();
        }
    }
    q.close();
    if (!achouEmpresa && !achouTodas) {
        imgBanner->setPixmap(ImagemPadrao);
        return;
    }
    // A company row takes priority. Otherwise the all-companies row gives both the image and the
    // colour.
    if (!achouEmpresa) {
        imagem = imagemTodas;
        cor = corTodas;
    }
    QPixmap pix;
    // Bytes that do not load as an image bring back the default banner, but the row's colour still
    // applies.
    if (!imagem.isEmpty() && pix.loadFromData(imagem))
        imgBanner->setPixmap(pix);
    else
        imgBanner->setPixmap(ImagemPadrao);
    const QColor c = leCor(cor);
    // An empty or unreadable colour leaves CorFontesLogin unchanged.
    if (c.isValid())
        Local->CorFontesLogin = c;
}

void TfrmPrincipal::AtualizaTitulo()
{
    if (!Local)
        return;
    setWindowTitle(Local->TituloComVersao());
    lblSistemaSombra->setText(Local->nmSistema);
    lblSistema->setText(Local->nmSistema);
    lblDescricao->setText(Local->dsSistema);
    lblLogin->setText(Local->nmLogin.toUpper());
    lblFilial->setText(Local->nmFilial.toUpper());
    lblNome->setText(Local->Nome);
    const QString corTexto = QStringLiteral("color: %1;").arg(Local->CorFontesLogin.name());
    for (QLabel *l : {lblDescricao, lblLogin, lblFilial, lblNome})
        l->setStyleSheet(corTexto);
    lblSistema->setStyleSheet(QStringLiteral("color: %1;").arg(Local->CorSistema.name()));
    // The new texts change the label widths, so the labels are placed again. A banner resize would
    // not do it here.
    AlinhaLabels();

    // Panels 0 to 4 are filled here; panel 5 is not.
    pnlStatus[0]->setText(Local->nmSistema);
    pnlStatus[1]->setText(QStringLiteral("Versão: ") + Local->Versao);
    pnlStatus[2]->setText(QStringLiteral("Conexão: ") + (Local->Conexao ? Local->Conexao->NomeDaConexao : QString()));
    pnlStatus[3]->setText(Local->nmLogin.toUpper());
    pnlStatus[4]->setText(Local->Nome);
}

// ---------- welcome, messages ----------

void TfrmPrincipal::MostraBoasVindas()
{
    TfrmBoasVindas frm;
    frm.exec();
}

void TfrmPrincipal::AbreNovidades()
{
    TfrmBoasVindas *frm = nullptr;
    // CriaForm sets frm, which is deleted once CriaForm returns. Deleting a null pointer does
    // nothing.
    Local->CriaForm(frm, true);
    delete frm;
}

void TfrmPrincipal::AbreSobre()
{
    TfrmSobre *frm = nullptr;
    Local->CriaForm(frm, true);
    delete frm;
}

void TfrmPrincipal::AbreProcedimentos()
{
    TfrmVisualizaProcedimentosEmpresa frm;
    frm.exec();
}

void TfrmPrincipal::MostraMensagens()
{
    // The query finds active messages in circulation today, compared by date only. They must be
    // addressed to one of the user's groups, to the user or to the branch, and not yet read by the
    // user. DISTINCT removes the repeats that several matching recipient rows would cause. The
    // oldest messages come first.
    TQuery q(QStringLiteral(
        "select distinct M.idMensagem, M.dsTitulo, M.nnTipoMensagem, M.dtCadastro "
        "from tbgMensagem M (NoLock) inner join tbgDestinatarioMensagem D (NoLock) on D.idMensagem = M.idMensagem "
        "where CAST(M.dtInicioCirculacao AS DATE) <= CAST(GETDATE() AS DATE) "
        "and CAST(M.dtFimCirculacao AS DATE) >= CAST(GETDATE() AS DATE) "
        "and M.flAtiva = 1 "
        "and (D.idGrupo in (select UG.idGrupo from segUsuarioGrupo UG (NoLock) where UG.idPessoa = :idUsuarioGrupo) "
        "     or D.idUsuario = :idUsuario or D.idFilial = :idFilial) "
        "and not exists (select 1 from tbgMensagemLida L (NoLock) where L.idMensagem = M.idMensagem and L.idUsuario = :idUsuarioLida) "
        "order by M.dtCadastro, M.idMensagem"));
    // The same user id is bound three times, once for each placeholder that uses it.
    q.bind(QStringLiteral("idUsuarioGrupo"), Local->idUsuario);
    q.bind(QStringLiteral("idUsuario"), Local->idUsuario);
    q.bind(QStringLiteral("idFilial"), Local->idFilialUsuario);
    q.bind(QStringLiteral("idUsuarioLida"), Local->idUsuario);
    q.open();
    struct Item {
        int id;
        QString titulo;
        int tipo;
    };
    QList<Item> itens;
    for (; !q.eof(); q.next())
        itens.append({int(q.field(QStringLiteral("idMensagem")).asInteger()), q.field(QStringLiteral("dsTitulo")).asString().trimmed(),
                      int(q.field(QStringLiteral("nnTipoMensagem")).asInteger())});
    q.close();
    // All rows are read and the query is closed before any dialog opens.
    if (itens.isEmpty())
        return;
    // One dialog is reused for every message. The loop stops if the program ended while a message
    // was open.
    TfrmExibirMensagem frm;
    for (const Item &m : itens) {
        frm.Carrega(m.id, m.titulo, m.tipo);
        frm.exec();
        if (Encerrado())
            return;
    }
}

// ---------- start-of-session checks ----------

void TfrmPrincipal::VerificacoesInicioSessao()
{
    // The flag makes sure the checks run once per PrimeiraExecucao cycle.
    if (!PrimeiraExecucao)
        return;
    PrimeiraExecucao = false;
    if (!Local || !Local->Logado)
        return;
    InicioSessao::TEstado estado{PrimeiraExecucaoAposLogin, DataHoraFinalBloqueio};
    InicioSessao::Executa(*Local, estado);
    // estado goes in and comes back out. Its ContratosFrotaPendentes becomes
    // PrimeiraExecucaoAposLogin for the next call.
    PrimeiraExecucaoAposLogin = estado.ContratosFrotaPendentes;
    if (estado.FinalBloqueio != DataHoraFinalBloqueio) {
        // the clock ends a limited use
        DataHoraFinalBloqueio = estado.FinalBloqueio;
        // A new, valid end time starts the clock if it is stopped. An invalid one only replaces
        // the stored value.
        if (DataHoraFinalBloqueio.isValid() && !tmrRelogio->isActive())
            tmrRelogio->start();
    }
}

// ---------- program menu ----------

void TfrmPrincipal::AlteraMinhaSenha()
{
    TfrmAlteraSenha frm;
    frm.exec();
}

void TfrmPrincipal::AbreCalculadora()
{
#ifdef Q_OS_WIN
    const QString programa = QStringLiteral("calc.exe");
#else
    const QString programa = QStringLiteral("gnome-calculator");
#endif
    // When the calculator cannot be started, the user is told and nothing else happens.
    if (!Local->ExecutaPrograma(programa))
        Local->MSG_OK(QStringLiteral("Não foi possível abrir a calculadora."), true);
}

void TfrmPrincipal::AbrePortal()
{
    // An empty address gets its own message before any attempt is made to open it.
    if (Local->PaginaDeSuporte.isEmpty()) {
        Local->MSG_OK(QStringLiteral("O endereço do portal não está configurado."), true);
        return;
    }
    if (!Local->AbreEndereco(Local->PaginaDeSuporte))
        Local->MSG_OK(QStringLiteral("Não foi possível abrir o endereço: ") + Local->PaginaDeSuporte, true);
}

namespace {
Atualizacao::TRelancamento relancamentoDaSessao()
{
    // The relaunch data is the login, the password and the branch id as decimal text.
    return {Local->nmLogin, Local->dsSenha, QString::number(Local->idFilialUsuario)};
}
}

void TfrmPrincipal::Reiniciar()
{
    if (Local->MSG_SIM_NAO(QStringLiteral("Deseja reiniciar o aplicativo?")) != MsgResult::Yes)
        return;
    // The program ends only when the relaunched executable has started with this session.
    // Otherwise it stays open and reports the failure.
    const Atualizacao::TRelancamento r = relancamentoDaSessao();
    // the password travels in the new process's environment, never on its command line
    if (Atualizacao::IniciaComSessao(*Local, QCoreApplication::applicationFilePath(), Atualizacao::ArgumentosRelancamento(QString(), r), r))
        Local->EncerraPrograma();
    else
        Local->MSG_OK(QStringLiteral("Não foi possível reiniciar o programa."), true);
}

void TfrmPrincipal::InstalarVersao(int indice)
{
    const QList<Atualizacao::TVersao> versoes = Atualizacao::UltimasVersoes(*Local, 2);
    // Up to two versions are asked for. An index past the end of the list gives a default TVersao,
    // whose text is still shown in the question.
    const Atualizacao::TVersao v = indice < versoes.size() ? versoes.at(indice) : Atualizacao::TVersao{};
    if (Local->MSG_SIM_NAO(QStringLiteral("A versão que será instalada é: ") + v.nnVersao + QStringLiteral("\r\rDESEJA INSTALAR?")) != MsgResult::Yes)
        return;
    Atualizacao::TInterface ui;
    // The status callback updates the loading window and processes pending events, except user
    // input, so the text repaints while the user cannot act.
    ui.status = [](const QString &texto) {
        if (Local->LCarregando)
            Local->LCarregando->setTexto(texto);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    Local->MSG_Carregando(QStringLiteral("Baixando o arquivo de instalação..."));
    bool iniciado = false;
    try {
        iniciado = Atualizacao::BaixaEInstala(*Local, v, false, relancamentoDaSessao(), ui);
    } catch (...) {
        Local->CarregandoFechar();
        throw;
    }
    Local->CarregandoFechar();
    // the program ends only when the installer took over
    if (iniciado)
        Local->EncerraPrograma();
}
