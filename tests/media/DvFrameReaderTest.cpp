#include "media/reader/ffmpeg/DvFrameReader.h"

#include "core/filetype/FileType.h"
#include "media/reader/ffmpeg/AvFormatContainer.h"
#include "media/reader/ffmpeg/AvFormatPacket.h"
#include "media/reader/ffmpeg/AvFormatStream.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QLoggingCategory>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/dv_profile.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

#include <cstring>
#include <functional>
#include <optional>

namespace DvFrameReaderTests {

using Testing::MediaFixtures::path;

// libavformat's raw DV demuxer on a file, its streams found.
struct DvContext
{
    explicit DvContext(const QString& file)
    {
        if (avformat_open_input(&context, QFile::encodeName(file).constData(), av_find_input_format("dv"), nullptr) < 0)
            context = nullptr;
        else if (avformat_find_stream_info(context, nullptr) < 0)
            avformat_close_input(&context);
    }
    ~DvContext() { avformat_close_input(&context); }
    DvContext(const DvContext&) = delete;
    DvContext& operator=(const DvContext&) = delete;

    AVFormatContext* context = nullptr;
};

QString describe(const AVPacket* packet)
{
    bool padded = true;
    for (int i = 0; i < AV_INPUT_BUFFER_PADDING_SIZE; ++i)
        padded = padded && packet->data[packet->size + i] == 0;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(packet->data), packet->size);
    return QStringLiteral("stream %1 pts %2 dts %3 duration %4 flags %5 pos %6 size %7 %8%9")
        .arg(packet->stream_index)
        .arg(packet->pts)
        .arg(packet->dts)
        .arg(packet->duration)
        .arg(packet->flags)
        .arg(packet->pos)
        .arg(packet->size)
        .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()),
             padded ? QString() : QStringLiteral(" unpadded"));
}

// Errors by their place alone: libavformat's codes for a broken frame differ between versions.
const QString ReadError = QStringLiteral("error");

// Every packet `read` hands out, of the streams below `streams`, and every error, to the end of the
// file or the third error in a row (libavformat's DV demuxer reads no more after a frame it finds
// no profile for).
QStringList readAll(const std::function<int(AVPacket*)>& read, int streams)
{
    QStringList packets;
    AVPacket* packet = av_packet_alloc();
    int errors = 0;
    while (packet && packets.size() < 100000) {
        const int result = read(packet);
        if (result == AVERROR_EOF)
            break;
        if (result < 0) {
            packets.append(ReadError);
            if (++errors == 3)
                break;
            continue;
        }
        errors = 0;
        if (packet->stream_index < streams)
            packets.append(describe(packet));
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    return packets;
}

// libavformat's packets from `frame` on (as after the container's seek), of the streams it found on
// opening the file; empty when it cannot open it.
QStringList libavformatPackets(const QString& file, int64_t frame = 0)
{
    DvContext dv(file);
    if (!dv.context || av_seek_frame(dv.context, 0, frame, AVSEEK_FLAG_ANY | AVSEEK_FLAG_BACKWARD) < 0)
        return {};
    AVFormatContext* context = dv.context;
    return readAll([context](AVPacket* packet) { return av_read_frame(context, packet); }, int(context->nb_streams));
}

// The reader's packets from `frame` on; null when it declines the file.
std::optional<QStringList> readerPackets(const QString& file, int64_t frame = 0)
{
    DvContext dv(file);
    std::unique_ptr<Media::DvFrameReader> reader = Media::DvFrameReader::open(dv.context);
    if (!reader || !reader->seek(frame))
        return std::nullopt;
    Media::DvFrameReader* frames = reader.get();
    return readAll([frames](AVPacket* packet) { return frames->read(packet); }, int(dv.context->nb_streams));
}

void compareLists(const QStringList& ours, const QStringList& expected)
{
    QVERIFY(!expected.isEmpty());
    for (int i = 0; i < qMin(ours.size(), expected.size()); ++i) {
        if (ours.at(i) != expected.at(i))
            QFAIL(qPrintable(
                QStringLiteral("packet %1: ours %2, libavformat's %3").arg(i).arg(ours.at(i), expected.at(i))));
    }
    QCOMPARE(ours.size(), expected.size());
}

QByteArray readFile(const QString& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

bool writeFile(const QString& file, const QByteArray& bytes)
{
    QFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

int frameSizeOf(const QByteArray& bytes)
{
    const AVDVProfile* profile = bytes.size() >= DV_PROFILE_BYTES
        ? av_dv_frame_profile(nullptr, reinterpret_cast<const uint8_t*>(bytes.constData()), DV_PROFILE_BYTES)
        : nullptr;
    return profile ? profile->frame_size : 0;
}

// A change to a frame of a DV file: its bytes, its number and a seeded generator.
using FrameEdit = std::function<void(uint8_t* frame, int frameSize, int number, QRandomGenerator& random)>;

} // namespace DvFrameReaderTests

Q_DECLARE_METATYPE(DvFrameReaderTests::FrameEdit)

namespace DvFrameReaderTests {

// Applies `change` to each copy of the AAUX source pack (the pack's five bytes) in the frame.
FrameEdit eachSourcePack(const std::function<void(uint8_t* pack, QRandomGenerator& random)>& change)
{
    return [change](uint8_t* frame, int, int, QRandomGenerator& random) {
        for (int sequence = 0; sequence < 10; ++sequence) {
            uint8_t* pack = frame + 6 * 80 + 3 + sequence * 12000 + (sequence & 1 ? 0 : 3 * 16 * 80);
            if (pack[0] == 0x50)
                change(pack, random);
        }
    };
}

// The fields of the source pack: the samples above the minimum, the layout, the rate and the
// quantisation.
FrameEdit sourcePackFields(int rate, int quantisation, int layout = -1)
{
    return eachSourcePack([rate, quantisation, layout](uint8_t* pack, QRandomGenerator&) {
        pack[4] = uint8_t((pack[4] & 0xc0) | rate << 3 | quantisation);
        if (layout >= 0)
            pack[3] = uint8_t((pack[3] & 0xe0) | layout);
    });
}

// Sound samples of every audio block marked as errors (0x8000, or 0x800 read as 12-bit).
FrameEdit errorSamples(const FrameEdit& then = {})
{
    return [then](uint8_t* frame, int frameSize, int number, QRandomGenerator& random) {
        for (int sequence = 0; (sequence + 1) * 12000 <= frameSize; ++sequence) {
            for (int block = 0; block < 9; ++block) {
                uint8_t* audio = frame + sequence * 12000 + 6 * 80 + block * 16 * 80;
                for (int d = 8; d + 2 < 80; d += 6) {
                    audio[d] = 0x80;
                    audio[d + 1] = 0x00;
                }
            }
        }
        if (then)
            then(frame, frameSize, number, random);
    };
}

class DvFrameReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("media.*=false"));
        av_log_set_level(AV_LOG_QUIET);
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
        QVERIFY(m_folder.isValid());
    }

    void packetsAreLibavformats_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<FrameEdit>("edit");
        const FrameEdit none;
        QTest::newRow("PAL, 48 kHz") << "pal.dv" << none;
        QTest::newRow("NTSC, 48 kHz") << "ntsc.dv" << none;
        QTest::newRow("50 Mbit/s, two stereo pairs") << "dv50-two-pairs.dv" << none;
        QTest::newRow("100 Mbit/s 1080i, four stereo pairs") << "dv100-1080i-sound.dv" << none;
        QTest::newRow("100 Mbit/s 1080i, source packs at random")
            << "dv100-1080i-sound.dv" << eachSourcePack([](uint8_t* pack, QRandomGenerator& random) {
                   for (int i = 1; i < 5; ++i)
                       pack[i] = uint8_t(random.bounded(256));
               });
        // ffmpeg writes DV sound at 48 kHz only: the other forms are the same frames with their
        // source packs rewritten, read by both.
        QTest::newRow("PAL, 44.1 kHz") << "pal.dv" << sourcePackFields(1, 0);
        QTest::newRow("NTSC, 32 kHz") << "ntsc.dv" << sourcePackFields(2, 0);
        QTest::newRow("PAL, 12-bit, 4 channels at 32 kHz") << "pal.dv" << sourcePackFields(2, 1, 0);
        QTest::newRow("NTSC, 12-bit, 4 channels at 32 kHz") << "ntsc.dv" << sourcePackFields(2, 1, 0);
        QTest::newRow("NTSC, 12-bit at 48 kHz") << "ntsc.dv" << sourcePackFields(0, 1, 0);
        QTest::newRow("50 Mbit/s, 12-bit") << "dv50-two-pairs.dv" << sourcePackFields(2, 1);
        QTest::newRow("error samples") << "pal.dv" << errorSamples();
        QTest::newRow("error samples, 12-bit") << "ntsc.dv" << errorSamples(sourcePackFields(2, 1, 0));
        QTest::newRow("no source pack") << "pal.dv"
                                        << eachSourcePack([](uint8_t* pack, QRandomGenerator&) { pack[0] = 0xff; });
        // Every field of the source pack at random in each frame: unknown rates, layouts and
        // quantisations, sample counts past the minimum, layouts of eight channels.
        QTest::newRow("source packs at random")
            << "pal.dv" << eachSourcePack([](uint8_t* pack, QRandomGenerator& random) {
                   for (int i = 1; i < 5; ++i)
                       pack[i] = uint8_t(random.bounded(256));
               });
        QTest::newRow("NTSC source packs at random")
            << "ntsc.dv" << eachSourcePack([](uint8_t* pack, QRandomGenerator& random) {
                   for (int i = 1; i < 5; ++i)
                       pack[i] = uint8_t(random.bounded(256));
               });
        // Bytes at random all over each frame after the first, DIF block headers included.
        QTest::newRow("bytes at random") << "pal.dv"
                                         << FrameEdit(
                                                [](uint8_t* frame, int size, int number, QRandomGenerator& random) {
                                                    for (int i = 0; number > 0 && i < 200; ++i)
                                                        frame[random.bounded(size)] = uint8_t(random.bounded(256));
                                                });
        QTest::newRow("frame headers at random")
            << "ntsc.dv" << FrameEdit([](uint8_t* frame, int, int number, QRandomGenerator& random) {
                   for (int i = 0; number > 0 && i < 8; ++i)
                       frame[random.bounded(6 * 80)] = uint8_t(random.bounded(256));
               });
    }

    // Every packet (stream, times, duration, flags, position, size, bytes, zeroed padding) and
    // every error is libavformat's, from the first frame.
    void packetsAreLibavformats()
    {
        QFETCH(QString, name);
        QFETCH(FrameEdit, edit);
        QString file = path(name);
        if (edit) {
            QByteArray bytes = readFile(file);
            const int frameSize = frameSizeOf(bytes);
            QVERIFY(frameSize > 0);
            QRandomGenerator random(89);
            for (int at = 0, number = 0; at + frameSize <= bytes.size(); at += frameSize, ++number)
                edit(reinterpret_cast<uint8_t*>(bytes.data()) + at, frameSize, number, random);
            file = m_folder.filePath(QStringLiteral("edited.dv"));
            QVERIFY(writeFile(file, bytes));
        }
        const std::optional<QStringList> ours = readerPackets(file);
        QVERIFY(ours);
        compareLists(*ours, libavformatPackets(file));
    }

    void changesOfProfile()
    {
        // NTSC frames then PAL frames: the first PAL frame, read at NTSC's size, fails and the
        // reading goes on at PAL's size, here from a whole PAL frame (the broken one is the start
        // of one, the whole file follows). The NTSC part is longer than libavformat's stream
        // analysis reads, which would otherwise leave its demuxer at PAL's size for the first frames.
        const QString file = m_folder.filePath(QStringLiteral("spliced.dv"));
        const QByteArray ntsc = readFile(path(QStringLiteral("ntsc.dv")));
        const QByteArray pal = readFile(path(QStringLiteral("pal.dv")));
        QVERIFY(writeFile(file, ntsc + ntsc + pal.left(ntsc.size() / 30) + pal));
        const std::optional<QStringList> ours = readerPackets(file);
        QVERIFY(ours);
        QVERIFY(ours->join(u'\n').contains(ReadError));
        compareLists(*ours, libavformatPackets(file));
    }

    void truncatedFileEndsWithAnError_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("extra");
        QTest::newRow("PAL, half a frame") << "pal.dv" << 10 << 72000;
        QTest::newRow("NTSC, a byte short") << "ntsc.dv" << 29 << 119999;
        QTest::newRow("within the first blocks") << "pal.dv" << 3 << 100;
        QTest::newRow("the first frame cut") << "ntsc.dv" << 0 << 60000;
    }

    // libavformat fills the missing end of the last frame with bytes of the frame before; the
    // reader hands out every whole frame, then an error, then the end.
    void truncatedFileEndsWithAnError()
    {
        QFETCH(QString, name);
        QFETCH(int, frames);
        QFETCH(int, extra);
        const QByteArray bytes = readFile(path(name));
        const int frameSize = frameSizeOf(bytes);
        QVERIFY(frameSize > 0);
        const QString whole = m_folder.filePath(QStringLiteral("whole.dv"));
        const QString cut = m_folder.filePath(QStringLiteral("cut.dv"));
        QVERIFY(writeFile(whole, bytes.left(frames * frameSize)));
        QVERIFY(writeFile(cut, bytes.left(frames * frameSize + extra)));
        const std::optional<QStringList> ours = readerPackets(cut);
        if (frames == 0) {
            // Too short for libavformat to find the streams, or the reader declines it.
            QVERIFY(!ours || *ours == QStringList{ReadError});
            return;
        }
        QVERIFY(ours);
        compareLists(*ours, libavformatPackets(whole) << ReadError);
    }

    void seeksLandWhereLibavformatsDo_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("frame");
        QTest::newRow("PAL, the start") << "pal.dv" << 0;
        QTest::newRow("PAL, frame 7") << "pal.dv" << 7;
        QTest::newRow("PAL, the last frame") << "pal.dv" << 24;
        QTest::newRow("PAL, past the end") << "pal.dv" << 40;
        QTest::newRow("PAL, before the start") << "pal.dv" << -3;
        QTest::newRow("NTSC, frame 13") << "ntsc.dv" << 13;
        QTest::newRow("two pairs, frame 20") << "dv50-two-pairs.dv" << 20;
    }

    void seeksLandWhereLibavformatsDo()
    {
        QFETCH(QString, name);
        QFETCH(int, frame);
        const std::optional<QStringList> ours = readerPackets(path(name), frame);
        QVERIFY(ours);
        compareLists(*ours, libavformatPackets(path(name), frame));
    }

    // The container's seek and the reads after it, through the reader, give libavformat's packets.
    void containerSeeksThroughTheReader()
    {
        MediaFileSet set;
        set.setPrimary(QUrl::fromLocalFile(path(QStringLiteral("dv50-two-pairs.dv"))));
        set.setContainerType(FileType::fromSuffix(QStringLiteral("dv")));
        Media::AvFormatContainer container(set);
        QVERIFY(container.initialize());
        QCOMPARE(container.audioStreamCount(), 2);
        for (const int frame : {9, 3, 24}) {
            QVERIFY(container.seek(frame));
            QStringList ours;
            do {
                for (int i = 0; i < 3; ++i) {
                    auto* stream = i == 0 ? dynamic_cast<Media::AvFormatStream*>(container.videoStream(0))
                                          : dynamic_cast<Media::AvFormatStream*>(container.audioStream(i - 1));
                    QVERIFY(stream);
                    Media::StreamPacketBuffer& buffer = stream->buffer();
                    while (buffer.hasUnconsumed()) {
                        const auto* packet
                            = dynamic_cast<const Media::AvFormatPacket*>(buffer.packet(buffer.current()));
                        QVERIFY(packet);
                        // Small packets were copied out of the record: their bytes and its fields.
                        AVPacket* copy = av_packet_alloc();
                        QVERIFY(copy && av_new_packet(copy, packet->size()) == 0);
                        QVERIFY(av_packet_copy_props(copy, packet->avPacket()) == 0);
                        const Mem::ReadAccess bytes = packet->data().read();
                        std::memcpy(copy->data, bytes.constData(), size_t(bytes.length()));
                        ours.append(describe(copy));
                        av_packet_free(&copy);
                        buffer.consume(packet->size());
                    }
                }
            } while (container.readPacket());
            QVERIFY(!container.readFailed());
            compareLists(ours, libavformatPackets(path(QStringLiteral("dv50-two-pairs.dv")), frame));
        }
    }

    void declinesWhatItDoesNotRead()
    {
        QVERIFY(!Media::DvFrameReader::open(nullptr));
        AVFormatContext* context = nullptr;
        QCOMPARE(avformat_open_input(&context, QFile::encodeName(path(QStringLiteral("avi-dv-pcm.avi"))).constData(),
                                     nullptr, nullptr),
                 0);
        QVERIFY(avformat_find_stream_info(context, nullptr) >= 0);
        QVERIFY(!Media::DvFrameReader::open(context));
        avformat_close_input(&context);
    }

private:
    QTemporaryDir m_folder;
};

} // namespace DvFrameReaderTests

using DvFrameReaderTests::DvFrameReaderTest;
RIZIVE_TEST(DvFrameReaderTest)
#include "DvFrameReaderTest.moc"
