#pragma once
#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QToolBar;
class QAction;
class Report;

// The printer dialogs the preview opens; tests replace them. (Messages and file names go through
// the program's dialog seam, TDialogs.)
struct ReportPreviewDialogs {
    static std::function<bool(QPrinter &, QWidget *)> printDialog;        // QPrintDialog
    static std::function<bool(QPrinter &, QWidget *)> pageSetupDialog;    // QPageSetupDialog
    static void restoreDefaults();
};

// The report preview: one page at a time with print, page set-up, zoom, page navigation, find
// and export to PDF or spreadsheet. Modal; the report must already be prepared.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(Report &report, QWidget *parent = nullptr);

    int currentPage() const { return m_page; }     // 0-based
    int pageCount() const;
    void goToPage(int page);
    double zoom() const { return m_zoom; }
    void setZoom(double factor);                    // 1.0 = 100%
    void fitWidth();
    void fitPage();
    // Finds the next memo containing the text (case ignored), from the current position.
    bool findNext(const QString &text);
    QString statusText() const;

    void print();
    void pageSetup();
    bool exportPdf(const QString &path = QString());     // asks for a file name when empty
    bool exportXlsx(const QString &path = QString());

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    enum class FitMode { None, Width, Page };
    void render();
    void updateNavigation();
    void setStatus(const QString &text);
    Report &m_report;
    int m_page = 0;
    double m_zoom = 1.0;
    FitMode m_fit = FitMode::Width;
    QString m_highlight;
    int m_findPage = 0;
    int m_findItem = -1;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_pageView = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_pageTotal = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QLineEdit *m_findEdit = nullptr;
    QLabel *m_status = nullptr;
    QAction *m_first = nullptr, *m_prev = nullptr, *m_next = nullptr, *m_last = nullptr;
};
