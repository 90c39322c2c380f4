#include "IngestTestSupport.h"
#include "ingest/preview/QuarnPreview.h"
#include "playback/MediaPlayerWidget.h"
#include "playback/audio/OpenAlSystem.h"
#include "playback/display/GLDisplay.h"
#include "playback/display/GLWindowPlayer.h"
#include "testing/TestRegistry.h"
#include "testing/cluster/TemporarySettings.h"
#include "testing/ingest/LivePreviewClip.h"
#include "testing/ingest/StandInPreviewStreamer.h"
#include "testing/media/MediaFixtures.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QMap>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QSize>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUuid>
#include <QtCore/QtEndian>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtTest/QTest>

Q_DECLARE_METATYPE(Testing::StandInPreviewStreamer::PictureForm)

namespace LivePreviewGlTests {

using PictureForm = Testing::StandInPreviewStreamer::PictureForm;

// A guard against a hang, not a measure: the whole sanitized suite on a loaded machine has taken 32 s
// for the display's first ten raw pictures.
const int liveWaitMs = 120000;
constexpr int liveShownWidth = 960;
constexpr int liveShownHeight = 540;

// The frame number of the newest frame the preview holds (frames since 10:00:00:00); -1 before the first.
int liveShownFrame(Ingest::Display& display)
{
    const Media::Timecode tc = display.currentTime();
    if (tc.isNull())
        return -1;
    return int(tc.toFrameCount() - Media::Timecode(10, 0, 0, 0, tc.frameRate()).toFrameCount());
}

// ffmpeg's decode of frames of the clip, scaled to the shown size as RGB with the display's conversion:
// the planar decode as limited range with BT.709 (1080 lines that state no matrix), a JPEG picture as
// its own full range with BT.601 (JFIF's), decoded as the preview decodes it, reduced `reduction` times
// by half straight from the transform. Empty, with the tool's messages in `error`, when it fails.
QMap<int, QImage> ffmpegFrames(PictureForm form, QList<int> clipFrames, const QSize& size, int reduction,
                               QString* error)
{
    std::sort(clipFrames.begin(), clipFrames.end());
    const bool jpeg = form == PictureForm::MotionJpeg;
    QStringList arguments;
    if (jpeg) {
        arguments << QStringLiteral("-lowres") << QString::number(reduction) << QStringLiteral("-f")
                  << QStringLiteral("mjpeg") << QStringLiteral("-i") << Testing::LivePreviewClip::jpegPath();
    } else {
        arguments << QStringLiteral("-f") << QStringLiteral("rawvideo") << QStringLiteral("-pix_fmt")
                  << QStringLiteral("yuv422p") << QStringLiteral("-s") << QStringLiteral("1920x1080")
                  << QStringLiteral("-i") << Testing::LivePreviewClip::planarPath();
    }
    QStringList picked;
    for (int frame : clipFrames)
        picked << QStringLiteral("eq(n\\,%1)").arg(frame);
    arguments << QStringLiteral("-vf")
              << QStringLiteral("select=%1,scale=%2:%3:flags=bilinear:in_color_matrix=%4:in_range=%5,format=rgb24")
                     .arg(picked.join(QLatin1Char('+')))
                     .arg(size.width())
                     .arg(size.height())
                     .arg(jpeg ? QStringLiteral("bt601") : QStringLiteral("bt709"))
                     .arg(jpeg ? QStringLiteral("pc") : QStringLiteral("tv"))
              << QStringLiteral("-fps_mode") << QStringLiteral("passthrough") << QStringLiteral("-f")
              << QStringLiteral("rawvideo");
    const QByteArray rgb = Testing::MediaFixtures::ffmpegOutput(arguments, error);
    const int bytes = size.width() * size.height() * 3;
    if (rgb.size() != bytes * clipFrames.size()) {
        if (error->isEmpty())
            *error = QStringLiteral("ffmpeg gave %1 bytes for %2 frames").arg(rgb.size()).arg(clipFrames.size());
        return {};
    }
    QMap<int, QImage> frames;
    for (int i = 0; i < clipFrames.size(); ++i) {
        frames.insert(clipFrames.at(i),
                      QImage(reinterpret_cast<const uchar*>(rgb.constData()) + qsizetype(i) * bytes, size.width(),
                             size.height(), size.width() * 3, QImage::Format_RGB888)
                          .copy());
    }
    return frames;
}

// Mean absolute difference per colour component over a rectangle, every third pixel each way.
double meanDifference(const QImage& shown, const QImage& expected, const QRect& area)
{
    qint64 sum = 0;
    qint64 count = 0;
    for (int y = area.top(); y <= area.bottom(); y += 3) {
        for (int x = area.left(); x <= area.right(); x += 3) {
            const QRgb a = shown.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            sum += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
            count += 3;
        }
    }
    return count ? double(sum) / double(count) : 255.0;
}

// The live preview of the stand-in ingest server's channel in the player widget's OpenGL display on the X
// server of the tests, heard through OpenAL Soft's wave writer: what a person sees and hears.
class LivePreviewGlTest : public QObject
{
    Q_OBJECT

private:
    Testing::TemporarySettings m_settings;
    QTemporaryDir m_folder;
    QString m_wave;
    std::unique_ptr<OpenAlSystem> m_audio;
    std::shared_ptr<const Testing::LivePreviewClip> m_clip;

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QString error;
        m_clip = Testing::LivePreviewClip::shared(&error);
        QVERIFY2(m_clip, qPrintable(error));
        // OpenAL Soft reads its configuration once: the wave writer, 16-bit stereo at the stream's rate,
        // nothing between the samples and the file.
        m_wave = m_folder.filePath(QStringLiteral("heard.wav"));
        QFile config(m_folder.filePath(QStringLiteral("alsoft.conf")));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(QStringLiteral("[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\n"
                                    "frequency = 48000\ndither = false\noutput-limiter = false\nhrtf = false\n"
                                    "stereo-mode = speakers\n[wave]\nfile = %1\n")
                         .arg(m_wave)
                         .toUtf8());
        config.close();
        qputenv("ALSOFT_CONF", QFile::encodeName(config.fileName()));
        m_audio = std::make_unique<OpenAlSystem>();
        QVERIFY(m_audio->hasDevice());
    }

    // Each form of picture record, shown: the picture on the screen is ffmpeg's decode of a frame sent,
    // told apart from its neighbours by the burnt-in number. The display scales and converts to RGB
    // itself (bilinear, the picture's matrix in fixed point), so pictures match within a small mean difference; Motion
    // JPEG also goes through the client's own JPEG decoder, whose rounding and chroma upsampling differ
    // from ffmpeg's, hence its larger margin.
    // Motion JPEG decodes at about the drawn size and is drawn from all its lines: at half size a
    // 960 x 540 picture, in a larger window the whole 1920 x 1080 one, which the input scales to the drawn
    // size for a texture drawn one texel a pixel. The planar forms come whole and are drawn from their
    // first field.
    void picturesShown_data()
    {
        QTest::addColumn<PictureForm>("form");
        QTest::addColumn<double>("tolerance");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("decoded");
        const QSize half(liveShownWidth, liveShownHeight);
        QTest::newRow("Motion JPEG") << PictureForm::MotionJpeg << 6.0 << half << half;
        QTest::newRow("Motion JPEG, larger window")
            << PictureForm::MotionJpeg << 6.0 << QSize(1280, 720) << QSize(1920, 1080);
        QTest::newRow("raw planar") << PictureForm::Raw << 3.0 << half << QSize(1920, 540);
        QTest::newRow("zlib planar, version 1") << PictureForm::Zlib << 3.0 << half << QSize(1920, 540);
    }
    void picturesShown()
    {
        QFETCH(PictureForm, form);
        QFETCH(double, tolerance);
        QFETCH(QSize, window);
        QFETCH(QSize, decoded);
        // The streamer outlives the server that forwards to it.
        Testing::StandInPreviewStreamer streamer;
        IngestTesting::IngestFixture ingest;
        QString error;
        QVERIFY2(streamer.start(Testing::StandInPreviewStreamer::Mode::Greeting, &error), qPrintable(error));
        streamer.setPictureForm(form);
        ingest.ingest.setPreviewStreamer(&streamer);
        QVERIFY(ingest.start());
        MediaPlayerWidget widget(nullptr);
        widget.resize(window);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        // The preview starts the widget's loop once its streams are open.
        Ingest::QuarnPreview preview(&widget, nullptr);
        widget.setControlInterface(&preview);
        // The widget's clock lets go of the preview before it goes, whatever the test's outcome.
        const auto release = qScopeGuard([&] {
            widget.setControlInterface(nullptr);
            preview.setInputModule(nullptr, QUuid());
            ingest.ingest.setPreviewStreamer(nullptr);
        });
        preview.setInputModule(ingest.proxy.get(), QUuid::createUuid());
        QTRY_VERIFY_WITH_TIMEOUT(liveShownFrame(preview) >= 10, liveWaitMs);
        // The live preview draws in a window of its own; what the screen shows is checked.
        QVERIFY(widget.openGlWindow());
        auto* gl = dynamic_cast<GLWindowPlayer*>(widget.currentDisplay());
        QVERIFY(gl && widget.currentDisplayKind() == MediaPlayerWidget::OpenGl);
        QTRY_VERIFY_WITH_TIMEOUT(gl->picturesShown() >= 10, liveWaitMs);

        // Held, the newest frame stays on the screen.
        streamer.setHeld(true);
        QTRY_VERIFY_WITH_TIMEOUT(liveShownFrame(preview) == streamer.framesSent() - 1, liveWaitMs);
        const int last = streamer.framesSent() - 1;
        // The picture fills the display but for its border, centred.
        const QSize drawn = gl->drawnSize();
        QVERIFY2(drawn.width() >= window.width() - 8 && drawn.height() >= window.height() - 8,
                 qPrintable(QStringLiteral("drawn at %1x%2").arg(drawn.width()).arg(drawn.height())));
        QCOMPARE(gl->textureSize(), form == PictureForm::MotionJpeg ? drawn : decoded);

        // The clock may show a frame some way behind the newest: every frame of the clip, to find it.
        QList<int> clipFrames;
        for (int frame = 0; frame < m_clip->frameCount(); ++frame)
            clipFrames << frame;
        // The preview decodes Motion JPEG at the decoded size, halving the picture's sides that often.
        int reduction = 0;
        while (form == PictureForm::MotionJpeg && (1920 >> reduction) > decoded.width())
            ++reduction;
        const QMap<int, QImage> expected = ffmpegFrames(form, clipFrames, drawn, reduction, &error);
        QVERIFY2(!expected.isEmpty(), qPrintable(error));
        // The number's box, top left, tells the frames apart.
        const QRect number(30, 30, 240, 150);
        const QRect whole(QPoint(0, 0), drawn);
        int match = -1;
        QMap<int, double> numberDifferences;
        double wholeDifference = 255;
        QImage shown;
        QImage screen;
        const auto matches = [&] {
            screen = gl->shownImage().convertToFormat(QImage::Format_RGB888);
            shown = screen.copy(
                QRect(QPoint((screen.width() - drawn.width()) / 2, (screen.height() - drawn.height()) / 2), drawn));
            numberDifferences.clear();
            match = -1;
            for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
                numberDifferences.insert(it.key(), meanDifference(shown, it.value(), number));
                if (match < 0 || numberDifferences.value(it.key()) < numberDifferences.value(match))
                    match = it.key();
            }
            wholeDifference = meanDifference(shown, expected.value(match), whole);
            return wholeDifference <= tolerance;
        };
        bool matched = false;
        QElapsedTimer waited;
        waited.start();
        while (!(matched = matches()) && waited.elapsed() < liveWaitMs)
            QTest::qWait(200);
        // The runner-up for the number's box: the frame most like the one shown.
        double runnerUp = 255;
        for (auto it = numberDifferences.cbegin(); it != numberDifferences.cend(); ++it) {
            if (it.key() != match)
                runnerUp = qMin(runnerUp, it.value());
        }
        const QString found
            = QStringLiteral("clip frame %1 shown, %2 sent last (clip frame %3); mean difference %4; the number's box "
                             "%5, the next best frame's %6")
                  .arg(match)
                  .arg(last)
                  .arg(last % m_clip->frameCount())
                  .arg(wholeDifference, 0, 'f', 2)
                  .arg(numberDifferences.value(match), 0, 'f', 2)
                  .arg(runnerUp, 0, 'f', 2);
        // To look at: what the screen showed, beside ffmpeg's decode of the frame it matched.
        const QString pictures = qEnvironmentVariable("RIZIVE_LIVE_PREVIEW_PICTURES");
        if (!pictures.isEmpty()) {
            const QString tag = QString::fromLatin1(QTest::currentDataTag())
                                    .replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
            shown.save(QDir(pictures).filePath(QStringLiteral("live-%1-shown.png").arg(tag)));
            screen.save(QDir(pictures).filePath(QStringLiteral("live-%1-display.png").arg(tag)));
            expected.value(match).save(QDir(pictures).filePath(QStringLiteral("live-%1-ffmpeg.png").arg(tag)));
        }
        QVERIFY2(matched, qPrintable(found));
        qInfo("%s: %s", QTest::currentDataTag(), qPrintable(found));
        QVERIFY2(runnerUp > 2 * numberDifferences.value(match) + 1, qPrintable(found));
    }

    // What was heard, through every preview of this test: all of it is the tone, sample for sample, in
    // pieces that follow the order sent. Silences (a stream held or starting, the player out of sound)
    // and the joins where the live clock skipped or repeated a frame are counted, not judged: how long the
    // pieces run depends on the machine's load, and the benchmark measures underruns.
    void soundHeard()
    {
        m_audio.reset();
        const QByteArray heard = Testing::MediaFixtures::waveSamples(m_wave);
        QVERIFY2(!heard.isEmpty(), "no wave file: OpenAL Soft's wave writer did not run");
        const QByteArray tone = m_clip->tone();
        const int toneSamples = tone.size() / 4;
        // Wide enough for a piece's head that runs over the loop's end.
        const QByteArray looped = tone + tone.left(256);
        const int heardSamples = heard.size() / 4;
        const auto sampleAt
            = [](const QByteArray& bytes, int i) { return qFromLittleEndian<quint32>(bytes.constData() + 4 * i); };
        // Only the tone's first sample is zero on both sides: where a piece would start, zeros are a
        // silence (a piece running through the tone's start matches that sample as it goes).
        int pieces = 0;
        int silences = 0;
        int longest = 0;
        qint64 toneHeard = 0;
        int i = 0;
        while (i < heardSamples) {
            int zeros = 0;
            while (i + zeros < heardSamples && sampleAt(heard, i + zeros) == 0)
                ++zeros;
            if (zeros > 0) {
                i += zeros;
                ++silences;
                continue;
            }
            // Where in the tone the piece starts. The tone all but repeats every 50 ms, so its first
            // samples are found at many places, and the first of them may part from the piece after a few
            // dozen samples, close enough to a real join that the next head would run across it: of all
            // the places, the one the piece follows furthest.
            int headSamples = 0;
            while (headSamples < 16 && i + headSamples < heardSamples && sampleAt(heard, i + headSamples) != 0)
                ++headSamples;
            const QByteArray head = heard.mid(4 * i, 4 * headSamples);
            int length = 0;
            for (int at = looped.indexOf(head); at >= 0; at = looped.indexOf(head, at + 1)) {
                if (at % 4 != 0)
                    continue;
                int run = 0;
                while (i + run < heardSamples
                       && sampleAt(heard, i + run) == sampleAt(tone, (at / 4 + run) % toneSamples))
                    ++run;
                length = qMax(length, run);
            }
            QVERIFY2(length > 0, qPrintable(QStringLiteral("the sound at sample %1 is not the tone").arg(i)));
            ++pieces;
            longest = qMax(longest, length);
            toneHeard += length;
            i += length;
        }
        qInfo("heard %.1f s: the tone in %d pieces between %d silences, the longest %.2f s", heardSamples / 48000.0,
              pieces, silences, longest / 48000.0);
        QVERIFY2(toneHeard >= Testing::LivePreviewClip::sampleRate, "less than a second of the tone heard");
    }
};

} // namespace LivePreviewGlTests

using LivePreviewGlTests::LivePreviewGlTest;
RIZIVE_TEST(LivePreviewGlTest)
#include "LivePreviewGlTest.moc"
