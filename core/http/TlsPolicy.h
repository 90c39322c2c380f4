#pragma once

#include <QtCore/QString>
#include <QtNetwork/QSslConfiguration>

namespace Http {

// How an HTTPS client checks its peer. By default the peer's certificate must chain to a CA the
// system trusts, or to one in the cluster's own CA file when one is named, and must name the host.
// Ignoring certificate errors turns every check off and is only ever asked for explicitly.
class TlsPolicy
{
public:
    TlsPolicy() = default;
    explicit TlsPolicy(bool ignoreCertificateErrors, const QString& caFile = QString());

    // The policy the settings ask for: "http/ca-file" (none by default) and
    // "http/ignore-certificate-errors" (off by default).
    static TlsPolicy fromSettings();

    bool ignoreCertificateErrors() const { return m_ignoreCertificateErrors; }
    const QString& caFile() const { return m_caFile; }

    // The TLS configuration of requests under this policy; the CA file is read here (a file that
    // gives no certificate is logged and adds nothing).
    QSslConfiguration sslConfiguration() const;

    // A text that tells policies apart, for keys.
    QString keyText() const;

    bool operator==(const TlsPolicy& other) const
    {
        return m_ignoreCertificateErrors == other.m_ignoreCertificateErrors && m_caFile == other.m_caFile;
    }
    bool operator!=(const TlsPolicy& other) const { return !(*this == other); }

private:
    bool m_ignoreCertificateErrors = false;
    QString m_caFile;
};

} // namespace Http
