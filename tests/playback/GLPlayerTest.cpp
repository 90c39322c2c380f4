#include "playback/display/GLPlayer.h"

#include "core/mem/Block.h"
#include "core/settings/Settings.h"
#include "media/convert/BgraBilinearScaler.h"
#include "media/convert/PictureConversion.h"
#include "media/convert/ScalingKernels.h"
#include "media/picture/OwnedPicture.h"
#include "playback/MediaInput.h"
#include "playback/MediaPlayerWidget.h"
#include "playback/PlaybackSettings.h"
#include "playback/display/DrawnSizeHint.h"
#include "playback/live/LivePreviewJpegDecoder.h"
#include "playback/live/LivePreviewRecords.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "testing/ingest/LivePreviewClip.h"
#include "testing/ingest/LivePreviewWriter.h"
#include "testing/media/FlatAreas.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QPoint>
#include <QtCore/QPointF>
#include <QtCore/QRect>
#include <QtCore/QRegularExpression>
#include <QtCore/QSize>
#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtCore/QVector>
#include <QtGui/QGuiApplication>
#include <QtGui/QOffscreenSurface>
#include <QtGui/QOpenGLContext>
#include <QtGui/QOpenGLFunctions>
#include <QtTest/QTest>

#include <cmath>
#include <cstring>
#include <memory>

namespace GLPlayerTests {

// A flat picture of planar 8-bit 4:4:4.
Media::OwnedPicture glTestPicture(int width, int height, uchar y = 128)
{
    Media::OwnedPicture picture(Media::PixelPacking::yuv444p, Media::Dominance::Progressive, 0,
                                Media::Geometry(Media::FrameSize(width, height)), Media::ColorTable());
    for (int plane = 0; plane < 3; ++plane) {
        Mem::Section section = picture.plane(plane).section();
        const Mem::WriteAccess access = section.write();
        std::memset(access.data(), plane == 0 ? y : 128, size_t(access.length()));
    }
    return picture;
}

// Smooth ramps, different in each plane and direction, so that a sample taken from the wrong line,
// column or plane shows; by absolute position in the stored frame (chroma positions in chroma samples).
int glTestLuma(int x, int y)
{
    return 20 + x + y;
}
int glTestCb(int x, int y)
{
    return qMin(40 + 3 * x + y, 240);
}
int glTestCr(int x, int y)
{
    return qMax(220 - 2 * x - y, 16);
}

// A three-plane picture of `packing` in a `frame` whose lines are `strides` bytes apart, showing
// `window`: the ramps above, and 0 in the padding of every line.
Media::Picture glTestPlanes(Media::PixelPacking packing, const QSize& frame, const QRect& window,
                            const int (&strides)[3], Mem::BlockPtr& holder)
{
    const int shiftX = packing == Media::PixelPacking::yuv444p ? 0 : 1;
    const int shiftY = packing == Media::PixelPacking::yuv420p ? 1 : 0;
    const int lines[3] = {frame.height(), frame.height() >> shiftY, frame.height() >> shiftY};
    const int columns[3] = {frame.width(), frame.width() >> shiftX, frame.width() >> shiftX};
    const qint64 offsets[3]
        = {0, qint64(strides[0]) * lines[0], qint64(strides[0]) * lines[0] + qint64(strides[1]) * lines[1]};
    holder = Mem::Block::create(offsets[2] + qint64(strides[2]) * lines[2]);
    const Mem::Section all(holder);
    Mem::Section sections[3];
    for (int i = 0; i < 3; ++i) {
        sections[i] = all.subSection(int(offsets[i]), strides[i] * lines[i]);
        Mem::Section section = sections[i];
        const Mem::WriteAccess access = section.write();
        std::memset(access.data(), 0, size_t(access.length()));
        for (int y = 0; y < lines[i]; ++y) {
            for (int x = 0; x < columns[i]; ++x) {
                const int value = i == 0 ? glTestLuma(x, y) : i == 1 ? glTestCb(x, y) : glTestCr(x, y);
                access.data()[y * strides[i] + x] = uchar(value);
            }
        }
    }
    const Media::Geometry geometry(Media::FrameSize(frame.width(), frame.height()), window.left(), window.right() + 1,
                                   window.top(), window.bottom() + 1);
    return Media::Picture(packing, Media::Dominance::Progressive, 0, geometry, sections[0], strides[0], sections[1],
                          strides[1], sections[2], strides[2]);
}

void setRunSetting(Key key, const QVariant& value)
{
    Settings::instance()->setValue(key, value, Settings::Level::Override);
}

// The first picture of a fixture as the file players read it (valid while `input` lives), and ffmpeg's
// rgb24 conversion of the same frame: with the matrix ffmpeg takes by itself (the one the file states, else
// BT.601), or with `matrix` (ffmpeg's name of it) for pictures whose file states none and that are
// BT.709 by their height; `error` says what failed.
struct FixtureFrame
{
    std::unique_ptr<MediaInput> input;
    Media::Picture picture;
    QByteArray rgb;
    QString error;
};
FixtureFrame firstFrameOf(const QString& fixture, const QString& matrix = QString())
{
    FixtureFrame frame;
    if (Testing::MediaFixtures::folder(&frame.error).isEmpty())
        return frame;
    const QString clip = Testing::MediaFixtures::path(fixture);
    QStringList arguments = {QStringLiteral("-i"), clip, QStringLiteral("-frames:v"), QStringLiteral("1")};
    if (!matrix.isEmpty())
        arguments << QStringLiteral("-vf") << QStringLiteral("scale=in_color_matrix=%1").arg(matrix);
    frame.rgb
        = Testing::MediaFixtures::ffmpegOutput(arguments
                                                   + QStringList{QStringLiteral("-f"), QStringLiteral("rawvideo"),
                                                                 QStringLiteral("-pix_fmt"), QStringLiteral("rgb24")},
                                               &frame.error);
    frame.input = MediaInput::createForFiles(QUrl::fromLocalFile(clip), {});
    if (frame.input->open())
        frame.picture = frame.input->frame().picture();
    if (frame.picture.isNull())
        frame.error += QStringLiteral(" no picture read from ") + clip;
    return frame;
}

using Testing::FlatAreaMatch;
using Testing::matchFlatAreas;

// The OpenGL display on the X server of the tests (Mesa's llvmpipe), read back with
// grabFramebuffer.
// A bgra picture scaled to `size` as the live input scales it for the display.
Media::OwnedPicture glTestScaledBgra(const Media::Picture& bgra, const QSize& size)
{
    Media::OwnedPicture scaled(Media::PixelPacking::bgra, Media::Dominance::Progressive, 0,
                               Media::Geometry(Media::FrameSize(size.width(), size.height())), Media::ColorTable());
    if (scaled.isNull())
        return scaled;
    const Media::FrameSize from = bgra.frameSize();
    const Media::Plane& in = bgra.plane(0);
    const Media::Picture view = scaled.picture();
    const Media::Plane& out = view.plane(0);
    Mem::Section outSection = out.section();
    const Mem::WriteAccess written = outSection.write();
    const auto row = [&](int line, uchar* pixels) {
        std::memcpy(pixels, in.section().constData() + qint64(line) * in.fullBytesPerLine(), size_t(4 * from.width()));
    };
    Media::BgraBilinearScaler scaler;
    if (!written
        || !scaler.scale(QSize(from.width(), from.height()), row, size, written.data(), out.fullBytesPerLine()))
        return {};
    return scaled;
}

class GLPlayerTest : public QObject
{
    Q_OBJECT

private:
    // A shown display of `size` that has painted `picture`.
    std::unique_ptr<GLPlayer> showPicture(const QSize& size, const Media::Picture& picture)
    {
        auto display = std::make_unique<GLPlayer>(nullptr);
        display->resize(size);
        display->show();
        if (!QTest::qWaitForWindowExposed(display.get()))
            return nullptr;
        display->setFrame(picture);
        display->grabFramebuffer();
        return display;
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QOffscreenSurface surface;
        surface.create();
        QOpenGLContext context;
        QVERIFY2(context.create(), "no OpenGL context: is the tests' X server running?");
        QVERIFY(context.makeCurrent(&surface));
        const QString renderer
            = QString::fromLatin1(reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER)));
        QVERIFY2(renderer.contains(QLatin1String("llvmpipe")), qPrintable(QStringLiteral("renderer: ") + renderer));
        context.doneCurrent();
    }
    void cleanup()
    {
        for (Key key : {Playback::SettingsKeys::disableShader(), Playback::SettingsKeys::debugShader()})
            setRunSetting(key, QVariant());
    }

    void colours_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QVariant>("disableShader");
        QTest::addColumn<bool>("shader");
        const QString small = QStringLiteral("play-fields.mov");
        const QString tall = QStringLiteral("play-fields-tall.mov");
        QTest::newRow("shader") << small << QVariant() << true;
        QTest::newRow("CPU conversion") << small << QVariant(true) << false;
        QTest::newRow("shader, one field of 480 lines") << tall << QVariant() << true;
        QTest::newRow("CPU conversion, one field of 480 lines") << tall << QVariant(true) << false;
    }
    // Flat colour fields come out within 2 levels of ffmpeg's RGB conversion of the same frame,
    // through the shader and through the CPU path alike.
    void colours()
    {
        QFETCH(QString, fixture);
        QFETCH(QVariant, disableShader);
        QFETCH(bool, shader);
        setRunSetting(Playback::SettingsKeys::disableShader(), disableShader);
        const FixtureFrame frame = firstFrameOf(fixture);
        QVERIFY2(!frame.picture.isNull(), qPrintable(frame.error));
        const QByteArray& rgb = frame.rgb;
        const int w = frame.picture.displaySize().width();
        const int h = frame.picture.displaySize().height();
        QCOMPARE(rgb.size(), w * h * 3);
        auto display = showPicture(QSize(w + 80, h + 60), frame.picture);
        QVERIFY(display);
        QCOMPARE(display->usesShaders(), shader);
        const QImage shot = display->grabFramebuffer();
        QCOMPARE(display->drawnSize(), QSize(w, h));
        for (const QPoint& at :
             {QPoint(w / 4, h / 4), QPoint(3 * w / 4, h / 4), QPoint(w / 4, 3 * h / 4), QPoint(3 * w / 4, 3 * h / 4)}) {
            const uchar* wanted = reinterpret_cast<const uchar*>(rgb.constData()) + (at.y() * w + at.x()) * 3;
            const QColor got(shot.pixel(at.x() + 40, at.y() + 30));
            const int worst
                = qMax(qAbs(got.red() - wanted[0]), qMax(qAbs(got.green() - wanted[1]), qAbs(got.blue() - wanted[2])));
            QVERIFY2(worst <= 2,
                     qPrintable(QStringLiteral("at %1,%2: %3 %4 %5, ffmpeg %6 %7 %8")
                                    .arg(at.x())
                                    .arg(at.y())
                                    .arg(got.red())
                                    .arg(got.green())
                                    .arg(got.blue())
                                    .arg(wanted[0])
                                    .arg(wanted[1])
                                    .arg(wanted[2])));
        }
        // Outside the picture and its border: black.
        QCOMPARE(QColor(shot.pixel(5, 5)), QColor(Qt::black));
        QCOMPARE(QColor(shot.pixel(39, 30 + h / 2)), QColor(0, 255, 0));
        // Y 16 is black, not grey.
        display->setFrame(glTestPicture(64, 48, 16).picture());
        const QImage black = display->grabFramebuffer();
        QCOMPARE(QColor(black.pixel(200, 150)), QColor(Qt::black));
    }

    void liveLevels_data()
    {
        QTest::addColumn<qint8>("compression");
        QTest::addColumn<bool>("bgraPictures");
        QTest::addColumn<QVariant>("disableShader");
        QTest::addColumn<bool>("shader");
        // JPEG samples are full range (0 to 255); raw pictures studio range.
        QTest::newRow("Motion JPEG, converted to bgra") << qint8(2) << true << QVariant() << true;
        QTest::newRow("Motion JPEG, planes through the shader") << qint8(2) << false << QVariant() << true;
        QTest::newRow("Motion JPEG, planes, CPU conversion") << qint8(2) << false << QVariant(true) << false;
        QTest::newRow("raw, planes through the shader") << qint8(0) << false << QVariant() << true;
        QTest::newRow("raw, planes, CPU conversion") << qint8(0) << false << QVariant(true) << false;
    }
    // A live preview picture (colour bars: 75% colours, full white, black) sent as a JPEG, as every
    // streamer sends it, is drawn with the levels of its samples: every pixel of the flat areas within
    // 2 levels of ffmpeg's RGB conversion of the same JPEG. Full-range samples read as studio range
    // clip the blacks and whites and make the colours too strong, tens of levels off. Raw pictures,
    // studio range, against ffmpeg's conversion of the same planes.
    void liveLevels()
    {
        QFETCH(qint8, compression);
        QFETCH(bool, bgraPictures);
        QFETCH(QVariant, disableShader);
        QFETCH(bool, shader);
        setRunSetting(Playback::SettingsKeys::disableShader(), disableShader);
        const int w = 320;
        const int h = 240;
        Testing::TemporaryFolder folder;
        QVERIFY(folder.isValid());
        QString error;
        const QByteArray jpeg = Testing::MediaFixtures::ffmpegOutput(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("smptebars=size=%1x%2").arg(w).arg(h), QStringLiteral("-frames:v"), QStringLiteral("1"),
             QStringLiteral("-pix_fmt"), QStringLiteral("yuvj422p"), QStringLiteral("-q:v"), QStringLiteral("2"),
             QStringLiteral("-f"), QStringLiteral("mjpeg")},
            &error);
        QVERIFY2(!jpeg.isEmpty(), qPrintable(error));
        const QString jpegPath = folder.filePath(QStringLiteral("bars.jpg"));
        QFile jpegFile(jpegPath);
        QVERIFY(jpegFile.open(QIODevice::WriteOnly) && jpegFile.write(jpeg) == jpeg.size());
        jpegFile.close();
        // The picture as sent and the input ffmpeg converts to RGB: the JPEG, or its planes.
        QByteArray sent = jpeg;
        QStringList input = {QStringLiteral("-i"), jpegPath};
        if (compression == 0) {
            sent = Testing::MediaFixtures::ffmpegOutput({QStringLiteral("-i"), jpegPath, QStringLiteral("-f"),
                                                         QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
                                                         QStringLiteral("yuv422p")},
                                                        &error);
            QCOMPARE(sent.size(), w * h * 2);
            const QString rawPath = folder.filePath(QStringLiteral("bars.yuv"));
            QFile rawFile(rawPath);
            QVERIFY(rawFile.open(QIODevice::WriteOnly) && rawFile.write(sent) == sent.size());
            rawFile.close();
            input = QStringList{QStringLiteral("-f"),       QStringLiteral("rawvideo"),
                                QStringLiteral("-pix_fmt"), QStringLiteral("yuv422p"),
                                QStringLiteral("-s"),       QStringLiteral("%1x%2").arg(w).arg(h),
                                QStringLiteral("-i"),       rawPath};
        }
        const QByteArray rgb = Testing::MediaFixtures::ffmpegOutput(
            input
                + QStringList{QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
                              QStringLiteral("rgb24")},
            &error);
        QCOMPARE(rgb.size(), w * h * 3);

        QList<Playback::LivePreviewFrame> frames;
        Playback::LivePreviewRecords records(
            false, [&frames](const Playback::LivePreviewFrame& frame) { frames.append(frame); });
        records.setBgraPictures(bgraPictures);
        Playback::LivePreviewStream stream;
        LivePreviewWriter::VideoPart part;
        part.form = LivePreviewWriter::Form::Version1;
        part.compression = compression;
        part.timecode = Media::Timecode(10, 0, 0, 0, Media::FrameRate(25, 1, false));
        part.width = w;
        part.height = h;
        part.data = sent;
        records.parse(stream, LivePreviewWriter::videoRecord(part));
        QCOMPARE(frames.size(), 1);
        const Media::Picture picture = frames.first().picture.picture();
        QCOMPARE(picture.pixelPacking(), bgraPictures ? Media::PixelPacking::bgra : Media::PixelPacking::yuv422p);

        auto display = showPicture(QSize(w + 80, h + 60), picture);
        QVERIFY(display);
        QCOMPARE(display->usesShaders(), shader);
        const QImage shot = display->grabFramebuffer();
        QCOMPARE(display->drawnSize(), QSize(w, h));
        const FlatAreaMatch match = matchFlatAreas(rgb, w, h, shot, QPoint(40, 30));
        // The bars are mostly flat: most of the picture is compared.
        QVERIFY2(match.compared > w * h / 2, qPrintable(QString::number(match.compared)));
        // The CPU conversion goes through 4:4:4, whose chroma between two samples is the sum of their
        // halves, each truncated: a level more, studio and full range alike.
        QVERIFY2(match.worst <= (shader ? 2 : 3), qPrintable(match.where));
    }

    void fileLevels_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<Media::YcbcrRange>("range");
        QTest::addColumn<QString>("matrix");
        QTest::addColumn<QVariant>("disableShader");
        QTest::addColumn<bool>("shader");
        using Range = Media::YcbcrRange;
        // Motion JPEG in a QuickTime file is read by the JPEG library into RGB; in AVI, and H.264
        // anywhere, libavcodec and the codec kit hand the YCbCr samples over as the file has them.
        QTest::newRow("Motion JPEG in MOV")
            << QStringLiteral("play-bars-mjpeg.mov") << Range::Studio << QString() << QVariant() << true;
        for (const bool cpu : {false, true}) {
            const QVariant disable = cpu ? QVariant(true) : QVariant();
            const QString how = cpu ? QStringLiteral(", CPU conversion") : QStringLiteral(", shader");
            QTest::newRow(qPrintable(QStringLiteral("Motion JPEG in AVI") + how))
                << QStringLiteral("play-bars-mjpeg.avi") << Range::Full << QString() << disable << !cpu;
            QTest::newRow(qPrintable(QStringLiteral("full-range H.264 in MOV") + how))
                << QStringLiteral("play-bars-full.mov") << Range::Full << QString() << disable << !cpu;
            QTest::newRow(qPrintable(QStringLiteral("studio-range H.264 in MOV") + how))
                << QStringLiteral("play-bars-studio.mov") << Range::Studio << QString() << disable << !cpu;
            // High definition: BT.709 where the file states no matrix, which ffmpeg is told.
            QTest::newRow(qPrintable(QStringLiteral("720p H.264 in MP4, unmarked") + how))
                << QStringLiteral("colour-720.mp4") << Range::Studio << QStringLiteral("bt709") << disable << !cpu;
        }
        QTest::newRow("full-range H.264 in AVI, shader")
            << QStringLiteral("play-bars-full.avi") << Range::Full << QString() << QVariant() << true;
        // libavcodec marks DNx pictures BT.709, and ffmpeg converts them so.
        QTest::newRow("ProRes 422 HQ in MOV (10-bit planes)")
            << QStringLiteral("play-bars-prores.mov") << Range::Studio << QString() << QVariant() << true;
        QTest::newRow("DNxHR HQ in MOV (packed 4:2:2)")
            << QStringLiteral("play-bars-dnxhr.mov") << Range::Studio << QString() << QVariant() << true;
        QTest::newRow("v210 in MOV") << QStringLiteral("play-bars-v210.mov") << Range::Studio << QString() << QVariant()
                                     << true;
        QTest::newRow("720p ProRes in MOV, unmarked (10-bit planes)")
            << QStringLiteral("colour-720-prores.mov") << Range::Studio << QStringLiteral("bt709") << QVariant()
            << true;
        QTest::newRow("720p DNxHD in MXF (packed 4:2:2)")
            << QStringLiteral("colour-720-dnxhd.mxf") << Range::Studio << QString() << QVariant() << true;
        QTest::newRow("720p v210 in MOV, BT.601 in its colr atom")
            << QStringLiteral("colour-720-v210-601.mov") << Range::Studio << QString() << QVariant() << true;
        QTest::newRow("720p H.264 in MP4, BT.601 in its colr atom")
            << QStringLiteral("colour-hd-colr-601.mp4") << Range::Studio << QString() << QVariant() << true;
        QTest::newRow("GStreamer's 720p H.264 in MOV, marked BT.601")
            << QStringLiteral("colour-gst-720-601.mov") << Range::Studio << QString() << QVariant() << true;
    }
    // A file's pictures (colour bars) come out of the file players' reader with the levels and matrix of
    // their samples, and the display and the picture's own RGB conversion (the non-OpenGL display's and the
    // grabbed image's) match ffmpeg's RGB conversion of the same frame over its flat areas. Full-range
    // samples read as studio range clip the ends and stretch the mid tones, 11 levels and more; BT.601's
    // matrix for BT.709's samples shifts greens and reds by 30 levels.
    void fileLevels()
    {
        QFETCH(QString, fixture);
        QFETCH(Media::YcbcrRange, range);
        QFETCH(QString, matrix);
        QFETCH(QVariant, disableShader);
        QFETCH(bool, shader);
        setRunSetting(Playback::SettingsKeys::disableShader(), disableShader);
        const FixtureFrame frame = firstFrameOf(fixture, matrix);
        QVERIFY2(!frame.picture.isNull(), qPrintable(frame.error));
        const Media::Picture& picture = frame.picture;
        const QByteArray& rgb = frame.rgb;
        QCOMPARE(picture.ycbcrRange(), range);
        const int w = picture.displaySize().width();
        const int h = picture.displaySize().height();
        QCOMPARE(rgb.size(), w * h * 3);

        auto display = showPicture(QSize(w + 80, h + 60), picture);
        QVERIFY(display);
        QCOMPARE(display->usesShaders(), shader);
        QCOMPARE(display->drawnSize(), QSize(w, h));
        const FlatAreaMatch drawn = matchFlatAreas(rgb, w, h, display->grabFramebuffer(), QPoint(40, 30));
        QVERIFY2(drawn.compared > w * h / 2, qPrintable(QString::number(drawn.compared)));
        // As in liveLevels: the CPU conversion through 4:4:4 may be a level further off.
        QVERIFY2(drawn.worst <= (shader ? 2 : 3), qPrintable(drawn.where));
        const QImage grabbed = display->grabImage();
        QCOMPARE(grabbed.size(), QSize(w, h));
        const FlatAreaMatch converted = matchFlatAreas(rgb, w, h, grabbed, QPoint(0, 0));
        QVERIFY2(converted.worst <= 3, qPrintable(converted.where));
    }

    void picturesShared_data()
    {
        QTest::addColumn<bool>("shared");
        QTest::newRow("copied (file players reuse their buffers)") << false;
        QTest::newRow("shared (the live input never rewrites a picture)") << true;
    }
    // A picture handed to the display, written again and let go before the paint: copied, the paint
    // shows it as handed over; shared, the display holds the caller's picture (and its block) itself.
    void picturesShared()
    {
        QFETCH(bool, shared);
        auto display = std::make_unique<GLPlayer>(nullptr);
        display->resize(QSize(144, 108));
        display->setPicturesShared(shared);
        display->show();
        QVERIFY(QTest::qWaitForWindowExposed(display.get()));
        Media::OwnedPicture picture = glTestPicture(64, 48, 16);
        display->setFrame(picture.picture());
        {
            Mem::Section luma = picture.plane(0).section();
            const Mem::WriteAccess access = luma.write();
            std::memset(access.data(), 235, size_t(access.length()));
        }
        // The caller lets go of its picture before the paint: the display still holds what it keeps.
        picture = Media::OwnedPicture();
        const QImage shot = display->grabFramebuffer();
        // Y 16 black; Y 235 white (254, the studio conversion truncating).
        QCOMPARE(QColor(shot.pixel(72, 54)).green(), shared ? 254 : 0);
    }

    void textureSizes_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("texture");
        QTest::newRow("width not a multiple of 4: powers of two") << QSize(1002, 400) << QSize(1024, 512);
        QTest::newRow("own size") << QSize(1920, 400) << QSize(1920, 400);
        QTest::newRow("taller than 479 lines: one field") << QSize(1920, 1080) << QSize(1920, 540);
        QTest::newRow("480 lines: one field") << QSize(640, 480) << QSize(640, 240);
    }
    void textureSizes()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, texture);
        auto display = showPicture(QSize(320, 200), glTestPicture(picture.width(), picture.height()).picture());
        QVERIFY(display);
        QCOMPARE(display->textureSize(), texture);
    }

    void planesDrawnAsStored_data()
    {
        QTest::addColumn<int>("packing");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QVector<int>>("strides");
        QTest::addColumn<QSize>("texture");
        QTest::addColumn<int>("tolerance");
        const int yuv422p = int(Media::PixelPacking::yuv422p);
        QTest::newRow("4:2:2, lines padded")
            << yuv422p << QSize(100, 60) << QRect(0, 0, 100, 60) << QVector<int>{128, 64, 64} << QSize(100, 60) << 1;
        QTest::newRow("4:2:0, lines padded")
            << int(Media::PixelPacking::yuv420p) << QSize(100, 60) << QRect(0, 0, 100, 60) << QVector<int>{112, 56, 60}
            << QSize(100, 60) << 1;
        QTest::newRow("4:4:4, a window inside the frame")
            << int(Media::PixelPacking::yuv444p) << QSize(120, 70) << QRect(8, 4, 100, 60)
            << QVector<int>{120, 128, 124} << QSize(100, 60) << 1;
        // A window from an odd column: its last pixels share a chroma sample with no pixel right of them.
        QTest::newRow("4:2:2, a window from column 1")
            << yuv422p << QSize(104, 60) << QRect(1, 0, 100, 60) << QVector<int>{128, 64, 64} << QSize(100, 60) << 1;
        // Not a multiple of 4 wide: scaled to powers of two first and drawn resampled, so only near; a
        // line read from the wrong place is far off.
        QTest::newRow("4:2:2, odd width, lines padded")
            << yuv422p << QSize(101, 61) << QRect(0, 0, 101, 61) << QVector<int>{128, 64, 64} << QSize(128, 64) << 16;
    }
    // Planar pictures through the shader, drawn at their own size: every pixel is the conversion of the
    // samples stored for it (chroma repeated over the pixels it covers), whatever the line padding,
    // the chroma layout or where the visible window lies.
    void planesDrawnAsStored()
    {
        QFETCH(int, packing);
        QFETCH(QSize, frame);
        QFETCH(QRect, window);
        QFETCH(QVector<int>, strides);
        QFETCH(QSize, texture);
        QFETCH(int, tolerance);
        Mem::BlockPtr holder;
        const Media::PixelPacking pixelPacking = Media::PixelPacking(packing);
        const Media::Picture picture
            = glTestPlanes(pixelPacking, frame, window, {strides.at(0), strides.at(1), strides.at(2)}, holder);
        QVERIFY(!picture.isNull());
        // Even sizes keep the picture's pixels on the widget's.
        const QSize even(window.width() - window.width() % 2, window.height() - window.height() % 2);
        auto display = showPicture(even + QSize(80, 60), picture);
        QVERIFY(display);
        QVERIFY(display->usesShaders());
        QCOMPARE(display->textureSize(), texture);
        const QSize drawn = display->drawnSize();
        QCOMPARE(drawn, even);
        const QImage shot = display->grabFramebuffer();
        const int left = (shot.width() - drawn.width()) / 2;
        const int top = (shot.height() - drawn.height()) / 2;
        const int shiftX = pixelPacking == Media::PixelPacking::yuv444p ? 0 : 1;
        const int shiftY = pixelPacking == Media::PixelPacking::yuv420p ? 1 : 0;
        int worst = 0;
        QString where;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                // The sample under the pixel's centre, where a picture is drawn smaller than stored.
                const int sx = window.left() + (2 * x + 1) * window.width() / (2 * drawn.width());
                const int sy = window.top() + (2 * y + 1) * window.height() / (2 * drawn.height());
                uchar wanted[3];
                Media::studioYcbcrToRgb(glTestLuma(sx, sy), glTestCb(sx >> shiftX, sy >> shiftY),
                                        glTestCr(sx >> shiftX, sy >> shiftY), wanted);
                const QColor got(shot.pixel(left + x, top + y));
                const int off = qMax(qAbs(got.red() - wanted[0]),
                                     qMax(qAbs(got.green() - wanted[1]), qAbs(got.blue() - wanted[2])));
                if (off > worst) {
                    worst = off;
                    where = QStringLiteral("at %1,%2: %3 %4 %5, wanted %6 %7 %8")
                                .arg(x)
                                .arg(y)
                                .arg(got.red())
                                .arg(got.green())
                                .arg(got.blue())
                                .arg(wanted[0])
                                .arg(wanted[1])
                                .arg(wanted[2]);
                }
            }
        }
        QVERIFY2(worst <= tolerance, qPrintable(where));
    }

    void bgraDrawnAsThePlanes_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QSize>("widget");
        QTest::addColumn<bool>("scaledBySource");
        // The ramps wrap at 256 and leave RGB's range: hard edges between colours that clip.
        QTest::newRow("ramps 4:2:2, at their own size") << QStringLiteral("ramps yuv422p") << QSize(1000, 580) << false;
        QTest::newRow("ramps 4:2:0, at their own size") << QStringLiteral("ramps yuv420p") << QSize(1000, 580) << false;
        // A live picture as the preview decodes it (the stand-in's clip at half size).
        QTest::newRow("live picture, at its own size") << QStringLiteral("live") << QSize(1000, 580) << false;
        QTest::newRow("live picture, fitted inside the border") << QStringLiteral("live") << QSize(960, 540) << false;
        QTest::newRow("live picture, a smaller widget") << QStringLiteral("live") << QSize(642, 362) << false;
        // As the live input hands it over: scaled to the size the hint gives, drawn one texel a pixel.
        QTest::newRow("live picture, scaled by its source to fit inside the border")
            << QStringLiteral("live") << QSize(960, 540) << true;
        QTest::newRow("ramps 4:2:2, scaled by their source for a smaller widget")
            << QStringLiteral("ramps yuv422p") << QSize(642, 362) << true;
    }
    // The live preview's pictures (960 x 540 planar 4:2:2, as the Motion JPEG decode at half size gives
    // them) converted to bgra before they reach the display are drawn as they are, one texture fetch a
    // pixel. Drawn at their own size: the same pixels, within a level, as the planes drawn through the
    // YCbCr shader, border and margins included. Drawn smaller (filtered): border and margins the same,
    // and every pixel within two levels of the exact blend of the colours its samples show. The shader's
    // road blends the samples and converts after, so where a sample lies outside RGB's range (Motion
    // JPEG's ringing at sharp coloured edges) it shows a colour no sample has: tens of levels off.
    // Scaled by its source (Media::BgraBilinearScaler) to the size the display's hint gave for it, the
    // picture is laid out as the one it was scaled from and drawn as it is: the same pixels as the
    // display's own filtering, within the same two levels.
    void bgraDrawnAsThePlanes()
    {
        QFETCH(QString, source);
        QFETCH(QSize, widget);
        QFETCH(bool, scaledBySource);
        const QSize frame(960, 540);
        Mem::BlockPtr holder;
        Media::OwnedPicture decoded;
        Media::Picture planes;
        if (source == QLatin1String("live")) {
            QString error;
            const std::shared_ptr<const Testing::LivePreviewClip> clip = Testing::LivePreviewClip::shared(&error);
            QVERIFY2(clip, qPrintable(error));
            decoded = Media::OwnedPicture(Media::PixelPacking::yuv422p, Media::Dominance::Undefined, 0,
                                          Media::Geometry(Media::FrameSize(frame.width(), frame.height())),
                                          Media::ColorTable());
            Playback::LivePreviewJpegDecoder decoder;
            QVERIFY2(decoder.decode(clip->jpeg(7), Testing::LivePreviewClip::width, Testing::LivePreviewClip::height, 1,
                                    decoded.picture(), error),
                     qPrintable(error));
            planes = decoded.picture();
        } else {
            const Media::PixelPacking packing = source.endsWith(QLatin1String("yuv420p"))
                ? Media::PixelPacking::yuv420p
                : Media::PixelPacking::yuv422p;
            planes = glTestPlanes(packing, frame, QRect(QPoint(), frame), {960, 488, 480}, holder);
        }
        Media::OwnedPicture bgra(Media::PixelPacking::bgra, Media::Dominance::Progressive, 0,
                                 Media::Geometry(Media::FrameSize(frame.width(), frame.height())), Media::ColorTable());
        Media::Picture bgraView = bgra.picture();
        QVERIFY(Media::convertYuv42xToBgra(bgraView, planes));
        QImage shots[2];
        QSize drawn[2];
        for (int road = 0; road < 2; ++road) {
            auto display = std::make_unique<GLPlayer>(nullptr);
            display->resize(widget);
            // As the live preview's display: the picture already comes at about the drawn size.
            display->setFieldsOnlyWhenTallEnough(true);
            display->setBorderColor(QColor(255, 0, 0));
            display->show();
            QVERIFY(QTest::qWaitForWindowExposed(display.get()));
            if (road == 1 && scaledBySource) {
                const auto hint = std::make_shared<Playback::DrawnSizeHint>();
                display->setDrawnSizeHint(hint);
                display->setFrame(bgra.picture());
                display->grabFramebuffer();
                const QSize size = hint->drawnSizeFor(frame);
                QCOMPARE(size, drawn[0]);
                const Media::OwnedPicture scaled = glTestScaledBgra(bgra.picture(), size);
                QVERIFY(!scaled.isNull());
                display->setFrame(scaled.picture());
                shots[road] = display->grabFramebuffer();
                drawn[road] = display->drawnSize();
                QCOMPARE(display->textureSize(), size);
                continue;
            }
            display->setFrame(road == 0 ? planes : bgra.picture());
            shots[road] = display->grabFramebuffer();
            drawn[road] = display->drawnSize();
            QCOMPARE(display->textureSize(), frame);
        }
        QCOMPARE(drawn[1], drawn[0]);
        QCOMPARE(shots[1].size(), shots[0].size());
        const QSize& size = drawn[0];
        const bool filtered = size != frame;
        const QRect picture(QPoint((widget.width() - size.width()) / 2, (widget.height() - size.height()) / 2), size);
        const int shiftY = planes.pixelPacking() == Media::PixelPacking::yuv420p ? 1 : 0;
        const auto sampleAt = [&](int plane, int column, int line) {
            const Media::Plane& p = planes.plane(plane);
            return int(p.section().constData()[qint64(line) * p.fullBytesPerLine() + column]);
        };
        // The colours of the samples under a pixel's centre, unrounded and clamped to RGB's range, blended
        // with the weights the texture unit gives them.
        const auto exactColour = [&](int x, int y, double rgb[3]) {
            const double s
                = qBound(0.0, (x - picture.left() + 0.5) * frame.width() / size.width() - 0.5, frame.width() - 1.0);
            const double t
                = qBound(0.0, (y - picture.top() + 0.5) * frame.height() / size.height() - 0.5, frame.height() - 1.0);
            const int columns[2] = {int(s), qMin(int(s) + 1, frame.width() - 1)};
            const int lines[2] = {int(t), qMin(int(t) + 1, frame.height() - 1)};
            rgb[0] = rgb[1] = rgb[2] = 0;
            for (int i = 0; i < 2; ++i) {
                for (int j = 0; j < 2; ++j) {
                    const double weight
                        = (i ? s - columns[0] : 1 - (s - columns[0])) * (j ? t - lines[0] : 1 - (t - lines[0]));
                    const double l = 1192.0 * (sampleAt(0, columns[i], lines[j]) - 16);
                    const double u = sampleAt(1, columns[i] / 2, lines[j] >> shiftY) - 128;
                    const double v = sampleAt(2, columns[i] / 2, lines[j] >> shiftY) - 128;
                    rgb[0] += weight * qBound(0.0, (l + 1634 * v) / 1024, 255.0);
                    rgb[1] += weight * qBound(0.0, (l - 400 * u - 832 * v) / 1024, 255.0);
                    rgb[2] += weight * qBound(0.0, (l + 2066 * u) / 1024, 255.0);
                }
            }
        };
        double worst = 0;
        QString where;
        for (int y = 0; y < shots[0].height(); ++y) {
            for (int x = 0; x < shots[0].width(); ++x) {
                const QColor got(shots[1].pixel(x, y));
                double wanted[3] = {0, 0, 0};
                const bool blended = filtered && picture.contains(x, y);
                if (blended) {
                    exactColour(x, y, wanted);
                } else {
                    const QColor shader(shots[0].pixel(x, y));
                    wanted[0] = shader.red();
                    wanted[1] = shader.green();
                    wanted[2] = shader.blue();
                }
                const double off = qMax(qAbs(got.red() - wanted[0]),
                                        qMax(qAbs(got.green() - wanted[1]), qAbs(got.blue() - wanted[2])));
                // Described only when worse than before: a text for each of half a million pixels took
                // most of the class's time under the sanitizers.
                if (off > worst) {
                    worst = off;
                    const QString against = blended
                        ? QStringLiteral("the exact blend %1 %2 %3").arg(wanted[0]).arg(wanted[1]).arg(wanted[2])
                        : QColor(shots[0].pixel(x, y)).name() + QStringLiteral(" through the shader");
                    where = QStringLiteral("at %1,%2: %3 as bgra, %4").arg(x).arg(y).arg(got.name(), against);
                }
            }
        }
        QVERIFY2(worst <= (filtered ? 2.0 : 1.0), qPrintable(where));
    }

    void filePicturesConvertedAtTheDrawnSize_data()
    {
        QTest::addColumn<int>("packing");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QSize>("widget");
        QTest::addColumn<QSize>("texture");
        const int yuv420p = int(Media::PixelPacking::yuv420p);
        const int yuv422p = int(Media::PixelPacking::yuv422p);
        // The field of 1080 lines, 1920 wide, inside the border of a 960 x 540 display: 956 x 536.
        QTest::newRow("1080 lines 4:2:0 in 960 x 540")
            << yuv420p << QSize(1920, 1080) << QSize(960, 540) << QSize(956, 536);
        QTest::newRow("1080 lines 4:2:2, no border")
            << yuv422p << QSize(1920, 1080) << QSize(960, 540) << QSize(960, 540);
        QTest::newRow("1080 lines 4:2:2 in a smaller display")
            << yuv422p << QSize(1920, 1080) << QSize(642, 362) << QSize(638, 356);
        // The field of 720 lines has fewer lines than the display draws: narrowed only, the display
        // scales its lines.
        QTest::newRow("720 lines 4:2:0, narrowed only")
            << yuv420p << QSize(1280, 720) << QSize(960, 540) << QSize(956, 360);
        QTest::newRow("360 lines 4:2:0, no field") << yuv420p << QSize(640, 360) << QSize(322, 202) << QSize(318, 176);
    }
    // A file's 4:2:x picture is converted at the size the display draws it at: the size it drew the
    // last one of its size at, or, for the first (a play's first picture), the size the display's last
    // paint lays it out at. Drawn one texel a pixel, laid out as a picture converted whole (the same
    // border, margins, drawn size, grabbed image size and positions), and its pixels within three
    // levels of that picture filtered by the display. A resize with such a picture in flight lays it
    // out for the new size, as a picture converted whole; the next picture comes at the new size.
    void filePicturesConvertedAtTheDrawnSize()
    {
        QFETCH(int, packing);
        QFETCH(QSize, frame);
        QFETCH(QSize, widget);
        QFETCH(QSize, texture);
        const bool bordered = texture.width() != widget.width();
        const Media::PixelPacking pixelPacking = Media::PixelPacking(packing);
        Media::OwnedPicture picture(pixelPacking, Media::Dominance::Progressive, 0,
                                    Media::Geometry(Media::FrameSize(frame.width(), frame.height())),
                                    Media::ColorTable());
        // Smooth waves, different in each plane and direction, with detail a few pixels across.
        for (int plane = 0; plane < 3; ++plane) {
            const Media::Plane& p = picture.plane(plane);
            Mem::Section section = p.section();
            const Mem::WriteAccess access = section.write();
            const int lines = int(section.length() / p.fullBytesPerLine());
            for (int y = 0; y < lines; ++y) {
                for (int x = 0; x < p.fullBytesPerLine(); ++x) {
                    const double value = plane == 0 ? 120 + 60 * std::sin(x / 9.0) + 30 * std::cos(y / 7.0)
                                                    : 128 + 20 * std::sin((x + 7 * plane) / 13.0 + y / 11.0);
                    access.data()[qint64(y) * p.fullBytesPerLine() + x] = uchar(value);
                }
            }
        }
        // A picture handed over before the display is shown is converted whole: it has laid out nothing.
        const auto shownDisplay = [bordered](const QSize& size, const Media::Picture& first) {
            auto shown = std::make_unique<GLPlayer>(nullptr);
            shown->resize(size);
            if (!bordered)
                shown->setBorderColor(QColor());
            if (!first.isNull())
                shown->setFrame(first);
            shown->show();
            return QTest::qWaitForWindowExposed(shown.get()) ? std::move(shown) : nullptr;
        };
        auto wholeFirst = shownDisplay(widget, picture.picture());
        QVERIFY(wholeFirst);
        const QSize field(frame.width(), frame.height() > 479 ? frame.height() / 2 : frame.height());
        const QImage before = wholeFirst->grabFramebuffer();
        QCOMPARE(wholeFirst->textureSize(), field);
        const QSize drawn = wholeFirst->drawnSize();
        const QImage grabbedBefore = wholeFirst->grabImage();
        const QPoint probe(widget.width() / 3, widget.height() / 4);
        const QPointF positionBefore = wholeFirst->relativePosition(probe);
        wholeFirst.reset();
        // Shown first, the display converts even the first picture at the size it draws it at.
        auto display = shownDisplay(widget, Media::Picture());
        QVERIFY(display);
        display->setFrame(picture.picture());
        const QImage after = display->grabFramebuffer();
        QCOMPARE(display->textureSize(), texture);
        QCOMPARE(display->drawnSize(), drawn);
        QCOMPARE(display->grabImage().size(), grabbedBefore.size());
        QCOMPARE(display->relativePosition(probe), positionBefore);
        QCOMPARE(after.size(), before.size());
        const QRect inside(QPoint((widget.width() - drawn.width()) / 2, (widget.height() - drawn.height()) / 2), drawn);
        int worst = 0;
        QString where;
        for (int y = 0; y < after.height(); ++y) {
            for (int x = 0; x < after.width(); ++x) {
                const QColor got(after.pixel(x, y));
                const QColor wanted(before.pixel(x, y));
                const int off = qMax(qAbs(got.red() - wanted.red()),
                                     qMax(qAbs(got.green() - wanted.green()), qAbs(got.blue() - wanted.blue())));
                // Border and margins exactly; the picture within the filters' difference.
                if (off > (inside.contains(x, y) ? 3 : 0) && off > worst) {
                    worst = off;
                    where = QStringLiteral("at %1,%2: %3, before %4").arg(x).arg(y).arg(got.name(), wanted.name());
                }
            }
        }
        QVERIFY2(where.isEmpty(), qPrintable(where));

        // Converted for this size, then the display grows before the paint.
        display->setFrame(picture.picture());
        const QSize grown = widget + QSize(100, 60);
        display->resize(grown);
        display->grabFramebuffer();
        QCOMPARE(display->textureSize(), texture);
        const QSize drawnGrown = display->drawnSize();
        auto whole = shownDisplay(grown, picture.picture());
        QVERIFY(whole);
        whole->grabFramebuffer();
        QCOMPARE(drawnGrown, whole->drawnSize());
        QCOMPARE(display->relativePosition(probe), whole->relativePosition(probe));
        display->setFrame(picture.picture());
        display->grabFramebuffer();
        QCOMPARE(display->textureSize(), field.boundedTo(drawnGrown));
        QCOMPARE(display->drawnSize(), drawnGrown);
    }

    void decoderPackingsDrawnAsEightBitPlanes_data()
    {
        QTest::addColumn<int>("packing");
        for (const Media::PixelPacking packing : {Media::PixelPacking::yuv422p10, Media::PixelPacking::yuv422,
                                                  Media::PixelPacking::uyvy422, Media::PixelPacking::uyvy10})
            QTest::newRow(qPrintable(Media::pixelPackingName(packing))) << int(packing);
    }
    // The 4:2:2 pictures the professional decoders hand out (ProRes's 10-bit planes, DNx's and DV's packed
    // pairs, AVC-Intra's v210), 1080 lines in a 960 x 540 display, are converted at the size the display
    // draws them at, as 8-bit planes are, and show exactly what the 8-bit planes of their 4:4:4 samples show.
    void decoderPackingsDrawnAsEightBitPlanes()
    {
        QFETCH(int, packing);
        const Media::FrameSize frame(1920, 1080);
        Media::OwnedPicture picture(Media::PixelPacking(packing), Media::Dominance::TopFieldFirst, 0,
                                    Media::Geometry(frame), Media::ColorTable());
        for (int plane = 0; plane < picture.picture().planeCount(); ++plane) {
            Mem::Section section = picture.plane(plane).section();
            const Mem::WriteAccess access = section.write();
            for (qint64 i = 0; i < access.length(); ++i)
                access.data()[i] = uchar(64 + (i * 7 + (i / 3840) * 5 + plane * 40) % 128);
        }
        Media::OwnedPicture planar(Media::PixelPacking::yuv444p, Media::Dominance::TopFieldFirst, 0,
                                   Media::Geometry(frame), Media::ColorTable());
        Media::Picture planarView = planar.picture();
        Media::convertTo444P(planarView, picture.picture(), true);
        Media::OwnedPicture eightBit(Media::PixelPacking::yuv422p, Media::Dominance::TopFieldFirst, 0,
                                     Media::Geometry(frame), Media::ColorTable());
        for (int plane = 0; plane < 3; ++plane) {
            const Media::Plane& from = planar.plane(plane);
            const Media::Plane& to = eightBit.plane(plane);
            Mem::Section section = to.section();
            const Mem::WriteAccess access = section.write();
            for (int y = 0; y < frame.height(); ++y) {
                const uchar* in = from.section().constData() + qint64(y) * from.fullBytesPerLine();
                uchar* out = access.data() + qint64(y) * to.fullBytesPerLine();
                for (int x = 0; x < (plane == 0 ? frame.width() : frame.width() / 2); ++x)
                    out[x] = in[plane == 0 ? x : 2 * x];
            }
        }
        auto wanted = showPicture(QSize(960, 540), eightBit.picture());
        auto got = showPicture(QSize(960, 540), picture.picture());
        QVERIFY(wanted && got);
        // Drawn again once the display knows its size: the picture converted at the drawn size.
        for (GLPlayer* display : {wanted.get(), got.get()})
            display->setFrame(display == got.get() ? picture.picture() : eightBit.picture());
        const QImage wantedImage = wanted->grabFramebuffer();
        const QImage gotImage = got->grabFramebuffer();
        QCOMPARE(got->textureSize(), QSize(956, 536));
        QCOMPARE(got->textureSize(), wanted->textureSize());
        QVERIFY(gotImage == wantedImage);
    }

    // A picture its source scaled for the last layout still arrives after the display grew: it is
    // laid out as the picture it was scaled from, drawn at that picture's size (the display scaling it),
    // and the hint gives the new size; a display without the hint draws it at its own size. A display
    // that lets go of the hint clears it.
    void staleDrawnSizeHint()
    {
        const QSize frame(960, 540);
        Mem::BlockPtr holder;
        const Media::Picture planes
            = glTestPlanes(Media::PixelPacking::yuv422p, frame, QRect(QPoint(), frame), {960, 488, 480}, holder);
        Media::OwnedPicture bgra(Media::PixelPacking::bgra, Media::Dominance::Progressive, 0,
                                 Media::Geometry(Media::FrameSize(frame.width(), frame.height())), Media::ColorTable());
        Media::Picture bgraView = bgra.picture();
        QVERIFY(Media::convertYuv42xToBgra(bgraView, planes));
        const Media::OwnedPicture scaled = glTestScaledBgra(bgra.picture(), QSize(956, 536));
        QVERIFY(!scaled.isNull());
        for (const bool hinted : {true, false}) {
            auto display = std::make_unique<GLPlayer>(nullptr);
            display->resize(frame);
            display->setFieldsOnlyWhenTallEnough(true);
            display->setBorderColor(QColor(255, 0, 0));
            const auto hint = std::make_shared<Playback::DrawnSizeHint>();
            if (hinted)
                display->setDrawnSizeHint(hint);
            display->show();
            QVERIFY(QTest::qWaitForWindowExposed(display.get()));
            display->setFrame(bgra.picture());
            display->grabFramebuffer();
            QCOMPARE(display->drawnSize(), QSize(956, 536));
            display->resize(1000, 600);
            display->setFrame(scaled.picture());
            display->grabFramebuffer();
            QCOMPARE(display->textureSize(), QSize(956, 536));
            QCOMPARE(display->drawnSize(), hinted ? frame : QSize(956, 536));
            QCOMPARE(hint->drawnSizeFor(frame), hinted ? frame : QSize());
            // Let go of, the hint is cleared: the source stops scaling for a display that no longer draws.
            display->setDrawnSizeHint(nullptr);
            QCOMPARE(hint->drawnSizeFor(frame), QSize());
            QCOMPARE(hint->sourceSizeFor(QSize(956, 536)), QSize());
        }
    }

    // The grabbed image of a picture shown at its own size is the picture as drawn, pixel for pixel: a
    // bgra picture as handed over, a 4:2:x one as its bgra conversion (the display draws that), and
    // neither taken through YCbCr and back.
    void grabbedAsDrawn()
    {
        const QSize frame(100, 60);
        Mem::BlockPtr holder;
        const Media::Picture planes
            = glTestPlanes(Media::PixelPacking::yuv420p, frame, QRect(QPoint(), frame), {112, 56, 60}, holder);
        Media::OwnedPicture bgra(Media::PixelPacking::bgra, Media::Dominance::Progressive, 0,
                                 Media::Geometry(Media::FrameSize(frame.width(), frame.height())), Media::ColorTable());
        Media::Picture bgraView = bgra.picture();
        QVERIFY(Media::convertYuv42xToBgra(bgraView, planes));
        const Mem::ReadAccess pixels = bgra.plane(0).section().read();
        const int stride = bgra.plane(0).fullBytesPerLine();
        for (const bool handedAsBgra : {true, false}) {
            auto display = showPicture(frame + QSize(80, 60), handedAsBgra ? bgra.picture() : planes);
            QVERIFY(display);
            const QImage grabbed = display->grabImage();
            QCOMPARE(grabbed.size(), frame);
            for (int y = 0; y < frame.height(); ++y) {
                for (int x = 0; x < frame.width(); ++x) {
                    const uchar* p = pixels.constData() + y * stride + 4 * x;
                    const QColor wanted(p[2], p[1], p[0]);
                    if (QColor(grabbed.pixel(x, y)) != wanted)
                        QFAIL(qPrintable(QStringLiteral("at %1,%2: %3, wanted %4")
                                             .arg(x)
                                             .arg(y)
                                             .arg(QColor(grabbed.pixel(x, y)).name(), wanted.name())));
                }
            }
        }
    }

    // The border: 1920 x 1080 in 960 x 540 is drawn 956 x 536 inside a 958 x 538 frame.
    void border()
    {
        auto display = showPicture(QSize(960, 540), glTestPicture(1920, 1080, 180).picture());
        QVERIFY(display);
        display->setBorderColor(QColor(255, 0, 0));
        const QImage shot = display->grabFramebuffer();
        QCOMPARE(display->drawnSize(), QSize(956, 536));
        QCOMPARE(QColor(shot.pixel(0, 270)), QColor(Qt::black));
        QCOMPARE(QColor(shot.pixel(1, 270)), QColor(255, 0, 0));
        QCOMPARE(QColor(shot.pixel(480, 1)), QColor(255, 0, 0));
        QVERIFY(QColor(shot.pixel(3, 270)).red() < 255 && QColor(shot.pixel(3, 270)).green() > 100);
        QCOMPARE(display->grabImage().size(), QSize(960, 540));
        QCOMPARE(display->relativePosition(QPoint(480, 270)), QPointF(0.5, 0.5));
    }

    // The display keeps its margins and border from paint to paint: a new picture size, a window of a
    // new size or no picture at all leaves nothing of the last layout behind, and a picture of the
    // same layout replaces the last one.
    void layoutChangesLeaveNothingBehind_data()
    {
        QTest::addColumn<QSize>("firstPicture");
        QTest::addColumn<QSize>("secondPicture");
        QTest::addColumn<QSize>("secondWindow");
        QTest::newRow("same layout") << QSize(1920, 1080) << QSize(1920, 1080) << QSize(320, 240);
        QTest::newRow("smaller picture") << QSize(1920, 1080) << QSize(64, 48) << QSize(320, 240);
        QTest::newRow("taller picture") << QSize(64, 48) << QSize(48, 200) << QSize(320, 240);
        QTest::newRow("larger window") << QSize(1920, 1080) << QSize(1920, 1080) << QSize(400, 300);
        QTest::newRow("no picture") << QSize(1920, 1080) << QSize() << QSize(320, 240);
    }
    void layoutChangesLeaveNothingBehind()
    {
        QFETCH(QSize, firstPicture);
        QFETCH(QSize, secondPicture);
        QFETCH(QSize, secondWindow);
        const QColor border(255, 0, 0);
        auto display
            = showPicture(QSize(320, 240), glTestPicture(firstPicture.width(), firstPicture.height(), 235).picture());
        QVERIFY(display);
        display->setBorderColor(border);
        display->grabFramebuffer();
        display->resize(secondWindow);
        display->setFrame(secondPicture.isValid()
                              ? glTestPicture(secondPicture.width(), secondPicture.height(), 16).picture()
                              : Media::Picture());
        const QImage shot = display->grabFramebuffer();
        QCOMPARE(shot.size(), secondWindow);
        const QSize drawn = secondPicture.isValid() ? display->drawnSize() : QSize();
        const QRect picture(
            QPoint((secondWindow.width() - drawn.width()) / 2, (secondWindow.height() - drawn.height()) / 2), drawn);
        const QRect framed = picture.adjusted(-1, -1, 1, 1);
        QString wrong;
        for (int y = 0; y < shot.height() && wrong.isEmpty(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QPoint at(x, y);
                // Y 16 is black too: inside the picture, outside it and on no border alike.
                const QColor wanted = secondPicture.isValid() && framed.contains(at) && !picture.contains(at)
                    ? border
                    : QColor(Qt::black);
                if (QColor(shot.pixel(at)) != wanted) {
                    wrong = QStringLiteral("at %1,%2: %3, wanted %4")
                                .arg(x)
                                .arg(y)
                                .arg(QColor(shot.pixel(at)).name())
                                .arg(wanted.name());
                    break;
                }
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    void shaderSettings_data()
    {
        QTest::addColumn<QVariant>("disableShader");
        QTest::addColumn<bool>("debugShader");
        QTest::addColumn<bool>("brokenFile");
        QTest::addColumn<bool>("shader");
        QTest::newRow("unset: on") << QVariant() << false << false << true;
        QTest::newRow("false: on") << QVariant(false) << false << false << true;
        QTest::newRow("true: off") << QVariant(true) << false << false << false;
        QTest::newRow("a shader file without debug-shader: ignored") << QVariant() << false << true << true;
        QTest::newRow("a broken shader file with debug-shader: CPU path") << QVariant() << true << true << false;
    }
    void shaderSettings()
    {
        QFETCH(QVariant, disableShader);
        QFETCH(bool, debugShader);
        QFETCH(bool, brokenFile);
        QFETCH(bool, shader);
        Testing::TemporaryFolder folder;
        const QString before = QDir::currentPath();
        QDir::setCurrent(folder.path());
        if (brokenFile) {
            QFile file(QStringLiteral("FragmentShader.txt"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("void main() { this does not compile }\n");
        }
        setRunSetting(Playback::SettingsKeys::disableShader(), disableShader);
        setRunSetting(Playback::SettingsKeys::debugShader(), debugShader ? QVariant(true) : QVariant());
        if (brokenFile && debugShader)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Failed to compile the fragment shader"));
        if (brokenFile && debugShader)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("the shader is not used"));
        auto display = showPicture(QSize(320, 240), glTestPicture(160, 120, 235).picture());
        QDir::setCurrent(before);
        QVERIFY(display);
        QCOMPARE(display->usesShaders(), shader);
        // Either way the picture is drawn: Y 235 is white (254 in the CPU path's fixed point).
        const QColor white(display->grabFramebuffer().pixel(160, 120));
        QVERIFY2(white.red() >= 254 && white.green() >= 254 && white.blue() >= 254, qPrintable(white.name()));
    }

    // A picture from the clock's thread while the plain display shows a still: the switch to
    // OpenGL is made on the main thread, and the picture is shown once it is done.
    void widgetSwitchesOnTheMainThread()
    {
        MediaPlayerWidget widget(nullptr);
        widget.resize(320, 240);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QVERIFY(widget.openGlAllowed());
        QCOMPARE(widget.currentDisplayKind(), MediaPlayerWidget::OpenGl);
        widget.setImage(QImage(32, 32, QImage::Format_RGB32));
        QCOMPARE(widget.currentDisplayKind(), MediaPlayerWidget::Plain);
        const Media::OwnedPicture picture = glTestPicture(64, 48, 235);
        std::unique_ptr<QThread> clockLike(QThread::create([&] { widget.setFrame(picture.picture()); }));
        clockLike->start();
        QVERIFY(clockLike->wait(5000));
        QCOMPARE(widget.currentDisplayKind(), MediaPlayerWidget::Plain);
        QTRY_COMPARE(widget.currentDisplayKind(), MediaPlayerWidget::OpenGl);
        for (QWidget* display : widget.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            QCOMPARE(display->thread(), QThread::currentThread());
        Player* gl = widget.currentDisplay();
        QVERIFY(gl);
        QTRY_COMPARE(gl->grabImage().size(), QSize(64, 48));
    }
};

} // namespace GLPlayerTests

using GLPlayerTests::GLPlayerTest;
RIZIVE_TEST(GLPlayerTest)
#include "GLPlayerTest.moc"
