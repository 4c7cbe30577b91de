#pragma once
#include "app/Database.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <QVector>

// Display format of a grid column, applied to the column's field (codes 0 to 5).
enum TFormatoColunaDbGrid {
    TSemFormato = 0,       // as read
    TFloatColumn = 1,      // "1.234,56"
    TDateColumn = 2,       // "dd/mm/yyyy"
    TDateTimeColumn = 3,   // "dd/mm/yyyy hh:nn"
    TTimeColumn = 4,       // "hh:nn"
    TBooleanColumn = 5     // "Sim" / "Não"
};

// A list query shown in a data grid: T-SQL text with bound values, a current row (the grid's
// selected row, read by field name as a dataset's current record), and rows read lazily.
//
// On our engines (embedded and PostgreSQL) rows are read a page at a time as the grid scrolls
// (canFetchMore/fetchMore), so a list over a large table opens at once. No statement stays open
// between pages (an open read would keep every writer, this program's included, from committing):
// each page runs the statement again, limited to that page (LIMIT/OFFSET), so the engine neither
// computes nor sends the other rows. Rows written by others in between may therefore show up
// shifted by a row, and so may rows whose ORDER BY values tie at a page's edge. SQL Server cannot
// run another statement on the connection while a cursor has rows pending, so there every row is
// read when the query opens.
class TQueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TQueryModel(QObject *parent = nullptr, TADOConnection *connection = nullptr);
    ~TQueryModel() override;

    // ---- query ----
    void setSql(const QString &tsql);                             // closes it and forgets the bindings
    const QString &sql() const { return m_sql; }
    TQueryModel &bind(const QString &name, const QVariant &value);
    void open();                                                  // DbError on failure (left closed)
    void close();
    bool active() const { return m_active; }
    TADOConnection *connection() const { return m_conn; }

    // ---- rows ----
    bool isEmpty() const { return m_rows.isEmpty(); }             // no row at all (or closed)
    int fetchedRows() const { return int(m_rows.size()); }
    // Every row of the result. Counted by the database when not all of them were read yet.
    int recordCount();
    void fetchAll();

    // ---- current row ----
    int recNo() const { return m_current; }                       // -1 when there is no row
    void setRecNo(int row);
    // Moves to the first row whose field equals value, reading on as needed; false: none.
    bool locate(const QString &fieldName, const QVariant &value);
    TField field(const QString &name) const;                      // of the current row; DbError when absent
    TField field(int row, const QString &name) const;
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    int fieldIndex(const QString &name) const;                    // letter case ignored; -1 when absent
    QStringList fieldNames() const { return m_fields; }

    // ---- display ----
    struct Column {
        QString field;
        QString title;
        int width = 64;
        Qt::Alignment alignment;                                  // none: numbers right, the rest left
    };
    // Adds a shown column; a field already shown keeps its place and takes the new title, width
    // and alignment (SetVisible runs after every reopen). Without columns every field is shown.
    void addColumn(const Column &c);
    void clearColumns();
    const QList<Column> &columns() const { return m_columns; }
    void setDisplayFormat(const QString &field, TFormatoColunaDbGrid format);
    TFormatoColunaDbGrid displayFormat(const QString &field) const;
    // Text of a value as the grid shows it.
    static QString displayText(const QVariant &value, TFormatoColunaDbGrid format);

    static constexpr int PageSize = 200;

    // ---- QAbstractTableModel ----
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // Field shown in a grid column.
    QString columnField(int column) const;

signals:
    void currentRowChanged(int row);
    void columnsChanged();

private:
    int readRows(int max);   // appends up to max rows from the cursor; returns how many
    void readPage();         // the next page, by a statement of its own
    bool paged() const;
    void endCursor();
    TADOConnection *m_conn;
    TQuery m_query;
    QString m_sql;
    QList<QPair<QString, QVariant>> m_binds;
    bool m_active = false;
    bool m_more = false;
    int m_count = -1;
    QStringList m_fields;
    QVector<QVector<QVariant>> m_rows;
    int m_current = -1;
    QList<Column> m_columns;
    QMap<QString, TFormatoColunaDbGrid> m_formats;   // by lower-case field name
};

// The data grid: read-only, whole-row selection, titles, a row indicator and resizable columns.
// The selected row is the query's current row.
class TDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget *parent = nullptr);
    void setDataSet(TQueryModel *model);
    TQueryModel *dataSet() const { return m_model; }
    // Widths of the shown columns, from the query's column list.
    void aplicaLarguras();

signals:
    void DblClick();        // double-click on a row
    void EnterPressed();    // Enter or Return

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void seleciona(int row);
    TQueryModel *m_model = nullptr;
    bool m_syncing = false;
};

// Appends a column bound to field Campo with title Titulo and width Tamanho pixels, then applies
// the display format to the field. The second form takes the format's code (0 to 5; another code:
// no format).
void AdicionaColuna(const QString &Campo, const QString &Titulo, int Tamanho, TDBGrid *Grid, TFormatoColunaDbGrid Formato);
void AdicionaColuna(const QString &Campo, const QString &Titulo, int Tamanho, TDBGrid *Grid, int TipoFormato);
// The same with the alignment of the cells and of the title.
void AdicionaColuna(const QString &Campo, const QString &Titulo, int Tamanho, Qt::Alignment Alinhamento, TDBGrid *DBGR);
