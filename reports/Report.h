#pragma once
#include "reports/PreparedReport.h"
#include "reports/ReportDataSet.h"
#include "reports/ReportTemplate.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>

class QPrinter;
class QWidget;
class TQuery;

// A banded report: a template loaded from a ".fr3" file, report variables, data sets bound by
// name, and the prepared pages. Typical use by a report window:
//
//   Report rep;
//   CarregaRelatorio(rep, "Unidades.fr3", info);       // path, load, standard variables
//   rep.setQuery("Unidades", qry);                      // data set named by the template
//   rep.setVariable("Periodo", ReportFormat::quoted("De 01/01/2024 até 31/01/2024"));
//   rep.showPreview(this);
class Report {
public:
    Report();
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    // Throws ReportError ("Arquivo de relatório não encontrado: <path>" for a missing file, and
    // for an expression the template language cannot read or a display format it does not know,
    // naming the template, the object and the expression).
    void loadFromFile(const QString &path);
    void loadFromXml(const QByteArray &xml, const QString &name = QStringLiteral("relatorio.fr3"));
    bool isLoaded() const { return !m_template.pages.isEmpty(); }
    QString fileName() const { return m_template.fileName; }

    // Template pages (paper, orientation, visibility) as loaded; changes apply to the next prepare.
    int templatePageCount() const { return int(m_template.pages.size()); }
    ReportPage &templatePage(int index) { return m_template.pages[index]; }
    void setPageVisible(int index, bool visible);     // 0-based index in the template

    // A variable's value is an expression: texts are passed quoted ("'text'", see
    // ReportFormat::quoted); numbers and other variables may be used as they are.
    void setVariable(const QString &name, const QString &expression);
    QString variable(const QString &name) const;
    // The value a variable evaluates to (for checks and windows that show it).
    QVariant variableValue(const QString &name);

    // Data sets by the name the template uses. setDataSet does not take ownership.
    void setDataSet(const QString &name, TReportDataSet *dataSet);
    void setQuery(const QString &name, TQuery &query, const QHash<QString, QString> &displayLabels = {});
    TReportDataSet *dataSet(const QString &name) const;

    // Lays the report out once (every data set read from its first row). Throws ReportError, also
    // for a template expression naming a variable, data set or field that does not exist.
    void prepare();
    bool isPrepared() const { return m_prepared; }
    const PreparedReport &prepared() const { return m_pages; }
    PreparedReport &prepared() { return m_pages; }
    int preparedPageCount() const { return m_pages.pageCount(); }

    // Outputs of the prepared report (prepared first when needed). Throw ReportError.
    void exportToPdf(const QString &path);
    void exportToXlsx(const QString &path);
    // Pages from..to are 1-based (0 = all).
    void print(QPrinter &printer, int fromPage = 0, int toPage = 0);

    // Prepares the report and shows the modal preview (print, page set-up, zoom, navigation,
    // find, export). A hook, when installed, is called instead of showing the window (tests).
    void showPreview(QWidget *parent = nullptr);
    using PreviewHook = std::function<void(Report &)>;
    static void setPreviewHook(PreviewHook hook);

    // The clock of [Date] and [Time]: the database server's time through the program's services
    // object (read once per preparation), the local time when there is none (benchmarks, tools).
    // A clock set here replaces it (tests); an empty one restores it.
    using Clock = std::function<QDateTime()>;
    static void setClock(Clock clock);
    static QDateTime now();

private:
    ReportTemplate m_template;
    QList<QPair<QString, QString>> m_variables;    // in the order they were set
    QHash<QString, TReportDataSet *> m_dataSets;    // by lower-case name
    QHash<QString, QString> m_dataSetNames;         // lower-case name -> name as given
    std::vector<std::unique_ptr<TReportDataSet>> m_owned;
    PreparedReport m_pages;
    bool m_prepared = false;
    friend class ReportEngine;
};

// The standard information every report gets (variables "Aplicacao", "Copyright", "Usuario").
struct StandardReportInfo {
    QString programFolder;      // folder of the executable
    QString aplicacao;          // application title + " - Versão " + version
    QString copyright;
    QString usuario;            // session user's name
};

// <programFolder>/Relatorios
QString reportFolder(const QString &programFolder);

// Loads <programFolder>/Relatorios/<arquivo> into the report and sets the three standard
// variables as quoted texts. Throws ReportError naming the file when it is missing.
void CarregaRelatorio(Report &report, const QString &arquivo, const StandardReportInfo &info);
