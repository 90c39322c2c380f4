/*
 * Checks a statement and its values before they are logged, and finds out which values must not
 * appear in the log. checkQuery only writes debug output and warnings; it neither changes nor
 * stops a statement. The values it prints pass through loggableValues, which masks those of secret
 * columns. For that, placeholderColumns splits the statement into tokens and names a column for
 * each placeholder, from insertColumns where it has an entry and from comparedColumn otherwise.
 * Both work with indexes into one token list, so they must be given the same one.
 */
#include "database/query/DatabaseUtil.h"

#include "database/DatabaseLogging.h"

#include <QtCore/QDateTime>
#include <QtCore/QDebug>

#include <atomic>

namespace Database::DatabaseUtilInternal {

// Atomic, so that one thread can switch the output while others are running statements.
std::atomic<bool> debugQueries{false};

// In characters; a longer statement is logged only by its two ends and its length, without values.
const int longStatement = 1024;

// Word covers names, keywords and plain numbers alike; Operator takes whatever fits no other type.
enum class TokenType { Word, Placeholder, Open, Close, Comma, Operator, Literal };

struct Token
{
    TokenType type;
    QString text;
};

// A light tokenizer: enough to tell which column each placeholder belongs to, not a SQL parser.
QList<Token> tokenize(const QString& statement)
{
    QList<Token> tokens;
    const int size = statement.size();
    int i = 0;
    while (i < size) {
        const QChar c = statement.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int end = i + 1;
            while (end < size) {
                // A backslash takes the next character with it, so an escaped quote does not end
                // the literal. After an unclosed quote the rest of the statement becomes one
                // literal.
                if (statement.at(end) == QLatin1Char('\\')) {
                    end += 2;
                    continue;
                }
                if (statement.at(end) == c) {
                    // A doubled quote stands for a quote inside the literal: 'it''s ?' is one
                    // token, and its question mark is no placeholder.
                    if (end + 1 < size && statement.at(end + 1) == c) {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            tokens.append({TokenType::Literal, statement.mid(i, end + 1 - i)});
            i = end + 1;
        } else if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('`') || c == QLatin1Char('.')
                   || c == QLatin1Char('$')) {
            int end = i;
            while (end < size) {
                const QChar w = statement.at(end);
                if (w == QLatin1Char('`')) {
                    // Quoted and plain parts joined by dots form one word, even with spaces
                    // between the backticks: `a b`.c is a single token. A backtick that is not
                    // closed takes the rest of the statement.
                    const int close = statement.indexOf(QLatin1Char('`'), end + 1);
                    end = close < 0 ? size : close + 1;
                } else if (w.isLetterOrNumber() || w == QLatin1Char('_') || w == QLatin1Char('.')
                           || w == QLatin1Char('$')) {
                    ++end;
                } else {
                    break;
                }
            }
            tokens.append({TokenType::Word, statement.mid(i, end - i)});
            i = end;
        } else if (c == QLatin1Char('?')) {
            tokens.append({TokenType::Placeholder, c});
            ++i;
        } else if (c == QLatin1Char('(')) {
            tokens.append({TokenType::Open, c});
            ++i;
        } else if (c == QLatin1Char(')')) {
            tokens.append({TokenType::Close, c});
            ++i;
        } else if (c == QLatin1Char(',')) {
            tokens.append({TokenType::Comma, c});
            ++i;
        } else {
            // Comparison signs that follow are joined on, so <= and != are one token each.
            int end = i + 1;
            while (end < size && QStringLiteral("=<>!").contains(statement.at(end)))
                ++end;
            tokens.append({TokenType::Operator, statement.mid(i, end - i)});
            i = end;
        }
    }
    return tokens;
}

bool isWord(const Token& token, const char* word)
{
    return token.type == TokenType::Word && token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Words that may stand between a column and its placeholder.
bool isLinkWord(const Token& token)
{
    static const char* const words[] = {"IN", "NOT", "LIKE", "BETWEEN", "AND", "IS", "REGEXP", "RLIKE", "BINARY"};
    for (const char* word : words) {
        if (isWord(token, word))
            return true;
    }
    return false;
}

// The index of the bracket closing the one at open, or -1.
int closingBracket(const QList<Token>& tokens, int open)
{
    // The token at open must be an opening bracket: it raises the depth to 1, and the bracket that
    // brings it back to 0 is the match.
    int depth = 0;
    for (int i = open; i < tokens.size(); ++i) {
        if (tokens.at(i).type == TokenType::Open)
            ++depth;
        else if (tokens.at(i).type == TokenType::Close && --depth == 0)
            return i;
    }
    return -1;
}

// Columns of "INSERT|REPLACE INTO t ( a, b ) VALUES ( ?, ? ), ( ?, ? )", by token index of each
// placeholder in the value lists.
QHash<int, QString> insertColumns(const QList<Token>& tokens)
{
    QHash<int, QString> columns;
    if (tokens.isEmpty() || !(isWord(tokens.first(), "INSERT") || isWord(tokens.first(), "REPLACE")))
        return columns;
    int open = -1;
    for (int i = 1; i < tokens.size(); ++i) {
        if (tokens.at(i).type == TokenType::Open) {
            open = i;
            break;
        }
        // One of these words before any bracket means that there is no column list. The empty
        // result leaves the placeholders to comparedColumn, which finds a for "INSERT INTO t SET a
        // = ?".
        if (isWord(tokens.at(i), "VALUES") || isWord(tokens.at(i), "VALUE") || isWord(tokens.at(i), "SET")
            || isWord(tokens.at(i), "SELECT"))
            return columns;
    }
    const int close = open < 0 ? -1 : closingBracket(tokens, open);
    if (close < 0)
        return columns;
    // For "INSERT INTO t (a, b) VALUES (?, ?)" the names are a and b, the value list opens at
    // token 9, and the result maps token 10 to a and token 12 to b.
    QStringList names;
    for (int i = open + 1; i < close; ++i) {
        if (tokens.at(i).type == TokenType::Word)
            names.append(tokens.at(i).text);
    }
    int next = close + 1;
    if (next >= tokens.size() || !(isWord(tokens.at(next), "VALUES") || isWord(tokens.at(next), "VALUE")))
        return columns;
    ++next;
    // Each round handles one row of values. Placeholders after the last row, as in an ON DUPLICATE
    // KEY UPDATE part, get no entry here.
    while (next < tokens.size() && tokens.at(next).type == TokenType::Open) {
        const int rowClose = closingBracket(tokens, next);
        if (rowClose < 0)
            break;
        int position = 0;
        int depth = 0;
        for (int i = next + 1; i < rowClose; ++i) {
            // Only commas outside inner brackets move on to the next column. In (?, SHA2(?, 256),
            // ?) the placeholders get positions 0, 1 and 2, as the comma before 256 is at depth 1.
            // A position beyond the column list gives an empty name.
            const Token& token = tokens.at(i);
            if (token.type == TokenType::Open)
                ++depth;
            else if (token.type == TokenType::Close)
                --depth;
            else if (token.type == TokenType::Comma && depth == 0)
                ++position;
            else if (token.type == TokenType::Placeholder)
                columns.insert(i, names.value(position));
        }
        next = rowClose + 1;
        if (next < tokens.size() && tokens.at(next).type == TokenType::Comma)
            ++next;
    }
    return columns;
}

// The column a placeholder is compared with or assigned to: the nearest word before it, across
// operators, opening brackets, commas, other placeholders and linking words; unknown behind a function
// call or a closing bracket.
QString comparedColumn(const QList<Token>& tokens, int placeholder)
{
    for (int i = placeholder - 1; i >= 0; --i) {
        const Token& token = tokens.at(i);
        switch (token.type) {
        case TokenType::Placeholder:
        case TokenType::Open:
        case TokenType::Comma:
        case TokenType::Operator:
            continue;
        case TokenType::Word:
            // Must come before the test for a function: in "uuid IN (?, ?)" the word IN also
            // stands before a bracket, yet the search has to go on to uuid.
            if (isLinkWord(token))
                continue;
            // A function's name is no column: the value goes through it to a column not named here.
            if (i + 1 < tokens.size() && tokens.at(i + 1).type == TokenType::Open)
                return QString();
            return token.text;
        case TokenType::Close:
        case TokenType::Literal:
            // A closed bracket or a literal hides what the placeholder belongs to, so the column
            // is reported as unknown.
            return QString();
        }
    }
    return QString();
}

QVariant masked()
{
    return QVariant(QStringLiteral("******"));
}

QString loggedValues(const QString& statement, const QList<QVariant>& values)
{
    QString text;
    // The values are masked before they are turned into text, so warnings follow the same rule as
    // the debug output.
    QDebug(&text).nospace() << DatabaseUtil::loggableValues(statement, values);
    return text;
}

} // namespace Database::DatabaseUtilInternal

namespace DatabaseUtil {

void setDebugQueries(bool on)
{
    Database::DatabaseUtilInternal::debugQueries.store(on);
}

bool debugQueries()
{
    return Database::DatabaseUtilInternal::debugQueries.load();
}

bool isSecretColumn(const QString& column)
{
    // Only the part after the last dot counts, in lower case and without backticks, so
    // `t`.`Api_Key` is tested as api_key. The parts below must therefore be in lower case.
    QString name = column.section(QLatin1Char('.'), -1).toLower();
    name.remove(QLatin1Char('`'));
    static const char* const parts[] = {"password", "passwd", "secret", "credential", "token", "apikey", "api_key"};
    for (const char* part : parts) {
        // A part may stand anywhere in the name: "credentials" matches through "credential".
        if (name.contains(QLatin1String(part)))
            return true;
    }
    return false;
}

QStringList placeholderColumns(const QString& statement)
{
    using namespace Database::DatabaseUtilInternal;
    const QList<Token> tokens = tokenize(statement);
    const QHash<int, QString> inserted = insertColumns(tokens);
    QStringList columns;
    for (int i = 0; i < tokens.size(); ++i) {
        if (tokens.at(i).type != TokenType::Placeholder)
            continue;
        const auto found = inserted.constFind(i);
        // Adds one entry per placeholder, empty when the column is unknown, so that entry i
        // belongs to value i.
        columns.append(found != inserted.constEnd() ? *found : comparedColumn(tokens, i));
    }
    return columns;
}

QList<QVariant> loggableValues(const QString& statement, const QList<QVariant>& values)
{
    if (values.isEmpty())
        return values;
    const QStringList columns = placeholderColumns(statement);
    bool namesSecret = false;
    // Looks at all words, not just the columns of placeholders, because a secret column may be one
    // that no placeholder could be matched to.
    for (const auto& token : Database::DatabaseUtilInternal::tokenize(statement)) {
        if (token.type == Database::DatabaseUtilInternal::TokenType::Word && isSecretColumn(token.text)) {
            namesSecret = true;
            break;
        }
    }
    if (!namesSecret)
        return values;
    QList<QVariant> result;
    result.reserve(values.size());
    for (int i = 0; i < values.size(); ++i) {
        const QString column = columns.value(i);
        // Once the statement names a secret, an unknown column counts as secret too, and so does a
        // value beyond the last placeholder. "UPDATE t SET password = ? WHERE id = ?" with "x" and
        // 7 is logged as "******" and 7.
        const bool secret = column.isEmpty() || isSecretColumn(column);
        result.append(secret ? Database::DatabaseUtilInternal::masked() : values.at(i));
    }
    return result;
}

void checkQuery(const QString& statement, const QList<QVariant>& values)
{
    using namespace Database::DatabaseUtilInternal;
    if (debugQueries()) {
        if (statement.size() <= longStatement) {
            qCDebug(Database::lcQuery) << "query:" << statement << loggableValues(statement, values);
        } else {
            qCDebug(Database::lcQuery).noquote().nospace() << "query: \"" << statement.left(64) << "..."
                                                           << statement.right(24) << "\" length: " << statement.size();
        }
    }

    const int placeholders = statement.count(QLatin1Char('?'));
    if (placeholders != values.size()) {
        qCWarning(Database::lcQuery).noquote()
            << QStringLiteral("DatabaseUtil: placeholder mismatch in:\n") + statement + QLatin1Char('\n') << "have"
            << placeholders << "and" << values.size() << "values";
    }
    if (statement.count(QLatin1Char('(')) != statement.count(QLatin1Char(')')))
        qCWarning(Database::lcQuery).noquote() << QStringLiteral("DatabaseUtil: bracket mismatch in:\n") + statement;

    // Functions that return ids use -1 for failure, so a -1 among the values suggests that such a
    // result was passed on unchecked. The search stops at the first one, which gives one warning
    // per statement.
    bool invalidIndex = statement.contains(QLatin1String("'-1'"));
    for (int i = 0; i < values.size() && !invalidIndex; ++i)
        invalidIndex = values.at(i) == QVariant(-1);
    if (invalidIndex) {
        qCWarning(Database::lcQuery).noquote() << QStringLiteral("DatabaseUtil: invalid index in values:\n") + statement
                                               << loggedValues(statement, values);
    }

    for (const QVariant& value : values) {
        // The type is tested first, because toDateTime() would also convert a text that looks like
        // a time.
        if (value.userType() != QMetaType::QDateTime)
            continue;
        const QDateTime time = value.toDateTime();
        // Times that went through dateTimeToDatabase pass, since it returns them in UTC; a null
        // time has no clock value to check.
        if (!time.isNull() && time.timeSpec() != Qt::UTC) {
            qCWarning(Database::lcQuery).noquote() << QStringLiteral("DatabaseUtil: QDateTime was not in UTC:\n")
                    + statement << loggedValues(statement, values);
        }
    }
}

} // namespace DatabaseUtil
