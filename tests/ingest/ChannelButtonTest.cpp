/*
 * Draws the picture a channel button should show from the resource images under ":/channels/" and
 * compares it with what the button's stateImage() returns. Both pictures are split at row 28, into
 * a top with the number and a base with the icon, so a mismatch points to one half. The
 * data-driven tests build a new parentless button for each row and set its flags through the
 * public setters. Further tests cover the size hint, the accessible texts, the warnings written
 * during construction and the number of paints.
 */
#include "ingest/widgets/ChannelButton.h"

#include "ingest/widgets/ChannelButtonImages.h"
#include "testing/TestRegistry.h"

#include <QtGui/QAccessible>
#include <QtGui/QPainter>
#include <QtTest/QTest>

namespace ChannelButtonTests {

QImage piece(const QString& name)
{
    // Image equality in Qt also compares the pixel format, so everything compared here is brought
    // to this one. A name with no resource behind it gives a null image.
    return QImage(QStringLiteral(":/channels/") + name).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

const QStringList positionNames{QStringLiteral("left"), QStringLiteral("mid"), QStringLiteral("right")};

// A top piece with a number picture centred on it, or none.
QImage expectedTop(const QString& top, const QImage& number)
{
    QImage image = piece(top);
    QPainter painter(&image);
    // A null number leaves the top piece bare. The halves are integer divisions, so an odd
    // difference in size loses half a pixel, and the button has to round the same way for the
    // images to be equal.
    if (!number.isNull())
        painter.drawImage((image.width() - number.width()) / 2, (image.height() - number.height()) / 2, number);
    return image;
}

// Centres the icon on the strip by the same arithmetic as expectedTop(), but without a null test:
// a row has to name an icon.
QImage expectedBase(const QString& base, const QString& icon)
{
    QImage image = piece(base);
    const QImage badge = piece(icon);
    QPainter painter(&image);
    painter.drawImage((image.width() - badge.width()) / 2, (image.height() - badge.height()) / 2, badge);
    return image;
}

// Takes rows 0 to 27 at full width, so the result also depends on the button's position. The
// conversion matches the format that piece() gives.
QImage topOf(const QImage& image)
{
    return image.copy(0, 0, image.width(), 28).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Takes rows 28 to 47: 28 + 20 makes up the full height of 48 that sizes() expects.
QImage baseOf(const QImage& image)
{
    return image.copy(0, 28, image.width(), 20).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A Qt message handler is a plain function and can't carry state, so the lines are kept in this
// function's static list. They outlast a test, hence the clear() before collecting.
QStringList& warnings()
{
    static QStringList lines;
    return lines;
}

void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Debug and info messages are dropped, and nothing is passed on to the previous handler while
    // this one is installed.
    if (type == QtWarningMsg || type == QtCriticalMsg)
        warnings().append(message);
}

// Counts the paints a widget gets.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    // Counts the event and lets it through: the base class returns false, so the widget still
    // paints.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

class ChannelButtonTest : public QObject
{
    Q_OBJECT

private slots:
    // The artwork has numbers 1 to 12: the first button draws 13 to 19 from its digits (numbers()), which
    // is no fault, so a quiet session writes no warning for them.
    void initTestCase()
    {
        warnings().clear();
        const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
        ChannelButton first(1, nullptr);
        // Put back before the checks, because a failing check returns from the function at once
        // and would leave the collector installed.
        qInstallMessageHandler(previous);
        QVERIFY2(warnings().isEmpty(), qPrintable(warnings().join(QLatin1Char('\n'))));
        // No position has been set yet, and 84 is the middle width: a new button starts as a
        // middle one. numbers() and repaints() build on that too.
        QCOMPARE(first.sizeHint(), QSize(84, 48));
    }

    void sizes_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QSize>("size");
        QTest::newRow("left") << int(ChannelButton::Left) << QSize(85, 48);
        QTest::newRow("middle") << int(ChannelButton::Middle) << QSize(84, 48);
        QTest::newRow("right") << int(ChannelButton::Right) << QSize(86, 48);
    }
    void sizes()
    {
        QFETCH(int, position);
        QFETCH(QSize, size);
        ChannelButton button(2, nullptr);
        button.setPosition(position);
        QCOMPARE(button.stateImage().size(), size);
        QCOMPARE(button.sizeHint(), size);
        QCOMPARE(button.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    }

    // The strip and icon follow the first row of the state table that applies; the top piece is lit when
    // checked, the number lit when enabled and checked, grey when disabled.
    void states_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<bool>("recording");
        QTest::addColumn<bool>("inUse");
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("icon");
        // What a screen reader says beside "Channel 4" and its checked and disabled states: the state the
        // picture shows, else the tool tip.
        QTest::addColumn<QString>("description");
        QTest::newRow("available") << true << false << false << false << false << "btn_mid"
                                   << "4"
                                   << "black"
                                   << "available"
                                   << "Take channel 4 to ingest with";
        QTest::newRow("current") << true << true << false << false << false << "btn_mid_on"
                                 << "4_on"
                                 << "green"
                                 << "current"
                                 << "Take channel 4 to ingest with";
        QTest::newRow("recording") << true << true << false << true << false << "btn_mid_on"
                                   << "4_on"
                                   << "red"
                                   << "recording"
                                   << "Recording";
        // With both flags set on an enabled button the strip gets a colour of its own, the icon is
        // the playing one, and the description names recording first.
        QTest::newRow("playing and recording") << true << false << true << true << false << "btn_mid"
                                               << "4"
                                               << "purple"
                                               << "playing"
                                               << "Recording, Playing";
        QTest::newRow("in use elsewhere") << false << false << false << false << true << "btn_mid"
                                          << "4_disabled"
                                          << "amber"
                                          << "inuse"
                                          << "In use by another user";
        // Playing and recording don't show on a disabled button: strip and icon are those of an
        // unavailable channel, and the description falls back to the tool tip.
        QTest::newRow("unavailable") << false << false << true << true << false << "btn_mid"
                                     << "4_disabled"
                                     << "black"
                                     << "unavailable"
                                     << "Take channel 4 to ingest with";
        QTest::newRow("disabled but checked") << false << true << false << false << false << "btn_mid_on"
                                              << "4_disabled"
                                              << "black"
                                              << "unavailable"
                                              << "Take channel 4 to ingest with";
    }
    void states()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, checked);
        QFETCH(bool, playing);
        QFETCH(bool, recording);
        QFETCH(bool, inUse);
        QFETCH(QString, top);
        QFETCH(QString, number);
        QFETCH(QString, colour);
        QFETCH(QString, icon);
        QFETCH(QString, description);
        ChannelButton button(4, nullptr);
        // Has to come before setChecked(), which does nothing on a button that isn't checkable.
        button.setCheckable(true);
        button.setChecked(checked);
        button.setEnabled(enabled);
        button.setPlaying(playing);
        button.setRecording(recording);
        button.setInUse(inUse);
        const QImage image = button.stateImage();
        QCOMPARE(topOf(image), expectedTop(top, piece(number)));
        QCOMPARE(baseOf(image), expectedBase(QStringLiteral("btn_base_mid_") + colour, icon));
        // Qt owns this interface, so it isn't deleted here. It is asked again after the enabled
        // state changes below.
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&button);
        QCOMPARE(read->text(QAccessible::Name), QStringLiteral("Channel 4"));
        QCOMPARE(read->text(QAccessible::Description), description);
        QCOMPARE(bool(read->state().checked), checked);
        QCOMPARE(bool(read->state().disabled), !enabled);
        // The state that the picture shows follows a change of the enabled state too.
        button.setEnabled(!enabled);
        // In use counts only while disabled, recording and playing only while enabled, so the flag
        // that matters is the one for the new state. The "unavailable" row becomes enabled with
        // both flags set, so its description must now differ from the tool tip. The "in use
        // elsewhere" row becomes enabled with neither, so the two must be equal.
        QCOMPARE(read->text(QAccessible::Description) == button.toolTip(), !(enabled ? inUse : recording || playing));
    }

    // Past the artwork's numbers the two digits are drawn 4 pixels apart either way; 0 and 20 have none.
    void numbers_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("tens");
        QTest::addColumn<int>("units");
        QTest::newRow("13") << 13 << 1 << 3;
        QTest::newRow("19") << 19 << 1 << 9;
        // Zero tens means that no digits are expected, so the top piece is compared bare.
        QTest::newRow("0") << 0 << 0 << 0;
        QTest::newRow("20") << 20 << 0 << 0;
    }
    void numbers()
    {
        QFETCH(int, number);
        QFETCH(int, tens);
        QFETCH(int, units);
        ChannelButton button(number, nullptr);
        QImage digits;
        if (tens > 0) {
            // As large as the whole middle top piece, so expectedTop() centres it at (84 - 84) / 2
            // = 0 and the digits keep their offsets. For 13 the "1" is drawn at x = -4 and the "3"
            // at x = 4.
            digits = QImage(84, 28, QImage::Format_ARGB32_Premultiplied);
            // A new QImage has undefined pixels, which would otherwise show up around the digits.
            digits.fill(Qt::transparent);
            QPainter painter(&digits);
            painter.drawImage(-4, 0, piece(QString::number(tens)));
            painter.drawImage(4, 0, piece(QString::number(units)));
        }
        QCOMPARE(topOf(button.stateImage()), expectedTop(QStringLiteral("btn_mid"), digits));
    }

    // A flag set to its value again does not repaint; a change does.
    void repaints()
    {
        ChannelButton button(3, nullptr);
        button.resize(button.sizeHint());
        PaintCounter counter;
        // Installed before show(), so that the first paint is counted as well.
        button.installEventFilter(&counter);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QTRY_VERIFY(counter.paints > 0);
        // Handles paints still queued from showing the window, so that the count taken next has
        // settled.
        QCoreApplication::processEvents();
        const int before = counter.paints;
        // These four calls repeat the values a new button already has.
        button.setRecording(false);
        button.setPlaying(false);
        button.setInUse(false);
        button.setPosition(ChannelButton::Middle);
        // A repaint asked for with update() arrives as a later event. Without this call an
        // unwanted one would still be queued and the comparison would pass regardless.
        QCoreApplication::processEvents();
        QCOMPARE(counter.paints, before);
        button.setRecording(true);
        QTRY_VERIFY(counter.paints > before);
    }
};

} // namespace ChannelButtonTests

using ChannelButtonTests::ChannelButtonTest;
RIZIVE_TEST(ChannelButtonTest)
#include "ChannelButtonTest.moc"
