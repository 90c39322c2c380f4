/*
 * Makes the demo library on the first call of folder() in a process and reads its sequence lists.
 * The script's outcome, good or bad, is kept in one state behind a mutex, so other callers wait
 * for the first run and then get its answer. sequence() runs no script, so folder() has to succeed
 * before it.
 */
#include "testing/cluster/DemoLibrary.h"

#include "testing/media/MediaFixtures.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMutex>

namespace Testing::DemoLibrary {

namespace {

// ffmpeg makes a few clips of 720p: minutes on a busy machine.
constexpr int DemoScriptTimeoutMs = 10 * 60 * 1000;

struct DemoState
{
    QMutex mutex;
    bool made = false;
    QString error;
};

DemoState& demoState()
{
    static DemoState state;
    return state;
}

} // namespace

QString folder(QString* error)
{
    DemoState& state = demoState();
    QMutexLocker locker(&state.mutex);
    if (!state.made) {
        // Set before the run, so a failed script is not tried again and later calls return the
        // same error.
        state.made = true;
        state.error = MediaFixtures::runMakeScript(QStringLiteral(RIZIVE_DEMO_LIBRARY_SCRIPT),
                                                   QStringLiteral(RIZIVE_DEMO_LIBRARY_DIR), DemoScriptTimeoutMs);
    }
    if (!state.error.isEmpty()) {
        if (error)
            *error = state.error;
        return {};
    }
    return QStringLiteral(RIZIVE_DEMO_LIBRARY_DIR);
}

QList<SequenceEntry> sequence(const QString& name)
{
    QFile file(QDir(QStringLiteral(RIZIVE_DEMO_LIBRARY_DIR)).filePath(QStringLiteral("sequences/%1.txt").arg(name)));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QList<SequenceEntry> entries;
    while (!file.atEnd()) {
        const QStringList fields = QString::fromUtf8(file.readLine()).simplified().split(QLatin1Char(' '));
        // A line without exactly three fields is left out, blank ones too.
        if (fields.size() != 3)
            continue;
        entries.append(SequenceEntry{fields.at(0), fields.at(1).toInt(), fields.at(2).toInt()});
    }
    return entries;
}

} // namespace Testing::DemoLibrary
