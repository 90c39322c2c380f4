/*
 * Packs entry lists, a clip's marked range and id lists into bytes for drag and drop, and reads
 * them back, all through QDataStream. Both entry formats share one reader, readEntryList, which
 * checks the count first, then takes record after record and has each picture's header checked
 * before it is decoded. Nothing is kept between calls, so the field order is the contract: a
 * writer and its reader have to change together.
 */
#include "browser/sequences/DropPayloads.h"

#include "browser/BrowserLogging.h"

#include <QtCore/QDataStream>
#include <QtCore/QIODevice>

namespace Browser::DropPayloads {

// A const at namespace scope would be private to this file; the extern declarations in the
// included header are what let other files link to these names.
const QString sequenceEntryListFormat = QStringLiteral("application/sequence.entry.list");
const QString logEntryListFormat = QStringLiteral("application/log.entry.list");
const QString clipMarkFormat = QStringLiteral("application/clip.mark.in.out");
const QString clipIdListFormat = QStringLiteral("application/clip.id.list");
const QString imageIdListFormat = QStringLiteral("application/image.id.list");
const QString fileIdListFormat = QStringLiteral("application/file.id.list");

namespace {

// The smallest record of either entry list: three ints, two timecodes (four ints, two rate ints and
// a drop flag each), two empty strings and a null picture.
constexpr qint64 smallestEntryRecordBytes = 3 * 4 + 2 * 25 + 2 * 4 + 4;

// A QImage in a stream: a 32-bit flag, 0 for a null picture, else 1 and a PNG file. The PNG header
// is looked at before Qt's reader sees the bytes, so a forged size allocates nothing.
bool readPayloadPicture(QDataStream& stream, QImage* image)
{
    *image = QImage();
    // Peeking leaves the read position alone, so the stream operators below still find the flag.
    // The 28 bytes are the flag (4), the PNG signature (8), the first chunk's length (4) and name
    // (4), then width and height (4 each).
    QIODevice* device = stream.device();
    const QByteArray head = device->peek(4 + 24);
    if (head.size() < 4)
        return false;
    // A null picture takes only its flag from the stream; the image stays null and that counts as
    // success.
    if (head.startsWith(QByteArray(4, '\0'))) {
        qint32 flag = 0;
        stream >> flag;
        return stream.status() == QDataStream::Ok;
    }
    if (head.size() < 28 || head.left(4) != QByteArray::fromHex("00000001")
        || head.mid(4, 8) != QByteArray::fromHex("89504e470d0a1a0a") || head.mid(16, 4) != "IHDR")
        return false;
    // PNG stores its sizes with the high byte first, which is also QDataStream's default order.
    QDataStream sizeStream(head.mid(20, 8));
    quint32 width = 0, height = 0;
    sizeStream >> width >> height;
    // At four bytes a pixel, the largest picture let through, 4096 by 4096, takes 64 MiB.
    if (width == 0 || height == 0 || width > quint32(maxPictureSide) || height > quint32(maxPictureSide))
        return false;
    // A good header does not prove the rest: damaged picture data shows up as a failed stream or a
    // null image.
    stream >> *image;
    return stream.status() == QDataStream::Ok && !image->isNull();
}

// Reads the count of a list, refusing one that the bytes left cannot hold.
bool readPayloadCount(QDataStream& stream, qint32* count)
{
    // With 74 bytes as the smallest record, a count of 10 needs at least 740 bytes after it. The
    // product is taken in 64 bits, so a huge count cannot overflow and pass.
    stream >> *count;
    if (stream.status() != QDataStream::Ok || *count < 0)
        return false;
    return qint64(*count) * smallestEntryRecordBytes <= stream.device()->bytesAvailable();
}

void warnPayload(const QString& format, const char* what, int kept)
{
    qCWarning(lcSequences).noquote() << "DropPayloads: ignoring the rest of" << format << "after" << kept
                                     << "records:" << what;
}

// The two layouts differ in order: a sequence entry has its key before the picture and the comment
// after it, a log entry has comment and log entry id before the picture.
enum class EntryLayout { SequenceEntries, LogEntries };

QList<EntryRecord> readEntryList(const QByteArray& bytes, EntryLayout layout)
{
    const QString& format = layout == EntryLayout::SequenceEntries ? sequenceEntryListFormat : logEntryListFormat;
    QList<EntryRecord> records;
    QDataStream stream(bytes);
    qint32 count = 0;
    if (!readPayloadCount(stream, &count)) {
        warnPayload(format, "a count the data cannot hold", 0);
        return records;
    }
    // Each round fills a fresh record and appends it only once it is whole, so a break loses the
    // current record and keeps those before it.
    for (qint32 i = 0; i < count; ++i) {
        EntryRecord record;
        qint32 clipId = -1;
        bool pictureOk = true;
        stream >> clipId >> record.in >> record.out >> record.name;
        if (layout == EntryLayout::SequenceEntries) {
            qint32 key = -1;
            stream >> key;
            record.key = key;
            pictureOk = stream.status() == QDataStream::Ok && readPayloadPicture(stream, &record.thumbnail);
            stream >> record.comment;
        } else {
            qint32 logEntryId = -1;
            stream >> record.comment >> logEntryId;
            record.logEntryId = logEntryId;
            pictureOk = stream.status() == QDataStream::Ok && readPayloadPicture(stream, &record.thumbnail);
        }
        if (!pictureOk || stream.status() != QDataStream::Ok) {
            warnPayload(format, pictureOk ? "the data ends inside a record" : "a picture that is no sane PNG",
                        records.size());
            break;
        }
        record.clipId = clipId;
        records.append(record);
    }
    return records;
}

// Qt writes the flag and the PNG data here in the form readPayloadPicture looks for.
void writePayloadPicture(QDataStream& stream, const QImage& image)
{
    stream << image;
}

} // namespace

QByteArray writeSequenceEntryList(const QList<EntryRecord>& records)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << qint32(records.size());
    for (const EntryRecord& record : records) {
        // The casts fix each int at 32 bits, as the reader expects. A new field also has to go
        // into readEntryList and smallestEntryRecordBytes.
        stream << qint32(record.clipId) << record.in << record.out << record.name << qint32(record.key);
        writePayloadPicture(stream, record.thumbnail);
        stream << record.comment;
    }
    return bytes;
}

QList<EntryRecord> readSequenceEntryList(const QByteArray& bytes)
{
    return readEntryList(bytes, EntryLayout::SequenceEntries);
}

QByteArray writeLogEntryList(const QList<EntryRecord>& records)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << qint32(records.size());
    for (const EntryRecord& record : records) {
        stream << qint32(record.clipId) << record.in << record.out << record.name << record.comment
               << qint32(record.logEntryId);
        writePayloadPicture(stream, record.thumbnail);
    }
    return bytes;
}

QList<EntryRecord> readLogEntryList(const QByteArray& bytes)
{
    return readEntryList(bytes, EntryLayout::LogEntries);
}

QByteArray writeClipMark(const ClipMark& mark)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << qint32(mark.clipId) << mark.in << mark.out;
    writePayloadPicture(stream, mark.thumbnail);
    return bytes;
}

// There is one record and no count, so the result is the whole mark or nothing.
std::optional<ClipMark> readClipMark(const QByteArray& bytes)
{
    ClipMark mark;
    QDataStream stream(bytes);
    qint32 clipId = -1;
    stream >> clipId >> mark.in >> mark.out;
    const bool pictureOk = stream.status() == QDataStream::Ok && readPayloadPicture(stream, &mark.thumbnail);
    if (!pictureOk || stream.status() != QDataStream::Ok) {
        warnPayload(clipMarkFormat, pictureOk ? "the data ends inside the record" : "a picture that is no sane PNG", 0);
        return std::nullopt;
    }
    mark.clipId = clipId;
    return mark;
}

QList<int> readIntList(const QByteArray& bytes, const QString& format)
{
    QList<int> values;
    // Ten bytes give two ints and a warning about two trailing bytes. Values are passed on
    // unchecked, zero and negative ones too; judging them is left to the caller.
    const int whole = bytes.size() / 4;
    if (whole * 4 != bytes.size())
        qCWarning(lcSequences).noquote() << "DropPayloads: ignoring" << bytes.size() - whole * 4 << "trailing bytes of"
                                         << format;
    values.reserve(whole);
    QDataStream stream(bytes);
    for (int i = 0; i < whole; ++i) {
        qint32 value = 0;
        stream >> value;
        values.append(value);
    }
    return values;
}

} // namespace Browser::DropPayloads
