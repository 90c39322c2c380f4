#include "core/text/CSVWriter.h"

class CSVWriter::CSVWriterPrivate
{
public:
    QString text;
    QChar separator;
    bool recordBegun = false;
};

namespace {

constexpr QChar csvQuote = QLatin1Char('"');

// Whether the field must be enclosed in quotes, and whether it holds a quote to double.
bool csvFieldNeedsQuotes(QStringView field, QChar separator, bool* holdsQuote)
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

void appendEscapedCsvField(QString& text, QStringView field, QChar separator)
{
    bool holdsQuote = false;
    if (!csvFieldNeedsQuotes(field, separator, &holdsQuote)) {
        text.append(field.data(), int(field.size()));
        return;
    }
    text.append(csvQuote);
    qsizetype from = 0;
    if (holdsQuote) {
        for (qsizetype at = field.indexOf(csvQuote); at >= 0; at = field.indexOf(csvQuote, at + 1)) {
            text.append(field.data() + from, int(at + 1 - from));
            text.append(csvQuote);
            from = at + 1;
        }
    }
    text.append(field.data() + from, int(field.size() - from));
    text.append(csvQuote);
}

} // namespace

CSVWriter::CSVWriter(QChar separator)
    : d(new CSVWriterPrivate)
{
    d->separator = separator;
}

CSVWriter::~CSVWriter() = default;

QChar CSVWriter::separator() const
{
    return d->separator;
}

QString CSVWriter::escapeField(QStringView field, QChar separator)
{
    QString text;
    appendEscapedCsvField(text, field, separator);
    return text;
}

void CSVWriter::addComment(const QString& text)
{
    if (d->recordBegun)
        endRecord();
    // A comment holding a quote or a line break is one quoted field, so that it stays one record for
    // any reader.
    const QString comment = QStringLiteral("# ") + text;
    const bool quoted
        = comment.contains(csvQuote) || comment.contains(QLatin1Char('\n')) || comment.contains(QLatin1Char('\r'));
    if (quoted) {
        d->text.append(csvQuote);
        d->text.append(QString(comment).replace(csvQuote, QStringLiteral("\"\"")));
        d->text.append(csvQuote);
    } else {
        d->text.append(comment);
    }
    d->text.append(QLatin1Char('\n'));
}

void CSVWriter::addField(QStringView field)
{
    if (d->recordBegun)
        d->text.append(d->separator);
    d->recordBegun = true;
    appendEscapedCsvField(d->text, field, d->separator);
}

void CSVWriter::endRecord()
{
    d->text.append(QLatin1Char('\n'));
    d->recordBegun = false;
}

QByteArray CSVWriter::toByteArray(bool byteOrderMark) const
{
    QByteArray bytes;
    if (byteOrderMark)
        bytes = QByteArrayLiteral("\xEF\xBB\xBF");
    return bytes + d->text.toUtf8();
}
