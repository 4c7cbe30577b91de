/*
 * Reports how accepted stock transfers out of the configured distribution locations were
 * apportioned between branches over a period. The constructor fills the period edits and the four
 * filter combos; each combo's first entry carries key 0, meaning no filter. Valida refuses bad
 * dates, and also any period that still has an unaccepted transfer of movement type 50. Filtro
 * builds the shared WHERE clause and binds its values. It is called once to get the text and again
 * after setSql. Visualizar reads the detail once, derives the per-pair summary in memory and shows
 * the report; Excel writes branch-pair totals to a sheet.
 */
#include "inventory/compras/RateioRegional.h"
#include "app/Database.h"
#include "app/Geral.h"
#include "app/Permissoes.h"
#include "framework/Cad.h"
#include "framework/Layout.h"
#include "inventory/compras/ChavesEstoque.h"
#include "reports/ExcelExport.h"
#include "reports/Report.h"
#include "reports/ReportFormat.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The same pattern serves the edit masks, the parsing in Valida and Filtro, and the report's
// period text. A blank masked field does not parse, so it yields an invalid QDate.
const QString kFormato = QStringLiteral("dd/MM/yyyy");

// Accepted transfer-out rows with their entry, source and destination.
const char *kDe = " From estMovimento M (NoLock)"
                  " Inner Join estMovimento E (NoLock) On E.idMovimento = M.idMovimentoConfirma"
                  " Inner Join estItemLocal IL (NoLock) On IL.idItemLocal = M.idItemLocal"
                  " Inner Join estItem I (NoLock) On I.idItem = IL.idItem"
                  " Inner Join estGrupo G (NoLock) On G.idGrupo = I.idGrupo"
                  " Inner Join estLocal LO (NoLock) On LO.idLocal = IL.idLocal"
                  " Inner Join tbgFilial FO (NoLock) On FO.idFilial = LO.idFilial"
                  " Inner Join estItemLocal ILD (NoLock) On ILD.idItemLocal = E.idItemLocal"
                  " Inner Join estLocal LD (NoLock) On LD.idLocal = ILD.idLocal"
                  " Inner Join tbgFilial FD (NoLock) On FD.idFilial = LD.idFilial";

// the date as the engine writes it in text (Dia below): converting tens of thousands of dates to
// local date-times in the client costs seconds
const char *kColunas = "CONCAT(M.dtMovimento, '') As dtMovimento, G.nmGrupo, I.nmItem, M.qtMovimento, ISNULL(M.vlCompraRateio, 0) As vlCompra, ISNULL(M.vlMovimento, 0) As vlVenda,"
                       " CONCAT(LO.nmLocal, ' - ', FO.nmFilial) As De, CONCAT(LD.nmLocal, ' - ', FD.nmFilial) As Para,"
                       " FO.nmFilial As nmFilialDe, FD.nmFilial As nmFilialPara";

// "coluna In (:p0, :p1, ...)" with every key bound.
QString EmLista(TQuery &q, const QString &coluna, const QList<qint64> &chaves)
{
    // Names start at :cd0 on every call, so calling EmLista again on the same query rebinds the
    // same names with the same keys.
    QStringList nomes;
    for (int i = 0; i < chaves.size(); ++i) {
        const QString n = QStringLiteral(":cd%1").arg(i);
        nomes << n;
        q.bind(n, chaves.at(i));
    }
    return QStringLiteral("%1 In (%2)").arg(coluna, nomes.join(QStringLiteral(", ")));
}

// "dd/mm/yyyy" of a date the engine wrote as text ("yyyy-mm-dd ..." or already "dd/mm/yyyy ...").
QString Dia(const QString &t)
{
    // Engine text "yyyy-mm-dd ..." is rearranged from its characters: 8–9 become the day, 5–6 the
    // month and 0–3 the year. This avoids building a date-time per row.
    if (t.size() >= 10 && t.at(4) == u'-' && t.at(7) == u'-')
        return t.mid(8, 2) + u'/' + t.mid(5, 2) + u'/' + t.left(4);
    // Text that already starts as dd/mm/yyyy is cut to its first ten characters, which drops any
    // time part.
    if (t.size() >= 10 && t.at(2) == u'/' && t.at(5) == u'/')
        return t.left(10);
    // Any other form goes through TField's date-time conversion and is formatted with kFormato.
    return TField(QString(), t).asDateTime().toString(kFormato);
}

QLineEdit *Data(QWidget *pai, const char *nome, const QDate &d)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    // Eight required digits with underscores for blanks; only the slash positions are fixed by the
    // mask.
    e->setInputMask(QStringLiteral("99/99/9999;_"));
    e->setText(d.toString(kFormato));
    e->setMaximumWidth(110);
    return e;
}
}

TfrmRateioRegional::TfrmRateioRegional(QWidget *owner) : TfrmSimples(owner)
{
    setWindowTitle(QStringLiteral("Rateio Regional"));
    Permissoes::setTag(this, CodigoJanela);
    auto *v = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    v->addLayout(f);
    const QDate hoje = Geral().DataServidor().date();
    const QDate primeiro(hoje.year(), hoje.month(), 1);
    edtDataInicial = Data(this, "edtDataInicial", primeiro);
    // The default period is the server's current month: the first day of the next month minus one
    // day gives the month's last day, whether it has 28, 29, 30 or 31 days.
    edtDataFinal = Data(this, "edtDataFinal", primeiro.addMonths(1).addDays(-1));
    f->addRow(QStringLiteral("Data Inicial"), edtDataInicial);
    f->addRow(QStringLiteral("Data Final"), edtDataFinal);
    auto combo = [this, f](const char *nome, const QString &rotulo) {
        auto *c = new QComboBox(this);
        c->setObjectName(QLatin1String(nome));
        c->setMinimumWidth(320);
        f->addRow(rotulo, c);
        return c;
    };
    cbbOrigem = combo("cbbOrigem", QStringLiteral("Filial de Saída"));
    cbbDestino = combo("cbbDestino", QStringLiteral("Filial de Destino"));
    cbbGrupo = combo("cbbGrupo", QStringLiteral("Grupo de Itens"));
    cbbTipo = combo("cbbTipo", QStringLiteral("Tipo de Itens"));
    auto *h = new QHBoxLayout;
    h->addStretch();
    btnVisualizar = Layout::Botao(this, "btnVisualizar", QStringLiteral("Visualizar"));
    btnExcel = Layout::Botao(this, "btnExcel", QStringLiteral("Excel Rateio"));
    h->addWidget(btnVisualizar);
    h->addWidget(btnExcel);
    v->addLayout(h);
    // Wraps each button action so that an exception first closes the loading message and then
    // propagates unchanged to Protegido. Without this, a failure after MSG_Carregando would leave
    // that message open.
    auto fecha = [](const std::function<void()> &acao) {
        return [acao] {
            Protegido([acao] {
                try {
                    acao();
                } catch (...) {
                    Geral().CarregandoFechar();
                    throw;
                }
            });
        };
    };
    connect(btnVisualizar, &QPushButton::clicked, this, fecha([this] { btnVisualizarClick(); }));
    connect(btnExcel, &QPushButton::clicked, this, fecha([this] { btnExcelClick(); }));

    auto enche = [](QComboBox *c, const QString &primeiro, TQuery &q, const char *chave, const char *texto) {
        c->clear();
        // The first entry's key 0 is what Filtro treats as no filter for that combo.
        c->addItem(primeiro, 0);
        for (q.open(); !q.eof(); q.next())
            c->addItem(q.field(QLatin1String(texto)).asString(), int(q.field(QLatin1String(chave)).asInteger()));
        c->setCurrentIndex(0);
    };
    {
        TQuery q;
        // The call builds the In list text before the SQL exists. The second call after setSql
        // binds the same :cdN names again.
        const QString lista = EmLista(q, QStringLiteral("L.idLocal"), ChavesEstoque::LocaisDistribuicao());
        q.setSql(QStringLiteral("Select L.idLocal, CONCAT(L.nmLocal, ' - ', F.nmFilial) As nmLocal From estLocal L (NoLock)"
                                " Inner Join tbgFilial F (NoLock) On F.idFilial = L.idFilial Where ")
                 + lista + QStringLiteral(" Order By nmLocal"));
        EmLista(q, QStringLiteral("L.idLocal"), ChavesEstoque::LocaisDistribuicao());
        enche(cbbOrigem, QStringLiteral("--TODOS OS LOCAIS"), q, "idLocal", "nmLocal");
    }
    TQuery d(QStringLiteral("Select L.idLocal, CONCAT(L.nmLocal, ' - ', F.nmFilial) As nmLocal From estLocal L (NoLock)"
                            " Inner Join tbgFilial F (NoLock) On F.idFilial = L.idFilial Order By nmLocal"));
    // Destinations are not limited to the distribution locations: any location can receive a
    // transfer.
    enche(cbbDestino, QStringLiteral("--TODOS OS LOCAIS"), d, "idLocal", "nmLocal");
    TQuery g(QStringLiteral("Select idGrupo, nmGrupo From estGrupo (NoLock) Where flDesativado = 0 Order By nmGrupo"));
    enche(cbbGrupo, QStringLiteral("--TODOS OS GRUPOS"), g, "idGrupo", "nmGrupo");
    TQuery t(QStringLiteral("Select idTipoItem, nmTipoItem From estTipoItem (NoLock) Where flAtivo = 1 Order By nmTipoItem"));
    enche(cbbTipo, QStringLiteral("-- TODOS OS TIPOS"), t, "idTipoItem", "nmTipoItem");
}

bool TfrmRateioRegional::Valida()
{
    auto &g = Geral();
    // The parsed dates are kept in members because btnVisualizarClick reuses them for the report's
    // period text.
    m_inicio = QDate::fromString(edtDataInicial->text(), kFormato);
    m_fim = QDate::fromString(edtDataFinal->text(), kFormato);
    if (!m_inicio.isValid()) {
        g.MSG_OK(QStringLiteral("Informe uma data Inicial válida"));
        edtDataInicial->setFocus();
        return false;
    }
    if (!m_fim.isValid()) {
        g.MSG_OK(QStringLiteral("Informe uma data Final válida"));
        edtDataFinal->setFocus();
        return false;
    }
    // any unaccepted transfer out of a distribution location, whatever the filters
    TQuery q;
    const QString lista = EmLista(q, QStringLiteral("IL.idLocal"), ChavesEstoque::LocaisDistribuicao());
    // Unlike Filtro, this count ignores the origin, destination, group and type combos. A pending
    // transfer anywhere among the distribution locations in the period blocks both the report and
    // the sheet.
    q.setSql(QStringLiteral("Select Count(*) As Qtd From estMovimento M (NoLock) Inner Join estItemLocal IL (NoLock) On IL.idItemLocal = M.idItemLocal"
                            " Where M.idTipoMovimento = 50 And M.idMovimentoConfirma Is Null And M.dtMovimento >= :dtInicial And M.dtMovimento < :dtFinal And ")
             + lista);
    EmLista(q, QStringLiteral("IL.idLocal"), ChavesEstoque::LocaisDistribuicao());
    q.bind(QStringLiteral(":dtInicial"), QDateTime(m_inicio, QTime(0, 0)));
    // The upper bound is midnight after the final day, used with "<". For a final day ending a
    // month, the bound is the first of the next month at 00:00, so every time on the final day is
    // included.
    q.bind(QStringLiteral(":dtFinal"), QDateTime(m_fim.addDays(1), QTime(0, 0)));
    q.open();
    if (q.field(QStringLiteral("Qtd")).asInteger() > 0) {
        g.MSG_OK(QStringLiteral("O período selecionado possui pendências nas transferências."));
        return false;
    }
    return true;
}

QString TfrmRateioRegional::Filtro(TQuery &q) const
{
    // Only accepted transfers count here (idMovimentoConfirma Is Not Null), which is the opposite
    // of the pending check in Valida.
    QString w = QStringLiteral(" Where M.idTipoMovimento = 50 And M.idMovimentoConfirma Is Not Null And M.dtMovimento >= :dtInicial And M.dtMovimento < :dtFinal And ")
                + EmLista(q, QStringLiteral("IL.idLocal"), ChavesEstoque::LocaisDistribuicao());
    // The dates are re-read from the edits instead of m_inicio and m_fim, so the filter does not
    // need Valida to have stored them.
    const QDate inicio = QDate::fromString(edtDataInicial->text(), kFormato), fim = QDate::fromString(edtDataFinal->text(), kFormato);
    q.bind(QStringLiteral(":dtInicial"), QDateTime(inicio, QTime(0, 0)));
    q.bind(QStringLiteral(":dtFinal"), QDateTime(fim.addDays(1), QTime(0, 0)));
    const struct {
        QComboBox *c;
        const char *coluna, *nome;
    } filtros[] = {{cbbOrigem, "IL.idLocal", ":idOrigem"}, {cbbDestino, "ILD.idLocal", ":idDestino"}, {cbbGrupo, "I.idGrupo", ":idGrupo"},
                   {cbbTipo, "I.idTipoItem", ":idTipoItem"}};
    for (const auto &f : filtros) {
        const int chave = TGeral::CbbChave(f.c);
        // A combo left on its first entry has key 0 and adds no condition, so its column is
        // unrestricted.
        if (chave > 0) {
            w += QStringLiteral(" And %1 = %2").arg(QLatin1String(f.coluna), QLatin1String(f.nome));
            q.bind(QLatin1String(f.nome), chave);
        }
    }
    return w;
}

void TfrmRateioRegional::AbreDetalhe(TQuery &q) const
{
    // The sort by De and Para is what LeDetalhe relies on to form one summary run per pair. With
    // another order, a pair would be split into several summary rows.
    q.setSql(QStringLiteral("Select ") + QLatin1String(kColunas) + QLatin1String(kDe) + Filtro(q) + QStringLiteral(" Order By De, Para, I.nmItem, M.dtMovimento"));
    Filtro(q);   // setSql forgot the values
    q.open();
}

void TfrmRateioRegional::AbreResumo(TQuery &q) const
{
    // The detail becomes the derived table X, grouped by the display texts De and Para. Each
    // pair's quantity, purchase value and sale value are summed.
    q.setSql(QStringLiteral("Select X.De, X.Para, Sum(X.qtMovimento) As qtMovimento, Sum(X.vlCompra) As vlCompra, Sum(X.vlVenda) As vlVenda From (Select ")
             + QLatin1String(kColunas) + QLatin1String(kDe) + Filtro(q) + QStringLiteral(") X Group By X.De, X.Para Order By X.De, X.Para"));
    Filtro(q);
    q.open();
}

void TfrmRateioRegional::AbreTotaisFiliais(TQuery &q) const
{
    // Grouping uses branch names only, so several locations of one branch merge. For example, two
    // locations of branch A sending to branch B give a single row.
    q.setSql(QStringLiteral("Select X.nmFilialDe, X.nmFilialPara, Sum(X.vlCompra) As vlCompra From (Select ") + QLatin1String(kColunas) + QLatin1String(kDe)
             + Filtro(q) + QStringLiteral(") X Group By X.nmFilialDe, X.nmFilialPara Order By X.nmFilialDe, X.nmFilialPara"));
    Filtro(q);
    q.open();
}

void TfrmRateioRegional::btnVisualizarClick()
{
    auto &g = Geral();
    if (!Valida())
        return;
    g.MSG_Carregando(QStringLiteral("Gerando Relatório...\rAguarde..."));
    // the detail read once into memory (the report walks it more than once) and the summary
    // summed from it, so the period's transfers are read a single time
    TMemoryDataSet detalhe, resumo;
    // The report gets both data sets from this single pass over the detail query.
    LeDetalhe(detalhe, resumo);
    Report rep;
    CarregaRelatorio(rep, QStringLiteral("RateioRegional.fr3"), {TGeral::DiretorioAplicacao(), g.TituloComVersao(), g.Copyright, g.Nome});
    // Each value is passed through ReportFormat::quoted before it becomes a report variable.
    rep.setVariable(QStringLiteral("periodo"), ReportFormat::quoted(QStringLiteral("De ") + m_inicio.toString(kFormato) + QStringLiteral(" até ")
                                                                    + m_fim.toString(kFormato)));
    rep.setVariable(QStringLiteral("nmOrigem"), ReportFormat::quoted(cbbOrigem->currentText()));
    rep.setVariable(QStringLiteral("nmDestino"), ReportFormat::quoted(cbbDestino->currentText()));
    rep.setVariable(QStringLiteral("nmGrupo"), ReportFormat::quoted(cbbGrupo->currentText()));
    rep.setVariable(QStringLiteral("nmTipo"), ReportFormat::quoted(cbbTipo->currentText()));
    // The names "Relatorio" and "Resumo" are the data set names the report receives.
    rep.setDataSet(QStringLiteral("Relatorio"), &detalhe);
    rep.setDataSet(QStringLiteral("Resumo"), &resumo);
    // The loading message is closed before the preview is shown.
    g.CarregandoFechar();
    rep.showPreview(this);
}

void TfrmRateioRegional::LeDetalhe(TMemoryDataSet &detalhe, TMemoryDataSet &resumo) const
{
    const struct {
        const char *nome;
        FieldKind tipo;
    } campos[] = {{"dtMovimento", FieldKind::String}, {"nmGrupo", FieldKind::String},   {"nmItem", FieldKind::String},
                  {"qtMovimento", FieldKind::Integer},  {"vlCompra", FieldKind::Float},    {"vlVenda", FieldKind::Float},
                  {"De", FieldKind::String},            {"Para", FieldKind::String},       {"nmFilialDe", FieldKind::String},
                  {"nmFilialPara", FieldKind::String}};
    // Field order and kinds mirror kColunas, because the loop below reads the query by column
    // index 0 to 9.
    for (const auto &c : campos)
        detalhe.addField(QLatin1String(c.nome), c.tipo);
    // De and Para are added without a kind, unlike the numeric fields.
    resumo.addField(QStringLiteral("De"))
        .addField(QStringLiteral("Para"))
        .addField(QStringLiteral("qtMovimento"), FieldKind::Integer)
        .addField(QStringLiteral("vlCompra"), FieldKind::Float)
        .addField(QStringLiteral("vlVenda"), FieldKind::Float);
    TQuery q;
    AbreDetalhe(q);
    // rows come sorted by source and destination: one summary row per run of the same pair
    QString de, para;
    qint64 qt = 0;
    double compra = 0, venda = 0;
    bool algum = false;
    auto fecha = [&] {
        if (algum)
            resumo.appendRow({de, para, qt, compra, venda});
    };
    for (; !q.eof(); q.next()) {
        // Indexes 6 and 7 are De and Para, 3 is the quantity, and 4 and 5 are the purchase and
        // sale values, in kColunas order.
        const QString d = q.field(6).asString(), p = q.field(7).asString();
        const qint64 quantidade = q.field(3).asInteger();
        const double vc = q.field(4).asFloat(), vv = q.field(5).asFloat();
        detalhe.appendRow({Dia(q.field(0).asString()), q.field(1).asString(), q.field(2).asString(), quantidade, vc, vv, d, p, q.field(8).asString(),
                           q.field(9).asString()});
        // A new pair closes the running totals and starts fresh ones. For example, rows A→B (qty
        // 2), A→B (qty 3), A→C (qty 1) give the summary rows A→B with 5 and A→C with 1.
        if (!algum || d != de || p != para) {
            fecha();
            de = d;
            para = p;
            qt = 0;
            compra = venda = 0;
            algum = true;
        }
        qt += quantidade;
        compra += vc;
        venda += vv;
    }
    // The last run has no following row to close it. With no rows at all, algum stays false and no
    // summary row is written.
    fecha();
}

bool TfrmRateioRegional::PreenchePlanilha(TPlanilhaExcel &planilha)
{
    // A refusal has already told the user, and the false result makes btnExcelClick close the
    // loading message without showing the workbook.
    if (!Valida())
        return false;
    TQuery q;
    AbreTotaisFiliais(q);
    planilha.setNome(QStringLiteral("Rateio"));
    const QStringList cabecalho{QStringLiteral("FILIAL PRESTADORA"), QStringLiteral("FILIAL RECEBEDORA"), QStringLiteral("TOTAL")};
    // The header goes in row 1, columns 1 to 3.
    for (int c = 0; c < cabecalho.size(); ++c)
        AddCabecalhoExcel(1, c + 1, cabecalho.at(c), planilha, clNone, 0x00D9D7D7, false, 10, true, true);
    // Data starts in row 2, one row per pair of branches, with the summed purchase value in column
    // 3.
    int linha = 2;
    for (; !q.eof(); q.next(), ++linha) {
        AddConteudoExcel(linha, 1, q.field(QStringLiteral("nmFilialDe")).asString(), false, planilha, true, false);
        AddConteudoExcel(linha, 2, q.field(QStringLiteral("nmFilialPara")).asString(), false, planilha, true, false);
        AddConteudoExcel(linha, 3, q.field(QStringLiteral("vlCompra")).asFloat(), true, planilha, false, false);
    }
    planilha.autoFit();
    return true;
}

void TfrmRateioRegional::btnExcelClick()
{
    auto &g = Geral();
    // The loading message opens before Valida runs inside PreenchePlanilha, so every exit path
    // must close it. The early return closes it, and exceptions are handled by the wrapper in the
    // constructor.
    g.MSG_Carregando(QStringLiteral("Montando Dados e excel!\rAguarde......"));
    TPastaExcel pasta;
    TPlanilhaExcel &planilha = pasta.addSheet(QStringLiteral("Rateio"));
    if (!PreenchePlanilha(planilha)) {
        g.CarregandoFechar();
        return;
    }
    g.CarregandoFechar();
    pasta.show();
}
