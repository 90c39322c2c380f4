#pragma once

#include <QtCore/QLoggingCategory>
#include <QtCore/QString>

class QDataStream;

namespace Media {

Q_DECLARE_LOGGING_CATEGORY(lcTime) // "media.time": rates, timecodes, periods
Q_DECLARE_LOGGING_CATEGORY(lcFormat) // "media.format": frame sizes and formats, aspect ratios, audio info
Q_DECLARE_LOGGING_CATEGORY(lcPicture) // "media.picture": pictures and their conversions
Q_DECLARE_LOGGING_CATEGORY(lcPictureDecimate) // "media.pictureDecimate": decimating 4:4:4 conversions
Q_DECLARE_LOGGING_CATEGORY(lcPictureScale) // "media.pictureScale": the conversion dispatch
Q_DECLARE_LOGGING_CATEGORY(lcPictureConverter) // "media.pictureConverter.mainconcept": the converter library
Q_DECLARE_LOGGING_CATEGORY(lcEncoding) // "media.encoding": the video encoding catalogue
Q_DECLARE_LOGGING_CATEGORY(lcAudio) // "media.audio": the audio encoding catalogue
Q_DECLARE_LOGGING_CATEGORY(lcMxf) // "media.mxf": MXF keys
Q_DECLARE_LOGGING_CATEGORY(lcStream) // "media.stream": file sets and essence descriptors

// The read position of a stream's device, to take before reading a value; -1 without a device.
qint64 streamOffset(const QDataStream& stream);
// The source of a value read from a stream and where it began, for warnings about it: the file
// name or the device's class, "at byte" and the offset from streamOffset().
QString streamPlace(const QDataStream& stream, qint64 offset);

} // namespace Media
