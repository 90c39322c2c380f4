#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// Pieces of the statements that the table families build from their column tables.
namespace Database::RowStatements {

// "INSERT INTO <table> (a, b) VALUES (?, ?)" with one placeholder per column.
QString insertStatement(const QString& table, const QStringList& columns);

// Opens the calling thread's connection unless it is open (with the connection's retries), so that a
// transaction can begin on it; false when it cannot be opened.
bool openForTransaction(const QString& connectionName);

// What a removal that may be refused came to: the rows are gone, they were kept because something still
// uses them (or there was nothing to remove), or a statement failed.
enum class Removal { Removed, Kept, Failed };

} // namespace Database::RowStatements
