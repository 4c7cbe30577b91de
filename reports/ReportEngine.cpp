/*
 * Turns a report template and its data sets into prepared pages, spreadsheet tables, images and
 * barcodes. compile() splits each visible template page into sections (header, groups, master,
 * details, footer) and compiles the bracketed expressions of memos, barcodes, pictures and group
 * conditions into nodes. Through the resolver callbacks it also registers data sets, fields and
 * aggregates, then derives a table per data band. run() lays the pages out: each section walks its
 * master rows, closes and opens groups when condition values change, prints linked detail rows
 * from a cached copy, and breaks pages when a band does not fit. Placement shares mutable state:
 * the current page and y, each data set's current and previous row, and the aggregate
 * accumulators.
 */
#include "reports/ReportEngine.h"
#include "reports/Report.h"
#include "reports/ReportBarcode.h"
#include "reports/ReportError.h"
#include "reports/ReportFormat.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <cmath>

using ReportExpr::ExpressionError;
using ReportExpr::Node;
using ReportExpr::NodePtr;

namespace {

// Written into text wherever the total page count is asked for. Items holding it get hasTotalPages
// set and lose their typed value, and bandHeight measures it as "999".
constexpr QChar kTotalPagesMark(0xE000);
// textHeight takes kPadX off both sides of the width and adds kPadY above and below the measured
// text.
constexpr double kPadX = 0.5;    // mm inside a memo's frame
constexpr double kPadY = 0.3;

// A text with [expressions]: the literal parts (first = false) and the expressions (first = true).
// Brackets inside quotes do not count; a '[' without its ']' is plain text.
QList<QPair<bool, QString>> splitText(const QString &text)
{
    // Example: "Total: [SUM([Valor])] un" gives the literal "Total: ", the expression
    // "SUM([Valor])" and the literal " un". "a [b" has no closing bracket, so it stays entirely
    // literal.
    QList<QPair<bool, QString>> parts;
    QString lit;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != QLatin1Char('[')) {
            lit += c;
            ++i;
            continue;
        }
        // Looks for the bracket that closes the one at i, counting nested brackets. Text inside
        // quotes is skipped, so "['a]']" is one expression.
        int depth = 0, j = i;
        QChar quote;
        for (; j < text.size(); ++j) {
            const QChar d = text[j];
            if (!quote.isNull()) {
                if (d == quote)
                    quote = QChar();
                continue;
            }
            if (d == QLatin1Char('\'') || d == QLatin1Char('"'))
                quote = d;
            else if (d == QLatin1Char('['))
                ++depth;
            else if (d == QLatin1Char(']') && --depth == 0)
                break;
        }
        // With no closing bracket, the rest of the text from the '[' on is literal and scanning
        // stops.
        if (j >= text.size()) {
            lit += text.mid(i);
            break;
        }
        // The pending literal is flushed first so that the parts keep the order of the text.
        if (!lit.isEmpty()) {
            parts.append({false, lit});
            lit.clear();
        }
        // The brackets are stripped and the blanks around the expression trimmed.
        parts.append({true, text.mid(i + 1, j - i - 1).trimmed()});
        i = j + 1;
    }
    if (!lit.isEmpty())
        parts.append({false, lit});
    return parts;
}

QString bandTypeName(BandType t)
{
    switch (t) {
    case BandType::ReportTitle: return QStringLiteral("ReportTitle");
    case BandType::PageHeader: return QStringLiteral("PageHeader");
    case BandType::Header: return QStringLiteral("Header");
    case BandType::GroupHeader: return QStringLiteral("GroupHeader");
    case BandType::MasterData: return QStringLiteral("MasterData");
    case BandType::DetailData: return QStringLiteral("DetailData");
    case BandType::GroupFooter: return QStringLiteral("GroupFooter");
    case BandType::Footer: return QStringLiteral("Footer");
    case BandType::PageFooter: return QStringLiteral("PageFooter");
    case BandType::Summary: return QStringLiteral("Summary");
    }
    return QString();
}

QString objectTypeName(ObjectType t)
{
    switch (t) {
    case ObjectType::Memo: return QStringLiteral("Memo");
    case ObjectType::Line: return QStringLiteral("Line");
    case ObjectType::Box: return QStringLiteral("Box");
    case ObjectType::Picture: return QStringLiteral("Picture");
    case ObjectType::Barcode: return QStringLiteral("Barcode");
    }
    return QString();
}

QString bandLabel(const ReportBand &b) { return b.name.isEmpty() ? bandTypeName(b.type) : b.name; }

// "objeto 'Telefones' da banda 'Dados'"; objects without a name by their type and position.
QString objectLabel(const ReportBand &b, int index)
{
    const ReportObject &o = b.objects[index];
    // An unnamed object is named by its type and 1-based position in the band, for example "Memo
    // 3" for the band's third object.
    const QString name = o.name.isEmpty() ? QStringLiteral("%1 %2").arg(objectTypeName(o.type)).arg(index + 1) : o.name;
    return QStringLiteral("objeto '%1' da banda '%2'").arg(name, bandLabel(b));
}

// Only the template's file name, without its folder, goes into the message.
[[noreturn]] void unreadable(const QString &file, const QString &where, const QString &expression, const QString &why)
{
    throw ReportError(QStringLiteral("Modelo %1, %2: não foi possível ler a expressão [%3]: %4").arg(QFileInfo(file).fileName(), where, expression, why));
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    // A NULL equals only another NULL.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (a.typeId() == b.typeId())
        return a == b;
    // Values of different types are compared as numbers when both convert, so qint64 5 matches
    // double 5.0; otherwise their texts are compared.
    double x, y;
    if (ReportFormat::toNumber(a, &x) && ReportFormat::toNumber(b, &y))
        return x == y;
    return a.toString() == b.toString();
}

}

void checkTemplate(const ReportTemplate &t)
{
    // A default Resolver checks syntax only; data set and field names are not looked up, so this
    // runs without any data.
    ReportExpr::Resolver syntaxOnly;
    auto check = [&](const QString &expr, const QString &where) {
        try {
            ReportExpr::parse(expr, syntaxOnly);
        } catch (const ExpressionError &e) {
            unreadable(t.fileName, where, expr, e.why);
        }
    };
    for (const ReportPage &p : t.pages) {
        for (const ReportBand &b : p.bands) {
            if (b.type == BandType::GroupHeader)
                check(b.condition, QStringLiteral("condição do grupo '%1'").arg(bandLabel(b)));
            for (int k = 0; k < b.objects.size(); ++k) {
                const ReportObject &o = b.objects[k];
                if (o.type == ObjectType::Memo || o.type == ObjectType::Barcode) {
                    for (const auto &part : splitText(o.text))
                        if (part.first && !ReportExpr::couldBeVariableName(part.second))
                            check(part.second, objectLabel(b, k));
                }
                if (o.type == ObjectType::Picture && !o.field.isEmpty())
                    check(o.field, objectLabel(b, k));
                // The display format is checked for every object type, including lines and boxes.
                if (!ReportFormat::isKnownFormat(o.format))
                    throw ReportError(QStringLiteral("Modelo %1, %2: formato de exibição desconhecido: %3")
                                          .arg(QFileInfo(t.fileName).fileName(), objectLabel(b, k), o.format));
            }
        }
    }
}

// ---------- engine ----------

void ReportEngine::DsState::readRow()
{
    const int n = ds->fieldCount();
    cur.resize(n);
    // At the end of the data every field reads as Null, so bands printed after the last row show
    // empty values instead of stale ones.
    if (ds->eof()) {
        for (auto &v : cur)
            v = QVariant();
        return;
    }
    for (int k = 0; k < n; ++k)
        cur[k] = ds->value(k);
}

// out writes straight into the report's page store. ref is a 1×1 image used only as the paint
// device for font measurement.
ReportEngine::ReportEngine(Report &r) : rep(r), out(r.m_pages), ref(1, 1, QImage::Format_RGB32)
{
    // Dots per metre is the DPI divided by 0.0254 m per inch, so font metrics come out at kRefDpi.
    ref.setDotsPerMeterX(qRound(kRefDpi / 0.0254));
    ref.setDotsPerMeterY(qRound(kRefDpi / 0.0254));
}

ReportEngine::~ReportEngine() = default;

QString ReportEngine::templateName() const { return QFileInfo(rep.fileName()).fileName(); }

int ReportEngine::dataSetIndex(const QString &name)
{
    // Known data sets are found case-insensitively. compile() registers every data set its bands
    // and expressions use, so layout only looks them up.
    for (size_t k = 0; k < ds.size(); ++k)
        if (ds[k].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(k);
    // On first use a data set is moved to its first row and that row is read, so expressions have
    // values even before layout starts.
    TReportDataSet *d = rep.dataSet(name);
    if (!d)
        throw ReportError(QStringLiteral("O relatório %1 usa o conjunto de dados '%2', que não foi informado.").arg(templateName(), name));
    DsState st;
    st.name = name;
    st.ds = d;
    d->first();
    st.readRow();
    ds.push_back(std::move(st));
    return int(ds.size() - 1);
}

void ReportEngine::resolveField(Node &n, const QString &dataSet, const QString &field)
{
    n.ds = dataSetIndex(dataSet);
    n.field = ds[n.ds].ds->fieldIndex(field);
    n.name = field;
    // The parser calls this for each data-set field reference; an unknown field stops compilation
    // with the template's name in the message.
    if (n.field < 0)
        throw ReportError(QStringLiteral("O relatório %1 usa o campo \"%2\" do conjunto de dados '%3', que não o possui.")
                              .arg(templateName(), field, dataSet));
}

void ReportEngine::resolveVariable(Node &n)
{
    // Outside strict mode (picture fields, variable bodies) any name is accepted, and an unknown
    // variable prints empty when evaluated.
    if (!strictVariables)
        return;
    for (const auto &v : rep.m_variables)
        if (v.first.compare(n.name, Qt::CaseInsensitive) == 0)
            return;
    throw ExpressionError{QStringLiteral("variável desconhecida: %1").arg(n.name)};
}

int ReportEngine::addAggregate(const QString &func, NodePtr arg, const QString &bandName)
{
    Aggregate a;
    a.func = func;
    a.arg = std::move(arg);
    a.page = curPage;
    // Aggregates are accepted only while compile() is working on a page; curPage ties the
    // accumulator to that template page.
    if (curPage < 0)
        throw ExpressionError{QStringLiteral("%1 só pode ser usado no modelo").arg(func)};
    CPage &cp = pages[curPage];
    const CBand *owner = curBand >= 0 ? &cp.bands[curBand] : nullptr;
    if (!bandName.isEmpty()) {
        // When band names repeat, the last one found is used, and it must be a master data band.
        for (size_t k = 0; k < cp.bands.size(); ++k)
            if (cp.bands[k].band->name.compare(bandName, Qt::CaseInsensitive) == 0)
                a.master = int(k);
        if (a.master < 0 || cp.bands[a.master].band->type != BandType::MasterData)
            throw ReportError(QStringLiteral("Banda de dados '%1' não encontrada no relatório %2.").arg(bandName, templateName()));
    } else if (owner && owner->master >= 0) {
        // Without a band name, an aggregate inside a section's band counts that section's master
        // rows. Outside any section it falls back to the page's first section.
        a.master = owner->master;
    } else if (!cp.sections.empty()) {
        a.master = cp.sections.front().master;
    }
    // An aggregate with no owning band is treated as one in the summary, so it spans the whole
    // template page.
    const BandType t = owner ? owner->band->type : BandType::Summary;
    if (t == BandType::GroupFooter || t == BandType::GroupHeader) {
        a.scope = AggScope::Group;
        // groupBand is set to the group header even when the aggregate sits in that group's
        // footer, so resets at group openings match both.
        for (const Section &s : cp.sections)
            for (size_t g = 0; g < s.groups.size(); ++g)
                if (s.groups[g] == curBand || s.groupFooters[g] == curBand)
                    a.groupBand = s.groups[g];
    } else if (t == BandType::Footer || t == BandType::Header) {
        a.scope = AggScope::Footer;
    } else if (t == BandType::PageFooter || t == BandType::PageHeader) {
        a.scope = AggScope::Page;
    } else {
        a.scope = AggScope::Report;
    }
    aggs.push_back(std::move(a));
    return int(aggs.size() - 1);
}

QVariant ReportEngine::fieldValue(const Node &n)
{
    const DsState &s = ds[n.ds];
    // usePrev is set while group and section footers print, so they see the row that ended the
    // group rather than the one that started the next.
    const QVector<QVariant> &row = s.usePrev ? s.prev : s.cur;
    return n.field < row.size() ? row[n.field] : QVariant();
}

QVariant ReportEngine::builtinValue(Node::Kind kind)
{
    switch (kind) {
    // Pages are appended before anything is placed on them, so the count is the running 1-based
    // number of the page being filled across all template pages.
    case Node::PageNo: return qint64(out.pages.size());
    case Node::TotalPages: return QString(kTotalPagesMark);
    case Node::LineNo: return qint64(lineNo);
    case Node::Date:
    case Node::Time: {
        // The clock is read once per engine, so every page of one run shows the same date and
        // time.
        if (!now)
            now = Report::now();
        if (kind == Node::Date)
            return now->date().startOfDay();
        // The date is given as the start of its day (a QDateTime); the time is given as text.
        return now->time().toString(QStringLiteral("HH:mm:ss"));
    }
    default: return QVariant();
    }
}

QVariant ReportEngine::aggregateValue(int index)
{
    const Aggregate &a = aggs[index];
    if (a.func == QLatin1String("SUM"))
        return a.sum;
    if (a.func == QLatin1String("COUNT"))
        return a.count;
    // Example: values 2, 4 and NULL give sum 6 and count 2, so AVG is 3.0. With no counted values
    // AVG is 0.0.
    if (a.func == QLatin1String("AVG"))
        return a.count ? QVariant(a.sum / double(a.count)) : QVariant(0.0);
    // Any function other than SUM, COUNT, AVG and MIN returns the maximum.
    return a.func == QLatin1String("MIN") ? a.min : a.max;
}

NodePtr ReportEngine::compileExpression(const QString &text) { return ReportExpr::parse(text, *this); }

void ReportEngine::compileText(Segments &t, const QString &text, const QString &where)
{
    for (const auto &part : splitText(text)) {
        // Literal parts carry no node; render copies their text unchanged.
        if (!part.first) {
            t.push_back({part.second, nullptr});
            continue;
        }
        const QString &inner = part.second;
        NodePtr n;
        // a variable's name may hold blanks and accents ("Margem superior")
        for (const auto &v : rep.m_variables)
            if (v.first.compare(inner, Qt::CaseInsensitive) == 0) {
                // A whole bracket that matches a variable name, case-insensitively, becomes a
                // variable node without parsing, so names with blanks or accents work.
                n = std::make_unique<Node>();
                n->kind = Node::Var;
                n->name = inner;
            }
        if (!n) {
            // Strict mode makes an unknown bare name fail here, at compile time. The flag is
            // cleared on both the error and the success path.
            strictVariables = true;
            try {
                n = compileExpression(inner);
            } catch (const ExpressionError &e) {
                strictVariables = false;
                unreadable(rep.fileName(), where, inner, e.why);
            }
            strictVariables = false;
        }
        t.push_back({QString(), std::move(n)});
    }
}

QVariant ReportEngine::evalVariable(const QString &name)
{
    // Variables are compiled once and cached by lowercased name; names that match no variable are
    // cached as null too.
    const QString key = name.toLower();
    auto it = varCache.find(key);
    if (it == varCache.end()) {
        std::shared_ptr<Node> n;
        for (const auto &v : rep.m_variables)
            if (v.first.compare(name, Qt::CaseInsensitive) == 0) {
                const QString expr = v.second.trimmed();
                try {
                    // Parsing a variable may also resolve fields and aggregates; a ReportError
                    // from an unknown data set or field makes the body literal text instead.
                    n = std::shared_ptr<Node>(compileExpression(expr).release());
                    // a bare word that names no variable is text given without quotes
                    if (n->kind == Node::Var) {
                        // Example: a body of Matriz parses as a variable node. If no variable is
                        // named Matriz, the variable prints the text Matriz.
                        bool known = false;
                        for (const auto &w : rep.m_variables)
                            known |= w.first.compare(n->name, Qt::CaseInsensitive) == 0;
                        if (!known) {
                            n = std::make_shared<Node>();
                            n->lit = v.second;
                        }
                    }
                } catch (const ExpressionError &) {
                    // not an expression: the text as it was given
                    n = std::make_shared<Node>();
                    n->lit = v.second;
                } catch (const ReportError &) {
                    n = std::make_shared<Node>();
                    n->lit = v.second;
                }
            }
        it = varCache.insert(key, n);
    }
    // A name with no variable behind it prints as Null.
    if (!it.value())
        return QVariant();   // a variable nobody set prints empty
    // The nesting limit of 16 catches variables that refer to each other, for example A set to [B]
    // and B set to [A], before the stack grows without bound.
    if (++varDepth > 16) {
        --varDepth;
        throw ReportError(QStringLiteral("A variável '%1' do relatório refere-se a si mesma.").arg(name));
    }
    const QVariant v = eval(*it.value());
    --varDepth;
    return v;
}

QString ReportEngine::render(const Segments &t, const QString &format, QVariant *single)
{
    // A text that is a single expression keeps its typed value for the caller (memo values and
    // table cells); mixed texts are concatenated.
    if (t.size() == 1 && t[0].second) {
        const QVariant v = eval(*t[0].second);
        if (single)
            *single = v;
        return ReportFormat::apply(format, v);
    }
    QString s;
    for (const auto &seg : t)
        s += seg.second ? ReportFormat::apply(format, eval(*seg.second)) : seg.first;
    // Each expression part is formatted with the object's one format. Example: "[Qtd] un" with a
    // number format formats only the value of Qtd.
    return s;
}

void ReportEngine::compile()
{
    const QList<ReportPage> &tp = rep.m_template.pages;
    // Bands are pushed one per template band in the same order, so band indices in CPage equal
    // indices in the template page.
    pages.clear();
    for (const ReportPage &p : tp) {
        pages.emplace_back();
        CPage &cp = pages.back();
        cp.page = &p;
        // An invisible page keeps an empty CPage, so page indices still line up with the template.
        if (!p.visible)
            continue;
        // bands and sections
        Section cur;
        // A section is kept only once it has a master band; a header or groups left without one is
        // an error.
        auto flush = [&] {
            if (cur.master >= 0)
                cp.sections.push_back(cur);
            else if (cur.header >= 0 || !cur.groups.empty())
                throw ReportError(QStringLiteral("Modelo %1: cabeçalho sem banda de dados.").arg(templateName()));
            cur = Section();
        };
        for (int k = 0; k < p.bands.size(); ++k) {
            const ReportBand &b = p.bands[k];
            CBand cb;
            cb.band = &b;
            cp.bands.push_back(std::move(cb));
            switch (b.type) {
            case BandType::ReportTitle: cp.title = k; break;
            case BandType::PageHeader: cp.pageHeader = k; break;
            case BandType::PageFooter: cp.pageFooter = k; break;
            case BandType::Summary: cp.summary = k; break;
            case BandType::Header:
                // A new Header closes any section already in progress. Example: Header,
                // MasterData, Footer, Header, MasterData gives two sections.
                if (cur.master >= 0 || cur.header >= 0 || !cur.groups.empty())
                    flush();
                cur.header = k;
                break;
            case BandType::GroupHeader:
                // A group header after a master band starts a new section, so groups always lead
                // their master.
                if (cur.master >= 0)
                    flush();
                cur.groups.push_back(k);
                cur.groupFooters.push_back(-1);
                break;
            case BandType::MasterData:
                if (cur.master >= 0)
                    flush();
                cur.master = k;
                break;
            case BandType::DetailData:
            case BandType::GroupFooter:
            case BandType::Footer: {
                // Detail, group footer and footer bands need a master band already in the current
                // section.
                if (cur.master < 0)
                    throw ReportError(QStringLiteral("Modelo %1: a banda '%2' deve vir depois de uma banda de dados.").arg(templateName(), b.name));
                if (b.type == BandType::DetailData) {
                    cur.details.push_back(k);
                } else if (b.type == BandType::Footer) {
                    cur.footer = k;
                } else {
                    int g = -1;
                    // A named footer goes to the innermost group of that name. An unnamed one goes
                    // to the innermost group still without a footer: with groups A and B, the
                    // first unnamed footer closes B and the next one A.
                    for (int q = int(cur.groups.size()) - 1; q >= 0; --q) {
                        const ReportBand &gh = p.bands[cur.groups[q]];
                        if (b.group.isEmpty() ? cur.groupFooters[q] < 0 : gh.name.compare(b.group, Qt::CaseInsensitive) == 0) {
                            g = q;
                            break;
                        }
                    }
                    if (g < 0)
                        throw ReportError(QStringLiteral("Modelo %1: rodapé de grupo '%2' sem cabeçalho de grupo.").arg(templateName(), b.name));
                    cur.groupFooters[g] = k;
                }
                break;
            }
            }
        }
        // The last section on the page is flushed here; bands after the last data band join no
        // section.
        flush();
        for (const Section &s : cp.sections) {
            // Each band of a section records its master index; aggregates and detail links read it
            // later.
            auto own = [&](int b) {
                if (b >= 0)
                    cp.bands[b].master = s.master;
            };
            own(s.header);
            own(s.master);
            own(s.footer);
            for (int g : s.groups)
                own(g);
            for (int g : s.groupFooters)
                own(g);
            for (int d : s.details)
                own(d);
        }
    }
    // objects (after every page's sections are known: aggregates look them up)
    for (size_t pi = 0; pi < pages.size(); ++pi) {
        CPage &cp = pages[pi];
        // Objects are compiled only after every page's sections are known, because addAggregate
        // looks up the section masters.
        if (!cp.page->visible)
            continue;
        curPage = int(pi);
        for (size_t bi = 0; bi < cp.bands.size(); ++bi) {
            CBand &cb = cp.bands[bi];
            curBand = int(bi);
            const ReportBand &b = *cb.band;
            if (b.type == BandType::MasterData || b.type == BandType::DetailData) {
                // Registering the data set here also moves it to its first row before layout
                // begins.
                const int d = dataSetIndex(b.dataSet);
                if (b.type == BandType::DetailData) {
                    cb.detailDs = d;
                    if (!b.link.isEmpty()) {
                        // A link has the form detailField=masterField. Both names are looked up in
                        // their data sets, and anything that does not resolve to two fields is
                        // rejected.
                        const QStringList parts = b.link.split(QLatin1Char('='));
                        const int m = dataSetIndex(cp.bands[cb.master].band->dataSet);
                        if (parts.size() == 2) {
                            cb.linkDetailField = ds[d].ds->fieldIndex(parts[0].trimmed());
                            cb.linkMasterField = ds[m].ds->fieldIndex(parts[1].trimmed());
                        }
                        if (cb.linkDetailField < 0 || cb.linkMasterField < 0)
                            throw ReportError(QStringLiteral("Modelo %1: ligação inválida na banda '%2': %3").arg(templateName(), b.name, b.link));
                    }
                }
            }
            if (b.type == BandType::GroupHeader) {
                strictVariables = true;
                try {
                    // Group conditions are compiled in strict mode, so an unknown bare name is an
                    // error rather than an empty variable.
                    cb.condition = compileExpression(b.condition);
                } catch (const ExpressionError &f) {
                    strictVariables = false;
                    throw ReportError(QStringLiteral("Modelo %1: condição de grupo inválida '%2': %3").arg(templateName(), b.condition, f.why));
                }
                strictVariables = false;
            }
            for (int k = 0; k < b.objects.size(); ++k) {
                const ReportObject &o = b.objects[k];
                CObject co;
                co.obj = &o;
                // Each object's style is added to the output once, and its index is reused for
                // every item placed from the object.
                co.style = out.addStyle(o.style);
                if (o.type == ObjectType::Memo || o.type == ObjectType::Barcode)
                    compileText(co.text, o.text, objectLabel(b, k));
                // One stretching memo makes bandHeight measure the whole band for each row.
                if (o.type == ObjectType::Memo && o.stretch)
                    cb.stretches = true;
                if (o.type == ObjectType::Picture) {
                    if (!o.field.isEmpty()) {
                        // Picture fields are compiled without strict mode. The expression's value
                        // is loaded as image bytes when the band is placed.
                        try {
                            co.field = compileExpression(o.field);
                        } catch (const ExpressionError &f) {
                            throw ReportError(QStringLiteral("Modelo %1: campo de imagem inválido '%2': %3").arg(templateName(), o.field, f.why));
                        }
                    } else if (!o.file.isEmpty()) {
                        QString path = o.file;
                        // A relative picture path is resolved against the template's folder. An
                        // image that fails to load leaves no image, and the object is skipped when
                        // placed.
                        if (QFileInfo(path).isRelative())
                            path = QFileInfo(rep.fileName()).absoluteDir().filePath(o.file);
                        QImage img(path);
                        if (!img.isNull()) {
                            out.images.append(img);
                            co.image = int(out.images.size() - 1);
                        }
                    }
                }
                cb.objects.push_back(std::move(co));
            }
        }
        // Resetting curBand makes aggregates compiled later, from variable bodies during layout,
        // count as summary (report) scope.
        curBand = -1;
    }
    compileTables();
}

// The data bands as tables for the spreadsheet export: a column per memo that shows data, named
// by the column title printed above it (the section's header or the page header).
void ReportEngine::compileTables()
{
    for (CPage &cp : pages) {
        if (!cp.page->visible)
            continue;
        for (const Section &s : cp.sections) {
            // The master band and each detail band get their own table.
            std::vector<int> dataBands{s.master};
            dataBands.insert(dataBands.end(), s.details.begin(), s.details.end());
            // literal memos that may title a column
            std::vector<const ReportObject *> titles;
            // Only literal memos (no brackets) in the section header or the page header can title
            // columns.
            for (int hb : {s.header, cp.pageHeader})
                if (hb >= 0)
                    for (const ReportObject &o : cp.bands[hb].band->objects)
                        if (o.type == ObjectType::Memo && !o.text.trimmed().isEmpty() && !o.text.contains(QLatin1Char('[')))
                            titles.push_back(&o);
            for (int bi : dataBands) {
                CBand &cb = cp.bands[bi];
                PreparedTable table;
                table.name = bandLabel(*cb.band);
                if (bi == s.master) {
                    // A master table starts with one column per group. It is titled from the
                    // condition field's label when the condition is a plain field, otherwise from
                    // the group band.
                    for (int g : s.groups) {
                        const Node *c = cp.bands[g].condition.get();
                        QString title = bandLabel(*cp.bands[g].band);
                        if (c && c->kind == Node::Field)
                            title = ds[c->ds].ds->fieldInfo(c->field).label;
                        table.headers << title;
                        table.formats << QString();
                        table.styles << -1;
                    }
                    // place fills these leading cells from groupValues.
                    cb.groupColumns = int(s.groups.size());
                }
                std::vector<CObject *> cols;
                for (CObject &o : cb.objects) {
                    if (o.obj->type != ObjectType::Memo)
                        continue;
                    bool hasExpr = false;
                    for (const auto &seg : o.text)
                        hasExpr |= bool(seg.second);
                    if (hasExpr)
                        cols.push_back(&o);
                }
                // Columns go left to right; a stable sort keeps object order for memos at the same
                // left edge.
                std::stable_sort(cols.begin(), cols.end(), [](const CObject *a, const CObject *b) { return a->obj->rect.left() < b->obj->rect.left(); });
                for (CObject *o : cols) {
                    const QRectF r = o->obj->rect;
                    const ReportObject *best = nullptr;
                    // A title must cover more than half of the wider of the two boxes. Example:
                    // memo 20–50 mm and title 25–55 mm overlap 25 / 30 = 0.83 and match; a title
                    // at 40–90 mm scores 10 / 50 = 0.2 and does not.
                    double bestScore = 0.5;
                    for (const ReportObject *t : titles) {
                        const double overlap = std::min(r.right(), t->rect.right()) - std::max(r.left(), t->rect.left());
                        // The 0.01 mm floor keeps zero-width objects from dividing by zero.
                        const double score = overlap / std::max({r.width(), t->rect.width(), 0.01});
                        if (score > bestScore) {
                            bestScore = score;
                            best = t;
                        }
                    }
                    QString title;
                    // Fallback titles: the matching literal text, else the field label of a
                    // single-field memo, else "Coluna n" by position.
                    if (best)
                        title = best->text.trimmed();
                    else if (o->singleExpression() && o->text[0].second->kind == Node::Field)
                        title = ds[o->text[0].second->ds].ds->fieldInfo(o->text[0].second->field).label;
                    else
                        title = QStringLiteral("Coluna %1").arg(table.headers.size() + 1);
                    o->column = int(table.headers.size());
                    table.headers << title;
                    table.formats << o->obj->format;
                    table.styles << o->style;
                }
                // A band with no memo that shows data gets no table, and its group columns are
                // dropped with it.
                if (cols.empty())
                    continue;
                cb.table = int(out.tables.size());
                out.tables.append(table);
            }
        }
    }
}

double ReportEngine::textHeight(const CObject &o, const QString &text, double widthMm) const
{
    const QFont &f = out.styles[o.style].font;
    // Measuring on the reference image makes heights independent of any screen or printer.
    QFontMetricsF fm(f, const_cast<QImage *>(&ref));
    const double pxPerMm = kRefDpi / 25.4;
    const int flags = int(o.obj->style.align) | (o.obj->style.wrap ? Qt::TextWordWrap : 0);
    // The height is unbounded (1e7 px), so wrapped text reports its full height. The width is at
    // least 1 px even for very narrow memos.
    const QRectF r = fm.boundingRect(QRectF(0, 0, std::max(1.0, (widthMm - 2 * kPadX) * pxPerMm), 1e7), flags, text);
    return r.height() / pxPerMm + 2 * kPadY;
}

double ReportEngine::bandHeight(const CBand &b)
{
    double h = b.band->height;
    // Bands without stretching memos keep their design height and skip the text measurement.
    if (!b.stretches)
        return h;
    for (const CObject &o : b.objects) {
        if (o.obj->type != ObjectType::Memo || !o.obj->stretch)
            continue;
        // The memo is rendered from the current rows before placing. The page-total mark is
        // measured as "999", so the band reserves room for three digits.
        const QString text = render(o.text, o.obj->format, nullptr).replace(kTotalPagesMark, QStringLiteral("999"));
        // The band grows to the lowest bottom any stretched memo needs, counted from the band's
        // top.
        const double need = o.obj->rect.top() + textHeight(o, text, o.obj->rect.width());
        h = std::max(h, need);
    }
    return h;
}

void ReportEngine::place(const CBand &b, double h, bool zebra)
{
    // grow is the height gained over the design; objects that stretch or that touch the band's
    // bottom grow by this much.
    const double grow = h - b.band->height;
    // The stripe is a full-width box added before the band's objects, so it is drawn beneath them.
    if (zebra && b.band->evenColor.isValid()) {
        ReportStyle st;
        st.fill = b.band->evenColor;
        PreparedItem bg;
        bg.type = ObjectType::Box;
        bg.rect = QRectF(left, y, width, h);
        bg.style = out.addStyle(st);
        page->items.append(bg);
    }
    // Every placement of a band that has a table adds exactly one table row, even when all its
    // cells are empty.
    PreparedTable *table = b.table >= 0 ? &out.tables[b.table] : nullptr;
    QVector<QVariant> row;
    if (table) {
        row.resize(table->headers.size());
        for (int g = 0; g < b.groupColumns && g < int(groupValues.size()); ++g)
            row[g] = groupValues[g];
    }
    for (const CObject &o : b.objects) {
        const ReportObject &obj = *o.obj;
        PreparedItem it;
        it.type = obj.type;
        it.style = o.style;
        // Object rectangles are relative to the band; they are moved to the page margin and the
        // current y.
        QRectF r = obj.rect.translated(left, y);
        // objects that reach the band's bottom grow with it (table cells keep their frames)
        if (grow > 0 && (obj.stretch || std::abs(obj.rect.bottom() - b.band->height) < 0.01))
            r.setHeight(r.height() + grow);
        it.rect = r;
        it.lineWidth = obj.lineWidth;
        it.keepAspect = obj.keepAspect;
        switch (obj.type) {
        case ObjectType::Memo:
            // render fills it.value only when the memo is a single expression; otherwise the value
            // stays empty.
            it.text = render(o.text, obj.format, &it.value);
            it.format = obj.format;
            it.hasTotalPages = it.text.contains(kTotalPagesMark);
            // An item with the page-total mark has no typed value, so tables and exports fall back
            // to its text.
            if (it.hasTotalPages)
                it.value = QVariant();
            // a typed value keeps its type in the table; texts as shown (formatted)
            if (table && o.column >= 0)
                row[o.column] = o.singleExpression() && it.value.typeId() != QMetaType::QString ? it.value : QVariant(it.text);
            break;
        case ObjectType::Picture:
            // Each placement of a data-bound picture adds a new image to the output; a value that
            // is not image bytes, or does not decode, places nothing.
            if (o.field) {
                const QVariant v = eval(*o.field);
                QImage img;
                if (v.typeId() == QMetaType::QByteArray)
                    img.loadFromData(v.toByteArray());
                if (img.isNull())
                    continue;
                out.images.append(img);
                it.image = int(out.images.size() - 1);
            } else {
                // A file picture that failed to load at compile time is skipped.
                if (o.image < 0)
                    continue;
                it.image = o.image;
            }
            break;
        case ObjectType::Barcode: {
            // Barcode data is rendered without a format; empty data places no barcode at all.
            const QString data = render(o.text, QString(), nullptr);
            if (data.isEmpty())
                continue;
            out.barcodes.append(encodeBarcode(obj.barcodeType, data, obj.showText));
            it.barcode = int(out.barcodes.size() - 1);
            break;
        }
        case ObjectType::Line:
        case ObjectType::Box: break;
        }
        page->items.append(std::move(it));
    }
    // The table row is added after all objects, so its cells hold this placement's values.
    if (table)
        table->rows.append(row);
    // y moves by the band's placed height, stretch included.
    y += h;
}

void ReportEngine::resetAggregates(AggScope scope, int groupBand)
{
    // Only accumulators of the page being laid out are reset; group scope also needs the matching
    // group header.
    for (Aggregate &a : aggs)
        if (a.page == pageIdx && a.scope == scope && (scope != AggScope::Group || a.groupBand == groupBand))
            a.reset();
}

void ReportEngine::accumulate(int master)
{
    for (Aggregate &a : aggs) {
        // Scope only decides when an aggregate resets. Accumulation happens on every printed row
        // of its master band.
        if (a.page != pageIdx || a.master != master)
            continue;
        if (a.func == QLatin1String("COUNT")) {
            // COUNT with no argument counts every row; with an argument it counts the rows where
            // the argument is not NULL.
            if (!a.arg || !eval(*a.arg).isNull())
                ++a.count;
            continue;
        }
        const QVariant v = eval(*a.arg);
        if (v.isNull())
            continue;
        double x = 0;
        // Non-numeric values add nothing to the sum or the count but still take part in MIN and
        // MAX.
        const bool isNum = ReportFormat::toNumber(v, &x);
        if (isNum) {
            a.sum += x;
            ++a.count;
        }
        // Ordering: numerically when both values convert, chronologically when both are QDateTime,
        // otherwise by case-insensitive text.
        auto less = [](const QVariant &p, const QVariant &q) {
            double u, w;
            if (ReportFormat::toNumber(p, &u) && ReportFormat::toNumber(q, &w))
                return u < w;
            if (p.typeId() == QMetaType::QDateTime && q.typeId() == QMetaType::QDateTime)
                return p.toDateTime() < q.toDateTime();
            return QString::compare(p.toString(), q.toString(), Qt::CaseInsensitive) < 0;
        };
        if (a.min.isNull() || less(v, a.min))
            a.min = v;
        if (a.max.isNull() || less(a.max, v))
            a.max = v;
    }
}

void ReportEngine::startPage(bool first)
{
    const CPage &cp = pages[pageIdx];
    const ReportPage &tp = *cp.page;
    PreparedPage pp;
    pp.paperCode = tp.paperCode;
    pp.paperSize = tp.paperSize;
    pp.orientation = tp.orientation;
    out.pages.append(pp);
    // page points at the prepared page now being filled; all placements go to it until the next
    // startPage.
    page = &out.pages.last();
    const QSizeF sz = tp.pageSize();
    left = tp.margins.left();
    width = sz.width() - tp.margins.left() - tp.margins.right();
    top = tp.margins.top();
    y = top;
    bottom = sz.height() - tp.margins.bottom();
    // The body area ends above the page footer at its design height, because the footer is pinned
    // to the bottom margin.
    if (cp.pageFooter >= 0)
        bottom -= cp.bands[cp.pageFooter].band->height;
    pageHasBody = false;
    // Page-scoped aggregates start from zero on each new prepared page.
    resetAggregates(AggScope::Page);
    // The report title prints only on a template page's first prepared page, above the page
    // header.
    if (first && cp.title >= 0) {
        const CBand &b = cp.bands[cp.title];
        place(b, bandHeight(b));
    }
    if (cp.pageHeader >= 0 && (!first || cp.bands[cp.pageHeader].band->printOnFirstPage)) {
        const CBand &b = cp.bands[cp.pageHeader];
        place(b, bandHeight(b));
    }
    // headers that repeat on each page while their data runs
    if (!first && activeSection && inData) {
        // On a page break inside data, a section header marked reprint repeats, but only once it
        // has been printed. Then the open groups marked reprint repeat, outermost first.
        if (activeSection->header >= 0 && cp.bands[activeSection->header].band->reprint && headerPrinted) {
            const CBand &b = cp.bands[activeSection->header];
            place(b, bandHeight(b));
        }
        for (int g : openGroups)
            if (cp.bands[g].band->reprint) {
                const CBand &b = cp.bands[g];
                place(b, bandHeight(b));
            }
    }
}

void ReportEngine::finishPage()
{
    const CPage &cp = pages[pageIdx];
    if (cp.pageFooter >= 0 && page) {
        const CBand &b = cp.bands[cp.pageFooter];
        // Only the first prepared page of the whole report counts as first here. On later template
        // pages the footer prints on their opening page whatever printOnFirstPage says.
        const bool firstOfReport = out.pages.size() == 1;
        if (!firstOfReport || b.band->printOnFirstPage) {
            // The footer sits at its design height just above the bottom margin; it never
            // stretches.
            y = cp.page->pageSize().height() - cp.page->margins.bottom() - b.band->height;
            place(b, b.band->height);
        }
    }
}

void ReportEngine::ensureSpace(double h)
{
    // A band placed on a page with no body yet stays there even when it is too tall, so an
    // oversized band cannot cause endless page breaks.
    if (fits(h) || !pageHasBody)
        return;   // a band taller than an empty page prints as it is
    finishPage();
    startPage(false);
}

void ReportEngine::printBand(int band, bool zebra, int accumulateMaster)
{
    const CBand &b = pages[pageIdx].bands[band];
    const double h = bandHeight(b);
    // The page break comes before accumulation, so the new page's reset page totals include this
    // row.
    ensureSpace(h);
    // Totals are updated before placing, so a band's own aggregates already include its row.
    if (accumulateMaster >= 0)
        accumulate(accumulateMaster);
    place(b, h, zebra);
    pageHasBody = true;
}

void ReportEngine::printDetails(const Section &s)
{
    const CPage &cp = pages[pageIdx];
    for (int d : s.details) {
        const CBand &b = cp.bands[d];
        DsState &st = ds[b.detailDs];
        // The detail data set is read to its end once and cached; later master rows filter the
        // cached rows instead of querying again.
        if (!st.cached) {
            st.ds->first();
            while (!st.ds->eof()) {
                st.readRow();
                st.rows.append(st.cur);
                st.ds->next();
            }
            st.cached = true;
        }
        // The master's current row supplies the link key; without a link every cached detail row
        // prints under every master row.
        const DsState &m = ds[dataSetIndex(cp.bands[s.master].band->dataSet)];
        const QVariant key = b.linkMasterField >= 0 ? m.cur.value(b.linkMasterField) : QVariant();
        for (const QVector<QVariant> &row : st.rows) {
            if (b.linkDetailField >= 0 && !sameValue(row.value(b.linkDetailField), key))
                continue;
            // Pointing cur at the cached row lets the detail band's fields read it during
            // measuring and placing.
            st.cur = row;
            printBand(d);
        }
    }
}

void ReportEngine::runSection(const Section &s)
{
    const CPage &cp = pages[pageIdx];
    DsState &st = ds[dataSetIndex(cp.bands[s.master].band->dataSet)];
    activeSection = &s;
    headerPrinted = false;
    openGroups.clear();
    st.ds->first();
    st.usePrev = false;
    st.readRow();
    // A master with no rows prints nothing of its section, not even its header or footer.
    if (st.ds->eof()) {
        activeSection = nullptr;
        return;
    }
    // Section footer totals restart for each section that has data.
    resetAggregates(AggScope::Footer);
    inData = true;
    if (s.header >= 0) {
        printBand(s.header);
        headerPrinted = true;
    }
    const size_t ng = s.groups.size();
    // groupValues holds the condition value of each open group, outermost first, for change
    // detection and table cells.
    groupValues.assign(ng, QVariant());
    bool firstRow = true;
    lineNo = 0;
    // Closes the groups from level 'from' inward, printing their footers innermost first against
    // the previous row.
    auto closeGroups = [&](size_t from) {
        st.usePrev = true;
        for (size_t g = ng; g-- > from;) {
            if (s.groupFooters[g] >= 0)
                printBand(s.groupFooters[g]);
            openGroups.pop_back();
        }
        st.usePrev = false;
    };
    while (!st.ds->eof()) {
        // group changes: close the inner groups with the previous row, open with this one
        size_t changed = ng;
        std::vector<QVariant> values(ng);
        // changed is the outermost level whose value differs, and every level inside it reopens.
        // Example: groups A and B with rows (x, 1) then (x, 2) give changed = 1, so only B closes
        // and reopens.
        for (size_t g = 0; g < ng; ++g) {
            values[g] = eval(*cp.bands[s.groups[g]].condition);
            if (changed == ng && (firstRow || !sameValue(values[g], groupValues[g])))
                changed = g;
        }
        if (changed < ng) {
            if (!firstRow)
                closeGroups(changed);
            for (size_t g = changed; g < ng; ++g) {
                const CBand &gb = cp.bands[s.groups[g]];
                // A group marked startNewPage breaks the page only when something is already on
                // it, and never before the first row.
                if (gb.band->startNewPage && pageHasBody && !firstRow) {
                    finishPage();
                    startPage(false);
                }
                resetAggregates(AggScope::Group, s.groups[g]);
                groupValues[g] = values[g];
                printBand(s.groups[g]);
                openGroups.push_back(s.groups[g]);
            }
            // Line numbers restart at 1 inside each newly opened group, and zebra stripes fall on
            // even lines.
            lineNo = 0;
        }
        firstRow = false;
        ++lineNo;
        printBand(s.master, lineNo % 2 == 0, s.master);
        // Details print right after their master row, while the master still stands on that row
        // for the link key.
        printDetails(s);
        // prev keeps the row just printed for footers that close groups on the next change.
        st.prev = st.cur;
        st.ds->next();
        st.readRow();
    }
    closeGroups(0);
    // usePrev stays set until the next section starts, so the summary also reads the last row.
    st.usePrev = true;   // footers and the summary see the last row
    if (s.footer >= 0)
        printBand(s.footer);
    inData = false;
    activeSection = nullptr;
}

void ReportEngine::layoutPage(int p)
{
    pageIdx = p;
    const CPage &cp = pages[p];
    activeSection = nullptr;
    inData = false;
    // One template page can grow into many prepared pages; startPage(true) marks the first of
    // them.
    startPage(true);
    for (const Section &s : cp.sections)
        runSection(s);
    // The summary prints after all sections, on whatever page the body ended on.
    if (cp.summary >= 0)
        printBand(cp.summary);
    finishPage();
    // Clearing page means no band of this template page can be placed by mistake after its last
    // footer.
    page = nullptr;
}

void ReportEngine::run()
{
    out.clear();
    // Compiling again rebuilds pages, bands and tables from the template, so each run starts from
    // a fresh layout.
    compile();
    // All accumulators start from zero before the first page.
    for (Aggregate &a : aggs)
        a.reset();
    for (size_t p = 0; p < pages.size(); ++p)
        if (pages[p].page->visible)
            layoutPage(int(p));
}
