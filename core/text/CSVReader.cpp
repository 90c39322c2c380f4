#include "core/text/CSVReader.h"

#include <QtCore/QDebug>
#include <QtCore/QMap>

#include <algorithm>

class CSVReader::Data : public QSharedData
{
public:
    QList<Line> lines;
    QStringList errors;
    QChar separator = QLatin1Char(',');
    bool choosePerRecord = false;
    QHash<QString, int> headingColumns;
    QStringList extraHeadings;
    int fieldCount = -1;

    void read(const QByteArray& data);
    void addRecord(const QString& record, int lineNumber);
};

namespace CSVReaderParts {

constexpr QChar quote = QLatin1Char('"');

QString finishField(const QString& gathered)
{
    QString field = gathered.trimmed();
    if (field.size() >= 2 && field.startsWith(quote) && field.endsWith(quote)) {
        field = field.mid(1, field.size() - 2);
        field.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    }
    return field;
}

bool isCommentLine(const QString& line)
{
    return line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1String("\"#"));
}

} // namespace CSVReaderParts

CSVReader::CSVReader()
    : d(new Data)
{}

CSVReader::CSVReader(const QByteArray& data, QChar separator)
    : d(new Data)
{
    if (separator.isNull())
        d->choosePerRecord = true;
    else
        d->separator = separator;
    d->read(data);
}

CSVReader::CSVReader(const CSVReader& other) = default;
CSVReader& CSVReader::operator=(const CSVReader& other) = default;
CSVReader::~CSVReader() = default;

void CSVReader::Data::read(const QByteArray& data)
{
    QString text = QString::fromUtf8(data);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList physicalLines = text.split(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        physicalLines.removeLast();

    QString record;
    int recordStart = 0;
    int quotes = 0;
    for (int i = 0; i < physicalLines.size(); ++i) {
        const QString& line = physicalLines.at(i);
        if (record.isNull()) {
            if (CSVReaderParts::isCommentLine(line))
                continue;
            record = line;
            recordStart = i + 1;
            quotes = 0;
        } else {
            record += QLatin1Char('\n') + line;
        }
        quotes += line.count(CSVReaderParts::quote);
        if (quotes % 2 != 0)
            continue; // a quoted field goes on in the next line
        addRecord(record, recordStart);
        record = QString();
    }
    // A quote left open at the end still delivers what was gathered.
    if (!record.isNull())
        addRecord(record, recordStart);
}

void CSVReader::Data::addRecord(const QString& record, int lineNumber)
{
    QStringList fields;
    if (!record.trimmed().isEmpty())
        fields = CSVReader::tokenise(record, choosePerRecord ? QChar() : separator);
    const bool allEmpty = std::all_of(fields.cbegin(), fields.cend(), [](const QString& f) { return f.isEmpty(); });
    if (allEmpty) {
        qDebug() << "CSVReader: ignoring empty line" << lineNumber;
        return;
    }
    if (fieldCount < 0) {
        fieldCount = fields.size();
    } else if (fields.size() != fieldCount) {
        errors.append(QStringLiteral("Line: %1. Fields count mismatch").arg(lineNumber));
        return;
    }
    Line line;
    line.lineNumber = lineNumber;
    line.fields = fields;
    lines.append(line);
}

QStringList CSVReader::tokenise(const QString& record) const
{
    return tokenise(record, d->choosePerRecord ? QChar() : d->separator);
}

QStringList CSVReader::tokenise(const QString& record, QChar separator)
{
    QChar sep = separator;
    if (sep.isNull()) {
        const int commas = record.count(QLatin1Char(','));
        const int semicolons = record.count(QLatin1Char(';'));
        if (commas == 0 && semicolons == 0) {
            qWarning().noquote() << "No separator found in: " << record << "options were:"
                                 << ", ;";
            return {};
        }
        sep = semicolons > commas ? QLatin1Char(';') : QLatin1Char(',');
    }

    QStringList fields;
    QString gathered;
    int quotes = 0;
    const QStringList pieces = record.split(sep, Qt::KeepEmptyParts);
    for (const QString& piece : pieces) {
        if (gathered.isNull())
            gathered = piece;
        else
            gathered += sep + piece;
        // While the quotes are unbalanced the separator lies inside a quoted field.
        quotes += piece.count(CSVReaderParts::quote);
        if (quotes % 2 != 0)
            continue;
        fields.append(CSVReaderParts::finishField(gathered));
        gathered = QString();
        quotes = 0;
    }
    if (!gathered.isNull())
        fields.append(CSVReaderParts::finishField(gathered));
    return fields;
}

QChar CSVReader::separator() const
{
    return d->separator;
}

void CSVReader::setSeparator(QChar separator)
{
    d->separator = separator;
    d->choosePerRecord = false;
}

QList<CSVReader::Line> CSVReader::lines() const
{
    return d->lines;
}

QStringList CSVReader::errors() const
{
    return d->errors;
}

void CSVReader::addComment(const QString& text)
{
    Line line;
    line.comment = text.isNull() ? QStringLiteral("") : text;
    d->lines.append(line);
}

void CSVReader::addLine(const QStringList& fields)
{
    const bool mismatch = std::any_of(d->lines.cbegin(), d->lines.cend(), [&fields](const Line& line) {
        return !line.isComment() && line.fields.size() != fields.size();
    });
    if (mismatch)
        qWarning() << "field count mismatch when adding new line:" << fields;
    Line line;
    line.lineNumber = d->lines.size() + 1;
    line.fields = fields;
    d->lines.append(line);
}

QString CSVReader::escapeField(const QString& field) const
{
    if (field.contains(CSVReaderParts::quote)) {
        QString escaped = field;
        escaped.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        return CSVReaderParts::quote + escaped + CSVReaderParts::quote;
    }
    if (field.contains(d->separator) || field.contains(QLatin1Char('\n')))
        return CSVReaderParts::quote + field + CSVReaderParts::quote;
    return field;
}

QByteArray CSVReader::toByteArray(bool byteOrderMark) const
{
    QString text;
    for (const Line& line : qAsConst(d->lines)) {
        if (line.isComment()) {
            text += QStringLiteral("# ") + line.comment;
        } else {
            QStringList escaped;
            escaped.reserve(line.fields.size());
            for (const QString& field : line.fields)
                escaped.append(escapeField(field));
            text += escaped.join(d->separator);
        }
        text += QLatin1Char('\n');
    }
    QByteArray bytes;
    if (byteOrderMark)
        bytes = QByteArrayLiteral("\xEF\xBB\xBF");
    return bytes + text.toUtf8();
}

bool CSVReader::matchHeadings(const QStringList& names)
{
    d->headingColumns.clear();
    d->extraHeadings.clear();

    auto candidate = std::find_if(d->lines.begin(), d->lines.end(),
                                  [](const Line& line) { return !line.isComment() && !line.isHeading; });
    bool matched = false;
    if (candidate != d->lines.end()) {
        for (const QString& name : names) {
            for (int column = 0; column < candidate->fields.size(); ++column) {
                if (candidate->fields.at(column).trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0) {
                    d->headingColumns.insert(name.toLower(), column);
                    matched = true;
                }
            }
        }
    }
    if (!matched) {
        qDebug() << "no headings matched.  using default positions";
        d->headingColumns.clear();
        for (int position = 0; position < names.size(); ++position)
            d->headingColumns.insert(names.at(position).toLower(), position);
        return false;
    }

    qDebug() << "matched headings on line" << candidate->lineNumber;
    candidate->isHeading = true;
    for (int column = 0; column < candidate->fields.size(); ++column) {
        const QString heading = candidate->fields.at(column).trimmed();
        // A blank heading cell names nothing.
        if (heading.isEmpty() || d->headingColumns.contains(heading.toLower()))
            continue;
        d->headingColumns.insert(heading, column);
        d->extraHeadings.append(heading);
    }
    if (!d->extraHeadings.isEmpty())
        qDebug() << "extra headings:" << d->extraHeadings;
    return true;
}

QStringList CSVReader::extraHeadings() const
{
    return d->extraHeadings;
}

QString CSVReader::value(const QString& heading, const Line& line) const
{
    int column = d->headingColumns.value(heading, -1);
    if (column < 0)
        column = d->headingColumns.value(heading.toLower(), -1);
    if (column < 0) {
        qDebug() << "unknown heading:" << heading;
        return QString();
    }
    if (column >= line.fields.size()) {
        qWarning() << "heading is outside range of line fields:" << heading << column;
        return QString();
    }
    return line.fields.at(column);
}

bool CSVReader::containsHeading(const QList<Line>& lines, const QString& text)
{
    const QString wanted = text.trimmed();
    for (const Line& line : lines) {
        if (line.isComment())
            continue;
        for (const QString& field : line.fields) {
            if (field.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}
