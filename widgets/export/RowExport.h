#pragma once

#include <QtCore/QModelIndexList>
#include <QtCore/QString>

#include <optional>

class QAbstractItemModel;

// Rows of any item model as a document for other applications, read only through the standard model
// interface (top level). Without an index list every row and column is exported; with one, the
// distinct rows and columns of the indexes in the order they first appear. Main thread.

// Writes the rows as an HTML table, pictures as PNG files beside it, and returns the HTML file's
// absolute path; empty for a null model or a file that cannot be written. The files lie in one folder
// of this run that is removed when the program ends (drags read them after the call returns).
QString exportToHTMLFile(const QAbstractItemModel* model, const std::optional<QModelIndexList>& indexes = std::nullopt,
                         const QString& title = QString(), bool withPictures = true);

// The rows as plain text in left-aligned fields of 20 characters (longer fields whole), headers first;
// line breaks inside a cell become ", ". Empty for a null model.
QString exportToText(const QAbstractItemModel* model, const std::optional<QModelIndexList>& indexes = std::nullopt);

// The folder of this run's exports; made on first use.
QString rowExportFolder();
