/*
 * Prints the tagged items of the tagging records the user checks, optionally limited to one
 * status, with a count per description. The constructor fills the list with the records of places
 * linked to the current user, and the status combo with active statuses. SqlRelatorio builds the
 * filtered query text while binding its values into the query it is given. btnVisualizarClick uses
 * it twice: once for the detail, and once for the summary wrapped around it.
 */
#include "assets/relatorios/ImpRelatorioPatrimonios.h"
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
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace RelatoriosPatrimonio;

TfrmImpRelatorioPatrimonios::TfrmImpRelatorioPatrimonios(QWidget *owner) : TfrmSimples(owner)
{
    setWindowTitle(QStringLiteral("Impressão dos Patrimônios"));
    Permissoes::setTag(this, CodigoJanela);
    auto *v = new QVBoxLayout(this);
    // The mark-all box starts unchecked, so every entry starts unchecked, and at least one must be
    // checked before printing.
    const TLista t = Lista(this, "clbTombamentos", "chkTodosTombamentos", QStringLiteral("Marca/desmarca todos"), false);
    clbTombamentos = t.lista;
    chkTodosTombamentos = t.todos;
    v->addWidget(new QLabel(QStringLiteral("Tombamentos:"), this));
    v->addWidget(chkTodosTombamentos);
    v->addWidget(clbTombamentos, 1);
    auto *f = new QFormLayout;
    cbbStatus = new QComboBox(this);
    cbbStatus->setObjectName(QStringLiteral("cbbStatus"));
    f->addRow(QStringLiteral("Status"), cbbStatus);
    v->addLayout(f);
    btnVisualizar = Layout::Botao(this, "btnVisualizar", QStringLiteral("Visualizar"));
    v->addWidget(btnVisualizar, 0, Qt::AlignRight);
    connect(btnVisualizar, &QPushButton::clicked, this, &TfrmImpRelatorioPatrimonios::btnVisualizarClick);
    resize(480, 480);

    TQuery q(QStringLiteral("Select T.idTombamento, L.nmLocal From estTombamento T (NoLock)"
                            " Inner Join tbgFilial F (NoLock) On F.idFilial = T.idFilial"
                            " Inner Join estLocal L (NoLock) On L.idLocal = T.idLocal"
                            " Inner Join estUsuarioLocal UL (NoLock) On UL.idLocal = T.idLocal And UL.idUsuario = :idUsuario"
                            " Order By L.nmLocal, F.nmFilial"));
    // Only tagging records whose place is linked to the current user in estUsuarioLocal are
    // listed.
    q.bind(QStringLiteral(":idUsuario"), Geral().idUsuario);
    Preenche(t, q, QStringLiteral("idTombamento"), QStringLiteral("nmLocal"));
    TQuery s(QStringLiteral("Select idStatus, nmStatus From estStatus (NoLock) Where flDesativado = 0 Order By nmStatus"));
    // The first combo entry means every status; SqlRelatorio filters only on a key above 0.
    TGeral::MontaCbb(QStringLiteral("-- Todos os Status --"), QStringLiteral("idStatus"), QStringLiteral("nmStatus"), cbbStatus, s, true);
}

bool TfrmImpRelatorioPatrimonios::FormKeyDown(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    close();
    return true;
}

QString TfrmImpRelatorioPatrimonios::SqlRelatorio(TQuery &q) const
{
    // the registering user is optional: a record saved by someone without a person row still prints
    QString sql = QStringLiteral("Select P.cdEtiqueta, P.dsDescricao, S.nmStatus, F.nmFilial, L.nmLocal"
                                 " From estTombamento T (NoLock)"
                                 " Inner Join estPatrimonio P (NoLock) On P.idTombamento = T.idTombamento"
                                 " Inner Join estLocal L (NoLock) On L.idLocal = T.idLocal"
                                 " Inner Join tbgFilial F (NoLock) On F.idFilial = T.idFilial"
                                 " Inner Join estStatus S (NoLock) On S.idStatus = P.idStatus"
                                 " Left Join vwUsuario U (NoLock) On U.idUsuario = T.idUsuarioCadastro"
                                 " Where ");
    // Checking records 3 and 7 with status 2 chosen gives '... Where T.idTombamento In (:t0, :t1)
    // And P.idStatus = :idStatus' with :t0 = 3, :t1 = 7 and :idStatus = 2.
    sql += EmLista(q, QStringLiteral("T.idTombamento"), QStringLiteral("t"), Marcados(clbTombamentos));
    if (TGeral::CbbChave(cbbStatus) > 0) {
        sql += QStringLiteral(" And P.idStatus = :idStatus");
        q.bind(QStringLiteral(":idStatus"), TGeral::CbbChave(cbbStatus));
    }
    return sql;
}

void TfrmImpRelatorioPatrimonios::btnVisualizarClick()
{
    auto &g = Geral();
    if (Marcados(clbTombamentos).isEmpty()) {
        g.MSG_OK(QStringLiteral("Você deve escolher pelo menos um Tombamento."), true);
        clbTombamentos->setFocus();
        return;
    }
    TQuery relatorio, resumo;
    // The order is added only to the detail; the built text has no Order By of its own, so the
    // summary can wrap it as the derived table X.
    QString texto = SqlRelatorio(relatorio) + QStringLiteral("\nOrder By T.idTombamento Desc");
    relatorio.setSql(texto);
    // Called again after setSql to bind the values once more into the same query.
    SqlRelatorio(relatorio);
    texto = QStringLiteral("Select X.dsDescricao, COUNT(*) AS qtItem From (") + SqlRelatorio(resumo)
            + QStringLiteral(") X Group By X.dsDescricao Order By X.dsDescricao");
    resumo.setSql(texto);
    SqlRelatorio(resumo);
    // Only the summary's text is saved to the configured folder.
    SalvaSQL(resumo, QStringLiteral("Relatório de Tombamento - Resumo por Item.sql"));
    relatorio.open();
    resumo.open();

    Report rep;
    CarregaRelatorio(rep, QStringLiteral("Patrimonio.fr3"), Info());
    rep.setQuery(QStringLiteral("Relatorio"), relatorio);
    rep.setQuery(QStringLiteral("Resumo"), resumo);
    // The heading lists the checked records by name, joined with commas.
    rep.setVariable(QStringLiteral("Tombamentos"), ReportFormat::quoted(QStringLiteral("Tombamentos: ") + TextosMarcados(clbTombamentos).join(QStringLiteral(", "))));
    rep.showPreview(this);
}
