#include "services/login/PasswordKeyring.h"

#include "services/ServicesLogging.h"

#include <QtCore/QAtomicInt>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <qt5keychain/keychain.h>

namespace Services {

namespace {

const QString keyringServiceName = QStringLiteral("Corvanel Rizive");

// No keyring answered once (no session bus, no secret service, no answer in time): said once, and
// the later calls of the process fail at once instead of waiting and saying it again.
QAtomicInt keyringUnreachable;

bool meansUnreachable(QKeychain::Error error)
{
    return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented
        || error == QKeychain::OtherError;
}

void markUnreachable(const QString& reason)
{
    if (keyringUnreachable.testAndSetRelaxed(0, 1))
        qCWarning(lcServicesLogin).noquote()
            << "PasswordKeyring: no keyring is reachable (" + reason + "); passwords are not remembered";
}

class QtKeychainPasswordKeyring : public PasswordKeyring
{
public:
    explicit QtKeychainPasswordKeyring(int timeoutMs)
        : m_timeoutMs(timeoutMs)
    {}

    Outcome read(const QString& key, QString* password) override
    {
        if (keyringUnreachable.loadRelaxed())
            return Outcome::Unavailable;
        QKeychain::ReadPasswordJob job(keyringServiceName);
        if (!run(job, key, "read"))
            return job.error() == QKeychain::EntryNotFound ? Outcome::NotFound : Outcome::Unavailable;
        if (password)
            *password = job.textData();
        return Outcome::Found;
    }

    bool write(const QString& key, const QString& password) override
    {
        if (keyringUnreachable.loadRelaxed())
            return false;
        QKeychain::WritePasswordJob job(keyringServiceName);
        job.setTextData(password);
        return run(job, key, "write");
    }

    bool remove(const QString& key) override
    {
        if (keyringUnreachable.loadRelaxed())
            return false;
        QKeychain::DeletePasswordJob job(keyringServiceName);
        return run(job, key, "remove") || job.error() == QKeychain::EntryNotFound;
    }

private:
    // Runs the job to its end; the job stays alive for the caller to read its outcome.
    bool run(QKeychain::Job& job, const QString& key, const char* what)
    {
        job.setAutoDelete(false);
        job.setInsecureFallback(false);
        job.setKey(key);
        QEventLoop loop;
        bool finished = false;
        QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
            finished = true;
            loop.quit();
        });
        QTimer::singleShot(m_timeoutMs, &loop, &QEventLoop::quit);
        job.start();
        if (!finished)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (!finished) {
            markUnreachable(QStringLiteral("no answer to %1 within %2 ms").arg(QLatin1String(what)).arg(m_timeoutMs));
            return false;
        }
        if (job.error() == QKeychain::NoError)
            return true;
        if (meansUnreachable(job.error()))
            markUnreachable(job.errorString());
        else if (job.error() != QKeychain::EntryNotFound)
            qCWarning(lcServicesLogin) << "PasswordKeyring::run: could not" << what
                                       << "the password:" << job.errorString();
        return false;
    }

    const int m_timeoutMs;
};

} // namespace

PasswordKeyring::~PasswordKeyring() = default;

std::unique_ptr<PasswordKeyring> PasswordKeyring::system(int timeoutMs)
{
    return std::make_unique<QtKeychainPasswordKeyring>(timeoutMs);
}

} // namespace Services
