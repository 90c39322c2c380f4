#pragma once

#include <QtCore/QRegularExpression>
#include <QtGui/QSyntaxHighlighter>
#include <QtGui/QTextCharFormat>

class QTextDocument;

// Marks every match of a case-insensitive regular expression in a document with a green background.
// Callers that search for typed text escape it first (QRegularExpression::escape).
class Highlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit Highlighter(QTextDocument* document);
    ~Highlighter() override;

    // Takes the pattern and marks the whole document again; an invalid pattern marks nothing.
    void setPattern(const QString& pattern);
    QRegularExpression expression() const { return m_expression; }

protected:
    void highlightBlock(const QString& text) override;

private:
    QRegularExpression m_expression;
    QTextCharFormat m_matchFormat;
};
