#include "services/login/QUARNPackageVersion.h"

#include "core/util/Version.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDataStream>
#include <QtCore/QDate>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QTime>
#include <QtTest/QTest>

// The version of an installable client package: parsing a build text, validity, order and the stream
// form that travels in serialised variants.
class QUARNPackageVersionTest : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<Version>("version");
        QTest::addColumn<QString>("build");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("warning");

        const Version release(2023, 1);
        QTest::newRow("program's own") << release << "20231012.163932.65da442"
                                       << "2023.1.20231012.163932.65da442" << true << "";
        QTest::newRow("revision dropped") << Version(2023, 1, 4, 2) << "20231012.163932.65da442"
                                          << "2023.1.20231012.163932.65da442" << true << "";
        QTest::newRow("empty part skipped") << release << "20231012..163932.65da442"
                                            << "2023.1.20231012.163932.65da442" << true << "";
        QTest::newRow("ten-character hash") << release << "20231012.163932.65da442abc"
                                            << "2023.1.20231012.163932.65da442abc" << true << "";
        QTest::newRow("six-character hash") << release << "20231012.163932.65da44"
                                            << "2023.1.20231012.163932.65da44" << false << "";
        QTest::newRow("eleven-character hash") << release << "20231012.163932.65da442abcd"
                                               << "2023.1.20231012.163932.65da442abcd" << false << "";
        QTest::newRow("bad date stops") << release << "2023x012.163932.65da442"
                                        << "2023.1" << true << "";
        QTest::newRow("bad time stops") << release << "20231012.256932.65da442"
                                        << "2023.1.20231012" << true << "";
        QTest::newRow("two parts") << release << "20231012.163932"
                                   << "2023.1" << true << "Invalid quarn package version: 2023.1";
        QTest::newRow("no minor") << Version(2023, -1) << "20231012.163932.65da442"
                                  << "2023.-1.20231012.163932.65da442" << false
                                  << "Invalid quarn package version: 2023.-1.20231012.163932.65da442";
    }
    void parse()
    {
        QFETCH(Version, version);
        QFETCH(QString, build);
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, warning);
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        // A value read from its parts is checked once; only copies of a bad value warn again.
        const QUARNPackageVersion package(version, build);
        QCOMPARE(package.toString(), text);
        QCOMPARE(package.isValid(), valid);
    }

    void programVersionParts()
    {
        const QUARNPackageVersion package(Version(2023, 1), QStringLiteral("20231012.163932.65da442"));
        QCOMPARE(package.major(), 2023);
        QCOMPARE(package.minor(), 1);
        QCOMPARE(package.date(), QDate(2023, 10, 12));
        QCOMPARE(package.time(), QTime(16, 39, 32));
        QCOMPARE(package.hash(), QStringLiteral("65da442"));
        QCOMPARE(package.toString(QUARNPackageVersion::Major | QUARNPackageVersion::Date),
                 QStringLiteral("2023.20231012"));

        const QUARNPackageVersion empty;
        QCOMPARE(empty.major(), -1);
        QVERIFY(empty.date().isNull());
        QVERIFY(empty.time().isNull());
        QVERIFY(empty.hash().isNull());
        QTest::ignoreMessage(QtWarningMsg, "Invalid quarn package version: -1.-1");
        const QUARNPackageVersion copy(empty);
        QVERIFY(!copy.isValid());
    }

    void order_data()
    {
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("higher");
        QTest::newRow("minor") << "2023.1:20240101.000000.aaaaaaa"
                               << "2023.2:20230101.000000.aaaaaaa";
        QTest::newRow("date") << "2023.1:20231011.235959.aaaaaaa"
                              << "2023.1:20231012.000000.aaaaaaa";
        QTest::newRow("time") << "2023.1:20231012.163931.bbbbbbb"
                              << "2023.1:20231012.163932.aaaaaaa";
        QTest::newRow("null date below any") << "2023.1:bad.163932.aaaaaaa"
                                             << "2023.1:19000101.000000.aaaaaaa";
        QTest::newRow("unset time below midnight") << "2023.1:20231012.bad.aaaaaaa"
                                                   << "2023.1:20231012.000000.aaaaaaa";
    }
    void order()
    {
        QFETCH(QString, lower);
        QFETCH(QString, higher);
        const QUARNPackageVersion a = fromText(lower);
        const QUARNPackageVersion b = fromText(higher);
        QVERIFY(a < b);
        QVERIFY(b > a);
        QVERIFY(!(b < a));
        QVERIFY(!(a > b));
    }

    void hashTakesNoPartInOrder()
    {
        const QUARNPackageVersion a = fromText(QStringLiteral("2023.1:20231012.163932.aaaaaaa"));
        const QUARNPackageVersion b = fromText(QStringLiteral("2023.1:20231012.163932.bbbbbbb"));
        QVERIFY(!(a < b));
        QVERIFY(!(b < a));
        QVERIFY(!(a > b));
    }

    void streamRoundTrip()
    {
        const QUARNPackageVersion original = fromText(QStringLiteral("2023.1:20231012.163932.65da442"));
        const QVariant variant = QVariant::fromValue(original);
        QCOMPARE(QByteArray(variant.typeName()), QByteArray("QUARNPackageVersion"));
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << variant;
        }
        QDataStream in(bytes);
        QVariant read;
        in >> read;
        QCOMPARE(in.status(), QDataStream::Ok);
        const QUARNPackageVersion back = read.value<QUARNPackageVersion>();
        QCOMPARE(back.toString(), original.toString());
        QCOMPARE(back.time(), original.time());
    }

private:
    // "major.minor:build"
    static QUARNPackageVersion fromText(const QString& text)
    {
        const QStringList halves = text.split(QLatin1Char(':'));
        return QUARNPackageVersion(Version::fromString(halves.at(0)), halves.at(1));
    }
};

RIZIVE_TEST(QUARNPackageVersionTest)
#include "QUARNPackageVersionTest.moc"
