#pragma once

#include "records/session/Hash.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

class QCryptographicHash;
class QIODevice;

// The fingerprint of a media file by the three generations of the digest rule. At most 64 KiB of a file
// is read whatever its size. Every failure (a missing file, an unsupported version, a failed seek, a
// short read) gives the invalid hash with one warning: never a digest of part of the data.
namespace Quarn {

// The file at the path; version 1, 2 or 4.
Hash digest(const QString& filePath, int version);
// An open device is rewound and left open; a closed one is opened read-only and closed again.
Hash digest(QIODevice* device, int version);
// Generation 0: the whole device up to 4096 bytes, else its first and last 2048 bytes. Lowercase
// hexadecimal; empty on failure.
QByteArray digestV0(QIODevice* device);
// Generations 1 and 2 with the block unit (1024 or 4096): the whole device up to 24 units, else 4, 4 and
// 8 units at the start, the middle and the end and the size as decimal text. Empty on failure.
QByteArray digestBlocks(QIODevice* device, int blockUnit);
// Reads exactly count bytes from the current position into the running digest; false on a short read.
bool addBlock(QCryptographicHash& md5, QIODevice* device, qint64 count);

} // namespace Quarn
