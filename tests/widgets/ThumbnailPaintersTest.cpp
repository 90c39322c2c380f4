/*
 * Paints thumbnails and their decorations into images and compares the pixels with known
 * positions, colours and artwork. Qt Test fills a table from each slot ending in _data, then runs
 * the slot of the same name once per row. Most checks start from a transparent canvas and end the
 * painter before reading pixels back. They then either measure the box a plain colour covers or
 * compare an area with the artwork through drawnAt. The frame is instead checked against a
 * rectangle stroked by QPainter, and the tinted handles by the addresses of the pixmaps returned.
 */
#include "widgets/metadata/ThumbnailPainters.h"

#include "PaintedPixels.h"
#include "testing/TestRegistry.h"

#include <QtCore/QPair>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtGui/QPainter>
#include <QtGui/QPen>
#include <QtGui/QRegion>
#include <QtGui/QTransform>
#include <QtTest/QTest>

namespace ThumbnailPaintersTestData {

// The format matters as well as the size: drawnAt compares images in this format, and QImage
// counts two images of different formats as unequal.
QImage transparentCanvas(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so without this the checks for untouched pixels
    // would read random values.
    image.fill(Qt::transparent);
    return image;
}

// The artwork drawn at the point, pixel for pixel over a transparent canvas.
bool drawnAt(const QImage& canvas, const QString& resource, const QPoint& at)
{
    // Artwork painted over transparent pixels keeps its premultiplied values, which makes an exact
    // comparison possible, half-transparent edges included. Over a picture the colours would blend
    // and the comparison would fail.
    const QImage art = QImage(resource).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Artwork that cannot be loaded counts as not drawn, so a wrong resource name fails the test.
    if (art.isNull())
        return false;
    return canvas.copy(QRect(at, art.size())) == art;
}

using Placements = QList<QPair<QString, QPoint>>;

} // namespace ThumbnailPaintersTestData

// Needed for the type to be a test table column. The alias also hides the comma inside QPair,
// which the macro would take as the start of a second argument, and the macro has to stand outside
// the namespace.
Q_DECLARE_METATYPE(ThumbnailPaintersTestData::Placements)

using namespace ThumbnailPaintersTestData;

// The thumbnail painters drawn into images and checked at chosen pixels.
class ThumbnailPaintersTest : public QObject
{
    Q_OBJECT

private slots:
    void fittedPixmap_data()
    {
        QTest::addColumn<QSize>("pixmap");
        QTest::addColumn<bool>("scaleAlways");
        QTest::addColumn<QRect>("drawn");
        // The full height of 100 gives a width of 100 * 30 / 40 = 75, and the left edge (200 - 75)
        // / 2 = 62.5 is cut to 62.
        QTest::newRow("portrait keeps its aspect") << QSize(30, 40) << true << QRect(62, 0, 75, 100);
        QTest::newRow("landscape up to 2:1 is stretched") << QSize(160, 100) << true << QRect(0, 0, 200, 100);
        // At 3:1 the height is 200 / 3, cut to 66, and the top is (100 - 66) / 2 = 17. The 160 x
        // 100 row above, at 1.6:1, fills the rectangle instead and loses its aspect.
        QTest::newRow("wider than 2:1 keeps its aspect") << QSize(300, 100) << true << QRect(0, 17, 200, 66);
        QTest::newRow("small one at its own size") << QSize(30, 40) << false << QRect(85, 30, 30, 40);
        // Without scaleAlways a pixmap is still shrunk when it does not fit: 250 to 200 wide takes
        // the height from 40 to 32.
        QTest::newRow("wider than the rectangle: scaled down") << QSize(250, 40) << false << QRect(0, 34, 200, 32);
    }
    void fittedPixmap()
    {
        QFETCH(QSize, pixmap);
        QFETCH(bool, scaleAlways);
        QImage canvas = transparentCanvas(QSize(200, 100));
        QPainter painter(&canvas);
        paintFittedPixmap(&painter, QRect(0, 0, 200, 100), WidgetsTest::solidPixmap(pixmap, Qt::red), scaleAlways);
        painter.end();
        QTEST(WidgetsTest::colourBox(canvas, qRgb(255, 0, 0)), "drawn");
    }

    void smallIcons_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRect>("drawn");
        // The spare space is 13 by 11 pixels, and the odd pixel goes to the left and the top: 7
        // and 6, not 6 and 5.
        QTest::newRow("smaller: unscaled in the middle") << QSize(20, 10) << QRect(7, 6, 20, 10);
        // The aspect is not kept here: 16:9 at 33 wide would be about 19 high, yet all 21 rows are
        // covered.
        QTest::newRow("larger: down to the whole icon") << QSize(1920, 1080) << QRect(0, 0, 33, 21);
    }
    void smallIcons()
    {
        QFETCH(QSize, picture);
        const QPixmap fromPixmap = smallThumbnailIcon(WidgetsTest::solidPixmap(picture, Qt::blue));
        const QPixmap fromImage = smallImageIcon(WidgetsTest::solidPixmap(picture, Qt::blue).toImage());
        QCOMPARE(fromPixmap.size(), QSize(33, 21));
        QTEST(WidgetsTest::colourBox(fromPixmap.toImage(), qRgb(0, 0, 255)), "drawn");
        // The image and the pixmap variants must give identical icons, so the position checked for
        // one holds for the other.
        QCOMPARE(fromImage.toImage(), fromPixmap.toImage());
        // Outside the picture the icon stays transparent.
        QCOMPARE(qAlpha(fromPixmap.toImage().pixel(0, 0)), picture.width() > 33 ? 255 : 0);

        // A default-constructed type still gives an icon of the usual size, so callers get the
        // same 33 x 21 with nothing to show.
        const QImage none = fileTypeIcon(FileType()).toImage();
        QCOMPARE(none.size(), QSize(33, 21));
        QVERIFY(WidgetsTest::colourBox(none.convertToFormat(QImage::Format_ARGB32), 0).contains(QRect(0, 0, 33, 21)));
    }

    // Where the picture lands in a 216 x 100 cell, and where its decorations are.
    void assetThumbnail_data()
    {
        QTest::addColumn<Media::AspectRatio>("aspect");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QRect>("picture");
        QTest::addColumn<Placements>("placements");
        const Media::AspectRatio none;
        // The status column takes 16 of the 216 pixels, leaving 200 x 100. A picture of 16:9 is
        // then 177 wide and starts at 12, and the column follows its right edge at 12 + 177 = 189,
        // not the edge of the cell.
        QTest::newRow("aspect from the 16:9 picture")
            << none << 0 << QRect(12, 0, 177, 100)
            << Placements{{":/icons/status/offline_on", {189, 0}}, {":/icons/status/archived", {189, 15}}};
        QTest::newRow("1:1 fills the area")
            << Media::AspectRatio(1, 1, true) << 0x01 << QRect(0, 0, 200, 100)
            << Placements{{":/icons/status/offline", {200, 0}}, {":/icons/status/archived", {200, 15}}};
        // At 4:3 the picture is 133 wide from x 34, so the column starts at 167. Flag 0x02 lights
        // the archived icon, while 0x04, like 0x01 above, leaves the offline icon unlit.
        QTest::newRow("local and archived")
            << Media::AspectRatio(4, 3, true) << (0x04 | 0x02) << QRect(34, 0, 133, 100)
            << Placements{{":/icons/status/offline", {167, 0}}, {":/icons/status/archived_on", {167, 15}}};
        // Negative flags turn off the frame and the column, so the picture is centred in all 216
        // pixels: (216 - 177) / 2 = 19.5, rounded to 20.
        QTest::newRow("no decorations: the whole cell") << none << -1 << QRect(20, 0, 177, 100) << Placements{};
    }
    void assetThumbnail()
    {
        QFETCH(Media::AspectRatio, aspect);
        QFETCH(int, flags);
        QFETCH(QRect, picture);
        QFETCH(Placements, placements);
        QImage canvas = transparentCanvas(QSize(216, 100));
        QPainter painter(&canvas);
        paintAssetThumbnail(&painter, QRect(0, 0, 216, 100), aspect, WidgetsTest::solidPixmap(QSize(16, 9), Qt::red),
                            QString(), flags, QColor(), false, false, 0);
        painter.end();
        // The grey frame covers the picture's outermost pixels.
        const QRect red = WidgetsTest::colourBox(canvas, qRgb(255, 0, 0));
        // Growing the red box by one pixel on each side gives back the picture's full place: 175 x
        // 98 at (13, 1) becomes 177 x 100 at (12, 0). Without decorations there is no frame and
        // the box is compared as it is.
        QCOMPARE(flags < 0 ? red : red.adjusted(-1, -1, 1, 1), picture);
        if (flags >= 0)
            QCOMPARE(canvas.pixel(picture.topLeft()), qRgb(135, 135, 135));
        for (const auto& placement : placements)
            QVERIFY2(drawnAt(canvas, placement.first, placement.second), qPrintable(placement.first));
        // The picture ends at x 196 in this row, so a pixel at 210 shows that no column was
        // painted beside it.
        if (flags < 0)
            QCOMPARE(qAlpha(canvas.pixel(210, 5)), 0);
    }

    // A 160 x 90 thumbnail of 16:9 fills its 176 x 90 cell to the pixel, unscaled: floating point
    // must not make it 159 wide.
    void wholePixelFit()
    {
        QImage canvas = transparentCanvas(QSize(176, 90));
        QPixmap thumbnail = WidgetsTest::solidPixmap(QSize(160, 90), Qt::red);
        QPainter painter(&canvas);
        paintAssetThumbnail(&painter, QRect(0, 0, 176, 90), Media::AspectRatio(16, 9, true), thumbnail, QString(), 0x01,
                            QColor(), false, false, 0);
        painter.end();
        // The column's 16 pixels leave 160 x 90, and 90 * 16 / 9 is exactly 160. A result just
        // under 160, cut to an integer, would shrink the picture by a pixel and pull the status
        // icons left with it.
        QCOMPARE(WidgetsTest::colourBox(canvas, qRgb(255, 0, 0)).adjusted(-1, -1, 1, 1), QRect(0, 0, 160, 90));
        QVERIFY(drawnAt(canvas, ":/icons/status/offline", QPoint(160, 0)));
    }

    // The decorations of a picture at (10, 10): badges, padlocks, handles and the status column.
    void decorations_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("isSequence");
        QTest::addColumn<int>("lock");
        QTest::addColumn<bool>("handles");
        QTest::addColumn<Placements>("placements");
        // The column starts at the picture's right edge, 10 + 80 = 90. The height picks the icon
        // set: up to 44 the small ones, from 45 the large ones.
        QTest::newRow("44 high: small icons 8 apart")
            << QSize(80, 44) << 0 << false << 0 << false
            << Placements{{":/icons/status/offline_on_8", {90, 10}}, {":/icons/status/archived_8", {90, 18}}};
        QTest::newRow("45 high: large icons 15 apart")
            << QSize(80, 45) << 0x01 << false << 0 << false
            << Placements{{":/icons/status/offline", {90, 10}}, {":/icons/status/archived", {90, 25}}};
        // Both 0x80 and 0x100 are set here; 0x80 alone gives the unlit badge in the next row.
        // Either badge takes the first slot and moves the status icons down by 15.
        QTest::newRow("lit sub-clip badge wins") << QSize(80, 45) << 0x180 << false << 0 << false
                                                 << Placements{{":/icons/status/subclip_on", {90, 10}},
                                                               {":/icons/status/offline_on", {90, 25}},
                                                               {":/icons/status/archived", {90, 40}}};
        QTest::newRow("unlit sub-clip badge")
            << QSize(80, 45) << 0x80 << false << 0 << false
            << Placements{{":/icons/status/subclip", {90, 10}}, {":/icons/status/offline_on", {90, 25}}};
        // The width picks the sequence artwork, with 40 the last small size. The small badge sits
        // 1 pixel inside the corner and the small padlock 10 pixels before the right and bottom
        // edges: 50 - 10 and 55 - 10.
        QTest::newRow("sequence 40 wide: small badge, yellow padlock")
            << QSize(40, 45) << 0 << true << 0 << false
            << Placements{{":/sequences/sequence_small", {11, 11}}, {":/padlock/yellow_small", {40, 45}}};
        // The large badge sits 4 pixels inside and the large padlock 22 before the far edges: 51 -
        // 22 = 29 and 55 - 22 = 33. The lock value picks the colour: 0 yellow, 1 red, 2 green.
        QTest::newRow("sequence 41 wide: large badge, red padlock")
            << QSize(41, 45) << 0 << true << 1 << false
            << Placements{{":/sequences/sequence", {14, 14}}, {":/padlock/red", {29, 33}}};
        QTest::newRow("sequence locked by me")
            << QSize(120, 68) << 0 << true << 2 << false << Placements{{":/padlock/green", {108, 56}}};
        QTest::newRow("in and out handles")
            << QSize(120, 68) << 0 << false << 0 << true
            << Placements{{":/style/in-handle", {12, 64}}, {":/style/out-handle", {121, 64}}};
    }
    void decorations()
    {
        QFETCH(QSize, size);
        QFETCH(int, flags);
        QFETCH(bool, isSequence);
        QFETCH(int, lock);
        QFETCH(bool, handles);
        QFETCH(Placements, placements);
        QImage canvas = transparentCanvas(QSize(160, 100));
        QPainter painter(&canvas);
        paintThumbnailDecorations(&painter, QPoint(10, 10), size, flags, QColor(), handles, isSequence, lock);
        painter.end();
        // Badges and padlocks inside the picture's rectangle can be compared too, because this
        // function paints decorations only and leaves the canvas transparent beneath them.
        for (const auto& placement : placements)
            QVERIFY2(drawnAt(canvas, placement.first, placement.second), qPrintable(placement.first));
        // The frame is there in each row. Its left edge is read halfway down, where no listed
        // artwork reaches, as badges and handles start at least one pixel further in.
        QCOMPARE(canvas.pixel(10, 10 + size.height() / 2), qRgb(135, 135, 135));
    }

    void recordingFrameAndMarkerHandle()
    {
        QImage canvas = transparentCanvas(QSize(160, 100));
        QPainter painter(&canvas);
        paintThumbnailDecorations(&painter, QPoint(0, 0), QSize(120, 68), 0x20, QColor(0, 0, 255), false, false, 0);
        painter.end();
        // The red frame lies over the grey one.
        QCOMPARE(canvas.pixel(0, 30), qRgb(255, 0, 0));
        QCOMPARE(canvas.pixel(119, 67), qRgb(255, 0, 0));
        // The handle (9 x 13), centred 2 pixels above the bottom, is blue at its middle.
        const QColor middle = canvas.pixelColor(int(55.5 + 4), 68 - 13 - 2 + 6);
        // The sampled pixel is (59, 59): the handle's left edge is (120 - 9) / 2 = 55.5 and its
        // top 68 - 13 - 2 = 53.
        QVERIFY2(middle.blue() > 200 && middle.red() < 60 && middle.green() < 60, qPrintable(middle.name()));

        // The counterpart: with an invalid colour no handle is painted, so the same pixel stays
        // transparent.
        QImage plain = transparentCanvas(QSize(160, 100));
        QPainter again(&plain);
        paintThumbnailDecorations(&again, QPoint(0, 0), QSize(120, 68), 0, QColor(), false, false, 0);
        again.end();
        QCOMPARE(qAlpha(plain.pixel(59, 59)), 0);
    }

    // The frame is filled as four bars where its pen covers whole pixels: pixel for pixel what the
    // rectangle stroked with the pen gives, over a patterned canvas so that blending shows.
    void frameMatchesStrokedRectangle_data()
    {
        QTest::addColumn<QPen>("pen");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QTransform>("transform");
        QTest::addColumn<bool>("antialiased");
        QTest::addColumn<QRegion>("clip"); // none when empty
        const QPen grey(QBrush(QColor(135, 135, 135, 255)), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        QTest::newRow("grey frame") << grey << QSize(120, 68) << QTransform() << false << QRegion();
        QTest::newRow("default red pen") << QPen(Qt::red) << QSize(160, 90) << QTransform() << false << QRegion();
        // Bars that overlapped at the corners would blend this colour twice there and differ from
        // a single stroke.
        QTest::newRow("translucent") << QPen(QColor(0, 0, 255, 90)) << QSize(40, 30) << QTransform() << false
                                     << QRegion();
        QTest::newRow("cosmetic zero width")
            << QPen(QBrush(Qt::green), 0) << QSize(33, 21) << QTransform() << false << QRegion();
        QTest::newRow("smallest filled") << grey << QSize(3, 3) << QTransform() << false << QRegion();
        // From here the frame has no inside: opposite bars touch at 2 x 2 and all four fall on one
        // pixel at 1 x 1.
        QTest::newRow("two by two") << grey << QSize(2, 2) << QTransform() << false << QRegion();
        QTest::newRow("one pixel") << grey << QSize(1, 1) << QTransform() << false << QRegion();
        QTest::newRow("translated painter")
            << grey << QSize(50, 20) << QTransform::fromTranslate(7, 3) << false << QRegion();
        // A one-unit pen is 1.5 pixels wide across under this scale, so its edges no longer fall
        // on whole pixels.
        QTest::newRow("scaled painter") << grey << QSize(50, 20) << QTransform::fromScale(1.5, 2) << false << QRegion();
        QTest::newRow("antialiased") << grey << QSize(50, 20) << QTransform() << true << QRegion();
        QTest::newRow("two pixel pen") << QPen(QBrush(Qt::red), 2) << QSize(50, 20) << QTransform() << false
                                       << QRegion();
        QTest::newRow("dashed pen") << QPen(QBrush(Qt::red), 1, Qt::DashLine) << QSize(50, 20) << QTransform() << false
                                    << QRegion();
        // A widget paints inside the region it updates.
        QTest::newRow("clipped to a region")
            << grey << QSize(60, 40) << QTransform() << false << (QRegion(0, 0, 30, 200) + QRegion(50, 20, 40, 8));
    }

    void frameMatchesStrokedRectangle()
    {
        QFETCH(QPen, pen);
        QFETCH(QSize, size);
        QFETCH(QTransform, transform);
        QFETCH(bool, antialiased);
        QFETCH(QRegion, clip);
        const auto canvas = [] {
            QImage image = transparentCanvas(QSize(200, 120));
            // Every third pixel is transparent and the others opaque, so both kinds of background
            // lie under each longer bar.
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    image.setPixel(x, y, (x + y) % 3 ? qRgba(200, 180, 40, 255) : qRgba(0, 0, 0, 0));
            return image;
        };
        const QPoint topLeft(5, 6);
        // Both painters alike: the transform, the antialiasing, the clip.
        const auto prepare = [&](QPainter& painter) {
            painter.setTransform(transform);
            painter.setRenderHint(QPainter::Antialiasing, antialiased);
            // An empty region set as the clip would hide all painting, so it stands for no clip at
            // all.
            if (!clip.isEmpty())
                painter.setClipRegion(clip);
        };
        QImage framed = canvas();
        QPainter framing(&framed);
        prepare(framing);
        drawThumbnailFrame(&framing, topLeft, size, pen);
        // However the frame was filled, the painter must be left with the given pen and no brush.
        // This is read before end(), after which the painter has no state to ask for.
        QCOMPARE(framing.pen(), pen);
        QCOMPARE(framing.brush().style(), Qt::NoBrush);
        framing.end();
        QImage stroked = canvas();
        QPainter stroking(&stroked);
        prepare(stroking);
        stroking.setPen(pen);
        // A stroke one pixel wide covers one pixel more than the rectangle's size, hence the -1:
        // 120 x 68 from (5, 6) reaches x 124 and y 73.
        stroking.drawRect(topLeft.x(), topLeft.y(), size.width() - 1, size.height() - 1);
        stroking.end();
        QCOMPARE(framed, stroked);
    }

    void tintedHandleCache()
    {
        const QPixmap handle(QStringLiteral(":/style/marker-handle"));
        QVERIFY(!handle.isNull());
        const QPixmap& opaque = tintedMarkerHandle(handle, QColor(10, 200, 30, 255));
        const QPixmap& translucent = tintedMarkerHandle(handle, QColor(10, 200, 30, 40));
        // The same address means the same cached pixmap: the alpha of the colour plays no part in
        // the key, while another red, green or blue gives another entry.
        QCOMPARE(&opaque, &translucent);
        QVERIFY(&tintedMarkerHandle(handle, QColor(200, 10, 30)) != &opaque);
        // An invalid colour hands back the caller's own pixmap by reference, so that pixmap must
        // outlive the use of the result.
        QCOMPARE(&tintedMarkerHandle(handle, QColor()), &handle);
    }

    void decoratedThumbnailStrip()
    {
        const QPixmap decorated
            = decoratedThumbnail(WidgetsTest::solidPixmap(QSize(120, 68), Qt::red), 0x02, QColor(), false, false, 0);
        // The strip adds 16 pixels to the right of the picture: 120 + 16 = 136, at the same
        // height.
        QCOMPARE(decorated.size(), QSize(136, 68));
        const QImage image = decorated.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY(drawnAt(image, ":/icons/status/offline_on", QPoint(120, 0)));
        QVERIFY(drawnAt(image, ":/icons/status/archived_on", QPoint(120, 15)));
        // Two icons 15 apart use the rows up to 29; below them the strip must be cleared, not left
        // with whatever the new pixmap held.
        for (int y = 30; y < 68; ++y)
            for (int x = 120; x < 136; ++x)
                QCOMPARE(qAlpha(image.pixel(x, y)), 0);
        QCOMPARE(image.pixel(60, 30), qRgb(255, 0, 0));
    }
};

RIZIVE_TEST(ThumbnailPaintersTest)
#include "ThumbnailPaintersTest.moc"
