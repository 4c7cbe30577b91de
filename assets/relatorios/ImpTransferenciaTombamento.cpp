/*
 * Builds and prints the asset-transfer report from three cascading check lists (administrative
 * branches, branches and tagging locations) and a day range that selects transfers by filing date.
 * Every list and the report itself are limited to branches the signed-in user has a row for in the
 * visibility table, bound as :idUsuario. A change in the administrative list refills the branch
 * list, and a change in the branch list refills the location list; each refill hands Preenche the
 * ids that were checked before it. Each query is built in two passes: the filter builder runs once
 * to produce the text, the text is set on the query, and the builder runs again to bind the
 * values.
 */
#include "assets/relatorios/ImpTransferenciaTombamento.h"
#include "app/Database.h"
#include "app/Geral.h"
#include "app/Permissoes.h"
#include "assets/relatorios/Filtros.h"
#include "framework/Layout.h"
#include "reports/Report.h"
#include "reports/ReportFormat.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace RelatoriosPatrimonio;

namespace {
// Pairs a list with its check-all box in the shape Preenche expects.
TLista lista(QListWidget *l, QCheckBox *c) { return {l, c}; }

// A masked date field that takes two, two and four digits, shown as day/month/year and starting at
// `d`; leData reads it back with the same format.
QLineEdit *campoData(QWidget *pai, const char *nome, const QDate &d)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setInputMask(QStringLiteral("99/99/9999"));
    e->setText(d.toString(QStringLiteral("dd/MM/yyyy")));
    e->setMaximumWidth(110);
    return e;
}

// Gives an invalid QDate when the masked text is incomplete or names no real day, such as the 31st
// of a 30-day month; btnVisualizarClick checks for that before building anything.
QDate leData(const QLineEdit *e) { return QDate::fromString(e->text(), QStringLiteral("dd/MM/yyyy")); }

// branches that have tagging records and that the user may see
const char *kFiliaisVisiveis = " From tbgFilial F (NoLock)"
                               " Inner Join segVisibilidadeFilial VF (NoLock) On VF.idFilial = F.idFilial And VF.idUsuario = :idUsuario"
                               " Where Exists (Select 1 From estTombamento T (NoLock) Where T.idFilial = F.idFilial)";
}

TfrmImpTransferenciaTombamento::TfrmImpTransferenciaTombamento(QWidget *owner) : TfrmSimples(owner)
{
    setWindowTitle(QStringLiteral("Impressão de Transferências"));
    Permissoes::setTag(this, CodigoJanela);
    auto *v = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    v->addLayout(g, 1);
    int coluna = 0;
    // Places one check list per grid column, with the title in row 0, the check-all box in row 1
    // and the list in row 2; `coluna` advances, so the three calls land in columns 0, 1 and 2.
    // Lista creates the widgets, and the reference parameters hand them back to the members.
    auto coloca = [&](const QString &titulo, const char *nome, const char *nomeTodos, QListWidget *&l, QCheckBox *&c) {
        const TLista t = Lista(this, nome, nomeTodos, QStringLiteral("Marca / Desmarca Todos"), false);
        l = t.lista;
        c = t.todos;
        g->addWidget(new QLabel(titulo, this), 0, coluna);
        g->addWidget(c, 1, coluna);
        g->addWidget(l, 2, coluna);
        ++coluna;
    };
    coloca(QStringLiteral("FILIAIS ADM"), "clbFilialAdm", "chkTodosFilialAdm", clbFilialAdm, chkTodosFilialAdm);
    coloca(QStringLiteral("FILIAIS"), "clbFilial", "chkTodosFilial", clbFilial, chkTodosFilial);
    coloca(QStringLiteral("LOCAL TOMBAMENTO"), "clbLocal", "chkTodosLocal", clbLocal, chkTodosLocal);
    auto *f = new QFormLayout;
    // Uses the cached server time when one has been read, otherwise asks the server; both fields
    // start on that day, so the default period is a single day.
    const QDate hoje = (Geral().dtServidor.isValid() ? Geral().dtServidor : Geral().DataServidor()).date();
    edtDe = campoData(this, "edtDe", hoje);
    edtAte = campoData(this, "edtAte", hoje);
    f->addRow(QStringLiteral("Do Dia"), edtDe);
    f->addRow(QStringLiteral("Ao Dia"), edtAte);
    v->addLayout(f);
    btnVisualizar = Layout::Botao(this, "btnVisualizar", QStringLiteral("Visualizar"));
    v->addWidget(btnVisualizar, 0, Qt::AlignRight);
    connect(btnVisualizar, &QPushButton::clicked, this, &TfrmImpTransferenciaTombamento::btnVisualizarClick);
    resize(820, 520);

    // Lists the administrative branches that own at least one branch the user may see and that has
    // tagging records; the shared fragment brings :idUsuario, which is bound on the next line.
    TQuery q(QStringLiteral("Select Distinct A.idFilialAdministrativa, A.nmFilialAdministrativa From tbgFilialAdministrativa A (NoLock)"
                            " Where A.idFilialAdministrativa In (Select F.idFilialAdministrativa")
             + QLatin1String(kFiliaisVisiveis) + QStringLiteral(") Order By A.nmFilialAdministrativa"));
    q.bind(QStringLiteral(":idUsuario"), Geral().idUsuario);
    Preenche(lista(clbFilialAdm, chkTodosFilialAdm), q, QStringLiteral("idFilialAdministrativa"), QStringLiteral("nmFilialAdministrativa"));
    // Fills the branches and, through them, the locations for the still unchecked administrative
    // list.
    MontaFiliais();
    // a check in a list (or its box) refills the lists below it
    connect(clbFilialAdm, &QListWidget::itemChanged, this, [this] { MontaFiliais(); });
    connect(chkTodosFilialAdm, &QCheckBox::toggled, this, [this] { MontaFiliais(); });
    connect(clbFilial, &QListWidget::itemChanged, this, [this] { MontaLocais(); });
    connect(chkTodosFilial, &QCheckBox::toggled, this, [this] { MontaLocais(); });
}

bool TfrmImpTransferenciaTombamento::FormKeyDown(QKeyEvent *event)
{
    // Only Escape is handled, and it closes the window; returning false for any other key leaves
    // that key to the normal handling.
    if (event->key() != Qt::Key_Escape)
        return false;
    close();
    return true;
}

void TfrmImpTransferenciaTombamento::MontaFiliais()
{
    // `antes` holds the branch ids checked before the refill and goes to Preenche; an empty `adm`
    // adds no administrative filter, so every visible branch is listed.
    const QList<int> adm = Marcados(clbFilialAdm), antes = Marcados(clbFilial);
    TQuery q;
    // Binds :idUsuario and, when administrative branches are checked, builds an IN filter through
    // EmLista with the prefix "a". It runs twice: once to produce the text, then after setSql to
    // bind the same values to the query that now carries that text.
    auto condicao = [&] {
        q.bind(QStringLiteral(":idUsuario"), Geral().idUsuario);
        return adm.isEmpty() ? QString() : QStringLiteral(" And ") + EmLista(q, QStringLiteral("F.idFilialAdministrativa"), QStringLiteral("a"), adm);
    };
    const QString texto = QStringLiteral("Select Distinct F.idFilial, F.nmFilial") + QLatin1String(kFiliaisVisiveis) + condicao() + QStringLiteral(" Order By F.nmFilial");
    q.setSql(texto);
    condicao();
    Preenche(lista(clbFilial, chkTodosFilial), q, QStringLiteral("idFilial"), QStringLiteral("nmFilial"), &antes);
    // The locations depend on the branch checks just refilled, so they are rebuilt after them.
    MontaLocais();
}

void TfrmImpTransferenciaTombamento::MontaLocais()
{
    const QList<int> adm = Marcados(clbFilialAdm), filiais = Marcados(clbFilial), antes = Marcados(clbLocal);
    TQuery q;
    // The text's "Where 1 = 1" lets each present filter start with " And ". The prefixes "a" and
    // "f" keep the parameters of the two IN lists apart, and an empty list adds no condition.
    auto condicao = [&] {
        q.bind(QStringLiteral(":idUsuario"), Geral().idUsuario);
        QString w;
        if (!adm.isEmpty())
            w += QStringLiteral(" And ") + EmLista(q, QStringLiteral("F.idFilialAdministrativa"), QStringLiteral("a"), adm);
        if (!filiais.isEmpty())
            w += QStringLiteral(" And ") + EmLista(q, QStringLiteral("F.idFilial"), QStringLiteral("f"), filiais);
        return w;
    };
    // one entry per tagging record, carrying its location's key
    const QString texto = QStringLiteral("Select T.idLocal, L.nmLocal From estTombamento T (NoLock)"
                                         " Inner Join estLocal L (NoLock) On L.idLocal = T.idLocal"
                                         " Inner Join tbgFilial F (NoLock) On F.idFilial = T.idFilial"
                                         " Inner Join segVisibilidadeFilial VF (NoLock) On VF.idFilial = F.idFilial And VF.idUsuario = :idUsuario"
                                         " Where 1 = 1")
                          + condicao() + QStringLiteral(" Order By L.nmLocal");
    q.setSql(texto);
    condicao();
    Preenche(lista(clbLocal, chkTodosLocal), q, QStringLiteral("idLocal"), QStringLiteral("nmLocal"), &antes);
}

QString TfrmImpTransferenciaTombamento::TextoFiliais() const
{
    return TodosOuNenhum(clbFilial) ? QStringLiteral("TODAS AS FILIIAS") : TextosMarcados(clbFilial).join(QStringLiteral(", "));
}

// Returns the report text without ORDER BY and binds its values on `q`, so it is called once for
// the text and again after setSql. The Left Join keeps transfers whose filing user has no row in
// vwUsuario, with a null name. The inner joins drop any transfer that lacks an exit or an entry
// location.
QString TfrmImpTransferenciaTombamento::SqlRelatorio(TQuery &q) const
{
    QString sql = QStringLiteral("Select U.nmUsuario, P.dsDescricao, P.cdEtiqueta, X.dtCadastro, LS.nmLocal As nmSaida, LE.nmLocal As nmEntrada, F.nmFilial"
                                 " From estTransferencia X (NoLock)"
                                 " Inner Join estPatrimonio P (NoLock) On P.idPatrimonio = X.idPatrimonio"
                                 " Inner Join estTombamento T (NoLock) On T.idTombamento = P.idTombamento"
                                 " Inner Join tbgFilial F (NoLock) On F.idFilial = T.idFilial"
                                 " Inner Join segVisibilidadeFilial VF (NoLock) On VF.idFilial = F.idFilial And VF.idUsuario = :idUsuario"
                                 " Left Join vwUsuario U (NoLock) On U.idUsuario = X.idUsuarioCadastro"
                                 " Inner Join estLocal LS (NoLock) On LS.idLocal = X.idLocalSaida"
                                 " Inner Join estLocal LE (NoLock) On LE.idLocal = X.idLocalEntrada"
                                 " Where X.dtCadastro >= :dtInicial And X.dtCadastro < :dtFinal");
    q.bind(QStringLiteral(":idUsuario"), Geral().idUsuario);
    // The period is half-open: it runs from 00:00 of the first day up to, but not including, 00:00
    // of the day after the last. A transfer at 23:59 on the last day therefore counts, and with
    // both fields on one day the whole day is covered. If the first day comes after the last, no
    // row can match.
    q.bind(QStringLiteral(":dtInicial"), QDateTime(leData(edtDe), QTime(0, 0)));
    q.bind(QStringLiteral(":dtFinal"), QDateTime(leData(edtAte).addDays(1), QTime(0, 0)));
    if (const QList<int> a = Marcados(clbFilialAdm); !a.isEmpty())
        sql += QStringLiteral(" And ") + EmLista(q, QStringLiteral("F.idFilialAdministrativa"), QStringLiteral("a"), a);
    if (const QList<int> f = Marcados(clbFilial); !f.isEmpty())
        sql += QStringLiteral(" And ") + EmLista(q, QStringLiteral("F.idFilial"), QStringLiteral("f"), f);
    // The checked locations are matched against the tagging record's location, not against the
    // transfer's exit or entry location.
    if (const QList<int> l = Marcados(clbLocal); !l.isEmpty())
        sql += QStringLiteral(" And ") + EmLista(q, QStringLiteral("T.idLocal"), QStringLiteral("l"), l);
    return sql;
}

void TfrmImpTransferenciaTombamento::btnVisualizarClick()
{
    auto &g = Geral();
    // Both dates are checked in order, the start date first; the first invalid one stops the
    // report and shows its own message.
    for (const auto &[campo, mensagem] : {std::pair{edtDe, QStringLiteral("A data inicial digitada é inválida.")},
                                          std::pair{edtAte, QStringLiteral("A data Final digitada é inválida.")}})
        if (!leData(campo).isValid()) {
            g.MSG_OK(mensagem, true);
            edtDe->setFocus();
            return;
        }
    TQuery relatorio;
    // SqlRelatorio runs twice: the first call supplies the text, and the second binds the values
    // after setSql. The rows are sorted by branch name, then by the tagging record's filing date.
    const QString texto = SqlRelatorio(relatorio) + QStringLiteral("\nOrder By F.nmFilial, T.dtCadastro");
    relatorio.setSql(texto);
    SqlRelatorio(relatorio);
    relatorio.open();

    Report rep;
    CarregaRelatorio(rep, QStringLiteral("TransferenciasTombamento.fr3"), Info());
    rep.setQuery(QStringLiteral("Relatorio"), relatorio);
    // The period caption repeats the text of the two fields exactly as typed.
    rep.setVariable(QStringLiteral("Periodo"), ReportFormat::quoted(QStringLiteral("Período: de ") + edtDe->text() + QStringLiteral(" até ") + edtAte->text()));
    rep.setVariable(QStringLiteral("Filiais"), ReportFormat::quoted(QStringLiteral("Filiais: ") + TextoFiliais()));
    rep.showPreview(this);
}
