#include "core/text/CSVWriter.h"

namespace {

constexpr QChar csvQuote = QLatin1Char('"');

} // namespace

CSVWriter::CSVWriter(QChar separator)
    : m_separator(separator)
{}

bool CSVWriter::needsQuotes(QStringView field, QChar separator, bool* holdsQuote)
{
    *holdsQuote = false;
    if (field.isEmpty())
        return false;
    // A lone carriage return would read back as a line break; blanks around an unquoted field are
    // trimmed on reading; a semicolon could make a reader that chooses the separator per record
    // take it for the separator of a comma-separated line.
    bool quoted = field.front().isSpace() || field.back().isSpace();
    // The characters that ask for quotes, below 64 as a mask; a separator above is compared apart.
    quint64 special = (quint64(1) << '"') | (quint64(1) << '\n') | (quint64(1) << '\r');
    if (separator == QLatin1Char(','))
        special |= quint64(1) << ';';
    const char16_t separatorCode = separator.unicode();
    if (separatorCode < 64)
        special |= quint64(1) << separatorCode;
    for (const QChar c : field) {
        const char16_t code = c.unicode();
        if (code < 64 ? ((special >> code) & 1) == 0 : code != separatorCode)
            continue;
        if (code == u'"') {
            *holdsQuote = true;
            return true;
        }
        quoted = true;
    }
    return quoted;
}

void CSVWriter::appendEscaped(QStringView field)
{
    bool holdsQuote = false;
    if (!needsQuotes(field, m_separator, &holdsQuote)) {
        m_text.append(field.data(), int(field.size()));
        return;
    }
    m_text.append(csvQuote);
    qsizetype from = 0;
    if (holdsQuote) {
        for (qsizetype at = field.indexOf(csvQuote); at >= 0; at = field.indexOf(csvQuote, at + 1)) {
            m_text.append(field.data() + from, int(at + 1 - from));
            m_text.append(csvQuote);
            from = at + 1;
        }
    }
    m_text.append(field.data() + from, int(field.size() - from));
    m_text.append(csvQuote);
}

QString CSVWriter::escapeField(QStringView field, QChar separator)
{
    CSVWriter writer(separator);
    writer.appendEscaped(field);
    return writer.m_text;
}

void CSVWriter::addComment(const QString& text)
{
    if (m_recordBegun)
        endRecord();
    // A comment holding a quote or a line break is one quoted field, so that it stays one record for
    // any reader.
    const QString comment = QStringLiteral("# ") + text;
    const bool quoted
        = comment.contains(csvQuote) || comment.contains(QLatin1Char('\n')) || comment.contains(QLatin1Char('\r'));
    if (quoted) {
        m_text.append(csvQuote);
        m_text.append(QString(comment).replace(csvQuote, QStringLiteral("\"\"")));
        m_text.append(csvQuote);
    } else {
        m_text.append(comment);
    }
    m_text.append(QLatin1Char('\n'));
}

void CSVWriter::addField(QStringView field)
{
    if (m_recordBegun)
        m_text.append(m_separator);
    m_recordBegun = true;
    appendEscaped(field);
}

void CSVWriter::endRecord()
{
    m_text.append(QLatin1Char('\n'));
    m_recordBegun = false;
}

QByteArray CSVWriter::toByteArray(bool byteOrderMark) const
{
    QByteArray bytes;
    if (byteOrderMark)
        bytes = QByteArrayLiteral("\xEF\xBB\xBF");
    return bytes + m_text.toUtf8();
}
