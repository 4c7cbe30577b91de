#pragma once
#include "app/FormSimples.h"

#include <QDateTime>
#include <QString>

class QLabel;
class QPushButton;
class QTreeWidget;
class TGeral;

// The monitor of one notice type, shown at the start of a session to a user registered for it:
// the user's pending items, how many warnings are left, and, past the allowance, the end of the
// program when the items are resolved in another system.
class TfrmPendencia : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmPendencia(int idTipoAviso, QWidget *owner = nullptr);

    QLabel *lblTitulo;
    QLabel *lblMensagem;
    QTreeWidget *lsvPendencias;
    QLabel *lblAviso;
    QPushButton *btnOK;

    bool flApenasNotifica = false;   // set by the caller: only show the list
    int qtVisto = 0;
    int qtBloqueia = 0;

    int idTipoAviso() const { return m_tipo; }
    // The system where the items of this notice type are resolved ("VARNELO" for this program).
    QString sistemaResolucao() const;

    // Reads the pending items; with rows, counts the warning (unless notify-only), limits the
    // session and shows the window modally; without rows, resets the counters.
    void VerificaPendencias();

    // The pending items of a notice type for a user; `agora` is the server's time.
    struct Consulta {
        QString sql;
        QStringList colunas;      // list titles
    };
    static Consulta consulta(int idTipoAviso);
    static bool tipoConhecido(int idTipoAviso);
    // Runs the query of a notice type (the bench and the tests time and check it alone).
    static int contaPendencias(int idTipoAviso, int idUsuario, int nnQtdDias, const QDateTime &agora);

protected:
    bool FormKeyDown(QKeyEvent *event) override;
    bool FormCloseQuery() override;

private:
    int m_tipo;
    bool m_fechando = false;
};
