/*
 * Checks how a geometry, a frame size with a window inside it, is read back from a data stream,
 * alone and as part of an encoding. Windows that don't fit their frame must come out null with a
 * warning, and a window too wide for an int must give no display size.
 */
#include "media/picture/Geometry.h"

#include "media/encoding/Encoding.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDataStream>
#include <QtCore/QIODevice>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

#include <climits>

using Media::Encoding;
using Media::FrameSize;
using Media::Geometry;

class GeometryTest : public QObject
{
    Q_OBJECT

    static QByteArray geometryBytes(qint32 width, qint32 height, qint32 x0, qint32 x1, qint32 y0, qint32 y1)
    {
        // Six 32-bit values, 24 bytes, written by hand in the order the geometry is read, so a row
        // can hold any edges.
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << width << height << x0 << x1 << y0 << y1;
        return bytes;
    }

private slots:
    // A window must lie inside its frame; anything else reads as the null geometry with a warning.
    void streamRange_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Geometry>("expected");
        QTest::addColumn<bool>("warns");
        QTest::newRow("whole frame") << geometryBytes(1920, 1080, 0, 1920, 0, 1080) << Geometry(1920, 1080) << false;
        QTest::newRow("top lines") << geometryBytes(720, 608, 0, 720, 32, 608)
                                   << Geometry(FrameSize(720, 608), 0, 720, 32, 608) << false;
        // Six times -1 is the null geometry's own form, so it reads without a warning.
        QTest::newRow("null") << geometryBytes(-1, -1, -1, -1, -1, -1) << Geometry() << false;
        QTest::newRow("lowest left edge") << geometryBytes(1920, 1080, INT_MIN, INT_MAX, 0, 1080) << Geometry() << true;
        QTest::newRow("past the bottom") << geometryBytes(1920, 1080, 0, 1920, 0, 1081) << Geometry() << true;
        // Both edges lie within 0 to 1920, so only their order makes this window invalid.
        QTest::newRow("edges swapped") << geometryBytes(1920, 1080, 1920, 0, 0, 1080) << Geometry() << true;
    }
    void streamRange()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Geometry, expected);
        QFETCH(bool, warns);
        if (warns)
            QTest::ignoreMessage(
                QtWarningMsg,
                QRegularExpression("^Geometry::operator>>: window outside the frame in QBuffer at byte 0 :"));
        QDataStream in(bytes);
        // Starts out non-null, so a null result proves that the read replaced it.
        Geometry read(16, 16);
        in >> read;
        QCOMPARE(read, expected);
    }

    void displaySizeOfFarEdges()
    {
        QCOMPARE(Geometry(FrameSize(720, 608), 0, 720, 32, 608).displaySize(), FrameSize(720, 576));
        // INT_MAX - INT_MIN is 4294967295, which overflows a 32-bit int, so the width has to be
        // worked out in a wider type.
        QTest::ignoreMessage(QtWarningMsg, "Geometry::displaySize: window too large: 4294967295 1080");
        QCOMPARE(Geometry(FrameSize(1920, 1080), INT_MIN, INT_MAX, 0, 1080).displaySize(), FrameSize());
    }

    // An encoding keeps its catalogue geometry, or takes a streamed one only when it lies inside
    // its frame.
    void encodingStream()
    {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << Encoding::proresHq().id() << Geometry(FrameSize(1920, 1080), INT_MIN, INT_MAX, 0, 1080);
        }
        // The geometry starts at byte 4, right after the encoding's id.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression("^Geometry::operator>>: window outside the frame in QBuffer at byte 4"));
        QDataStream in(bytes);
        Encoding read;
        in >> read;
        // The id survives a bad window; only the geometry falls back to null.
        QCOMPARE(read.id(), Encoding::proresHq().id());
        QVERIFY(read.geometry().isNull());
    }
};

RIZIVE_TEST(GeometryTest)
#include "GeometryTest.moc"
