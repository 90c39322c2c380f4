#pragma once

#include "core/http/WrappableHttpRequest.h"

#include <QtCore/QMutex>
#include <QtCore/QSemaphore>

class QNetworkReply;

// The state one request shares between the thread that asked for it and the thread that runs it.
// The inputs are set before the request is handed over; the results change under the mutex.
struct WrappableHttpRequest::WrappableHttpRequestPrivate
{
    Kind kind = Kind::Get;
    QNetworkRequest request;
    QByteArray body;
    int timeoutMs = -1;
    qint64 maxReplyBytes = -1;
    QByteArray customVerb;

    // Released once when the request is done.
    QSemaphore done;
    // The running reply; touched only on the thread of the WrappableHttp that runs it.
    QNetworkReply* reply = nullptr;

    mutable QMutex mutex;
    bool started = false;
    bool finished = false;
    bool aborted = false;
    // The asking thread has stopped waiting: later results are dropped.
    bool abandoned = false;
    QString errorText;
    int httpStatus = -1;
    bool tlsRefused = false;
    QByteArray replyBody;
    QList<QPair<QByteArray, QByteArray>> replyHeaders;

    // Marks the request done, with the error text unless one was set before, and wakes its waiter.
    void complete(const QString& error)
    {
        {
            QMutexLocker locker(&mutex);
            finished = true;
            if (!abandoned && errorText.isNull())
                errorText = error;
        }
        done.release();
    }
};
