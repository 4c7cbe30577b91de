#include "CadSP.h"
#include "Application.h"
#include "Geral.h"
#include "Permissoes.h"

#include <QApplication>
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
    EdtTextoLocaliza->setObjectName(primeira ? QStringLiteral("EdtTextoLocaliza") : QStringLiteral("edtTextoLocaliza"));
    EdtTextoLocaliza->setToolTip(QStringLiteral("Deve se Informar o que se deseja Pesquisar"));
    colTexto->addWidget(EdtTextoLocaliza);
    busca->addLayout(colTexto, 1);
    btnLocaliza = new QPushButton(primeira ? QStringLiteral("Localiza") : QStringLiteral("Localizar"), tbsLista);
    btnLocaliza->setObjectName(QStringLiteral("btnLocaliza"));
    busca->addWidget(btnLocaliza, 0, Qt::AlignBottom);
    lblQtdResultado = new QLabel(QStringLiteral("Qtd:"), tbsLista);
    lblQtdResultado->setObjectName(QStringLiteral("lblQtdResultado"));
    lblQtdResultado->setMinimumWidth(90);
    lblQtdResultado->setVisible(primeira);
    busca->addWidget(lblQtdResultado, 0, Qt::AlignBottom);
    lista->addLayout(busca);
    dbg = new TDBGrid(tbsLista);
    dbg->setObjectName(primeira ? QStringLiteral("dbg") : QStringLiteral("DBG"));
    dbg->setDataSet(QRY);
    lista->addWidget(dbg, 1);

    // "OK" for secondary windows
    pnlBaixo = new QWidget(this);
    pnlBaixo->setObjectName(QStringLiteral("pnlBaixo"));
    auto *baixo = new QHBoxLayout(pnlBaixo);
    baixo->setContentsMargins(0, 4, 0, 0);
    baixo->addStretch();
    btnOK = new QPushButton(QStringLiteral("OK"), pnlBaixo);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    baixo->addWidget(btnOK);
    pnlBaixo->hide();
    layoutCorpo()->addWidget(pnlBaixo);

    auto acao = [this](void (TfrmCad_SP::*handler)()) { return [this, handler] { Protegido([&] { (this->*handler)(); }); }; };
    connect(btnLocaliza, &QPushButton::clicked, this, acao(&TfrmCad_SP::btnLocalizaClick));
    connect(EdtTextoLocaliza, &QLineEdit::returnPressed, this, acao(&TfrmCad_SP::btnLocalizaClick));
    connect(dbg, &TDBGrid::DblClick, this, acao(&TfrmCad_SP::dbgDblClick));
    connect(dbg, &TDBGrid::EnterPressed, this, acao(&TfrmCad_SP::dbgDblClick));
    connect(btnOK, &QPushButton::clicked, this, acao(&TfrmCad_SP::btnOKClick));
    connect(PGC, &QTabWidget::currentChanged, this, [this](int) {
        if (PGC->currentWidget() == tbsDados)
            Protegido([this] { ExibeDados(); });
        else
            dbg->setFocus();
    });
}

// ---------- opening ----------

void TfrmCad_SP::FormShow()
{
    const bool reexibida = jaExibida();
    TfrmCad::FormShow();
    if (!reexibida)
        Protegido([this] { Abertura(); });
}

void TfrmCad_SP::Abertura()
{
    TGeral &g = Geral();
    if (const int codigo = Permissoes::tag(this))
        Consulta = Permissoes::ConsultaAoAbrir(codigo, g.Permissoes, g.Negacoes);
    else
        Permissoes::DesabilitaOperacoes(this, g.idUsuario, g.Permissoes, g.Negacoes);

    PGC->setCurrentWidget(tbsLista);
    if (cmbLocalizaPor->count() > 0)
        cmbLocalizaPor->setCurrentIndex(0);
    RetornaDados();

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
    if (titulo.contains(QLatin1String("Cadastro de"))) {
        const int p = titulo.indexOf(QLatin1String("Cadastro de "), 0, Qt::CaseInsensitive);
        if (p >= 0)
            titulo.replace(p, 12, QStringLiteral("Localizar "));
        setWindowTitle(titulo);
    }
    tlbCadastro->hide();
    PGC->tabBar()->hide();
    PGC->setCurrentWidget(tbsLista);
}

bool TfrmCad_SP::FormKeyDown(QKeyEvent *event)
{
    // Escape closes the window (an open pop-up list takes it first)
    if (event->key() == Qt::Key_Escape && !QApplication::activePopupWidget()) {
        close();
        return true;
    }
    return TfrmCad::FormKeyDown(event);
}

// ---------- data tab ----------

void TfrmCad_SP::ExibeDados()
{
    switch (Op()) {
    case TOperacao::i:
        HabilitaDados(true);
        Limpa();
        break;
    case TOperacao::u:
        HabilitaDados(true);
        SetFields();
        break;
    default:
        HabilitaDados(false);
        SetFields();
        break;
    }
    if (DadosEditaveis())
        Foco();
}

void TfrmCad_SP::MostraDados()
{
    if (PGC->currentWidget() == tbsDados)
        ExibeDados();
    else
        PGC->setCurrentWidget(tbsDados);
}

void TfrmCad_SP::HabilitaDados(bool habilitado) { tbsDados->setEnabled(habilitado); }

bool TfrmCad_SP::DadosEditaveis() const { return tbsDados->isEnabled(); }

// ---------- toolbar ----------

void TfrmCad_SP::tbtIncluiClick()
{
    TfrmCad::tbtIncluiClick();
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
    HabilitaDados(false);
}

void TfrmCad_SP::tbtGravaClick()
{
    const bool primeira = m_variante == TVariante::Primeira;
    bool gravou = false;
    try {
        if (Op() == TOperacao::i) {
            SetInsert();
            if (primeira)
                SPI.execProc();
            if (SPI.retorno() == -1) {
                Geral().MSG_OK(QStringLiteral("Tentativa de Inserir falhou!"), true);
            } else {
                if (primeira)
                    SetKey();
                gravou = true;
            }
        } else if (Op() == TOperacao::u) {
            SetUpdate();
            if (primeira)
                SPU.execProc();
            if (SPU.retorno() == -1)
                Geral().MSG_OK(QStringLiteral("Tentativa de Alterar falhou!"), true);
            else
                gravou = true;
        }
    } catch (...) {
        // nothing was saved: the user corrects the data and saves again
        Geral().MSG_OK(QStringLiteral("Aconteceu um erro ao tentar gravar: \r\r") + TApplication::mensagemDe(std::current_exception()), true);
        return;
    }

    // the list now shows the saved record alone (also after a refusal)
    auto encerra = [this] {
        Operacao(TOperacao::b);
        HabilitaDados(false);
        AposGravar();
        TfrmCad::tbtGravaClick();
    };
    try {
        ReabreLista();
        SetVisible();
    } catch (...) {
        encerra();
        throw;
    }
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
    MostraDados();   // the record, read-only (state d)
    if (Geral().MSG_SIM_NAO(QStringLiteral("Deseja realmente excluir este cadastro?")) == MsgResult::Yes) {
        try {
            SetDelete();
            if (m_variante == TVariante::Primeira)
                SPD.execProc();
            if (SPD.retorno() == -1) {
                Geral().MSG_OK(QStringLiteral("Tentativa de Excluir falhou!"), true);
            } else {
                ReabreLista();
                SetVisible();
            }
        } catch (...) {
            tbtCancelaClick();
            throw;
        }
    }
    Operacao(TOperacao::b);
    PGC->setCurrentWidget(tbsLista);
    HabilitaDados(false);
}

// ---------- list ----------

void TfrmCad_SP::ReabreLista()
{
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
    lblQtdResultado->setText(QStringLiteral("Qtd.: ") + QString::number(QRY->recordCount()));
}

void TfrmCad_SP::btnLocalizaClick()
{
    if (EdtTextoLocaliza->text().isEmpty()) {
        Geral().MSG_OK(QStringLiteral("Informe o que se desejar Pesquisar."), false);
        return;
    }
    // l lasts only while the search query is built
    DefineOp(TOperacao::l);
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
        DefineOp(TOperacao::b);
        throw;
    }
    DefineOp(TOperacao::b);
    SetVisible();
}

void TfrmCad_SP::dbgDblClick()
{
    if (QRY->isEmpty())
        return;
    if (Secundaria)
        btnOKClick();
    else
        MostraDados();
}

void TfrmCad_SP::btnOKClick()
{
    SetFields();
    Geral().Coringa = QString::number(ChaveID);
    done(ModalResult::OK);
}

// ---------- helpers ----------

QString TfrmCad_SP::CampoLocaliza() const
{
    const QVariant dado = cmbLocalizaPor->currentData();
    return dado.isValid() ? dado.toString() : cmbLocalizaPor->currentText();
}

QString TfrmCad_SP::Tabela(const QString &nome) const
{
    // the catalogue goes into the SQL text: only a plain name is accepted
    static const QRegularExpression identificador(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const QString banco = QRY->connection() ? QRY->connection()->params().database : QString();
    return identificador.match(banco).hasMatch() ? banco + QStringLiteral("..") + nome : nome;
}

void TfrmCad_SP::MontaQryPadrao(bool PreencherCampos, const QString &Campos, const QString &De, const QString &Chave, const QString &Ordem,
                                const QString &Filtro, int Top)
{
    QStringList condicoes;
    if (!Filtro.isEmpty())
        condicoes << u'(' + Filtro + u')';
    const bool buscando = Op() == TOperacao::l;
    const bool registro = !buscando && (Op() == TOperacao::i || Op() == TOperacao::u || PreencherCampos);
    if (buscando)
        condicoes << CampoLocaliza() + QStringLiteral(" like :TextoLocaliza");
    else if (registro)
        condicoes << Chave + QStringLiteral(" = :ChaveID");
    QString sql = QStringLiteral("Select ");
    if (!buscando && !registro && Top > 0)
        sql += QStringLiteral("Top %1 ").arg(Top);
    sql += Campos + QStringLiteral(" From ") + De;
    if (!condicoes.isEmpty())
        sql += QStringLiteral(" Where ") + condicoes.join(QStringLiteral(" And "));
    if (!Ordem.isEmpty())
        sql += QStringLiteral(" Order By ") + Ordem;
    QRY->setSql(sql);
    if (buscando)
        QRY->bind(QStringLiteral(":TextoLocaliza"), likeContains(EdtTextoLocaliza->text()));
    else if (registro)
        QRY->bind(QStringLiteral(":ChaveID"), ChaveID);
    if (m_variante == TVariante::Segunda)
        QRY->open();
}

// ---------- second variant ----------

TfrmCad_SP2::TfrmCad_SP2(QWidget *owner) : TfrmCad_SP(owner, TVariante::Segunda), edtTextoLocaliza(EdtTextoLocaliza), DBG(dbg) {}
