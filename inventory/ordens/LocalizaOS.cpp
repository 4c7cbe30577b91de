/*
 * Dialog that finds a service order or a component sale and hands its key to the caller, which
 * reads venda() and idEscolhido() after the dialog is accepted. btnLocalizaClick builds a query
 * for OS or Venda according to the radio buttons, adds one WHERE condition for the chosen
 * criterion, and binds a single :valor parameter. It then rebuilds the grid columns and opens the
 * query. Changing the criterion switches the search box's input mask and clears it. OK, a
 * double-click or Enter in the grid accepts only when a row with a key is current, and Escape
 * rejects.
 */
#include "inventory/ordens/LocalizaOS.h"
#include "app/DbGrid.h"
#include "app/Geral.h"
#include "framework/Layout.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

TfrmLocalizaOS::TfrmLocalizaOS(QWidget *owner) : TfrmSimples(owner)
{
    setObjectName(QStringLiteral("frmLocalizaOS"));
    setWindowTitle(QStringLiteral("Localizar Ordem de Serviço"));
    resize(820, 480);
    auto *layout = new QVBoxLayout(this);

    auto *topo = new QHBoxLayout;
    auto *grpTipo = new QGroupBox(this);
    auto *tipos = new QHBoxLayout(grpTipo);
    rdbOS = new QRadioButton(QStringLiteral("OS"), grpTipo);
    rdbVenda = new QRadioButton(QStringLiteral("Venda"), grpTipo);
    rdbOS->setChecked(true);
    tipos->addWidget(rdbOS);
    tipos->addWidget(rdbVenda);
    topo->addWidget(grpTipo);
    auto *form = new QFormLayout;
    cmbLocalizarPor = new QComboBox(this);
    cmbLocalizarPor->addItems({QStringLiteral("Código do Contrato"), QStringLiteral("Código da OS/Venda"), QStringLiteral("CPF do Solicitante"),
                               QStringLiteral("CNPJ do Solicitante"), QStringLiteral("Nome do Solicitante"), QStringLiteral("Nome do Falecido")});
    // The default criterion is set before the signal is connected, so criterioMudou does not run
    // here and the search box starts with no mask.
    cmbLocalizarPor->setCurrentIndex(CodigoOSVenda);
    form->addRow(QStringLiteral("Localizar por:"), cmbLocalizarPor);
    edtPesquisa = new QLineEdit(this);
    form->addRow(QStringLiteral("Informação a ser pesquisada:"), edtPesquisa);
    topo->addLayout(form, 1);
    btnLocaliza = Layout::Botao(this, "btnLocaliza", QStringLiteral("Localiza"));
    topo->addWidget(btnLocaliza);
    layout->addLayout(topo);
    connect(cmbLocalizarPor, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int) { criterioMudou(); });

    qryResultado = new TQueryModel(this);
    dbgResultado = Layout::Grade(this, "dbgResultado", qryResultado);
    layout->addWidget(dbgResultado, 1);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    btnOK = Layout::Botao(this, "btnOK", QStringLiteral("OK"));
    btnCancelar = Layout::Botao(this, "btnCancelar", QStringLiteral("Cancelar"));
    botoes->addWidget(btnOK);
    botoes->addWidget(btnCancelar);
    layout->addLayout(botoes);
    connect(btnLocaliza, &QPushButton::clicked, this, &TfrmLocalizaOS::btnLocalizaClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmLocalizaOS::btnOKClick);
    connect(btnCancelar, &QPushButton::clicked, this, [this] { reject(); });
    connect(dbgResultado, &TDBGrid::DblClick, this, &TfrmLocalizaOS::btnOKClick);
    connect(dbgResultado, &TDBGrid::EnterPressed, this, &TfrmLocalizaOS::btnOKClick);
    // Enter in the search box runs the search, while Enter or a double-click in the grid confirms
    // the choice.
    connect(edtPesquisa, &QLineEdit::returnPressed, this, &TfrmLocalizaOS::btnLocalizaClick);
    edtPesquisa->setFocus();
}

bool TfrmLocalizaOS::venda() const { return rdbVenda->isChecked(); }

// Returns 0 when no search has been opened, the result is empty or there is no current row.
// Otherwise it reads idVenda or idOS, picked by the radio button's state at the moment of the
// call.
int TfrmLocalizaOS::idEscolhido() const
{
    if (!qryResultado->active() || qryResultado->isEmpty() || qryResultado->recNo() < 0)
        return 0;
    return int(qryResultado->field(venda() ? QStringLiteral("idVenda") : QStringLiteral("idOS")).asInteger());
}

// In a Qt input mask '9' is a required digit and ";_" shows blanks as underscores. Clearing the
// box afterwards drops any text typed under the previous mask.
void TfrmLocalizaOS::criterioMudou()
{
    // CPF and CNPJ are typed in their masks and searched as digits
    switch (cmbLocalizarPor->currentIndex()) {
    case CPFSolicitante: edtPesquisa->setInputMask(QStringLiteral("999.999.999-99;_")); break;
    case CNPJSolicitante: edtPesquisa->setInputMask(QStringLiteral("99.999.999/9999-99;_")); break;
    default: edtPesquisa->setInputMask(QString()); break;
    }
    edtPesquisa->clear();
}

void TfrmLocalizaOS::btnLocalizaClick()
{
    const int criterio = cmbLocalizarPor->currentIndex();
    QString valor = edtPesquisa->text().trimmed();
    // Masked text keeps its separators, so "123.456.789-09" becomes "12345678909" before it is
    // compared with cdCPF or cdCNPJ.
    if (criterio == CPFSolicitante || criterio == CNPJSolicitante)
        valor.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    const bool ehVenda = venda();
    QString sql;
    if (!ehVenda)
        sql = QStringLiteral("SELECT O.idOS, O.cdOS, O.dtOS, C.cdContrato, PS.nmPessoa nmSolicitante, PF.nmPessoa nmFalecido, PS.cdCPF, PJ.cdCNPJ "
                             "FROM funOS O (NoLock) "
                             "INNER JOIN vwPessoa PS (NoLock) ON PS.idPessoa = O.idPessoaSolicitante "
                             "INNER JOIN vwPessoa PF (NoLock) ON PF.idPessoa = O.idPessoaFalecida "
                             "LEFT JOIN tbgPessoaJuridica PJ (NoLock) ON PJ.idPessoa = O.idPessoaSolicitante "
                             "LEFT JOIN cntContrato C (NoLock) ON C.idContrato = O.idContrato WHERE ");
    else
        sql = QStringLiteral("SELECT V.idVenda, V.cdVenda, V.dtVenda, O.cdOS, PS.nmPessoa nmSolicitante, PS.cdCPF, PJ.cdCNPJ "
                             "FROM funVenda V (NoLock) "
                             "INNER JOIN vwPessoa PS (NoLock) ON PS.idPessoa = V.idPessoa "
                             "LEFT JOIN tbgPessoaJuridica PJ (NoLock) ON PJ.idPessoa = V.idPessoa "
                             "LEFT JOIN funOS O (NoLock) ON O.idOS = V.idOS WHERE ");
    // bound holds the single parameter value. nada marks a search that cannot match.
    QVariant bound;
    bool nada = false;
    switch (criterio) {
    case CodigoContrato:
        if (ehVenda)
            nada = true;   // a sale has no contract
        else {
            sql += QStringLiteral("C.cdContrato = :valor");
            bound = valor;
        }
        break;
    case CodigoOSVenda: {
        bool ok = false;
        // Text that is not a whole number, such as "" or "12a", leaves ok false and sets nada.
        const qint64 n = valor.toLongLong(&ok);
        nada = !ok;
        sql += ehVenda ? QStringLiteral("V.cdVenda = :valor") : QStringLiteral("O.cdOS = :valor");
        bound = n;
        break;
    }
    case CPFSolicitante:
        sql += QStringLiteral("PS.cdCPF = :valor");
        bound = valor;
        break;
    case CNPJSolicitante:
        sql += QStringLiteral("PJ.cdCNPJ = :valor");
        bound = valor;
        break;
    // Name searches use LIKE, with the pattern built from the typed text by likeContains.
    case NomeSolicitante:
        sql += QStringLiteral("PS.nmPessoa LIKE :valor");
        bound = likeContains(valor);
        break;
    case NomeFalecido:
        // a sale has only its buyer
        sql += ehVenda ? QStringLiteral("PS.nmPessoa LIKE :valor") : QStringLiteral("PF.nmPessoa LIKE :valor");
        bound = likeContains(valor);
        break;
    }
    // For a sale searched by contract no condition has been appended yet. The WHERE then becomes
    // "1 = 0", so the query returns no rows and the not-found message follows.
    if (nada) {
        sql += QStringLiteral("1 = 0");
        bound = QVariant();
    }
    // ORDER BY is appended after the condition, so it always comes last in the statement.
    sql += ehVenda ? QStringLiteral(" ORDER BY V.cdVenda") : QStringLiteral(" ORDER BY O.cdOS");

    qryResultado->setSql(sql);
    // When nada is set, bound has been reset and no bind is made.
    if (!nada)
        qryResultado->bind(QStringLiteral("valor"), bound);
    // Columns are rebuilt on each search because OS and sale results differ. The CPF or CNPJ
    // column is added only when that field was the criterion.
    qryResultado->clearColumns();
    if (!ehVenda) {
        AdicionaColuna(QStringLiteral("cdOS"), QStringLiteral("Nº da OS"), 70, dbgResultado, TSemFormato);
        AdicionaColuna(QStringLiteral("dtOS"), QStringLiteral("Data da OS"), 80, dbgResultado, TDateColumn);
        AdicionaColuna(QStringLiteral("cdContrato"), QStringLiteral("Contrato"), 80, dbgResultado, TSemFormato);
        AdicionaColuna(QStringLiteral("nmSolicitante"), QStringLiteral("Nome do Solicitante"), 160, dbgResultado, TSemFormato);
        AdicionaColuna(QStringLiteral("nmFalecido"), QStringLiteral("Nome do Falecido"), 160, dbgResultado, TSemFormato);
    } else {
        AdicionaColuna(QStringLiteral("cdVenda"), QStringLiteral("Nº da Venda"), 70, dbgResultado, TSemFormato);
        AdicionaColuna(QStringLiteral("dtVenda"), QStringLiteral("Data da Venda"), 80, dbgResultado, TDateColumn);
        AdicionaColuna(QStringLiteral("cdOS"), QStringLiteral("OS"), 50, dbgResultado, TSemFormato);
        AdicionaColuna(QStringLiteral("nmSolicitante"), QStringLiteral("Nome do Solicitante"), 160, dbgResultado, TSemFormato);
    }
    if (criterio == CPFSolicitante)
        AdicionaColuna(QStringLiteral("cdCPF"), QStringLiteral("CPF do Solicitante"), 100, dbgResultado, TSemFormato);
    if (criterio == CNPJSolicitante)
        AdicionaColuna(QStringLiteral("cdCNPJ"), QStringLiteral("CNPJ do Solicitante"), 120, dbgResultado, TSemFormato);
    qryResultado->open();
    dbgResultado->aplicaLarguras();
    if (qryResultado->isEmpty()) {
        Geral().MSG_OK(ehVenda ? QStringLiteral("Não foi localizada nenhuma Venda.") : QStringLiteral("Não foi localizada nenhuma OS."));
        edtPesquisa->setFocus();
        return;
    }
    // Making the first row current lets Enter in the grid accept at once, because idEscolhido then
    // returns that row's key.
    qryResultado->setRecNo(0);
    dbgResultado->setFocus();
}

void TfrmLocalizaOS::btnOKClick()
{
    // With no key chosen the click is ignored and the dialog stays open.
    if (idEscolhido() <= 0)
        return;
    accept();
}

// Keys other than Escape return false and are left to the form's own handling.
bool TfrmLocalizaOS::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return false;
}
