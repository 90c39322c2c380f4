#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

// Runs one select on this thread's named connection with the values bound in order and gives column 0
// of every row, in row order: a byte-array value (a BLOB) decoded as UTF-8, a NULL as an empty text in
// its place. A failed statement gives an empty list (the query layer logs why).
QStringList executeStringListQuery(const QString& statement, const QString& connectionName,
                                   const QList<QVariant>& values = {});
