/*
 * Holds a delimited table as a list of lines that is filled from a record reader or by adding
 * lines, and written back through a CSV writer. Parsing and quoting happen in those two classes;
 * the code here keeps the results, the separator and a map from headings to columns. Matching
 * headings marks a line as the heading line and rebuilds the map, which the column and value
 * lookups then use, so it has to come before them. Copies of a table share their state until one
 * of them is changed.
 */
#include "core/text/CSVReader.h"

#include "core/logging/CoreLogging.h"
#include "core/text/CSVRecordReader.h"
#include "core/text/CSVWriter.h"

#include <QtCore/QDebug>
#include <QtCore/QMap>
#include <QtCore/QSet>

#include <algorithm>

class CSVReader::CSVReaderPrivate : public QSharedData
{
public:
    QList<Line> lines;
    QStringList errors;
    QChar separator = QLatin1Char(',');
    bool choosePerRecord = false;
    bool skipComments = true;
    // Names given to matchHeadings are keyed in lower case, extra headings as the line spells
    // them; column() relies on both forms.
    QHash<QString, int> headingColumns;
    // The matched names as given to matchHeadings, to their columns.
    QHash<QString, int> namedColumns;
    QStringList extraHeadings;
    int fieldCount = -1;
    // The field counts of the data lines held, so that adding a line need not look at every other.
    QSet<int> dataFieldCounts;

    void read(Core::CSVRecordReader& records);
};

CSVReader::CSVReader()
    : d(new CSVReaderPrivate)
{}

CSVReader::CSVReader(const QByteArray& data, QChar separator, Comments comments)
    : d(new CSVReaderPrivate)
{
    Core::CSVRecordReader records(data, separator, comments);
    // A new record reader stands at no record, and read() starts from the current one, so without
    // this step the table would stay empty.
    records.next();
    d->read(records);
}

CSVReader::CSVReader(Core::CSVRecordReader& records)
    : d(new CSVReaderPrivate)
{
    d->read(records);
}

CSVReader::CSVReader(const CSVReader& other) = default;
CSVReader::CSVReader(CSVReader&& other) noexcept = default;
CSVReader& CSVReader::operator=(const CSVReader& other) = default;
CSVReader& CSVReader::operator=(CSVReader&& other) noexcept = default;
CSVReader::~CSVReader() = default;

void CSVReader::CSVReaderPrivate::read(Core::CSVRecordReader& records)
{
    skipComments = records.comments() == Comments::Skipped;
    // With a null separator the member keeps its default ",", which is then what separator()
    // reports and what writing uses.
    choosePerRecord = records.separator().isNull();
    if (!choosePerRecord)
        separator = records.separator();
    for (bool at = records.atRecord(); at; at = records.next()) {
        // The fields are copied into strings because the reader's views last only until its next()
        // call.
        Line line;
        line.lineNumber = records.lineNumber();
        line.fields.reserve(records.fields().size());
        for (const QStringView field : records.fields())
            line.fields.append(field.toString());
        if (fieldCount < 0)
            fieldCount = line.fields.size();
        lines.append(line);
    }
    // One count is enough here: the record reader has already left out records that differ from
    // the first.
    if (fieldCount >= 0)
        dataFieldCounts.insert(fieldCount);
    // Taken after the loop, since the reader adds messages while it moves on.
    errors = records.errors();
}

QStringList CSVReader::tokenise(const QString& record) const
{
    return tokenise(record, d->choosePerRecord ? QChar() : d->separator);
}

QStringList CSVReader::tokenise(const QString& record, QChar separator)
{
    return Core::CSVRecordReader::tokenise(record, separator);
}

QChar CSVReader::separator() const
{
    return d->separator;
}

void CSVReader::setSeparator(QChar separator)
{
    // Lines already held are not split again; the change affects writing, escaping and tokenise.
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
    // isComment() tests for a null string, so a null text must become an empty one or the line
    // would count as data.
    line.comment = text.isNull() ? QStringLiteral("") : text;
    d->lines.append(line);
}

void CSVReader::addLine(const QStringList& fields)
{
    const QSet<int>& counts = d->dataFieldCounts;
    // With only 3 held, a line of 3 fields passes and one of 2 warns; the set is then 2 and 3, so
    // every later line warns.
    const bool mismatch = counts.size() > 1 || (counts.size() == 1 && !counts.contains(fields.size()));
    if (mismatch)
        qCWarning(Core::lcText) << "field count mismatch when adding new line:" << fields;
    Line line;
    // This is the position among the lines held, comments included, so it can differ from an input
    // line number.
    line.lineNumber = d->lines.size() + 1;
    line.fields = fields;
    d->lines.append(line);
    d->dataFieldCounts.insert(fields.size());
}

QString CSVReader::escapeField(const QString& field) const
{
    return CSVWriter::escapeField(field, d->separator);
}

QByteArray CSVReader::toByteArray(bool byteOrderMark) const
{
    CSVWriter writer(d->separator);
    for (const Line& line : qAsConst(d->lines)) {
        if (line.isComment()) {
            writer.addComment(line.comment);
            continue;
        }
        for (const QString& field : line.fields)
            writer.addField(field);
        writer.endRecord();
    }
    return writer.toByteArray(byteOrderMark);
}

bool CSVReader::matchHeadings(const QStringList& names)
{
    d->headingColumns.clear();
    d->namedColumns.clear();
    d->extraHeadings.clear();

    // Heading lines are passed over, so a repeated call after a match tries the next data line.
    auto candidate = std::find_if(d->lines.begin(), d->lines.end(),
                                  [](const Line& line) { return !line.isComment() && !line.isHeading; });
    bool matched = false;
    if (candidate != d->lines.end()) {
        for (const QString& name : names) {
            // The scan goes on after a match, so the last equal column wins: for "a,b,a" the name
            // "a" maps to 2.
            for (int column = 0; column < candidate->fields.size(); ++column) {
                if (candidate->fields.at(column).trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0) {
                    d->headingColumns.insert(name.toLower(), column);
                    matched = true;
                }
            }
        }
    }
    if (!matched) {
        qCDebug(Core::lcText) << "no headings matched.  using default positions";
        d->headingColumns.clear();
        // The names "Id" and "Name" become "id" at 0 and "name" at 1; no line is marked, so the
        // first one remains data.
        for (int position = 0; position < names.size(); ++position)
            d->headingColumns.insert(names.at(position).toLower(), position);
        return false;
    }

    // The names as the caller spells them find their columns without a lower-case copy per cell.
    for (const QString& name : names) {
        const auto column = d->headingColumns.constFind(name.toLower());
        if (column != d->headingColumns.cend())
            d->namedColumns.insert(name, column.value());
    }
    // A match implies that a candidate was found, so the iterator can be dereferenced from here
    // on.
    qCDebug(Core::lcText) << "matched headings on line" << candidate->lineNumber;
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
        qCDebug(Core::lcText) << "extra headings:" << d->extraHeadings;
    return true;
}

QStringList CSVReader::extraHeadings() const
{
    return d->extraHeadings;
}

QString CSVReader::value(const QString& heading, const Line& line) const
{
    return value(column(heading), heading, line);
}

int CSVReader::column(const QString& heading) const
{
    // Tries the caller's spelling first, then the key as it stands, which finds extra headings,
    // then lower case, which finds matched names in another case and default positions.
    int column = d->namedColumns.value(heading, -1);
    if (column < 0)
        column = d->headingColumns.value(heading, -1);
    if (column < 0)
        column = d->headingColumns.value(heading.toLower(), -1);
    return column;
}

QString CSVReader::value(int column, const QString& heading, const Line& line) const
{
    if (column < 0) {
        qCDebug(Core::lcText) << "unknown heading:" << heading;
        return QString();
    }
    // Reached when an added line is shorter than the heading line, or when a default position lies
    // beyond the fields.
    if (column >= line.fields.size()) {
        qCWarning(Core::lcText) << "heading is outside range of line fields:" << heading << column;
        return QString();
    }
    return line.fields.at(column);
}

bool CSVReader::containsHeading(const QList<Line>& lines, const QString& text)
{
    // Heading lines are searched too, and a blank text matches any blank field.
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
