/*
 * Prints the tagged items of the checked tagging records with their place, environment, account
 * group, condition and purchase data. It adds counts per brand and description and per
 * description. The constructor fills the records list from places linked to the current user, the
 * status list from active statuses, and the environment, condition and account combos.
 * SqlRelatorio turns every filter into text while binding its values into the given query.
 * btnVisualizarClick builds three queries from that one text, saves their SQL and hands them to
 * the report.
 */
#include "assets/relatorios/ImpRelatorioTombamento.h"
#include "app/Database.h"
#include "app/Geral.h"
#include "app/Permissoes.h"
#include "assets/relatorios/Filtros.h"
#include "framework/Layout.h"
#include "reports/Report.h"
#include "reports/ReportFormat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace RelatoriosPatrimonio;

TfrmImpRelatorioTombamento::TfrmImpRelatorioTombamento(QWidget *owner) : TfrmSimples(owner)
{
    setWindowTitle(QStringLiteral("Impressão de Tombamentos"));
    Permissoes::setTag(this, CodigoJanela);
    auto *v = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    v->addLayout(g, 1);
    // The records' mark-all box starts checked, so every record starts checked; the status box
    // starts unchecked, which leaves the status filter off.
    const TLista t = Lista(this, "clbTombamentos", "chkTodosTombamentos", QStringLiteral("Marca/desmarca todos"), true);
    clbTombamentos = t.lista;
    chkTodosTombamentos = t.todos;
    const TLista s = Lista(this, "clbStatus", "chkTodosStatus", QStringLiteral("Marca/desmarca todos"), false);
    clbStatus = s.lista;
    chkTodosStatus = s.todos;
    g->addWidget(new QLabel(QStringLiteral("Tombamentos:"), this), 0, 0);
    g->addWidget(chkTodosTombamentos, 1, 0);
    g->addWidget(clbTombamentos, 2, 0);
    g->addWidget(new QLabel(QStringLiteral("Status Patrimonio"), this), 0, 1);
    g->addWidget(chkTodosStatus, 1, 1);
    g->addWidget(clbStatus, 2, 1);

    auto *f = new QFormLayout;
    cbbAmbiente = new QComboBox(this);
    cbbAmbiente->setObjectName(QStringLiteral("cbbAmbiente"));
    cbbEstado = new QComboBox(this);
    cbbEstado->setObjectName(QStringLiteral("cbbEstado"));
    cbbConta = new QComboBox(this);
    cbbConta->setObjectName(QStringLiteral("cbbConta"));
    f->addRow(QStringLiteral("Ambiente"), cbbAmbiente);
    f->addRow(QStringLiteral("Estado"), cbbEstado);
    f->addRow(QStringLiteral("Conta"), cbbConta);
    v->addLayout(f);
    btnVisualizar = Layout::Botao(this, "btnVisualizar", QStringLiteral("Visualizar"));
    v->addWidget(btnVisualizar, 0, Qt::AlignRight);
    connect(btnVisualizar, &QPushButton::clicked, this, &TfrmImpRelatorioTombamento::btnVisualizarClick);
    resize(640, 520);

    const int usuario = Geral().idUsuario;
    TQuery q(QStringLiteral("Select T.idTombamento, L.nmLocal From estTombamento T (NoLock)"
                            " Inner Join tbgFilial F (NoLock) On F.idFilial = T.idFilial"
                            " Inner Join estLocal L (NoLock) On L.idLocal = T.idLocal"
                            " Inner Join estUsuarioLocal UL (NoLock) On UL.idLocal = T.idLocal And UL.idUsuario = :idUsuario"
                            " Order By L.nmLocal, F.nmFilial"));
    q.bind(QStringLiteral(":idUsuario"), usuario);
    Preenche(t, q, QStringLiteral("idTombamento"), QStringLiteral("nmLocal"));
    TQuery a(QStringLiteral("Select idAmbiente, nmAmbiente From estAmbiente (NoLock) Where flInativo = 0 Order By nmAmbiente"));
    // Only active environments are offered, while the account combo below lists every group,
    // deactivated ones too.
    TGeral::MontaCbb(QStringLiteral("-- TODOS OS AMBIENTES"), QStringLiteral("idAmbiente"), QStringLiteral("nmAmbiente"), cbbAmbiente, a, true);
    // the condition's code is the entry's data; the first entry applies no filter
    cbbEstado->addItem(QStringLiteral("-- TODOS OS ESTADOS --"), -1);
    cbbEstado->addItem(QStringLiteral("Bom"), 0);
    cbbEstado->addItem(QStringLiteral("Regular"), 1);
    cbbEstado->addItem(QStringLiteral("Ruim"), 2);
    TQuery c(QStringLiteral("Select idConta, nmGrupoConta From estGrupoConta (NoLock) Order By nmGrupoConta"));
    TGeral::MontaCbb(QStringLiteral("-- TODAS AS CONTAS"), QStringLiteral("idConta"), QStringLiteral("nmGrupoConta"), cbbConta, c, true);
    TQuery st(QStringLiteral("Select idStatus, nmStatus From estStatus (NoLock) Where flDesativado = 0 Order By nmStatus"));
    Preenche(s, st, QStringLiteral("idStatus"), QStringLiteral("nmStatus"));
}

// Escape closes the window; other keys return false.
bool TfrmImpRelatorioTombamento::FormKeyDown(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    close();
    return true;
}

QString TfrmImpRelatorioTombamento::TextoTombamentos() const
{
    return TodosOuNenhum(clbTombamentos) ? QStringLiteral("TODOS OS TOMBAMENTOS") : TextosMarcados(clbTombamentos).join(QStringLiteral(", "));
}

QString TfrmImpRelatorioTombamento::SqlRelatorio(TQuery &q) const
{
    // the address and the registering user are optional: a record missing them still prints its items
    QString sql = QStringLiteral(
        "Select T.idTombamento, L.nmLocal, A.nmAmbiente, G.nmGrupoConta, P.cdEtiqueta, P.dsDescricao, P.dsMarca,"
        " Case P.cdEstado When 0 Then 'BOM' When 1 Then 'REGULAR' Else 'RUIM' End As nEstado,"
        " P.dtAquisicao, P.vlValor, P.dtVidaUtil, P.dtCadastro"
        " From estTombamento T (NoLock)"
        " Inner Join estPatrimonio P (NoLock) On P.idTombamento = T.idTombamento"
        " Left Join tbgLogradouro LG (NoLock) On LG.idLogradouro = T.idLogradouro"
        " Left Join tbgBairro B (NoLock) On B.idBairro = LG.idBairro"
        " Left Join tbgCidade C (NoLock) On C.idCidade = B.idCidade"
        " Left Join tbgEstado E (NoLock) On E.idEstado = C.idEstado"
        " Inner Join estLocal L (NoLock) On L.idLocal = T.idLocal"
        " Inner Join tbgFilial F (NoLock) On F.idFilial = T.idFilial"
        " Inner Join tbgEmpresa EM (NoLock) On EM.idEmpresa = F.idEmpresa"
        " Inner Join estAmbiente A (NoLock) On A.idAmbiente = P.idAmbiente"
        " Inner Join estGrupoConta G (NoLock) On G.idConta = P.idGrupoConta"
        " Left Join vwUsuario U (NoLock) On U.idUsuario = T.idUsuarioCadastro"
        " Left Join tbgPessoaFisica PF (NoLock) On PF.idPessoa = U.idPessoa"
        " Where ");
    // Items whose environment, account group, place, branch or company row is missing are left out
    // by the inner joins above. Checked records 3 and 7 give 'T.idTombamento In (:t0, :t1)'.
    sql += EmLista(q, QStringLiteral("T.idTombamento"), QStringLiteral("t"), Marcados(clbTombamentos));
    // The index, not the data, decides whether to filter: index 0 is the all entry. 'Ruim' binds
    // :cdEstado = 2, which the text's Case prints as RUIM, like any value past 1.
    if (cbbEstado->currentIndex() > 0) {
        sql += QStringLiteral(" And P.cdEstado = :cdEstado");
        q.bind(QStringLiteral(":cdEstado"), cbbEstado->currentData().toInt());
    }
    // The environment and account combos filter only on a key above 0, their first entry meaning
    // all.
    if (TGeral::CbbChave(cbbAmbiente) > 0) {
        sql += QStringLiteral(" And P.idAmbiente = :idAmbiente");
        q.bind(QStringLiteral(":idAmbiente"), TGeral::CbbChave(cbbAmbiente));
    }
    if (TGeral::CbbChave(cbbConta) > 0) {
        sql += QStringLiteral(" And P.idGrupoConta = :idGrupoConta");
        q.bind(QStringLiteral(":idGrupoConta"), TGeral::CbbChave(cbbConta));
    }
    // Status names use prefix s, so with records :t0, :t1 and statuses 1 and 4 the text gains '
    // And P.idStatus In (:s0, :s1)' with no name clash. No status checked adds nothing, the same
    // as all.
    if (const QList<int> st = Marcados(clbStatus); !st.isEmpty())
        sql += QStringLiteral(" And ") + EmLista(q, QStringLiteral("P.idStatus"), QStringLiteral("s"), st);
    return sql;
}

void TfrmImpRelatorioTombamento::btnVisualizarClick()
{
    auto &g = Geral();
    // At least one record must be checked, since the Where always begins with the records' In
    // condition.
    if (Marcados(clbTombamentos).isEmpty()) {
        g.MSG_OK(QStringLiteral("Você deve escolher pelo menos um Tombamentos."), true);
        clbTombamentos->setFocus();
        return;
    }
    // abre puts the filter text between the given prefix and suffix, sets it as the query's SQL,
    // and then binds the values again into the same query.
    auto abre = [this](TQuery &q, const QString &antes, const QString &depois) {
        const QString texto = antes + SqlRelatorio(q) + depois;
        q.setSql(texto);
        SqlRelatorio(q);   // setSql forgot the values
    };
    TQuery relatorio, marca, item;
    // Only the detail gets the order; the two summaries wrap the unordered text as the derived
    // table X and group it.
    abre(relatorio, QString(), QStringLiteral("\nOrder By T.idTombamento Desc"));
    abre(marca, QStringLiteral("Select X.dsMarca, X.dsDescricao, COUNT(*) AS qtItem From ("), QStringLiteral(") X Group By X.dsMarca, X.dsDescricao Order By X.dsMarca, X.dsDescricao"));
    abre(item, QStringLiteral("Select X.dsDescricao, COUNT(*) AS qtItem From ("), QStringLiteral(") X Group By X.dsDescricao Order By X.dsDescricao"));
    // The SQL texts are saved before any query opens.
    SalvaSQL(relatorio, QStringLiteral("Relatório de Tombamento - Relatório Analitico.sql"));
    SalvaSQL(marca, QStringLiteral("Relatório de Tombamento - Resumo por Marca e Item.sql"));
    SalvaSQL(item, QStringLiteral("Relatório de Tombamento - Resumo por Item.sql"));
    // All three open only after every text and value is in place; the report then reads them as
    // Relatorio, ResumoMarca and ResumoItem.
    for (TQuery *q : {&relatorio, &marca, &item})
        q->open();

    Report rep;
    CarregaRelatorio(rep, QStringLiteral("Tombamento.fr3"), Info());
    rep.setQuery(QStringLiteral("Relatorio"), relatorio);
    rep.setQuery(QStringLiteral("ResumoMarca"), marca);
    rep.setQuery(QStringLiteral("ResumoItem"), item);
    rep.setVariable(QStringLiteral("Tombamentos"), ReportFormat::quoted(QStringLiteral("Tombamentos: ") + TextoTombamentos()));
    rep.showPreview(this);
}
