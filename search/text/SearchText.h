#pragma once

#include "search/vocabulary/SearchVocabulary.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

// Typed search text into words, operators and rules. Pure functions of their arguments, for any thread.
namespace Search {

// Quick-search text: its words in order and how they combine.
struct ParsedText
{
    QStringList tokens;
    Rule rule = MATCH_ALL;
};

// One criterion's value cut at its separators: the alternatives in order and how they combine.
struct KeywordText
{
    QStringList keywords;
    Rule rule = MATCH_ALL;
};

// One typed word with its operator marks read: "=abc" equal to, a quoted word contains the word,
// "abc*" begins with, "*abc" ends with; any other word keeps the default operator.
class Keyword
{
public:
    Keyword(const QString& word, Match defaultMatch);

    QString text;
    Match match;
};

// The separators in the order they are tested: " AND ", " & " (match all), " OR ", " | " (match any).
// Each includes its blanks and compares case-sensitively.
const QStringList& searchSeparators();

// The rule a text's separators ask for: MATCH_ANY as soon as " OR " or " | " occurs, else MATCH_ALL.
Rule separatorRule(const QString& text);

// The trimmed text cut at every occurrence of any of the separators, each part trimmed and empty parts
// dropped; the trimmed text alone when it holds none.
QStringList splitAtSeparators(const QString& text, const QStringList& separators);

} // namespace Search

// Commas and line breaks count as blanks; blanks inside double quotes stay in their word, and the quote
// characters stay too. Words that are empty or just two quotes are dropped.
Search::ParsedText parseSearchText(const QString& text);
// The rule as parseSearchText finds it, then the text split at its separators.
Search::KeywordText parseSearchTextForKeywords(const QString& text);
// Dropped text: one word when it starts with a double quote, else split at ";", "," and line breaks,
// each part trimmed (an empty part of blanks stays in the list).
QStringList splitDroppedText(const QString& text);
