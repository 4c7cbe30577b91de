/*
 * A modal preview dialog that draws one page of a prepared report at a time into an image and
 * shows it in a label inside a scroll area. Toolbar actions and keys all lead to a few methods
 * that share the current page, the zoom and its fit mode, the search position and the highlighted
 * text. goToPage clamps the page, refreshes the navigation controls through updateNavigation and
 * redraws through render. Print and page set-up open their dialogs through the replaceable
 * ReportPreviewDialogs functions, and errors from the report come back as ReportError and are
 * shown in a message box.
 */
#include "reports/ReportPreview.h"
#include "app/Dialogs.h"
#include "reports/Report.h"
#include "reports/ReportError.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Returns true only when the user accepts; the dialog writes the chosen settings into the printer
// passed in, and print() reads them from there.
bool defaultPrintDialog(QPrinter &printer, QWidget *parent)
{
    QPrintDialog d(&printer, parent);
    d.setWindowTitle(QStringLiteral("Imprimir"));
    return d.exec() == QDialog::Accepted;
}
bool defaultPageSetup(QPrinter &printer, QWidget *parent)
{
    QPageSetupDialog d(&printer, parent);
    d.setWindowTitle(QStringLiteral("Configurar página"));
    return d.exec() == QDialog::Accepted;
}
// Errors go through the program's dialog seam, so a test that replaces TDialogs sees them instead
// of a real message box.
void showError(const QString &text)
{
    TDialogs::current().messageBox(text, applicationTitle(), TIconeMsg::Erro, TBotoesMsg::OK);
}
// Pixels per inch at 100% zoom: a 210 mm wide page is 210 / 25.4 * 96 ≈ 794 pixels wide.
constexpr double kScreenDpi = 96.0;
}

// Both seams start as the real Qt dialogs; restoreDefaults puts them back after a test has
// replaced them.
std::function<bool(QPrinter &, QWidget *)> ReportPreviewDialogs::printDialog = defaultPrintDialog;
std::function<bool(QPrinter &, QWidget *)> ReportPreviewDialogs::pageSetupDialog = defaultPageSetup;

void ReportPreviewDialogs::restoreDefaults()
{
    printDialog = defaultPrintDialog;
    pageSetupDialog = defaultPageSetup;
}

ReportPreview::ReportPreview(Report &report, QWidget *parent) : QDialog(parent), m_report(report)
{
    setWindowTitle(QStringLiteral("Visualização - %1").arg(QFileInfo(report.fileName()).completeBaseName()));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setModal(true);
    resize(1000, 760);

    auto *tb = new QToolBar(this);
    tb->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction *printAct = tb->addAction(QStringLiteral("Imprimir"), this, &ReportPreview::print);
    printAct->setShortcut(QKeySequence::Print);
    printAct->setObjectName(QStringLiteral("actImprimir"));
    tb->addAction(QStringLiteral("Configurar página"), this, &ReportPreview::pageSetup)->setObjectName(QStringLiteral("actConfigurarPagina"));
    tb->addSeparator();
    m_zoomBox = new QComboBox(tb);
    m_zoomBox->setObjectName(QStringLiteral("cmbZoom"));
    // Item data is a percentage, except -1 and -2, which select the two fit modes in the activated
    // handler below.
    m_zoomBox->addItem(QStringLiteral("Largura da página"), -1);
    m_zoomBox->addItem(QStringLiteral("Página inteira"), -2);
    for (int z : {50, 75, 100, 125, 150, 200, 300})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(z), z);
    // activated fires only on user choice, so the setCurrentIndex calls in fitWidth, fitPage and
    // render do not loop back into this handler.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int i) {
        const int v = m_zoomBox->itemData(i).toInt();
        if (v == -1)
            fitWidth();
        else if (v == -2)
            fitPage();
        else
            setZoom(v / 100.0);
    });
    tb->addWidget(m_zoomBox);
    tb->addSeparator();
    m_first = tb->addAction(QStringLiteral("|<"), this, [this] { goToPage(0); });
    m_first->setToolTip(QStringLiteral("Primeira página"));
    m_prev = tb->addAction(QStringLiteral("<"), this, [this] { goToPage(m_page - 1); });
    m_prev->setToolTip(QStringLiteral("Página anterior"));
    m_pageBox = new QSpinBox(tb);
    m_pageBox->setObjectName(QStringLiteral("spnPagina"));
    m_pageBox->setMinimum(1);
    // The spin box is 1-based and m_page is 0-based; the comparison skips the value that
    // updateNavigation itself sets, and that happens under a signal blocker anyway.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) {
        if (v - 1 != m_page)
            goToPage(v - 1);
    });
    tb->addWidget(m_pageBox);
    m_pageTotal = new QLabel(tb);
    tb->addWidget(m_pageTotal);
    m_next = tb->addAction(QStringLiteral(">"), this, [this] { goToPage(m_page + 1); });
    m_next->setToolTip(QStringLiteral("Próxima página"));
    m_last = tb->addAction(QStringLiteral(">|"), this, [this] { goToPage(pageCount() - 1); });
    m_last->setToolTip(QStringLiteral("Última página"));
    tb->addSeparator();
    m_findEdit = new QLineEdit(tb);
    m_findEdit->setObjectName(QStringLiteral("edtLocalizar"));
    m_findEdit->setPlaceholderText(QStringLiteral("Localizar texto"));
    m_findEdit->setMinimumWidth(120);
    m_findEdit->setMaximumWidth(180);
    connect(m_findEdit, &QLineEdit::returnPressed, this, [this] { findNext(m_findEdit->text()); });
    // Editing the search text restarts the search at the start of the current page (item -1 means
    // before the first item).
    connect(m_findEdit, &QLineEdit::textChanged, this, [this] {
        m_findPage = m_page;
        m_findItem = -1;
    });
    tb->addWidget(m_findEdit);
    tb->addAction(QStringLiteral("Localizar"), this, [this] { findNext(m_findEdit->text()); })->setObjectName(QStringLiteral("actLocalizar"));
    tb->addSeparator();
    tb->addAction(QStringLiteral("Exportar PDF"), this, [this] { exportPdf(); })->setObjectName(QStringLiteral("actExportarPdf"));
    tb->addAction(QStringLiteral("Exportar Excel"), this, [this] { exportXlsx(); })->setObjectName(QStringLiteral("actExportarExcel"));
    // "Fechar" stays outside the toolbar: a narrow window moves the toolbar's last actions into
    // its overflow menu, and the way out must always be in sight
    auto *btnFechar = new QToolButton(this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    btnFechar->setText(QStringLiteral("Fechar"));
    btnFechar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnFechar->setAutoRaise(true);
    connect(btnFechar, &QToolButton::clicked, this, &QDialog::reject);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 4, 0);
    top->setSpacing(0);
    top->addWidget(tb, 1);
    top->addWidget(btnFechar);

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_pageView = new QLabel;
    m_pageView->setObjectName(QStringLiteral("lblPagina"));
    m_pageView->setAlignment(Qt::AlignCenter);
    m_scroll->setWidget(m_pageView);
    m_scroll->setWidgetResizable(false);
    // the fitted zooms follow the visible area: it gets its size only once the window is shown
    m_scroll->viewport()->installEventFilter(this);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addLayout(top);
    lay->addWidget(m_scroll, 1);
    lay->addWidget(m_status);

    // Pages must exist before the first updateNavigation and render, because both read the
    // prepared pages.
    if (!m_report.isPrepared())
        m_report.prepare();
    updateNavigation();
    render();
}

int ReportPreview::pageCount() const { return m_report.preparedPageCount(); }

void ReportPreview::goToPage(int page)
{
    const int n = pageCount();
    if (n == 0)
        return;
    // Example with 10 pages: 12 becomes 9 and -1 becomes 0. With no pages the method returns
    // earlier and m_page stays as it was.
    m_page = std::clamp(page, 0, n - 1);
    updateNavigation();
    render();
    // A new page is shown from its top, even when the previous one was scrolled down.
    m_scroll->verticalScrollBar()->setValue(0);
}

void ReportPreview::setZoom(double factor)
{
    m_fit = FitMode::None;
    // Clamped to 10%–800%. The combo text is brought up to date in render, because that is where a
    // fitted zoom also gets its value.
    m_zoom = std::clamp(factor, 0.1, 8.0);
    render();
}

void ReportPreview::fitWidth()
{
    m_fit = FitMode::Width;
    // Only selects the entry; the zoom that fits is worked out in render from the viewport size.
    m_zoomBox->setCurrentIndex(m_zoomBox->findData(-1));
    render();
}

void ReportPreview::fitPage()
{
    m_fit = FitMode::Page;
    m_zoomBox->setCurrentIndex(m_zoomBox->findData(-2));
    render();
}

void ReportPreview::updateNavigation()
{
    const int n = pageCount();
    // Without the blocker, setValue would emit valueChanged and run goToPage again from inside
    // goToPage.
    const QSignalBlocker b(m_pageBox);
    // The spin box minimum is 1, so the maximum is kept at 1 or more even for an empty report.
    m_pageBox->setMaximum(std::max(1, n));
    m_pageBox->setValue(m_page + 1);
    m_pageTotal->setText(QStringLiteral(" de %1 ").arg(n));
    m_first->setEnabled(m_page > 0);
    m_prev->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < n);
    m_last->setEnabled(m_page + 1 < n);
    // An empty report reads "Página 0 de 0" rather than "Página 1 de 0".
    setStatus(QStringLiteral("Página %1 de %2").arg(n ? m_page + 1 : 0).arg(n));
}

void ReportPreview::render()
{
    const PreparedReport &pr = m_report.prepared();
    if (pr.pages.isEmpty()) {
        m_pageView->setText(QStringLiteral("O relatório não tem páginas."));
        m_pageView->adjustSize();
        return;
    }
    const QSizeF mm = pr.pages[m_page].size();
    // 24 px are kept free around the page so a fitted page does not touch the viewport edges or
    // bring up scroll bars.
    const QSize view = m_scroll->viewport()->size() - QSize(24, 24);
    // Fit to width: viewport width / page width in screen pixels. A viewport 818 px wide leaves
    // 794 px, and an A4 page of about 794 px gives a zoom of about 1.0. Fit to page takes the
    // smaller of the width and height ratios, so the whole page is visible.
    if (m_fit == FitMode::Width)
        m_zoom = std::max(0.1, view.width() / (mm.width() / 25.4 * kScreenDpi));
    else if (m_fit == FitMode::Page)
        m_zoom = std::max(0.1, std::min(view.width() / (mm.width() / 25.4 * kScreenDpi), view.height() / (mm.height() / 25.4 * kScreenDpi)));
    // The device pixel ratio goes into the dpi, so a high-DPI screen gets a sharper image. At zoom
    // 1 and ratio 2 the dpi is 192 and an A4 page is about 1587×2245 pixels, shown through
    // setDevicePixelRatio at about 794×1123 logical pixels.
    const double dpi = kScreenDpi * m_zoom * devicePixelRatioF();
    QImage img(QSize(qRound(mm.width() / 25.4 * dpi), qRound(mm.height() / 25.4 * dpi)), QImage::Format_RGB32);
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    img.setDevicePixelRatio(devicePixelRatioF());
    img.fill(Qt::white);
    {
        QPainter p(&img);
        pr.paintPage(p, m_page, dpi, m_highlight);
    }
    m_pageView->setPixmap(QPixmap::fromImage(img));
    m_pageView->adjustSize();
    // A fixed zoom shows its matching entry, such as 100% for 1.0. Other values, such as 0.9, are
    // written as text ("90%").
    if (m_fit == FitMode::None) {
        const int i = m_zoomBox->findData(qRound(m_zoom * 100));
        if (i >= 0)
            m_zoomBox->setCurrentIndex(i);
        else
            m_zoomBox->setEditText(QStringLiteral("%1%").arg(qRound(m_zoom * 100)));
    }
}

bool ReportPreview::eventFilter(QObject *watched, QEvent *e)
{
    // Only the fitted zooms depend on the viewport size, so a fixed zoom is not redrawn on resize.
    if (watched == m_scroll->viewport() && e->type() == QEvent::Resize && m_fit != FitMode::None)
        render();
    return QDialog::eventFilter(watched, e);
}

void ReportPreview::keyPressEvent(QKeyEvent *e)
{
    // Page keys turn pages unless the find box has focus, where they stay with the line edit.
    if (e->key() == Qt::Key_PageDown && !m_findEdit->hasFocus()) {
        goToPage(m_page + 1);
        return;
    }
    if (e->key() == Qt::Key_PageUp && !m_findEdit->hasFocus()) {
        goToPage(m_page - 1);
        return;
    }
    if (e->matches(QKeySequence::Find)) {
        m_findEdit->setFocus();
        m_findEdit->selectAll();
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && m_findEdit->hasFocus())
        return;   // the find box handles it; Enter must not close the window
    QDialog::keyPressEvent(e);
}

void ReportPreview::setStatus(const QString &text) { m_status->setText(text); }
QString ReportPreview::statusText() const { return m_status->text(); }

bool ReportPreview::findNext(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    const PreparedReport &pr = m_report.prepared();
    const int n = pr.pageCount();
    // A stale position, for example after page set-up changed the page count, restarts the search
    // on the current page.
    if (m_findPage < 0 || m_findPage >= n)
        m_findPage = m_page;
    // from just after the last match, wrapping once around the report
    for (int step = 0; step <= n; ++step) {
        const int pg = (m_findPage + step) % std::max(1, n);
        const auto &items = pr.pages[pg].items;
        const int startItem = step == 0 ? m_findItem + 1 : 0;
        for (int k = startItem; k < items.size(); ++k) {
            // Only memos are searched, and their text comes from the prepared report, not from the
            // template.
            if (items[k].type == ObjectType::Memo && pr.itemText(items[k]).contains(t, Qt::CaseInsensitive)) {
                m_findPage = pg;
                m_findItem = k;
                // The highlight is set before goToPage so that the render it triggers already
                // marks the match.
                m_highlight = t;
                goToPage(pg);
                setStatus(QStringLiteral("\"%1\" encontrado na página %2.").arg(t).arg(pg + 1));
                return true;
            }
        }
        // Later steps, including the final pass back on the starting page, scan from the first
        // item.
        if (step == 0)
            m_findItem = -1;
    }
    // Nothing matched, so the old highlight is removed and the page is redrawn without it.
    m_highlight.clear();
    render();
    setStatus(QStringLiteral("Texto não encontrado: %1").arg(t));
    return false;
}

void ReportPreview::print()
{
    if (pageCount() == 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    // The printer starts with the first page's layout, and the dialog's page range is bounded to
    // the prepared pages.
    printer.setPageLayout(m_report.prepared().pages[0].pageLayout());
    printer.setFromTo(1, pageCount());
    printer.setDocName(QFileInfo(m_report.fileName()).completeBaseName());
    if (!ReportPreviewDialogs::printDialog(printer, this))
        return;
    try {
        // Page numbers are 1-based. "Current page" turns into a one-page range, and any other
        // choice of range leaves both values at 0.
        int from = 0, to = 0;
        if (printer.printRange() == QPrinter::PageRange) {
            from = printer.fromPage();
            to = printer.toPage();
        } else if (printer.printRange() == QPrinter::CurrentPage) {
            from = to = m_page + 1;
        }
        m_report.print(printer, from, to);
        setStatus(QStringLiteral("Relatório enviado para a impressora."));
    } catch (const ReportError &e) {
        showError(e.message());
    }
}

void ReportPreview::pageSetup()
{
    // Page set-up edits the template, not the prepared pages, so there must be a template page to
    // start from.
    if (m_report.templatePageCount() == 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    const ReportPage &first = m_report.templatePage(0);
    // FuzzyMatch lets a size that is close to a standard paper come up as that paper in the
    // dialog.
    printer.setPageLayout(QPageLayout(QPageSize(first.paperSize, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch), first.orientation,
                                      first.margins, QPageLayout::Millimeter));
    if (!ReportPreviewDialogs::pageSetupDialog(printer, this))
        return;
    const QPageLayout lay = printer.pageLayout();
    const QSizeF paper = lay.pageSize().size(QPageSize::Millimeter);
    const int code = lay.pageSize().windowsId();
    const QMarginsF margins = lay.margins(QPageLayout::Millimeter);
    // The one chosen layout goes to every template page. A paper size with a code in the table is
    // stored by its code; any other size is stored as custom millimetres.
    for (int i = 0; i < m_report.templatePageCount(); ++i) {
        ReportPage &p = m_report.templatePage(i);
        if (code > 0 && PaperSizes::size(code).isValid())
            p.setPaperSize(code);
        else
            p.setCustomPaper(paper.width(), paper.height());
        p.orientation = lay.orientation();
        p.margins = margins;
    }
    try {
        // The pages have to be prepared again for the new paper and margins to show. If that
        // fails, the error is shown and the view is left as it was.
        m_report.prepare();
    } catch (const ReportError &e) {
        showError(e.message());
        return;
    }
    // Item indices from the old pages no longer apply. The min keeps the current page valid when
    // the new layout gives fewer pages.
    m_findItem = -1;
    goToPage(std::min(m_page, pageCount() - 1));
}

namespace {
// The check ignores case, so "Relatorio.PDF" is kept as it is and "rel" becomes "rel.pdf".
QString withSuffix(QString path, const QString &suffix)
{
    if (!path.endsWith(suffix, Qt::CaseInsensitive))
        path += suffix;
    return path;
}
}

bool ReportPreview::exportPdf(const QString &path)
{
    // A path passed in is used exactly as given. Only a name chosen in the dialog gets the suffix,
    // and cancelling the dialog returns false.
    QString target = path;
    if (target.isEmpty()) {
        target = TDialogs::current().saveFileName(QStringLiteral("Exportar para PDF"),
                                                    QFileInfo(m_report.fileName()).completeBaseName() + QStringLiteral(".pdf"),
                                                    QStringLiteral("Arquivos PDF (*.pdf)"));
        if (target.isEmpty())
            return false;
        target = withSuffix(target, QStringLiteral(".pdf"));
    }
    try {
        m_report.exportToPdf(target);
    } catch (const ReportError &e) {
        showError(e.message());
        return false;
    }
    // The status bar shows the path with the platform's separators.
    setStatus(QStringLiteral("Arquivo gerado: %1").arg(QDir::toNativeSeparators(target)));
    return true;
}

bool ReportPreview::exportXlsx(const QString &path)
{
    // Works the same way as exportPdf, but with the .xlsx suffix and the spreadsheet export.
    QString target = path;
    if (target.isEmpty()) {
        target = TDialogs::current().saveFileName(QStringLiteral("Exportar para Excel"),
                                                    QFileInfo(m_report.fileName()).completeBaseName() + QStringLiteral(".xlsx"),
                                                    QStringLiteral("Planilhas do Excel (*.xlsx)"));
        if (target.isEmpty())
            return false;
        target = withSuffix(target, QStringLiteral(".xlsx"));
    }
    try {
        m_report.exportToXlsx(target);
    } catch (const ReportError &e) {
        showError(e.message());
        return false;
    }
    setStatus(QStringLiteral("Arquivo gerado: %1").arg(QDir::toNativeSeparators(target)));
    return true;
}
