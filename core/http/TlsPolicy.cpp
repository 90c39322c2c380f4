/*
 * Turns the two TLS settings into a policy value, and that value into a Qt TLS configuration or a
 * piece of key text. Each fromSettings() call reads the settings again, so a changed setting shows
 * in policies made later, not in existing ones.
 */
#include "core/http/TlsPolicy.h"

#include "core/http/HttpLogging.h"
#include "core/settings/Settings.h"

#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslSocket>

namespace Http {

namespace {

const Key caFileKey = registerSettingsKey("http/ca-file");
const Key ignoreCertificateErrorsKey = registerSettingsKey("http/ignore-certificate-errors");

} // namespace

TlsPolicy::TlsPolicy(bool ignoreCertificateErrors, const QString& caFile)
    : m_ignoreCertificateErrors(ignoreCertificateErrors)
    , m_caFile(caFile)
{}

TlsPolicy TlsPolicy::fromSettings()
{
    Settings* settings = Settings::instance();
    return TlsPolicy(settings->value(ignoreCertificateErrorsKey, false).toBool(),
                     settings->value(caFileKey, QString()).toString());
}

QSslConfiguration TlsPolicy::sslConfiguration() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    if (m_ignoreCertificateErrors) {
        // Returning here means that a CA file named in the same policy is not read.
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        return configuration;
    }
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!m_caFile.isEmpty()) {
        const QList<QSslCertificate> own = QSslCertificate::fromPath(m_caFile, QSsl::Pem);
        // The system's CAs are still set below, so peers that chain to one of them keep working.
        if (own.isEmpty())
            qCWarning(Core::lcHttpSync) << "Http::TlsPolicy::sslConfiguration: no certificate in CA file" << m_caFile;
        // An explicit list ends the loading of the system's CAs on demand, so they are listed too.
        configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() + own);
    }
    return configuration;
}

QString TlsPolicy::keyText() const
{
    // The flag comes first at a fixed width, so the path cannot be mistaken for it: checks on with
    // "/etc/ca.pem" gives "__0/etc/ca.pem".
    return (m_ignoreCertificateErrors ? QStringLiteral("__1") : QStringLiteral("__0")) + m_caFile;
}

} // namespace Http
