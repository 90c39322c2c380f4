#include "testing/TestRegistry.h"
#include "widgets/zoom/AbstractTextZoomInterface.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>

namespace TextZoomTestData {

// A panel that zooms itself, as deriving panels do.
class ZoomedLabel : public QLabel, public AbstractTextZoomInterface
{
public:
    ZoomedLabel() { zoomWidget = this; }
};

} // namespace TextZoomTestData

// The default zoom of a panel's text: one pixel a step, kept between 6 and 16 px.
class TextZoomTest : public QObject
{
    Q_OBJECT

private slots:
    void steps_data()
    {
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("increase");
        // The style sheet the widget is left with (the old one when untouched), and its font then.
        QTest::addColumn<QString>("styleSheet");
        QTest::addColumn<int>("after");
        QTest::newRow("12 up") << 12 << true << "font-size: 13px;" << 13;
        QTest::newRow("12 down") << 12 << false << "font-size: 11px;" << 11;
        QTest::newRow("16 up stays") << 16 << true << "color: red;" << 16;
        QTest::newRow("6 down stays") << 6 << false << "color: red;" << 6;
        QTest::newRow("20 up is cut to 16") << 20 << true << "font-size: 16px;" << 16;
        QTest::newRow("20 down is cut to 16") << 20 << false << "font-size: 16px;" << 16;
        QTest::newRow("points up become 6") << -1 << true << "font-size: 6px;" << 6;
        QTest::newRow("points down become 6") << -1 << false << "font-size: 6px;" << 6;
    }
    void steps()
    {
        QFETCH(int, pixels);
        QFETCH(bool, increase);
        QFETCH(QString, styleSheet);
        QFETCH(int, after);
        TextZoomTestData::ZoomedLabel label;
        label.setText(QStringLiteral("Zoom"));
        QFont font = label.font();
        if (pixels > 0)
            font.setPixelSize(pixels);
        else
            font.setPointSize(11);
        label.setFont(font);
        // A sheet of its own, which a step replaces.
        label.setStyleSheet(QStringLiteral("color: red;"));
        label.ensurePolished();
        QCOMPARE(label.font().pixelSize(), pixels);
        QVERIFY(increase ? label.increaseTextSize() : label.decreaseTextSize());
        QCOMPARE(label.styleSheet(), styleSheet);
        label.ensurePolished();
        QCOMPARE(label.font().pixelSize(), after);
    }

    void withoutWidget()
    {
        AbstractTextZoomInterface zoom;
        QVERIFY(zoom.increaseTextSize());
        QVERIFY(zoom.decreaseTextSize());
        AbstractTextZoomInterface::increaseWidgetTextSize(nullptr);
        QVERIFY(!zoom.zoomExcluded);
    }
};

RIZIVE_TEST(TextZoomTest)
#include "TextZoomTest.moc"
