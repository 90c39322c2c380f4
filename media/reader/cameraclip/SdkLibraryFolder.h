#pragma once

#include <QtCore/QMutex>
#include <QtCore/QString>

namespace Media {

// Where a camera maker's SDK library is loaded from: the folder set here, else the program's own
// library folder. Never the current folder: a clip opened from a folder that holds a library of
// the SDK's name must not bring that library into the program.
class SdkLibraryFolder
{
public:
    // An empty folder goes back to the program's own; a relative one is taken from the program's
    // folder.
    void set(const QString& folder);
    QString path() const;

private:
    mutable QMutex m_mutex;
    QString m_folder;
};

} // namespace Media
