#pragma once
#include <QPointer>
#include <QWidget>

class QEventLoop;
class QKeyEvent;
class QMdiArea;
class QMdiSubWindow;

// Modal results (the values the windows have always compared).
namespace ModalResult {
inline constexpr int None = 0;
inline constexpr int OK = 1;
inline constexpr int Cancel = 2;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
}

// Root of every window of the program. Windows are built in code in their constructor.
//  - Key preview: FormKeyDown sees every key pressed in the window before the focused control
//    does; returning true consumes the key. Keys pressed in another window opened over it (a
//    message box, an open drop-down list, a dialog) are that window's alone. Enter on a focused
//    push button the window did not consume presses the button.
//  - A top-level window opens centred on the screen unless it was given a position (setPosicao).
//  - Inside an MDI sub-window, closing the window closes and frees the sub-window; closing a
//    top-level window only hides it (its creator releases it).
//  - exec() shows the window modally and returns the result given to done() (ModalResult::Cancel
//    when it is closed otherwise).
class TfrmSimples : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSimples(QWidget *owner = nullptr);
    ~TfrmSimples() override;

    // Set by the secondary-window factory (CriaFormSP); record windows read them.
    bool Secundaria = false;
    bool Consulta = false;

    int exec();
    void done(int result);
    void accept() { done(ModalResult::OK); }
    void reject() { done(ModalResult::Cancel); }
    int result() const { return m_result; }
    void setResult(int r) { m_result = r; }
    bool isModal() const { return m_loop != nullptr; }

    // Designed position (no centring on show).
    void setPosicao(int left, int top);

    // The MDI sub-window holding this window, or none.
    QMdiSubWindow *subJanelaMDI() const;

    // The main window's MDI area (registered by the main window).
    static QMdiArea *areaMDI();
    static void defineAreaMDI(QMdiArea *area);

    // Used by the key-preview filter: runs FormKeyDown.
    bool previewKey(QKeyEvent *event) { return FormKeyDown(event); }
    // Called by the main window when this window becomes the active MDI child.
    void activate() { FormActivate(); }

protected:
    // Hooks in the order they run for a window: FormShow (every time it is shown), FormActivate
    // (becoming the active window), FormKeyDown (key preview), FormCloseQuery (false refuses
    // closing), FormClose (closing accepted).
    virtual void FormShow() {}
    virtual void FormActivate() {}
    virtual bool FormKeyDown(QKeyEvent *event) { return false; }
    virtual bool FormCloseQuery() { return true; }
    virtual void FormClose() {}

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void centraNaTela();
    QEventLoop *m_loop = nullptr;
    int m_result = ModalResult::None;
    bool m_resultSet = false;
    bool m_posicionada = false;
    bool m_centrada = false;
    bool m_fechandoSub = false;
};
