#include "media/reader/decoding/mainconcept/H264RunUpPlan.h"

#include "core/mem/Block.h"
#include "core/mem/Section.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/media/AvPackets.h"
#include "testing/media/FfmpegFixtures.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QMap>
#include <QtCore/QMutex>
#include <QtCore/QProcess>
#include <QtTest/QTest>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

#include <memory>
#include <vector>

namespace {

using AccessUnit = Testing::AvPackets::Packet;

QMutex logLock;
QStringList* decoderMessages = nullptr;

// The decoder's complaints, which a stand-in must never cause.
void noteMessage(void*, int level, const char* format, va_list arguments)
{
    if (level > AV_LOG_WARNING)
        return;
    char line[1024];
    vsnprintf(line, sizeof line, format, arguments);
    QMutexLocker locker(&logLock);
    if (decoderMessages)
        decoderMessages->append(QString::fromUtf8(line).trimmed());
}

struct Decoded
{
    // A digest of each picture by its time.
    QMap<qint64, QByteArray> pictures;
    // The times of the pictures in the order they came out, and for each the number of units sent
    // by then.
    QList<qint64> order;
    QList<int> sentBy;
};

// Decodes `units` as given with two frame threads, as the players do on two cores.
Decoded decode(const std::vector<AccessUnit>& units, QStringList* messages)
{
    Decoded decoded;
    QMap<qint64, QByteArray>& pictures = decoded.pictures;
    int sent = 0;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    context->thread_count = 2;
    context->thread_type = FF_THREAD_FRAME;
    {
        QMutexLocker locker(&logLock);
        decoderMessages = messages;
    }
    av_log_set_callback(noteMessage);
    avcodec_open2(context, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const auto take = [&] {
        while (avcodec_receive_frame(context, frame) == 0) {
            QCryptographicHash hash(QCryptographicHash::Md5);
            for (int plane = 0; plane < 3; ++plane) {
                const int lines = plane == 0 ? frame->height : (frame->height + 1) / 2;
                const int width = plane == 0 ? frame->width : (frame->width + 1) / 2;
                for (int y = 0; y < lines; ++y)
                    hash.addData(reinterpret_cast<const char*>(frame->data[plane] + y * frame->linesize[plane]), width);
            }
            pictures.insert(frame->pts, hash.result());
            decoded.order.append(frame->pts);
            decoded.sentBy.append(sent);
            av_frame_unref(frame);
        }
    };
    for (const AccessUnit& unit : units) {
        av_new_packet(packet, unit.bytes.size());
        memcpy(packet->data, unit.bytes.constData(), size_t(unit.bytes.size()));
        packet->pts = unit.pts;
        avcodec_send_packet(context, packet);
        av_packet_unref(packet);
        ++sent;
        take();
    }
    avcodec_send_packet(context, nullptr);
    take();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    av_log_set_callback(av_log_default_callback);
    QMutexLocker locker(&logLock);
    decoderMessages = nullptr;
    return decoded;
}

bool run(const QString& program, const QStringList& arguments, QString* error)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = program + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAll());
        return false;
    }
    return true;
}

const QString noisyPicture = QStringLiteral("testsrc=size=128x96:rate=25:duration=2.4,noise=alls=30:allf=t");

} // namespace

// A seek's run-up with stand-ins for the references nothing after the picture sought is decoded
// from: that picture and every later one must be the pictures of the run-up as stored, whichever
// encoder wrote the stream and however it uses its references, and the decoder must have nothing
// to complain of.
class H264RunUpPlanTest : public QObject
{
    Q_OBJECT

private slots:
    void laterPicturesAreUnchanged_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QStringList>("arguments");
        // Whether the plan must find stand-ins for some of the pictures sought.
        QTest::addColumn<bool>("standsIn");
        // Whether some run-ups must get fillers: where the stream has B pictures, so that the
        // decoder holds pictures back, and its sequence says how many.
        QTest::addColumn<bool>("fills");
        const QStringList x264{QStringLiteral("-c:v"),    QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
                               QStringLiteral("yuv420p"), QStringLiteral("-g"),      QStringLiteral("24")};
        QTest::newRow("the benchmark's: veryfast, two B pictures")
            << "ffmpeg" << x264 + QStringList{"-preset", "veryfast", "-bf", "2"} << true << true;
        QTest::newRow("four references, three B pictures, a pyramid, weighted prediction")
            << "ffmpeg"
            << x264 + QStringList{"-refs", "4", "-bf", "3", "-weightp", "2", "-x264-params", "b-pyramid=normal"}
            << false << true;
        QTest::newRow("one reference, three B pictures, a pyramid, weighted prediction")
            << "ffmpeg"
            << x264 + QStringList{"-refs", "1", "-bf", "3", "-weightp", "2", "-x264-params", "b-pyramid=normal"} << true
            << true;
        QTest::newRow("two references, a pyramid, open groups")
            << "ffmpeg" << x264 + QStringList{"-refs", "2", "-bf", "3", "-x264-params", "b-pyramid=normal:open-gop=1"}
            << false << false;
        QTest::newRow("sixteen references")
            << "ffmpeg" << x264 + QStringList{"-refs", "16", "-bf", "3"} << false << true;
        QTest::newRow("four slices a picture")
            << "ffmpeg" << x264 + QStringList{"-preset", "veryfast", "-bf", "2", "-x264-params", "slices=4"} << true
            << true;
        QTest::newRow("CAVLC") << "ffmpeg" << x264 + QStringList{"-preset", "veryfast", "-bf", "2", "-coder", "0"}
                               << true << true;
        QTest::newRow("no B pictures") << "ffmpeg" << x264 + QStringList{"-bf", "0"} << false << false;
        QTest::newRow("interlaced, left alone")
            << "ffmpeg" << x264 + QStringList{"-bf", "2", "-flags", "+ildct+ilme", "-top", "1"} << false << false;
        QTest::newRow("x264's own tool, pyramid of three")
            << "x264" << QStringList{"--bframes", "3", "--b-pyramid", "normal", "--ref", "3", "--keyint", "24"} << false
            << true;
        QTest::newRow("x264's own tool, one reference")
            << "x264" << QStringList{"--bframes", "2", "--b-pyramid", "normal", "--ref", "1", "--keyint", "24"} << true
            << true;
        QTest::newRow("GStreamer's x264enc into qtmux")
            << "gstreamer"
            << QStringList{"x264enc", "key-int-max=24", "bframes=2", "b-adapt=false", "b-pyramid=true", "ref=1"} << true
            << true;
    }
    void laterPicturesAreUnchanged()
    {
        QFETCH(QString, writer);
        QFETCH(QStringList, arguments);
        QFETCH(bool, standsIn);
        QFETCH(bool, fills);
        Testing::TemporaryFolder folder;
        const QString path = folder.filePath(QStringLiteral("run-up.mov"));
        QString error;
        if (writer == QLatin1String("ffmpeg")) {
            QVERIFY2(
                Testing::FfmpegFixtures::make(path, QStringList{"-f", "lavfi", "-i", noisyPicture} + arguments, &error),
                qPrintable(error));
        } else if (writer == QLatin1String("x264")) {
            const QString raw = folder.filePath(QStringLiteral("picture.y4m"));
            const QString stream = folder.filePath(QStringLiteral("run-up.264"));
            QVERIFY2(Testing::FfmpegFixtures::make(
                         raw, QStringList{"-f", "lavfi", "-i", noisyPicture, "-pix_fmt", "yuv420p"}, &error),
                     qPrintable(error));
            QVERIFY2(run(QStringLiteral("x264"), arguments + QStringList{"--quiet", "-o", stream, raw}, &error),
                     qPrintable(error));
            QVERIFY2(Testing::FfmpegFixtures::make(path, QStringList{"-r", "25", "-i", stream, "-c", "copy"}, &error),
                     qPrintable(error));
        } else {
            QVERIFY2(run(QStringLiteral("gst-launch-1.0"),
                         QStringList{"-q", "videotestsrc", "num-buffers=60", "pattern=ball", "!",
                                     "video/x-raw,width=128,height=96,framerate=25/1", "!"}
                             + arguments
                             + QStringList{"!", "h264parse", "!", "qtmux", "!", "filesink", "location=" + path},
                         &error),
                     qPrintable(error));
        }
        const QList<AccessUnit> read = Testing::AvPackets::read(path, false, &error, true).packets;
        const std::vector<AccessUnit> units(read.begin(), read.end());
        QVERIFY(units.size() >= 48);
        QStringList messages;
        const QMap<qint64, QByteArray> stored = decode(units, &messages).pictures;
        QCOMPARE(stored.size(), int(units.size()));

        int planned = 0;
        int filled = 0;
        // Fillers have no time of their own: these mark them.
        constexpr qint64 fillerTime = -1000000;
        for (size_t start = 0; start < units.size(); ++start) {
            if (!units[start].keyFrame)
                continue;
            const size_t end = std::find_if(units.begin() + qint64(start) + 1, units.end(),
                                            [](const AccessUnit& unit) { return unit.keyFrame; })
                - units.begin();
            for (size_t wanted = start + 1; wanted < end; ++wanted) {
                // As the reader reads a run-up ahead: on past the picture sought while the units
                // show earlier pictures, through the first showing a later one.
                size_t last = wanted;
                while (last + 1 < units.size()) {
                    ++last;
                    if (units[last].pts > units[wanted].pts)
                        break;
                }
                std::vector<Mem::BlockPtr> blocks;
                std::vector<Mem::Section> sections;
                for (size_t i = start; i <= last; ++i) {
                    blocks.push_back(Mem::Block::create(units[i].bytes));
                    sections.emplace_back(blocks.back());
                }
                const Media::RunUpPlan plan = Media::planH264RunUp(sections, int(wanted - start));
                if (plan.standIns.empty() && plan.fillers.empty())
                    continue;
                if (!plan.standIns.empty()) {
                    QCOMPARE(plan.standIns.size(), sections.size());
                    ++planned;
                }
                std::vector<AccessUnit> fed(units.begin() + qint64(start), units.end());
                for (size_t i = 0; i < plan.standIns.size(); ++i) {
                    if (plan.standIns[i])
                        fed[i].bytes = Mem::Section(plan.standIns[i]).toByteArray();
                }
                int fillersSent = 0;
                if (!plan.fillers.empty()) {
                    QVERIFY(plan.fillersBefore > int(wanted - start) && plan.fillersBefore < int(sections.size()));
                    std::vector<AccessUnit> fillers;
                    for (const Mem::BlockPtr& filler : plan.fillers) {
                        AccessUnit unit;
                        unit.bytes = Mem::Section(filler).toByteArray();
                        unit.pts = fillerTime - qint64(fillers.size());
                        fillers.push_back(unit);
                    }
                    fed.insert(fed.begin() + plan.fillersBefore, fillers.begin(), fillers.end());
                    fillersSent = plan.fillersBefore + int(fillers.size());
                    ++filled;
                }
                QStringList planMessages;
                const Decoded decoded = decode(fed, &planMessages);
                const QMap<qint64, QByteArray>& pictures = decoded.pictures;
                const QString where
                    = QStringLiteral("picture sought at %1 of the group at %2, stand-ins for %3, %4 fillers")
                          .arg(wanted - start)
                          .arg(start)
                          .arg(std::count_if(plan.standIns.begin(), plan.standIns.end(),
                                             [](const Mem::BlockPtr& block) { return bool(block); }))
                          .arg(plan.fillers.size());
                QVERIFY2(planMessages.isEmpty(), qPrintable(where + ": " + planMessages.join(QStringLiteral("; "))));
                for (auto picture = stored.lowerBound(units[wanted].pts); picture != stored.end(); ++picture)
                    QVERIFY2(pictures.value(picture.key()) == picture.value(),
                             qPrintable(where + QStringLiteral(": picture at %1 differs").arg(picture.key())));
                if (plan.fillers.empty())
                    continue;
                // The fillers' pictures come out right after the one sought, in the order fed, and
                // that one comes out as soon as the frame threads have it: not once the unit after
                // the fillers is decoded.
                const int at = int(decoded.order.indexOf(units[wanted].pts));
                QVERIFY2(at >= 0, qPrintable(where + ": the picture sought did not come out"));
                QList<qint64> expected;
                for (size_t i = 0; i < plan.fillers.size(); ++i)
                    expected.append(fillerTime - qint64(i));
                QVERIFY2(decoded.order.mid(at + 1, expected.size()) == expected,
                         qPrintable(where + ": the fillers did not come out right after the picture sought"));
                QVERIFY2(std::count_if(decoded.order.begin(), decoded.order.end(),
                                       [&](qint64 time) { return time <= fillerTime; })
                             == expected.size(),
                         qPrintable(where));
                QVERIFY2(decoded.sentBy.at(at) <= fillersSent + 1,
                         qPrintable(where
                                    + QStringLiteral(": the picture sought came out after %1 units, the fillers "
                                                     "ending at %2")
                                          .arg(decoded.sentBy.at(at))
                                          .arg(fillersSent)));
            }
        }
        if (standsIn)
            QVERIFY2(planned > 0, "no run-up was planned");
        if (fills)
            QVERIFY2(filled > 0, "no run-up was given fillers");
    }

    // Cut, emptied or foreign bytes plan nothing, and never read past what they are given.
    void hostileRunUpsPlanNothing()
    {
        const QByteArray idr = QByteArray::fromHex("00000001674d401e") + QByteArray::fromHex("0000000168ee3c80")
            + QByteArray::fromHex("0000000165888400");
        const QList<QByteArray> runs{
            QByteArray(), QByteArray("\0\0\1", 3), idr.left(9),
            idr,          QByteArray(64, '\xff'),  QByteArray::fromHex("000001") + QByteArray(40, '\0')};
        for (const QByteArray& first : runs) {
            for (const QByteArray& second : runs) {
                std::vector<Mem::BlockPtr> blocks{Mem::Block::create(first), Mem::Block::create(second),
                                                  Mem::Block::create(second)};
                std::vector<Mem::Section> sections;
                for (const Mem::BlockPtr& block : blocks)
                    sections.emplace_back(block);
                for (const int wanted : {1, 2}) {
                    const Media::RunUpPlan plan = Media::planH264RunUp(sections, wanted);
                    QVERIFY(plan.standIns.empty() && plan.fillers.empty());
                }
            }
        }
    }
};

RIZIVE_TEST(H264RunUpPlanTest)
#include "H264RunUpPlanTest.moc"
