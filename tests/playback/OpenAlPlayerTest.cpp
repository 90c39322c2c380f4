#include "playback/audio/OpenAlPlayer.h"

#include "PlaybackTestSupport.h"
#include "media/audio/OwnedInterleavedAudio.h"
#include "playback/audio/NullAudioPlayer.h"
#include "playback/audio/OpenAlSystem.h"
#include "playback/audio/UniversalAudioPlayer.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

namespace OpenAlPlayerTests {

Media::OwnedInterleavedAudio openAlTestAudio(int channels, int frames, int frequency = 48000)
{
    Media::OwnedInterleavedAudio audio(Media::AudioSpec(Media::AudioPacking::le16(), frequency, channels), frames);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            audio.audio().setSample(i, c, qint16((i * 37 + c * 1000) % 20000));
    return audio;
}

// The OpenAL player on OpenAL Soft's null driver, which mixes in real time and writes nothing.
class OpenAlPlayerTest : public QObject
{
    Q_OBJECT

private:
    Testing::TemporaryFolder m_folder;
    std::unique_ptr<OpenAlSystem> m_system;

private slots:
    void initTestCase()
    {
        PlaybackTestSupport::useOpenAlNullDriver(m_folder.path());
        m_system = std::make_unique<OpenAlSystem>();
        QVERIFY(m_system->hasDevice());
        QCOMPARE(&AudioSystem::instance(), m_system.get());
    }
    void cleanupTestCase() { m_system.reset(); }

    void sourcesPerChannelCount_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("sources");
        QTest::newRow("mono") << 1 << 1;
        QTest::newRow("stereo") << 2 << 1;
        QTest::newRow("three: a stereo and a mono source") << 3 << 2;
        QTest::newRow("eight: four stereo sources") << 8 << 4;
    }
    // Every source queues one buffer per push and plays; the samples played count sample frames
    // of the audio, whatever the number of sources.
    void sourcesPerChannelCount()
    {
        QFETCH(int, channels);
        QFETCH(int, sources);
        std::unique_ptr<AudioPlayer> created(
            m_system->createPlayer(Media::AudioSpec(Media::AudioPacking::le16(), 48000, channels)));
        auto* player = dynamic_cast<OpenAlPlayer*>(created.get());
        QVERIFY(player);
        QCOMPARE(player->sourceCount(), sources);
        const int pool = player->freeBufferCount();
        QCOMPARE(pool, 1024);
        player->setAutoPlayCount(1);
        for (int i = 0; i < 5; ++i)
            player->push(openAlTestAudio(channels, 960).toInterleavedAudio());
        QCOMPARE(player->queuedBufferCount() + player->freeBufferCount(), pool);
        QVERIFY(player->isPlaying());
        QVERIFY(QTest::qWaitFor([&] { return player->sampleSetsPlayed() == 5 * 960; }, 2000));
        QCOMPARE(player->freeBufferCount(), pool);
        QCOMPARE(player->stop(), qint64(5 * 960));
    }

    void autoPlayCount()
    {
        std::unique_ptr<AudioPlayer> created(
            m_system->createPlayer(Media::AudioSpec(Media::AudioPacking::le16(), 48000, 2)));
        auto* player = dynamic_cast<OpenAlPlayer*>(created.get());
        QVERIFY(player);
        player->setAutoPlayCount(3);
        player->push(openAlTestAudio(2, 480).toInterleavedAudio());
        player->push(openAlTestAudio(2, 480).toInterleavedAudio());
        QVERIFY(!player->isPlaying());
        QTest::ignoreMessage(QtWarningMsg, "sampleSetsPlayed: when not playing");
        QCOMPARE(player->sampleSetsPlayed(), qint64(0));
        // A stop while idle keeps the count of pushes.
        QCOMPARE(player->stop(), qint64(0));
        player->push(openAlTestAudio(2, 480).toInterleavedAudio());
        QVERIFY(player->isPlaying());
        QVERIFY(QTest::qWaitFor([&] { return player->sampleSetsPlayed() == 3 * 480; }, 2000));
        QCOMPARE(player->stop(), qint64(3 * 480));
        QCOMPARE(player->stop(), qint64(0));
        // A stop while playing started the count again: two pushes do not play.
        player->push(openAlTestAudio(2, 480).toInterleavedAudio());
        player->push(openAlTestAudio(2, 480).toInterleavedAudio());
        QVERIFY(!player->isPlaying());
    }

    // A null push makes sources and reclaims buffers but queues nothing and is not counted;
    // audio of another spec is refused.
    void nullAndForeignAudio()
    {
        std::unique_ptr<AudioPlayer> created(
            m_system->createPlayer(Media::AudioSpec(Media::AudioPacking::le16(), 48000, 2)));
        auto* player = dynamic_cast<OpenAlPlayer*>(created.get());
        QVERIFY(player);
        player->setAutoPlayCount(1);
        player->push(Media::InterleavedAudio());
        QCOMPARE(player->queuedBufferCount(), 0);
        QVERIFY(!player->isPlaying());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("push: can't accept audio"));
        player->push(openAlTestAudio(2, 480, 44100).toInterleavedAudio());
        QCOMPARE(player->queuedBufferCount(), 0);
        QVERIFY(!player->isPlaying());
    }

    // The wait for the end of the sound is bounded by what is queued, and sound queued before the
    // auto-play count was reached is played too.
    void blockingPlayToFinish()
    {
        std::unique_ptr<AudioPlayer> created(
            m_system->createPlayer(Media::AudioSpec(Media::AudioPacking::le16(), 48000, 2)));
        auto* player = dynamic_cast<OpenAlPlayer*>(created.get());
        QVERIFY(player);
        player->setAutoPlayCount(100);
        for (int i = 0; i < 10; ++i)
            player->push(openAlTestAudio(2, 4800).toInterleavedAudio());
        QElapsedTimer timer;
        timer.start();
        player->blockingPlayToFinishThenStop();
        QVERIFY2(timer.elapsed() >= 900, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(player->queuedBufferCount(), 0);
        QCOMPARE(player->freeBufferCount(), 1024);
        QVERIFY(!player->isPlaying());
    }

    // Stopping a player whose sources never played returns their buffers to the pool.
    void stopReturnsUnplayedBuffers()
    {
        std::unique_ptr<AudioPlayer> created(
            m_system->createPlayer(Media::AudioSpec(Media::AudioPacking::le16(), 48000, 3)));
        auto* player = dynamic_cast<OpenAlPlayer*>(created.get());
        QVERIFY(player);
        player->setAutoPlayCount(10);
        for (int i = 0; i < 4; ++i)
            player->push(openAlTestAudio(3, 480).toInterleavedAudio());
        QCOMPARE(player->queuedBufferCount(), 8);
        player->play();
        player->stop();
        QCOMPARE(player->queuedBufferCount(), 0);
        QCOMPARE(player->freeBufferCount(), 1024);
    }

    // A buffer OpenAL refuses to load (a frequency of 0) goes back to the pool.
    void refusedBufferReturnsToThePool()
    {
        OpenAlPlayer player(Media::AudioSpec(Media::AudioPacking::le16(), 0, 2));
        QVERIFY(player.init());
        player.setAutoPlayCount(1);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("error .* in alBufferData"));
        player.push(openAlTestAudio(2, 480, 0).toInterleavedAudio());
        QCOMPARE(player.queuedBufferCount(), 0);
        QCOMPARE(player.freeBufferCount(), 1024);
    }

    // Packings other than 16-bit are never handed to OpenAL as if they were.
    void onlySixteenBitPlays()
    {
        std::unique_ptr<AudioPlayer> player(
            m_system->createPlayer(Media::AudioSpec(Media::AudioPacking::le24(), 48000, 2)));
        QVERIFY(dynamic_cast<NullAudioPlayer*>(player.get()));
    }

    // Without sound the player still plays on the system clock: its count grows as time passes, never
    // past what was pushed (a source that ran dry), and a push after it ran dry plays on from there.
    void nullPlayerKeepsTime()
    {
        NullAudioPlayer player(Media::AudioSpec(Media::AudioPacking::le16(), 48000, 2));
        QCOMPARE(player.sampleSetsPlayed(), qint64(0));
        player.setAutoPlayCount(1);
        player.push(openAlTestAudio(2, 4800).toInterleavedAudio());
        QVERIFY(QTest::qWaitFor([&] { return player.sampleSetsPlayed() > 0; }, 2000));
        QVERIFY(QTest::qWaitFor([&] { return player.sampleSetsPlayed() == 4800; }, 2000));
        QTest::qWait(200);
        QCOMPARE(player.sampleSetsPlayed(), qint64(4800));
        player.push(openAlTestAudio(2, 2400).toInterleavedAudio());
        QVERIFY(QTest::qWaitFor([&] { return player.sampleSetsPlayed() == 7200; }, 2000));
        QCOMPARE(player.stop(), qint64(7200));
        QCOMPARE(player.stop(), qint64(0));
        QCOMPARE(player.sampleSetsPlayed(), qint64(0));
        // A spec without a frequency keeps no time.
        NullAudioPlayer timeless;
        timeless.play();
        timeless.push(openAlTestAudio(2, 480).toInterleavedAudio());
        QCOMPARE(timeless.sampleSetsPlayed(), qint64(0));
    }

    // A change of format makes a new real player; the auto-play count set before goes with it.
    void universalPlayerFollowsTheFormat()
    {
        std::unique_ptr<UniversalAudioPlayer> player(m_system->createUniversalPlayer());
        QVERIFY(!player->realPlayer());
        QCOMPARE(player->stop(), qint64(0));
        player->setAutoPlayCount(1);
        player->push(openAlTestAudio(2, 480, 48000).toInterleavedAudio());
        auto* first = dynamic_cast<OpenAlPlayer*>(player->realPlayer());
        QVERIFY(first && first->isPlaying());
        player->push(openAlTestAudio(2, 480, 48000).toInterleavedAudio());
        QCOMPARE(player->realPlayer(), first);
        player->push(openAlTestAudio(2, 441, 44100).toInterleavedAudio());
        auto* second = dynamic_cast<OpenAlPlayer*>(player->realPlayer());
        QVERIFY(second);
        QVERIFY(second->isPlaying());
    }
};

} // namespace OpenAlPlayerTests

using OpenAlPlayerTests::OpenAlPlayerTest;
RIZIVE_TEST(OpenAlPlayerTest)
#include "OpenAlPlayerTest.moc"
