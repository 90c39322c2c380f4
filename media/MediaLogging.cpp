/*
 * Defines the media logging categories and builds the text that tells where in a stream a value
 * was read. A reader takes streamOffset() before reading and hands it to streamPlace() if it has
 * to warn.
 */
#include "media/MediaLogging.h"

#include <QtCore/QDataStream>
#include <QtCore/QFileDevice>
#include <QtCore/QIODevice>

namespace Media {

// Categories given QtInfoMsg keep their debug messages off by default; the others start with debug
// on.
Q_LOGGING_CATEGORY(lcTime, "media.time")
Q_LOGGING_CATEGORY(lcFormat, "media.format")
Q_LOGGING_CATEGORY(lcPicture, "media.picture", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPictureDecimate, "media.pictureDecimate", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPictureScale, "media.pictureScale", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPictureConverter, "media.pictureConverter.mainconcept")
Q_LOGGING_CATEGORY(lcEncoding, "media.encoding")
Q_LOGGING_CATEGORY(lcAudio, "media.audio")
Q_LOGGING_CATEGORY(lcMxf, "media.mxf")
Q_LOGGING_CATEGORY(lcStream, "media.stream")

qint64 streamOffset(const QDataStream& stream)
{
    const QIODevice* device = stream.device();
    // A sequential device such as a socket has no meaningful position, so it gives -1 as well.
    return device && !device->isSequential() ? device->pos() : -1;
}

QString streamPlace(const QDataStream& stream, qint64 offset)
{
    const QIODevice* device = stream.device();
    QString source = QStringLiteral("stream");
    if (const auto* file = qobject_cast<const QFileDevice*>(device); file && !file->fileName().isEmpty())
        source = file->fileName();
    else if (device)
        source = QString::fromLatin1(device->metaObject()->className());
    // A negative offset leaves the position out, while 0 is a real one and gives "at byte 0".
    if (offset < 0)
        return source;
    return source + QStringLiteral(" at byte ") + QString::number(offset);
}

} // namespace Media
