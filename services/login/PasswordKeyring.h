#pragma once

#include <QtCore/QString>

#include <memory>

namespace Services {

// Where a remembered password lives: the system keyring. Every call blocks its (main) thread for the
// keyring's answer, bounded by timeoutMs; no answer in time counts as no keyring. Once no keyring was
// reachable (no session bus, no secret service, no answer), that is said once and every later call
// of the process fails at once: Unavailable, or false.
class PasswordKeyring
{
public:
    enum class Outcome { Found, NotFound, Unavailable };

    virtual ~PasswordKeyring();

    // The keyring of the desktop session through QtKeychain, under the service name "Corvanel Rizive".
    // Never falls back to an unencrypted file.
    static std::unique_ptr<PasswordKeyring> system(int timeoutMs = 5000);

    virtual Outcome read(const QString& key, QString* password) = 0;
    virtual bool write(const QString& key, const QString& password) = 0;
    // True when the entry is gone afterwards (also when there was none).
    virtual bool remove(const QString& key) = 0;
};

} // namespace Services
