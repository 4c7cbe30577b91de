/*
 * Parses report expressions into Node trees and evaluates those trees. A recursive-descent Parser
 * reads the text with a single cursor, calling the Resolver hooks as it meets field references,
 * bare names and aggregate calls, so the caller can bind those nodes while the tree is built.
 * evaluate then walks the finished tree and asks a Context for field, variable, built-in and
 * aggregate values. The helpers arithmetic, compare and truth apply loose typing rules: nulls act
 * as zero or empty text, and text mixes with numbers.
 */
#include "reports/ReportExpression.h"
#include "reports/ReportFormat.h"

#include <QDateTime>

namespace ReportExpr {

// The base hooks bind nothing: a field node only gets "dataSet.field" as its name, a variable node
// is left as parsed, and every aggregate gets index 0.
void Resolver::resolveField(Node &n, const QString &dataSet, const QString &field) { n.name = dataSet + QLatin1Char('.') + field; }
void Resolver::resolveVariable(Node &) {}
int Resolver::addAggregate(const QString &, NodePtr, const QString &) { return 0; }

namespace {

struct FuncInfo {
    const char *name;
    Func func;
    int arity;
};
// Looked up with the identifier already uppercased, so function names are case-insensitive. The
// arity must match exactly once the arguments are parsed, e.g. IIF(a, b) fails with "IIF precisa
// de 3 argumentos".
const FuncInfo kFunctions[] = {
    {"IIF", Func::Iif, 3},
    {"UPPERCASE", Func::UpperCase, 1},
    {"LOWERCASE", Func::LowerCase, 1},
    {"TRIM", Func::Trim, 1},
    {"FORMATFLOAT", Func::FormatFloat, 2},
    {"FORMATDATETIME", Func::FormatDateTime, 2},
};

// Receives the name already uppercased; these five names take the aggregate path before kFunctions
// is searched.
bool isAggregate(const QString &upper)
{
    return upper == QLatin1String("SUM") || upper == QLatin1String("COUNT") || upper == QLatin1String("AVG") || upper == QLatin1String("MIN")
        || upper == QLatin1String("MAX");
}

// '#' counts as an identifier character so that PAGE#, TOTALPAGES# and LINE# are read as single
// words.
bool identChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#'); }

class Parser {
public:
    Parser(const QString &text, Resolver &r) : s(text), res(r) {}

    // The whole text must be consumed. For "1 2", orExpr stops after 1 and the leftover "2" raises
    // "texto inesperado: 2".
    NodePtr parseAll()
    {
        skipWs();
        if (i >= s.size())
            throw ExpressionError{QStringLiteral("expressão vazia")};
        NodePtr n = orExpr();
        skipWs();
        if (i < s.size())
            throw ExpressionError{QStringLiteral("texto inesperado: %1").arg(s.mid(i))};
        return n;
    }

private:
    const QString &s;
    Resolver &res;
    int i = 0;

    void skipWs()
    {
        while (i < s.size() && s[i].isSpace())
            ++i;
    }
    bool take(QChar c)
    {
        skipWs();
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    bool takeOp(const char *op)
    {
        skipWs();
        const int n = int(qstrlen(op));
        // Matches the exact characters with no word-boundary check, which is enough for symbol
        // operators.
        if (s.mid(i, n) != QLatin1String(op))
            return false;
        i += n;
        return true;
    }
    // a word operator (and, or, not) standing alone
    bool takeWord(const char *word)
    {
        skipWs();
        const int n = int(qstrlen(word));
        if (i + n > s.size() || s.mid(i, n).compare(QLatin1String(word), Qt::CaseInsensitive) != 0)
            return false;
        // Rejects a match that runs on into an identifier, so "orders" is not read as the word
        // "or" followed by "ders".
        if (i + n < s.size() && identChar(s[i + n]))
            return false;
        i += n;
        return true;
    }
    static NodePtr make(Node::Kind k)
    {
        auto n = std::make_unique<Node>();
        n->kind = k;
        return n;
    }
    static NodePtr binary(Node::Kind k, NodePtr a, NodePtr b)
    {
        NodePtr n = make(k);
        n->args.push_back(std::move(a));
        n->args.push_back(std::move(b));
        return n;
    }

    // Precedence from loosest to tightest: or, and, not, comparison, + and -, * and /, then
    // factor. Each binary level loops, so it associates to the left.
    NodePtr orExpr()
    {
        NodePtr n = andExpr();
        while (takeWord("or"))
            n = binary(Node::Or, std::move(n), andExpr());
        return n;
    }
    NodePtr andExpr()
    {
        NodePtr n = notExpr();
        while (takeWord("and"))
            n = binary(Node::And, std::move(n), notExpr());
        return n;
    }
    NodePtr notExpr()
    {
        if (takeWord("not")) {
            NodePtr n = make(Node::Not);
            n->args.push_back(notExpr());
            return n;
        }
        return comparison();
    }
    NodePtr comparison()
    {
        NodePtr n = additive();
        // Two-character operators come first so "<=" is not taken as "<" followed by a stray "=".
        // Only one comparison is parsed per level, so "a = b = c" leaves "= c" behind and fails at
        // the caller.
        static const struct {
            const char *op;
            Node::Kind kind;
        } ops[] = {{"<>", Node::Ne}, {"<=", Node::Le}, {">=", Node::Ge}, {"=", Node::Eq}, {"<", Node::Lt}, {">", Node::Gt}};
        for (const auto &o : ops)
            if (takeOp(o.op))
                return binary(o.kind, std::move(n), additive());
        return n;
    }
    NodePtr additive()
    {
        // Left-associative: "10 - 3 - 2" builds Sub(Sub(10,3),2), which evaluates to 5.
        NodePtr n = term();
        for (;;) {
            if (take(QLatin1Char('+')))
                n = binary(Node::Add, std::move(n), term());
            else if (take(QLatin1Char('-')))
                n = binary(Node::Sub, std::move(n), term());
            else
                return n;
        }
    }
    NodePtr term()
    {
        NodePtr n = factor();
        for (;;) {
            if (take(QLatin1Char('*')))
                n = binary(Node::Mul, std::move(n), factor());
            else if (take(QLatin1Char('/')))
                n = binary(Node::Div, std::move(n), factor());
            else
                return n;
        }
    }
    // A doubled quote inside the text stands for one quote, so 'it''s' yields it's. Reaching the
    // end of the text without a closing quote throws.
    QString quotedText(QChar q)
    {
        // at the opening quote
        ++i;
        QString out;
        while (i < s.size()) {
            if (s[i] == q) {
                if (i + 1 < s.size() && s[i + 1] == q) {
                    out += q;
                    i += 2;
                    continue;
                }
                ++i;
                return out;
            }
            out += s[i++];
        }
        throw ExpressionError{QStringLiteral("texto sem aspas de fechamento")};
    }
    QString ident()
    {
        const int start = i;
        while (i < s.size() && identChar(s[i]))
            ++i;
        return s.mid(start, i - start);
    }
    NodePtr fieldRef(const QString &dataSet)
    {
        // at the opening double quote of the field name
        const QString f = quotedText(QLatin1Char('"'));
        NodePtr n = make(Node::Field);
        res.resolveField(*n, dataSet, f);
        return n;
    }
    // An empty list "()" is allowed here, and the arity check in factor rejects it where needed. A
    // missing comma or parenthesis reports "falta ')'".
    std::vector<NodePtr> arguments()
    {
        // after the opening parenthesis
        std::vector<NodePtr> args;
        if (take(QLatin1Char(')')))
            return args;
        for (;;) {
            args.push_back(orExpr());
            if (take(QLatin1Char(')')))
                return args;
            if (!take(QLatin1Char(',')))
                throw ExpressionError{QStringLiteral("falta ')'")};
        }
    }
    // Accepts three forms: COUNT() or COUNT(Band) with no argument; F(expr); and F(expr, Band).
    // Only COUNT may omit the argument.
    NodePtr aggregate(const QString &f)
    {
        // after the opening parenthesis
        NodePtr arg;
        QString band;
        if (!take(QLatin1Char(')'))) {
            skipWs();
            // COUNT(MasterData1): a band name alone
            const int save = i;
            const QString maybeBand = ident();
            // The lookahead succeeds only for COUNT when the identifier is followed directly by
            // ')'. For COUNT(Qty + 1), "Qty" is read, but ')' does not follow, so the cursor goes
            // back to save and Qty + 1 is parsed as the argument.
            if (f == QLatin1String("COUNT") && !maybeBand.isEmpty() && take(QLatin1Char(')'))) {
                band = maybeBand;
            } else {
                i = save;
                arg = orExpr();
                if (take(QLatin1Char(','))) {
                    skipWs();
                    band = ident();
                }
                if (!take(QLatin1Char(')')))
                    throw ExpressionError{QStringLiteral("falta ')'")};
            }
        }
        if (!arg && f != QLatin1String("COUNT"))
            throw ExpressionError{QStringLiteral("%1 precisa de um argumento").arg(f)};
        NodePtr n = make(Node::Agg);
        // The aggregate node holds only the index returned by the resolver. The argument tree's
        // ownership moves to the resolver.
        n->agg = res.addAggregate(f, std::move(arg), band);
        return n;
    }
    NodePtr factor()
    {
        skipWs();
        if (i >= s.size())
            throw ExpressionError{QStringLiteral("expressão incompleta")};
        const QChar c = s[i];
        if (c == QLatin1Char('\'')) {
            NodePtr n = make(Node::Lit);
            n->lit = quotedText(c);
            return n;
        }
        if (c.isDigit()) {
            const int start = i;
            while (i < s.size() && (s[i].isDigit() || s[i] == QLatin1Char('.')))
                ++i;
            bool ok = false;
            const QString t = s.mid(start, i - start);
            NodePtr n = make(Node::Lit);
            if (t.contains(QLatin1Char('.')))
                n->lit = t.toDouble(&ok);
            else
                n->lit = t.toLongLong(&ok);
            if (!ok)
                throw ExpressionError{QStringLiteral("número inválido: %1").arg(t)};
            return n;
        }
        if (c == QLatin1Char('(')) {
            ++i;
            NodePtr n = orExpr();
            if (!take(QLatin1Char(')')))
                throw ExpressionError{QStringLiteral("falta ')'")};
            return n;
        }
        // Unary minus binds to a single factor, so "-2*3" is Mul(Neg(2),3).
        if (c == QLatin1Char('-')) {
            ++i;
            NodePtr n = make(Node::Neg);
            n->args.push_back(factor());
            return n;
        }
        // Angle-bracket form <DataSet."Field">: the data-set identifier, a dot, then a
        // double-quoted field name, closed by '>'.
        if (c == QLatin1Char('<')) {
            ++i;
            skipWs();
            const QString ds = ident();
            if (ds.isEmpty() || !take(QLatin1Char('.')) || i >= s.size() || s[i] != QLatin1Char('"'))
                throw ExpressionError{QStringLiteral("referência a campo inválida")};
            NodePtr n = fieldRef(ds);
            if (!take(QLatin1Char('>')))
                throw ExpressionError{QStringLiteral("falta '>'")};
            return n;
        }
        if (!identChar(c))
            throw ExpressionError{QStringLiteral("caractere inesperado: %1").arg(c)};
        const QString id = ident();
        skipWs();
        // The bare form DataSet."Field" is recognised only when the dot is followed directly by a
        // double quote.
        if (i + 1 < s.size() && s[i] == QLatin1Char('.') && s[i + 1] == QLatin1Char('"')) {
            ++i;
            return fieldRef(id);
        }
        if (i < s.size() && s[i] == QLatin1Char('(')) {
            ++i;
            // Uppercased only for lookup; the node keeps the name as written, and error messages
            // use it.
            const QString f = id.toUpper();
            if (isAggregate(f))
                return aggregate(f);
            for (const FuncInfo &fi : kFunctions) {
                if (f != QLatin1String(fi.name))
                    continue;
                NodePtr n = make(Node::Call);
                n->func = fi.func;
                n->name = id;
                n->args = arguments();
                if (int(n->args.size()) != fi.arity)
                    throw ExpressionError{fi.arity == 1 ? QStringLiteral("%1 precisa de 1 argumento").arg(id)
                                                        : QStringLiteral("%1 precisa de %2 argumentos").arg(id).arg(fi.arity)};
                return n;
            }
            throw ExpressionError{QStringLiteral("função desconhecida: %1").arg(id)};
        }
        // The built-in words are matched case-insensitively. Any other identifier becomes a
        // variable node, handed to the resolver.
        const QString low = id.toLower();
        if (low == QLatin1String("page#"))
            return make(Node::PageNo);
        if (low == QLatin1String("totalpages#"))
            return make(Node::TotalPages);
        if (low == QLatin1String("line#"))
            return make(Node::LineNo);
        if (low == QLatin1String("date"))
            return make(Node::Date);
        if (low == QLatin1String("time"))
            return make(Node::Time);
        if (low == QLatin1String("true") || low == QLatin1String("false")) {
            NodePtr n = make(Node::Lit);
            n->lit = low == QLatin1String("true");
            return n;
        }
        NodePtr n = make(Node::Var);
        n->name = id;
        res.resolveVariable(*n);
        return n;
    }
};

QVariant arithmetic(Node::Kind kind, const QVariant &a, const QVariant &b)
{
    // '+' joins the plain texts when either side is a string, so 'A' + 1 gives "A1".
    const bool aText = a.typeId() == QMetaType::QString, bText = b.typeId() == QMetaType::QString;
    if (kind == Node::Add && (aText || bText))
        return ReportFormat::plain(a) + ReportFormat::plain(b);
    // A null operand keeps its zero, e.g. null - 4 gives -4.
    double x = 0, z = 0;
    const bool okA = a.isNull() || ReportFormat::toNumber(a, &x);
    const bool okB = b.isNull() || ReportFormat::toNumber(b, &z);
    // When an operand is neither null nor a number, '+' still concatenates and the other operators
    // yield null.
    if (!okA || !okB)
        return kind == Node::Add ? QVariant(ReportFormat::plain(a) + ReportFormat::plain(b)) : QVariant();
    // Integer results come only when both sides are qint64 or null: 2 + 3 gives 5 as qint64, while
    // 2 + 3.0 gives 5.0. Division always yields a double, so 7 / 2 gives 3.5, and dividing by zero
    // yields null.
    const bool ints = (a.typeId() == QMetaType::LongLong || a.isNull()) && (b.typeId() == QMetaType::LongLong || b.isNull());
    switch (kind) {
    case Node::Add: return ints ? QVariant(qint64(x + z)) : QVariant(x + z);
    case Node::Sub: return ints ? QVariant(qint64(x - z)) : QVariant(x - z);
    case Node::Mul: return ints ? QVariant(qint64(x * z)) : QVariant(x * z);
    default: return z == 0 ? QVariant() : QVariant(x / z);
    }
}

bool isNumeric(const QVariant &v)
{
    // Bool counts as numeric, so truth and compare treat it as 0 or 1 where they use this check.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool: return true;
    default: return false;
    }
}

QDateTime asDateTime(const QVariant &v)
{
    // A QDate becomes midnight of that day. Strings go through ReportFormat's stored-date parser.
    // Any other type gives an invalid QDateTime.
    switch (v.typeId()) {
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QDate: return v.toDate().startOfDay();
    case QMetaType::QString: return ReportFormat::parseStoredDateTime(v.toString());
    default: return QDateTime();
    }
}

}

// Null and invalid values are false, and numbers are true when non-zero. Text is true only for
// "true" or "sim" in any case after trimming, so the string "1" is false.
bool truth(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (isNumeric(v))
        return v.toDouble() != 0;
    const QString t = v.toString().trimmed();
    return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("sim"), Qt::CaseInsensitive) == 0;
}

int compare(const QVariant &a, const QVariant &b)
{
    // Compares in three tiers: as dates, as numbers, then as text. Two nulls are equal.
    const bool aNull = a.isNull() || !a.isValid(), bNull = b.isNull() || !b.isValid();
    if (aNull && bNull)
        return 0;
    const bool aDate = a.typeId() == QMetaType::QDateTime || a.typeId() == QMetaType::QDate;
    const bool bDate = b.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDate;
    // Date comparison needs both sides non-null and both convertible; otherwise it falls through
    // to the later tiers.
    if ((aDate || bDate) && !aNull && !bNull) {
        const QDateTime x = asDateTime(a), y = asDateTime(b);
        if (x.isValid() && y.isValid())
            return x < y ? -1 : (y < x ? 1 : 0);
    }
    double x = 0, y = 0;
    // Numeric when either side is numeric and the other converts; a null side stays 0. So
    // compare(null, 0) returns 0, and null = 0 is true.
    if ((isNumeric(a) || isNumeric(b)) && (aNull || ReportFormat::toNumber(a, &x)) && (bNull || ReportFormat::toNumber(b, &y)))
        return x < y ? -1 : (y < x ? 1 : 0);
    // Case-sensitive text comparison, with null as empty text, normalised to -1, 0 or 1.
    const int c = QString::compare(aNull ? QString() : ReportFormat::plain(a), bNull ? QString() : ReportFormat::plain(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// True for non-blank text made only of identifier characters, spaces and dots, e.g. "Total Geral"
// or "Cliente.Nome". Any quote, operator or parenthesis makes it false.
bool couldBeVariableName(const QString &text)
{
    if (text.trimmed().isEmpty())
        return false;
    for (const QChar c : text)
        if (!identChar(c) && c != QLatin1Char(' ') && c != QLatin1Char('.'))
            return false;
    return true;
}

NodePtr parse(const QString &text, Resolver &resolver)
{
    // The resolver hooks run during parsing, so field, variable and aggregate binding happens
    // once, here, not at each evaluation.
    Parser p(text, resolver);
    return p.parseAll();
}

QVariant evaluate(const Node &n, Context &c)
{
    switch (n.kind) {
    case Node::Lit: return n.lit;
    case Node::Field: return c.fieldValue(n);
    case Node::Var: return c.variableValue(n.name);
    case Node::PageNo:
    case Node::TotalPages:
    case Node::LineNo:
    case Node::Date:
    case Node::Time: return c.builtinValue(n.kind);
    case Node::Agg: return c.aggregateValue(n.agg);
    // A value that does not convert to a number is returned unchanged rather than negated.
    case Node::Neg: {
        double x;
        const QVariant v = evaluate(*n.args[0], c);
        return ReportFormat::toNumber(v, &x) ? QVariant(-x) : v;
    }
    case Node::Add:
    case Node::Sub:
    case Node::Mul:
    case Node::Div: return arithmetic(n.kind, evaluate(*n.args[0], c), evaluate(*n.args[1], c));
    case Node::Eq: return compare(evaluate(*n.args[0], c), evaluate(*n.args[1], c)) == 0;
    case Node::Ne: return compare(evaluate(*n.args[0], c), evaluate(*n.args[1], c)) != 0;
    case Node::Lt: return compare(evaluate(*n.args[0], c), evaluate(*n.args[1], c)) < 0;
    case Node::Gt: return compare(evaluate(*n.args[0], c), evaluate(*n.args[1], c)) > 0;
    case Node::Le: return compare(evaluate(*n.args[0], c), evaluate(*n.args[1], c)) <= 0;
    case Node::Ge: return compare(evaluate(*n.args[0], c), evaluate(*n.args[1], c)) >= 0;
    // C++ short-circuiting applies: the right operand is not evaluated when the left already
    // decides the result, so no field or aggregate in it is read.
    case Node::And: return truth(evaluate(*n.args[0], c)) && truth(evaluate(*n.args[1], c));
    case Node::Or: return truth(evaluate(*n.args[0], c)) || truth(evaluate(*n.args[1], c));
    case Node::Not: return !truth(evaluate(*n.args[0], c));
    case Node::Call:
        switch (n.func) {
        // Only the chosen branch is evaluated.
        case Func::Iif: return evaluate(*n.args[truth(evaluate(*n.args[0], c)) ? 1 : 2], c);
        case Func::UpperCase: return ReportFormat::plain(evaluate(*n.args[0], c)).toUpper();
        case Func::LowerCase: return ReportFormat::plain(evaluate(*n.args[0], c)).toLower();
        case Func::Trim: return ReportFormat::plain(evaluate(*n.args[0], c)).trimmed();
        case Func::FormatFloat: {
            const QString pattern = ReportFormat::plain(evaluate(*n.args[0], c));
            const QVariant v = evaluate(*n.args[1], c);
            double x = 0;
            // A null value gives empty text, and a value that is not a number is shown as its
            // plain text, unformatted.
            if (v.isNull() || !ReportFormat::toNumber(v, &x))
                return v.isNull() ? QString() : ReportFormat::plain(v);
            return ReportFormat::formatFloat(pattern, x);
        }
        case Func::FormatDateTime: {
            const QString pattern = ReportFormat::plain(evaluate(*n.args[0], c));
            const QVariant v = evaluate(*n.args[1], c);
            // A QTime alone is paired with the date 1899-12-30 so it can be formatted. A value
            // that converts to no valid date-time is shown as plain text.
            const QDateTime dt = v.typeId() == QMetaType::QTime ? QDateTime(QDate(1899, 12, 30), v.toTime()) : asDateTime(v);
            return dt.isValid() ? ReportFormat::formatDateTime(pattern, dt) : ReportFormat::plain(v);
        }
        }
        break;
    }
    // Reached for a Call whose func matches no case. The result is a null QVariant.
    return QVariant();
}

}
