#include "widgets/text/Highlighter.h"

#include <QtGui/QBrush>

Highlighter::Highlighter(QTextDocument* document)
    : QSyntaxHighlighter(document)
{
    m_matchFormat.setBackground(QBrush(Qt::green));
}

Highlighter::~Highlighter() = default;

void Highlighter::setPattern(const QString& pattern)
{
    m_expression = QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
    rehighlight();
}

void Highlighter::highlightBlock(const QString& text)
{
    // An empty pattern matches only empty strings, which mark nothing; skipping it saves the walk.
    if (m_expression.pattern().isEmpty() || !m_expression.isValid())
        return;
    QRegularExpressionMatchIterator matches = m_expression.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (match.capturedLength() > 0)
            setFormat(match.capturedStart(), match.capturedLength(), m_matchFormat);
    }
}
