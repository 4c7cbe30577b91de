/*
 * Provides a modal pick list of active employees. The user picks a search field, types text and
 * runs Localiza, which queries the active-career view and fills the grid. A double-click or Enter
 * on a row calls Escolhe, which stores idFuncionario and nmFuncionario and accepts the dialog; the
 * caller reads those two fields afterwards. Escape rejects the dialog and leaves them unchanged.
 */
#include "fleet/veiculos/ListaFuncionarioAtivo.h"
#include "app/DbGrid.h"
#include "app/Geral.h"
#include "framework/Cad.h"

#include <QComboBox>
#include <algorithm>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmListaFuncionarioAtivo::TfrmListaFuncionarioAtivo(QWidget *owner) : TfrmSimples(owner)
{
    setWindowTitle(QStringLiteral("Lista de Funcionários Ativos"));
    resize(620, 420);
    auto *v = new QVBoxLayout(this);
    auto *h = new QHBoxLayout;
    cmbLocalizaPor = new QComboBox(this);
    cmbLocalizaPor->setObjectName(QStringLiteral("cmbLocalizaPor"));
    cmbLocalizaPor->addItems({QStringLiteral("Nome do Funcionario"), QStringLiteral("CPF"), QStringLiteral("Filial"), QStringLiteral("Cód. Funcionário")});
    edtTexto = new QLineEdit(this);
    edtTexto->setObjectName(QStringLiteral("edtTexto"));
    btnLocaliza = new QPushButton(QStringLiteral("Localizar"), this);
    btnLocaliza->setObjectName(QStringLiteral("btnLocaliza"));
    h->addWidget(cmbLocalizaPor);
    h->addWidget(edtTexto, 1);
    h->addWidget(btnLocaliza);
    v->addLayout(h);
    qry = new TQueryModel(this);
    dbg = new TDBGrid(this);
    dbg->setObjectName(QStringLiteral("dbg"));
    dbg->setDataSet(qry);
    v->addWidget(dbg, 1);
    // A search runs from the button or from Enter in the text; a choice is made from a
    // double-click or Enter in the grid.
    connect(btnLocaliza, &QPushButton::clicked, this, [this] { Protegido([this] { Localiza(); }); });
    connect(edtTexto, &QLineEdit::returnPressed, this, [this] { Protegido([this] { Localiza(); }); });
    connect(dbg, &TDBGrid::DblClick, this, [this] { Escolhe(); });
    connect(dbg, &TDBGrid::EnterPressed, this, [this] { Escolhe(); });
}

void TfrmListaFuncionarioAtivo::Localiza()
{
    const QString t = edtTexto->text().trimmed();
    // Blank text is refused so the query never runs without a filter.
    if (t.isEmpty()) {
        Geral().MSG_OK(QStringLiteral("Digite a informação a ser pesquisada."));
        edtTexto->setFocus();
        return;
    }
    // The order matches the combo's items: name, CPF, branch, employee code.
    static const char *condicoes[] = {"C.nmFuncionario LIKE :t", "C.cpf = :t", "C.nmFilial LIKE :t", "C.cdMatriculaDp = :t"};
    // currentIndex is -1 when nothing is selected, which falls back to a search by name.
    const int op = std::max(0, cmbLocalizaPor->currentIndex());
    qry->setSql(QStringLiteral("Select C.idFuncionario, C.nmFuncionario, dbo.formatarCPF(C.cpf) AS CPF, C.Cargo, C.nmFilial, C.idCarreira, C.idCargo, C.idFilial"
                               " From dbFolha..vwCarreiraAtiva C (NoLock) Where ")
                + QLatin1String(condicoes[op]) + QStringLiteral(" Order by C.nmFuncionario"));
    // Name and branch match anywhere through likeContains. CPF is compared exactly after
    // TGeral::RetornaNumeros, and the code is compared exactly as typed.
    qry->bind(QStringLiteral("t"), op == 0 || op == 2 ? likeContains(t) : QVariant(op == 1 ? TGeral::RetornaNumeros(t) : t));
    qry->open();
    // The columns are set up again after each open so the grid shows these four fields.
    AdicionaColuna(QStringLiteral("nmFuncionario"), QStringLiteral("Funcionário"), 175, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("CPF"), QStringLiteral("CPF"), 82, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("Cargo"), QStringLiteral("Cargo"), 140, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("nmFilial"), QStringLiteral("Filial"), 120, dbg, TSemFormato);
    // With no match the text is cleared and focus returns to it for another try.
    if (qry->isEmpty()) {
        Geral().MSG_OK(QStringLiteral("Nenhum Funcionário foi localizado!"));
        edtTexto->clear();
        edtTexto->setFocus();
        return;
    }
    dbg->setFocus();
}

void TfrmListaFuncionarioAtivo::Escolhe()
{
    // Nothing is chosen without an open, non-empty result and a current row.
    if (!qry->active() || qry->isEmpty() || qry->recNo() < 0)
        return;
    idFuncionario = int(qry->field(QStringLiteral("idFuncionario")).asInteger());
    nmFuncionario = qry->field(QStringLiteral("nmFuncionario")).asString().trimmed();
    accept();
}

bool TfrmListaFuncionarioAtivo::FormKeyDown(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    // Rejecting leaves idFuncionario and nmFuncionario as they were.
    reject();
    return true;
}
