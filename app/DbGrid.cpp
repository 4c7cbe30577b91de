/*
 * TQueryModel runs a list statement through a TQuery, copies its rows into memory and serves them
 * as a read-only Qt table model with a current row, while TDBGrid is a QTableView that keeps its
 * selected row equal to that current row. When paged() holds, open reads one page plus a probe row
 * and closes the statement, and each fetchMore reruns it through readPage and readRows, announcing
 * only the rows that arrived. recordCount asks the database for a count only while rows remain
 * unread, wrapping the statement without its trailing ORDER BY. Grid and model stay in step
 * through currentRowChanged and currentChanged, with m_syncing keeping each side from echoing the
 * other. The AdicionaColuna functions check the field against the grid's model, then register a
 * column and, in two forms, a display format.
 */
#include "app/DbGrid.h"
#include "app/Formatos.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSqlRecord>
#include <climits>

namespace {

// Only integer and floating types count, so a number the driver returns as text is not
// right-aligned by data().
bool ehNumero(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Dates travel as text on the embedded engine ("yyyy-MM-dd HH:mm:ss.zzz")
bool pareceData(const QVariant &v)
{
    // A string passes when it holds a four-digit year, month and day, a space or T, hours and
    // minutes, then optional seconds and up to three fraction digits; a date without a time fails.
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return true;
    if (v.typeId() != QMetaType::QString)
        return false;
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}[ T]\\d{2}:\\d{2}(:\\d{2}(\\.\\d{1,3})?)?$"));
    return re.match(v.toString()).hasMatch();
}

// The statement without its final ORDER BY: counting the rows does not need their order, and an
// ordered subquery makes the engine build every column of every row just to count them. An
// ordering that limits the rows (OFFSET/FETCH) is kept.
QString semOrdenacaoFinal(const QString &sql)
{
    // One scan tracks quoting and parenthesis depth and keeps the position of the last top-level
    // "order by"; an ORDER BY inside a subquery is ignored, and the letter check before "order"
    // skips words merely ending in it. Example: "select a from t order by a" returns "select a
    // from t ".
    int profundidade = 0, inicioOrder = -1;
    QChar aspas;
    for (int k = 0; k < sql.size(); ++k) {
        const QChar c = sql.at(k);
        // Inside quotes, characters are skipped up to the closing character; a doubled quote
        // closes and reopens at once, so escaped quotes leave the state unchanged.
        if (!aspas.isNull()) {
            if (c == aspas)
                aspas = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"')
            aspas = c;
        else if (c == u'[')
            aspas = u']';
        else if (c == u'(')
            ++profundidade;
        else if (c == u')')
            --profundidade;
        else if (profundidade == 0 && (k == 0 || !sql.at(k - 1).isLetterOrNumber()) && sql.mid(k, 5).compare(QLatin1String("order"), Qt::CaseInsensitive) == 0) {
            static const QRegularExpression orderBy(QStringLiteral("^order\\s+by\\b"), QRegularExpression::CaseInsensitiveOption);
            if (orderBy.match(QStringView(sql).mid(k)).hasMatch())
                inicioOrder = k;
        }
    }
    if (inicioOrder < 0)
        return sql;
    // The words are looked for anywhere after the ORDER BY, so any of them there keeps the whole
    // statement.
    static const QRegularExpression limita(QStringLiteral("\\b(offset|fetch|for)\\b"), QRegularExpression::CaseInsensitiveOption);
    if (limita.match(QStringView(sql).mid(inicioOrder)).hasMatch())
        return sql;
    return sql.left(inicioOrder);
}

// Nulls equal only nulls; values that both convert to integers compare as numbers, so 5 and "05"
// match; otherwise their texts are compared.
bool mesmoValor(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    bool okA = false, okB = false;
    const qint64 ia = a.toLongLong(&okA), ib = b.toLongLong(&okB);
    if (okA && okB)
        return ia == ib;
    return a.toString() == b.toString();
}

}

// ---------- TQueryModel ----------

TQueryModel::TQueryModel(QObject *parent, TADOConnection *connection)
    : QAbstractTableModel(parent), m_conn(connection ? connection : TADOConnection::defaultConnection()), m_query(m_conn)
{
}

TQueryModel::~TQueryModel() = default;

void TQueryModel::setSql(const QString &tsql)
{
    // Closing first keeps rows of the old statement from showing under the new text.
    close();
    m_sql = tsql;
    m_binds.clear();
}

TQueryModel &TQueryModel::bind(const QString &name, const QVariant &value)
{
    // The leading colon is added when absent, so "id" and ":id" name one binding; binding it again
    // replaces the value in its place.
    const QString n = name.startsWith(u':') ? name : u':' + name;
    for (auto &b : m_binds)
        if (b.first == n) {
            b.second = value;
            return *this;
        }
    m_binds.append({n, value});
    return *this;
}

void TQueryModel::open()
{
    // close does its own reset; the second reset below wraps the load so views see the new fields
    // and rows at once.
    close();
    beginResetModel();
    try {
        m_query.setSql(m_sql);
        for (const auto &b : m_binds)
            m_query.bind(b.first, b.second);
        // one row past the page tells whether there are more
        m_query.setPage(0, paged() ? PageSize + 1 : 0);
        m_query.open();
        for (int i = 0; i < m_query.fieldCount(); ++i)
            m_fields << m_query.fieldName(i);
        m_active = true;
        // readRows needs m_more true exactly when the cursor stands on a row.
        m_more = !m_query.eof();
        // Example with the 201-row limit: a 200-row result reaches eof after the 200th row and
        // clears m_more; a 201st row keeps it set, so the grid may fetch more.
        readRows(paged() ? PageSize : INT_MAX);
        m_query.close();   // no statement stays open between pages: it would hold a read lock
    } catch (...) {
        m_query.close();
        m_active = m_more = false;
        m_fields.clear();
        m_rows.clear();
        endResetModel();
        throw;
    }
    // The first row becomes current, or -1 when empty; the signal lets the grid select it.
    m_current = m_rows.isEmpty() ? -1 : 0;
    endResetModel();
    emit currentRowChanged(m_current);
}

void TQueryModel::close()
{
    // An already closed, empty model emits no reset or signal on a repeated close.
    if (!m_active && m_rows.isEmpty() && m_fields.isEmpty())
        return;
    beginResetModel();
    m_query.close();
    m_active = m_more = false;
    // The cached count is dropped so recordCount asks the database again after the next open.
    m_count = -1;
    m_fields.clear();
    m_rows.clear();
    m_current = -1;
    endResetModel();
    emit currentRowChanged(-1);
}

// Rows are copied field by field from the cursor's current position, typed nulls becoming invalid
// QVariants; at eof endCursor clears m_more, which ends the loop.
int TQueryModel::readRows(int max)
{
    int n = 0;
    QSqlQuery &q = m_query.raw();
    const int cols = int(m_fields.size());
    while (m_more && n < max) {
        QVector<QVariant> row(cols);
        for (int i = 0; i < cols; ++i) {
            const QVariant v = q.value(i);
            row[i] = v.isNull() ? QVariant() : v;
        }
        m_rows.append(std::move(row));
        ++n;
        m_query.next();
        if (m_query.eof())
            endCursor();
    }
    return n;
}

// Used when the cursor reaches eof, when a page finds nothing past the skipped rows, and when a
// page fails to read.
void TQueryModel::endCursor()
{
    m_more = false;
    m_query.close();
}

bool TQueryModel::paged() const { return m_conn && m_conn->ownsProcedures(); }

void TQueryModel::readPage()
{
    // the statement runs again and steps over the rows already shown; each page is one finished
    // statement, so a list left open never keeps another program (or this one) from writing
    const int skip = int(m_rows.size());
    // The rows already held are skipped and one row past the page is asked for; example: 200 held
    // gives setPage(200, 201).
    m_query.setPage(skip, PageSize + 1);
    m_query.open();
    // the engine skipped them when the statement took the limit; else they are stepped over
    for (int i = 0; !m_query.pageApplied() && i < skip && !m_query.eof(); ++i)
        m_query.next();
    // Nothing past the skipped rows means the list is complete.
    if (m_query.eof()) {
        endCursor();
        return;
    }
    readRows(PageSize);
    m_query.close();
}

bool TQueryModel::canFetchMore(const QModelIndex &parent) const { return !parent.isValid() && m_more; }

void TQueryModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || !m_more)
        return;
    // read first, then announce exactly the rows that arrived
    const qsizetype before = m_rows.size();
    // Only DbError is caught here; any other exception leaves fetchMore before rows are announced.
    QVector<QVector<QVariant>> novas;
    try {
        readPage();
    } catch (const DbError &e) {
        // the page could not be read (a dropped session, a damaged file): the list ends here
        qWarning("Leitura da lista interrompida: %s", qPrintable(e.message()));
        endCursor();
    }
    if (m_rows.size() == before)
        return;
    // readPage appends to m_rows directly, so the new rows are cut off and added back inside
    // beginInsertRows; example: 200 held and 150 read announce rows 200 to 349.
    novas = m_rows.mid(before);
    m_rows.resize(before);
    beginInsertRows(QModelIndex(), int(before), int(before + novas.size() - 1));
    m_rows += novas;
    endInsertRows();
}

void TQueryModel::fetchAll()
{
    // Each call either adds rows or ends the cursor, so the loop stops.
    while (m_more)
        fetchMore(QModelIndex());
}

// Closed gives 0 and a fully read list gives the rows held; otherwise one count query runs and is
// cached until close.
int TQueryModel::recordCount()
{
    if (!m_active)
        return 0;
    if (!m_more)
        return int(m_rows.size());
    if (m_count < 0) {
        TQuery q(QStringLiteral("Select Count(*) As Qtd From (") + semOrdenacaoFinal(m_sql) + QStringLiteral("\n) As Contagem"), m_conn);
        for (const auto &b : m_binds)
            q.bind(b.first, b.second);
        q.open();
        m_count = int(q.field(0).asInteger());
    }
    // The larger value wins, so 400 rows held against a count of 350 report 400.
    return qMax(m_count, int(m_rows.size()));
}

// The row is clamped into range; with 10 rows, 25 becomes 9 and -3 becomes 0, and an empty list
// gives -1.
void TQueryModel::setRecNo(int row)
{
    if (m_rows.isEmpty())
        row = -1;
    else
        row = qBound(0, row, int(m_rows.size()) - 1);
    if (row == m_current)
        return;
    const int old = m_current;
    m_current = row;
    // Both the old and new rows' headers are refreshed so the row indicator moves.
    if (old >= 0 && old < m_rows.size())
        emit headerDataChanged(Qt::Vertical, old, old);
    if (row >= 0)
        emit headerDataChanged(Qt::Vertical, row, row);
    emit currentRowChanged(row);
}

// Held rows are scanned first; at their end another page is read, so a match far down the list
// loads every page before it.
bool TQueryModel::locate(const QString &fieldName, const QVariant &value)
{
    const int col = fieldIndex(fieldName);
    if (col < 0)
        throw DbError(QStringLiteral("Campo '%1' não encontrado.").arg(fieldName));
    for (int r = 0;; ++r) {
        if (r >= m_rows.size()) {
            if (!m_more)
                return false;
            fetchMore(QModelIndex());
            if (r >= m_rows.size())
                return false;
        }
        if (mesmoValor(m_rows[r][col], value)) {
            setRecNo(r);
            return true;
        }
    }
}

int TQueryModel::fieldIndex(const QString &name) const
{
    // The first case-insensitive match wins when names repeat.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TField TQueryModel::field(int row, const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("Campo '%1' não encontrado.").arg(name));
    // A row out of range, including -1, gives a field with a null value instead of an error.
    if (row < 0 || row >= m_rows.size())
        return TField(m_fields[i], QVariant());
    return TField(m_fields[i], m_rows[row][i]);
}

TField TQueryModel::field(const QString &name) const { return field(m_current, name); }

// ---------- display ----------

void TQueryModel::addColumn(const Column &c)
{
    // A column for a field already listed, in any letter case, replaces that entry in place; the
    // reset is needed because the column count may change.
    beginResetModel();
    bool found = false;
    for (Column &x : m_columns)
        if (x.field.compare(c.field, Qt::CaseInsensitive) == 0) {
            x = c;
            found = true;
        }
    if (!found)
        m_columns.append(c);
    endResetModel();
    emit columnsChanged();
}

void TQueryModel::clearColumns()
{
    beginResetModel();
    m_columns.clear();
    endResetModel();
    emit columnsChanged();
}

void TQueryModel::setDisplayFormat(const QString &field, TFormatoColunaDbGrid format)
{
    // Lower-case keys make the format apply to the field in any letter case and to every column
    // showing it; all cells are marked changed so views redraw.
    m_formats.insert(field.toLower(), format);
    if (!m_rows.isEmpty() && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

TFormatoColunaDbGrid TQueryModel::displayFormat(const QString &field) const { return m_formats.value(field.toLower(), TSemFormato); }

QString TQueryModel::displayText(const QVariant &value, TFormatoColunaDbGrid format)
{
    if (value.isNull() || !value.isValid())
        return QString();
    switch (format) {
    // An explicit format that cannot convert the value falls back to its raw text.
    case TFloatColumn: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            return value.toString();
        return Formatos::Valor(d);
    }
    case TDateColumn:
    case TDateTimeColumn:
    case TTimeColumn: {
        const QDateTime dt = TField(QString(), value).asDateTime();
        if (!dt.isValid())
            return value.toString();
        return dt.toString(format == TDateColumn       ? QStringLiteral("dd/MM/yyyy")
                           : format == TDateTimeColumn ? QStringLiteral("dd/MM/yyyy HH:mm")
                                                       : QStringLiteral("HH:mm"));
    }
    case TBooleanColumn:
        return TField(QString(), value).asBoolean() ? QStringLiteral("Sim") : QStringLiteral("Não");
    case TSemFormato:
        break;
    }
    // Without a format, doubles use Formatos::Simples and booleans read Sim or Não.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return Formatos::Simples(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não");
    default:
        break;
    }
    if (pareceData(value)) {
        const QDateTime dt = TField(QString(), value).asDateTime();
        if (dt.isValid())
            return dt.toString(dt.time() == QTime(0, 0) ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    return value.toString();
}

QString TQueryModel::columnField(int column) const
{
    // With a column list the grid columns follow it; otherwise they follow the result's fields;
    // out of range gives an empty name.
    if (!m_columns.isEmpty())
        return column >= 0 && column < m_columns.size() ? m_columns[column].field : QString();
    return column >= 0 && column < m_fields.size() ? m_fields[column] : QString();
}

int TQueryModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int TQueryModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_columns.isEmpty() ? int(m_fields.size()) : int(m_columns.size());
}

QVariant TQueryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const QString f = columnField(index.column());
    const int i = fieldIndex(f);
    // A listed column whose field is not in the result, or a model not yet open, shows an empty
    // cell.
    const QVariant v = i >= 0 ? m_rows[index.row()][i] : QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return displayText(v, displayFormat(f));
    case Qt::TextAlignmentRole: {
        // An explicit alignment wins; otherwise numbers go right unless formatted as boolean.
        if (!m_columns.isEmpty() && m_columns[index.column()].alignment)
            return int(m_columns[index.column()].alignment | Qt::AlignVCenter);
        const bool direita = ehNumero(v) && displayFormat(f) != TBooleanColumn;
        return int((direita ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    default:
        return QVariant();
    }
}

QVariant TQueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // the row indicator
        if (role == Qt::DisplayRole)
            return section == m_current ? QStringLiteral("▸") : QString();
        return QVariant();
    }
    if (role == Qt::DisplayRole) {
        if (!m_columns.isEmpty())
            return section < m_columns.size() ? m_columns[section].title : QVariant();
        return section < m_fields.size() ? m_fields[section] : QVariant();
    }
    if (role == Qt::TextAlignmentRole && !m_columns.isEmpty() && section < m_columns.size() && m_columns[section].alignment)
        return int(m_columns[section].alignment | Qt::AlignVCenter);
    return QVariant();
}

Qt::ItemFlags TQueryModel::flags(const QModelIndex &index) const
{
    // ItemIsEditable is never set, so cells stay read-only.
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

// ---------- TDBGrid ----------

TDBGrid::TDBGrid(QWidget *parent) : QTableView(parent)
{
    // Tab leaves the grid instead of moving between cells, and row height follows the font.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setMinimumWidth(14);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
}

void TDBGrid::setDataSet(TQueryModel *model)
{
    // Every connection from the old model to this grid is dropped, so it no longer moves the
    // selection.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    setModel(model);
    if (!model)
        return;
    // A reset rebuilds the header sections, so widths are reapplied and the current row selected
    // again.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        aplicaLarguras();
        seleciona(m_model->recNo());
    });
    connect(model, &TQueryModel::currentRowChanged, this, [this](int row) {
        // m_syncing is set while the grid itself changes the current row, so the selection is not
        // redone.
        if (!m_syncing)
            seleciona(row);
    });
    connect(model, &TQueryModel::columnsChanged, this, &TDBGrid::aplicaLarguras);
    aplicaLarguras();
    seleciona(model->recNo());
}

void TDBGrid::aplicaLarguras()
{
    if (!m_model)
        return;
    const auto &cols = m_model->columns();
    // Only listed columns get widths; without a column list the view's default widths stay.
    for (int i = 0; i < cols.size(); ++i)
        setColumnWidth(i, cols[i].width);
}

void TDBGrid::seleciona(int row)
{
    if (!m_model || !selectionModel())
        return;
    m_syncing = true;
    if (row < 0 || m_model->columnCount() == 0) {
        selectionModel()->clear();
    } else {
        // The current column is kept and clamped; example: column 5 with three columns selects
        // column 2.
        const int col = qMax(0, currentIndex().column());
        const QModelIndex idx = m_model->index(row, qMin(col, m_model->columnCount() - 1));
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    m_syncing = false;
}

void TDBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // The flag stops setRecNo's currentRowChanged from calling seleciona back into this view.
    if (!m_syncing && m_model && current.isValid()) {
        m_syncing = true;
        m_model->setRecNo(current.row());
        m_syncing = false;
    }
}

void TDBGrid::keyPressEvent(QKeyEvent *event)
{
    // Enter is consumed and never reaches the default key handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        emit EnterPressed();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TDBGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    // Emitted after the default handling for every double-click in the view, even one off any row.
    emit DblClick();
}

// ---------- columns ----------

namespace {
TQueryModel *modeloDe(TDBGrid *grid, const QString &campo)
{
    if (!grid || !grid->dataSet())
        throw DbError(QStringLiteral("A grade não tem uma consulta associada."));
    TQueryModel *m = grid->dataSet();
    // The field is checked only on an open query, so columns may be declared before open.
    if (m->active() && !m->hasField(campo))
        throw DbError(QStringLiteral("Campo '%1' não encontrado.").arg(campo));
    return m;
}
}

void AdicionaColuna(const QString &Campo, const QString &Titulo, int Tamanho, TDBGrid *Grid, TFormatoColunaDbGrid Formato)
{
    TQueryModel *m = modeloDe(Grid, Campo);
    m->addColumn({Campo, Titulo, Tamanho, {}});
    m->setDisplayFormat(Campo, Formato);
}

void AdicionaColuna(const QString &Campo, const QString &Titulo, int Tamanho, TDBGrid *Grid, int TipoFormato)
{
    // Codes outside 0 to 5 fall back to no format; example: 3 gives TDateTimeColumn, 7 gives
    // TSemFormato.
    const auto f = TipoFormato >= TSemFormato && TipoFormato <= TBooleanColumn ? TFormatoColunaDbGrid(TipoFormato) : TSemFormato;
    AdicionaColuna(Campo, Titulo, Tamanho, Grid, f);
}

void AdicionaColuna(const QString &Campo, const QString &Titulo, int Tamanho, Qt::Alignment Alinhamento, TDBGrid *DBGR)
{
    TQueryModel *m = modeloDe(DBGR, Campo);
    // The display format is not touched here, so one set earlier for the field stays in force.
    m->addColumn({Campo, Titulo, Tamanho, Alinhamento});
}
