#pragma once
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

// The expression language of report templates: what stands between [ ] in a memo, in a group
// header's condition and in a picture's field.
//
//   literals     'text' ('' inside for a quote), 12, 3.5, True, False
//   fields       DataSet."field"   or   <DataSet."field">
//   variables    Name (report variables); built in: Page#, TotalPages#, Line#, Date, Time
//   operators    * /   + -   = <> < > <= >=   not   and   or   (loosest last); + joins texts
//   functions    IIF(condition, a, b)   UpperCase(s)   LowerCase(s)   Trim(s)
//                FormatFloat('#,##0.00', x)        (Brazilian separators in the result)
//                FormatDateTime('dd/mm/yyyy hh:nn:ss', d)
//   aggregates   SUM(x[, Band])  AVG(x[, Band])  MIN(x[, Band])  MAX(x[, Band])  COUNT([Band])
//
// A template may name only variables the program sets or the template declares in <Variables>:
// any other name is refused when the report is prepared (a misspelt name must not print empty).
//
// parse() reads a text into a tree (throwing ExpressionError for what it cannot read); a Resolver
// binds fields, variables and aggregates while reading, a Context gives their values while
// evaluating.
namespace ReportExpr {

struct ExpressionError {
    QString why;
};

enum class Func { Iif, UpperCase, LowerCase, Trim, FormatFloat, FormatDateTime };

struct Node {
    enum Kind {
        Lit, Field, Var, PageNo, TotalPages, LineNo, Date, Time, Agg, Call,
        Add, Sub, Mul, Div, Neg, Eq, Ne, Lt, Gt, Le, Ge, And, Or, Not
    } kind = Lit;
    QVariant lit;
    int ds = -1;          // Field: data set index given by the resolver
    int field = -1;       // Field: column index
    QString name;         // Var: variable name; Field: "DataSet.field"
    int agg = -1;         // Agg: aggregate index given by the resolver
    Func func = Func::Iif;
    std::vector<std::unique_ptr<Node>> args;
};
using NodePtr = std::unique_ptr<Node>;

// Binds names while an expression is read. The defaults accept everything (a syntax check).
class Resolver {
public:
    virtual ~Resolver() = default;
    virtual void resolveField(Node &n, const QString &dataSet, const QString &field);
    // May throw ExpressionError for a name that is no variable.
    virtual void resolveVariable(Node &n);
    virtual int addAggregate(const QString &func, NodePtr arg, const QString &bandName);
};

// Values of what the resolver bound, while evaluating.
class Context {
public:
    virtual ~Context() = default;
    virtual QVariant fieldValue(const Node &n) = 0;
    virtual QVariant variableValue(const QString &name) = 0;
    virtual QVariant builtinValue(Node::Kind kind) = 0;   // PageNo, TotalPages, LineNo, Date, Time
    virtual QVariant aggregateValue(int index) = 0;
};

// Throws ExpressionError.
NodePtr parse(const QString &text, Resolver &resolver);
QVariant evaluate(const Node &n, Context &context);

// Truth of a value: booleans, numbers other than 0, the texts "True" / "Sim"; Null is false.
bool truth(const QVariant &v);
// -1, 0, 1: numbers as numbers, dates as dates, anything else as text; Null is 0 or ''.
int compare(const QVariant &a, const QVariant &b);

// A variable's name in brackets may hold blanks ("[Margem superior]"): true for a text that could
// be such a name (letters, digits, blanks, '_', '#', '.').
bool couldBeVariableName(const QString &text);

}
