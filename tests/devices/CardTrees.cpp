/*
 * Runs the card script at most once in a process and hands out the folder it fills; the lock makes
 * a second caller wait for the result.
 */
#include "tests/devices/CardTrees.h"

#include "tests/devices/CardTreePaths.h"

#include <QtCore/QMutex>
#include <QtCore/QProcess>

namespace CardTrees {

QString folder(QString* error)
{
    static QMutex lock;
    static bool made = false;
    static QString failure;
    QMutexLocker locker(&lock);
    if (!made) {
        // Set before the script runs, so a failure is kept and reported again instead of being
        // retried.
        made = true;
        QProcess script;
        script.setProcessChannelMode(QProcess::MergedChannels);
        script.start(QStringLiteral(RIZIVE_CARD_SCRIPT), {QStringLiteral(RIZIVE_CARD_DIR)});
        // Waits up to ten minutes.
        if (!script.waitForFinished(600000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0)
            failure = QStringLiteral("make-cards failed: ") + QString::fromLocal8Bit(script.readAll());
    }
    if (error)
        *error = failure;
    return failure.isEmpty() ? QStringLiteral(RIZIVE_CARD_DIR) : QString();
}

QString path(const QString& card)
{
    return QStringLiteral(RIZIVE_CARD_DIR "/") + card;
}

} // namespace CardTrees
