#include "widgets/time/TimeDisplayWidget.h"

#include "testing/TestRegistry.h"
#include "widgets/time/GlyphCache.h"
#include "widgets/time/TimecodeEdit.h"

#include <QtCore/QDataStream>
#include <QtCore/QHash>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtGui/QAccessible>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace TimeDisplayWidgetTests {

const Media::FrameRate displayRate(25, 1, false);

Media::Timecode displayTc(int h, int m, int s, int f, const Media::FrameRate& rate = displayRate)
{
    return Media::Timecode(h, m, s, f, rate);
}

// Light text, as the application's palette gives it, to be seen on the dark backgrounds.
void lightText(QWidget& widget)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, QColor(230, 236, 240));
    widget.setPalette(palette);
}

QImage drawnDisplay(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    widget.render(&image);
    return image;
}

// `text` drawn one character per cell with QPainter::drawText, over `background`, from the top
// left of `rect`: what the glyph cache must give.
QImage drawnWithDrawText(const QImage& background, const QRect& rect, const QString& text, const QFont& font,
                         const QPen& pen)
{
    QImage image = background;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(pen);
    const QFontMetrics metrics(font);
    int x = rect.left();
    for (QChar character : text) {
        const int width = metrics.horizontalAdvance(
            character.isDigit() || character == QLatin1Char('-') ? QLatin1Char('0') : QLatin1Char(':'));
        painter.drawText(QRect(x, rect.top(), width, metrics.height()), Qt::AlignCenter, QString(character));
        x += width;
    }
    return image;
}

// The largest difference of any channel between two images of one size.
int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest
                = std::max({largest, qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

// Pixels that differ from the colour.
int inkPixels(const QImage& image, const QRect& rect, QRgb background)
{
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += image.pixel(x, y) != background;
    return count;
}

QByteArray penBytes(const QPen& pen)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << pen;
    return bytes;
}

struct DisplayWindow
{
    QWidget window;
    TimeDisplayWidget* display;
    QLineEdit* other = new QLineEdit(&window);

    explicit DisplayWindow(int mode)
        : display(new TimeDisplayWidget(&window, mode))
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(display);
        layout->addWidget(other);
        window.resize(900, 100);
        window.show();
        window.activateWindow();
        other->setFocus();
    }
    bool ready() { return QTest::qWaitForWindowActive(&window); }
    TimecodeEdit* editor() const { return display->findChild<TimecodeEdit*>(QStringLiteral("currentTimecodeEditor")); }
    void click() { QTest::mouseClick(display, Qt::LeftButton, Qt::NoModifier, display->currentRect().center()); }
};

class TimeDisplayWidgetTest : public QObject
{
    Q_OBJECT

private slots:
    // A player narrower than the display's natural width squeezes the arrows between the times, down to
    // none, and keeps every time whole inside the widget; its layout may give it that little.
    void narrowPlayerKeepsTheTimesWhole_data()
    {
        QTest::addColumn<int>("share");
        QTest::newRow("natural width") << 100;
        QTest::newRow("squeezed") << 80;
        QTest::newRow("narrowest") << 0;
    }
    void narrowPlayerKeepsTheTimesWhole()
    {
        QFETCH(int, share);
        TimeDisplayWidget display(nullptr, TimeDisplayWidget::DurationToOut);
        const int narrowest = display.minimumSizeHint().width();
        const int natural = display.sizeHint().width();
        QVERIFY(narrowest > 0 && narrowest < natural);
        QCOMPARE(display.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        const int width = narrowest + (natural - narrowest) * share / 100;
        display.resize(width, display.sizeHint().height());
        display.show();
        QVERIFY(QTest::qWaitForWindowExposed(&display));
        const QFontMetrics metrics(display.font());
        const QRect current = display.currentRect();
        QVERIFY2(current.right() < width,
                 qPrintable(
                     QStringLiteral("%1 wide, current at %2..%3").arg(width).arg(current.left()).arg(current.right())));
        // The in time, three times and their gaps left of the current one, starts inside too.
        QVERIFY(current.left() - 3 * metrics.horizontalAdvance(QStringLiteral("00:00:00:00")) >= 0);
        // So does the arrow after the current time, wider than the one before the in time.
        const int arrow = QPixmap(QStringLiteral(":/time/arrow_current")).width();
        QVERIFY(arrow > 0);
        QVERIFY2(current.right() + 8 + arrow < width,
                 qPrintable(QStringLiteral("%1 wide, current ends at %2").arg(width).arg(current.right())));
    }

    // The duration in each mode: in to out for playback, in to the running time for a recording.
    void values_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<Media::Timecode>("in");
        QTest::addColumn<Media::Timecode>("out");
        QTest::addColumn<Media::Timecode>("current");
        QTest::addColumn<Media::Timecode>("duration");
        QTest::addColumn<Media::Timecode>("shownOut");
        const Media::Timecode in = displayTc(10, 0, 0, 0);
        const Media::Timecode out = displayTc(10, 0, 0, 24);
        const Media::Timecode current = displayTc(10, 0, 5, 0);
        QTest::newRow("to out") << 2 << in << out << current << displayTc(0, 0, 1, 0) << out;
        QTest::newRow("to current") << 1 << in << out << current << displayTc(0, 0, 5, 1) << Media::Timecode();
        // The live picture lags the recorder: a current time just before in is no time recorded yet.
        QTest::newRow("to current behind in")
            << 1 << in << out << displayTc(9, 59, 59, 16) << displayTc(0, 0, 0, 0) << Media::Timecode();
        QTest::newRow("to current across midnight") << 1 << displayTc(23, 59, 59, 0) << out << displayTc(0, 0, 1, 0)
                                                    << displayTc(0, 0, 2, 1) << Media::Timecode();
        QTest::newRow("to current without in")
            << 1 << Media::Timecode() << out << current << Media::Timecode() << Media::Timecode();
        QTest::newRow("current only") << 0 << in << out << current << Media::Timecode() << out;
        const Media::FrameRate drop(30000, 1001, true);
        QTest::newRow("drop frame minute") << 2 << displayTc(0, 0, 59, 29, drop) << displayTc(0, 1, 0, 2, drop)
                                           << current << displayTc(0, 0, 0, 2, drop) << displayTc(0, 1, 0, 2, drop);
    }
    void values()
    {
        QFETCH(int, mode);
        QFETCH(Media::Timecode, in);
        QFETCH(Media::Timecode, out);
        QFETCH(Media::Timecode, current);
        QFETCH(Media::Timecode, duration);
        QFETCH(Media::Timecode, shownOut);
        TimeDisplayWidget display(nullptr, mode);
        display.setCurrentTimecode(current);
        display.setInTime(in);
        display.setOutTime(out);
        if (mode == TimeDisplayWidget::DurationToCurrent)
            display.setMode(TimeDisplayWidget::DurationToOut), display.setMode(mode); // switching clears out
        QCOMPARE(display.duration(), duration);
        QCOMPARE(display.outTime(), shownOut);
        QCOMPARE(display.inTime(), in);

        // Assistive technologies read the painted times from the name.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&display);
        QVERIFY(accessible);
        const QString name = accessible->text(QAccessible::Name);
        const auto shown = [](const Media::Timecode& time) { return time.toString(Media::Timecode::FormatDisplay); };
        QVERIFY2(name.endsWith(QStringLiteral("Current ") + shown(current)), qPrintable(name));
        if (mode != TimeDisplayWidget::CurrentOnly)
            QCOMPARE(name,
                     QStringLiteral("In %1, Duration %2, Out %3, Current %4")
                         .arg(shown(in), shown(duration), shown(shownOut), shown(current)));
    }

    // Recording: every new current time moves the duration.
    void durationFollowsCurrent()
    {
        TimeDisplayWidget display(nullptr, TimeDisplayWidget::DurationToOut);
        display.setInTime(displayTc(1, 0, 0, 0));
        display.setOutTime(displayTc(1, 0, 10, 0));
        display.setMode(TimeDisplayWidget::DurationToCurrent);
        QVERIFY(display.outTime().isNull());
        for (int frame = 0; frame < 30; frame += 7) {
            display.setCurrentTimecode(displayTc(1, 0, 0, 0).addFrames(frame));
            QCOMPARE(display.duration(), Media::Timecode::fromFrameCount(frame + 1, displayRate));
        }
        display.setMode(TimeDisplayWidget::DurationToOut);
        QVERIFY(display.duration().isNull() || display.duration() == display.inTime().durationTo(Media::Timecode()));
    }

    // The running time is drawn from the glyph cache exactly where drawText puts the same
    // characters in the same cells, in each mode; a null time shows dashes.
    void glyphDrawing_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<Media::Timecode>("current");
        QTest::addColumn<QString>("text");
        QTest::newRow("current only") << 0 << displayTc(12, 34, 56, 7) << "12:34:56:07";
        QTest::newRow("null") << 0 << Media::Timecode() << "--:--:--:--";
        QTest::newRow("drop frame") << 2 << displayTc(1, 2, 3, 4, Media::FrameRate(30000, 1001, true)) << "01:02:03;04";
        QTest::newRow("second field at 50")
            << 1 << displayTc(9, 8, 7, 13, Media::FrameRate(50, 1, false)) << "09:08:07.06";
    }
    void glyphDrawing()
    {
        QFETCH(int, mode);
        QFETCH(Media::Timecode, current);
        QFETCH(QString, text);
        TimeDisplayWidget display(nullptr, mode);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(17);
        display.setFont(font);
        lightText(display);
        display.resize(display.sizeHint().expandedTo(QSize(200, 40)));
        display.setCurrentTimecode(displayTc(0, 0, 0, 1)); // not the time under test
        display.setCurrentTimecode(current);
        const QImage drawn = drawnDisplay(display);
        const QRect rect = display.currentRect();

        // The background under the text: the same widget showing no current time.
        TimeDisplayWidget empty(nullptr, mode);
        empty.setFont(font);
        lightText(empty);
        empty.resize(display.size());
        empty.setCurrentTimecode(displayTc(0, 0, 0, 1));
        const QImage withOtherTime = drawnDisplay(empty);
        QImage background = withOtherTime;
        {
            // Take the other time away: paint the decoration's pixels left of the text over it.
            QPainter painter(&background);
            for (int x = rect.left(); x <= rect.right(); ++x)
                painter.drawImage(QRect(x, rect.top(), 1, rect.height()), withOtherTime,
                                  QRect(rect.left() - 1, rect.top(), 1, rect.height()));
        }
        const QPen pen(display.palette().color(display.foregroundRole()));
        const QImage expected = drawnWithDrawText(background, rect, text, font, pen);
        const QImage expectedText = expected.copy(rect);
        const QImage drawnText = drawn.copy(rect);
        QVERIFY(inkPixels(drawnText, drawnText.rect(), drawnText.pixel(0, 0)) > 50);
        QVERIFY2(largestDifference(drawnText, expectedText) <= 2,
                 qPrintable(QString::number(largestDifference(drawnText, expectedText))));
        // No kerning: the cells add up to the text's advance.
        if (!text.contains(QLatin1Char('-')))
            QCOMPARE(QFontMetrics(font).horizontalAdvance(text), rect.width());
    }

    // One set of glyphs per font and pen for the whole process; sets whose keys would collide as a
    // sum of hashes stay apart.
    void glyphCacheKeys()
    {
        Widgets::GlyphCache& cache = Widgets::GlyphCache::instance();
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(23);
        // Two pens whose serialised forms hash to the same low 16 bits: as font hash + 65536 x pen
        // hash in 32 bits, their keys would be equal.
        QHash<uint, QPen> seen;
        QPen first, second;
        for (int i = 0; i < 1 << 20; ++i) {
            const QPen pen(QColor::fromRgb(i & 0xff, (i >> 8) & 0xff, 40 + (i >> 16)));
            const uint low = qHash(penBytes(pen)) & 0xffff;
            if (seen.contains(low)) {
                first = seen.value(low);
                second = pen;
                break;
            }
            seen.insert(low, pen);
        }
        QVERIFY(first.color() != second.color());
        QCOMPARE(qHash(font.key()) + 65536u * qHash(penBytes(first)),
                 qHash(font.key()) + 65536u * qHash(penBytes(second)));

        const int before = cache.setCount();
        const auto colourOf = [&](const QPen& pen) {
            const Widgets::GlyphCache::Glyph glyph = cache.glyphs(font, pen).value(QLatin1Char('8'));
            const QImage image = glyph.pixmap.toImage();
            // The most opaque pixel of the glyph carries the pen's colour.
            QRgb best = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) > qAlpha(best))
                        best = image.pixel(x, y);
            return QColor(qRed(best), qGreen(best), qBlue(best));
        };
        QCOMPARE(colourOf(first), first.color());
        QCOMPARE(colourOf(second), second.color());
        QCOMPARE(cache.setCount(), before + 2);
        cache.glyphs(font, first);
        QCOMPARE(cache.setCount(), before + 2);
        const Widgets::GlyphCache::GlyphSet& set = cache.glyphs(font, first);
        for (QChar c : QStringLiteral("0123456789-:;.,"))
            QVERIFY(set.contains(c));
    }

    // Two displays of one font share the glyphs.
    void glyphsShared()
    {
        TimeDisplayWidget a(nullptr, TimeDisplayWidget::DurationToOut);
        TimeDisplayWidget b(nullptr, TimeDisplayWidget::CurrentOnly);
        a.resize(a.sizeHint());
        b.resize(200, 40);
        drawnDisplay(a);
        const int sets = Widgets::GlyphCache::instance().setCount();
        drawnDisplay(b);
        drawnDisplay(a);
        QCOMPARE(Widgets::GlyphCache::instance().setCount(), sets);
    }

    // The layout puts four fields in a row, the current one last, the row with its end arrows (6 and 14
    // wide) centred; alone the current one is centred.
    void layoutAndSize()
    {
        TimeDisplayWidget display(nullptr, TimeDisplayWidget::DurationToOut);
        const QFontMetrics metrics(display.font());
        const int timeWidth = metrics.horizontalAdvance(QStringLiteral("00:00:00:00"));
        QCOMPARE(display.sizeHint(),
                 QSize((6 + 8) + (14 + 8) + 4 * timeWidth + 3 * (100 + 16), 2 + metrics.height() / 2 + 23));
        display.resize(1000, display.sizeHint().height());
        display.show();
        const int firstX = (1000 - 4 * timeWidth - 8 * 8 - 6 - 14 - 3 * 100) / 2 + 8 + 6;
        QCOMPARE(display.currentRect().left(), firstX + 3 * (100 + timeWidth + 16));
        display.setMode(TimeDisplayWidget::CurrentOnly);
        QCOMPARE(display.currentRect().center(), QPoint(500, display.height() / 2 - 3));
        QCOMPARE(display.sizeHint(), display.currentRect().size());
    }

    // The editor opens only while enabled, reports each new time once per opening and closes on
    // focus loss, Escape and resizing.
    void editor()
    {
        DisplayWindow shown(TimeDisplayWidget::DurationToOut);
        QVERIFY(shown.ready());
        TimeDisplayWidget* display = shown.display;
        display->setCurrentTimecode(displayTc(10, 0, 0, 5));
        shown.click();
        QVERIFY(!shown.editor());

        display->setCurrentTimecodeEditorEnabled(true);
        shown.click();
        TimecodeEdit* editor = shown.editor();
        QVERIFY(editor);
        QVERIFY(editor->isVisible());
        QTRY_VERIFY(editor->hasFocus());
        QCOMPARE(editor->timecode(), displayTc(10, 0, 0, 5));
        QCOMPARE(editor->geometry(),
                 QRect(display->currentRect().topLeft() - QPoint(2, 1), display->currentRect().size() + QSize(27, 1)));

        QSignalSpy edited(display, &TimeDisplayWidget::currentTimecodeEdited);
        QSignalSpy ended(display, &TimeDisplayWidget::entryEnded);
        editor->setTimecode(displayTc(11, 0, 0, 0));
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(edited.count(), 1);
        QCOMPARE(edited.at(0).at(0).value<Media::Timecode>(), displayTc(11, 0, 0, 0));
        // Return gives the keys back: the editor closes.
        QCOMPARE(ended.count(), 1);
        QVERIFY(!editor->isVisible());
        QVERIFY(!editor->hasFocus());

        shown.click();
        QTRY_VERIFY(editor->hasFocus());
        shown.other->setFocus(Qt::MouseFocusReason);
        QVERIFY(!editor->isVisible());
        QCOMPARE(ended.count(), 1);
        shown.click();
        QTRY_VERIFY(editor->hasFocus());
        editor->setTimecode(displayTc(11, 0, 0, 0));
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(edited.count(), 2);

        QTest::keyRelease(editor, Qt::Key_Escape);
        QVERIFY(!editor->isVisible());

        shown.click();
        QVERIFY(editor->isVisible());
        shown.window.resize(950, 100);
        QTRY_VERIFY(!editor->isVisible());
    }

    // A click chooses the whole time, so a time typed after it, with or without its colons, is the time
    // entered; frames the rate does not have are refused with a hint, nothing entered until the time is
    // typed again.
    void typedEntry_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("entered"); // empty: refused
        QTest::newRow("digits") << "10000410"
                                << "10:00:04:10";
        QTest::newRow("colons") << "10:00:04:10"
                                << "10:00:04:10";
        QTest::newRow("last frame") << "09595924"
                                    << "09:59:59:24";
        QTest::newRow("frame 99") << "10:00:04:99" << QString();
        QTest::newRow("frame 25") << "10000425" << QString();
    }
    void typedEntry()
    {
        QFETCH(QString, typed);
        QFETCH(QString, entered);
        DisplayWindow shown(TimeDisplayWidget::DurationToOut);
        QVERIFY(shown.ready());
        shown.display->setCurrentTimecode(displayTc(10, 0, 2, 17));
        shown.display->setCurrentTimecodeEditorEnabled(true);
        shown.click();
        TimecodeEdit* editor = shown.editor();
        QVERIFY(editor);
        QTRY_VERIFY(editor->hasFocus());
        QSignalSpy edited(shown.display, &TimeDisplayWidget::currentTimecodeEdited);
        QSignalSpy refused(editor, &TimecodeEdit::entryRefused);
        for (const QChar key : typed) {
            if (key == QLatin1Char(':'))
                QTest::keyPress(editor, Qt::Key_Shift);
            QTest::keyClick(editor, key.toLatin1(), key == QLatin1Char(':') ? Qt::ShiftModifier : Qt::NoModifier);
            if (key == QLatin1Char(':'))
                QTest::keyRelease(editor, Qt::Key_Shift);
        }
        QTest::keyClick(editor, Qt::Key_Return);
        if (entered.isEmpty()) {
            QCOMPARE(edited.count(), 0);
            QVERIFY(refused.count() >= 1);
            QVERIFY2(refused.first().at(0).toString().contains(QLatin1String("the frames run from 00 to 24")),
                     qPrintable(refused.first().at(0).toString()));
            QVERIFY(editor->isVisible());
            // Typed again, within the rate, the time is entered.
            QTest::keyClick(editor, '2');
            QTest::keyClick(editor, '0');
            QTest::keyClick(editor, Qt::Key_Return);
            QCOMPARE(edited.count(), 1);
            QCOMPARE(edited.first().at(0).value<Media::Timecode>(), displayTc(10, 0, 4, 20));
            return;
        }
        QCOMPARE(refused.count(), 0);
        QCOMPARE(edited.count(), 1);
        const QStringList parts = entered.split(QLatin1Char(':'));
        QCOMPARE(edited.first().at(0).value<Media::Timecode>(),
                 displayTc(parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2).toInt(), parts.at(3).toInt()));
    }
};

} // namespace TimeDisplayWidgetTests

using TimeDisplayWidgetTests::TimeDisplayWidgetTest;
RIZIVE_TEST(TimeDisplayWidgetTest)
#include "TimeDisplayWidgetTest.moc"
