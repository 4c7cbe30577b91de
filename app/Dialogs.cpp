/*
 * Implements the dialog seam: a file-level pointer selects either an installed TDialogs or a
 * function-local TQtDialogs. TQtDialogs turns each request into a Qt dialog parented to the active
 * window, or passes it on to Platform. Message boxes map the program's icon and button enums onto
 * QMessageBox, relabel the buttons, and translate the clicked button back into MsgResult codes.
 * The application title is a file-level string that setApplicationTitle replaces.
 */
#include "app/Dialogs.h"
#include "app/Platform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {
QString g_title = QStringLiteral("Varnelo");
// Not owned. The installed object's destructor clears it, so current() falls back to the real
// dialogs once that object is destroyed.
TDialogs *g_installed = nullptr;

// Dialogs open over whichever window is active; when none is active, Qt gets a null parent.
QWidget *parentWindow() { return QApplication::activeWindow(); }
}

QString applicationTitle() { return g_title; }
void setApplicationTitle(const QString &title) { g_title = title; }

TDialogs::~TDialogs()
{
    if (g_installed == this)
        g_installed = nullptr;
}

TDialogs &TDialogs::current()
{
    // Built on first use and kept until program exit; current() returns it whenever nothing is
    // installed.
    static TQtDialogs real;
    return g_installed ? *g_installed : real;
}

void TDialogs::install(TDialogs *dialogs) { g_installed = dialogs; }
TDialogs *TDialogs::installed() { return g_installed; }

// ---------- real dialogs ----------

QString TQtDialogs::displayText(const QString &text)
{
    // Order matters: replacing "\r\n" first keeps a Windows break from becoming two lines, so
    // "a\r\nb\rc" becomes "a\nb\nc".
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    return t;
}

int TQtDialogs::messageBox(const QString &text, const QString &caption, TIconeMsg icon, TBotoesMsg buttons)
{
    QMessageBox box(parentWindow());
    box.setWindowTitle(caption);
    box.setText(displayText(text));
    // Plain text, so the message is never read as rich-text markup.
    box.setTextFormat(Qt::PlainText);
    switch (icon) {
    case TIconeMsg::Nenhum: box.setIcon(QMessageBox::NoIcon); break;
    case TIconeMsg::Informacao: box.setIcon(QMessageBox::Information); break;
    case TIconeMsg::Erro: box.setIcon(QMessageBox::Critical); break;
    case TIconeMsg::Pergunta: box.setIcon(QMessageBox::Question); break;
    case TIconeMsg::Aviso: box.setIcon(QMessageBox::Warning); break;
    }
    QMessageBox::StandardButtons set;
    switch (buttons) {
    case TBotoesMsg::OK: set = QMessageBox::Ok; break;
    case TBotoesMsg::OKCancelar: set = QMessageBox::Ok | QMessageBox::Cancel; break;
    case TBotoesMsg::SimNao: set = QMessageBox::Yes | QMessageBox::No; break;
    case TBotoesMsg::SimNaoCancelar: set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    }
    box.setStandardButtons(set);
    // Only the buttons in the chosen set exist, so box.button returns null for the rest and their
    // relabel is skipped. The Yes and No labels carry & shortcuts.
    if (auto *b = box.button(QMessageBox::Ok)) b->setText(QStringLiteral("OK"));
    if (auto *b = box.button(QMessageBox::Cancel)) b->setText(QStringLiteral("Cancelar"));
    if (auto *b = box.button(QMessageBox::Yes)) b->setText(QStringLiteral("&Sim"));
    if (auto *b = box.button(QMessageBox::No)) b->setText(QStringLiteral("&Não"));
    // Enter picks OK for the two OK sets and Yes for the two Yes/No sets.
    box.setDefaultButton(buttons == TBotoesMsg::OK || buttons == TBotoesMsg::OKCancelar ? QMessageBox::Ok : QMessageBox::Yes);

    switch (box.exec()) {
    case QMessageBox::Ok: return MsgResult::OK;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    // Cancel, and any other result exec returns, maps to MsgResult::Cancel.
    default: return MsgResult::Cancel;
    }
}

// Qt returns an empty string when the user cancels, which matches the empty-result rule of
// TDialogs.
QString TQtDialogs::openFileName(const QString &caption, const QString &folder, const QString &filter)
{
    return QFileDialog::getOpenFileName(parentWindow(), caption, folder, filter);
}

QStringList TQtDialogs::openFileNames(const QString &caption, const QString &folder, const QString &filter)
{
    return QFileDialog::getOpenFileNames(parentWindow(), caption, folder, filter);
}

QString TQtDialogs::saveFileName(const QString &caption, const QString &folder, const QString &filter)
{
    return QFileDialog::getSaveFileName(parentWindow(), caption, folder, filter);
}

QString TQtDialogs::folder(const QString &prompt, const QString &root)
{
    return QFileDialog::getExistingDirectory(parentWindow(), prompt, root, QFileDialog::ShowDirsOnly);
}

// value is both the initial text and the output. It is written only when the user confirms, so a
// cancel leaves it as passed in.
bool TQtDialogs::inputText(const QString &caption, const QString &prompt, QString &value)
{
    bool ok = false;
    const QString v = QInputDialog::getText(parentWindow(), caption, displayText(prompt), QLineEdit::Normal, value, &ok);
    if (ok)
        value = v;
    return ok;
}

// Process, clock and URL requests show no dialog here and go straight to Platform. Routing them
// through the seam lets an installed TDialogs replace them as well.
bool TQtDialogs::startProcess(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    return Platform::startProcess(program, arguments, workingFolder);
}

bool TQtDialogs::setSystemClock(const QDateTime &localTime) { return Platform::setSystemClock(localTime); }

bool TQtDialogs::openUrl(const QUrl &url) { return Platform::openUrl(url); }
