#pragma once

#include <QtCore/QList>
#include <QtCore/QMutex>
#include <QtCore/QObject>
#include <QtCore/QThread>
#include <QtCore/QWaitCondition>

#include <memory>

namespace Thread {

// An object that a MessageProcessorThread feeds with queued calls, one at a time and in order; when
// no call came for one idle interval it runs its idle step.
class MessageProcessor : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    virtual int idleIntervalMs() const = 0;
    virtual void idle() = 0;
};

// A queued call for a processor of class P.
template <class P> class Message
{
public:
    virtual ~Message() = default;
    virtual void deliver(P* processor) = 0;
};

template <class P> class Message0 : public Message<P>
{
public:
    using Call = void (P::*)();
    explicit Message0(Call call)
        : m_call(call)
    {}
    void deliver(P* processor) override { (processor->*m_call)(); }

private:
    Call m_call;
};

// A call with one argument, copied into the message.
template <class P, class A> class Message1 : public Message<P>
{
public:
    using Call = void (P::*)(const A&);
    Message1(Call call, const A& argument)
        : m_call(call)
        , m_argument(argument)
    {}
    void deliver(P* processor) override { (processor->*m_call)(m_argument); }

private:
    Call m_call;
    A m_argument;
};

// The debug line of messages dropped undelivered.
void reportAbandonedMessages(int count);

// Delivers the posted messages to its processor on a thread of its own, and destroys the processor
// there at the end. Destroying it ends the thread after the message being delivered; messages still
// queued are dropped undelivered.
template <class P> class MessageProcessorThread : public QThread
{
public:
    // Takes the processor; the caller moves it to this thread before start().
    explicit MessageProcessorThread(P* processor)
        : m_processor(processor)
    {}

    ~MessageProcessorThread() override
    {
        post(static_cast<Message<P>*>(nullptr));
        wait();
        QMutexLocker locker(&m_mutex);
        if (!m_queue.isEmpty())
            reportAbandonedMessages(m_queue.size());
        qDeleteAll(m_queue);
        m_queue.clear();
        // Only when the thread never ran.
        delete m_processor;
    }

    P* processor() const { return m_processor; }

    // Takes the message; a null message ends the thread's loop.
    void post(Message<P>* message)
    {
        QMutexLocker locker(&m_mutex);
        m_queue.append(message);
        m_wake.wakeOne();
    }
    void post(typename Message0<P>::Call call) { post(new Message0<P>(call)); }
    template <class A> void post(void (P::*call)(const A&), const A& argument)
    {
        post(new Message1<P, A>(call, argument));
    }

protected:
    void run() override
    {
        for (;;) {
            const int intervalMs = m_processor->idleIntervalMs();
            std::unique_ptr<Message<P>> message;
            {
                QMutexLocker locker(&m_mutex);
                while (m_queue.isEmpty()) {
                    if (!m_wake.wait(&m_mutex, intervalMs) && m_queue.isEmpty())
                        break;
                }
                if (m_queue.isEmpty()) {
                    locker.unlock();
                    m_processor->idle();
                    continue;
                }
                message.reset(m_queue.takeFirst());
            }
            if (!message)
                break;
            message->deliver(m_processor);
        }
        delete m_processor;
        m_processor = nullptr;
    }

private:
    QMutex m_mutex;
    QWaitCondition m_wake;
    QList<Message<P>*> m_queue;
    P* m_processor;
};

} // namespace Thread
