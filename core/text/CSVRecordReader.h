#pragma once

#include "core/text/CSVReader.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>
#include <QtCore/QVector>

#include <vector>

// The records of delimited text one at a time, read and kept as CSVReader keeps them (its comment
// gives the rules), each field a view of the decoded text: a large table is read without a string
// per field. A quoted field whose quotes had to be undone is viewed in a copy of the reader's own.
// CSVReader fills its table from this reader.
class CSVRecordReader
{
public:
    explicit CSVRecordReader(const QByteArray& data, QChar separator = QChar(),
                             CSVReader::Comments comments = CSVReader::Comments::Skipped);
    CSVRecordReader(const CSVRecordReader&) = delete;
    CSVRecordReader& operator=(const CSVRecordReader&) = delete;

    // Moves to the next record kept; false at the end of the text. The views of a record stay valid
    // until the next call. A quoted field that holds nothing is a null view, an unquoted empty
    // field an empty one, as the table's strings are null and empty.
    bool next();
    // Whether the last next() found a record.
    bool atRecord() const { return m_atRecord; }
    const QVector<QStringView>& fields() const { return m_fields.views; }
    // The input line on which the record begins, counted from 1.
    int lineNumber() const { return m_recordLine; }
    // Null when each record chooses its own.
    QChar separator() const { return m_fixed; }
    CSVReader::Comments comments() const
    {
        return m_skipComments ? CSVReader::Comments::Skipped : CSVReader::Comments::ReadAsData;
    }
    // One text per record left out so far, as CSVReader::errors gives them.
    const QStringList& errors() const { return m_errors; }

    // The fields of one record read at separator (or the one it chooses when null), line feeds
    // outside quotes kept as field text.
    static QStringList tokenise(const QString& record, QChar separator);

    // The fields of one record: views of the text or of copies.
    struct Fields
    {
        QVector<QStringView> views;
        std::vector<QString> copies;
        int copiesUsed = 0;
        int end = 0; // where the next record begins
        bool quoteLeftOpen = false; // a quoted field ran to the end of the text

        void clear();
        // An empty copy to fill; its text does not move while the record is read.
        QString& newCopy();
    };

private:
    QString m_text;
    QChar m_fixed;
    bool m_skipComments = true;
    int m_position = 0;
    int m_lineNumber = 1;
    int m_recordLine = 0;
    int m_fieldCount = -1;
    bool m_atRecord = false;
    Fields m_fields;
    QStringList m_errors;
};
