/*
 * Builds a report of movements whose description is shorter than a chosen length, filtered by
 * period, region, branch, location and movement type. Five checkable lists hold the choices;
 * region checks rebuild the branch list, and branch checks rebuild the location list, keeping
 * earlier checks by key. Every SQL list filter is built by emLista, which writes named
 * placeholders and binds their values on the same query. Because setSql drops bindings, each query
 * has its text set first and its filter run again to rebind. On Visualizar the three report
 * queries share one FROM clause and one Filtro so the detail and both summaries count the same
 * rows.
 */
#include "inventory/movimentos/MovimentoDescricao.h"
#include "app/Database.h"
#include "app/Geral.h"
#include "app/Permissoes.h"
#include "framework/Layout.h"
#include "framework/NumericEdits.h"
#include "reports/Report.h"
#include "reports/ReportFormat.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QList<int> marcados(const QListWidget *l)
{
    // Returns the keys stored under Qt::UserRole on checked items, in list order; an empty list
    // means nothing checked.
    QList<int> r;
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->checkState() == Qt::Checked)
            r << l->item(i)->data(Qt::UserRole).toInt();
    return r;
}

// "coluna In (:p0, :p1, ...)" with every key bound.
QString emLista(TQuery &q, const QString &coluna, const QString &prefixo, const QList<int> &chaves)
{
    // Each key gets its own placeholder, e.g. prefix "r" and keys {4, 9} give "idRegional In (:r0,
    // :r1)" with :r0 = 4 and :r1 = 9. Callers use different prefixes in one query so names never
    // collide. An empty key list would produce "In ()", so callers test for emptiness first.
    QStringList nomes;
    for (int i = 0; i < chaves.size(); ++i) {
        const QString n = QStringLiteral(":%1%2").arg(prefixo).arg(i);
        nomes << n;
        q.bind(n, chaves.at(i));
    }
    return QStringLiteral("%1 In (%2)").arg(coluna, nomes.join(QStringLiteral(", ")));
}

void preenche(QListWidget *l, TQuery &q, const QString &chave, const QString &texto)
{
    // Checks are remembered by key before clearing, so a refill keeps items that still exist
    // checked and drops the rest.
    const QList<int> antes = marcados(l);
    // Blocks itemChanged while rebuilding; otherwise every setCheckState below would fire the
    // cascading reloads connected in the constructor.
    const QSignalBlocker b(l);
    l->clear();
    for (q.open(); !q.eof(); q.next()) {
        auto *it = new QListWidgetItem(q.field(texto).asString(), l);
        const int id = int(q.field(chave).asInteger());
        it->setData(Qt::UserRole, id);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(antes.contains(id) ? Qt::Checked : Qt::Unchecked);
    }
}

// Shared FROM clause of all three report queries. Region and user are left joins so movements
// without a region or user still appear; the other joins are inner.
const char *kDe = " From estMovimento M (NoLock) Inner Join estItemLocal IL (NoLock) On IL.idItemLocal = M.idItemLocal"
                  " Inner Join estItem I (NoLock) On I.idItem = IL.idItem Inner Join estLocal L (NoLock) On L.idLocal = IL.idLocal"
                  " Inner Join tbgFilial F (NoLock) On F.idFilial = L.idFilial Left Join tbgRegional R (NoLock) On R.idRegional = F.idRegional"
                  " Inner Join estTipoMovimento TM (NoLock) On TM.idTipoMovimento = M.idTipoMovimento"
                  " Left Join tbgPessoa P (NoLock) On P.idPessoa = M.idUsuario";
}

TfrmMovimentoDescricao::TfrmMovimentoDescricao(QWidget *owner) : TfrmSimples(owner)
{
    setWindowTitle(QStringLiteral("Busca de Movimento por Descrição"));
    Permissoes::setTag(this, CodigoJanela);
    auto *v = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    v->addLayout(g, 1);
    int coluna = 0;
    // Places one column per call: label in row 0, the "mark all" box in row 1, the list in row 2;
    // coluna advances so the five calls fill columns 0 to 4.
    auto lista = [&](const QString &titulo, const char *nome, const char *nomeChk, QListWidget *&l, QCheckBox *&c) {
        g->addWidget(new QLabel(titulo, this), 0, coluna);
        c = Layout::Check(this, nomeChk, QStringLiteral("Marcar / Desmarcar Todos"));
        g->addWidget(c, 1, coluna);
        l = new QListWidget(this);
        l->setObjectName(QLatin1String(nome));
        g->addWidget(l, 2, coluna);
        ++coluna;
        // Copies the pointer so the slot captures the new list by value, not the reference
        // parameter that changes on the next call.
        QListWidget *alvo = l;
        connect(c, &QCheckBox::toggled, this, [alvo](bool m) {
            for (int i = 0; i < alvo->count(); ++i)
                alvo->item(i)->setCheckState(m ? Qt::Checked : Qt::Unchecked);
        });
    };
    lista(QStringLiteral("Regional"), "clbRegional", "chkRegional", clbRegional, chkRegional);
    lista(QStringLiteral("Filial"), "clbFilial", "chkFilial", clbFilial, chkFilial);
    lista(QStringLiteral("Local"), "clbLocal", "chkLocal", clbLocal, chkLocal);
    lista(QStringLiteral("Movimento Entrada"), "clbEntrada", "chkEntrada", clbEntrada, chkEntrada);
    lista(QStringLiteral("Movimento Saída"), "clbSaida", "chkSaida", clbSaida, chkSaida);

    auto *f = new QFormLayout;
    // Both dates start at the server's current date, not the workstation's.
    const QDate hoje = Geral().DataServidor().date();
    edtDe = new QDateEdit(hoje, this);
    edtDe->setObjectName(QStringLiteral("edtDe"));
    edtAte = new QDateEdit(hoje, this);
    edtAte->setObjectName(QStringLiteral("edtAte"));
    for (QDateEdit *d : {edtDe, edtAte}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    edtTamanho = new TIntegerEdt(this);
    edtTamanho->setObjectName(QStringLiteral("edtTamanho"));
    // Default threshold: descriptions of fewer than 21 characters are reported.
    edtTamanho->SetValor(21);
    f->addRow(QStringLiteral("De"), edtDe);
    f->addRow(QStringLiteral("Até"), edtAte);
    f->addRow(QStringLiteral("Descrição com menos de"), edtTamanho);
    v->addLayout(f);
    btnVisualizar = Layout::Botao(this, "btnVisualizar", QStringLiteral("Visualizar"));
    v->addWidget(btnVisualizar, 0, Qt::AlignRight);
    connect(btnVisualizar, &QPushButton::clicked, this, [this] {
        try {
            btnVisualizarClick();
        } catch (...) {
            Geral().CarregandoFechar();
            throw;
        }
    });

    TQuery r(QStringLiteral("Select idRegional, nmRegional From tbgRegional (NoLock) Order By nmRegional"));
    preenche(clbRegional, r, QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
    // Fills the entry list with flEntrada = 1 and the exit list with 0; only active, non-automatic
    // types are offered.
    for (bool entrada : {true, false}) {
        TQuery t(QStringLiteral("Select idTipoMovimento, nmMovimento From estTipoMovimento (NoLock)"
                                " Where flDesativado = 0 And flAutomatico = 0 And flEntrada = :flEntrada Order By nmMovimento"));
        t.bind(QStringLiteral(":flEntrada"), entrada ? 1 : 0);
        preenche(entrada ? clbEntrada : clbSaida, t, QStringLiteral("idTipoMovimento"), QStringLiteral("nmMovimento"));
    }
    // Fills branches and, through it, locations before the itemChanged connections exist, so this
    // first load runs once.
    MontaFiliais();
    connect(clbRegional, &QListWidget::itemChanged, this, [this] { MontaFiliais(); });
    connect(clbFilial, &QListWidget::itemChanged, this, [this] { MontaLocais(); });
}

void TfrmMovimentoDescricao::MontaFiliais()
{
    const QList<int> regionais = marcados(clbRegional);
    TQuery q;
    QString sql = QStringLiteral("Select idFilial, nmFilial From tbgFilial (NoLock)");
    // With no region checked the branch list shows every branch.
    if (!regionais.isEmpty())
        sql += QStringLiteral(" Where ") + emLista(q, QStringLiteral("idRegional"), QStringLiteral("r"), regionais);
    q.setSql(sql + QStringLiteral(" Order By nmFilial"));
    // setSql forgets bindings: bind again after it
    if (!regionais.isEmpty())
        emLista(q, QStringLiteral("idRegional"), QStringLiteral("r"), regionais);
    preenche(clbFilial, q, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
    // Locations depend on the branch checks that preenche just kept, so they are rebuilt after
    // every branch refill.
    MontaLocais();
}

void TfrmMovimentoDescricao::MontaLocais()
{
    const QList<int> regionais = marcados(clbRegional), filiais = marcados(clbFilial);
    TQuery q;
    // The same lambda builds the text and binds the values; each call rebinds, which is why it
    // runs twice.
    auto condicoes = [&] {
        QString w;
        if (!regionais.isEmpty())
            w += QStringLiteral(" And ") + emLista(q, QStringLiteral("F.idRegional"), QStringLiteral("r"), regionais);
        if (!filiais.isEmpty())
            w += QStringLiteral(" And ") + emLista(q, QStringLiteral("F.idFilial"), QStringLiteral("f"), filiais);
        return w;
    };
    // Only active locations are offered, labelled "location - branch" so equal location names in
    // different branches can be told apart.
    q.setSql(QStringLiteral("Select L.idLocal, CONCAT(L.nmLocal, ' - ', F.nmFilial) As nmLocal From estLocal L (NoLock)"
                            " Inner Join tbgFilial F (NoLock) On F.idFilial = L.idFilial Where L.flDesativado = 0")
             + condicoes() + QStringLiteral(" Order By L.nmLocal"));
    // Called again only for its bindings, since setSql dropped those made while building the text;
    // the returned string is discarded.
    condicoes();
    preenche(clbLocal, q, QStringLiteral("idLocal"), QStringLiteral("nmLocal"));
}

QString TfrmMovimentoDescricao::Filtro(TQuery &q) const
{
    // Start of the From day to the start of the To day, with the end excluded: From 01/03 and To
    // 05/03 covers 01/03 00:00 up to, not including, 05/03 00:00.
    q.bind(QStringLiteral(":dtInicial"), QDateTime(edtDe->date(), QTime(0, 0)));
    q.bind(QStringLiteral(":dtFinal"), QDateTime(edtAte->date(), QTime(0, 0)));
    q.bind(QStringLiteral(":qtCaracteres"), edtTamanho->Valor());
    // ISNULL makes a missing description count as length 0, so it is always reported. The type
    // filter is never empty because btnVisualizarClick requires at least one entry type and one
    // exit type.
    QString w = QStringLiteral(" Where M.dtMovimento >= :dtInicial And M.dtMovimento < :dtFinal And LEN(ISNULL(M.dsMovimento, '')) < :qtCaracteres And ")
                + emLista(q, QStringLiteral("M.idTipoMovimento"), QStringLiteral("t"), marcados(clbEntrada) + marcados(clbSaida));
    // Region, branch and location filters are added only when something is checked in that list;
    // nothing checked means no restriction.
    if (const QList<int> r = marcados(clbRegional); !r.isEmpty())
        w += QStringLiteral(" And ") + emLista(q, QStringLiteral("F.idRegional"), QStringLiteral("r"), r);
    if (const QList<int> f = marcados(clbFilial); !f.isEmpty())
        w += QStringLiteral(" And ") + emLista(q, QStringLiteral("F.idFilial"), QStringLiteral("f"), f);
    if (const QList<int> l = marcados(clbLocal); !l.isEmpty())
        w += QStringLiteral(" And ") + emLista(q, QStringLiteral("L.idLocal"), QStringLiteral("l"), l);
    return w;
}

void TfrmMovimentoDescricao::btnVisualizarClick()
{
    auto &g = Geral();
    if (!edtDe->date().isValid() || !edtAte->date().isValid()) {
        g.MSG_OK(QStringLiteral("Data inválida. Verifique."));
        return;
    }
    // Both directions are required, not just one checked type.
    if (marcados(clbEntrada).isEmpty() || marcados(clbSaida).isEmpty()) {
        g.MSG_OK(QStringLiteral("Selecione pelo menos um movimento de entrada e de saída."));
        return;
    }
    g.MSG_Carregando(QStringLiteral("Gerando Relatório...\rAguarde..."));
    // Filtro runs once to build the text and once more after setSql to rebind the values that
    // setSql dropped.
    auto abre = [this](TQuery &q, const QString &campos, const QString &fim) {
        q.setSql(QStringLiteral("Select ") + campos + QLatin1String(kDe) + Filtro(q) + fim);
        Filtro(q);   // setSql forgot the values
        q.open();
    };
    TQuery relatorio, filial, movimento;
    // Detail rows are ordered by type, branch, user and date.
    abre(relatorio,
         QStringLiteral("R.nmRegional, F.nmFilial, P.nmPessoa As nmUsuario, L.nmLocal, I.nmItem, TM.nmMovimento, M.dsMovimento, M.qtMovimento,"
                        " Case When TM.flEntrada = 1 Then 'Entrada' Else 'Saída' End As Tipo, M.dtMovimento"),
         QStringLiteral(" Order By TM.nmMovimento, F.nmFilial, P.nmPessoa, M.dtMovimento"));
    // Summary counts per region and branch, over the same rows as the detail.
    abre(filial, QStringLiteral("R.nmRegional, F.nmFilial, Count(*) As Qtd"),
         QStringLiteral(" Group By R.nmRegional, F.nmFilial Order By R.nmRegional, F.nmFilial"));
    // Summary counts per movement type name.
    abre(movimento, QStringLiteral("TM.nmMovimento, Count(*) As Qtd"), QStringLiteral(" Group By TM.nmMovimento Order By TM.nmMovimento"));

    Report rep;
    CarregaRelatorio(rep, QStringLiteral("MovimentoDescricao.fr3"), {TGeral::DiretorioAplicacao(), g.TituloComVersao(), g.Copyright, g.Nome});
    const QString fmt = QStringLiteral("dd/MM/yyyy");
    // Report variables are passed through ReportFormat::quoted, so these texts arrive as quoted
    // values.
    rep.setVariable(QStringLiteral("Periodo"),
                    ReportFormat::quoted(QStringLiteral("De: ") + edtDe->date().toString(fmt) + QStringLiteral(" até ") + edtAte->date().toString(fmt)));
    rep.setVariable(QStringLiteral("Descricao"), ReportFormat::quoted(QStringLiteral("Movimentos com descrição menor que %1").arg(edtTamanho->Valor())));
    rep.setQuery(QStringLiteral("Relatorio"), relatorio);
    rep.setQuery(QStringLiteral("ResumoFilial"), filial);
    rep.setQuery(QStringLiteral("ResumoMovimento"), movimento);
    // The loading message is closed before the preview opens.
    g.CarregandoFechar();
    rep.showPreview(this);
}
