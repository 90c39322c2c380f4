#include "core/text/CSVRecordReader.h"

#include "core/logging/CoreLogging.h"
#include "core/text/QuotedPrefix.h"

#include <QtCore/QDebug>

#include <algorithm>
#include <vector>

namespace Core {

// The fields of one record: views of the text or of copies. Outside the anonymous namespace, as
// the reader's private part holds one.
struct CSVRecordReaderFields
{
    QVector<QStringView> views;
    std::vector<QString> copies;
    int copiesUsed = 0;
    int end = 0; // where the next record begins
    bool quoteLeftOpen = false; // a quoted field ran to the end of the text

    void clear()
    {
        views.clear();
        copiesUsed = 0;
        end = 0;
        quoteLeftOpen = false;
    }

    // An empty copy to fill; its text does not move while the record is read (a moved QString
    // keeps its characters where they are).
    QString& newCopy()
    {
        if (copiesUsed == int(copies.size()))
            copies.emplace_back();
        QString& copy = copies[copiesUsed++];
        // Kept at its size for the next record's copy.
        copy.resize(0);
        return copy;
    }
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

// One record of text from position on, read as the csv module of Python reads it: a quote opens a
// quoted field only at the start of a field (here after blanks), a doubled quote inside one is a
// quote, and text after its closing quote belongs to the field. Stops after the line feed that
// ends the record; with wholeText, line feeds outside quotes are field text too.
// semicolons, when given, counts the ";" outside quoted fields.
void parseRecord(const QString& text, int position, QChar separator, bool wholeText, CSVRecordReaderFields& record,
                 int* semicolons = nullptr)
{
    record.clear();
    const QChar* chars = text.constData();
    const int size = text.size();
    int at = position;
    while (true) {
        int begin = at;
        while (at < size && isBlank(chars[at], separator))
            ++at;
        QStringView field;
        // The field's text is in a copy once quotes had to be undone in it.
        QString* copy = nullptr;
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
                if (at + 1 < size && chars[at + 1] == quote) {
                    if (!copy)
                        copy = &record.newCopy();
                    copy->append(chars + run, at - run);
                    *copy += quote;
                    at += 2;
                    run = at;
                } else {
                    ++at;
                    closed = true;
                    break;
                }
            }
            const int runEnd = closed ? at - 1 : at;
            if (copy)
                copy->append(chars + run, runEnd - run);
            else if (runEnd > run)
                field = QStringView(chars + run, runEnd - run);
            record.quoteLeftOpen = !closed;
            begin = at;
        }
        for (; at < size && chars[at] != separator && (wholeText || chars[at] != lineFeed); ++at) {
            if (semicolons && chars[at] == QLatin1Char(';'))
                ++*semicolons;
        }
        const QStringView rest = QStringView(text).mid(begin, at - begin);
        if (quoted) {
            int kept = rest.size();
            while (kept > 0 && rest.at(kept - 1).isSpace())
                --kept;
            if (kept > 0) {
                if (!copy) {
                    copy = &record.newCopy();
                    copy->append(field.data(), int(field.size()));
                }
                copy->append(rest.data(), kept);
            }
            if (copy && !copy->isEmpty())
                field = *copy;
        } else {
            field = rest.trimmed();
        }
        record.views.append(field);
        if (at >= size) {
            record.end = size;
            return;
        }
        if (chars[at++] == lineFeed) {
            record.end = at;
            return;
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
void readRecord(const QString& text, int position, QChar separator, bool wholeText, CSVRecordReaderFields& record,
                int lineNumber = 0)
{
    if (!separator.isNull()) {
        parseRecord(text, position, separator, wholeText, record);
        return;
    }
    // Read at "," first: with a "," and no ";" outside quoted fields the record chooses ",", and the
    // two scans see the same quoted fields until a ";" outside them, so the first reading stands.
    // In a whole text they part at a line feed before a quote, which only the choice takes for a blank.
    const bool readAtComma = !wholeText;
    if (readAtComma) {
        int semicolons = 0;
        parseRecord(text, position, QLatin1Char(','), false, record, &semicolons);
        if (semicolons == 0 && record.views.size() > 1)
            return;
    }
    int end = 0;
    bool quoteLeftOpen = false;
    const QChar chosen = guessSeparator(text, position, wholeText, &end, &quoteLeftOpen);
    // A record that chooses "," after all has been read.
    if (readAtComma && chosen == QLatin1Char(','))
        return;
    if (chosen.isNull() && quoteLeftOpen) {
        record.clear();
        record.end = end;
        record.quoteLeftOpen = true;
        return;
    }
    if (chosen.isNull()) {
        QStringView line = QStringView(text).mid(position, end - position);
        if (line.endsWith(lineFeed))
            line.chop(1);
        qCWarning(lcText).noquote() << "No separator found in:" << Core::quotedPrefix(line.toString())
                                    << "options were:"
                                    << (lineNumber > 0 ? QStringLiteral(", ; line %1").arg(lineNumber)
                                                       : QStringLiteral(", ;"));
        record.clear();
        record.end = end;
        return;
    }
    parseRecord(text, position, chosen, wholeText, record);
}

// Where the comment record at position ends, read with the separator in effect (or the one the
// record would choose) so that its quoted fields end where a data record's would. A quote the
// comment never closes would swallow every record after it: such a comment ends with its line.
int commentRecordEnd(const QString& text, int position, QChar separator, CSVRecordReaderFields& scratch)
{
    int end = 0;
    if (!separator.isNull()) {
        parseRecord(text, position, separator, false, scratch);
        end = scratch.end;
    } else {
        guessSeparator(text, position, false, &end);
    }
    const QStringView record = QStringView(text).mid(position, end - position);
    if (end < text.size() || record.count(quote) % 2 == 0)
        return end;
    const int feed = text.indexOf(lineFeed, position);
    return feed < 0 ? text.size() : feed + 1;
}

} // namespace

class CSVRecordReader::CSVRecordReaderPrivate
{
public:
    QString text;
    QChar fixed;
    bool skipComments = true;
    int position = 0;
    int lineNumber = 1;
    int recordLine = 0;
    int fieldCount = -1;
    bool atRecord = false;
    CSVRecordReaderFields fields;
    QStringList errors;
};

CSVRecordReader::CSVRecordReader(const QByteArray& data, QChar separator, CSVReader::Comments comments)
    : d(new CSVRecordReaderPrivate)
{
    // Given a length, the decoder reads past a NUL byte instead of ending the text there.
    d->text = QString::fromUtf8(data.constData(), data.size());
    d->fixed = separator;
    d->skipComments = comments == CSVReader::Comments::Skipped;
    if (d->text.startsWith(QChar(0xFEFF)))
        d->text.remove(0, 1);
    if (d->text.contains(QLatin1Char('\r'))) {
        d->text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        d->text.replace(QLatin1Char('\r'), lineFeed);
    }
}

CSVRecordReader::~CSVRecordReader() = default;

bool CSVRecordReader::next()
{
    const QString& text = d->text;
    CSVRecordReaderFields& record = d->fields;
    while (d->position < text.size()) {
        const int position = d->position;
        const int feed = text.indexOf(lineFeed, position);
        const QStringView line = QStringView(text).mid(position, (feed < 0 ? text.size() : feed) - position);
        if (line.trimmed().isEmpty()) {
            qCDebug(lcText) << "CSVReader: ignoring empty line" << d->lineNumber;
            d->position = feed < 0 ? text.size() : feed + 1;
            ++d->lineNumber;
            continue;
        }
        if (d->skipComments && isCommentLine(line)) {
            // A comment is a whole record: a quoted field in it may span lines.
            const int end = commentRecordEnd(text, position, d->fixed, record);
            d->lineNumber += int(QStringView(text).mid(position, end - position).count(lineFeed));
            d->position = end;
            continue;
        }
        readRecord(text, position, d->fixed, false, record, d->lineNumber);
        if (record.quoteLeftOpen) {
            // Taken as it stands, the record would swallow every line after it: it is refused
            // alone and reading goes on with the next line.
            d->errors.append(QStringLiteral("Line: %1. Quote not closed").arg(d->lineNumber));
            d->position = feed < 0 ? text.size() : feed + 1;
            ++d->lineNumber;
            continue;
        }
        const int recordLine = d->lineNumber;
        // Most records end at their line's feed; only a quoted line feed makes one longer.
        if (feed >= 0 && record.end == feed + 1)
            ++d->lineNumber;
        else if (feed >= 0)
            d->lineNumber += int(QStringView(text).mid(position, record.end - position).count(lineFeed));
        d->position = record.end;
        const QVector<QStringView>& fields = record.views;
        if (std::all_of(fields.cbegin(), fields.cend(), [](QStringView f) { return f.isEmpty(); })) {
            qCDebug(lcText) << "CSVReader: ignoring empty line" << recordLine;
            continue;
        }
        if (d->fieldCount < 0) {
            d->fieldCount = fields.size();
        } else if (fields.size() != d->fieldCount) {
            d->errors.append(QStringLiteral("Line: %1. Fields count mismatch").arg(recordLine));
            continue;
        }
        d->recordLine = recordLine;
        d->atRecord = true;
        return true;
    }
    record.clear();
    d->atRecord = false;
    return false;
}

bool CSVRecordReader::atRecord() const
{
    return d->atRecord;
}

const QVector<QStringView>& CSVRecordReader::fields() const
{
    return d->fields.views;
}

int CSVRecordReader::lineNumber() const
{
    return d->recordLine;
}

QChar CSVRecordReader::separator() const
{
    return d->fixed;
}

CSVReader::Comments CSVRecordReader::comments() const
{
    return d->skipComments ? CSVReader::Comments::Skipped : CSVReader::Comments::ReadAsData;
}

const QStringList& CSVRecordReader::errors() const
{
    return d->errors;
}

QStringList CSVRecordReader::tokenise(const QString& record, QChar separator)
{
    CSVRecordReaderFields fields;
    readRecord(record, 0, separator, true, fields);
    QStringList texts;
    texts.reserve(fields.views.size());
    for (const QStringView field : qAsConst(fields.views))
        texts.append(field.toString());
    return texts;
}

} // namespace Core
