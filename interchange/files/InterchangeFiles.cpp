#include "interchange/files/InterchangeFiles.h"

#include "core/files/FileNames.h"
#include "core/files/FreeFileNames.h"
#include "database/aaf/AafRows.h"
#include "interchange/InterchangeFormatChoice.h"
#include "interchange/InterchangeLogging.h"
#include "interchange/files/DragGesture.h"
#include "interchange/files/RefusedDocuments.h"
#include "services/metadata/QuarnAPI.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QUuid>

#include <memory>

namespace Interchange::TemporaryFiles {

QStringList interchangeList;
QStringList serverAafList;
QStringList storedAafList;

QString temporaryFolder()
{
    const QStringList locations = QStandardPaths::standardLocations(QStandardPaths::TempLocation);
    return locations.isEmpty() ? QString() : locations.first();
}

// Tells the user that the file a drag needs could not be made; why is the file system's reason.
void reportUnmade(const QString& path, const QString& why)
{
    const QString reason = path.isEmpty()
        ? QCoreApplication::translate("Interchange", "the file for the editing application could not be made: %1")
              .arg(why)
        : QCoreApplication::translate("Interchange",
                                      "the file \"%1\" for the editing application could not be made: %2")
              .arg(QDir::toNativeSeparators(path), why);
    Interchange::RefusedDocuments::report(
        reason,
        QCoreApplication::translate("Interchange",
                                    "Make room in the temporary folder or let it be written to, then drag "
                                    "again."));
}

void reportNoTemporaryFolder()
{
    reportUnmade(QString(), QCoreApplication::translate("Interchange", "there is no temporary folder"));
}

// Writes all bytes to an open file; a short write removes the file.
bool writeWhole(QFile& file, const QByteArray& bytes, const char* method)
{
    const qint64 written = file.write(bytes);
    const bool flushed = file.flush();
    file.close();
    if (written == bytes.size() && flushed)
        return true;
    qCWarning(lcInterchangeFiles) << method << "short write to" << file.fileName() << file.errorString();
    reportUnmade(file.fileName(), file.errorString());
    file.remove();
    return false;
}

// The longest file name the file systems of temporary folders take, in bytes of UTF-8.
constexpr int maximumFileNameBytes = 255;

// base, cut so that with reservedBytes more the name stays within the file system's limit. A cut
// name ends in a hash of the whole one, so that names that differ only after the cut stay apart.
QString fittedBaseName(const QString& base, int reservedBytes)
{
    const int limit = maximumFileNameBytes - reservedBytes;
    if (base.toUtf8().size() <= limit)
        return base;
    const QString hash = QLatin1Char('-')
        + QString::fromLatin1(QCryptographicHash::hash(base.toUtf8(), QCryptographicHash::Sha1).toHex().left(8));
    QString cut;
    int bytes = 0;
    for (int at = 0; at < base.size();) {
        // A surrogate pair is one character: it is kept or cut whole.
        const int length = base.at(at).isHighSurrogate() && at + 1 < base.size() ? 2 : 1;
        const QString character = base.mid(at, length);
        bytes += character.toUtf8().size();
        if (bytes > limit - hash.size())
            break;
        cut += character;
        at += length;
    }
    return cut + hash;
}

} // namespace Interchange::TemporaryFiles

namespace TemporaryFilesNs = Interchange::TemporaryFiles;

QString writeInterchangeTempFile(const QString& name, const QByteArray& bytes)
{
    const QString folderPath = TemporaryFilesNs::temporaryFolder();
    if (folderPath.isEmpty()) {
        qCWarning(Interchange::lcInterchangeFiles) << "FCP: could not locate temporary dir for clip data";
        TemporaryFilesNs::reportNoTemporaryFolder();
        return {};
    }
    const QString suffix = interchangeVersion() == 10 ? QStringLiteral("fcpxml") : QStringLiteral("xml");
    // Room for the number a taken name gets ("-2147483647") and the suffix.
    const QString base = name.isEmpty() ? QStringLiteral("fcptmp")
                                        : TemporaryFilesNs::fittedBaseName(safeFileName(name), 11 + 1 + suffix.size());
    // Free names compared without regard to case; within a drag gesture the folder is listed once.
    Core::FreeFileNames* gestureNames = Interchange::DragGesture::freeNames(folderPath);
    std::unique_ptr<Core::FreeFileNames> ownNames;
    if (!gestureNames)
        ownNames = std::make_unique<Core::FreeFileNames>(QDir(folderPath), Qt::CaseInsensitive,
                                                         Core::FreeFileNames::Listing::StartingWithBase);
    Core::FreeFileNames& names = gestureNames ? *gestureNames : *ownNames;
    // The file is made new and left open: never through a link or a file that was there before.
    QFile file;
    const QString fileName = names.create(base, suffix, &file);
    const QString path = fileName.isEmpty() ? QString() : QDir(folderPath).absoluteFilePath(fileName);
    if (!file.isOpen()) {
        qCWarning(Interchange::lcInterchangeFiles) << "FCP - could not create temporary file for clip data" << path;
        // A name refused before any try leaves the file without a name and the reason in the log.
        TemporaryFilesNs::reportUnmade(
            file.fileName().isEmpty() ? QDir(folderPath).absoluteFilePath(base) : file.fileName(),
            file.fileName().isEmpty() ? QCoreApplication::translate("Interchange", "its name is refused")
                                      : file.errorString());
        return {};
    }
    qCDebug(Interchange::lcInterchangeFiles) << "FCP - created temporary file for clip data" << path;
    if (!TemporaryFilesNs::writeWhole(file, bytes, "writeInterchangeTempFile:"))
        return {};
    TemporaryFilesNs::interchangeList.append(path);
    return path;
}

namespace {

template <typename Record, typename Write>
QString writeInterchangeDocument(const Record& record, const QString& name, Write write)
{
    InterchangeVersionFallback fallback(record);
    NLE::FCP::IInterchangeFormat* writer = interchangeFormat();
    if (!writer)
        return {};
    const QByteArray document = write(*writer);
    if (document.isEmpty()) {
        // An empty document is either nothing to write or a refusal, which the user must hear of.
        if (!writer->errorString().isEmpty())
            Interchange::RefusedDocuments::report(
                writer->errorString(),
                QCoreApplication::translate("Interchange",
                                            "Drag a shorter part (fewer entries, or a shorter range between its in "
                                            "and out points), or split the sequence into shorter ones, then drag "
                                            "again."));
        return {};
    }
    return writeInterchangeTempFile(name, document);
}

} // namespace

QString writeClipInterchangeFile(const FCPClipData& clip)
{
    return writeInterchangeDocument(clip, clip.fileName,
                                    [&](NLE::FCP::IInterchangeFormat& writer) { return writer.clipDocument(clip); });
}

QString writeMultiClipInterchangeFile(const FCPMultiClipData& multiClip)
{
    InterchangeVersionFallback fallback(multiClip);
    if (multiClip.name.isEmpty() || multiClip.angles.isEmpty())
        return {};
    if (multiClip.angles.size() == 1)
        return writeClipInterchangeFile(multiClip.angles.first());
    return writeInterchangeDocument(multiClip, multiClip.name, [&](NLE::FCP::IInterchangeFormat& writer) {
        return writer.multiClipDocument(multiClip);
    });
}

QString writeSequenceInterchangeFile(const FCPSequenceData& sequence)
{
    return writeInterchangeDocument(sequence, sequence.name, [&](NLE::FCP::IInterchangeFormat& writer) {
        return writer.sequenceDocument(sequence);
    });
}

QString writeMultiClipSequenceInterchangeFile(const FCPMultiClipSequenceData& sequence)
{
    return writeInterchangeDocument(sequence, sequence.name, [&](NLE::FCP::IInterchangeFormat& writer) {
        return writer.multiClipSequenceDocument(sequence);
    });
}

QString writeProjectInterchangeFile(const FCPFolderData& folder)
{
    return writeInterchangeDocument(
        folder, folder.name, [&](NLE::FCP::IInterchangeFormat& writer) { return writer.projectDocument(folder); });
}

QString createAaf(const QString& name, const QByteArray& aafBytes)
{
    qCDebug(Interchange::lcInterchangeFiles) << "createAaf:" << name << aafBytes.size();
    const QString folder = TemporaryFilesNs::temporaryFolder();
    if (folder.isEmpty()) {
        qCWarning(Interchange::lcInterchangeFiles) << "Aaf: could not locate temporary dir for aaf data";
        TemporaryFilesNs::reportNoTemporaryFolder();
        return {};
    }
    const QString uuid = QUuid::createUuid().toString();
    const QString base
        = TemporaryFilesNs::fittedBaseName(safeFileName(name), uuid.size() + int(qstrlen(".moe.aaf"))) + uuid;
    const QString path = QStringLiteral("%1%2%3.moe.aaf").arg(folder, QDir::separator(), base);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        qCWarning(Interchange::lcInterchangeFiles) << "Aaf - could not create temporary file for aaf data" << path;
        TemporaryFilesNs::reportUnmade(path, file.errorString());
        return {};
    }
    if (!TemporaryFilesNs::writeWhole(file, aafBytes, "createAaf:"))
        return {};
    TemporaryFilesNs::serverAafList.append(path);
    return path;
}

QString Aaf::createAafFile(const QString& name, int fileId)
{
    const QString folder = TemporaryFilesNs::temporaryFolder();
    if (folder.isEmpty()) {
        qCWarning(Interchange::lcInterchangeFiles) << "Aaf::createAafFile: could not locate temporary dir for aaf data";
        TemporaryFilesNs::reportNoTemporaryFolder();
        return {};
    }
    const QString base = TemporaryFilesNs::fittedBaseName(safeFileName(name), int(qstrlen(".moe.aaf")));
    const QString path = QStringLiteral("%1%2%3.moe.aaf").arg(folder, QDir::separator(), base);
    // The bytes first: without them there is no file, so that callers fall back to another form.
    const QString resource = Aaf::aafData(fileId);
    if (resource.isEmpty()) {
        qCWarning(Interchange::lcInterchangeFiles) << "Failed to query for aaf file data";
        return {};
    }
    // The name comes from the database and becomes part of a path on the files server.
    if (!Interchange::isSafeResourceName(resource)) {
        qCWarning(Interchange::lcInterchangeFiles) << "Aaf::createAafFile: refused resource name" << resource;
        return {};
    }
    const QByteArray bytes = QuarnAPI::client()->getAafData(resource);
    qCDebug(Interchange::lcInterchangeFiles)
        << "Aaf::getFileData got" << bytes.size() << "bytes of aaf data for" << fileId;
    if (bytes.isEmpty()) {
        qCWarning(Interchange::lcInterchangeFiles) << "Aaf::createAafFile: no aaf data for" << fileId;
        return {};
    }
    // An older file of this name (or whatever took its place) goes; the new one is made afresh.
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        qCWarning(Interchange::lcInterchangeFiles)
            << "Aaf::createAafFile: could not create temporary file for aaf data" << path;
        TemporaryFilesNs::reportUnmade(path, file.errorString());
        return {};
    }
    qCDebug(Interchange::lcInterchangeFiles) << "Aaf::createAafFile: created temporary file for aaf data" << path;
    if (!TemporaryFilesNs::writeWhole(file, bytes, "Aaf::createAafFile:"))
        return {};
    if (!TemporaryFilesNs::storedAafList.contains(path))
        TemporaryFilesNs::storedAafList.append(path);
    return path;
}

void deleteTemporaryInterchangeFiles()
{
    for (QStringList* list :
         {&TemporaryFilesNs::storedAafList, &TemporaryFilesNs::serverAafList, &TemporaryFilesNs::interchangeList}) {
        for (const QString& path : qAsConst(*list))
            QFile::remove(path);
        list->clear();
    }
}

bool Interchange::isSafeResourceName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QLatin1String(".."));
}

QStringList Interchange::temporaryInterchangeFiles()
{
    return TemporaryFilesNs::storedAafList + TemporaryFilesNs::serverAafList + TemporaryFilesNs::interchangeList;
}
