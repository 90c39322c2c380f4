/*
 * Cuts typed or dropped search text into words and decides whether all or any of them must match.
 * Both parse functions ask separatorRule while the separators are still in the text. After that
 * parseSearchText turns separators into blanks and cuts at blanks outside quotes, while
 * parseSearchTextForKeywords cuts at the separators alone, so its parts may hold blanks. Keyword
 * reads the operator marks of one word.
 */
#include "search/text/SearchText.h"

#include "search/SearchLogging.h"

#include <QtCore/QDebug>
#include <QtCore/QRegularExpression>

namespace Search {

const QStringList& searchSeparators()
{
    // separatorRule reads this list by index: 0 and 1 stand for match all, 2 and 3 for match any,
    // so the order must stay.
    static const QStringList separators{QStringLiteral(" AND "), QStringLiteral(" & "), QStringLiteral(" OR "),
                                        QStringLiteral(" | ")};
    return separators;
}

Rule separatorRule(const QString& text)
{
    const QStringList& separators = searchSeparators();
    Rule rule = MATCH_ALL;
    // Affects only the log, as the rule is MATCH_ALL already. The second loop runs regardless, so
    // "a AND b OR c" gives MATCH_ANY.
    for (int i = 0; i < 2; ++i) {
        if (text.contains(separators.at(i))) {
            qCDebug(lcSearchText) << " - match on" << separators.at(i) << "matching ALL";
            break;
        }
    }
    for (int i = 2; i < 4; ++i) {
        if (text.contains(separators.at(i))) {
            qCDebug(lcSearchText) << " - match on" << separators.at(i) << "matching ANY";
            rule = MATCH_ANY;
            break;
        }
    }
    return rule;
}

QStringList splitAtSeparators(const QString& text, const QStringList& separators)
{
    const QString trimmed = text.trimmed();
    // Escaped because " | " holds the character that means alternation in a pattern.
    QStringList escaped;
    for (const QString& separator : separators) {
        if (trimmed.contains(separator))
            escaped.append(QRegularExpression::escape(separator));
    }
    // An empty pattern would match between characters, so text without separators leaves here;
    // blank text gives one empty string.
    if (escaped.isEmpty())
        return {trimmed};
    // A value holding several kinds of separator is cut at every one of them, so that the service only
    // ever receives single values.
    const QRegularExpression any(escaped.join(QLatin1Char('|')));
    QStringList parts;
    for (const QString& part : trimmed.split(any, Qt::SkipEmptyParts)) {
        const QString word = part.trimmed();
        if (!word.isEmpty())
            parts.append(word);
    }
    return parts;
}

Keyword::Keyword(const QString& word, Match defaultMatch)
    : text(word)
    , match(defaultMatch)
{
    const QChar quote = QLatin1Char('"');
    // The length test keeps a lone quote character, which both starts and ends the word, from
    // counting as quoted.
    const bool quoted = word.size() >= 2 && word.startsWith(quote) && word.endsWith(quote);
    // The first branch that fits wins: "=abc*" becomes equal to "abc*", asterisk included.
    if (word.startsWith(QLatin1Char('='))) {
        match = EQUAL_TO;
        text = word.mid(1);
    } else if (quoted && !word.contains(QLatin1Char(' '))) {
        match = CONTAINS_WORD;
        text.remove(quote);
    } else if (quoted && !word.contains(QStringLiteral("\" \""))) {
        match = CONTAINS;
        text.remove(quote);
    } else if (word.endsWith(QLatin1Char('*'))) {
        match = BEGINS_WITH;
        text.remove(QLatin1Char('*'));
    } else if (word.startsWith(QLatin1Char('*'))) {
        match = ENDS_WITH;
        text.remove(QLatin1Char('*'));
    }
}

} // namespace Search

Search::ParsedText parseSearchText(const QString& text)
{
    qCDebug(Search::lcSearchText) << "parseSearchText:" << text;
    QString copy = text;
    // Done before the rule is sought, so "OR" between two line breaks counts as " OR ".
    copy.replace(QLatin1Char(','), QLatin1Char(' '));
    copy.replace(QLatin1Char('\n'), QLatin1Char(' '));

    Search::ParsedText parsed;
    parsed.rule = Search::separatorRule(copy);
    for (const QString& separator : Search::searchSeparators())
        copy.replace(separator, QStringLiteral(" "));

    // Starts with one empty token so that last() is valid for the first character.
    QStringList tokens{QString()};
    int quotes = 0;
    for (const QChar c : qAsConst(copy)) {
        // An even count of quotes means outside quotes: "news desk",live gives the quoted pair as
        // one token, then live. After an unclosed quote the rest stays one token.
        if (c == QLatin1Char(' ') && quotes % 2 == 0) {
            tokens.append(QString());
            continue;
        }
        if (c == QLatin1Char('"'))
            ++quotes;
        tokens.last().append(c);
    }
    for (const QString& token : qAsConst(tokens)) {
        const QString trimmed = token.trimmed();
        if (!trimmed.isEmpty() && trimmed != QLatin1String("\"\""))
            parsed.tokens.append(trimmed);
    }
    qCDebug(Search::lcSearchText) << "tokens:" << parsed.tokens;
    return parsed;
}

Search::KeywordText parseSearchTextForKeywords(const QString& text)
{
    qCDebug(Search::lcSearchText) << "parseSearchTextForKeywords:" << text;
    Search::KeywordText parsed;
    parsed.rule = Search::separatorRule(text);
    // Commas are not separators here: "a, b OR c" gives "a, b" and "c".
    parsed.keywords = Search::splitAtSeparators(text, Search::searchSeparators());
    qCDebug(Search::lcSearchText) << "tokens:" << parsed.keywords;
    return parsed;
}

QStringList splitDroppedText(const QString& text)
{
    if (text.startsWith(QLatin1Char('"')))
        return {text};
    QString copy = text;
    copy.replace(QLatin1Char(','), QLatin1Char(';'));
    copy.replace(QLatin1Char('\n'), QLatin1Char(';'));
    QStringList words;
    for (const QString& part : copy.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        words.append(part.trimmed());
    return words;
}
