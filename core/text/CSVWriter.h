#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <memory>

// Delimited text written record by record, escaped as CSVReader reads it back: every line ends in a
// line feed, comments are "# text" (the whole of it one quoted field when it holds a quote or a line
// break), fields are escaped as escapeField says. The text is kept as UTF-16 and encoded once, so a
// broken surrogate pair gives the bytes the whole text's encoding gives.
class CSVWriter
{
public:
    explicit CSVWriter(QChar separator = QLatin1Char(','));
    ~CSVWriter();
    CSVWriter(const CSVWriter&) = delete;
    CSVWriter& operator=(const CSVWriter&) = delete;

    QChar separator() const;

    void addComment(const QString& text);
    // One field of the current record, escaped; the first of a record begins it.
    void addField(QStringView field);
    // Ends the current record (a record of no fields is an empty line).
    void endRecord();
    // The text written, in UTF-8, with a leading byte-order mark when asked.
    QByteArray toByteArray(bool byteOrderMark = false) const;

    // A field holding a double quote gets its quotes doubled and is enclosed in quotes; a field
    // holding the separator, a line feed or a carriage return, beginning or ending with white space,
    // or holding ";" in a comma-separated table, is enclosed in quotes; any other is unchanged.
    static QString escapeField(QStringView field, QChar separator);

private:
    class CSVWriterPrivate;
    std::unique_ptr<CSVWriterPrivate> d;
};
