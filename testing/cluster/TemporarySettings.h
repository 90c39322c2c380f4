#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

namespace Testing {

// The process's local settings in a file of a temporary folder, as a new run of the program finds them:
// the store is installed and current, and no user name or password is held for this run only.
class TemporarySettings
{
public:
    TemporarySettings();
    // Takes its store away before the folder goes, unless a later one replaced it: a store left installed
    // writes its file out when it is replaced or at exit, and that would make the folder again.
    ~TemporarySettings();
    TemporarySettings(const TemporarySettings&) = delete;
    TemporarySettings& operator=(const TemporarySettings&) = delete;

    QString filePath() const;
    // Installs a fresh store on the same file, as the next run would.
    void reopen();
    // The file's bytes, after every store was written out.
    QByteArray fileBytes() const;

private:
    QTemporaryDir m_folder;
};

} // namespace Testing
