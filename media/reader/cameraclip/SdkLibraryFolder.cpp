#include "media/reader/cameraclip/SdkLibraryFolder.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QMutexLocker>

namespace Media {

void SdkLibraryFolder::set(const QString& folder)
{
    QMutexLocker locker(&m_mutex);
    m_folder = folder;
}

QString SdkLibraryFolder::path() const
{
    QMutexLocker locker(&m_mutex);
    const QString program = QCoreApplication::applicationDirPath();
    if (m_folder.isEmpty())
        return program;
    return QDir::isAbsolutePath(m_folder) ? m_folder : QDir::cleanPath(QDir(program).filePath(m_folder));
}

} // namespace Media
