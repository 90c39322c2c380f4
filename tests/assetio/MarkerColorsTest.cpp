/*
 * Checks the conversion between marker names and colours in both directions, for the general names
 * and for the Avid ones. readsNames and writesNames run once for each row of the _data slot that
 * shares their name. Input without a match must give an invalid colour or an empty name and also
 * log a warning, so the expected warnings are registered before the call that causes them.
 */
#include "assetio/MarkerColors.h"

#include "testing/TestRegistry.h"

#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

class MarkerColorsTest : public QObject
{
    Q_OBJECT

private slots:
    void readsNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("warnings");
        QTest::newRow("magenta with capitals and blanks") << " MaGenta  " << QColor(Qt::magenta) << 0;
        QTest::newRow("pink") << "pink" << QColor(Qt::magenta) << 0;
        QTest::newRow("purple is dark magenta") << "purple" << QColor(Qt::darkMagenta) << 0;
        QTest::newRow("orange") << "Orange" << QColor(QStringLiteral("orange")) << 0;
        QTest::newRow("hex of pure red") << "#ff0000" << QColor(Qt::red) << 0;
        // QColor itself knows this name, so an invalid result shows that the lookup is held to the
        // marker palette.
        QTest::newRow("svg dark red is outside the palette") << "darkred" << QColor() << 2;
        QTest::newRow("empty") << "" << QColor() << 2;
        QTest::newRow("nonsense") << "chartreuse-ish" << QColor() << 2;
    }
    void readsNames()
    {
        QFETCH(QString, name);
        QFETCH(QColor, colour);
        QFETCH(int, warnings);
        // ignoreMessage covers one message per call, and the test fails if that message never
        // comes, so a count of 2 demands two warnings.
        for (int i = 0; i < warnings; ++i)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^(unexpected|unknown) marker colo")));
        QCOMPARE(AssetIO::markerColorFromName(name), colour);
    }

    void writesNames_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("general");
        QTest::addColumn<QString>("avid");
        QTest::newRow("red") << QColor(Qt::red) << "red"
                             << "red";
        QTest::newRow("orange has no avid name") << QColor(QStringLiteral("orange")) << "orange"
                                                 << "";
        // Purple and pink share one Avid name, so an Avid name cannot be turned back into a single
        // general one.
        QTest::newRow("purple") << QColor(Qt::darkMagenta) << "purple"
                                << "magenta";
        QTest::newRow("magenta") << QColor(Qt::magenta) << "pink"
                                 << "magenta";
        QTest::newRow("black") << QColor(Qt::black) << "black"
                               << "black";
        QTest::newRow("invalid") << QColor() << ""
                                 << "";
        QTest::newRow("outside the palette") << QColor(1, 2, 3) << ""
                                             << "";
    }
    void writesNames()
    {
        QFETCH(QColor, colour);
        QFETCH(QString, general);
        QFETCH(QString, avid);
        if (general.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^unexpected marker color:")));
        QCOMPARE(AssetIO::markerColorName(colour), general);
        // The two calls warn independently: orange logs nothing in the first one and a warning in
        // this one.
        if (avid.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^unexpected marker color:")));
        QCOMPARE(AssetIO::avidMarkerColorName(colour), avid);
    }

    void everyGeneralNameReadsBack()
    {
        // "magenta" could not be in this list: it reads as the same colour as "pink" and is
        // written back as "pink".
        for (const char* name :
             {"red", "orange", "yellow", "green", "cyan", "blue", "purple", "pink", "white", "black"})
            QCOMPARE(AssetIO::markerColorName(AssetIO::markerColorFromName(QLatin1String(name))), QLatin1String(name));
    }
};

RIZIVE_TEST(MarkerColorsTest)
#include "MarkerColorsTest.moc"
