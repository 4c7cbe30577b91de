/*
 * Builds a read-only list of the history entries for one user and one notice type. The constructor
 * runs one query and parses each entry's dsHistorico text as a JSON object. It then spreads that
 * object's keys across the columns through textoJson. Escape closes the window.
 */
#include "app/pendencias/HistoricoBloqueioAviso.h"
#include "app/Geral.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// A JSON value as its text ("" when absent).
QString textoJson(const QJsonObject &o, const char *chave)
{
    // A missing key gives an undefined value, which falls through to toString and yields an empty
    // string. Numbers keep up to 15 significant digits, so a count of 3 shows as "3", not
    // "3.00000".
    const QJsonValue v = o.value(QLatin1String(chave));
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return v.toString();
}
}

TfrmHistoricoBloqueioAviso::TfrmHistoricoBloqueioAviso(int idUsuario, int idTipoAviso, const QString &titulo, QWidget *owner) : TfrmSimples(owner)
{
    setObjectName(QStringLiteral("frmHistoricoBloqueioAviso"));
    setWindowTitle(QStringLiteral("Histórico"));
    resize(760, 380);
    auto *layout = new QVBoxLayout(this);
    lblTitulo = new QLabel(titulo, this);
    QFont f = lblTitulo->font();
    f.setBold(true);
    lblTitulo->setFont(f);
    layout->addWidget(lblTitulo);
    lsvHistorico = new QTreeWidget(this);
    lsvHistorico->setRootIsDecorated(false);
    lsvHistorico->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lsvHistorico->setHeaderLabels({QStringLiteral("Usuário Registro"), QStringLiteral("Data"), QStringLiteral("Ação"), QStringLiteral("Bloqueia"),
                                   QStringLiteral("Qt. Visto"), QStringLiteral("Qt. Bloqueia"), QStringLiteral("Qt. Dia (inicia Contagem)")});
    layout->addWidget(lsvHistorico, 1);

    // The LEFT JOIN keeps entries whose registering person has no tbgPessoa row, leaving that cell
    // empty. idHistorico breaks ties between entries with the same timestamp.
    TQuery q(QStringLiteral("SELECT P.nmPessoa, H.dtRegistro, H.dsHistorico FROM segUsuarioBloqueioAvisosHistorico H (NoLock) "
                            "LEFT JOIN tbgPessoa P (NoLock) ON P.idPessoa = H.idUsuarioRegistro "
                            "WHERE H.idUsuario = :idUsuario AND H.idTipoAviso = :idTipoAviso ORDER BY H.dtRegistro, H.idHistorico"));
    q.bind(QStringLiteral("idUsuario"), idUsuario);
    q.bind(QStringLiteral("idTipoAviso"), idTipoAviso);
    q.open();
    for (; !q.eof(); q.next()) {
        // Text that is not a JSON object parses to an empty object, so that row fills only its
        // name and date cells.
        const QJsonObject o = QJsonDocument::fromJson(q.field(QStringLiteral("dsHistorico")).asString().toUtf8()).object();
        const TField dt = q.field(QStringLiteral("dtRegistro"));
        lsvHistorico->addTopLevelItem(new QTreeWidgetItem(
            {q.field(QStringLiteral("nmPessoa")).asString().trimmed(), dt.isNull() ? QString() : dt.asDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")),
             textoJson(o, "acao"), textoJson(o, "flApenasNotifica"), textoJson(o, "qtVisto"), textoJson(o, "qtBloqueia"), textoJson(o, "nnQtdDias")}));
    }
    // Sized after all rows are in, so each width fits the longest entry.
    for (int c = 0; c < lsvHistorico->columnCount(); ++c)
        lsvHistorico->resizeColumnToContents(c);
}

bool TfrmHistoricoBloqueioAviso::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return false;
}
