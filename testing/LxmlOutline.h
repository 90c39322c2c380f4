#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QVector>

namespace Testing {

// What lxml, an outside XML reader, reads of a document: its elements in document order, each with its
// name, all the text below it and its attributes; or why it refuses the document.
struct LxmlOutline
{
    struct Element
    {
        QString name;
        QString text;
        QMap<QString, QString> attributes;
    };

    bool read = false;
    QString refusal;
    QVector<Element> elements;
};

// Reads the document with the system Python's lxml; a refusal that names no XML fault when Python or
// lxml cannot be run.
LxmlOutline lxmlOutline(const QByteArray& document);

} // namespace Testing
