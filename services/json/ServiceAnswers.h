#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

class QThreadPool;

namespace Services {

// Where the calls that a user's edit starts run, and whether their service answers. The calls run on a
// pool of their own, off the window's thread, so a service that stalls holds up only its call; the
// window is told when a service stops answering and when it answers again. Any thread may report;
// answeringChanged() is emitted on the hub's (the application's) thread, only when the state changes.
class ServiceAnswers : public QObject
{
    Q_OBJECT

public:
    // The process-wide hub, made on first use and living on the application's thread.
    static ServiceAnswers* instance();

    // The service ("metadata") stopped answering, or answers again.
    static void setAnswering(const QString& service, bool answering);
    // True until the service was told as not answering.
    static bool isAnswering(const QString& service);

    // The threads the calls run on. The program's end does not wait for them: a call still waiting on a
    // stalled service is given up with the process, its edit kept by whoever started it.
    static QThreadPool* pool();
    // From the program's end on, the calls on the pool no longer wait out the pauses between retries.
    static void setEnding();
    static bool isEnding();
    // For a call about to run on the calling thread: its pauses between retries end at the program's end.
    static void cutPausesAtEnd();

signals:
    void answeringChanged(const QString& service, bool answering);

private:
    ServiceAnswers();
};

} // namespace Services
