#include "database/query/Transaction.h"

#include "database/connection/Connection.h"

#include <QtCore/QDebug>
#include <QtSql/QSqlDriver>
#include <QtSql/QSqlError>

namespace Database {

Transaction::Transaction(const QString& connectionName)
{
    Connection* connection = Connection::keepAlive(connectionName);
    if (!connection->isOpen()) {
        qWarning() << "Database" << connectionName << "isn't connected. can't create transaction";
        return;
    }
    m_connection = connection;
    if (connection->inTransaction()) {
        m_joined = true;
        m_active = true;
        return;
    }
    QSqlDatabase db = connection->database(false);
    if (!db.driver()->hasFeature(QSqlDriver::Transactions)) {
        qWarning() << "The database driver does not support transactions!";
        m_usesTransactions = false;
        m_active = true;
        return;
    }
    m_active = db.transaction();
    if (!m_active) {
        const QSqlError error = db.lastError();
        qWarning() << "Failed to start a transaction" << error.databaseText() << error.driverText() << error.text()
                   << error.nativeErrorCode() << error.nativeErrorCode();
        return;
    }
    connection->beginTransactionState();
}

Transaction::~Transaction()
{
    if (!m_active || !m_usesTransactions || m_committed)
        return;
    if (m_joined) {
        m_connection->markTransactionRollbackOnly();
        return;
    }
    if (m_connection->transactionLost()) {
        // The server rolled it back already; a ROLLBACK now would only reconnect.
        qDebug() << "Transaction already rolled back by the server";
    } else {
        qDebug() << "Rolling back transaction";
        m_connection->database(false).rollback();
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
        qWarning() << "Trying to commit an invalid transaction!";
        return false;
    }
    m_committed = true;
    if (!m_usesTransactions)
        return true;
    if (m_joined)
        return !m_connection->transactionLost();

    bool committed = false;
    if (m_connection->transactionLost()) {
        qWarning() << "Database::Transaction::commit: the transaction was lost with its connection; nothing committed";
    } else if (m_connection->transactionRollbackOnly()) {
        qWarning() << "Database::Transaction::commit: an inner transaction failed; rolling back";
        m_connection->database(false).rollback();
    } else {
        QSqlDatabase db = m_connection->database(false);
        committed = db.commit();
        if (!committed) {
            qWarning() << "Database::Transaction::commit: commit failed:" << db.lastError().text()
                       << db.lastError().nativeErrorCode();
            // Leave no open transaction behind to swallow the statements that follow.
            db.rollback();
        }
    }
    finish();
    return committed;
}

void Transaction::finish()
{
    m_connection->endTransactionState();
}

} // namespace Database
