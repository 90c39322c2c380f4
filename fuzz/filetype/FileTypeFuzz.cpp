// File-type detection by content: the first bytes of a file from a card or a share.
#include "FuzzSupport.h"
#include "core/filetype/FileType.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace {

// The reader takes a file, so each input is written to one file of this process.
QString inputPath()
{
    static const QString path
        = QDir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath())
              .filePath(QStringLiteral("rizive-fuzz-filetype-%1.mpg").arg(QCoreApplication::applicationPid()));
    static const bool removedAtExit = std::atexit([] { QFile::remove(path); }) == 0;
    Q_UNUSED(removedAtExit)
    return path;
}

} // namespace

FUZZ_TARGET(filetype)(const uint8_t* data, size_t size)
{
    QFile file(inputPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(file.fileName()));
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    const QFileInfo info(file.fileName());
    const FileType type = fileTypeFromContent(info);
    if (!type.isNull() && type.name().isEmpty())
        qFatal("a type without a name");
    // The suffix ".mpg" is ambiguous, so forFile decides by content too.
    FileType::forFile(info);
    return 0;
}
