#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QQueue>

namespace Async {

class Op;

// Lives on a queue's worker thread and starts its operations one at a time: the next starts when
// the current one has finished, been aborted or been deleted.
class Farm : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Called on the worker thread; a null operation (deleted before its turn) is skipped.
    void enqueue(Async::Op* op);

private slots:
    void onOpEnded(Async::Op* op);
    void onCurrentDestroyed();

private:
    void startNext();

    QQueue<QPointer<Op>> m_waiting;
    QPointer<Op> m_current;
};

} // namespace Async
