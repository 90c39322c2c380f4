/*
 * Guards a database transaction by scope and lets guards nest on one connection. The outermost
 * guard sends the begin, commit and rollback and brackets them with beginTransactionState() and
 * finish(); a guard that finds the connection already in a transaction only joins. Inner and outer
 * guards talk through state on the shared connection: an inner guard that ends uncommitted marks
 * it rollback-only, and the outer commit() reads that mark. The state must be ended on each path
 * that ends a real transaction.
 */
#include "database/query/Transaction.h"

#include "database/DatabaseLogging.h"
#include "database/connection/Connection.h"

#include <QtCore/QDebug>
#include <QtSql/QSqlDriver>
#include <QtSql/QSqlError>

namespace Database {

Transaction::Transaction(const QString& connectionName)
{
    Connection* connection = Connection::keepAlive(connectionName);
    if (!connection->isOpen()) {
        qCWarning(lcQuery) << "Database" << connectionName << "isn't connected. can't create transaction";
        return;
    }
    // Stays null when the connection was not open, which allStatementsSucceeded() relies on.
    m_connection = connection;
    // The count at the start; a later, different count means that a statement failed since.
    m_failedAtBegin = connection->failedStatements();
    if (connection->inTransaction()) {
        m_joined = true;
        m_active = true;
        return;
    }
    // Begin on a live connection: one the server closed while idle is opened again first.
    if (connection->closedByServer()) {
        connection->dropLostConnection();
        if (!connection->open())
            return;
    }
    QSqlDatabase db = connection->database(false);
    if (!db.driver()->hasFeature(QSqlDriver::Transactions)) {
        qCWarning(lcQuery) << "The database driver does not support transactions!";
        // Without driver support the guard counts as active, but commit() just returns true and
        // the destructor undoes nothing.
        m_usesTransactions = false;
        m_active = true;
        return;
    }
    m_active = db.transaction();
    if (!m_active) {
        const QSqlError error = db.lastError();
        qCWarning(lcQuery) << "Failed to start a transaction" << error.databaseText() << error.driverText()
                           << error.text() << error.nativeErrorCode() << error.nativeErrorCode();
        return;
    }
    // Reached only by the guard that really began the transaction; from here on, further guards on
    // this connection join it.
    connection->beginTransactionState();
}

Transaction::~Transaction()
{
    if (!m_active || !m_usesTransactions || m_committed)
        return;
    // A joined guard must not roll back itself, since the outer guard still owns the transaction.
    // The mark makes the outer commit() roll back everything.
    if (m_joined) {
        m_connection->markTransactionRollbackOnly();
        return;
    }
    if (m_connection->transactionLost()) {
        // The server rolled it back already; a ROLLBACK now would only reconnect.
        qCDebug(lcQuery) << "Transaction already rolled back by the server";
    } else {
        qCDebug(lcQuery) << "Rolling back transaction";
        QSqlDatabase db = m_connection->database(false);
        if (!db.rollback() && Connection::isConnectionError(db.lastError()))
            m_connection->dropLostConnection();
    }
    finish();
}

bool Transaction::isActive() const
{
    return m_active;
}

bool Transaction::commit()
{
    if (!m_active || m_committed) {
        qCWarning(lcQuery) << "Trying to commit an invalid transaction!";
        return false;
    }
    // Set before the outcome is known, so the destructor does nothing after a failed commit. Each
    // failing path below therefore has to clean up by itself.
    m_committed = true;
    if (!m_usesTransactions)
        return true;
    // The work is stored only when the outer guard commits; true here means no more than that the
    // transaction still exists.
    if (m_joined)
        return !m_connection->transactionLost();

    bool committed = false;
    if (m_connection->transactionLost()) {
        qCWarning(lcQuery)
            << "Database::Transaction::commit: the transaction was lost with its connection; nothing committed";
    } else if (m_connection->transactionRollbackOnly()) {
        qCWarning(lcQuery) << "Database::Transaction::commit: an inner transaction failed; rolling back";
        m_connection->database(false).rollback();
    } else {
        QSqlDatabase db = m_connection->database(false);
        committed = db.commit();
        if (!committed) {
            // Copied before the rollback below, which can replace the driver's last error.
            const QSqlError error = db.lastError();
            qCWarning(lcQuery) << "Database::Transaction::commit: commit failed:" << error.text()
                               << error.nativeErrorCode();
            if (Connection::isConnectionError(error)) {
                // The client library does not reconnect; the next statement opens a new connection.
                m_connection->dropLostConnection();
                m_commitOutcomeUnknown = true;
            } else {
                // Leave no open transaction behind to swallow the statements that follow.
                db.rollback();
            }
        }
    }
    finish();
    return committed;
}

bool Transaction::commitOutcomeUnknown() const
{
    return m_commitOutcomeUnknown;
}

bool Transaction::allStatementsSucceeded() const
{
    // Compares counts: with 3 failures at the start and 4 now, the result is false. Failures
    // inside joined guards count too, as they share the connection.
    return m_connection && m_connection->failedStatements() == m_failedAtBegin && !m_connection->transactionLost();
}

void Transaction::finish()
{
    m_connection->endTransactionState();
}

} // namespace Database
