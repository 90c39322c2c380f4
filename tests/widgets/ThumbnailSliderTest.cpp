/*
 * Checks where a horizontal slider 200 x 25 puts its 16 x 19 thumb for a range and a value, then
 * grabs the widget and samples the thumb, groove and first tick.
 */
#include "widgets/general/ThumbnailSlider.h"

#include "testing/TestRegistry.h"

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtTest/QTest>

#include <climits>

namespace ThumbnailSliderTests {

class ThumbnailSliderTest : public QObject
{
    Q_OBJECT

private slots:
    void sliderThumb_data()
    {
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("left");
        QTest::newRow("at the minimum") << 10 << 110 << 10 << 0;
        QTest::newRow("at the maximum") << 10 << 110 << 110 << 200 - 16;
        // The thumb travels 200 - 16 = 184 pixels, and (60 - 10) / (110 - 10) of that is 92.
        QTest::newRow("halfway") << 10 << 110 << 60 << (200 - 16) / 2;
        // With equal ends there is no span to divide by, and the thumb stays at the left.
        QTest::newRow("empty range") << 5 << 5 << 5 << 0;
        // The span, 4294967295, does not fit in an int, so the position needs wider arithmetic.
        QTest::newRow("full integer range") << INT_MIN << INT_MAX << INT_MAX << 200 - 16;
    }

    void sliderThumb()
    {
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, value);
        QFETCH(int, left);
        ThumbnailSlider slider;
        QCOMPARE(slider.orientation(), Qt::Horizontal);
        slider.resize(200, 25);
        // The range goes first, since a Qt slider cuts a value to the range it has at that moment.
        slider.setRange(minimum, maximum);
        slider.setValue(value);
        const QRect thumb = slider.thumbRect();
        QCOMPARE(thumb, QRect(left, 25 / 2 - 19 / 2, 16, 19));

        slider.show();
        const QImage image = slider.grab().toImage();
        const QImage picture = QPixmap(QStringLiteral(":/style/thumbnail-thumb")).toImage();
        QCOMPARE(picture.size(), QSize(16, 19));
        QCOMPARE(image.pixelColor(thumb.topLeft() + QPoint(8, 6)), picture.pixelColor(8, 6));
        // The groove's black inside and the first tick's grey at the top edge.
        QCOMPARE(image.pixelColor(thumb.left() < 100 ? 150 : 40, 12), QColor(Qt::black));
        // The tick is read at y 0, above the thumb, whose top is 12 - 9 = 3, so a thumb at the
        // minimum does not hide it.
        QVERIFY(image.pixelColor(8, 0).red() >= 53 && image.pixelColor(8, 0).red() <= 80);
    }
};

} // namespace ThumbnailSliderTests

using ThumbnailSliderTests::ThumbnailSliderTest;
RIZIVE_TEST(ThumbnailSliderTest)
#include "ThumbnailSliderTest.moc"
