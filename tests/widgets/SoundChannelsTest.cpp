/*
 * Tests a strip of two sound channels with its buttons, sliders and level meters, through their
 * values and through their drawn pixels. The slider and the button of a channel together give its
 * gain, which the strip reports by levels(), announces by levelsChanged() and hands to the
 * channel's meter. Strip collects the child widgets by type, and the tests take index 0 as the
 * first channel and index 1 as the second. The drawing tests render a meter or slider into an
 * image and compare single pixels with the style's pictures.
 */
#include "widgets/sound/SoundChannels.h"

#include "testing/TestRegistry.h"
#include "widgets/buttons/ImageButton.h"
#include "widgets/sound/AudioChannel.h"
#include "widgets/sound/LevelSlider.h"

#include <QtCore/QPoint>
#include <QtCore/QSize>
#include <QtGui/QAccessible>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

#include <cmath>

namespace SoundChannelsTests {

// The strip must be the first member: the lists below are filled by searching it as they are
// initialised. They hold pointers to widgets that the strip owns.
struct Strip
{
    SoundChannels strip;
    QList<LevelSlider*> sliders = strip.findChildren<LevelSlider*>();
    QList<ImageButton*> buttons = strip.findChildren<ImageButton*>();
    QList<AudioChannel*> meters = strip.findChildren<AudioChannel*>();
    QList<QLabel*> labels = strip.findChildren<QLabel*>();
};

// Renders the meter alone, without a window background, so whatever it does not paint stays
// transparent.
QImage drawnMeter(AudioChannel& meter)
{
    QImage image(meter.size(), QImage::Format_ARGB32);
    // A new QImage has undefined contents, so without this the unpainted pixels would be random.
    image.fill(Qt::transparent);
    meter.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

class SoundChannelsTest : public QObject
{
    Q_OBJECT

private slots:
    // A screen reader says each switch by its channel, or as a side of the mix, and hears whether it is
    // on; the sliders are named after their switches.
    void namedByChannel_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("channels 3 and 4") << 3 << 4 << QStringList{"Sound channel 3", "Sound channel 4"};
        // The pair -1 and -1 stands for the mix, whose two sides are numbered 1 and 2.
        QTest::newRow("mix") << -1 << -1 << QStringList{"Mix 1", "Mix 2"};
    }
    void namedByChannel()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(QStringList, names);
        Strip s;
        s.strip.setChannelNumbers(first, second);
        s.strip.setChannelsEnabled(true, true);
        // Only the first switch is on, so the loop can expect the checked state for i == 0 and the
        // other state for i == 1.
        s.strip.setChannelsChecked(true, false);
        for (int i = 0; i < 2; ++i) {
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(s.buttons.at(i));
            QCOMPARE(read->text(QAccessible::Name), names.at(i));
            QCOMPARE(read->role(), QAccessible::CheckBox);
            // The state is a bit field; the conversion gives QCOMPARE two values of the same type.
            QCOMPARE(bool(read->state().checked), i == 0);
            QVERIFY(!s.buttons.at(i)->toolTip().isEmpty());
            // The slider takes its name from its switch: "Sound channel 3" leads to "Sound channel
            // 3 level".
            QCOMPARE(QAccessible::queryAccessibleInterface(s.sliders.at(i))->text(QAccessible::Name),
                     names.at(i) + QStringLiteral(" level"));
        }
    }

    // The gain of each channel: its slider's share, or 0 while its button is off.
    void gains_data()
    {
        // The gain is the slider's value divided by 100, so 30 gives 0.3. A button that is off
        // wins over its slider: 80 with the button off gives 0.
        QTest::addColumn<int>("firstValue");
        QTest::addColumn<int>("secondValue");
        QTest::addColumn<bool>("firstOn");
        QTest::addColumn<bool>("secondOn");
        QTest::addColumn<double>("firstGain");
        QTest::addColumn<double>("secondGain");
        QTest::newRow("full") << 100 << 100 << true << true << 1.0 << 1.0;
        QTest::newRow("half and a tenth") << 50 << 10 << true << true << 0.5 << 0.1;
        QTest::newRow("first off") << 80 << 30 << false << true << 0.0 << 0.3;
        QTest::newRow("both off") << 80 << 30 << false << false << 0.0 << 0.0;
        QTest::newRow("slider at zero") << 0 << 100 << true << true << 0.0 << 1.0;
    }
    void gains()
    {
        QFETCH(int, firstValue);
        QFETCH(int, secondValue);
        QFETCH(bool, firstOn);
        QFETCH(bool, secondOn);
        QFETCH(double, firstGain);
        QFETCH(double, secondGain);
        Strip s;
        // The sizes are checked before the lists are used by index, because at() needs the element
        // to exist.
        QCOMPARE(s.sliders.size(), 2);
        QCOMPARE(s.buttons.size(), 2);
        QCOMPARE(s.meters.size(), 2);
        // The strip gets its proper size and is shown, so that the clicks at (5, 5) land inside
        // laid-out buttons.
        s.strip.resize(s.strip.sizeHint());
        s.strip.show();
        QSignalSpy changed(&s.strip, &SoundChannels::levelsChanged);
        // The buttons are clicked as a user would; the sliders moved.
        if (!firstOn)
            QTest::mouseClick(s.buttons.at(0), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        // Buttons start out checked and a click toggles them, so only the rows that want a channel
        // off click.
        if (!secondOn)
            QTest::mouseClick(s.buttons.at(1), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QCOMPARE(s.buttons.at(0)->isChecked(), firstOn);
        QCOMPARE(s.meters.at(0)->isMuted(), !firstOn);
        QCOMPARE(s.meters.at(1)->isMuted(), !secondOn);
        s.sliders.at(0)->setValue(firstValue);
        s.sliders.at(1)->setValue(secondValue);
        // No gain can be -1, so an output that levels() failed to write would be noticed.
        double first = -1;
        double second = -1;
        s.strip.levels(first, second);
        // QCOMPARE allows doubles a small relative difference, which comes to nothing at 0.0: a
        // channel that is off must give exactly zero.
        QCOMPARE(first, firstGain);
        QCOMPARE(second, secondGain);
        // The strip starts with both buttons on and both sliders at 100. The "full" row sets just
        // these values again, and then no signal may be sent.
        const bool anyChange = !firstOn || !secondOn || firstValue != 100 || secondValue != 100;
        QCOMPARE(changed.count() > 0, anyChange);
        // The meters' gains are compared for the rows that move at least one slider away from 100.
        if (firstValue != 100 || secondValue != 100) {
            QCOMPARE(s.meters.at(0)->gain(), firstGain);
            QCOMPARE(s.meters.at(1)->gain(), secondGain);
        }
    }

    // The mix strip shows one centred "M" over both columns.
    void channelNumbers()
    {
        Strip s;
        auto* layout = qobject_cast<QGridLayout*>(s.strip.layout());
        QVERIFY(layout);
        s.strip.setChannelNumbers(3, 4);
        QCOMPARE(s.labels.at(0)->text(), QStringLiteral("3"));
        QCOMPARE(s.labels.at(1)->text(), QStringLiteral("4"));
        s.strip.setChannelNumbers(-1, -1);
        s.strip.show();
        QCOMPARE(s.labels.at(0)->text(), QStringLiteral("M"));
        QVERIFY(s.labels.at(1)->isHidden());
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        layout->getItemPosition(layout->indexOf(s.labels.at(0)), &row, &column, &rowSpan, &columnSpan);
        // Row 1, column 0, one row high and two columns wide: the single label covers the place of
        // both numbers.
        QCOMPARE(QList<int>({row, column, rowSpan, columnSpan}), QList<int>({1, 0, 1, 2}));
        QCOMPARE(layout->itemAtPosition(1, 0)->alignment(), Qt::AlignCenter);
        // Going back to real numbers must undo the mix layout: the second label returns and the
        // first shrinks to one column.
        s.strip.setChannelNumbers(1, 2);
        QVERIFY(!s.labels.at(1)->isHidden());
        layout->getItemPosition(layout->indexOf(s.labels.at(0)), &row, &column, &rowSpan, &columnSpan);
        QCOMPARE(columnSpan, 1);
    }

    // Enabling with the states the strip has changes nothing, not even the buttons' checks.
    void enabling()
    {
        Strip s;
        s.strip.setChannelsChecked(false, true);
        s.strip.setChannelsEnabled(true, true);
        // Both start with the opposite of the expected answer, so an output left unwritten would
        // fail the test.
        bool first = true, second = false;
        s.strip.channelsChecked(first, second);
        QVERIFY(!first);
        QVERIFY(second);
        s.strip.setChannelsEnabled(false, true);
        s.strip.channelsEnabled(first, second);
        QVERIFY(!first);
        QVERIFY(second);
        QVERIFY(!s.buttons.at(0)->isEnabled());
        s.strip.channelsChecked(first, second);
        QVERIFY(!first);
        // A disabled button keeps its check.
        s.strip.setChannelsChecked(true, false);
        s.strip.channelsChecked(first, second);
        QVERIFY(!first);
        QVERIFY(!second);
        // Unchecking a channel through the strip mutes its meter just as a click on its button
        // does.
        QVERIFY(s.meters.at(1)->isMuted());
        // This time the states do change, from (false, true) to (true, true), and both buttons end
        // up checked. That includes the second one, which was enabled all along and had just been
        // unchecked.
        s.strip.setChannelsEnabled(true, true);
        s.strip.channelsChecked(first, second);
        QVERIFY(first);
        QVERIFY(second);
    }

    // Disabling puts both sliders back to full, even on a strip already disabled.
    void disabling()
    {
        Strip s;
        s.sliders.at(0)->setValue(30);
        // Switches both channels off, unchecks their buttons and returns the sliders to 100, here
        // from 30.
        s.strip.disableChannels();
        bool first = true, second = true;
        s.strip.channelsEnabled(first, second);
        QVERIFY(!first && !second);
        s.strip.channelsChecked(first, second);
        QVERIFY(!first && !second);
        QCOMPARE(s.sliders.at(0)->value(), 100);
        // The slider is moved while the strip is already disabled, to show that the second call
        // does not return early for lack of a change.
        s.sliders.at(1)->setValue(20);
        s.strip.disableChannels();
        QCOMPARE(s.sliders.at(1)->value(), 100);
        double a = -1, b = -1;
        s.strip.levels(a, b);
        // The sliders stand at 100, yet the gains are 0 because the buttons are off.
        QCOMPARE(a, 0.0);
        QCOMPARE(b, 0.0);
    }

    // The meter's scale runs from -40 dB (empty) to 0 dB (full).
    void meterScale_data()
    {
        QTest::addColumn<double>("level");
        QTest::addColumn<double>("gain");
        QTest::addColumn<double>("fraction");
        // The lit fraction is (20 * log10(level * gain) + 40) / 40, held within 0 and 1. A product
        // of 0.1 is -20 dB and gives 20 / 40 = 0.5, whether the level or the gain is the small
        // factor.
        QTest::newRow("0 dB") << 1.0 << 1.0 << 1.0;
        QTest::newRow("-20 dB") << 0.1 << 1.0 << 0.5;
        QTest::newRow("-20 dB by gain") << 1.0 << 0.1 << 0.5;
        QTest::newRow("-6 dB") << 0.5 << 1.0 << (20 * std::log10(0.5) + 40) / 40;
        QTest::newRow("-40 dB") << 0.01 << 1.0 << 0.0;
        QTest::newRow("below -40 dB") << 0.001 << 1.0 << 0.0;
        QTest::newRow("silence") << 0.0 << 1.0 << 0.0;
        QTest::newRow("gain 0") << 1.0 << 0.0 << 0.0;
        // A product of 3 lies above 0 dB, and the bar simply stays full.
        QTest::newRow("over full") << 1.0 << 3.0 << 1.0;
    }
    void meterScale()
    {
        QFETCH(double, level);
        QFETCH(double, gain);
        QFETCH(double, fraction);
        // An absolute tolerance is used since some rows expect 0, where the relative comparison of
        // QCOMPARE would allow no rounding error.
        QVERIFY(qAbs(AudioChannel::litFraction(level, gain) - fraction) < 1e-9);
        // Drawn: lit from (1 - fraction) x height down.
        AudioChannel meter;
        meter.resize(12, 84);
        meter.setLevel(level);
        meter.setGain(gain);
        const QImage drawn = drawnMeter(meter);
        // Both pictures are converted to the format of the drawn image, so that pixel values can
        // be compared directly.
        const QImage lit = QPixmap(QStringLiteral(":/style/volume-display-enabled"))
                               .toImage()
                               .convertToFormat(QImage::Format_ARGB32);
        const QImage unlit = QPixmap(QStringLiteral(":/style/volume-display-disabled"))
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32);
        // The first lit row, counted from the top: a fraction of 0.5 gives 42, and -6 dB with
        // about 0.85 gives 12.
        const int top = int((1 - AudioChannel::litFraction(level, gain)) * 84);
        // Takes one row in three, from 1 to 82. With the first lit row at 42, row 40 still has to
        // be dark and row 43 is the first to be lit.
        for (int y = 1; y < 84; y += 3) { // the rows of the bar's segments
            const QImage& expected = (AudioChannel::litFraction(level, gain) > 0 && y >= top) ? lit : unlit;
            QCOMPARE(drawn.pixel(5, y), expected.pixel(5, y));
        }
    }

    // Levels and gains are held within 0 ... 1; a muted meter draws its lit part darker.
    void meterValues()
    {
        AudioChannel meter;
        QCOMPARE(meter.sizeHint(), QSize(12, 84));
        meter.setLevel(2);
        QCOMPARE(meter.level(), 1.0);
        meter.setLevel(-0.5);
        QCOMPARE(meter.level(), 0.0);
        // NaN compares false with either bound, yet it has to come out as 0 like any other
        // unusable gain.
        meter.setGain(std::numeric_limits<double>::quiet_NaN());
        QCOMPARE(meter.gain(), 0.0);
        meter.setGain(1);
        meter.setLevel(1);
        // Wider than the bar's 12 pixels, so that column 20 lies to the right of it. With level
        // and gain at 1 the whole bar is lit, row 70 included.
        meter.resize(30, 84);
        const QImage plain = drawnMeter(meter);
        meter.setMuted(true);
        const QImage muted = drawnMeter(meter);
        const QColor plainColour(plain.pixel(5, 70));
        const QColor mutedColour(muted.pixel(5, 70));
        QVERIFY(mutedColour.lightness() < plainColour.lightness());
        // The drawing keeps the bar's own width.
        QCOMPARE(plain.pixel(20, 70), qRgba(0, 0, 0, 0));
    }

    // The knob sits at the bottom for 0 and at the top for 100.
    void levelSliderKnob()
    {
        LevelSlider slider;
        QCOMPARE(slider.sizeHint(), QSize(14, 114));
        QCOMPARE(slider.minimumSizeHint(), QSize(14, 114));
        QCOMPARE(slider.value(), 100);
        QCOMPARE(slider.singleStep(), 10);
        slider.resize(14, 114);
        const QImage knob
            = QPixmap(QStringLiteral(":/style/volume-thumb")).toImage().convertToFormat(QImage::Format_ARGB32);
        // The two ends of the range fix the direction of the slider as well as the travel of its
        // knob.
        for (int value : {0, 100}) {
            slider.setValue(value);
            QImage image(slider.size(), QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            slider.render(&image);
            // The knob is taken as 13 pixels high, so at 0 its top edge lies at 114 - 13 = 101,
            // and at 100 it lies at 0.
            const int top = value == 0 ? 114 - 13 : 0;
            // The column works out as 7 and is compared with the knob's own column 5, so the
            // knob's left edge lies at 2. QColor built from a pixel value drops the alpha, so only
            // the colour is compared.
            QCOMPARE(QColor(image.pixel(7 - 5 + 5, top + 3)), QColor(knob.pixel(5, 3)));
        }
    }
};

} // namespace SoundChannelsTests

using SoundChannelsTests::SoundChannelsTest;
RIZIVE_TEST(SoundChannelsTest)
#include "SoundChannelsTest.moc"
