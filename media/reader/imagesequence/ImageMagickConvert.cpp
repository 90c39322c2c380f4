/*
 * Converts one still image to BMP with an external program and loads the result as a QImage. The
 * file type picks the coder, the program writes into a temporary folder, and the output passes a
 * size check and then a header check before Qt decodes it. Each failing step ends the conversion
 * with a null image.
 */
#include "media/reader/imagesequence/ImageMagickConvert.h"

#include "core/process/SyncSubprocess.h"
#include "media/reader/ReaderLogging.h"
#include "media/settings/MediaSettings.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>

namespace Media {

namespace {

// The name returned doubles as the coder prefix on the command line, so a type added here must
// have a name that convert knows as a coder. An empty result stops the conversion before a process
// starts.
QString coderFor(const FileType& type)
{
    const QString name = type.name();
    if (name == QLatin1String("bmp") || name == QLatin1String("png") || name == QLatin1String("jpeg")
        || name == QLatin1String("jp2") || name == QLatin1String("tiff"))
        return name;
    return {};
}

// An uncompressed BMP whose pixels lie within `bytes` and whose decoded image stays within the
// limits above; checked before Qt allocates anything for it.
bool plausibleBmp(const QByteArray& bytes, const QString& source)
{
    const auto refuse = [&](const char* why, qint64 value, int offset) {
        qCWarning(lcFileFormat) << "convertWithImageMagick:" << why << value << "at" << offset << "in the output for"
                                << source;
        return false;
    };
    // 54 bytes cover the 14-byte file header and a 40-byte info header, so the fixed offsets read
    // below stay inside the buffer.
    if (bytes.size() < 54 || !bytes.startsWith("BM"))
        return refuse("not a BMP of size", bytes.size(), 0);
    const uchar* head = reinterpret_cast<const uchar*>(bytes.constData());
    const qint64 dataOffset = qFromLittleEndian<quint32>(head + 10);
    if (qFromLittleEndian<quint32>(head + 14) < 40)
        return refuse("unexpected BMP header size", qFromLittleEndian<quint32>(head + 14), 14);
    const qint64 width = qFromLittleEndian<qint32>(head + 18);
    // A negative height marks rows stored top-down. Widening before qAbs matters because the
    // smallest 32-bit value has no positive 32-bit counterpart.
    const qint64 height = qAbs(qint64(qFromLittleEndian<qint32>(head + 22)));
    const int bits = qFromLittleEndian<quint16>(head + 28);
    const quint32 compression = qFromLittleEndian<quint32>(head + 30);
    if (!acceptableStillSize(width, height))
        return refuse("implausible size, pixels", width * height, 18);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return refuse("implausible bit count", bits, 28);
    // 0 is plain pixels, 3 plain pixels with channel masks; run-length coded sizes are not known ahead.
    if (compression != 0 && compression != 3)
        return refuse("unexpected compression", compression, 30);
    // Rows are padded to whole 4-byte units: 100 pixels at 24 bits give (2400 + 31) / 32 * 4 = 300
    // bytes. Ten such rows starting at offset 54 need an output of at least 3054 bytes.
    const qint64 stride = (width * bits + 31) / 32 * 4;
    if (dataOffset + stride * height > bytes.size())
        return refuse("pixels pass the end of the output of size", bytes.size(), 10);
    return true;
}

} // namespace

QImage convertWithImageMagick(const QString& path, const FileType& type, int timeoutMs)
{
    const QString coder = coderFor(type);
    // The folder and the BMP in it are removed when this goes out of scope, on the early returns
    // too.
    QTemporaryDir scratch;
    if (coder.isEmpty() || !scratch.isValid())
        return {};
    const QString output = scratch.filePath(QStringLiteral("frame.bmp"));
    SyncSubprocess convert(MediaSettings::convertProgram(),
                           {QStringLiteral("-flatten"),
                            QStringLiteral("%1:%2[0]").arg(coder, QFileInfo(path).absoluteFilePath()),
                            QStringLiteral("bmp:%1").arg(output)});
    if (!convert.run(timeoutMs))
        return {};
    QFile file(output);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Checked before readAll, so an oversized output is never brought into memory. The extra 4096
    // bytes leave room for headers beside the largest pixel data.
    if (file.size() > MaximumStillBytes + 4096) {
        qCWarning(lcFileFormat) << "convertWithImageMagick: output of" << file.size() << "bytes refused for" << path;
        return {};
    }
    const QByteArray bytes = file.readAll();
    if (!plausibleBmp(bytes, path))
        return {};
    return QImage::fromData(bytes);
}

} // namespace Media
