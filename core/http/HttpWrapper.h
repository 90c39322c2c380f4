#pragma once

#include "core/http/WrappableHttpRequest.h"

#include <QtCore/QThread>

#include <memory>

class WrappableHttp;

// A thread of its own for one WrappableHttp, so that other threads can make blocking requests.
class HttpWrapper : public QThread
{
    Q_OBJECT

public:
    // How long a blocking call waits for an aborted request to come back before it gives up on it,
    // unless told otherwise.
    static constexpr int AbortWaitMs = 5000;

    // Moves the WrappableHttp to the new thread, starts it and returns once its event loop runs.
    explicit HttpWrapper(std::unique_ptr<WrappableHttp> http, QObject* parent = nullptr);
    // Quits the thread and waits for it; the WrappableHttp is deleted on its thread as the loop ends.
    ~HttpWrapper() override;

    WrappableHttp* http() const;

    // Runs the request on the wrapper thread and waits for it for its time-out (-1: no limit). On
    // time-out the request is aborted ("request timed out after %1 ms", aborted flag set), and the
    // call waits once more, at most the abort wait. Returns whether the request succeeded. Must not be
    // called on the wrapper thread itself.
    bool execute(WrappableHttpRequest& request);
    // The abort wait of the calls made from now on (AbortWaitMs); any thread.
    void setAbortWaitMs(int waitMs);

protected:
    void run() override;

private:
    class HttpWrapperPrivate;
    std::unique_ptr<HttpWrapperPrivate> d;
};
