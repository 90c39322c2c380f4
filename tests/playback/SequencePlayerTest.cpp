#include "playback/sequence/SequencePlayer.h"

#include "PlaybackTestSupport.h"
#include "assets/clip/Clip.h"
#include "assets/sequence/Sequence.h"
#include "core/settings/Settings.h"
#include "playback/HttpFileStreamer.h"
#include "playback/ImagePlayer.h"
#include "playback/LocalFilePlayer.h"
#include "playback/MediaPlayerWidget.h"
#include "playback/PlaybackSettings.h"
#include "playback/audio/OpenAlSystem.h"
#include "playback/cache/ProxyFileCache.h"
#include "records/clip/ClipData.h"
#include "records/essence/AudioEssenceData.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/cluster/DemoLibrary.h"
#include "testing/media/MediaFixtures.h"
#include "testing/records/ClipBuilder.h"
#include "testing/services/ServicePlacement.h"
#include "testing/services/StandInFilesService.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QLatin1Char>
#include <QtCore/QLoggingCategory>
#include <QtCore/QMap>
#include <QtCore/QMessageLogContext>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QSize>
#include <QtCore/QtMessageHandler>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtTest/QTestData>

#include <optional>

namespace SequencePlayerTests {

const Media::FrameRate sequenceRate(25, 1, false);

Media::Timecode clipTc(int frame)
{
    return Media::Timecode::fromFrameCount(Media::Timecode(10, 0, 0, 0, sequenceRate).toFrameCount() + frame,
                                           sequenceRate);
}

// The debug and warning lines of the players' category, while it lives.
class PlayerLog
{
public:
    PlayerLog()
    {
        s_current = this;
        QLoggingCategory::setFilterRules(QStringLiteral("playback.players.debug=true"));
        m_previous = qInstallMessageHandler(&PlayerLog::handle);
    }
    ~PlayerLog()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QStringLiteral("playback.players.debug=false"));
        s_current = nullptr;
    }
    QStringList lines() const
    {
        QMutexLocker locker(&m_lock);
        return m_lines;
    }
    // Lines that begin with `text`.
    int count(const QString& text) const
    {
        int found = 0;
        for (const QString& line : lines())
            found += line.startsWith(text) ? 1 : 0;
        return found;
    }
    // The lines among `texts` in the order they came.
    QStringList among(const QStringList& texts) const
    {
        QStringList found;
        for (const QString& line : lines())
            if (texts.contains(line))
                found.append(line);
        return found;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        PlayerLog* log = s_current;
        if (log && context.category && qstrcmp(context.category, "playback.players") == 0) {
            QMutexLocker locker(&log->m_lock);
            log->m_lines.append(message);
        }
        // Debug lines stay quiet; the test's own handler checks the rest.
        if (log && type != QtDebugMsg && log->m_previous)
            log->m_previous(type, context, message);
    }

    static PlayerLog* s_current;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_lock;
    QStringList m_lines;
};
PlayerLog* PlayerLog::s_current = nullptr;

bool isRealPlayer(const ControlInterface* player)
{
    return qobject_cast<const HttpFileStreamer*>(player) || qobject_cast<const LocalFilePlayer*>(player);
}

QList<int> keysOf(const SequencePlayer& player)
{
    QList<int> keys;
    for (const SequencePlayer::EntryState& state : player.entryStates())
        keys.append(state.key);
    return keys;
}

// Mean difference of two pictures' samples, the first scaled to the second's size.
double pictureDistance(const QImage& shown, const QImage& reference)
{
    const QImage a = shown.convertToFormat(QImage::Format_RGB888).scaled(reference.size());
    const QImage b = reference.convertToFormat(QImage::Format_RGB888);
    qint64 sum = 0;
    for (int y = 0; y < b.height(); ++y) {
        const uchar* lineA = a.constScanLine(y);
        const uchar* lineB = b.constScanLine(y);
        for (int x = 0; x < b.width() * 3; ++x)
            sum += qAbs(int(lineA[x]) - int(lineB[x]));
    }
    return double(sum) / double(b.width() * b.height() * 3);
}

// The sequence player over the demo library's clips and proxies: the proxies come from the stand-in files
// service through the proxy cache the program installs; the clips are records of those media files.
class SequencePlayerTest : public QObject
{
    Q_OBJECT

private:
    Testing::TemporaryFolder m_folder;
    Testing::TemporaryFolder m_cacheHome;
    QString m_library;
    std::unique_ptr<OpenAlSystem> m_audio;
    std::unique_ptr<ProxyFileCache> m_cache;
    std::unique_ptr<Testing::StandInFilesService> m_files;
    std::optional<Testing::ServicePlacement> m_filesPlacement;
    QByteArray m_previousCacheHome;
    int m_nextClipId = 7000;
    QMap<QString, QMap<int, QImage>> m_proxyFrames;

    // The widget and the sequence player on it, made with the settings given.
    struct Rig
    {
        MediaPlayerWidget widget{nullptr};
        std::unique_ptr<SequencePlayer> player;

        ~Rig()
        {
            widget.setControlInterface(nullptr);
            player.reset();
        }
    };
    void configure(bool async, bool preroll, int maximum = 10, bool playProxy = true)
    {
        Settings* settings = Settings::instance();
        settings->setValue(Playback::SettingsKeys::asyncPlayers(), async, Settings::Level::Override);
        settings->setValue(Playback::SettingsKeys::prerollPlayers(), preroll, Settings::Level::Override);
        settings->setValue(Playback::SettingsKeys::maximumPlayerCount(), maximum, Settings::Level::Override);
        settings->setValue(Playback::SettingsKeys::playProxyFile(), playProxy, Settings::Level::Override);
    }
    static SequencePlayer& makePlayer(Rig& rig)
    {
        rig.player = std::make_unique<SequencePlayer>(&rig.widget, nullptr);
        return *rig.player;
    }

    // A clip record of a demo media file from 10:00:00:00; with `proxy` its proxy is the demo proxy of
    // that name, with `local` the media file is on this machine.
    Quarn::ClipPtr demoClip(const QString& name, int frames, const QString& proxy, bool local = false,
                            const Media::FrameRate& rate = sequenceRate)
    {
        Testing::ClipBuilder clip(++m_nextClipId);
        clip.named(name).rate(rate).size(Media::FrameSize(1280, 720)).frames(frames);
        if (local)
            clip.localFile(m_library + QStringLiteral("/media/") + name + QStringLiteral(".mov"));
        if (!proxy.isEmpty())
            clip.proxy(proxy + QStringLiteral(".mp4"));
        return clip.clip();
    }
    Quarn::ClipPtr clip01() { return demoClip(QStringLiteral("demo-clip-01"), 200, QStringLiteral("demo-clip-01")); }
    Quarn::ClipPtr clip02() { return demoClip(QStringLiteral("demo-clip-02"), 150, QStringLiteral("demo-clip-02")); }
    Quarn::ClipPtr clip03() { return demoClip(QStringLiteral("demo-clip-03"), 250, QStringLiteral("demo-clip-03")); }

    // A demo clip under a proxy name of its own whose every request the files service holds back: no
    // earlier test has it in the proxy cache.
    Quarn::ClipPtr slowClip(const QString& name, int delayMs)
    {
        const QString served = m_library + QStringLiteral("/files/proxy/proxy-02/demo-clip-02.mp4");
        m_files->service()
            .routePrefix("*", QStringLiteral("/proxy/proxy-") + name.right(2) + QLatin1Char('/'))
            .handle([served](const Testing::StandInRequest& request) {
                return Testing::StandInService::fileReply(request, served);
            })
            .delay(delayMs);
        return demoClip(name, 150, name);
    }

    struct Range
    {
        Quarn::ClipPtr clip;
        int in;
        int out;
    };
    static Quarn::SequencePtr makeSequence(const QList<Range>& ranges)
    {
        Quarn::SequencePtr sequence(new Quarn::Sequence(QList<Quarn::ClipPtr>(), Quarn::Sequence::StoredSequence));
        for (const Range& range : ranges)
            sequence->addEntry(range.clip, clipTc(range.in), clipTc(range.out), -1);
        return sequence;
    }

    // Seeks, lets the main thread give the entry its sub-player, and seeks again through it.
    static bool seekThrough(SequencePlayer& player, int position, bool relative = false)
    {
        const int before = player.position();
        player.seekFrame(position, relative);
        const int landed = player.position();
        int entry = -1;
        int rest = landed;
        const QList<SequencePlayer::EntryState> states = player.entryStates();
        for (int i = 0; i < states.size() && entry < 0; ++i) {
            const int length = states.at(i).out - states.at(i).in + 1;
            if (rest < length)
                entry = i;
            else
                rest -= length;
        }
        if (entry < 0)
            return false;
        if (!QTest::qWaitFor([&] { return isRealPlayer(player.entryStates().value(entry).player); }, 20000))
            return false;
        Q_UNUSED(before)
        return player.seekFrame(landed, false) && player.position() == landed;
    }

    // Attaches the player to the widget and shows sequence frame 170, in the third entry, through that
    // entry's real sub-player.
    static bool showFrame170(Rig& rig, SequencePlayer& player)
    {
        rig.widget.setControlInterface(&player);
        player.seek(Media::Timecode::fromFrameCount(170, sequenceRate));
        if (!QTest::qWaitFor([&] { return isRealPlayer(player.entryStates().value(2).player); }, 20000))
            return false;
        player.seek(Media::Timecode::fromFrameCount(170, sequenceRate));
        return QTest::qWaitFor([&] { return player.position() == 170; }, 5000);
    }

    // ffmpeg's pictures of these frames of a demo proxy, by frame. The proxies do not change while the tests
    // run: each picture is decoded once, for the first case that asks for it.
    QMap<int, QImage> proxyFrames(const QString& proxy, const QList<int>& frames)
    {
        QMap<int, QImage>& decoded = m_proxyFrames[proxy];
        QList<int> missing;
        for (int frame : frames)
            if (!decoded.contains(frame) && !missing.contains(frame))
                missing.append(frame);
        std::sort(missing.begin(), missing.end());
        if (!missing.isEmpty()) {
            QStringList select;
            for (int frame : qAsConst(missing))
                select.append(QStringLiteral("eq(n\\,%1)").arg(frame));
            QString error;
            const QString path = m_library + QStringLiteral("/files/proxy/proxy-") + proxy.right(2) + QLatin1Char('/')
                + proxy + QStringLiteral(".mp4");
            const QByteArray raw = Testing::MediaFixtures::ffmpegOutput(
                {"-i", path, "-vf", QStringLiteral("select=%1").arg(select.join(QLatin1Char('+'))), "-vsync", "0", "-f",
                 "rawvideo", "-pix_fmt", "rgb24"},
                &error);
            const int size = 480 * 270 * 3;
            for (int i = 0; i < missing.size() && (i + 1) * size <= raw.size(); ++i)
                decoded.insert(missing.at(i),
                               QImage(reinterpret_cast<const uchar*>(raw.constData()) + i * size, 480, 270, 480 * 3,
                                      QImage::Format_RGB888)
                                   .copy());
        }
        QMap<int, QImage> images;
        for (int frame : frames)
            if (decoded.contains(frame))
                images.insert(frame, decoded.value(frame));
        return images;
    }
    // The frame among `candidates` that the picture is closest to.
    static int closestFrame(const QImage& shown, const QMap<int, QImage>& candidates)
    {
        int best = -1;
        double bestDistance = 1e9;
        for (auto it = candidates.constBegin(); it != candidates.constEnd(); ++it) {
            const double distance = pictureDistance(shown, it.value());
            if (distance < bestDistance) {
                bestDistance = distance;
                best = it.key();
            }
        }
        return best;
    }

private slots:
    void initTestCase()
    {
        PlaybackTestSupport::useOpenAlNullDriver(m_folder.path());
        m_audio = std::make_unique<OpenAlSystem>();
        Settings::instance()->setValue(Playback::SettingsKeys::noGl(), true, Settings::Level::Override);
        QString error;
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
        m_library = Testing::DemoLibrary::folder(&error);
        QVERIFY2(!m_library.isEmpty(), qPrintable(error));
        m_previousCacheHome = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cacheHome.path()));
        m_cache = std::make_unique<ProxyFileCache>();
        m_files = std::make_unique<Testing::StandInFilesService>(m_library + QStringLiteral("/files"));
        m_filesPlacement.emplace(Quarn::Service::FilesHttp, m_files->port(),
                                 Testing::ServicePlacement::Scheme::ClientsOwn);
    }
    void cleanupTestCase()
    {
        m_filesPlacement.reset();
        m_files.reset();
        m_cache.reset();
        m_audio.reset();
        qputenv("XDG_CACHE_HOME", m_previousCacheHome);
    }

    // The demo sequence of the library plays its ranges one after the other as one piece.
    void demoSequence()
    {
        configure(false, true);
        const QList<Testing::DemoLibrary::SequenceEntry> entries
            = Testing::DemoLibrary::sequence(QStringLiteral("demo-sequence-01"));
        QVERIFY(entries.size() >= 2);
        QMap<QString, Quarn::ClipPtr> clips{{QStringLiteral("demo-clip-01"), clip01()},
                                            {QStringLiteral("demo-clip-02"), clip02()},
                                            {QStringLiteral("demo-clip-03"), clip03()}};
        QList<Range> ranges;
        int total = 0;
        for (const Testing::DemoLibrary::SequenceEntry& entry : entries) {
            QVERIFY2(clips.contains(entry.clip), qPrintable(entry.clip));
            ranges.append(Range{clips.value(entry.clip), entry.in, entry.out});
            total += entry.out - entry.in + 1;
        }
        Rig rig;
        SequencePlayer& player = makePlayer(rig);
        player.setSequence(makeSequence(ranges));
        QCOMPARE(player.duration(), qint64(total));
        QCOMPARE(player.frameRate(), sequenceRate);
        rig.widget.setControlInterface(&player);
        // Into the last entry, a clip used twice, and play on to the end.
        const int lastStart = total - (entries.last().out - entries.last().in + 1);
        player.seek(Media::Timecode::fromFrameCount(player.startFrame() + lastStart + 5, sequenceRate));
        QTRY_VERIFY_WITH_TIMEOUT(isRealPlayer(player.entryStates().last().player), 20000);
        QCOMPARE(player.entryStates().last().player, player.entryStates().first().player);
        player.play();
        QTRY_COMPARE_WITH_TIMEOUT(player.position(), total - 1, 20000);
        QTRY_COMPARE(player.speed(), 0.0);
    }

    // Entries of other rates last their real duration in the rate of the first entry with pictures:
    // six seconds of sound alone first (at 100/1, its proxy not played as pictures), then 100 frames at
    // 25 and 60 at 29.97, which last 50 of the sequence's frames and are picked by the time they show.
    void mixedRates()
    {
        configure(false, false);
        const Media::FrameRate ntsc(30000, 1001, false);
        Quarn::ClipData sound;
        sound.setClipID(++m_nextClipId);
        sound.metadata().setClipName(QStringLiteral("demo-audio-04"));
        for (int channel = 1; channel <= 2; ++channel) {
            Quarn::AudioEssenceData audio(1, channel, 16, 48000, QString());
            audio.setSampleCount(6 * 48000);
            sound.audioEssences().append(audio);
        }
        sound.setProxy(sound.clipID() + 600000, QStringLiteral("demo-audio-04.mp4"), Quarn::ClipData::StreamingProxy);
        const Quarn::ClipPtr audioOnly = Quarn::Clip::clipForRecord(sound);
        const Quarn::ClipPtr counter
            = demoClip(QStringLiteral("demo-counter-06"), 150, QStringLiteral("demo-counter-06"), false, ntsc);
        Quarn::SequencePtr sequence(new Quarn::Sequence(QList<Quarn::ClipPtr>(), Quarn::Sequence::StoredSequence));
        sequence->addEntry(audioOnly, audioOnly->startTimecode(), audioOnly->endTimecode(), -1);
        sequence->addEntry(clip01(), clipTc(10), clipTc(109), -1);
        sequence->addEntry(counter, counter->startTimecode(), counter->startTimecode().addFrames(59), -1);
        QCOMPARE(sequence->frameRate(), sequenceRate);
        QCOMPARE(sequence->endTimecode(), Media::Timecode::fromFrameCount(299, sequenceRate));
        QCOMPARE(sequence->entryPeriod(2),
                 Media::TimecodePeriod(Media::Timecode::fromFrameCount(250, sequenceRate),
                                       Media::Timecode::fromFrameCount(299, sequenceRate)));
        Media::Timecode source;
        QCOMPARE(sequence->findTimeInSequence(Media::Timecode::fromFrameCount(275, sequenceRate), &source).clip(),
                 counter);
        QCOMPARE(source, counter->startTimecode().addFrames(30));

        PlayerLog log;
        Rig rig;
        SequencePlayer& player = makePlayer(rig);
        player.setSequence(sequence);
        QCOMPARE(player.duration(), qint64(300));
        QCOMPARE(player.frameRate(), sequenceRate);
        const struct
        {
            int position;
            int entry;
            int clipFrame;
        } cases[] = {{170, 1, 30}, {275, 2, 30}, {299, 2, 59}};
        for (const auto& each : cases) {
            player.seekFrame(each.position, false);
            QVERIFY(
                QTest::qWaitFor([&] { return isRealPlayer(player.entryStates().value(each.entry).player); }, 20000));
            QVERIFY(player.seekFrame(each.position, false));
            QCOMPARE(player.position(), each.position);
            QCOMPARE(player.entryStates().at(each.entry).player->position(), each.clipFrame);
        }
        // The sound's six seconds show a still, without a streamer tried for them or a warning.
        QVERIFY(player.seekFrame(40, false));
        QCOMPARE(player.position(), 40);
        QTRY_VERIFY(qobject_cast<ImagePlayer*>(player.entryStates().at(0).player));
        QCOMPARE(log.count(QStringLiteral("The proxy file for")), 0);
        QCOMPARE(log.count(QStringLiteral("HttpFileStreamer::setFile: failed")), 0);
    }

    // Sequence positions map onto entries and clip frames; the picture is the proxy's frame there.
    void positions_data()
    {
        QTest::addColumn<bool>("async");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("relative");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("clipFrame");
        for (bool async : {false, true}) {
            const QString kind = async ? QStringLiteral(" (async)") : QString();
            auto row
                = [&](const char* name) -> QTestData& { return QTest::newRow(qPrintable(QLatin1String(name) + kind)); };
            row("first frame") << async << -1 << 0 << false << 0 << 0 << 10;
            row("last of the first entry") << async << -1 << 99 << false << 99 << 0 << 109;
            row("into the second entry") << async << -1 << 120 << false << 120 << 1 << 25;
            row("past the end") << async << -1 << 500 << false << 149 << 1 << 54;
            row("before the start") << async << -1 << -30 << false << 0 << 0 << 10;
            row("back past the start") << async << 20 << -50 << true << 0 << 0 << 10;
            row("forward into the second") << async << 90 << 15 << true << 105 << 1 << 10;
        }
    }
    void positions()
    {
        QFETCH(bool, async);
        QFETCH(int, from);
        QFETCH(int, target);
        QFETCH(bool, relative);
        QFETCH(int, position);
        QFETCH(int, entry);
        QFETCH(int, clipFrame);
        configure(async, false);
        Rig rig;
        SequencePlayer& player = makePlayer(rig);
        player.setSequence(makeSequence({{clip01(), 10, 109}, {clip02(), 5, 54}}));
        QCOMPARE(player.duration(), qint64(150));
        if (from >= 0)
            QVERIFY(seekThrough(player, from));
        QVERIFY(seekThrough(player, target, relative));
        QCOMPARE(player.position(), position);
        ControlInterface* sub = player.entryStates().at(entry).player;
        QVERIFY(qobject_cast<HttpFileStreamer*>(sub));
        QCOMPARE(sub->position(), clipFrame);
        QVERIFY(player.isOpen());
        const QImage shown = player.currentFrame().picture().toQImage();
        const QString proxy = entry == 0 ? QStringLiteral("demo-clip-01") : QStringLiteral("demo-clip-02");
        QList<int> candidates;
        for (int frame = qMax(0, clipFrame - 3); frame <= clipFrame + 3; ++frame)
            candidates.append(frame);
        QCOMPARE(closestFrame(shown, proxyFrames(proxy, candidates)), clipFrame);
        QCOMPARE(player.currentTime(), Media::Timecode::fromFrameCount(position, sequenceRate));
    }

    // Near an entry's end (less than two seconds left) the next entry is wanted as well, once.
    void preroll_data()
    {
        QTest::addColumn<bool>("preroll");
        QTest::addColumn<QList<int>>("seeks");
        QTest::addColumn<QList<bool>>("requested");
        QTest::addColumn<QStringList>("logged");
        const QString queuing = QStringLiteral("queuing up next");
        const QString queued = QStringLiteral("queuing up next - already queued");
        QTest::newRow("60 frames left") << true << QList<int>{40} << QList<bool>{true, false, false} << QStringList();
        QTest::newRow("40 frames left") << true << QList<int>{60} << QList<bool>{true, true, false}
                                        << QStringList{queuing};
        QTest::newRow("40 frames left twice")
            << true << QList<int>{60, 61} << QList<bool>{true, true, false} << QStringList{queuing, queued};
        QTest::newRow("without preroll") << false << QList<int>{60, 61} << QList<bool>{true, false, false}
                                         << QStringList();
        QTest::newRow("near the end of the last")
            << true << QList<int>{290} << QList<bool>{true, false, true} << QStringList();
    }
    void preroll()
    {
        QFETCH(bool, preroll);
        QFETCH(QList<int>, seeks);
        QFETCH(QList<bool>, requested);
        QFETCH(QStringList, logged);
        configure(false, preroll);
        Rig rig;
        SequencePlayer& player = makePlayer(rig);
        player.setSequence(makeSequence({{clip01(), 0, 99}, {clip02(), 0, 99}, {clip03(), 0, 99}}));
        PlayerLog log;
        for (int seek : seeks)
            player.seekFrame(seek, false);
        QList<bool> wanted;
        for (const SequencePlayer::EntryState& state : player.entryStates())
            wanted.append(state.requested);
        QCOMPARE(wanted, requested);
        QCOMPARE(log.among({QStringLiteral("queuing up next"), QStringLiteral("queuing up next - already queued")}),
                 logged);
    }

    // With two sub-players at most, a third evicts the one used longest ago; its entry is no longer wanted.
    void eviction_data()
    {
        QTest::addColumn<QList<int>>("visits");
        QTest::addColumn<int>("evicted");
        QTest::newRow("in order") << QList<int>{0, 1, 2} << 0;
        QTest::newRow("back to the first") << QList<int>{0, 1, 2, 0} << 1;
        QTest::newRow("first again before the third") << QList<int>{0, 1, 0, 2} << 1;
    }
    void eviction()
    {
        QFETCH(QList<int>, visits);
        QFETCH(int, evicted);
        configure(false, false, 2);
        Rig rig;
        SequencePlayer& player = makePlayer(rig);
        player.setSequence(makeSequence({{clip01(), 0, 49}, {clip02(), 0, 49}, {clip03(), 0, 49}}));
        QList<QPointer<ControlInterface>> built;
        for (int visit : visits) {
            QTest::qWait(5);
            QVERIFY(seekThrough(player, visit * 50 + 10));
            built.append(player.entryStates().at(visit).player);
        }
        const QList<SequencePlayer::EntryState> states = player.entryStates();
        QCOMPARE(player.subPlayers().size(), 2);
        for (int i = 0; i < states.size(); ++i) {
            QCOMPARE(states.at(i).player == nullptr, i == evicted);
            if (i == evicted) {
                QVERIFY(!states.at(i).requested);
                QVERIFY(!states.at(i).lastUsed.isValid());
            }
        }
        // The evicted sub-player is deleted once nothing calls it.
        bool gone = false;
        QTRY_VERIFY((gone = std::any_of(built.begin(), built.end(), [](const auto& p) { return p.isNull(); })));
        QTRY_COMPARE(player.retiredCount(), 0);
    }

    // Entries of one clip share its sub-player; removing one keeps it for the other.
    void sharedClips()
    {
        configure(false, false);
        Rig rig;
        SequencePlayer& player = makePlayer(rig);
        const Quarn::ClipPtr shared = clip01();
        const Quarn::SequencePtr sequence = makeSequence({{shared, 0, 49}, {clip02(), 0, 49}, {shared, 100, 149}});
        player.setSequence(sequence);
        QVERIFY(seekThrough(player, 10));
        QPointer<ControlInterface> first = player.entryStates().at(0).player;
        QVERIFY(seekThrough(player, 110));
        QCOMPARE(player.entryStates().at(2).player, first.data());
        QCOMPARE(first->position(), 110);
        QVERIFY(sequence->removeEntry(sequence->entryAt(0)));
        QCOMPARE(player.entryStates().size(), 2);
        QCOMPARE(player.entryStates().at(1).player, first.data());
        // Still on the same picture: frame 110 of the clip, now 50 frames earlier in the sequence.
        QCOMPARE(player.position(), 60);
        QVERIFY(seekThrough(player, 10));
        QVERIFY(!first.isNull());
        QVERIFY(sequence->removeEntry(sequence->entryAt(1)));
        // Unused now, it goes at the next assignment of sub-players.
        QVERIFY(!first.isNull());
        sequence->addEntry(clip03(), clipTc(0), clipTc(49), -1);
        QVERIFY(seekThrough(player, 60));
        QTRY_VERIFY(first.isNull());
        QCOMPARE(player.subPlayers().size(), 2);
    }

    // Built on the creation thread: a placeholder plays first, then the real player takes over; a clip
    // wanted by two entries is built once.
    void asyncCreation()
    {
        configure(true, false);
        Rig rig;
        SequencePlayer& player = makePlayer(rig);
        PlayerLog log;
        const Quarn::ClipPtr shared = clip03();
        player.setSequence(makeSequence({{shared, 0, 49}, {shared, 100, 149}}));
        QVERIFY(qobject_cast<ImagePlayer*>(player.entryStates().at(0).player));
        player.seekFrame(60, false);
        QVERIFY(player.entryStates().at(1).player);
        QTRY_VERIFY_WITH_TIMEOUT(isRealPlayer(player.entryStates().at(0).player), 20000);
        QTRY_VERIFY(isRealPlayer(player.entryStates().at(1).player));
        QCOMPARE(player.entryStates().at(1).player, player.entryStates().at(0).player);
        QTRY_COMPARE(player.subPlayers().size(), 1);
        QVERIFY(log.count(QStringLiteral("swapping in full player")) >= 1);
        QCOMPARE(log.count(QStringLiteral("PlayerCreationThread - creating player:")), 1);
        // The restore after the swap keeps the position.
        QCOMPARE(player.position(), 60);
    }

    // The entries not played yet get their sub-players built in the background: a jump into one goes
    // straight through its real player, with no placeholder and no build of its own.
    void builtAhead()
    {
        configure(true, false);
        Rig rig;
        SequencePlayer& player = makePlayer(rig);
        PlayerLog log;
        player.setSequence(makeSequence({{clip01(), 0, 49}, {clip02(), 0, 49}, {clip03(), 0, 49}}));
        QTRY_COMPARE_WITH_TIMEOUT(log.count(QStringLiteral("player created")), 3, 20000);
        const int requests = log.count(QStringLiteral("PlayerCreationThread - request player:"));
        QVERIFY(player.seekFrame(120, false));
        ControlInterface* third = player.entryStates().at(2).player;
        QVERIFY(isRealPlayer(third));
        QCOMPARE(third->position(), 20);
        QCOMPARE(log.count(QStringLiteral("PlayerCreationThread - request player:")), requests);
        QCOMPARE(log.count(QStringLiteral("PlayerCreationThread - creating player:")), 3);
    }

    // Which sub-player an entry gets from what the clip offers.
    void subPlayerKinds_data()
    {
        QTest::addColumn<bool>("async");
        QTest::addColumn<bool>("playProxy");
        QTest::addColumn<QString>("proxy");
        QTest::addColumn<bool>("local");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("warnings");
        const QString missing = QStringLiteral("demo-clip-09");
        const QStringList proxyFails{QStringLiteral("HttpFileStreamer::setFile: failed to initialise input:"),
                                     QStringLiteral("The proxy file for demo-clip-01 is not available.")};
        QTest::newRow("proxy on the server") << false << true << "demo-clip-01" << false << "streamer" << QStringList();
        QTest::newRow("proxy not there, file mounted")
            << false << true << missing << true << "placeholder" << proxyFails;
        QTest::newRow("proxy not there, on the thread")
            << true << true << missing << true << "placeholder"
            << (proxyFails + QStringList{QStringLiteral("PlayerCreationThread - could not create player for clip")});
        QTest::newRow("local file first") << false << false << "demo-clip-01" << true << "local" << QStringList();
        QTest::newRow("local file on the thread")
            << true << false << "demo-clip-01" << true << "local" << QStringList();
        QTest::newRow("nothing to play") << false << true << QString() << false << "placeholder" << QStringList();
    }
    void subPlayerKinds()
    {
        QFETCH(bool, async);
        QFETCH(bool, playProxy);
        QFETCH(QString, proxy);
        QFETCH(bool, local);
        QFETCH(QString, kind);
        QFETCH(QStringList, warnings);
        const QString proxyFailure = QStringLiteral("The proxy file for demo-clip-01 is not available.");
        configure(async, false, 10, playProxy);
        for (const QString& warning : warnings)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        Rig rig;
        SequencePlayer& player = makePlayer(rig);
        PlayerLog log;
        player.setSequence(makeSequence({{demoClip(QStringLiteral("demo-clip-01"), 200, proxy, local), 0, 99}}));
        if (async && kind == QLatin1String("placeholder"))
            QTRY_VERIFY_WITH_TIMEOUT(
                log.count(QStringLiteral("PlayerCreationThread - could not create player for clip")) == 1, 20000);
        auto kindOf = [&] {
            ControlInterface* sub = player.entryStates().at(0).player;
            return qobject_cast<HttpFileStreamer*>(sub) ? QStringLiteral("streamer")
                : qobject_cast<LocalFilePlayer*>(sub)   ? QStringLiteral("local")
                : qobject_cast<ImagePlayer*>(sub)       ? QStringLiteral("placeholder")
                                                        : QStringLiteral("none");
        };
        QTRY_COMPARE_WITH_TIMEOUT(kindOf(), kind, 20000);
        QVERIFY(player.isOpen());
        // A streamer that did not open is gone at once, also from a thread without an event loop.
        if (warnings.contains(proxyFailure))
            QTRY_COMPARE(log.count(QStringLiteral("HttpFileStreamer DTOR")), 1);
        if (kind == QLatin1String("placeholder")) {
            // "No proxy file" in white over black, at a quarter of the clip's 1280 x 720.
            const QImage still = player.currentFrame().picture().toQImage();
            QCOMPARE(still.size(), QSize(640, 360));
        }
    }

    // Entries added, removed, moved and trimmed while the clock shows an entry after them keep the same
    // picture on screen, stopped or playing.
    void entryChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("clipFrame");
        for (bool playing : {false, true}) {
            const QString kind = playing ? QStringLiteral(" while playing") : QString();
            auto row
                = [&](const char* name) -> QTestData& { return QTest::newRow(qPrintable(QLatin1String(name) + kind)); };
            row("entry added before") << "add" << playing << 195 << 20;
            row("entry before removed") << "remove first" << playing << 70 << 20;
            row("viewed entry moved first") << "move" << playing << 20 << 20;
            row("entry before trimmed") << "trim first" << playing << 160 << 20;
            row("viewed frame trimmed away") << "trim viewed" << playing << 150 << 30;
            row("viewed entry removed") << "remove viewed" << playing << 0 << 0;
        }
    }
    void entryChanges()
    {
        QFETCH(QString, change);
        QFETCH(bool, playing);
        QFETCH(int, position);
        QFETCH(int, clipFrame);
        configure(false, true);
        Rig rig;
        SequencePlayer& player = makePlayer(rig);
        const Quarn::ClipPtr viewed = clip03();
        const Quarn::SequencePtr sequence = makeSequence({{clip01(), 0, 99}, {clip02(), 0, 49}, {viewed, 0, 174}});
        player.setSequence(sequence);
        QVERIFY(showFrame170(rig, player));
        if (playing) {
            player.play();
            QTRY_COMPARE(player.speed(), 1.0);
            // Back to the same frame while playing, so that the expected positions hold within a margin.
            player.seek(Media::Timecode::fromFrameCount(170, sequenceRate));
            QTRY_VERIFY(player.position() >= 170 && player.position() < 195);
        }
        // What the change keeps: the speed the clock ran at.
        const double speed = player.speed();
        const Quarn::SequenceEntry first = sequence->entryAt(0);
        const Quarn::SequenceEntry last = sequence->entryAt(2);
        if (change == QLatin1String("add"))
            sequence->addEntry(clip02(), clipTc(0), clipTc(24), 0);
        else if (change == QLatin1String("remove first"))
            QVERIFY(sequence->removeEntry(first));
        else if (change == QLatin1String("move"))
            QVERIFY(sequence->moveEntry(last, 0));
        else if (change == QLatin1String("trim first"))
            QVERIFY(sequence->setEntryIn(first, clipTc(10), false));
        else if (change == QLatin1String("trim viewed"))
            QVERIFY(sequence->setEntryIn(last, clipTc(30), false));
        else
            QVERIFY(sequence->removeEntry(last));
        if (!playing) {
            QTRY_COMPARE(player.position(), position);
            QTest::qWait(100);
            QCOMPARE(player.position(), position);
            QCOMPARE(player.speed(), 0.0);
            if (change != QLatin1String("remove viewed")) {
                ControlInterface* sub = nullptr;
                for (const SequencePlayer::EntryState& state : player.entryStates())
                    sub = state.player && qobject_cast<HttpFileStreamer*>(state.player)
                            && qobject_cast<HttpFileStreamer*>(state.player)->clip() == viewed
                        ? state.player
                        : sub;
                QVERIFY(sub);
                QTRY_COMPARE(sub->position(), clipFrame);
            }
        } else {
            // Played on from there: within a second of it, and still playing.
            QTRY_VERIFY2(player.position() >= position && player.position() < position + 25,
                         qPrintable(QString::number(player.position())));
            QCOMPARE(player.speed(), speed);
            player.stop();
            QTRY_COMPARE(player.speed(), 0.0);
        }
    }

    // A play, stop or step asked just before entries change is kept: putting the picture back where it was
    // does not undo a request the clock has not applied yet.
    void requestsBeforeAChange_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<double>("speed");
        QTest::addColumn<int>("position");
        QTest::newRow("play") << "play" << 1.0 << -1;
        QTest::newRow("stop") << "stop" << 0.0 << -1;
        QTest::newRow("step forward") << "step" << 0.0 << 196;
    }
    void requestsBeforeAChange()
    {
        QFETCH(QString, request);
        QFETCH(double, speed);
        QFETCH(int, position);
        configure(false, true);
        Rig rig;
        SequencePlayer& player = makePlayer(rig);
        const Quarn::SequencePtr sequence = makeSequence({{clip01(), 0, 99}, {clip02(), 0, 49}, {clip03(), 0, 174}});
        player.setSequence(sequence);
        QVERIFY(showFrame170(rig, player));
        if (request == QLatin1String("stop")) {
            player.play();
            QTRY_COMPARE(player.speed(), 1.0);
        }
        // The request and the change in one turn of the main thread: the clock has not taken it yet.
        if (request == QLatin1String("play"))
            player.play();
        else if (request == QLatin1String("stop"))
            player.stop();
        else
            player.framesForward(1);
        sequence->addEntry(clip02(), clipTc(0), clipTc(24), 0);
        QTRY_COMPARE(player.speed(), speed);
        if (position >= 0)
            QTRY_COMPARE(player.position(), position);
        // And it stays so once the change's own jump is applied.
        QTest::qWait(200);
        QCOMPARE(player.speed(), speed);
        if (position >= 0)
            QCOMPARE(player.position(), position);
        player.stop();
        QTRY_COMPARE(player.speed(), 0.0);
    }

    // In and out trims that set the frame put the position on the entry's first or last frame.
    void trimsThatSetTheFrame_data()
    {
        QTest::addColumn<bool>("outPoint");
        QTest::addColumn<int>("position");
        QTest::newRow("in point") << false << 100;
        QTest::newRow("out point") << true << 139;
    }
    void trimsThatSetTheFrame()
    {
        QFETCH(bool, outPoint);
        QFETCH(int, position);
        configure(false, false);
        Rig rig;
        SequencePlayer& player = makePlayer(rig);
        const Quarn::SequencePtr sequence = makeSequence({{clip01(), 0, 99}, {clip02(), 0, 49}});
        player.setSequence(sequence);
        QVERIFY(seekThrough(player, 20));
        QSignalSpy durations(&player, &PreviewInterface::durationChanged);
        const Quarn::SequenceEntry second = sequence->entryAt(1);
        if (outPoint)
            QVERIFY(sequence->setEntryOut(second, clipTc(39), true));
        else
            QVERIFY(sequence->setEntryIn(second, clipTc(10), true));
        QCOMPARE(player.position(), position);
        QCOMPARE(durations.size(), 1);
        QCOMPARE(player.duration(), qint64(140));
    }

    // At every speed the picture is the position's: the clock shows it when its sound is heard.
    void pictureOfThePosition()
    {
        configure(false, false);
        Rig rig;
        SequencePlayer& player = makePlayer(rig);
        player.setSequence(makeSequence({{clip01(), 0, 99}}));
        QVERIFY(seekThrough(player, 0));
        QList<QImage> pictures;
        player.setInputSpeed(2.0);
        for (int frame = 0; frame < 12; ++frame) {
            QVERIFY(player.seekFrame(frame, false));
            pictures.append(player.currentFrame().picture().toQImage());
        }
        QVERIFY(pictures.at(0) != pictures.at(1));
        player.setInputSpeed(1.0);
        for (int frame = 0; frame < 12; ++frame) {
            QVERIFY(player.seekFrame(frame, false));
            QCOMPARE(player.currentFrame().picture().toQImage(), pictures.at(frame));
        }
        player.setInputSpeed(2.0);
        QCOMPARE(player.currentFrame().picture().toQImage(), pictures.at(11));
    }

    // The picture handed to the clock is a view of the sub-player's: a sub-player that leaves while its
    // picture is shown stays, with the picture intact, until the clock takes one from another.
    void shownPictureOutlivesItsSubPlayer()
    {
        configure(false, false);
        Rig rig;
        SequencePlayer& player = makePlayer(rig);
        const Quarn::SequencePtr sequence = makeSequence({{clip01(), 0, 49}, {clip02(), 0, 49}});
        player.setSequence(sequence);
        QVERIFY(seekThrough(player, 10));
        rig.widget.setControlInterface(nullptr);
        QPointer<ControlInterface> first = player.entryStates().at(0).player;
        const Media::Frame shown = player.currentFrame();
        const QImage image = shown.picture().toQImage();
        QVERIFY(!image.isNull());
        QVERIFY(sequence->removeEntry(sequence->entryAt(0)));
        QVERIFY(seekThrough(player, 10));
        QTRY_COMPARE(player.retiredCount(), 1);
        QVERIFY(!first.isNull());
        QCOMPARE(shown.picture().toQImage(), image);
        QVERIFY(!player.currentFrame().picture().isNull());
        QTRY_VERIFY(first.isNull());
        QCOMPARE(player.retiredCount(), 0);
    }

    // Each restore of the position changes the toggle's answer once, for the first picture taken after
    // it, and the answer holds between restores: the clock, which shows the picture again when the
    // answer changes, does so after every restore. A restore that lands while the clock is taking a
    // picture (the placeholder's, as the real player arrives) changes the answer for the next picture:
    // changing it for the one being taken would show the old picture and never the new one.
    void frameToggle()
    {
        configure(false, false);
        Rig rig;
        SequencePlayer& player = makePlayer(rig);
        const Quarn::SequencePtr sequence = makeSequence({{clip01(), 0, 49}, {clip02(), 0, 49}});
        player.setSequence(sequence);
        QVERIFY(player.frameToggle());
        QVERIFY(seekThrough(player, 10));
        // From here the test is the clock, taking a picture and then asking, with nothing else asking.
        rig.widget.setControlInterface(nullptr);
        const auto tick = [&player] {
            player.currentFrame();
            return player.frameToggle();
        };
        const bool settled = tick();
        QCOMPARE((QList<bool>{tick(), tick()}), (QList<bool>{settled, settled}));
        QVERIFY(sequence->moveEntry(sequence->entryAt(1), 0));
        const bool first = tick();
        QCOMPARE(first, !settled);
        QCOMPARE((QList<bool>{tick(), tick()}), (QList<bool>{first, first}));
        player.currentFrame();
        QVERIFY(sequence->moveEntry(sequence->entryAt(1), 0));
        QCOMPARE(player.frameToggle(), first);
        QCOMPARE((QList<bool>{tick(), tick()}), (QList<bool>{settled, settled}));
    }

    // What setSequence does with the same, a missing, an invalid and an empty sequence.
    void setSequenceCases_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("closedSignals");
        QTest::newRow("the same again") << "same" << 0;
        QTest::newRow("none") << "null" << 1;
        QTest::newRow("invalid") << "invalid" << 1;
        QTest::newRow("no entries") << "empty" << 0;
    }
    void setSequenceCases()
    {
        QFETCH(QString, what);
        QFETCH(int, closedSignals);
        configure(false, false);
        Rig rig;
        SequencePlayer& player = makePlayer(rig);
        const Quarn::SequencePtr first = makeSequence({{clip01(), 0, 49}});
        player.setSequence(first);
        QVERIFY(seekThrough(player, 10));
        QSignalSpy states(&player, &PreviewInterface::stateChanged);
        Quarn::SequencePtr next;
        if (what == QLatin1String("same")) {
            next = first;
        } else if (what == QLatin1String("invalid")) {
            // A capture sequence without clips or capture is not valid.
            next = Quarn::SequencePtr(new Quarn::Sequence(QList<Quarn::ClipPtr>(), Quarn::Sequence::CaptureSequence));
            QVERIFY(!next->isValid());
        } else if (what == QLatin1String("empty")) {
            next = makeSequence({});
        }
        player.setSequence(next);
        int closed = 0;
        for (const QList<QVariant>& arguments : states)
            closed += arguments.at(0).value<PreviewInterface::State>() == PreviewInterface::Closed ? 1 : 0;
        QCOMPARE(closed, closedSignals);
        if (what == QLatin1String("same")) {
            QCOMPARE(player.entryStates().size(), 1);
            QCOMPARE(player.position(), 10);
            return;
        }
        QVERIFY(player.entryStates().isEmpty());
        QVERIFY(player.subPlayers().isEmpty());
        QCOMPARE(player.duration(), qint64(0));
        // The blank answers every request, at any seek.
        player.seekFrame(40, false);
        QCOMPARE(player.position(), 0);
        QVERIFY(player.isOpen());
        const QImage blank = player.currentFrame().picture().toQImage();
        // Black, at the size of the first sequence's pictures.
        QCOMPARE(blank.size(), QSize(640, 360));
        QCOMPARE(qGray(blank.pixel(10, 10)), 0);
    }

    // A removal finds its record by key, whatever position comes with it.
    void removalByKey_data()
    {
        QTest::addColumn<int>("pos");
        QTest::newRow("the record's own position") << 1;
        QTest::newRow("another record's position") << 0;
        QTest::newRow("out of range") << 7;
        QTest::newRow("negative") << -1;
    }
    void removalByKey()
    {
        QFETCH(int, pos);
        configure(false, false);
        Rig rig;
        SequencePlayer& player = makePlayer(rig);
        const Quarn::SequencePtr sequence = makeSequence({{clip01(), 0, 49}, {clip02(), 0, 39}, {clip03(), 0, 29}});
        player.setSequence(sequence);
        const QList<int> keys = keysOf(player);
        emit sequence->entryRemoved(Quarn::SequenceEntry(keys.at(1)), pos);
        QCOMPARE(keysOf(player), (QList<int>{keys.at(0), keys.at(2)}));
        QCOMPARE(player.duration(), qint64(80));
        // A key the player does not hold changes nothing.
        emit sequence->entryRemoved(Quarn::SequenceEntry(keys.at(1)), 0);
        QCOMPARE(keysOf(player), (QList<int>{keys.at(0), keys.at(2)}));
    }

    // Moves from or to a position the player does not hold are ignored.
    void movesOutOfRange_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("from past the end") << 5 << 0;
        QTest::newRow("to past the end") << 0 << 3;
        QTest::newRow("from before the start") << -1 << 1;
    }
    void movesOutOfRange()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        configure(false, false);
        Rig rig;
        SequencePlayer& player = makePlayer(rig);
        const Quarn::SequencePtr sequence = makeSequence({{clip01(), 0, 49}, {clip02(), 0, 39}, {clip03(), 0, 29}});
        player.setSequence(sequence);
        const QList<int> keys = keysOf(player);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("onEntryMoved: position out of range")));
        emit sequence->entryMoved(Quarn::SequenceEntry(keys.at(0)), from, to);
        QCOMPARE(keysOf(player), keys);
    }

    // The player goes while its creation thread builds a player: the build ends first, and its player and
    // the players built for entries that went meanwhile are deleted.
    void creationThreadEnds()
    {
        configure(true, false);
        PlayerLog log;
        // The build reads the proxy in two requests, each held back 1.5 s.
        const Quarn::ClipPtr slow = slowClip(QStringLiteral("demo-slow-05"), 1500);
        QTest::ignoreMessage(QtWarningMsg, "\nPlayerCreationThread - not shutdown");
        QElapsedTimer timer;
        {
            Rig rig;
            makePlayer(rig);
            rig.player->setSequence(makeSequence({{slow, 0, 49}}));
            QTRY_VERIFY(log.count(QStringLiteral("PlayerCreationThread - creating player:")) == 1);
            timer.start();
        }
        QVERIFY2(timer.elapsed() >= 2000, "the destructor waited for the build");
        QCOMPARE(log.count(QStringLiteral("HttpFileStreamer DTOR")), 1);
    }

    void unwantedBuildsAreDeleted()
    {
        configure(true, false);
        Rig rig;
        SequencePlayer& player = makePlayer(rig);
        PlayerLog log;
        const Quarn::SequencePtr sequence
            = makeSequence({{clip01(), 0, 49}, {slowClip(QStringLiteral("demo-slow-06"), 500), 0, 49}});
        player.setSequence(sequence);
        QTRY_VERIFY_WITH_TIMEOUT(isRealPlayer(player.entryStates().at(0).player), 20000);
        player.seekFrame(60, false);
        QTRY_VERIFY(log.count(QStringLiteral("PlayerCreationThread - creating player: \"demo-slow-06\"")) == 1);
        QVERIFY(sequence->removeEntry(sequence->entryAt(1)));
        // The build finishes for a clip that no entry has any more.
        QTRY_VERIFY_WITH_TIMEOUT(log.count(QStringLiteral("HttpFileStreamer DTOR")) == 1, 20000);
        QCOMPARE(player.subPlayers().size(), 1);
        QVERIFY(isRealPlayer(player.entryStates().at(0).player));
    }
};

} // namespace SequencePlayerTests

using SequencePlayerTests::SequencePlayerTest;
RIZIVE_TEST(SequencePlayerTest)
#include "SequencePlayerTest.moc"
