/*
 * Turns the text of a local SQL statement into a SelectStatement in two passes. The constructor
 * cuts the whole text into tokens, each keeping its character offset. parse() then reads SELECT
 * [DISTINCT] items FROM tables [WHERE] [ORDER BY] by recursive descent. Precedence runs from
 * loosest to tightest: OR, AND, NOT, one comparison or LIKE, + and -, * and /, unary sign,
 * primary. Every error throws EDBEngineError, naming the line and column derived from a token's
 * offset. The token list always ends in an End token, so the grammar can look ahead freely.
 */
#include "localsql/sqlparser.h"

#include "localsql/engineerror.h"

#include <QSet>

namespace localsql {

namespace {

// One token and the character offset where it starts; the offset is copied into Expr nodes and
// turned into a line and column for errors.
struct Token {
    enum Kind { Ident, Number, String, Param, Symbol, End };
    Kind kind = End;
    QString text;        // identifier, number or symbol as written; a string's value; a parameter's name
    QChar quote;         // of a string
    int position = 0;
};

// A digit cannot start an identifier, so text such as "1a" goes to number() and is rejected there.
bool isIdentStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Tokenizing runs in the constructor, so errors such as an unterminated comment or text constant
// are thrown before any grammar is read.
class Parser {
public:
    explicit Parser(const QString &text) : m_text(text) { tokenize(); }

    SelectStatement parse();

private:
    // --- tokens: each reader takes the token that starts at i and returns where it ends
    void tokenize();
    int skipBlanks(int i) const;
    int identifier(int i, Token &t) const;
    int number(int i, Token &t) const;
    int text(int i, Token &t) const;
    int parameter(int i, Token &t) const;
    int symbol(int i, Token &t) const;
    [[noreturn]] void error(const QString &what, int position) const;
    [[noreturn]] void unexpected(const Token &t) const;
    QString where(int position) const;
    // Reads past the list are clamped to the last token, which tokenize() always makes End, so
    // lookahead at the end of the text yields End.
    const Token &peek(int ahead = 0) const { return m_tokens.at(qMin(m_pos + ahead, m_tokens.size() - 1)); }
    // Never moves past End: taking at the end returns End again, and primary() hands it to
    // unexpected().
    Token take() { const Token t = peek(); if (m_pos < m_tokens.size() - 1) ++m_pos; return t; }
    bool isKeyword(const Token &t, const char *word) const
    {
        return t.kind == Token::Ident && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(const Token &t, const char *sym) const
    {
        return t.kind == Token::Symbol && t.text == QLatin1String(sym);
    }
    bool acceptKeyword(const char *word)
    {
        if (!isKeyword(peek(), word))
            return false;
        take();
        return true;
    }
    bool acceptSymbol(const char *sym)
    {
        if (!isSymbol(peek(), sym))
            return false;
        take();
        return true;
    }
    void expectKeyword(const char *word)
    {
        if (!acceptKeyword(word))
            unexpected(peek());
    }
    void expectSymbol(const char *sym)
    {
        if (!acceptSymbol(sym))
            unexpected(peek());
    }
    // Reserved words are never table names, aliases or columns; words the grammar never reads,
    // such as GROUP or JOIN, thus end up reported as unexpected.
    bool isReserved(const Token &t) const;

    // --- grammar
    std::unique_ptr<Expr> expression() { return orExpr(); }
    std::unique_ptr<Expr> orExpr();
    std::unique_ptr<Expr> andExpr();
    std::unique_ptr<Expr> notExpr();
    std::unique_ptr<Expr> comparison();
    std::unique_ptr<Expr> additive();
    std::unique_ptr<Expr> multiplicative();
    std::unique_ptr<Expr> unary();
    std::unique_ptr<Expr> primary();

    static std::unique_ptr<Expr> node(Expr::Kind kind, int position)
    {
        auto e = std::make_unique<Expr>();
        e->kind = kind;
        e->position = position;
        return e;
    }
    // The left operand becomes args[0] and the right args[1]; position is the operator's offset,
    // not the left operand's.
    static std::unique_ptr<Expr> binary(Expr::Kind kind, const QString &op, std::unique_ptr<Expr> l,
                                        std::unique_ptr<Expr> r, int position)
    {
        auto e = node(kind, position);
        e->op = op;
        e->args.push_back(std::move(l));
        e->args.push_back(std::move(r));
        return e;
    }

    QString m_text;
    QVector<Token> m_tokens;
    int m_pos = 0;
};

QString Parser::where(int position) const
{
    int line = 1, column = 1;
    for (int i = 0; i < position && i < m_text.size(); ++i) {
        if (m_text.at(i) == QLatin1Char('\n')) {
            ++line;
            column = 1;
        } else if (m_text.at(i) != QLatin1Char('\r')) {
            ++column;
        }
    }
    return QStringLiteral("line %1, column %2").arg(line).arg(column);
}

void Parser::error(const QString &what, int position) const
{
    throw EDBEngineError(QStringLiteral("Invalid SQL statement: %1 at %2").arg(what, where(position)));
}

// A string is shown between its own quote character and a parameter with its colon. An End token
// reports the text's length as its position.
void Parser::unexpected(const Token &t) const
{
    if (t.kind == Token::End)
        error(QStringLiteral("unexpected end of statement"), t.position);
    QString shown = t.text;
    if (t.kind == Token::String)
        shown = t.quote + t.text + t.quote;
    else if (t.kind == Token::Param)
        shown = QLatin1Char(':') + t.text;
    error(QStringLiteral("unexpected \"%1\"").arg(shown), t.position);
}

// The tests run in this order. A "." followed by a digit starts a number (".5"); any other "." is
// a symbol, as in a qualified column.
void Parser::tokenize()
{
    const int n = m_text.size();
    int i = 0;
    while ((i = skipBlanks(i)) < n) {
        Token t;
        t.position = i;
        const QChar c = m_text.at(i);
        if (isIdentStart(c))
            i = identifier(i, t);
        else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && m_text.at(i + 1).isDigit()))
            i = number(i, t);
        else if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            i = text(i, t);
        else if (c == QLatin1Char(':'))
            i = parameter(i, t);
        else
            i = symbol(i, t);
        m_tokens.push_back(t);
    }
    // The End token sits at the text's length, so peek() and take() always have a token to return.
    Token end;
    end.kind = Token::End;
    end.position = n;
    m_tokens.push_back(end);
}

// Blanks, line breaks and comments ("-- ..." to the end of the line, "/* ... */").
int Parser::skipBlanks(int i) const
{
    const QString &s = m_text;
    const int n = s.size();
    while (i < n) {
        if (s.at(i).isSpace()) {
            ++i;
        } else if (s.at(i) == QLatin1Char('-') && i + 1 < n && s.at(i + 1) == QLatin1Char('-')) {
            while (i < n && s.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (s.at(i) == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
            const int end = s.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                error(QStringLiteral("unterminated comment"), i);
            i = end + 2;
        } else {
            break;
        }
    }
    return i;
}

int Parser::identifier(int i, Token &t) const
{
    int j = i + 1;
    while (j < m_text.size() && isIdentChar(m_text.at(j)))
        ++j;
    t.kind = Token::Ident;
    t.text = m_text.mid(i, j - i);
    return j;
}

// Digits with an optional fraction and exponent; a letter right after is an error.
int Parser::number(int i, Token &t) const
{
    const QString &s = m_text;
    const int n = s.size();
    auto digits = [&](int j) {
        while (j < n && s.at(j).isDigit())
            ++j;
        return j;
    };
    // Traced for "12.5e-3": integer digits, then the fraction after ".", then an optional sign and
    // exponent digits. "12." is accepted with an empty fraction.
    int j = digits(i);
    if (j < n && s.at(j) == QLatin1Char('.'))
        j = digits(j + 1);
    if (j < n && (s.at(j) == QLatin1Char('e') || s.at(j) == QLatin1Char('E'))) {
        int k = j + 1;
        if (k < n && (s.at(k) == QLatin1Char('+') || s.at(k) == QLatin1Char('-')))
            ++k;
        // Without digits the exponent is not consumed. In "1e+", j stays at the "e", which the
        // next test rejects as "malformed number "1e"".
        if (k < n && s.at(k).isDigit())
            j = digits(k);
    }
    if (j < n && isIdentStart(s.at(j)))
        error(QStringLiteral("malformed number \"%1\"").arg(s.mid(i, j - i + 1)), i);
    t.kind = Token::Number;
    t.text = s.mid(i, j - i);
    return j;
}

// A text constant between single or double quotes; a doubled quote stands for one.
int Parser::text(int i, Token &t) const
{
    // Either quote kind makes a String token, so double-quoted text is a constant, not an
    // identifier. For example, 'it''s' gives the value it's.
    const QString &s = m_text;
    const QChar quote = s.at(i);
    QString value;
    int j = i + 1;
    for (;; ++j) {
        // Reported at the opening quote's offset, not at the end of the text.
        if (j >= s.size())
            error(QStringLiteral("unterminated text constant"), i);
        if (s.at(j) != quote) {
            value += s.at(j);
        } else if (j + 1 < s.size() && s.at(j + 1) == quote) {
            value += quote;
            ++j;
        } else {
            break;
        }
    }
    t.kind = Token::String;
    t.text = value;
    t.quote = quote;
    // Returns the offset just past the closing quote.
    return j + 1;
}

int Parser::parameter(int i, Token &t) const
{
    int j = i + 1;
    while (j < m_text.size() && isIdentChar(m_text.at(j)))
        ++j;
    // A bare ":" is an error. Digits count as name characters, so ":1" is a parameter named "1".
    if (j == i + 1)
        error(QStringLiteral("parameter name missing after \":\""), i);
    t.kind = Token::Param;
    t.text = m_text.mid(i + 1, j - i - 1);
    return j;
}

int Parser::symbol(int i, Token &t) const
{
    static const char *const twoChar[] = {"<=", ">=", "<>", "!="};
    t.kind = Token::Symbol;
    // Two-character operators are tried first, so "<=" is not split into "<" and "=". At the last
    // character, mid() gives one character and matches none.
    const QString two = m_text.mid(i, 2);
    for (const char *op : twoChar)
        if (two == QLatin1String(op)) {
            t.text = two;
            return i + 2;
        }
    const QChar c = m_text.at(i);
    // Any character not listed, for example ";", stops tokenizing with an error at its offset.
    if (!QStringLiteral("(),.*+-/=<>").contains(c))
        error(QStringLiteral("unexpected character \"%1\"").arg(c), i);
    t.text = c;
    return i + 1;
}

bool Parser::isReserved(const Token &t) const
{
    static const QSet<QString> words = {
        QStringLiteral("SELECT"), QStringLiteral("DISTINCT"), QStringLiteral("FROM"), QStringLiteral("WHERE"),
        QStringLiteral("ORDER"), QStringLiteral("BY"), QStringLiteral("AND"), QStringLiteral("OR"),
        QStringLiteral("NOT"), QStringLiteral("LIKE"), QStringLiteral("ASC"), QStringLiteral("DESC"),
        QStringLiteral("GROUP"), QStringLiteral("HAVING"), QStringLiteral("UNION"), QStringLiteral("JOIN"),
        QStringLiteral("INNER"), QStringLiteral("LEFT"), QStringLiteral("RIGHT"), QStringLiteral("OUTER"),
        QStringLiteral("ON"), QStringLiteral("AS"), QStringLiteral("IS"), QStringLiteral("NULL"),
        QStringLiteral("IN"), QStringLiteral("BETWEEN"), QStringLiteral("ALL"),
    };
    // Compared upper-cased, so reserved words match in any case.
    return t.kind == Token::Ident && words.contains(t.text.toUpper());
}

SelectStatement Parser::parse()
{
    const Token first = peek();
    if (first.kind == Token::End)
        throw EDBEngineError(QStringLiteral("Invalid SQL statement: the statement is empty"));
    // Any other first token, including a symbol, is named upper-cased in the "not supported"
    // message.
    if (!isKeyword(first, "SELECT"))
        throw EDBEngineError(QStringLiteral("Statement not supported: \"%1\" (only SELECT statements are accepted)")
                                 .arg(first.text.toUpper()));
    take();
    SelectStatement st;
    st.distinct = acceptKeyword("DISTINCT");
    // At least one item is read, and items are separated by commas.
    do {
        st.items.push_back(expression());
    } while (acceptSymbol(","));

    expectKeyword("FROM");
    do {
        // Each table must be an unreserved identifier. An alias is taken only when the next token
        // is an unreserved identifier, so in "FROM a WHERE" the WHERE stays a keyword.
        const Token name = take();
        if (name.kind != Token::Ident || isReserved(name))
            unexpected(name);
        TableRef ref;
        ref.name = name.text;
        ref.position = name.position;
        if (peek().kind == Token::Ident && !isReserved(peek()))
            ref.alias = take().text;
        st.tables.push_back(ref);
    } while (acceptSymbol(","));

    if (acceptKeyword("WHERE"))
        st.where = expression();

    if (acceptKeyword("ORDER")) {
        expectKeyword("BY");
        do {
            OrderItem item;
            item.expr = expression();
            // explicitDirection records that ASC or DESC was written; with neither, descending
            // stays false and explicitDirection stays false.
            if (acceptKeyword("DESC")) {
                item.descending = true;
                item.explicitDirection = true;
            } else if (acceptKeyword("ASC")) {
                item.explicitDirection = true;
            }
            st.orderBy.push_back(std::move(item));
        } while (acceptSymbol(","));
    }

    // Any token left over, such as GROUP in "GROUP BY", is reported at its own offset.
    if (peek().kind != Token::End)
        unexpected(peek());
    return st;
}

// Left-associative: "a OR b OR c" becomes OR(OR(a, b), c). AND groups the same way one level
// tighter.
std::unique_ptr<Expr> Parser::orExpr()
{
    auto left = andExpr();
    while (isKeyword(peek(), "OR")) {
        const int pos = take().position;
        left = binary(Expr::Logical, QStringLiteral("OR"), std::move(left), andExpr(), pos);
    }
    return left;
}

std::unique_ptr<Expr> Parser::andExpr()
{
    auto left = notExpr();
    while (isKeyword(peek(), "AND")) {
        const int pos = take().position;
        left = binary(Expr::Logical, QStringLiteral("AND"), std::move(left), notExpr(), pos);
    }
    return left;
}

std::unique_ptr<Expr> Parser::notExpr()
{
    // NOT binds looser than comparisons, so "NOT a = b" is NOT(a = b). The recursion lets NOT
    // repeat.
    if (isKeyword(peek(), "NOT")) {
        const int pos = take().position;
        auto e = node(Expr::Not, pos);
        e->args.push_back(notExpr());
        return e;
    }
    return comparison();
}

// At most one comparison is read. In "a = b = c" the second "=" is left over and is reported where
// the caller next checks.
std::unique_ptr<Expr> Parser::comparison()
{
    auto left = additive();
    const Token t = peek();
    if (t.kind == Token::Symbol
        && (t.text == QLatin1String("=") || t.text == QLatin1String("<>") || t.text == QLatin1String("!=")
            || t.text == QLatin1String("<") || t.text == QLatin1String("<=") || t.text == QLatin1String(">")
            || t.text == QLatin1String(">="))) {
        take();
        // "!=" is stored as "<>", so later stages see a single spelling of not-equal.
        const QString op = t.text == QLatin1String("!=") ? QStringLiteral("<>") : t.text;
        return binary(Expr::Compare, op, std::move(left), additive(), t.position);
    }
    // NOT LIKE is recognised only when LIKE is the next token after NOT; a NOT not followed by
    // LIKE is left to the caller.
    if (isKeyword(t, "LIKE") || (isKeyword(t, "NOT") && isKeyword(peek(1), "LIKE"))) {
        const bool negated = isKeyword(t, "NOT");
        take();
        if (negated)
            take();
        return binary(Expr::Like, negated ? QStringLiteral("NOT LIKE") : QStringLiteral("LIKE"), std::move(left),
                      additive(), t.position);
    }
    return left;
}

// Left-associative: "a - b - c" becomes (a - b) - c. The same holds for * and / below.
std::unique_ptr<Expr> Parser::additive()
{
    auto left = multiplicative();
    while (isSymbol(peek(), "+") || isSymbol(peek(), "-")) {
        const Token t = take();
        left = binary(Expr::Binary, t.text, std::move(left), multiplicative(), t.position);
    }
    return left;
}

std::unique_ptr<Expr> Parser::multiplicative()
{
    auto left = unary();
    while (isSymbol(peek(), "*") || isSymbol(peek(), "/")) {
        const Token t = take();
        left = binary(Expr::Binary, t.text, std::move(left), unary(), t.position);
    }
    return left;
}

std::unique_ptr<Expr> Parser::unary()
{
    // The sign applies to the next unary expression, so "-a * b" is (-a) * b and "- -1" nests two
    // signs.
    if (isSymbol(peek(), "-") || isSymbol(peek(), "+")) {
        const Token t = take();
        auto e = node(Expr::Unary, t.position);
        e->op = t.text;
        e->args.push_back(unary());
        return e;
    }
    return primary();
}

std::unique_ptr<Expr> Parser::primary()
{
    // The token is taken before the switch, so an error reports this token, not the one after it.
    const Token t = take();
    switch (t.kind) {
    case Token::Number: {
        auto e = node(Expr::Number, t.position);
        e->name = t.text;
        return e;
    }
    case Token::String: {
        auto e = node(Expr::Text, t.position);
        e->name = t.text;
        return e;
    }
    case Token::Param: {
        auto e = node(Expr::Param, t.position);
        e->name = t.text;
        return e;
    }
    case Token::Symbol:
        if (t.text == QLatin1String("(")) {
            // The inner node itself is returned and only flagged, keeping the offset of its own
            // first token, not of the "(".
            auto e = expression();
            expectSymbol(")");
            e->parenthesized = true;
            return e;
        }
        unexpected(t);
    case Token::Ident: {
        if (isReserved(t))
            unexpected(t);
        // A call needs "(" right after the name. Only SUM and LOWER are accepted, each with
        // exactly one argument; in "LOWER(a, b)" the "," is reported as unexpected.
        if (isSymbol(peek(), "(")) {
            take();
            const QString upper = t.text.toUpper();
            Expr::Kind kind;
            if (upper == QLatin1String("SUM"))
                kind = Expr::Sum;
            else if (upper == QLatin1String("LOWER"))
                kind = Expr::Function;
            else
                throw EDBEngineError(QStringLiteral("Function not supported: %1 (at %2)").arg(t.text, where(t.position)));
            auto e = node(kind, t.position);
            e->name = t.text;
            e->args.push_back(expression());
            expectSymbol(")");
            return e;
        }
        auto e = node(Expr::Column, t.position);
        // "t.col" fills the qualifier and the name. The part after the dot is checked only for
        // being an identifier, not for being reserved.
        if (acceptSymbol(".")) {
            const Token col = take();
            if (col.kind != Token::Ident)
                unexpected(col);
            e->qualifier = t.text;
            e->name = col.text;
        } else {
            e->name = t.text;
        }
        return e;
    }
    case Token::End:
        unexpected(t);
    }
    // Reached by no token kind, since each case returns or throws; unexpected() is noreturn, so
    // the function needs no return value.
    unexpected(t);
}

} // namespace

// Builds a fresh Parser per call, so each statement is parsed with no state shared between calls.
SelectStatement parseSelect(const QString &text)
{
    Parser p(text);
    return p.parse();
}

} // namespace localsql
