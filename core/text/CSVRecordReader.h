#pragma once

#include "core/text/CSVReader.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>
#include <QtCore/QVector>

#include <memory>

namespace Core {

// The records of delimited text one at a time, read and kept as CSVReader keeps them (its comment
// gives the rules), each field a view of the decoded text: a large table is read without a string
// per field. A quoted field whose quotes had to be undone is viewed in a copy of the reader's own.
// CSVReader fills its table from this reader.
class CSVRecordReader
{
public:
    explicit CSVRecordReader(const QByteArray& data, QChar separator = QChar(),
                             CSVReader::Comments comments = CSVReader::Comments::Skipped);
    ~CSVRecordReader();
    CSVRecordReader(const CSVRecordReader&) = delete;
    CSVRecordReader& operator=(const CSVRecordReader&) = delete;

    // Moves to the next record kept; false at the end of the text. The views of a record stay valid
    // until the next call. A quoted field that holds nothing is a null view, an unquoted empty
    // field an empty one, as the table's strings are null and empty.
    bool next();
    // Whether the last next() found a record.
    bool atRecord() const;
    const QVector<QStringView>& fields() const;
    // The input line on which the record begins, counted from 1.
    int lineNumber() const;
    // Null when each record chooses its own.
    QChar separator() const;
    CSVReader::Comments comments() const;
    // One text per record left out so far, as CSVReader::errors gives them.
    const QStringList& errors() const;

    // The fields of one record read at separator (or the one it chooses when null), line feeds
    // outside quotes kept as field text.
    static QStringList tokenise(const QString& record, QChar separator);

private:
    class CSVRecordReaderPrivate;
    std::unique_ptr<CSVRecordReaderPrivate> d;
};

} // namespace Core
