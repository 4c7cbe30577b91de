/*
 * Holds a report's template, variables and bound data sets, and turns them into prepared pages and
 * outputs. Every setter clears the prepared flag, so the next export or print runs the engine
 * again before writing. The preview hook and the clock live in function-level statics shared by
 * every Report in the process, replacing the dialog and the time source.
 */
#include "reports/Report.h"
#include "app/Geral.h"
#include "reports/ExcelExport.h"
#include "reports/ReportEngine.h"
#include "reports/ReportError.h"
#include "reports/ReportFormat.h"
#include "reports/ReportPreview.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace {

Report::PreviewHook &previewHook()
{
    static Report::PreviewHook hook;
    return hook;
}

Report::Clock &reportClock()
{
    static Report::Clock c;
    return c;
}

}

// ---------- Report ----------

Report::Report() = default;
Report::~Report() = default;

void Report::loadFromFile(const QString &path)
{
    ReportTemplate t = ReportTemplate::load(path);
    // The template is checked before it replaces the current one, so a load that throws leaves the
    // report as it was.
    checkTemplate(t);
    m_template = std::move(t);
    // Variables restart from the template's own, dropping any set before the load.
    m_variables = m_template.variables;
    m_prepared = false;
    m_pages.clear();
}

void Report::loadFromXml(const QByteArray &xml, const QString &name)
{
    ReportTemplate t = ReportTemplate::parse(xml, name);
    checkTemplate(t);
    m_template = std::move(t);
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
    // A repeated name, in any case, replaces the earlier data set; the last spelling given is kept
    // beside it.
    m_dataSets.insert(name.toLower(), dataSet);
    m_dataSetNames.insert(name.toLower(), name);
    m_prepared = false;
}

void Report::setQuery(const QString &name, TQuery &query, const QHash<QString, QString> &displayLabels)
{
    // The wrapper stays owned by the report until it is destroyed, even after another query
    // replaces it under the same name.
    m_owned.push_back(std::make_unique<TQueryDataSet>(query, displayLabels));
    setDataSet(name, m_owned.back().get());
}

TReportDataSet *Report::dataSet(const QString &name) const { return m_dataSets.value(name.toLower(), nullptr); }

void Report::prepare()
{
    if (!isLoaded())
        throw ReportError(QStringLiteral("Nenhum modelo de relatório foi carregado."));
    // Cleared first so that a failed run leaves the report unprepared, with its pages emptied
    // below.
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
    // Pages are painted at 1200 dpi, the value paintPage scales millimetres by.
    w.setResolution(1200);
    w.setCreator(QStringLiteral("Varnelo"));
    w.setTitle(QFileInfo(fileName()).completeBaseName());
    if (m_pages.pages.isEmpty())
        throw ReportError(QStringLiteral("O relatório não tem páginas."));
    // The first layout is set before QPainter::begin opens the first page; later pages set theirs
    // before newPage, so paper and orientation may change per page.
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
    // Clamped to the page count, 0 meaning all; e.g. 5 pages with fromPage 0 and toPage 9 print
    // pages 1 to 5.
    const int from = fromPage > 0 ? std::min(fromPage, n) : 1;
    const int to = toPage > 0 ? std::min(toPage, n) : n;
    // Full-page mode puts the painter's origin at the paper corner, where item positions start.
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

void Report::setClock(Clock c) { reportClock() = std::move(c); }

QDateTime Report::now()
{
    // An installed clock comes first, then the server's time when Local is set, then the
    // machine's.
    if (reportClock())
        return reportClock()();
    if (Local)
        return Geral().DataServidor();
    return QDateTime::currentDateTime();
}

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
    // Loads before setting the variables, since loading resets them to the template's.
    report.loadFromFile(QDir(reportFolder(info.programFolder)).filePath(arquivo));
    report.setVariable(QStringLiteral("Aplicacao"), ReportFormat::quoted(info.aplicacao));
    report.setVariable(QStringLiteral("Copyright"), ReportFormat::quoted(info.copyright));
    report.setVariable(QStringLiteral("Usuario"), ReportFormat::quoted(info.usuario));
}
