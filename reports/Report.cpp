#include "Report.h"
#include "Database.h"
#include "ReportBarcode.h"
#include "ReportError.h"
#include "ReportFormat.h"
#include "ReportPreview.h"
#include "ExcelExport.h"
#include "ServerClock.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <cmath>

namespace {

constexpr QChar kTotalPagesMark(0xE000);
constexpr double kPadX = 0.5;    // mm inside a memo's frame
constexpr double kPadY = 0.3;

Report::PreviewHook &previewHook()
{
    static Report::PreviewHook hook;
    return hook;
}

// ---------- expressions ----------

struct Node {
    enum Kind { Lit, Field, Var, PageNo, TotalPages, LineNo, Date, Time, Agg, Add, Sub, Mul, Div, Neg } kind = Lit;
    QVariant lit;
    int ds = -1;
    int field = -1;
    QString name;
    int agg = -1;
    std::vector<std::unique_ptr<Node>> args;
};
using NodePtr = std::unique_ptr<Node>;

struct ParseFail {
    QString why;
};

// Field, variable and aggregate resolution while compiling.
class Resolver {
public:
    virtual ~Resolver() = default;
    virtual void resolveField(Node &n, const QString &dataSet, const QString &field) = 0;
    virtual int addAggregate(const QString &func, NodePtr arg, const QString &bandName) = 0;
};

class Parser {
public:
    Parser(const QString &text, Resolver &r) : s(text), res(r) {}

    NodePtr parseAll()
    {
        NodePtr n = expr();
        skipWs();
        if (i < s.size())
            throw ParseFail{QStringLiteral("texto inesperado: %1").arg(s.mid(i))};
        return n;
    }

private:
    const QString &s;
    Resolver &res;
    int i = 0;

    void skipWs()
    {
        while (i < s.size() && s[i].isSpace())
            ++i;
    }
    bool take(QChar c)
    {
        skipWs();
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    static NodePtr make(Node::Kind k)
    {
        auto n = std::make_unique<Node>();
        n->kind = k;
        return n;
    }
    NodePtr binary(Node::Kind k, NodePtr a, NodePtr b)
    {
        NodePtr n = make(k);
        n->args.push_back(std::move(a));
        n->args.push_back(std::move(b));
        return n;
    }
    NodePtr expr()
    {
        NodePtr n = term();
        for (;;) {
            if (take(QLatin1Char('+')))
                n = binary(Node::Add, std::move(n), term());
            else if (take(QLatin1Char('-')))
                n = binary(Node::Sub, std::move(n), term());
            else
                return n;
        }
    }
    NodePtr term()
    {
        NodePtr n = factor();
        for (;;) {
            if (take(QLatin1Char('*')))
                n = binary(Node::Mul, std::move(n), factor());
            else if (take(QLatin1Char('/')))
                n = binary(Node::Div, std::move(n), factor());
            else
                return n;
        }
    }
    QString quotedText(QChar q)
    {
        // at the opening quote
        ++i;
        QString out;
        while (i < s.size()) {
            if (s[i] == q) {
                if (i + 1 < s.size() && s[i + 1] == q) {
                    out += q;
                    i += 2;
                    continue;
                }
                ++i;
                return out;
            }
            out += s[i++];
        }
        throw ParseFail{QStringLiteral("texto sem aspas de fechamento")};
    }
    static bool identChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#'); }
    QString ident()
    {
        const int start = i;
        while (i < s.size() && identChar(s[i]))
            ++i;
        return s.mid(start, i - start);
    }
    NodePtr fieldRef(const QString &dataSet)
    {
        // at the opening double quote of the field name
        const QString f = quotedText(QLatin1Char('"'));
        NodePtr n = make(Node::Field);
        res.resolveField(*n, dataSet, f);
        return n;
    }
    NodePtr factor()
    {
        skipWs();
        if (i >= s.size())
            throw ParseFail{QStringLiteral("expressão incompleta")};
        const QChar c = s[i];
        if (c == QLatin1Char('\'')) {
            NodePtr n = make(Node::Lit);
            n->lit = quotedText(c);
            return n;
        }
        if (c.isDigit()) {
            const int start = i;
            while (i < s.size() && (s[i].isDigit() || s[i] == QLatin1Char('.')))
                ++i;
            bool ok = false;
            const QString t = s.mid(start, i - start);
            NodePtr n = make(Node::Lit);
            if (t.contains(QLatin1Char('.')))
                n->lit = t.toDouble(&ok);
            else
                n->lit = t.toLongLong(&ok);
            if (!ok)
                throw ParseFail{QStringLiteral("número inválido: %1").arg(t)};
            return n;
        }
        if (c == QLatin1Char('(')) {
            ++i;
            NodePtr n = expr();
            if (!take(QLatin1Char(')')))
                throw ParseFail{QStringLiteral("falta ')'")};
            return n;
        }
        if (c == QLatin1Char('-')) {
            ++i;
            NodePtr n = make(Node::Neg);
            n->args.push_back(factor());
            return n;
        }
        if (c == QLatin1Char('<')) {
            ++i;
            skipWs();
            const QString ds = ident();
            if (ds.isEmpty() || !take(QLatin1Char('.')) || i >= s.size() || s[i] != QLatin1Char('"'))
                throw ParseFail{QStringLiteral("referência a campo inválida")};
            NodePtr n = fieldRef(ds);
            if (!take(QLatin1Char('>')))
                throw ParseFail{QStringLiteral("falta '>'")};
            return n;
        }
        if (!identChar(c))
            throw ParseFail{QStringLiteral("caractere inesperado: %1").arg(c)};
        const QString id = ident();
        skipWs();
        if (i + 1 < s.size() && s[i] == QLatin1Char('.') && s[i + 1] == QLatin1Char('"')) {
            ++i;
            return fieldRef(id);
        }
        if (i < s.size() && s[i] == QLatin1Char('(')) {
            ++i;
            const QString f = id.toUpper();
            if (f != QLatin1String("SUM") && f != QLatin1String("COUNT") && f != QLatin1String("AVG") && f != QLatin1String("MIN")
                && f != QLatin1String("MAX"))
                throw ParseFail{QStringLiteral("função desconhecida: %1").arg(id)};
            NodePtr arg;
            QString band;
            if (!take(QLatin1Char(')'))) {
                skipWs();
                // COUNT(MasterData1): a band name alone
                const int save = i;
                const QString maybeBand = ident();
                if (f == QLatin1String("COUNT") && !maybeBand.isEmpty() && take(QLatin1Char(')'))) {
                    band = maybeBand;
                } else {
                    i = save;
                    arg = expr();
                    if (take(QLatin1Char(','))) {
                        skipWs();
                        band = ident();
                    }
                    if (!take(QLatin1Char(')')))
                        throw ParseFail{QStringLiteral("falta ')'")};
                }
            }
            if (!arg && f != QLatin1String("COUNT"))
                throw ParseFail{QStringLiteral("%1 precisa de um argumento").arg(f)};
            NodePtr n = make(Node::Agg);
            n->agg = res.addAggregate(f, std::move(arg), band);
            return n;
        }
        const QString low = id.toLower();
        if (low == QLatin1String("page#"))
            return make(Node::PageNo);
        if (low == QLatin1String("totalpages#"))
            return make(Node::TotalPages);
        if (low == QLatin1String("line#"))
            return make(Node::LineNo);
        if (low == QLatin1String("date"))
            return make(Node::Date);
        if (low == QLatin1String("time"))
            return make(Node::Time);
        if (low == QLatin1String("true") || low == QLatin1String("false")) {
            NodePtr n = make(Node::Lit);
            n->lit = low == QLatin1String("true");
            return n;
        }
        NodePtr n = make(Node::Var);
        n->name = id;
        return n;
    }
};

// A memo's text: literal parts and expressions.
struct CompiledText {
    struct Segment {
        QString literal;
        NodePtr expr;
    };
    std::vector<Segment> segments;
    bool singleExpression() const { return segments.size() == 1 && segments[0].expr; }
};

// ---------- compiled template ----------

struct CObject {
    const ReportObject *obj = nullptr;
    CompiledText text;        // memo text, barcode data
    NodePtr field;            // picture from a blob field
    int style = 0;
    int image = -1;           // picture from a file, loaded once
};

struct CBand {
    const ReportBand *band = nullptr;
    std::vector<CObject> objects;
    bool stretches = false;
    int master = -1;          // index of the data band it belongs to (-1: none)
    NodePtr condition;        // group header
    int detailDs = -1;        // detail data set
    int linkDetailField = -1;
    int linkMasterField = -1;
};

struct Section {
    int header = -1;
    std::vector<int> groups;
    std::vector<int> groupFooters;    // parallel to groups (-1: none)
    int master = -1;
    std::vector<int> details;
    int footer = -1;
};

struct CPage {
    const ReportPage *page = nullptr;
    int title = -1, pageHeader = -1, pageFooter = -1, summary = -1;
    std::vector<Section> sections;
    std::vector<CBand> bands;
};

enum class AggScope { Group, Footer, Page, Report };

struct Aggregate {
    QString func;
    NodePtr arg;
    int page = -1;            // compiled page index
    int master = -1;          // band index within that page
    AggScope scope = AggScope::Report;
    int groupBand = -1;       // group header that resets it
    double sum = 0;
    qint64 count = 0;
    QVariant min, max;
    void reset()
    {
        sum = 0;
        count = 0;
        min = max = QVariant();
    }
};

struct DsState {
    QString name;
    TReportDataSet *ds = nullptr;
    QVector<QVariant> cur, prev;
    bool usePrev = false;
    bool cached = false;
    QVector<QVector<QVariant>> rows;   // detail data sets, read once
    void readRow()
    {
        const int n = ds->fieldCount();
        cur.resize(n);
        if (ds->eof()) {
            for (auto &v : cur)
                v = QVariant();
            return;
        }
        for (int k = 0; k < n; ++k)
            cur[k] = ds->value(k);
    }
};

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (a.typeId() == b.typeId())
        return a == b;
    double x, y;
    if (ReportFormat::toNumber(a, &x) && ReportFormat::toNumber(b, &y))
        return x == y;
    return a.toString() == b.toString();
}

}

// ---------- the engine ----------

class ReportEngine : public Resolver {
public:
    ReportEngine(Report &r) : rep(r), out(r.m_pages), ref(1, 1, QImage::Format_RGB32)
    {
        ref.setDotsPerMeterX(qRound(kRefDpi / 0.0254));
        ref.setDotsPerMeterY(qRound(kRefDpi / 0.0254));
    }

    void run();
    QVariant variableValue(const QString &name) { return evalVariable(name); }

    // Resolver
    void resolveField(Node &n, const QString &dataSet, const QString &field) override;
    int addAggregate(const QString &func, NodePtr arg, const QString &bandName) override;

private:
    static constexpr double kRefDpi = 600;
    Report &rep;
    PreparedReport &out;
    QImage ref;                        // reference device for text measurement
    std::vector<DsState> ds;
    std::vector<CPage> pages;
    std::vector<Aggregate> aggs;
    QHash<QString, std::shared_ptr<Node>> varCache;
    QHash<QString, int> fontCache;
    int varDepth = 0;

    // compile context
    int curPage = -1;
    int curBand = -1;

    // layout state
    int pageIdx = -1;                  // compiled page being laid out
    PreparedPage *page = nullptr;
    double y = 0, top = 0, bottom = 0, left = 0, width = 0;
    bool pageHasBody = false;
    int lineNo = 0;
    const Section *activeSection = nullptr;
    std::vector<int> openGroups;       // group header bands currently open (for reprint)
    bool inData = false;
    bool headerPrinted = false;

    int dataSetIndex(const QString &name);
    void compile();
    void compileText(CompiledText &t, const QString &text);
    NodePtr compileExpression(const QString &text);
    QVariant eval(const Node &n);
    QVariant evalVariable(const QString &name);
    QString render(const CompiledText &t, const QString &format, QVariant *single);

    void layoutPage(int p);
    void startPage(bool first);
    void finishPage();
    double bandHeight(const CBand &b);
    bool fits(double h) const { return y + h <= bottom + 1e-6; }
    void ensureSpace(double h);
    void place(const CBand &b, double h, bool zebra = false);
    void printBand(int band, bool zebra = false, int accumulateMaster = -1);
    void accumulate(int master);
    void resetAggregates(AggScope scope, int groupBand = -1);
    void runSection(const Section &s);
    void printDetails(const Section &s);
    double textHeight(const CObject &o, const QString &text, double widthMm) const;
};

int ReportEngine::dataSetIndex(const QString &name)
{
    for (size_t k = 0; k < ds.size(); ++k)
        if (ds[k].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(k);
    TReportDataSet *d = rep.dataSet(name);
    if (!d)
        throw ReportError(QStringLiteral("O relatório %1 usa o conjunto de dados '%2', que não foi informado.")
                              .arg(QFileInfo(rep.fileName()).fileName(), name));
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
    if (n.field < 0)
        throw ReportError(QStringLiteral("O relatório %1 usa o campo \"%2\" do conjunto de dados '%3', que não o possui.")
                              .arg(QFileInfo(rep.fileName()).fileName(), field, dataSet));
}

int ReportEngine::addAggregate(const QString &func, NodePtr arg, const QString &bandName)
{
    Aggregate a;
    a.func = func;
    a.arg = std::move(arg);
    a.page = curPage;
    CPage &cp = pages[curPage];
    const CBand *owner = curBand >= 0 ? &cp.bands[curBand] : nullptr;
    if (!bandName.isEmpty()) {
        for (size_t k = 0; k < cp.bands.size(); ++k)
            if (cp.bands[k].band->name.compare(bandName, Qt::CaseInsensitive) == 0)
                a.master = int(k);
        if (a.master < 0 || cp.bands[a.master].band->type != BandType::MasterData)
            throw ReportError(QStringLiteral("Banda de dados '%1' não encontrada no relatório %2.").arg(bandName, QFileInfo(rep.fileName()).fileName()));
    } else if (owner && owner->master >= 0) {
        a.master = owner->master;
    } else if (!cp.sections.empty()) {
        a.master = cp.sections.front().master;
    }
    const BandType t = owner ? owner->band->type : BandType::Summary;
    if (t == BandType::GroupFooter || t == BandType::GroupHeader) {
        a.scope = AggScope::Group;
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

NodePtr ReportEngine::compileExpression(const QString &text)
{
    Parser p(text, *this);
    return p.parseAll();
}

void ReportEngine::compileText(CompiledText &t, const QString &text)
{
    int i = 0;
    QString lit;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != QLatin1Char('[')) {
            lit += c;
            ++i;
            continue;
        }
        // find the matching ']' (brackets inside quotes do not count)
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
        if (j >= text.size()) {   // no closing bracket: plain text
            lit += text.mid(i);
            break;
        }
        const QString inner = text.mid(i + 1, j - i - 1).trimmed();
        if (!lit.isEmpty()) {
            t.segments.push_back({lit, nullptr});
            lit.clear();
        }
        NodePtr n;
        // a variable's name may hold blanks and accents ("Margem superior")
        bool isVariable = false;
        for (const auto &v : rep.m_variables)
            if (v.first.compare(inner, Qt::CaseInsensitive) == 0)
                isVariable = true;
        if (!isVariable) {
            try {
                n = compileExpression(inner);
            } catch (const ParseFail &) {
                n.reset();
            }
        }
        if (!n) {
            n = std::make_unique<Node>();
            n->kind = Node::Var;
            n->name = inner;
        }
        t.segments.push_back({QString(), std::move(n)});
        i = j + 1;
    }
    if (!lit.isEmpty())
        t.segments.push_back({lit, nullptr});
}

QVariant ReportEngine::evalVariable(const QString &name)
{
    const QString key = name.toLower();
    auto it = varCache.find(key);
    if (it == varCache.end()) {
        std::shared_ptr<Node> n;
        for (const auto &v : rep.m_variables)
            if (v.first.compare(name, Qt::CaseInsensitive) == 0) {
                const QString expr = v.second.trimmed();
                try {
                    n = std::shared_ptr<Node>(compileExpression(expr).release());
                    // a bare word that names no variable is text given without quotes
                    if (n->kind == Node::Var) {
                        bool known = false;
                        for (const auto &w : rep.m_variables)
                            known |= w.first.compare(n->name, Qt::CaseInsensitive) == 0;
                        if (!known) {
                            n = std::make_shared<Node>();
                            n->lit = v.second;
                        }
                    }
                } catch (const ParseFail &) {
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
    if (!it.value())
        return QVariant();   // a variable nobody set prints empty
    if (++varDepth > 16) {
        --varDepth;
        throw ReportError(QStringLiteral("A variável '%1' do relatório refere-se a si mesma.").arg(name));
    }
    const QVariant v = eval(*it.value());
    --varDepth;
    return v;
}

QVariant ReportEngine::eval(const Node &n)
{
    switch (n.kind) {
    case Node::Lit: return n.lit;
    case Node::Field: {
        const DsState &s = ds[n.ds];
        const QVector<QVariant> &row = s.usePrev ? s.prev : s.cur;
        return n.field < row.size() ? row[n.field] : QVariant();
    }
    case Node::Var: return evalVariable(n.name);
    case Node::PageNo: return qint64(out.pages.size());
    case Node::TotalPages: return QString(kTotalPagesMark);
    case Node::LineNo: return qint64(lineNo);
    case Node::Date: return ServerClock::now().date().startOfDay();
    case Node::Time: return ServerClock::now().time().toString(QStringLiteral("HH:mm:ss"));
    case Node::Agg: {
        const Aggregate &a = aggs[n.agg];
        if (a.func == QLatin1String("SUM"))
            return a.sum;
        if (a.func == QLatin1String("COUNT"))
            return a.count;
        if (a.func == QLatin1String("AVG"))
            return a.count ? QVariant(a.sum / double(a.count)) : QVariant(0.0);
        return a.func == QLatin1String("MIN") ? a.min : a.max;
    }
    case Node::Neg: {
        double x;
        const QVariant v = eval(*n.args[0]);
        return ReportFormat::toNumber(v, &x) ? QVariant(-x) : v;
    }
    case Node::Add:
    case Node::Sub:
    case Node::Mul:
    case Node::Div: {
        const QVariant a = eval(*n.args[0]);
        const QVariant b = eval(*n.args[1]);
        const bool aText = a.typeId() == QMetaType::QString, bText = b.typeId() == QMetaType::QString;
        if (n.kind == Node::Add && (aText || bText))
            return ReportFormat::plain(a) + ReportFormat::plain(b);
        double x = 0, z = 0;
        const bool okA = a.isNull() || ReportFormat::toNumber(a, &x);
        const bool okB = b.isNull() || ReportFormat::toNumber(b, &z);
        if (!okA || !okB)
            return n.kind == Node::Add ? QVariant(ReportFormat::plain(a) + ReportFormat::plain(b)) : QVariant();
        const bool ints = (a.typeId() == QMetaType::LongLong || a.isNull()) && (b.typeId() == QMetaType::LongLong || b.isNull());
        switch (n.kind) {
        case Node::Add: return ints ? QVariant(qint64(x + z)) : QVariant(x + z);
        case Node::Sub: return ints ? QVariant(qint64(x - z)) : QVariant(x - z);
        case Node::Mul: return ints ? QVariant(qint64(x * z)) : QVariant(x * z);
        default: return z == 0 ? QVariant() : QVariant(x / z);
        }
    }
    }
    return QVariant();
}

QString ReportEngine::render(const CompiledText &t, const QString &format, QVariant *single)
{
    if (t.singleExpression()) {
        const QVariant v = eval(*t.segments[0].expr);
        if (single)
            *single = v;
        return ReportFormat::apply(format, v);
    }
    QString s;
    for (const auto &seg : t.segments)
        s += seg.expr ? ReportFormat::apply(format, eval(*seg.expr)) : seg.literal;
    return s;
}

void ReportEngine::compile()
{
    const QList<ReportPage> &tp = rep.m_template.pages;
    pages.clear();
    for (const ReportPage &p : tp) {
        pages.emplace_back();
        CPage &cp = pages.back();
        cp.page = &p;
        if (!p.visible)
            continue;
        // bands and sections
        Section cur;
        auto flush = [&] {
            if (cur.master >= 0)
                cp.sections.push_back(cur);
            else if (cur.header >= 0 || !cur.groups.empty())
                throw ReportError(QStringLiteral("Modelo %1: cabeçalho sem banda de dados.").arg(QFileInfo(rep.fileName()).fileName()));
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
                if (cur.master >= 0 || cur.header >= 0 || !cur.groups.empty())
                    flush();
                cur.header = k;
                break;
            case BandType::GroupHeader:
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
                if (cur.master < 0)
                    throw ReportError(QStringLiteral("Modelo %1: a banda '%2' deve vir depois de uma banda de dados.")
                                          .arg(QFileInfo(rep.fileName()).fileName(), b.name));
                if (b.type == BandType::DetailData) {
                    cur.details.push_back(k);
                } else if (b.type == BandType::Footer) {
                    cur.footer = k;
                } else {
                    int g = -1;
                    for (int q = int(cur.groups.size()) - 1; q >= 0; --q) {
                        const ReportBand &gh = p.bands[cur.groups[q]];
                        if (b.group.isEmpty() ? cur.groupFooters[q] < 0 : gh.name.compare(b.group, Qt::CaseInsensitive) == 0) {
                            g = q;
                            break;
                        }
                    }
                    if (g < 0)
                        throw ReportError(QStringLiteral("Modelo %1: rodapé de grupo '%2' sem cabeçalho de grupo.")
                                              .arg(QFileInfo(rep.fileName()).fileName(), b.name));
                    cur.groupFooters[g] = k;
                }
                break;
            }
            }
        }
        flush();
        for (const Section &s : cp.sections) {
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
        if (!cp.page->visible)
            continue;
        curPage = int(pi);
        for (size_t bi = 0; bi < cp.bands.size(); ++bi) {
            CBand &cb = cp.bands[bi];
            curBand = int(bi);
            const ReportBand &b = *cb.band;
            if (b.type == BandType::MasterData || b.type == BandType::DetailData) {
                const int d = dataSetIndex(b.dataSet);
                if (b.type == BandType::DetailData) {
                    cb.detailDs = d;
                    if (!b.link.isEmpty()) {
                        const QStringList parts = b.link.split(QLatin1Char('='));
                        const int m = dataSetIndex(cp.bands[cb.master].band->dataSet);
                        if (parts.size() == 2) {
                            cb.linkDetailField = ds[d].ds->fieldIndex(parts[0].trimmed());
                            cb.linkMasterField = ds[m].ds->fieldIndex(parts[1].trimmed());
                        }
                        if (cb.linkDetailField < 0 || cb.linkMasterField < 0)
                            throw ReportError(QStringLiteral("Modelo %1: ligação inválida na banda '%2': %3")
                                                  .arg(QFileInfo(rep.fileName()).fileName(), b.name, b.link));
                    }
                }
            }
            if (b.type == BandType::GroupHeader) {
                try {
                    cb.condition = compileExpression(b.condition);
                } catch (const ParseFail &f) {
                    throw ReportError(QStringLiteral("Modelo %1: condição de grupo inválida '%2': %3")
                                          .arg(QFileInfo(rep.fileName()).fileName(), b.condition, f.why));
                }
            }
            for (const ReportObject &o : b.objects) {
                CObject co;
                co.obj = &o;
                co.style = out.addStyle(o.style);
                if (o.type == ObjectType::Memo || o.type == ObjectType::Barcode)
                    compileText(co.text, o.text);
                if (o.type == ObjectType::Memo && o.stretch)
                    cb.stretches = true;
                if (o.type == ObjectType::Picture) {
                    if (!o.field.isEmpty()) {
                        try {
                            co.field = compileExpression(o.field);
                        } catch (const ParseFail &f) {
                            throw ReportError(QStringLiteral("Modelo %1: campo de imagem inválido '%2': %3")
                                                  .arg(QFileInfo(rep.fileName()).fileName(), o.field, f.why));
                        }
                    } else if (!o.file.isEmpty()) {
                        QString path = o.file;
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
        curBand = -1;
    }
}

double ReportEngine::textHeight(const CObject &o, const QString &text, double widthMm) const
{
    const QFont &f = out.styles[o.style].font;
    QFontMetricsF fm(f, const_cast<QImage *>(&ref));
    const double pxPerMm = kRefDpi / 25.4;
    const int flags = int(o.obj->style.align) | (o.obj->style.wrap ? Qt::TextWordWrap : 0);
    const QRectF r = fm.boundingRect(QRectF(0, 0, std::max(1.0, (widthMm - 2 * kPadX) * pxPerMm), 1e7), flags, text);
    return r.height() / pxPerMm + 2 * kPadY;
}

double ReportEngine::bandHeight(const CBand &b)
{
    double h = b.band->height;
    if (!b.stretches)
        return h;
    for (const CObject &o : b.objects) {
        if (o.obj->type != ObjectType::Memo || !o.obj->stretch)
            continue;
        const QString text = render(o.text, o.obj->format, nullptr).replace(kTotalPagesMark, QStringLiteral("999"));
        const double need = o.obj->rect.top() + textHeight(o, text, o.obj->rect.width());
        h = std::max(h, need);
    }
    return h;
}

void ReportEngine::place(const CBand &b, double h, bool zebra)
{
    const double grow = h - b.band->height;
    if (zebra && b.band->evenColor.isValid()) {
        ReportStyle st;
        st.fill = b.band->evenColor;
        PreparedItem bg;
        bg.type = ObjectType::Box;
        bg.rect = QRectF(left, y, width, h);
        bg.style = out.addStyle(st);
        page->items.append(bg);
    }
    for (const CObject &o : b.objects) {
        const ReportObject &obj = *o.obj;
        PreparedItem it;
        it.type = obj.type;
        it.style = o.style;
        QRectF r = obj.rect.translated(left, y);
        // objects that reach the band's bottom grow with it (table cells keep their frames)
        if (grow > 0 && (obj.stretch || std::abs(obj.rect.bottom() - b.band->height) < 0.01))
            r.setHeight(r.height() + grow);
        it.rect = r;
        it.lineWidth = obj.lineWidth;
        it.keepAspect = obj.keepAspect;
        switch (obj.type) {
        case ObjectType::Memo:
            it.text = render(o.text, obj.format, &it.value);
            it.format = obj.format;
            it.hasTotalPages = it.text.contains(kTotalPagesMark);
            if (it.hasTotalPages)
                it.value = QVariant();
            break;
        case ObjectType::Picture:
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
                if (o.image < 0)
                    continue;
                it.image = o.image;
            }
            break;
        case ObjectType::Barcode: {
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
    y += h;
}

void ReportEngine::resetAggregates(AggScope scope, int groupBand)
{
    for (Aggregate &a : aggs)
        if (a.page == pageIdx && a.scope == scope && (scope != AggScope::Group || a.groupBand == groupBand))
            a.reset();
}

void ReportEngine::accumulate(int master)
{
    for (Aggregate &a : aggs) {
        if (a.page != pageIdx || a.master != master)
            continue;
        if (a.func == QLatin1String("COUNT")) {
            if (!a.arg || !eval(*a.arg).isNull())
                ++a.count;
            continue;
        }
        const QVariant v = eval(*a.arg);
        if (v.isNull())
            continue;
        double x = 0;
        const bool isNum = ReportFormat::toNumber(v, &x);
        if (isNum) {
            a.sum += x;
            ++a.count;
        }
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
    page = &out.pages.last();
    const QSizeF sz = tp.pageSize();
    left = tp.margins.left();
    width = sz.width() - tp.margins.left() - tp.margins.right();
    top = tp.margins.top();
    y = top;
    bottom = sz.height() - tp.margins.bottom();
    if (cp.pageFooter >= 0)
        bottom -= cp.bands[cp.pageFooter].band->height;
    pageHasBody = false;
    resetAggregates(AggScope::Page);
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
        const bool firstOfReport = out.pages.size() == 1;
        if (!firstOfReport || b.band->printOnFirstPage) {
            y = cp.page->pageSize().height() - cp.page->margins.bottom() - b.band->height;
            place(b, b.band->height);
        }
    }
}

void ReportEngine::ensureSpace(double h)
{
    if (fits(h) || !pageHasBody)
        return;   // a band taller than an empty page prints as it is
    finishPage();
    startPage(false);
}

void ReportEngine::printBand(int band, bool zebra, int accumulateMaster)
{
    const CBand &b = pages[pageIdx].bands[band];
    const double h = bandHeight(b);
    ensureSpace(h);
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
        if (!st.cached) {
            st.ds->first();
            while (!st.ds->eof()) {
                st.readRow();
                st.rows.append(st.cur);
                st.ds->next();
            }
            st.cached = true;
        }
        const DsState &m = ds[dataSetIndex(cp.bands[s.master].band->dataSet)];
        const QVariant key = b.linkMasterField >= 0 ? m.cur.value(b.linkMasterField) : QVariant();
        for (const QVector<QVariant> &row : st.rows) {
            if (b.linkDetailField >= 0 && !sameValue(row.value(b.linkDetailField), key))
                continue;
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
    if (st.ds->eof()) {
        activeSection = nullptr;
        return;
    }
    resetAggregates(AggScope::Footer);
    inData = true;
    if (s.header >= 0) {
        printBand(s.header);
        headerPrinted = true;
    }
    const size_t ng = s.groups.size();
    std::vector<QVariant> groupValues(ng);
    bool firstRow = true;
    lineNo = 0;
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
                if (gb.band->startNewPage && pageHasBody && !firstRow) {
                    finishPage();
                    startPage(false);
                }
                resetAggregates(AggScope::Group, s.groups[g]);
                printBand(s.groups[g]);
                openGroups.push_back(s.groups[g]);
                groupValues[g] = values[g];
            }
            lineNo = 0;
        }
        firstRow = false;
        ++lineNo;
        printBand(s.master, lineNo % 2 == 0, s.master);
        printDetails(s);
        st.prev = st.cur;
        st.ds->next();
        st.readRow();
    }
    closeGroups(0);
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
    startPage(true);
    for (const Section &s : cp.sections)
        runSection(s);
    if (cp.summary >= 0)
        printBand(cp.summary);
    finishPage();
    page = nullptr;
}

void ReportEngine::run()
{
    out.clear();
    compile();
    for (Aggregate &a : aggs)
        a.reset();
    for (size_t p = 0; p < pages.size(); ++p)
        if (pages[p].page->visible)
            layoutPage(int(p));
}

// ---------- Report ----------

Report::Report() = default;
Report::~Report() = default;

void Report::loadFromFile(const QString &path)
{
    m_template = ReportTemplate::load(path);
    m_variables = m_template.variables;
    m_prepared = false;
    m_pages.clear();
}

void Report::loadFromXml(const QByteArray &xml, const QString &name)
{
    m_template = ReportTemplate::parse(xml, name);
    m_variables = m_template.variables;
    m_prepared = false;
    m_pages.clear();
}

void Report::setPageVisible(int index, bool visible)
{
    if (index < 0 || index >= m_template.pages.size())
        throw ReportError(QStringLiteral("O relatório %1 não tem a página %2.").arg(QFileInfo(fileName()).fileName()).arg(index + 1));
    m_template.pages[index].visible = visible;
    m_prepared = false;
}

void Report::setVariable(const QString &name, const QString &expression)
{
    for (auto &v : m_variables)
        if (v.first.compare(name, Qt::CaseInsensitive) == 0) {
            v.second = expression;
            m_prepared = false;
            return;
        }
    m_variables.append({name, expression});
    m_prepared = false;
}

QString Report::variable(const QString &name) const
{
    for (const auto &v : m_variables)
        if (v.first.compare(name, Qt::CaseInsensitive) == 0)
            return v.second;
    return QString();
}

QVariant Report::variableValue(const QString &name)
{
    ReportEngine e(*this);
    return e.variableValue(name);
}

void Report::setDataSet(const QString &name, TReportDataSet *dataSet)
{
    m_dataSets.insert(name.toLower(), dataSet);
    m_dataSetNames.insert(name.toLower(), name);
    m_prepared = false;
}

void Report::setQuery(const QString &name, TQuery &query, const QHash<QString, QString> &displayLabels)
{
    m_owned.push_back(std::make_unique<TQueryDataSet>(query, displayLabels));
    setDataSet(name, m_owned.back().get());
}

TReportDataSet *Report::dataSet(const QString &name) const { return m_dataSets.value(name.toLower(), nullptr); }

void Report::prepare()
{
    if (!isLoaded())
        throw ReportError(QStringLiteral("Nenhum modelo de relatório foi carregado."));
    m_prepared = false;
    ReportEngine e(*this);
    try {
        e.run();
    } catch (const DbError &err) {
        m_pages.clear();
        throw ReportError(err.message());
    } catch (...) {
        m_pages.clear();
        throw;
    }
    m_prepared = true;
}

void Report::exportToPdf(const QString &path)
{
    if (!m_prepared)
        prepare();
    QPdfWriter w(path);
    w.setResolution(1200);
    w.setCreator(QStringLiteral("Varnelo"));
    w.setTitle(QFileInfo(fileName()).completeBaseName());
    if (m_pages.pages.isEmpty())
        throw ReportError(QStringLiteral("O relatório não tem páginas."));
    w.setPageLayout(m_pages.pages[0].pageLayout());
    QPainter p;
    if (!p.begin(&w))
        throw ReportError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QDir::toNativeSeparators(path)));
    for (int i = 0; i < m_pages.pageCount(); ++i) {
        if (i > 0) {
            w.setPageLayout(m_pages.pages[i].pageLayout());
            w.newPage();
        }
        m_pages.paintPage(p, i, w.resolution());
    }
    if (!p.end())
        throw ReportError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QDir::toNativeSeparators(path)));
}

void Report::print(QPrinter &printer, int fromPage, int toPage)
{
    if (!m_prepared)
        prepare();
    const int n = m_pages.pageCount();
    if (n == 0)
        return;
    const int from = fromPage > 0 ? std::min(fromPage, n) : 1;
    const int to = toPage > 0 ? std::min(toPage, n) : n;
    printer.setFullPage(true);
    printer.setPageLayout(m_pages.pages[from - 1].pageLayout());
    QPainter p;
    if (!p.begin(&printer))
        throw ReportError(QStringLiteral("Não foi possível iniciar a impressão."));
    for (int i = from - 1; i < to; ++i) {
        if (i > from - 1) {
            printer.setPageLayout(m_pages.pages[i].pageLayout());
            printer.newPage();
        }
        m_pages.paintPage(p, i, printer.resolution());
    }
    p.end();
}

void Report::setPreviewHook(PreviewHook hook) { previewHook() = std::move(hook); }

void Report::showPreview(QWidget *parent)
{
    prepare();
    if (previewHook()) {
        previewHook()(*this);
        return;
    }
    ReportPreview dlg(*this, parent);
    dlg.exec();
}

void Report::exportToXlsx(const QString &path)
{
    if (!m_prepared)
        prepare();
    exportPreparedToXlsx(m_pages, path);
}

QString reportFolder(const QString &programFolder) { return QDir(programFolder).filePath(QStringLiteral("Relatorios")); }

void CarregaRelatorio(Report &report, const QString &arquivo, const StandardReportInfo &info)
{
    report.loadFromFile(QDir(reportFolder(info.programFolder)).filePath(arquivo));
    report.setVariable(QStringLiteral("Aplicacao"), ReportFormat::quoted(info.aplicacao));
    report.setVariable(QStringLiteral("Copyright"), ReportFormat::quoted(info.copyright));
    report.setVariable(QStringLiteral("Usuario"), ReportFormat::quoted(info.usuario));
}
