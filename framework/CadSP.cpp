/*
 * TfrmCad_SP is the record window with a Lista tab (search panel and a grid over QRY) and a Dados
 * tab, in two variants. In the first, this code closes and opens QRY around each MontaQry call,
 * runs the insert, update and delete procedures and shows a row count; in the second,
 * MontaQryPadrao opens the query itself. Derived windows supply hooks such as MontaQry, SetFields,
 * SetInsert, SetUpdate, SetDelete, Valida and Foco, and this code decides when each runs: the
 * state kept by TfrmCad selects the list, search or single-record query and whether the data tab
 * is editable. Before an update is saved, the record as read is compared with the database copy,
 * and another user's change causes a reload instead of an overwrite.
 */
#include "framework/CadSP.h"
#include "app/Application.h"
#include "app/Geral.h"
#include "app/Permissoes.h"
#include "framework/Layout.h"
#include "framework/Teclado.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

// The one-argument constructor gives the first variant.
TfrmCad_SP::TfrmCad_SP(QWidget *owner) : TfrmCad_SP(owner, TVariante::Primeira) {}

TfrmCad_SP::TfrmCad_SP(QWidget *owner, TVariante variante)
    : TfrmCad(owner, variante == TVariante::Primeira ? TLegendas::Inclui : TLegendas::Incluir), m_variante(variante)
{
    constroi();
}

TfrmCad_SP::~TfrmCad_SP() = default;

void TfrmCad_SP::constroi()
{
    const bool primeira = m_variante == TVariante::Primeira;
    // QRY is a child of the window and lives as long as it does.
    QRY = new TQueryModel(this);

    PGC = new QTabWidget(this);
    PGC->setObjectName(QStringLiteral("PGC"));
    tbsLista = new QWidget;
    tbsLista->setObjectName(QStringLiteral("tbsLista"));
    tbsDados = new QWidget;
    tbsDados->setObjectName(QStringLiteral("tbsDados"));
    PGC->addTab(tbsLista, QStringLiteral("&Lista"));
    PGC->addTab(tbsDados, QStringLiteral("&Dados"));
    layoutCorpo()->addWidget(PGC, 1);

    // search panel over the grid
    auto *lista = new QVBoxLayout(tbsLista);
    auto *busca = new QHBoxLayout;
    auto *colLocaliza = new QVBoxLayout;
    colLocaliza->addWidget(new QLabel(QStringLiteral("Localizar por:"), tbsLista));
    cmbLocalizaPor = new QComboBox(tbsLista);
    cmbLocalizaPor->setObjectName(QStringLiteral("cmbLocalizaPor"));
    cmbLocalizaPor->setMinimumWidth(150);
    colLocaliza->addWidget(cmbLocalizaPor);
    busca->addLayout(colLocaliza);
    auto *colTexto = new QVBoxLayout;
    colTexto->addWidget(new QLabel(QStringLiteral("Informação a ser pesquisada:"), tbsLista));
    EdtTextoLocaliza = new QLineEdit(tbsLista);
    // Object names and captions differ by variant; lblQtdResultado is visible only in the first.
    EdtTextoLocaliza->setObjectName(primeira ? QStringLiteral("EdtTextoLocaliza") : QStringLiteral("edtTextoLocaliza"));
    EdtTextoLocaliza->setToolTip(QStringLiteral("Deve se Informar o que se deseja Pesquisar"));
    colTexto->addWidget(EdtTextoLocaliza);
    busca->addLayout(colTexto, 1);
    btnLocaliza = Layout::Botao(tbsLista, "btnLocaliza", primeira ? QStringLiteral("Localiza") : QStringLiteral("Localizar"));
    busca->addWidget(btnLocaliza, 0, Qt::AlignBottom);
    lblQtdResultado = new QLabel(QStringLiteral("Qtd:"), tbsLista);
    lblQtdResultado->setObjectName(QStringLiteral("lblQtdResultado"));
    lblQtdResultado->setMinimumWidth(90);
    lblQtdResultado->setVisible(primeira);
    busca->addWidget(lblQtdResultado, 0, Qt::AlignBottom);
    lista->addLayout(busca);
    dbg = Layout::Grade(tbsLista, primeira ? "dbg" : "DBG", QRY);
    lista->addWidget(dbg, 1);

    // "OK" for secondary windows
    pnlBaixo = new QWidget(this);
    pnlBaixo->setObjectName(QStringLiteral("pnlBaixo"));
    auto *baixo = new QHBoxLayout(pnlBaixo);
    baixo->setContentsMargins(0, 4, 0, 0);
    baixo->addStretch();
    btnOK = Layout::Botao(pnlBaixo, "btnOK", QStringLiteral("OK"));
    baixo->addWidget(btnOK);
    pnlBaixo->hide();
    layoutCorpo()->addWidget(pnlBaixo);

    // Wraps a member handler so each signal below runs it through Protegido.
    auto acao = [this](void (TfrmCad_SP::*handler)()) { return [this, handler] { Protegido([&] { (this->*handler)(); }); }; };
    connect(btnLocaliza, &QPushButton::clicked, this, acao(&TfrmCad_SP::btnLocalizaClick));
    // Enter in the search edit: also with a partly filled mask (which emits no returnPressed)
    EdtTextoLocaliza->installEventFilter(this);
    connect(dbg, &TDBGrid::DblClick, this, acao(&TfrmCad_SP::dbgDblClick));
    // Enter on the grid does what a double click does.
    connect(dbg, &TDBGrid::EnterPressed, this, acao(&TfrmCad_SP::dbgDblClick));
    connect(btnOK, &QPushButton::clicked, this, acao(&TfrmCad_SP::btnOKClick));
    // Each switch to Dados refreshes it from the current state; a switch back gives the grid the
    // focus.
    connect(PGC, &QTabWidget::currentChanged, this, [this](int) {
        if (PGC->currentWidget() == tbsDados) {
            Protegido([this] { ExibeDados(); });
            RetomaFoco();
        } else {
            dbg->setFocus();
        }
    });
}

// ---------- opening ----------

void TfrmCad_SP::FormShow()
{
    // Read before the base FormShow sets the shown flag, so a restore from minimised skips
    // Abertura.
    const bool reexibida = jaExibida();
    TfrmCad::FormShow();
    if (!reexibida)
        Protegido([this] { Abertura(); });
}

void TfrmCad_SP::Abertura()
{
    TGeral &g = Geral();
    // A window with a code in its Tag asks whether it opens only to look records up (Consulta);
    // one without a code has its operations disabled according to the session's user and
    // permissions.
    if (const int codigo = Permissoes::tag(this))
        Consulta = Permissoes::ConsultaAoAbrir(codigo, g.Permissoes, g.Negacoes);
    else
        Permissoes::DesabilitaOperacoes(this, g.idUsuario, g.Permissoes, g.Negacoes);

    PGC->setCurrentWidget(tbsLista);
    if (cmbLocalizaPor->count() > 0)
        cmbLocalizaPor->setCurrentIndex(0);
    RetornaDados();

    // The first variant closes QRY before MontaQry rebuilds the text and opens it after; the
    // second relies on MontaQryPadrao to open it. In state b with false, MontaQry builds the list
    // query.
    const bool primeira = m_variante == TVariante::Primeira;
    if (primeira)
        QRY->close();
    Operacao(TOperacao::b);
    MontaQry(false);
    if (primeira) {
        QRY->open();
        lblQtdResultado->clear();
    }
    SetVisible();

    pnlBaixo->hide();
    // The OK panel shows only for a secondary window, and consultation mode applies only there.
    if (Secundaria) {
        pnlBaixo->show();
        if (Consulta)
            ModoConsulta();
    }
    EdtTextoLocaliza->setFocus();
}

void TfrmCad_SP::ModoConsulta()
{
    QString titulo = windowTitle();
    // Worked title: "Cadastro de Veículos" becomes "Localizar Veículos"; the 12 replaced
    // characters are "Cadastro de ", space included.
    if (titulo.contains(QLatin1String("Cadastro de"))) {
        const int p = titulo.indexOf(QLatin1String("Cadastro de "), 0, Qt::CaseInsensitive);
        if (p >= 0)
            titulo.replace(p, 12, QStringLiteral("Localizar "));
        setWindowTitle(titulo);
    }
    // With no toolbar and no tab bar the window can only list records and hand one back.
    tlbCadastro->hide();
    PGC->tabBar()->hide();
    PGC->setCurrentWidget(tbsLista);
}

bool TfrmCad_SP::FormKeyDown(QKeyEvent *event)
{
    // Escape closes the window; one that closed a drop-down list only closed the list
    if (event->key() == Qt::Key_Escape && !Teclado::EscapeDePopup(event)) {
        close();
        return true;
    }
    // Any key other than an Escape handled above goes to the base.
    return TfrmCad::FormKeyDown(event);
}

bool TfrmCad_SP::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EdtTextoLocaliza && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // Returns true so the edit does not process the same Enter.
            Protegido([this] { btnLocalizaClick(); });
            return true;
        }
    }
    return TfrmCad::eventFilter(watched, event);
}

// ---------- data tab ----------

void TfrmCad_SP::ExibeDados()
{
    switch (Op()) {
    case TOperacao::i:
        // An insert has no read copy, so RegistroInalterado lets it pass.
        m_lidoAoAlterar.clear();
        HabilitaDados(true);
        Limpa();
        break;
    case TOperacao::u:
        // what the user is shown is what a save compares with
        m_lidoAoAlterar = LinhaAtual();
        HabilitaDados(true);
        SetFields();
        break;
    default:
        HabilitaDados(false);
        SetFields();
        break;
    }
    // Foco runs only when the data can be typed; read-only data leaves the focus alone.
    if (DadosEditaveis())
        Foco();
}

void TfrmCad_SP::MostraDados()
{
    // Making the page that is already shown current emits no currentChanged, so ExibeDados is
    // called directly.
    if (PGC->currentWidget() == tbsDados)
        ExibeDados();
    else
        PGC->setCurrentWidget(tbsDados);
}

void TfrmCad_SP::HabilitaDados(bool habilitado) { tbsDados->setEnabled(habilitado); }

bool TfrmCad_SP::DadosEditaveis() const { return tbsDados->isEnabled(); }

void TfrmCad_SP::RetomaFoco()
{
    // disabling the data tab took the focus out of the window: the shortcuts only work with the
    // focus inside it
    QWidget *atual = focusWidget();
    // A visible, enabled control inside the window keeps the focus.
    if (atual && atual != this && isAncestorOf(atual) && atual->isVisible() && atual->isEnabled())
        return;
    auto focavel = [](QWidget *w) { return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus); };
    if (PGC->currentWidget() == tbsLista && focavel(dbg)) {
        dbg->setFocus();
        return;
    }
    if (PGC->currentWidget() == tbsDados) {
        if (DadosEditaveis()) {
            // RetomaFoco also runs from the AoSair destructor, where an exception escaping Foco
            // would end the program, so it is swallowed and the search goes on.
            try {
                Foco();
            } catch (...) {
            }
            atual = focusWidget();
            if (atual && isAncestorOf(atual) && atual->isEnabled())
                return;
        }
        // the first control of the data tab that can take the focus (a detail grid or tab bar)
        for (QWidget *w = tbsDados->nextInFocusChain(); w && w != tbsDados; w = w->nextInFocusChain()) {
            // Leaving tbsDados's subtree ends the walk, so this loop never focuses a control
            // outside the data tab.
            if (!tbsDados->isAncestorOf(w))
                break;
            if (focavel(w)) {
                w->setFocus();
                return;
            }
        }
    }
    // Last resort: the tab bar when shown (it is hidden in consultation mode), else the grid.
    if (PGC->tabBar()->isVisible())
        PGC->tabBar()->setFocus();
    else
        dbg->setFocus();
}

// ---------- toolbar ----------

void TfrmCad_SP::tbtIncluiClick()
{
    TfrmCad::tbtIncluiClick();
    // Only a press the base allowed opens the data tab, empty, in state i.
    if (!NaoInclui)
        MostraDados();
}

void TfrmCad_SP::tbtAlteraClick()
{
    TfrmCad::tbtAlteraClick();
    if (!NaoAltera)
        MostraDados();
}

void TfrmCad_SP::tbtCancelaClick()
{
    TfrmCad::tbtCancelaClick();
    // Dropping the read copy keeps a later save from comparing against a stale row.
    m_lidoAoAlterar.clear();
    HabilitaDados(false);
    RetomaFoco();
}

namespace {
// Runs at the end of a handler however it ends (an error included).
template <class F>
struct AoSair {
    F f;
    // f runs in the destructor, so it also runs while an exception unwinds the handler.
    ~AoSair() { f(); }
};
template <class F>
AoSair(F) -> AoSair<F>;

const QString kAlteradoPorOutro = QStringLiteral("O registro foi alterado por outro usuário depois de aberto. Os dados foram recarregados.");
}

void TfrmCad_SP::tbtGravaClick()
{
    const bool primeira = m_variante == TVariante::Primeira;
    const bool inserindo = Op() == TOperacao::i;
    // Only i and u save; in any other state the press does nothing.
    if (!inserindo && Op() != TOperacao::u)
        return;
    // A failed Valida keeps the state and the typed data.
    if (!Valida())
        return;
    bool gravou = false;
    try {
        // one transaction: the check against other users and the procedures, or nothing
        TTransacao t(QRY->connection());
        if (inserindo) {
            SetInsert();
            // SPI is executed here only in the first variant; in both, a retorno of -1 counts as a
            // refused insert and the transaction is rolled back.
            if (primeira)
                t.exec(SPI);
            if (SPI.retorno() == -1) {
                t.rollback();
                Geral().MSG_OK(QStringLiteral("Tentativa de Inserir falhou!"), true);
            } else {
                if (primeira)
                    SetKey();
                // gravou is true only when the commit reports success; it later decides whether a
                // secondary window hands the record back.
                gravou = t.commit();
            }
        } else {
            // When another user changed the record after it was shown, nothing is written and the
            // current values are loaded; the window stays in u so the user can save again.
            if (!RegistroInalterado()) {
                t.rollback();
                Recarrega();
                return;
            }
            SetUpdate();
            if (primeira)
                t.exec(SPU);
            if (SPU.retorno() == -1) {
                t.rollback();
                Geral().MSG_OK(QStringLiteral("Tentativa de Alterar falhou!"), true);
            } else {
                gravou = t.commit();
            }
        }
    } catch (...) {
        // nothing was saved: the user corrects the data and saves again
        Geral().MSG_OK(QStringLiteral("Aconteceu um erro ao tentar gravar: \r\r") + TApplication::mensagemDe(std::current_exception()), true);
        // Returning here keeps state i or u and the typed values.
        return;
    }

    // the list now shows the saved record alone (also after a refusal)
    auto encerra = [this] {
        // Runs whether or not the list reopened: state b, data read-only, AposGravar, the base's s
        // on the toolbar, then the focus back.
        m_lidoAoAlterar.clear();
        Operacao(TOperacao::b);
        HabilitaDados(false);
        AposGravar();
        TfrmCad::tbtGravaClick();
        RetomaFoco();
    };
    try {
        // MontaQry(true) builds the key query, so the list holds the saved record.
        ReabreLista();
        SetVisible();
    } catch (...) {
        // Runs before the rethrow, so a failed reopen still leaves the window browsing.
        encerra();
        throw;
    }
    // After encerra the state is b, so btnOKClick takes its hand-back path rather than saving
    // again.
    encerra();
    // a secondary window hands back only a record that was really saved
    if (Secundaria && gravou)
        btnOKClick();
}

void TfrmCad_SP::tbtExcluiClick()
{
    TfrmCad::tbtExcluiClick();
    if (NaoExclui)
        return;
    // RetomaFoco runs on every exit, the error path included.
    AoSair foco{[this] { RetomaFoco(); }};
    // The base has stored d, so the record shows read-only with every toolbar button off during
    // the question.
    MostraDados();   // the record, read-only (state d)
    if (Geral().MSG_SIM_NAO(QStringLiteral("Deseja realmente excluir este cadastro?")) == MsgResult::Yes) {
        try {
            SetDelete();
            if (m_variante == TVariante::Primeira)
                SPD.execProc();
            // A retorno of -1 is a refusal and the list is left as it was.
            if (SPD.retorno() == -1) {
                Geral().MSG_OK(QStringLiteral("Tentativa de Excluir falhou!"), true);
            } else {
                ReabreLista();
                SetVisible();
            }
        } catch (...) {
            // On an error the state goes to b, the read copy is dropped and the data disabled
            // before the error reaches Protegido; the steps below are skipped.
            tbtCancelaClick();
            throw;
        }
    }
    // Confirmed or not, the window returns to browsing on the Lista tab.
    Operacao(TOperacao::b);
    PGC->setCurrentWidget(tbsLista);
    HabilitaDados(false);
}

// ---------- saving over other users' changes ----------

QVariantMap TfrmCad_SP::LinhaAtual() const
{
    QVariantMap linha;
    // No open query, no rows or no current row gives an empty map, which RegistroInalterado treats
    // as nothing to compare.
    if (!QRY->active() || QRY->isEmpty() || QRY->recNo() < 0)
        return linha;
    for (const QString &campo : QRY->fieldNames())
        linha.insert(campo.toLower(), QRY->field(campo).value());
    return linha;
}

bool TfrmCad_SP::RegistroInalterado()
{
    // An empty read copy (an insert, or no current row when the update began) always passes.
    if (m_lidoAoAlterar.isEmpty())
        return true;
    // the record by its key, as the database has it now
    if (m_variante == TVariante::Primeira) {
        QRY->close();
        // In state u, MontaQry(true) builds the key query, so QRY now holds only that record.
        MontaQry(true);
        QRY->open();
    } else {
        MontaQry(true);
    }
    // gone: the update procedure reports it
    if (QRY->isEmpty())
        return true;
    const QVariantMap agora = LinhaAtual();
    for (auto c = m_lidoAoAlterar.cbegin(); c != m_lidoAoAlterar.cend(); ++c) {
        // Fields absent from the fresh row, and those in CamposSemConferencia (case ignored), are
        // not compared.
        if (!agora.contains(c.key()) || CamposSemConferencia.contains(c.key(), Qt::CaseInsensitive))
            continue;
        const QVariant &antes = c.value(), &depois = agora.value(c.key());
        // Worked cases: null then null passes; null then 5 fails; "A" then "B" fails; "A" then "A"
        // passes.
        if (antes.isNull() != depois.isNull() || (!antes.isNull() && antes != depois))
            return false;
    }
    return true;
}

void TfrmCad_SP::Recarrega()
{
    // The counter now counts only the reloaded row.
    if (m_variante == TVariante::Primeira)
        MostraContador();
    SetVisible();
    // The new read copy is taken before the fields are filled, so the next save compares with what
    // the user now sees.
    m_lidoAoAlterar = LinhaAtual();
    SetFields();
    Geral().MSG_OK(kAlteradoPorOutro, false);
    if (DadosEditaveis())
        Foco();
    RetomaFoco();
}

// ---------- list ----------

void TfrmCad_SP::ReabreLista()
{
    // PreencherCampos true makes MontaQryPadrao build the key query whatever the state.
    if (m_variante == TVariante::Primeira) {
        QRY->close();
        MontaQry(true);
        QRY->open();
        MostraContador();
    } else {
        MontaQry(true);
    }
}

void TfrmCad_SP::MostraContador()
{
    // e.g. "Qtd.: 12" after a query that returned twelve rows.
    lblQtdResultado->setText(QStringLiteral("Qtd.: ") + QString::number(QRY->recordCount()));
}

void TfrmCad_SP::btnLocalizaClick()
{
    // Uses Vazio, so a masked search edit showing only its literals counts as empty.
    if (TextoLocalizaVazio()) {
        Geral().MSG_OK(QStringLiteral("Informe o que se desejar Pesquisar."), false);
        return;
    }
    // l lasts only while the search query is built
    DefineOp(TOperacao::l);
    // State l makes MontaQry build the search query; DefineOp leaves the toolbar as it is.
    try {
        if (m_variante == TVariante::Primeira) {
            QRY->close();
            MontaQry(false);
            QRY->open();
            MostraContador();
        } else {
            MontaQry(false);
        }
    } catch (...) {
        // Back to b before the error continues, so a failed search never leaves the window in l.
        DefineOp(TOperacao::b);
        throw;
    }
    DefineOp(TOperacao::b);
    SetVisible();
}

void TfrmCad_SP::ListaDeNovo()
{
    // With text in the search edit a check-box click repeats the search; otherwise the plain list
    // runs.
    if (!TextoLocalizaVazio()) {
        btnLocalizaClick();
        return;
    }
    if (m_variante == TVariante::Primeira)
        QRY->close();
    MontaQry(false);
    // In the second variant MontaQryPadrao has already opened QRY, so this opens only a query
    // MontaQry left closed.
    if (!QRY->active())
        QRY->open();
    SetVisible();
}

void TfrmCad_SP::dbgDblClick()
{
    // On an empty list, double click and Enter do nothing.
    if (QRY->isEmpty())
        return;
    if (Secundaria)
        btnOKClick();
    else
        MostraDados();
}

void TfrmCad_SP::btnOKClick()
{
    // A record being typed cannot be left for another one, except from the data tab, where OK
    // means save and hand back.
    if (Op() == TOperacao::i || Op() == TOperacao::u) {
        // the record being typed is the one shown: it is saved first and handed back once saved
        if (PGC->currentWidget() == tbsDados) {
            tbtGravaClick();
            return;
        }
        Geral().MSG_OK(QStringLiteral("Grave ou cancele o cadastro em digitação antes de escolher outro registro."), false);
        return;
    }
    if (QRY->isEmpty()) {
        Geral().MSG_OK(QStringLiteral("Nenhum registro foi selecionado."), false);
        return;
    }
    SetFields();
    // The chosen key goes back as text in Geral().Coringa and the dialog ends with OK.
    Geral().Coringa = QString::number(ChaveID);
    done(ModalResult::OK);
}

// ---------- helpers ----------

QString TfrmCad_SP::CampoLocaliza() const
{
    const QVariant dado = cmbLocalizaPor->currentData();
    // Item data, when set, names the column to search; otherwise the visible text is used.
    return dado.isValid() ? dado.toString() : cmbLocalizaPor->currentText();
}

QString TfrmCad_SP::Tabela(const QString &nome) const
{
    // the catalogue goes into the SQL text: only a plain name is accepted
    static const QRegularExpression identificador(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const QString banco = QRY->connection() ? QRY->connection()->params().database : QString();
    // Worked: database "Frota_01" gives "Frota_01..nome"; no connection, or a name with a dot, a
    // space or a leading digit, gives the bare name.
    return identificador.match(banco).hasMatch() ? banco + QStringLiteral("..") + nome : nome;
}

TFiltro TfrmCad_SP::FiltroLocaliza() const { return LocalizaContem(CampoLocaliza(), EdtTextoLocaliza->text()); }

TFiltro TfrmCad_SP::LocalizaContem(const QString &Expressao, const QString &Texto) const
{
    // The text is bound as a parameter, not pasted into the SQL; likeContains builds the value for
    // the like.
    return {Expressao + QStringLiteral(" like :TextoLocaliza"), {{QStringLiteral(":TextoLocaliza"), likeContains(Texto)}}};
}

TFiltro TfrmCad_SP::LocalizaIgual(const QString &Expressao, const QVariant &Valor) const
{
    // Same parameter name as LocalizaContem, so one search filter uses one of the two.
    return {Expressao + QStringLiteral(" = :TextoLocaliza"), {{QStringLiteral(":TextoLocaliza"), Valor}}};
}

bool TfrmCad_SP::TextoLocalizaVazio() const { return Vazio(EdtTextoLocaliza); }

QCheckBox *TfrmCad_SP::CheckLista(const QString &Texto, bool Marcado, const char *Nome)
{
    // Inserted into the first row of the Lista layout just before the counter, so check boxes keep
    // the order in which they were created.
    QCheckBox *chk = Layout::Check(tbsLista, Nome, Texto, Marcado);
    // after the search button and earlier check boxes, before the counter
    if (auto *busca = qobject_cast<QHBoxLayout *>(tbsLista->layout()->itemAt(0)->layout()))
        busca->insertWidget(busca->indexOf(lblQtdResultado), chk, 0, Qt::AlignBottom);
    // Each click rebuilds the list through ListaDeNovo.
    connect(chk, &QCheckBox::clicked, this, [this] { Protegido([this] { ListaDeNovo(); }); });
    return chk;
}

void TfrmCad_SP::MontaQryPadrao(bool PreencherCampos, const QString &Campos, const QString &De, const QString &Chave, const QString &Ordem,
                                const QString &Filtro, int Top)
{
    TFiltros filtros;
    // A non-empty string becomes a filter applied to every query.
    if (!Filtro.isEmpty())
        filtros.Sempre(Filtro);
    MontaQryPadrao(PreencherCampos, Campos, De, Chave, Ordem, filtros, Top);
}

void TfrmCad_SP::MontaQryPadrao(bool PreencherCampos, const QString &Campos, const QString &De, const QString &Chave, const QString &Ordem,
                                const TFiltros &Filtros, int Top)
{
    const bool buscando = Op() == TOperacao::l;
    // Worked cases: state b with false gives the list (sempre plus naLista, with Top); state l
    // gives the search (sempre, naLista and the search filter, no Top); state i or u, or
    // PreencherCampos true, gives the single record (sempre plus Chave = :ChaveID, without
    // naLista).
    const bool registro = !buscando && (Op() == TOperacao::i || Op() == TOperacao::u || PreencherCampos);
    QList<TFiltro> filtros = Filtros.sempre;
    if (!registro)
        filtros += Filtros.naLista;
    if (buscando)
        filtros << FiltroLocaliza();
    else if (registro)
        filtros << TFiltro{Chave + QStringLiteral(" = :ChaveID"), {{QStringLiteral(":ChaveID"), ChaveID}}};
    QStringList condicoes;
    // A filter with blank SQL adds no condition; each other one is bracketed, so an "or" inside it
    // cannot widen the rest.
    for (const TFiltro &f : filtros)
        if (!f.sql.trimmed().isEmpty())
            condicoes << u'(' + f.sql + u')';

    QString sql = QStringLiteral("Select ");
    // e.g. Top 200, Campos "a, b" and De "T" give "Select Top 200 a, b From T", in list mode only.
    if (!buscando && !registro && Top > 0)
        sql += QStringLiteral("Top %1 ").arg(Top);
    sql += Campos + QStringLiteral(" From ") + De;
    if (!condicoes.isEmpty())
        sql += QStringLiteral(" Where ") + condicoes.join(QStringLiteral(" And "));
    if (!Ordem.isEmpty())
        sql += QStringLiteral(" Order By ") + Ordem;
    QRY->setSql(sql);
    // Values of every filter are bound by name after setSql, those of blank filters included.
    for (const TFiltro &f : filtros)
        for (const auto &[nome, valor] : f.valores)
            QRY->bind(nome, valor);
    // Only the second variant opens here; in the first, the callers close and open QRY around
    // MontaQry.
    if (m_variante == TVariante::Segunda)
        QRY->open();
}

// ---------- second variant ----------

TfrmCad_SP2::TfrmCad_SP2(QWidget *owner) : TfrmCad_SP(owner, TVariante::Segunda), edtTextoLocaliza(EdtTextoLocaliza), DBG(dbg) {}
