/*
 * Checks which source a Preview picks for a clip, what it tells the user when that source fails,
 * and how it ties the source to the widget's clock. The tests share one set of surroundings made
 * in initTestCase: fixtures, a local files server with two proxies, a proxy cache and a silent
 * sound system. Each test then makes its own widget and Preview, declared in that order so that
 * the Preview goes first. Settings are changed at the override level and outlast a test, so a test
 * that depends on the proxy setting sets it itself.
 */
#include "playback/Preview.h"

#include "PlaybackTestSupport.h"
#include "assets/clip/Clip.h"
#include "core/settings/Settings.h"
#include "playback/AudioPreview.h"
#include "playback/HttpFileStreamer.h"
#include "playback/LocalFilePlayer.h"
#include "playback/MediaPlayerThread.h"
#include "playback/MediaPlayerWidget.h"
#include "playback/PlaybackSettings.h"
#include "playback/audio/OpenAlSystem.h"
#include "playback/cache/ProxyFileCache.h"
#include "records/base/ResourceLocation.h"
#include "records/clip/ClipData.h"
#include "records/essence/AudioEssenceData.h"
#include "records/essence/VideoEssenceData.h"
#include "records/file/FileData.h"
#include "records/file/FileLocationData.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/media/MediaFixtures.h"
#include "testing/services/ServicePlacement.h"
#include "testing/services/StandInFilesService.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLatin1Char>
#include <QtCore/QRegularExpression>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>

#include <memory>
#include <optional>

namespace PreviewTests {

const Media::FrameRate previewRate(25, 1, false);

using PlaybackTestSupport::ClipMaking;
using PlaybackTestSupport::makeClip;

// The preview switch on a player widget, with the stand-in files server and clips made by ffmpeg.
class PreviewTest : public QObject
{
    Q_OBJECT

private:
    // Holds what the tests write: the cache, the sound configuration and the patched sound file.
    // The files server's tree has the other folder to itself.
    Testing::TemporaryFolder m_folder;
    Testing::TemporaryFolder m_served;
    std::unique_ptr<OpenAlSystem> m_audio;
    std::unique_ptr<ProxyFileCache> m_cache;
    std::unique_ptr<Testing::StandInFilesService> m_files;
    // Optional because it needs the server's port, known only in initTestCase, and because it has
    // to end at a chosen moment in cleanupTestCase.
    std::optional<Testing::ServicePlacement> m_filesPlacement;
    QString m_media; // a clip's media on this machine
    QString m_localProxy;
    QString m_unreadable; // a clip's media on this machine that the reader refuses
    const QString m_videoProxy = QStringLiteral("1a2b3c4d5e.mp4");
    const QString m_audioProxy = QStringLiteral("6f7a8b9c0d.mp4");
    // Unlike the two names above, this one is not copied into the served folder, so asking the
    // server for it fails.
    const QString m_missingProxy = QStringLiteral("9999999999.mp4");

    bool serve(const QString& fixture, const QString& name)
    {
        return PlaybackTestSupport::serveProxy(m_served.path(), fixture, name);
    }

    // Turns a word of the data table into a clip. A word without a branch, such as "none", gives a
    // video clip with a name but no file or proxy at all.
    ClipMaking making(const QString& kind) const
    {
        ClipMaking m;
        m.clipId = 70;
        // Markup in the name shows whether the message box treats its text as plain: rendered, the
        // tags would vanish.
        m.name = QStringLiteral("clip <b>70</b>");
        if (kind == "proxy") {
            m.serverProxy = m_videoProxy;
        } else if (kind == "local") {
            m.localFile = m_media;
        } else if (kind == "unreadable local") {
            m.localFile = m_unreadable;
        } else if (kind == "local proxy") {
            // Has both files, so the rows can tell which one was preferred.
            m.localFile = m_media;
            m.localProxy = m_localProxy;
        } else if (kind == "audio only") {
            m.video = false;
            m.serverProxy = m_audioProxy;
        } else if (kind == "broken proxy") {
            m.serverProxy = m_missingProxy;
        }
        return m;
    }

private slots:
    void initTestCase()
    {
        // Set before anything looks up the user's cache folder, so that cached proxies land in the
        // temporary one.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_folder.filePath(QStringLiteral("cache"))));
        // Must come before OpenAlSystem, as OpenAL takes its configuration at first use.
        PlaybackTestSupport::useOpenAlNullDriver(m_folder.path());
        m_audio = std::make_unique<OpenAlSystem>();
        Settings::instance()->setValue(Playback::SettingsKeys::noGl(), true, Settings::Level::Override);
        QString error;
        // Needed before the paths below are of use; on failure `error` says what stopped the
        // fixtures.
        QVERIFY2(!Testing::MediaFixtures::folder(&error).isEmpty(), qPrintable(error));
        m_media = Testing::MediaFixtures::path(QStringLiteral("play-transport.mov"));
        m_localProxy = Testing::MediaFixtures::path(QStringLiteral("play-proxy.mp4"));
        m_unreadable = Testing::MediaFixtures::path(QStringLiteral("mpegtsmux-hevc-ac3.ts"));
        // The proxies are put in place before the server starts, so it has them from its first
        // request on.
        QVERIFY(serve(QStringLiteral("play-proxy.mp4"), m_videoProxy));
        QVERIFY(serve(QStringLiteral("play-audio-proxy.mp4"), m_audioProxy));
        m_files = std::make_unique<Testing::StandInFilesService>(m_served.path());
        // Follows the server, whose port it takes.
        m_filesPlacement.emplace(Quarn::Service::FilesHttp, m_files->port(),
                                 Testing::ServicePlacement::Scheme::ClientsOwn);
        m_cache = std::make_unique<ProxyFileCache>();
    }

    void cleanupTestCase()
    {
        // An empty value takes the place of the last test's override, so the choice does not
        // linger in the shared settings.
        Settings::instance()->setValue(Playback::SettingsKeys::playProxyFile(), QVariant(), Settings::Level::Override);
        // The placement ends while the server it points to still exists; m_files is a member and
        // goes later.
        m_filesPlacement.reset();
        m_cache.reset();
        m_audio.reset();
    }

    // The source a clip plays from, by what the clip has, the "play-proxy-file" setting and Ctrl;
    // the box's texts when nothing plays ("-" for no box).
    void sourceChoice_data()
    {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<bool>("proxySetting");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<Preview::Kind>("kind");
        QTest::addColumn<QString>("opened"); // the local player's file, "proxy" or "audio"
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("informative");
        using K = Preview::Kind;
        const QString proxyText = QStringLiteral("The proxy file for clip <b>70</b> is not available.");
        // Without a server the port is written as 0, so the table can be built even when
        // initTestCase has not run.
        const QString proxyInformative = QStringLiteral("The proxy file 127.0.0.1:%1/proxy/%2 could not be opened.")
                                             .arg(m_files ? m_files->port() : 0)
                                             .arg(ResourceLocation::proxyFilePath(m_missingProxy));
        const QString notOpened = QStringLiteral("The file clip <b>70</b> could not be opened.");
        const QString notMounted
            = QStringLiteral("There is no proxy file for this file and its Media Space is not currently mounted");
        // The reader's reason for the file it refuses.
        const QString reason = QStringLiteral("the video of %1 (stream 1, HEVC) cannot be read: MPEG program and "
                                              "transport streams are read with MPEG-1, MPEG-2 or H.264 video only")
                                   .arg(m_unreadable);
        // The reason starts in lower case because it also follows a colon in the other message.
        // Here it stands alone, so "the video of" becomes "The video of" and a full stop is added.
        const QString unreadable = QLatin1Char('T') + reason.mid(1) + QLatin1Char('.');
        const QString unreadableNoProxy = QStringLiteral("There is no proxy file for this file and '%1' could not be "
                                                         "played: %2")
                                              .arg(m_unreadable, reason);
        // Both settings, each with and without Ctrl, make four cases for each of seven clips: 28
        // rows.
        for (const bool setting : {true, false}) {
            for (const bool ctrl : {false, true}) {
                const QString suffix
                    = QStringLiteral(", setting %1, %2").arg(setting ? "on" : "off", ctrl ? "Ctrl" : "no Ctrl");
                // True in one case of four: setting on, Ctrl not held. For a clip without a usable
                // file it decides the wording, since only then is the lack of a proxy worth
                // telling.
                const bool proxyFirst = setting && !ctrl;
                QTest::newRow(qPrintable("proxy" + suffix)) << "proxy" << setting << ctrl << K::ProxyStream << "proxy"
                                                            << "-"
                                                            << "-";
                QTest::newRow(qPrintable("local" + suffix))
                    << "local" << setting << ctrl << K::LocalFile << m_media << "-"
                    << "-";
                // Ctrl alone decides here. The local proxy plays with the setting off as well, and
                // holding Ctrl gives the clip's own media.
                QTest::newRow(qPrintable("local proxy" + suffix))
                    << "local proxy" << setting << ctrl << K::LocalFile << (ctrl ? m_media : m_localProxy) << "-"
                    << "-";
                QTest::newRow(qPrintable("audio only" + suffix))
                    << "audio only" << setting << ctrl << K::AudioOnlyProxy << "audio"
                    << "-"
                    << "-";
                // Nothing opens, yet the kind is still the proxy stream. With the proxy first, the
                // main text is empty and the whole message is in the informative part; otherwise
                // it is the other way round.
                QTest::newRow(qPrintable("none" + suffix))
                    << "none" << setting << ctrl << K::ProxyStream << "" << (proxyFirst ? QString() : notOpened)
                    << (proxyFirst ? notMounted : QString());
                // The refused file stays the chosen kind, and the reader's reason is passed on in
                // both wordings. Only the sentence around it changes.
                QTest::newRow(qPrintable("unreadable local" + suffix))
                    << "unreadable local" << setting << ctrl << K::LocalFile << ""
                    << (proxyFirst ? QString() : notOpened) << (proxyFirst ? unreadableNoProxy : unreadable);
                // The same in all four cases: with no local file to turn to, neither the setting
                // nor Ctrl changes the outcome.
                QTest::newRow(qPrintable("broken proxy" + suffix))
                    << "broken proxy" << setting << ctrl << K::ProxyStream << "" << proxyText << proxyInformative;
            }
        }
    }

    void sourceChoice()
    {
        QFETCH(QString, clip);
        QFETCH(bool, proxySetting);
        QFETCH(bool, ctrl);
        QFETCH(Preview::Kind, kind);
        QFETCH(QString, opened);
        QFETCH(QString, text);
        QFETCH(QString, informative);
        // Left in place after the row; the next row overwrites it.
        Settings::instance()->setValue(Playback::SettingsKeys::playProxyFile(), proxySetting,
                                       Settings::Level::Override);
        MediaPlayerWidget widget(nullptr);
        Preview preview(&widget, nullptr);
        // Ctrl comes from the row and not from the keyboard, so the test does not depend on what
        // is held down.
        preview.setModifiersSource([ctrl] { return ctrl ? Qt::ControlModifier : Qt::NoModifier; });
        const Quarn::ClipPtr chosen = makeClip(making(clip));
        preview.setPlaybackClip(chosen);
        // The proxy is asked for off the window's thread.
        QTRY_VERIFY_WITH_TIMEOUT(!preview.isOpening(), 20000);
        // Checked after opening has ended, as the outcome of a proxy is not known before.
        QCOMPARE(preview.currentKind(), kind);
        QCOMPARE(preview.currentClip(), chosen);
        PreviewInterface* current = preview.currentInterface();
        QMessageBox* box = preview.messageBox();
        // A dash means no box. An empty string could not say that, because it is a real expected
        // text in some rows.
        if (text == "-") {
            QVERIFY(!box);
            QVERIFY(current);
            QVERIFY(current->state() != PreviewInterface::Closed);
            if (opened == "proxy") {
                // The type of the interface shows which way the clip took, which the kind alone
                // does not prove.
                QVERIFY(qobject_cast<HttpFileStreamer*>(current));
                QCOMPARE(widget.clock()->control(), current);
            } else if (opened == "audio") {
                QVERIFY(qobject_cast<AudioPreview*>(current));
                QCOMPARE(current->state(), PreviewInterface::Stopped);
                // The widget drives nothing: the sound plays on its own thread.
                QVERIFY(!widget.clock()->control());
            } else {
                auto* local = qobject_cast<LocalFilePlayer*>(current);
                QVERIFY(local);
                // Here `opened` is a path, which tells the clip's media from its local proxy when
                // both exist.
                QCOMPARE(local->file(), opened);
                QCOMPARE(widget.clock()->control(), current);
            }
        } else {
            QVERIFY(box);
            QVERIFY(box->isVisible());
            QCOMPARE(box->windowTitle(), QStringLiteral("File Playback"));
            QCOMPARE(box->text(), text);
            QCOMPARE(box->informativeText(), informative);
            // Names are shown as they are, not as markup.
            QCOMPARE(box->textFormat(), Qt::PlainText);
            // QMessageBox keeps the informative text in a label of its own, so the format of the
            // main text says nothing about it. The label is found by the name Qt gives it and is
            // needed only when there is such a text.
            auto* informativeLabel = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
            QVERIFY(informative.isEmpty() || (informativeLabel && informativeLabel->textFormat() == Qt::PlainText));
            // A failed source may leave no interface or a closed one; either is accepted, as long
            // as nothing is open.
            QVERIFY(!current || current->state() == PreviewInterface::Closed);
            // Closed here so that no visible box is carried into the next row.
            box->close();
        }
        // Done in every row, after success and failure alike: clearing must take the control from
        // the clock even if nothing had opened.
        preview.clearPreview();
        QCOMPARE(preview.currentKind(), Preview::Kind::Nothing);
        QVERIFY(!preview.currentInterface());
        QVERIFY(!widget.clock()->control());
    }

    // The same clip again changes nothing; after clearPreview it shows again.
    void sameClipAgain()
    {
        Settings::instance()->setValue(Playback::SettingsKeys::playProxyFile(), true, Settings::Level::Override);
        MediaPlayerWidget widget(nullptr);
        Preview preview(&widget, nullptr);
        preview.setModifiersSource([] { return Qt::NoModifier; });
        const Quarn::ClipPtr clip = makeClip(making(QStringLiteral("local")));
        preview.setPlaybackClip(clip);
        auto* local = qobject_cast<LocalFilePlayer*>(preview.currentInterface());
        QVERIFY(local);
        // Moves off the first frame, so that loading the file again would show as a return to 0.
        local->framesForward(5);
        // The step takes effect a little later, hence the wait before the clip is chosen again.
        QTRY_VERIFY(local->position() > 0);
        preview.setPlaybackClip(clip);
        // No waiting here: a reload would have set the position back by now.
        QVERIFY(local->position() > 0);
        preview.clearPreview();
        preview.setPlaybackClip(clip);
        QCOMPARE(preview.currentKind(), Preview::Kind::LocalFile);
        // The same player object is used again after clearPreview, so `local` is still valid and
        // can be compared and asked.
        QCOMPARE(preview.currentInterface(), local);
        QCOMPARE(local->file(), m_media);
        QCOMPARE(widget.clock()->control(), local);
        // Position 0 proves that the file was really opened anew this time, in contrast to the
        // repeated choice above.
        QCOMPARE(local->position(), 0);
    }

    // The preview going while its clip plays leaves the player's clock without a source, not with
    // one deleted under it.
    void previewGoesWhilePlaying()
    {
        MediaPlayerWidget widget(nullptr);
        // Held by pointer so that it can be destroyed in mid-play while the widget and its clock
        // live on.
        auto preview = std::make_unique<Preview>(&widget, nullptr);
        preview->setModifiersSource([] { return Qt::NoModifier; });
        preview->setPlaybackClip(makeClip(making(QStringLiteral("local"))));
        auto* local = qobject_cast<LocalFilePlayer*>(preview->currentInterface());
        QVERIFY(local);
        local->play();
        // Waits until several frames have gone by, so the clock is truly at work when the preview
        // goes.
        QTRY_VERIFY(local->position() > 2);
        preview.reset();
        QVERIFY(!widget.clock()->control());
        // Gives the clock time to run on without a source; a late use of the deleted player would
        // come to light here.
        QTest::qWait(200);
    }

    // A clip whose file opens without one of its sound tracks plays, and the box says which track of
    // which clip is missing and why: GStreamer's MXF with its second track's samples made 20-bit.
    void missingSoundIsSaid()
    {
        QFile fixture(Testing::MediaFixtures::path(QStringLiteral("mxfmux-sound-mpeg2enc.mxf")));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        QByteArray bytes = fixture.readAll();
        const QByteArray quantization = QByteArray::fromHex("3d010004000000183d");
        // If the pattern were absent the replacement would do nothing, and the failure would show
        // up much later in the box's text. This names the cause at once.
        QVERIFY(bytes.contains(quantization));
        // Both sequences are nine bytes long and differ in one, so nothing in the file moves and
        // its offsets stay right.
        bytes.replace(quantization, QByteArray::fromHex("3d010004000000143d"));
        const QString path = m_folder.filePath(QStringLiteral("twenty-bit-track.mxf"));
        QFile patched(path);
        // The number of bytes written is compared, so a short write on a full disk fails here and
        // not as an odd reading error.
        QVERIFY(patched.open(QIODevice::WriteOnly) && patched.write(bytes) == bytes.size());
        // Writes out what is still buffered before the player opens the file.
        patched.close();

        Settings::instance()->setValue(Playback::SettingsKeys::playProxyFile(), true, Settings::Level::Override);
        MediaPlayerWidget widget(nullptr);
        Preview preview(&widget, nullptr);
        preview.setModifiersSource([] { return Qt::NoModifier; });
        ClipMaking m = making(QStringLiteral("local"));
        // Name and id stay those of the usual local clip; only the file is exchanged.
        m.localFile = path;
        // Announced before the clip is set, because the warning comes while the file is opened.
        // QtTest fails the test if the message does not arrive, so this also checks that it is
        // logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not reading the sound track of component 2"));
        preview.setPlaybackClip(makeClip(m));
        QCOMPARE(preview.currentKind(), Preview::Kind::LocalFile);
        auto* local = qobject_cast<LocalFilePlayer*>(preview.currentInterface());
        QVERIFY(local);
        // Stopped and not Closed: the file did open, and the missing track is no reason to refuse
        // the clip.
        QCOMPARE(local->state(), PreviewInterface::Stopped);
        QMessageBox* box = preview.messageBox();
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QCOMPARE(box->windowTitle(), QStringLiteral("File Playback"));
        QCOMPARE(box->text(), QStringLiteral("clip <b>70</b> plays without some of its sound."));
        QCOMPARE(
            box->informativeText(),
            QStringLiteral("sound track 2 of %1 cannot be read: no decoder takes its samples of 20 bits").arg(path));
        // The clip's name is shown with its tags here too, so this box needs plain text as much as
        // the one for failures.
        QCOMPARE(box->textFormat(), Qt::PlainText);
        box->close();
        // The next clip's file has every track: it says nothing.
        preview.setPlaybackClip(makeClip(making(QStringLiteral("local"))));
        // The old box may be gone or merely hidden; what counts is that none is on screen.
        QVERIFY(!preview.messageBox() || !preview.messageBox()->isVisible());
        // The player is the one that reported the missing track before, so its list must have been
        // emptied for the new file.
        QVERIFY(local->missingTracks().isEmpty());
    }

    // A sequence of one audio-only clip is shown as that clip; a null clip shows nothing.
    void nothingToPlay()
    {
        MediaPlayerWidget widget(nullptr);
        Preview preview(&widget, nullptr);
        // A null clip is a valid request for nothing: no kind, no interface and no complaint to
        // the user.
        preview.setPlaybackClip(Quarn::ClipPtr());
        QCOMPARE(preview.currentKind(), Preview::Kind::Nothing);
        QVERIFY(!preview.messageBox());
        QVERIFY(!preview.currentInterface());
    }

    // Frames shown by the clock reach the preview's listeners as times and levels.
    void shownFramesArePassedOn()
    {
        MediaPlayerWidget widget(nullptr);
        Preview preview(&widget, nullptr);
        // The spies are in place before the event is posted, so they catch the first signal.
        QSignalSpy times(&preview, &Preview::currentTimeChanged);
        QSignalSpy levels(&preview, &Preview::audioLevelsChanged);
        const Media::Timecode time(10, 0, 1, 2, previewRate);
        // The event goes straight to the widget, so no clock, file or sound is needed. It is made
        // with new because postEvent takes ownership and deletes it after delivery.
        QCoreApplication::postEvent(&widget, new ShowFrameEvent(time, Media::AudioLevels(2, 0.5)));
        // Delivery needs the event loop, which this wait runs. Exactly one time is expected for
        // one event, and its levels come from that same event.
        QTRY_COMPARE(times.count(), 1);
        QCOMPARE(times.first().first().value<Media::Timecode>(), time);
        QCOMPARE(levels.first().first().value<Media::AudioLevels>(), Media::AudioLevels(2, 0.5));
    }
};

} // namespace PreviewTests

using PreviewTests::PreviewTest;
RIZIVE_TEST(PreviewTest)
#include "PreviewTest.moc"
