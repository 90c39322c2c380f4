#include "core/text/CSVReader.h"

#include "core/logging/CoreLogging.h"
#include "core/text/CSVWriter.h"
#include "core/text/QuotedPrefix.h"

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
    QHash<QString, int> headingColumns;
    // The matched names as given to matchHeadings, to their columns.
    QHash<QString, int> namedColumns;
    QStringList extraHeadings;
    int fieldCount = -1;
    // The field counts of the data lines held, so that adding a line need not look at every other.
    QSet<int> dataFieldCounts;

    void read(const QByteArray& data);
    void addRecord(const QStringList& fields, int lineNumber);
};

namespace {

constexpr QChar quote = QLatin1Char('"');
constexpr QChar lineFeed = QLatin1Char('\n');

bool isCommentLine(QStringView text)
{
    return text.startsWith(QLatin1Char('#')) || text.startsWith(QLatin1String("\"#"));
}

// Blanks around a field are trimmed, so a quote after them still opens a quoted field.
bool isBlank(QChar c, QChar separator)
{
    return c.isSpace() && c != separator && c != lineFeed;
}

struct Record
{
    QStringList fields;
    int end = 0; // where the next record begins
    bool quoteLeftOpen = false; // a quoted field ran to the end of the text
};

// One record of text from position on, read as the csv module of Python reads it: a quote opens a
// quoted field only at the start of a field (here after blanks), a doubled quote inside one is a
// quote, and text after its closing quote belongs to the field. Stops after the line feed that
// ends the record; with wholeText, line feeds outside quotes are field text too.
Record parseRecord(const QString& text, int position, QChar separator, bool wholeText = false, int expectedFields = 0)
{
    Record record;
    if (expectedFields > 0)
        record.fields.reserve(expectedFields);
    const QChar* chars = text.constData();
    const int size = text.size();
    int at = position;
    while (true) {
        int begin = at;
        while (at < size && isBlank(chars[at], separator))
            ++at;
        QString field;
        bool quoted = false;
        if (at < size && chars[at] == quote) {
            quoted = true;
            ++at;
            // The runs between doubled quotes are taken whole.
            int run = at;
            bool closed = false;
            while (at < size) {
                if (chars[at] != quote) {
                    ++at;
                    continue;
                }
                field.append(chars + run, at - run);
                if (at + 1 < size && chars[at + 1] == quote) {
                    field += quote;
                    at += 2;
                    run = at;
                } else {
                    ++at;
                    closed = true;
                    break;
                }
            }
            if (!closed)
                field.append(chars + run, at - run);
            record.quoteLeftOpen = !closed;
            begin = at;
        }
        while (at < size && chars[at] != separator && (wholeText || chars[at] != lineFeed))
            ++at;
        const QStringView rest = QStringView(text).mid(begin, at - begin);
        if (quoted) {
            int kept = rest.size();
            while (kept > 0 && rest.at(kept - 1).isSpace())
                --kept;
            if (kept > 0)
                field.append(rest.data(), kept);
        } else {
            field = rest.trimmed().toString();
        }
        record.fields.append(field);
        if (at >= size) {
            record.end = size;
            return record;
        }
        if (chars[at++] == lineFeed) {
            record.end = at;
            return record;
        }
    }
}

// The separator a record uses: whichever of "," and ";" it holds more of outside quoted fields
// ("," on a tie); null when it holds neither. end is where the record ends either way;
// quoteLeftOpen, when given, tells whether a quoted field ran to the end of the text.
QChar guessSeparator(const QString& text, int position, bool wholeText, int* end, bool* quoteLeftOpen = nullptr)
{
    bool open = false;
    int commas = 0;
    int semicolons = 0;
    bool fieldStart = true;
    const int size = text.size();
    const QChar* chars = text.constData();
    // Below 64, the characters that end a record, open a field or separate one, and the blanks; the
    // rest of ASCII only ends a field's start.
    constexpr quint64 notable = (quint64(1) << '\n') | (quint64(1) << '"') | (quint64(1) << ',') | (quint64(1) << ';')
        | (quint64(1) << ' ') | (quint64(1) << '\t') | (quint64(1) << '\v') | (quint64(1) << '\f')
        | (quint64(1) << '\r');
    int at = position;
    for (; at < size; ++at) {
        const char16_t code = chars[at].unicode();
        if (code < 64 ? ((notable >> code) & 1) == 0 : code < 0x80) {
            fieldStart = false;
            continue;
        }
        const QChar c = chars[at];
        if (c == lineFeed && !wholeText)
            break;
        if (fieldStart && c == quote) {
            open = true;
            for (++at; at < size; ++at) {
                if (text.at(at) != quote)
                    continue;
                if (at + 1 < size && text.at(at + 1) == quote) {
                    ++at;
                } else {
                    open = false;
                    break;
                }
            }
            fieldStart = false;
        } else if (c == QLatin1Char(',') || c == QLatin1Char(';')) {
            ++(c == QLatin1Char(',') ? commas : semicolons);
            fieldStart = true;
        } else if (!c.isSpace()) {
            fieldStart = false;
        }
    }
    *end = qMin(at + 1, size);
    if (quoteLeftOpen)
        *quoteLeftOpen = open;
    if (commas == 0 && semicolons == 0)
        return QChar();
    return semicolons > commas ? QLatin1Char(';') : QLatin1Char(',');
}

// The fields of the record at position, with the given separator or, when it is null, the one the
// record chooses; no fields when it holds no separator to choose. lineNumber, when above 0, is where
// the record begins in the text, for the warning.
Record readRecord(const QString& text, int position, QChar separator, bool wholeText, int lineNumber = 0,
                  int expectedFields = 0)
{
    if (!separator.isNull())
        return parseRecord(text, position, separator, wholeText, expectedFields);
    int end = 0;
    bool quoteLeftOpen = false;
    const QChar chosen = guessSeparator(text, position, wholeText, &end, &quoteLeftOpen);
    if (chosen.isNull() && quoteLeftOpen) {
        Record open;
        open.end = end;
        open.quoteLeftOpen = true;
        return open;
    }
    if (chosen.isNull()) {
        QStringView record = QStringView(text).mid(position, end - position);
        if (record.endsWith(lineFeed))
            record.chop(1);
        qCWarning(Core::lcText).noquote()
            << "No separator found in:" << Core::quotedPrefix(record.toString()) << "options were:"
            << (lineNumber > 0 ? QStringLiteral(", ; line %1").arg(lineNumber) : QStringLiteral(", ;"));
        Record none;
        none.end = end;
        return none;
    }
    return parseRecord(text, position, chosen, wholeText, expectedFields);
}

// Where the comment record at position ends, read with the separator in effect (or the one the
// record would choose) so that its quoted fields end where a data record's would. A quote the
// comment never closes would swallow every record after it: such a comment ends with its line.
int commentRecordEnd(const QString& text, int position, QChar separator)
{
    int end = 0;
    if (!separator.isNull())
        end = parseRecord(text, position, separator).end;
    else
        guessSeparator(text, position, false, &end);
    const QStringView record = QStringView(text).mid(position, end - position);
    if (end < text.size() || record.count(quote) % 2 == 0)
        return end;
    const int feed = text.indexOf(lineFeed, position);
    return feed < 0 ? text.size() : feed + 1;
}

} // namespace

CSVReader::CSVReader()
    : d(new CSVReaderPrivate)
{}

CSVReader::CSVReader(const QByteArray& data, QChar separator, Comments comments)
    : d(new CSVReaderPrivate)
{
    d->skipComments = comments == Comments::Skipped;
    if (separator.isNull())
        d->choosePerRecord = true;
    else
        d->separator = separator;
    d->read(data);
}

CSVReader::CSVReader(const CSVReader& other) = default;
CSVReader::CSVReader(CSVReader&& other) noexcept = default;
CSVReader& CSVReader::operator=(const CSVReader& other) = default;
CSVReader& CSVReader::operator=(CSVReader&& other) noexcept = default;
CSVReader::~CSVReader() = default;

void CSVReader::CSVReaderPrivate::read(const QByteArray& data)
{
    // Given a length, the decoder reads past a NUL byte instead of ending the text there.
    QString text = QString::fromUtf8(data.constData(), data.size());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    if (text.contains(QLatin1Char('\r'))) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), lineFeed);
    }

    const QChar fixed = choosePerRecord ? QChar() : separator;
    int position = 0;
    int lineNumber = 1;
    while (position < text.size()) {
        const QStringView rest = QStringView(text).mid(position);
        const int feed = text.indexOf(lineFeed, position);
        const QStringView line = rest.left(feed < 0 ? rest.size() : feed - position);
        const bool blank = line.trimmed().isEmpty();
        if (blank) {
            qCDebug(Core::lcText) << "CSVReader: ignoring empty line" << lineNumber;
            position = feed < 0 ? text.size() : feed + 1;
            ++lineNumber;
            continue;
        }
        if (skipComments && isCommentLine(line)) {
            // A comment is a whole record: a quoted field in it may span lines.
            const int end = commentRecordEnd(text, position, fixed);
            lineNumber += QStringView(text).mid(position, end - position).count(lineFeed);
            position = end;
            continue;
        }
        const Record record = readRecord(text, position, fixed, false, lineNumber, fieldCount);
        if (record.quoteLeftOpen) {
            // Taken as it stands, the record would swallow every line after it: it is refused
            // alone and reading goes on with the next line.
            errors.append(QStringLiteral("Line: %1. Quote not closed").arg(lineNumber));
            position = feed < 0 ? text.size() : feed + 1;
            ++lineNumber;
            continue;
        }
        addRecord(record.fields, lineNumber);
        lineNumber += QStringView(text).mid(position, record.end - position).count(lineFeed);
        position = record.end;
    }
}

void CSVReader::CSVReaderPrivate::addRecord(const QStringList& fields, int lineNumber)
{
    const bool allEmpty = std::all_of(fields.cbegin(), fields.cend(), [](const QString& f) { return f.isEmpty(); });
    if (allEmpty) {
        qCDebug(Core::lcText) << "CSVReader: ignoring empty line" << lineNumber;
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
    dataFieldCounts.insert(fieldCount);
}

QStringList CSVReader::tokenise(const QString& record) const
{
    return tokenise(record, d->choosePerRecord ? QChar() : d->separator);
}

QStringList CSVReader::tokenise(const QString& record, QChar separator)
{
    return readRecord(record, 0, separator, true).fields;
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
    const QSet<int>& counts = d->dataFieldCounts;
    const bool mismatch = counts.size() > 1 || (counts.size() == 1 && !counts.contains(fields.size()));
    if (mismatch)
        qCWarning(Core::lcText) << "field count mismatch when adding new line:" << fields;
    Line line;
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
        qCDebug(Core::lcText) << "no headings matched.  using default positions";
        d->headingColumns.clear();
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
    if (column >= line.fields.size()) {
        qCWarning(Core::lcText) << "heading is outside range of line fields:" << heading << column;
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
