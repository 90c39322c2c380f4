#pragma once

#include "testing/standin/StandInService.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace Testing {

// The schemas of the interchange documents, by file name ("xmeml-fcp.rng", "xmeml-premiere.rng",
// "fcpxml-1.5.rng"), and the scripts beside them.
QString interchangeSupportPath(const QString& fileName);

// Writes the document to a file and has it read by xmllint (well-formed, valid against the schema
// and, where the format's document type definition of the schema's base name sits beside it, valid
// against that too) and by Python's xml.etree; returns the tools' complaints, empty when all accept it.
QString interchangeDocumentProblems(const QByteArray& document, const QString& schema);

// One document for interchangeDocumentsProblems: a label that names it in the complaints, its bytes and
// its schema.
struct InterchangeDocument
{
    QString label;
    QByteArray bytes;
    QString schema;
};
// The same checks of every document, with one run of each tool for all of them (xmllint once a schema and
// once a document type definition, Python once): a tool run costs far more than reading a document.
// The complaints name each failing document by its label; empty when all are accepted.
QString interchangeDocumentsProblems(const QList<InterchangeDocument>& documents);

// Runs check-interchange.py with the arguments; its complaints, empty when it is content.
QString interchangeScriptProblems(const QStringList& arguments);
// Makes the interchange test media (make-media) in the folder; the tool's complaints, empty on success.
QString makeInterchangeMedia(const QString& folder);

// Serves the stored AAF resources (name to bytes) the way the files service does: GET of the
// resource's sharded path answers its bytes. Names not given get 404.
void installAafRoutes(StandInService& service, const QMap<QString, QByteArray>& resources);

} // namespace Testing
