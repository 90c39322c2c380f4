#pragma once

#include "testing/peers/PeerDatabase.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

class QSqlQuery;

namespace Testing {

// Statements of the demo cluster's installers on a connection of their own, every value bound. After
// the first failure the later statements do nothing and `error` says what failed.
class DemoRowsConnection
{
public:
    explicit DemoRowsConnection(const PeerAddress& address);

    // The insert id of the statement, or the first column of its first row for a SELECT (-1 when there is
    // none); -1 once one failed.
    int run(const QString& sql, const QVariantList& values = {});
    // The first column of every row of a SELECT; empty once one failed.
    QList<int> column(const QString& sql, const QVariantList& values);
    // The first column of the first row of a SELECT; null, with `found` false, when there is none.
    QVariant value(const QString& sql, const QVariantList& values, bool* found = nullptr);
    // The id the SELECT finds, else the insert id of the INSERT.
    int findOrInsert(const QString& select, const QVariantList& selectValues, const QString& insert,
                     const QVariantList& insertValues);

private:
    bool exec(QSqlQuery& query, const QString& sql, const QVariantList& values);

    PeerDatabase m_peer;

public:
    QString error;
};

} // namespace Testing
