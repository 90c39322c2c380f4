#include "assetio/AssetCsv.h"
#include "assets/clip/Clip.h"
#include "core/settings/Settings.h"
#include "core/text/CSVReader.h"
#include "interchange/dragout/ClipRecords.h"
#include "interchange/fcpxml/InterchangeFormatX.h"
#include "interchange/xmeml/InterchangeFormat5to7.h"
#include "playback/FrameInput.h"
#include "playback/HttpFileStreamer.h"
#include "playback/MediaPlayerThread.h"
#include "playback/MediaPlayerWidget.h"
#include "playback/PlaybackSettings.h"
#include "playback/audio/OpenAlSystem.h"
#include "playback/cache/ProxyFileCache.h"
#include "records/clip/ClipData.h"
#include "testing/SystemPython.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/interchange/InterchangeChecks.h"
#include "testing/media/MediaFixtures.h"
#include "testing/records/ClipBuilder.h"
#include "testing/services/ServicePlacement.h"
#include "testing/services/StandInFilesService.h"
#include "widgets/buttons/ImageButton.h"
#include "widgets/time/TimeDisplayWidget.h"
#include "widgets/transport/TransportControls.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonObject>
#include <QtCore/QMutex>
#include <QtCore/QProcess>
#include <QtCore/QStringList>
#include <QtTest/QTest>
#include <QtXml/QDomDocument>

#include <functional>
#include <optional>

namespace ClipEndsTests {

// The warnings logged while a test watches, passed on to the handler before.
class WarningWatch
{
public:
    WarningWatch()
    {
        s_seen.clear();
        s_previous = qInstallMessageHandler(&WarningWatch::handle);
    }
    ~WarningWatch() { qInstallMessageHandler(s_previous); }
    static QStringList seen()
    {
        QMutexLocker locker(&s_lock);
        return s_seen;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (type == QtWarningMsg || type == QtCriticalMsg) {
            QMutexLocker locker(&s_lock);
            s_seen.append(message);
        }
        if (s_previous)
            s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QMutex s_lock;
    static inline QStringList s_seen;
};

// A clip whose record is made as a scan makes it: its start, and its end from the frame count.
Quarn::ClipPtr endsClip(int clipId, const Media::FrameRate& rate, int frames, const QString& proxy)
{
    return Testing::ClipBuilder(clipId)
        .named(QStringLiteral("ends%1").arg(clipId))
        .rate(rate)
        .size(Media::FrameSize(64, 48))
        .frames(frames)
        .proxy(proxy)
        .clip();
}

// The "Duration" cell of the clip's CSV line as Python's csv module reads it.
QString csvDuration(const Quarn::ClipData& record)
{
    CSVReader table;
    AssetIO::ExportOptions options;
    AssetIO::clipsToCSV(table, options);
    AssetIO::clipToCSV(table, record, options);
    QProcess python;
    python.start(Testing::systemPython(),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, sys\n"
                                 "rows = [r for r in csv.reader(sys.stdin) if r and not r[0].startswith('#')]\n"
                                 "print(rows[1][rows[0].index('Duration')])\n")});
    python.write(table.toByteArray());
    python.closeWriteChannel();
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return QStringLiteral("python failed: ") + QString::fromUtf8(python.readAllStandardError());
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

// Frames of an FCPXML time ("1001/24000s", "3s") at the rate.
qint64 fcpxmlFrames(const QString& time, const Media::FrameRate& rate)
{
    const QStringList parts = time.chopped(1).split(QLatin1Char('/'));
    const qint64 numerator = parts.value(0).toLongLong();
    const qint64 denominator = parts.size() > 1 ? parts.at(1).toLongLong() : 1;
    return numerator * rate.numerator() / (denominator * rate.denominator());
}

// The proxies at four rates, from their record to what the player, the time display, the CSV export
// and the interchange documents of a drag make of it: every length is ffprobe's frame count.
class ClipEndsTest : public QObject
{
    Q_OBJECT

private:
    Testing::TemporaryFolder m_served;
    Testing::TemporaryFolder m_cacheHome;
    QByteArray m_previousCacheHome;
    std::unique_ptr<OpenAlSystem> m_audio;
    std::unique_ptr<Testing::StandInFilesService> m_files;
    std::optional<Testing::ServicePlacement> m_filesPlacement;
    std::unique_ptr<ProxyFileCache> m_cache;

    // Serves a fixture as a proxy file of the given name.
    bool serve(const QString& fixture, const QString& name)
    {
        const QString shard = QStringLiteral("proxy/proxy-") + name.section(QLatin1Char('.'), 0, 0).right(2);
        return QDir(m_served.path()).mkpath(shard)
            && QFile::copy(Testing::MediaFixtures::path(fixture), m_served.filePath(shard + QLatin1Char('/') + name));
    }

    // A streamer of the clip on a widget, under a transport bar.
    struct Playing
    {
        MediaPlayerWidget widget{nullptr};
        HttpFileStreamer player{&widget, nullptr};
        TransportControls bar;

        explicit Playing(const Quarn::ClipPtr& clip)
        {
            player.setClip(clip);
            if (!player.isOpen())
                return;
            widget.setControlInterface(&player);
            bar.setPreviewInterface(&player);
        }
        ~Playing()
        {
            bar.setPreviewInterface(nullptr);
            widget.setControlInterface(nullptr);
        }
        // Starts the transport with `start` and waits until it has reached `end` and stopped there by
        // itself, the bar lighting none of its buttons.
        bool playsTo(const Media::Timecode& end, const std::function<void()>& start)
        {
            start();
            if (!QTest::qWaitFor([&] { return player.currentTime() == end; }, 10000))
                return false;
            if (!QTest::qWaitFor([&] { return player.state() == PreviewInterface::Stopped; }, 10000))
                return false;
            for (const QString& name : {QStringLiteral("play"), QStringLiteral("rewind"), QStringLiteral("forward")}) {
                if (!QTest::qWaitFor([&] { return !bar.findChild<ImageButton*>(name)->isActive(); }, 5000))
                    return false;
            }
            return player.currentTime() == end;
        }
        // No jump waits on the clock, none is being applied.
        bool settled() const { return widget.clock()->requestedPosition() < 0; }
    };

private slots:
    void initTestCase()
    {
        // OpenAL's silent output: a test machine has no sound card.
        qputenv("ALSOFT_DRIVERS", "null");
        m_audio = std::make_unique<OpenAlSystem>();
        Settings::instance()->setValue(Playback::SettingsKeys::noGl(), true, Settings::Level::Override);
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
        m_previousCacheHome = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cacheHome.path()));
        m_files = std::make_unique<Testing::StandInFilesService>(m_served.path());
        m_filesPlacement.emplace(Quarn::Service::FilesHttp, m_files->port(),
                                 Testing::ServicePlacement::Scheme::ClientsOwn);
        m_cache = std::make_unique<ProxyFileCache>();
    }
    void cleanupTestCase()
    {
        m_cache.reset();
        m_filesPlacement.reset();
        m_files.reset();
        m_audio.reset();
        qputenv("XDG_CACHE_HOME", m_previousCacheHome);
    }

    void lengthsAreTheFrameCount_data()
    {
        QTest::addColumn<int>("clipId");
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<Media::FrameRate>("rate");
        QTest::newRow("23.976") << 71 << "ends-23976.mp4" << Media::FrameRate(24000, 1001, false);
        QTest::newRow("25") << 72 << "ends-25.mp4" << Media::FrameRate(25, 1, false);
        QTest::newRow("29.97 drop-frame") << 73 << "ends-2997df.mp4" << Media::FrameRate(30000, 1001, true);
        QTest::newRow("50") << 74 << "ends-50.mp4" << Media::FrameRate(50, 1, false);
    }
    void lengthsAreTheFrameCount()
    {
        QFETCH(int, clipId);
        QFETCH(QString, fixture);
        QFETCH(Media::FrameRate, rate);
        const int frames = Testing::MediaFixtures::probeStream(Testing::MediaFixtures::path(fixture))
                               .value(QStringLiteral("nb_frames"))
                               .toString()
                               .toInt();
        QVERIFY(frames > 1);
        const QString proxy = QStringLiteral("ends%1ab.mp4").arg(clipId);
        QVERIFY(serve(fixture, proxy));
        const Quarn::ClipPtr clip = endsClip(clipId, rate, frames, proxy);
        const Media::Timecode start = clip->startTimecode();
        const Media::Timecode length = Media::Timecode::fromFrameCount(frames, rate);

        // The clip, the time display beside the player (in and out of the clip) and the CSV export.
        QCOMPARE(clip->timecodePeriod().frameCountInclusive(), frames);
        TimeDisplayWidget display(nullptr, TimeDisplayWidget::DurationToOut);
        display.setInTime(clip->inOutPeriod().start());
        display.setOutTime(clip->inOutPeriod().end());
        QCOMPARE(display.duration(), length);
        const QString csvText = csvDuration(clip->data());
        QVERIFY2(Media::Timecode::fromString(csvText, Media::Timecode::FormatWithRate).toFrameCount() == frames,
                 qPrintable(csvText));

        // What a drag of the clip writes: the media's duration in both interchange formats.
        FCPClipData dragged = DragOut::createSubClip(clip, {});
        dragged.isMasterClip = true;
        const QByteArray xmemlBytes = NLE::FCP::InterchangeFormat5to7().clipDocument(dragged);
        const QByteArray fcpxmlBytes = NLE::FCP::InterchangeFormatX().clipDocument(dragged);
        QCOMPARE(Testing::interchangeDocumentsProblems(
                     {{QStringLiteral("xmeml"), xmemlBytes, QStringLiteral("xmeml-fcp.rng")},
                      {QStringLiteral("fcpxml"), fcpxmlBytes, QStringLiteral("fcpxml-1.5.rng")}}),
                 QString());
        QDomDocument xmeml;
        QVERIFY(xmeml.setContent(xmemlBytes));
        const QDomElement file = xmeml.elementsByTagName(QStringLiteral("file")).at(0).toElement();
        QCOMPARE(file.firstChildElement(QStringLiteral("duration")).text().toInt(), frames);
        QDomDocument fcpxml;
        QVERIFY(fcpxml.setContent(fcpxmlBytes));
        const QDomElement asset = fcpxml.elementsByTagName(QStringLiteral("asset")).at(0).toElement();
        QCOMPARE(fcpxmlFrames(asset.attribute(QStringLiteral("duration")), rate), qint64(frames));

        // The player: as long as the proxy, its end the last frame ffmpeg counts.
        WarningWatch warnings;
        Playing playing(clip);
        HttpFileStreamer& player = playing.player;
        QVERIFY(player.isOpen());
        QCOMPARE(player.duration(), qint64(frames));
        QCOMPARE(player.outFrame(), qint64(frames - 1));
        QCOMPARE(player.input()->frameCount(), frames);
        player.toEnd();
        QTRY_COMPARE(player.currentTime(), start.addFrames(frames - 1));

        // Played forward from half a second before the end, it stops on the last frame.
        player.framesBack(12);
        QTRY_COMPARE(player.currentTime(), start.addFrames(frames - 13));
        QVERIFY(playing.playsTo(start.addFrames(frames - 1), [&] { player.play(); }));
        // Backward from near the start it stops on the first.
        player.framesBack(frames - 13);
        QTRY_COMPARE(player.currentTime(), start.addFrames(12));
        QVERIFY(playing.playsTo(start, [&] { player.rewind(); }));
        QCOMPARE(warnings.seen(), QStringList());
    }

    // A record that claims a frame more than its proxy holds (as the demo's did): the player keeps to
    // the proxy with one warning, stops on its last frame, and a seek past it is refused quietly.
    void recordPastTheMediaIsClamped()
    {
        const QString fixture = QStringLiteral("ends-25.mp4");
        const int frames = Testing::MediaFixtures::probeStream(Testing::MediaFixtures::path(fixture))
                               .value(QStringLiteral("nb_frames"))
                               .toString()
                               .toInt();
        const QString proxy = QStringLiteral("ends90cd.mp4");
        QVERIFY(serve(fixture, proxy));
        const Quarn::ClipPtr clip = endsClip(90, Media::FrameRate(25, 1, false), frames + 1, proxy);
        const Media::Timecode start = clip->startTimecode();
        WarningWatch warnings;
        Playing playing(clip);
        HttpFileStreamer& player = playing.player;
        QVERIFY(player.isOpen());
        QCOMPARE(warnings.seen().size(), 1);
        QVERIFY2(warnings.seen().first().contains(QLatin1String("past the last frame of its proxy")),
                 qPrintable(warnings.seen().first()));
        QCOMPARE(player.duration(), qint64(frames));
        QCOMPARE(player.outFrame(), qint64(frames - 1));

        player.toEnd();
        QTRY_COMPARE(player.currentTime(), start.addFrames(frames - 1));
        player.framesBack(12);
        QTRY_COMPARE(player.currentTime(), start.addFrames(frames - 13));
        QVERIFY(playing.playsTo(start.addFrames(frames - 1), [&] { player.play(); }));

        player.seek(start.addFrames(frames + 10));
        QTRY_VERIFY(playing.settled());
        QCOMPARE(player.currentTime(), start.addFrames(frames - 1));
        QCOMPARE(warnings.seen().size(), 1);
    }
};

} // namespace ClipEndsTests

using ClipEndsTests::ClipEndsTest;
RIZIVE_TEST(ClipEndsTest)
#include "ClipEndsTest.moc"
