#pragma once

#include "core/http/TlsPolicy.h"
#include "core/http/WrappableHttpRequest.h"

#include <QtCore/QObject>

#include <memory>

class QNetworkReply;

// Runs HTTP requests to one host and port over one network access manager, asynchronously, on the
// thread it lives on. A request's completion is released when its reply has finished and the
// results are stored in it. Redirects are followed only within the same scheme, host and port, so
// that credentials never travel to another peer.
class WrappableHttp : public QObject
{
    Q_OBJECT

public:
    WrappableHttp(const QString& host, quint16 port, const Http::TlsPolicy& tls = Http::TlsPolicy(),
                  QObject* parent = nullptr);
    // Requests still running are released as failed.
    ~WrappableHttp() override;

    const QString& host() const;
    quint16 port() const;
    const Http::TlsPolicy& tlsPolicy() const;

    // Both on this object's thread.
    void start(const WrappableHttpRequest& request);
    // Aborts the request when it is still running, marking it aborted with the error text.
    void abort(const WrappableHttpRequest& request, const QString& errorText);

private:
    void onFinished(QNetworkReply* reply);

    class WrappableHttpPrivate;
    std::unique_ptr<WrappableHttpPrivate> d;
};
