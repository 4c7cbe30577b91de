#pragma once
#include "reports/ReportExpression.h"
#include "reports/ReportTemplate.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QVariant>
#include <QVector>
#include <memory>
#include <optional>
#include <vector>

class Report;
class PreparedReport;
class TReportDataSet;
struct PreparedPage;

// Checks what can be checked of a template before any data is bound: every expression reads
// (a text that could be a variable's name waits for the preparation), every display format is
// known. Throws ReportError naming the template, the object and the expression.
void checkTemplate(const ReportTemplate &t);

// Lays a report out: compiles the template against the report's data sets and variables, then
// runs the bands page by page into the report's PreparedReport. One engine per preparation.
class ReportEngine : private ReportExpr::Resolver, private ReportExpr::Context {
public:
    explicit ReportEngine(Report &r);
    ~ReportEngine() override;

    void run();
    // Context; also what Report::variableValue asks
    QVariant variableValue(const QString &name) override { return evalVariable(name); }

private:
    using Segments = std::vector<std::pair<QString, ReportExpr::NodePtr>>;   // literal text or an expression

    struct CObject {
        const ReportObject *obj = nullptr;
        Segments text;                // memo text, barcode data
        ReportExpr::NodePtr field;    // picture from a blob field
        int style = 0;
        int image = -1;               // picture from a file, loaded once
        int column = -1;              // column in the band's data table
        bool singleExpression() const { return text.size() == 1 && text[0].second; }
    };
    struct CBand {
        const ReportBand *band = nullptr;
        std::vector<CObject> objects;
        bool stretches = false;
        int master = -1;              // index of the data band it belongs to (-1: none)
        ReportExpr::NodePtr condition;    // group header
        int detailDs = -1;            // detail data set
        int linkDetailField = -1;
        int linkMasterField = -1;
        int table = -1;               // data bands: index into PreparedReport::tables
        int groupColumns = 0;         // master bands: leading columns holding the open groups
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
        ReportExpr::NodePtr arg;
        int page = -1;                // compiled page index
        int master = -1;              // band index within that page
        AggScope scope = AggScope::Report;
        int groupBand = -1;           // group header that resets it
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
        void readRow();
    };

    // Resolver
    void resolveField(ReportExpr::Node &n, const QString &dataSet, const QString &field) override;
    void resolveVariable(ReportExpr::Node &n) override;
    int addAggregate(const QString &func, ReportExpr::NodePtr arg, const QString &bandName) override;
    // Context
    QVariant fieldValue(const ReportExpr::Node &n) override;
    QVariant builtinValue(ReportExpr::Node::Kind kind) override;
    QVariant aggregateValue(int index) override;

    static constexpr double kRefDpi = 600;
    Report &rep;
    PreparedReport &out;
    QImage ref;                        // reference device for text measurement
    std::vector<DsState> ds;
    std::vector<CPage> pages;
    std::vector<Aggregate> aggs;
    QHash<QString, std::shared_ptr<ReportExpr::Node>> varCache;
    int varDepth = 0;
    bool strictVariables = false;      // template expressions may name only known variables
    std::optional<QDateTime> now;      // the clock, read once per preparation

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
    std::vector<QVariant> groupValues; // values of the open groups' conditions (for the data table)
    bool inData = false;
    bool headerPrinted = false;

    QString templateName() const;
    int dataSetIndex(const QString &name);
    void compile();
    void compileTables();
    void compileText(Segments &segments, const QString &text, const QString &where);
    ReportExpr::NodePtr compileExpression(const QString &text);
    QVariant eval(const ReportExpr::Node &n) { return ReportExpr::evaluate(n, *this); }
    QVariant evalVariable(const QString &name);
    QString render(const Segments &t, const QString &format, QVariant *single);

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
