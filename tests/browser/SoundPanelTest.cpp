/*
 * Checks a sound panel from both ends: levels put in must appear on the right meters, and clicks
 * or stored bits must come out as a play mask. The panel has pairCount pairs of channels plus one
 * more pair, at index pairCount, for the left and right of the mix. The stored value therefore has
 * 26 bits, 24 for the channels and two for the mix, while the mask has 24 levels of 0 or 1. Each
 * test runs on temporary settings of its own, through which a second panel can take over what the
 * first one stored.
 */
#include "browser/shell/SoundPanel.h"

#include "core/settings/Settings.h"
#include "testing/TestRegistry.h"
#include "testing/cluster/TemporarySettings.h"
#include "widgets/sound/AudioChannel.h"
#include "widgets/sound/SoundChannels.h"

#include <QtCore/QBitArray>
#include <QtCore/QLatin1Char>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>

#include <memory>

namespace SoundPanelTests {

// The tests write and read this entry directly, to check what the panel stores apart from what it
// shows.
const Key enabledChannelsKey = registerSettingsKey("enabled-audio-channels");

// "1010...": a bit per character.
QBitArray bitsFrom(const QString& text)
{
    QBitArray bits(text.size());
    for (int i = 0; i < text.size(); ++i)
        bits.setBit(i, text.at(i) == QLatin1Char('1'));
    return bits;
}

// The reverse of bitsFrom, so that a failed comparison prints readable bits.
QString bitsText(const QBitArray& bits)
{
    QString text;
    for (int i = 0; i < bits.size(); ++i)
        text += bits.testBit(i) ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

// An empty list gives levels of no channels, which is the "none" row of levels().
Media::AudioLevels levelsOf(const QList<double>& values)
{
    Media::AudioLevels levels(values.size(), 0.0);
    for (int i = 0; i < values.size(); ++i)
        levels.set(i, values.at(i));
    return levels;
}

QList<AudioChannel*> metersOf(SoundChannels* pair)
{
    // Restricted to direct children, so that widgets nested deeper in the pair do not shift the
    // positions. Index 0 is the first side, index 1 the second.
    return pair->findChildren<AudioChannel*>(QString(), Qt::FindDirectChildrenOnly);
}

// The on/off buttons of a pair, first side then second.
QList<QAbstractButton*> buttonsOf(SoundChannels* pair)
{
    return pair->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
}

// "1-0 ..." per channel 1 to 24: 1 available and on, 0 available and off, - unavailable.
QString channelStates(SoundPanel& panel)
{
    QString text;
    // Stops before the mix pair, so the text has two characters for each of the 12 channel pairs,
    // 24 in all.
    for (int k = 0; k < SoundPanel::pairCount; ++k) {
        bool firstAvailable = false;
        bool secondAvailable = false;
        panel.pair(k)->channelsEnabled(firstAvailable, secondAvailable);
        bool firstOn = false;
        bool secondOn = false;
        panel.pair(k)->channelsChecked(firstOn, secondOn);
        text += firstAvailable ? (firstOn ? QLatin1Char('1') : QLatin1Char('0')) : QLatin1Char('-');
        text += secondAvailable ? (secondOn ? QLatin1Char('1') : QLatin1Char('0')) : QLatin1Char('-');
    }
    return text;
}

} // namespace SoundPanelTests

// The sound panel shows the measured levels of as many channels as the media has, and turns the
// user's switches into the play mask and the stored channel bits.
class SoundPanelTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Testing::TemporarySettings> m_settings;

private slots:
    // Qt Test calls init() and cleanup() around each test function and each data row, so bits
    // stored by one row do not reach the next.
    void init() { m_settings = std::make_unique<Testing::TemporarySettings>(); }
    void cleanup() { m_settings.reset(); }

    void levels_data()
    {
        QTest::addColumn<int>("channels");
        // Visible pairs go in steps: 4 for up to nine channels, 8 for sixteen, 12 for twenty-four.
        // Each side of the mix is the average of its channels: with six channels the left is (0.01
        // + 0.03 + 0.05) / 3 = 0.03 and the right (0.02 + 0.04 + 0.06) / 3 = 0.04.
        QTest::addColumn<int>("pairs");
        QTest::addColumn<QString>("states");
        QTest::addColumn<double>("mixLeft");
        QTest::addColumn<double>("mixRight");
        // Channel i has the level (i + 1) / 100.
        QTest::newRow("none") << 0 << 4 << QString(24, QLatin1Char('-')) << 0.0 << 0.0;
        QTest::newRow("mono") << 1 << 4 << QStringLiteral("1-") + QString(22, QLatin1Char('-')) << 0.01 << 0.0;
        QTest::newRow("stereo") << 2 << 4 << QStringLiteral("11") + QString(22, QLatin1Char('-')) << 0.01 << 0.02;
        QTest::newRow("six: channels 7 and 8 unavailable")
            << 6 << 4 << QStringLiteral("111111") + QString(18, QLatin1Char('-')) << 0.03 << 0.04;
        QTest::newRow("eight") << 8 << 4 << QString(8, QLatin1Char('1')) + QString(16, QLatin1Char('-')) << 0.04
                               << 0.05;
        // Channel 9 belongs to the fifth pair, which is not among the four visible ones, yet it
        // raises the left average from 0.04 to 0.05.
        QTest::newRow("nine: channel 9 counts in the mix")
            << 9 << 4 << QString(9, QLatin1Char('1')) + QString(15, QLatin1Char('-')) << 0.05 << 0.05;
        QTest::newRow("sixteen") << 16 << 8 << QString(16, QLatin1Char('1')) + QString(8, QLatin1Char('-')) << 0.08
                                 << 0.09;
        QTest::newRow("twenty-four") << 24 << 12 << QString(24, QLatin1Char('1')) << 0.12 << 0.13;
        // Channels 25 to 30 are left out of the mix as well; with them the left average would be
        // 0.15.
        QTest::newRow("thirty: the first 24 only") << 30 << 12 << QString(24, QLatin1Char('1')) << 0.12 << 0.13;
    }

    void levels()
    {
        QFETCH(int, channels);
        QFETCH(int, pairs);
        QFETCH(QString, states);
        QFETCH(double, mixLeft);
        QFETCH(double, mixRight);
        SoundPanel panel;
        panel.show();
        QList<double> values;
        for (int i = 0; i < channels; ++i)
            values.append((i + 1) / 100.0);
        panel.setLevels(SoundPanelTests::levelsOf(values));
        QCOMPARE(panel.visiblePairCount(), pairs);
        QCOMPARE(SoundPanelTests::channelStates(panel), states);
        for (int k = 0; k < SoundPanel::pairCount; ++k) {
            const QList<AudioChannel*> meters = SoundPanelTests::metersOf(panel.pair(k));
            QCOMPARE(meters.size(), 2);
            // Pair k shows channels 2k + 1 and 2k + 2. With nine channels, pair 4 has 0.09 on its
            // first meter and 0.0 on its second, which has no channel behind it.
            QCOMPARE(meters.at(0)->level(), 2 * k < channels ? (2 * k + 1) / 100.0 : 0.0);
            QCOMPARE(meters.at(1)->level(), 2 * k + 1 < channels ? (2 * k + 2) / 100.0 : 0.0);
        }
        const QList<AudioChannel*> mix = SoundPanelTests::metersOf(panel.pair(SoundPanel::pairCount));
        // Averages carry rounding errors, hence a tolerance in place of an exact comparison.
        QVERIFY(qAbs(mix.at(0)->level() - mixLeft) < 1e-9);
        QVERIFY(qAbs(mix.at(1)->level() - mixRight) < 1e-9);
        // levels() returns the play mask, not the levels just set: 24 channels, all on, whatever
        // the media has.
        QCOMPARE(panel.levels(), Media::AudioLevels(24, 1.0));
    }

    // The stored bits decide which channels play; a stored value of another length counts as all on.
    void storedChannels_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("mask");
        const QString allOn(24, QLatin1Char('1'));
        QTest::newRow("nothing stored") << QVariant() << allOn;
        // Were the four zeros used, channels 1 to 4 would be silent; the whole value is ignored
        // instead.
        QTest::newRow("too short") << QVariant(SoundPanelTests::bitsFrom(QStringLiteral("0000"))) << allOn;
        // One bit more than the 26 expected.
        QTest::newRow("too long") << QVariant(QBitArray(27, false)) << allOn;
        QTest::newRow("not bits") << QVariant(QStringLiteral("garbage")) << allOn;
        QTest::newRow("channel 2 off") << QVariant(
            SoundPanelTests::bitsFrom(QStringLiteral("10") + QString(24, QLatin1Char('1'))))
                                       << QStringLiteral("10") + QString(22, QLatin1Char('1'));
        // The left side of the mix silences channels 1, 3, 5 ...
        QTest::newRow("left of the mix off")
            << QVariant(SoundPanelTests::bitsFrom(QString(24, QLatin1Char('1')) + QStringLiteral("01")))
            << QStringLiteral("01").repeated(12);
        QTest::newRow("both sides off") << QVariant(
            SoundPanelTests::bitsFrom(QString(24, QLatin1Char('1')) + QStringLiteral("00")))
                                        << QString(24, QLatin1Char('0'));
    }

    void storedChannels()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, mask);
        // Stored before the panel is built, so that the panel starts from this row's value.
        Settings::instance()->setValue(SoundPanelTests::enabledChannelsKey, stored);
        SoundPanel panel;
        QString shown;
        const Media::AudioLevels played = panel.levels();
        for (double level : played.levels())
            shown += level == 1.0 ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(shown, mask);
    }

    // A click on a channel's button: the bit is stored (surviving a new run), the mask goes out, and
    // unavailable channels keep their bits.
    void userSwitching()
    {
        SoundPanel panel;
        panel.show();
        panel.setLevels(Media::AudioLevels(4, 0.5));
        // Created after setLevels(), so that the count covers the clicks alone.
        QSignalSpy spy(&panel, &SoundPanel::levelsChanged);
        // Channel 2 off.
        QTest::mouseClick(SoundPanelTests::buttonsOf(panel.pair(0)).at(1), Qt::LeftButton);
        QCOMPARE(spy.size(), 1);
        Media::AudioLevels expected(24, 1.0);
        // The mask has 24 entries although the media has four channels; only index 1, channel 2,
        // is silenced.
        expected.set(1, 0.0);
        QCOMPARE(spy.last().at(0).value<Media::AudioLevels>(), expected);
        QCOMPARE(
            SoundPanelTests::bitsText(Settings::instance()->value(SoundPanelTests::enabledChannelsKey).toBitArray()),
            QStringLiteral("10") + QString(24, QLatin1Char('1')));
        // The left side of the mix off: channels 1 and 3 silent, their own buttons unchanged.
        QTest::mouseClick(SoundPanelTests::buttonsOf(panel.pair(SoundPanel::pairCount)).at(0), Qt::LeftButton);
        QCOMPARE(spy.size(), 2);
        QCOMPARE(SoundPanelTests::channelStates(panel).left(4), QStringLiteral("1011"));
        const Media::AudioLevels mask = panel.levels();
        // Channels 1 and 3 are silent through the mix and channel 2 through its own button.
        // Channel 4 is on the right side and plays, as does channel 6, which this media does not
        // have.
        QCOMPARE(mask.value(0), 0.0);
        QCOMPARE(mask.value(1), 0.0);
        QCOMPARE(mask.value(2), 0.0);
        QCOMPARE(mask.value(3), 1.0);
        QCOMPARE(mask.value(5), 1.0);

        // A new run reads the bits back; on stereo media the switched-off channel 2 shows off.
        m_settings->reopen();
        SoundPanel next;
        next.setLevels(Media::AudioLevels(2, 0.5));
        QCOMPARE(SoundPanelTests::channelStates(next).left(2), QStringLiteral("10"));
        QCOMPARE(next.levels(), mask);
        // Switching on channel 2 again on stereo media leaves channels 3 and 4 as they were.
        QTest::mouseClick(SoundPanelTests::buttonsOf(next.pair(0)).at(1), Qt::LeftButton);
        // Channel 2 is on again and the left of the mix is still off, so the last two bits remain
        // 01.
        QCOMPARE(
            SoundPanelTests::bitsText(Settings::instance()->value(SoundPanelTests::enabledChannelsKey).toBitArray()),
            QString(24, QLatin1Char('1')) + QStringLiteral("01"));
    }

    void reset()
    {
        SoundPanel panel;
        panel.show();
        panel.setLevels(Media::AudioLevels(16, 0.5));
        panel.reset();
        QCOMPARE(panel.visiblePairCount(), 4);
        QCOMPARE(SoundPanelTests::channelStates(panel), QString(24, QLatin1Char('-')));
        // Both start as true, so the check below passes only if the call clears them.
        bool left = true;
        bool right = true;
        panel.pair(SoundPanel::pairCount)->channelsEnabled(left, right);
        QVERIFY(!left && !right);
        // The play mask still follows the stored bits.
        QCOMPARE(panel.levels(), Media::AudioLevels(24, 1.0));
    }
};

RIZIVE_TEST(SoundPanelTest)
#include "SoundPanelTest.moc"
