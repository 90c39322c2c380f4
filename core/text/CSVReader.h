#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSharedDataPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace Core {
class CSVRecordReader;
}

// A table of delimited text, read from bytes or built line by line and written out.
//
// Reading: UTF-8 (a leading byte-order mark is dropped, NUL bytes are kept as characters); fields
// as Python's csv module reads them (a quote opens a quoted field only at the start of a field, a
// quoted field may span lines), but trimmed; a record starting with "#" or "\"#" is a comment and
// is skipped; a record whose fields are all empty is skipped; the first record kept fixes the field
// count and later records with another count are left out with a message in errors(); a record whose
// quote is never closed is left out with a message in errors(), and reading goes on with the line
// after the one it began on. Unquoted fields are trimmed, quoted ones keep their blanks. With a null
// separator each record chooses between "," and ";", whichever it holds more of outside quoted
// fields ("," on a tie).
class CSVReader
{
public:
    struct Line
    {
        int lineNumber = 0; // input line, counted from 1, on which the record begins
        QStringList fields;
        QString comment; // null on data lines
        bool isHeading = false;

        bool isComment() const { return !comment.isNull(); }
    };

    // Formats without comment lines read a record starting with "#" as data.
    enum class Comments { Skipped, ReadAsData };

    // An empty table for writing, separated by ",".
    CSVReader();
    explicit CSVReader(const QByteArray& data, QChar separator = QChar(), Comments comments = Comments::Skipped);
    // The records of a reader that has looked at the first ones: the one it stands at, if any, and
    // the rest, with its separator, comments and errors.
    explicit CSVReader(Core::CSVRecordReader& records);
    CSVReader(const CSVReader& other);
    CSVReader(CSVReader&& other) noexcept;
    CSVReader& operator=(const CSVReader& other);
    CSVReader& operator=(CSVReader&& other) noexcept;
    ~CSVReader();

    QChar separator() const;
    // Fixes the separator; no per-record choice from then on.
    void setSeparator(QChar separator);

    QList<Line> lines() const;
    QStringList errors() const;

    void addComment(const QString& text);
    // Added even when its field count differs from lines already there (with a warning).
    void addLine(const QStringList& fields);
    // Every line ending in a line feed: comments as "# text" (the whole of it one quoted field when
    // it holds a quote or a line break), data lines as escaped fields.
    QByteArray toByteArray(bool byteOrderMark = false) const;
    // A field holding a double quote gets its quotes doubled and is enclosed in quotes; a field
    // holding the separator, a line feed or a carriage return, beginning or ending with white space,
    // or holding ";" in a comma-separated table, is enclosed in quotes; any other is unchanged.
    QString escapeField(const QString& field) const;

    // Splits one record with this table's separator (or its per-record choice).
    QStringList tokenise(const QString& record) const;
    // Splits one record at separator, or at the one it chooses itself when separator is null.
    static QStringList tokenise(const QString& record, QChar separator);

    // Looks for the names among the fields of the first data line not yet taken as headings,
    // trimmed and without regard to case. With a match, that line becomes a heading line, the
    // names map to their columns and its other fields become extra headings; without one, each
    // name maps to its own position in names and the result is false.
    bool matchHeadings(const QStringList& names);
    QStringList extraHeadings() const;
    // The field of line under a heading of the last matchHeadings; empty when unknown.
    QString value(const QString& heading, const Line& line) const;
    // The column of that heading, -1 when unknown: looked up once for many lines, with
    // value(column, heading, line) giving what value(heading, line) gives.
    int column(const QString& heading) const;
    QString value(int column, const QString& heading, const Line& line) const;
    // True when any field of any data line, trimmed, equals text without regard to case.
    static bool containsHeading(const QList<Line>& lines, const QString& text);

private:
    class CSVReaderPrivate;
    QSharedDataPointer<CSVReaderPrivate> d;
};
