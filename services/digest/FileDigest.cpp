/*
 * Computes MD5 fingerprints of files, taking only blocks at fixed places from the larger ones. The
 * path overload hands a QFile to the device overload, which rewinds or opens the device, picks the
 * rule by version and wraps the text in a Hash. The rules feed their data through addBlock, and an
 * empty text from them means failure. Block sizes, places and order are part of the result:
 * changing one gives the same file another digest.
 */
#include "services/digest/FileDigest.h"

#include "services/ServicesLogging.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QIODevice>

namespace Quarn {

namespace {

// Twice the end block, so the two blocks of a longer device cannot overlap.
const qint64 digestV0WholeBytes = 4096;
const qint64 digestV0EndBytes = 2048;

} // namespace

bool addBlock(QCryptographicHash& md5, QIODevice* device, qint64 count)
{
    const qint64 size = device->size();
    // Taken before the read moves it, so the warning shows where the failing read began.
    const qint64 position = device->pos();
    const QByteArray bytes = device->read(count);
    // A count of 0 passes with no bytes, so an empty file gets the MD5 of no data.
    if (bytes.size() == count) {
        md5.addData(bytes);
        return true;
    }
    qCWarning(lcServicesDigest) << "digest: i/o error - failed to read requested bytes";
    qCWarning(lcServicesDigest) << "    pos:" << position;
    qCWarning(lcServicesDigest) << "  bytes:" << count;
    qCWarning(lcServicesDigest) << "   size:" << size;
    qCWarning(lcServicesDigest) << "   read:" << bytes.size();
    qCWarning(lcServicesDigest) << "  error:" << device->errorString();
    return false;
}

// Reads from the current position without rewinding, which digest does beforehand; a direct caller
// has to pass a device at its start.
QByteArray digestV0(QIODevice* device)
{
    if (!device->isOpen()) {
        qCWarning(lcServicesDigest) << "digestV0: i/o error - device was not open";
        return {};
    }
    QCryptographicHash md5(QCryptographicHash::Md5);
    const qint64 size = device->size();
    // Every read is checked: a device that gives less than its size would otherwise be fingerprinted by
    // part of its data.
    if (size <= digestV0WholeBytes) {
        if (!addBlock(md5, device, size))
            return {};
    } else {
        if (!addBlock(md5, device, digestV0EndBytes))
            return {};
        // With 10000 bytes the second block starts at 7952, so bytes 0 to 2047 and 7952 to 9999
        // are hashed.
        if (!device->seek(size - digestV0EndBytes)) {
            qCWarning(lcServicesDigest) << "digestV0:failed to seek to near end of file";
            return {};
        }
        if (!addBlock(md5, device, digestV0EndBytes))
            return {};
    }
    return md5.result().toHex();
}

QByteArray digestBlocks(QIODevice* device, int blockUnit)
{
    if (!device->isOpen()) {
        qCWarning(lcServicesDigest) << "digest: i/o error - device was not open";
        return {};
    }
    QCryptographicHash md5(QCryptographicHash::Md5);
    const qint64 size = device->size();
    const qint64 unit = blockUnit;
    // The limit is 24576 bytes for unit 1024 and 98304 for 4096. Above it the three blocks, 16
    // units together, lie apart.
    if (size <= 24 * unit) {
        if (!addBlock(md5, device, size))
            return {};
        return md5.result().toHex();
    }
    if (!addBlock(md5, device, 4 * unit))
        return {};
    // Centres the block: for 100000 bytes and unit 1024 it starts at 47952, and the last block at
    // 91808.
    if (!device->seek((size - 4 * unit) / 2)) {
        qCWarning(lcServicesDigest) << "digest:failed to seek to middle block";
        return {};
    }
    if (!addBlock(md5, device, 4 * unit))
        return {};
    if (!device->seek(size - 8 * unit)) {
        qCWarning(lcServicesDigest) << "digest:failed to seek to near end of file";
        return {};
    }
    if (!addBlock(md5, device, 8 * unit))
        return {};
    // Sets apart long files that agree in the sampled blocks but differ in length; the short path
    // hashes every byte and needs no size.
    md5.addData(QByteArray::number(size));
    return md5.result().toHex();
}

Hash digest(QIODevice* device, int version)
{
    // Remembered so that only a device opened here is closed at the end.
    const bool wasOpen = device->isOpen();
    if (wasOpen) {
        device->seek(0);
    } else if (!device->open(QIODevice::ReadOnly)) {
        qCWarning(lcServicesDigest) << "digest: failed to open file for read";
        return Hash();
    }
    QByteArray result;
    switch (version) {
    case Hash::Version1:
        result = digestV0(device);
        break;
    case Hash::Version2:
        result = digestBlocks(device, 1024);
        break;
    case Hash::Version4:
        result = digestBlocks(device, 4096);
        break;
    default:
        qCWarning(lcServicesDigest) << "digest: unsupported hash version:" << version;
        // This return skips the common close below, so it needs its own.
        if (!wasOpen)
            device->close();
        return Hash();
    }
    if (!wasOpen)
        device->close();
    // An MD5 in hexadecimal has 32 characters, so an empty text can only mean failure.
    if (result.isEmpty())
        return Hash();
    return Hash(version, result);
}

Hash digest(const QString& filePath, int version)
{
    if (!QFile::exists(filePath)) {
        qCWarning(lcServicesDigest) << "digest: file does not exist:" << filePath;
        return Hash();
    }
    QFile file(filePath);
    return digest(&file, version);
}

} // namespace Quarn
