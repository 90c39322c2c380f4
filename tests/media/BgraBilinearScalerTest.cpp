#include "media/convert/BgraBilinearScaler.h"

#include "testing/TestRegistry.h"

#include <QtCore/QSize>
#include <QtTest/QTest>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr uchar scalerGuardByte = 0xA5;

std::vector<uchar> randomBgraPixels(const QSize& size, quint32 seed)
{
    std::mt19937 generator{seed};
    std::vector<uchar> pixels(size_t(size.width()) * size.height() * 4);
    for (uchar& v : pixels)
        v = uchar(generator() % 256);
    return pixels;
}

// What a texture unit gives at destination pixel (x, y), with exact weights: the four source pixels
// around the pixel centre's place in the source, clamped to its edge.
double exactBilinear(const std::vector<uchar>& source, const QSize& from, const QSize& to, int x, int y, int channel)
{
    const double s = qBound(0.0, (x + 0.5) * from.width() / to.width() - 0.5, from.width() - 1.0);
    const double t = qBound(0.0, (y + 0.5) * from.height() / to.height() - 0.5, from.height() - 1.0);
    const int columns[2] = {int(s), qMin(int(s) + 1, from.width() - 1)};
    const int rows[2] = {int(t), qMin(int(t) + 1, from.height() - 1)};
    double sum = 0;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            const double weight = (i ? s - columns[0] : 1 - (s - columns[0])) * (j ? t - rows[0] : 1 - (t - rows[0]));
            sum += weight * source[(size_t(rows[j]) * from.width() + columns[i]) * 4 + channel];
        }
    }
    return sum;
}

} // namespace

class BgraBilinearScalerTest : public QObject
{
    Q_OBJECT

private slots:
    void matchesTheExactBlend_data()
    {
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        // The live preview's: a picture decoded at half size drawn inside the display's border.
        QTest::newRow("960x540 to 956x536") << QSize(960, 540) << QSize(956, 536);
        QTest::newRow("960x540 to a smaller widget") << QSize(960, 540) << QSize(638, 358);
        // More than halved: rows between the taps are never asked for.
        QTest::newRow("1920x1080 to 956x536") << QSize(1920, 1080) << QSize(956, 536);
        // Odd widths: every vector step's tail.
        QTest::newRow("odd sizes") << QSize(37, 9) << QSize(29, 7);
        QTest::newRow("same height") << QSize(33, 5) << QSize(31, 5);
        QTest::newRow("same size") << QSize(21, 3) << QSize(21, 3);
        QTest::newRow("one pixel wide") << QSize(1, 6) << QSize(1, 4);
        QTest::newRow("one pixel") << QSize(1, 1) << QSize(1, 1);
        QTest::newRow("to one line") << QSize(100, 2) << QSize(37, 1);
        QTest::newRow("larger") << QSize(8, 6) << QSize(19, 11);
    }
    // Every channel within a level and a half of the exact blend (random pixels: the weights' rounding
    // meets neighbours a whole range apart); the lines' padding untouched; each source row asked for
    // once at most, in order.
    void matchesTheExactBlend()
    {
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        const std::vector<uchar> source = randomBgraPixels(from, quint32(from.width() * 7 + to.width()));
        const int stride = 4 * to.width() + 12;
        std::vector<uchar> out(size_t(stride) * to.height(), scalerGuardByte);
        std::vector<int> asked;
        const auto sourceRow = [&](int row, uchar* bgra) {
            asked.push_back(row);
            std::copy_n(source.begin() + long(row) * from.width() * 4, from.width() * 4, bgra);
        };
        Media::BgraBilinearScaler scaler;
        // Twice: the second picture uses the tables and rows kept from the first.
        for (int pass = 0; pass < 2; ++pass) {
            asked.clear();
            QVERIFY(scaler.scale(from, sourceRow, to, out.data(), stride));
            QVERIFY(std::is_sorted(asked.begin(), asked.end()));
            QVERIFY(std::adjacent_find(asked.begin(), asked.end()) == asked.end());
        }
        double worst = 0;
        QString where;
        for (int y = 0; y < to.height(); ++y) {
            const uchar* line = out.data() + size_t(y) * stride;
            for (int x = 0; x < to.width(); ++x) {
                for (int c = 0; c < 4; ++c) {
                    const double off = std::abs(line[4 * x + c] - exactBilinear(source, from, to, x, y, c));
                    if (off > worst) {
                        worst = off;
                        where = QStringLiteral("pixel %1,%2 channel %3: %4 levels off").arg(x).arg(y).arg(c).arg(off);
                    }
                }
            }
            QVERIFY(std::all_of(line + 4 * to.width(), line + stride, [](uchar v) { return v == scalerGuardByte; }));
        }
        QVERIFY2(worst <= 1.5, qPrintable(where));
    }

    void refusesWhatItCannotScale_data()
    {
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        QTest::addColumn<int>("stride");
        QTest::newRow("empty source") << QSize(0, 4) << QSize(4, 4) << 16;
        QTest::newRow("empty destination") << QSize(4, 4) << QSize(4, 0) << 16;
        QTest::newRow("short stride") << QSize(4, 4) << QSize(4, 4) << 15;
        QTest::newRow("source too wide") << QSize(Media::BgraBilinearScaler::maxSide + 1, 1) << QSize(4, 4) << 16;
    }
    void refusesWhatItCannotScale()
    {
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        QFETCH(int, stride);
        std::vector<uchar> out(64, scalerGuardByte);
        bool asked = false;
        Media::BgraBilinearScaler scaler;
        QVERIFY(!scaler.scale(
            from, [&](int, uchar*) { asked = true; }, to, out.data(), stride));
        QVERIFY(!asked);
        QVERIFY(std::all_of(out.begin(), out.end(), [](uchar v) { return v == scalerGuardByte; }));
    }
};

RIZIVE_TEST(BgraBilinearScalerTest)
#include "BgraBilinearScalerTest.moc"
