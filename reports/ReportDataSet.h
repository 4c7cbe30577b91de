#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

class TQuery;

// What kind of value a column holds, as the exports and the JSON writer need it.
enum class FieldKind { String, Integer, Boolean, Float, Bcd, DateTime, AutoInc, Blob, Other };

struct FieldInfo {
    QString name;
    QString label;          // display label; the name when none was given
    FieldKind kind = FieldKind::String;
};

// A data set the report engine and the exports read: named columns and rows read forward.
// first() starts over (a query runs again), value() gives typed values: integers as qint64,
// fractions as double, yes/no as bool, dates as QDateTime, blobs as QByteArray.
class TReportDataSet {
public:
    virtual ~TReportDataSet() = default;
    virtual int fieldCount() const = 0;
    virtual FieldInfo fieldInfo(int i) const = 0;
    virtual bool active() const = 0;
    virtual void first() = 0;
    virtual bool eof() const = 0;
    virtual void next() = 0;
    virtual QVariant value(int i) const = 0;
    // The value as the source holds it (dates may still be text); exports use it for speed.
    virtual QVariant rawValue(int i) const { return value(i); }
    int fieldIndex(const QString &name) const;   // -1 when absent; letter case ignored
};

// Rows held in memory (tests, label sheets, anything computed by a window).
class TMemoryDataSet : public TReportDataSet {
public:
    TMemoryDataSet() = default;
    explicit TMemoryDataSet(const QList<FieldInfo> &fields) : m_fields(fields) {}
    TMemoryDataSet &addField(const QString &name, FieldKind kind = FieldKind::String, const QString &label = QString());
    TMemoryDataSet &appendRow(const QVariantList &values);   // in field order; missing values are Null
    void clearRows();
    int rowCount() const { return int(m_rows.size()); }
    const QVariantList &row(int i) const { return m_rows[i]; }
    void setRecNo(int i) { m_pos = i; }                   // positions on a row (0-based)

    int fieldCount() const override { return int(m_fields.size()); }
    FieldInfo fieldInfo(int i) const override { return m_fields[i]; }
    bool active() const override { return true; }
    void first() override { m_pos = 0; }
    bool eof() const override { return m_pos >= m_rows.size(); }
    void next() override { if (m_pos < m_rows.size()) ++m_pos; }
    QVariant value(int i) const override;

private:
    QList<FieldInfo> m_fields;
    QList<QVariantList> m_rows;
    qsizetype m_pos = 0;
};

// An open query seen as a data set. first() runs the query again unless it stands on its first
// row, so a report can be prepared more than once (page set-up in the preview). Display labels
// may be given per field name. After first() the kinds of computed columns are those of the
// whole result (see describeQuery).
class TQueryDataSet : public TReportDataSet {
public:
    explicit TQueryDataSet(TQuery &q, const QHash<QString, QString> &displayLabels = {});
    int fieldCount() const override;
    FieldInfo fieldInfo(int i) const override;
    bool active() const override;
    void first() override;
    bool eof() const override;
    void next() override;
    QVariant value(int i) const override;
    QVariant rawValue(int i) const override;
    TQuery &query() { return m_q; }

private:
    void describe(bool wholeResult = false) const;
    TQuery &m_q;
    QHash<QString, QString> m_labels;
    mutable QVector<FieldInfo> m_fields;
    mutable bool m_described = false;
    mutable bool m_wholeResult = false;   // the kinds were taken from every row
};

// Columns of an open query with their kinds. On the embedded engine the kinds come from the
// declared column types (DATETIME, BIT, REAL, DECIMAL, ...) and, for computed columns, from the
// values: of the current row, or, with wholeResult on a query standing on its first row, of
// every row (the query then runs again to stand on its first row; integers with fractions make
// fractions, other mixes text, NULLs count for nothing). On SQL Server from the driver's types.
QVector<FieldInfo> describeQuery(TQuery &q, bool wholeResult = false);
// A raw value of a column converted to the typed form of its kind (see TReportDataSet).
QVariant typedValue(const QVariant &raw, FieldKind kind);
