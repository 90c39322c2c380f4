/*
 * Checks how a version is written, parsed, compared and streamed. A part can be unset, and the two
 * ways of comparing differ on this: the operators take an unset sub-revision for zero, while
 * equalParts tells it from a zero that was set. The parsing and streaming tests therefore use
 * equalParts, since == would not notice an unset part coming back as 0.
 */
#include "core/util/Version.h"

#include "testing/TestRegistry.h"

#include <QtCore/QDataStream>
#include <QtCore/QIODevice>
#include <QtTest/QTest>

class VersionTest : public QObject
{
    Q_OBJECT

private slots:
    // The mask chooses the parts to write. Unset parts at the end are left out even when asked
    // for, so 5.0.10 has no fourth number, whereas a zero that was set is written.
    void text_data()
    {
        QTest::addColumn<Version>("version");
        QTest::addColumn<int>("mask");
        QTest::addColumn<QString>("text");
        QTest::newRow("all parts") << Version(3, 3, 3, 7) << int(Version::AllParts) << "3.3.3.7";
        QTest::newRow("no sub-revision") << Version(5, 0, 10) << int(Version::AllParts) << "5.0.10";
        QTest::newRow("release form") << Version(2023, 1) << int(Version::AllParts) << "2023.1";
        QTest::newRow("major and minor only") << Version(3, 3, 3, 7) << (Version::Major | Version::Minor) << "3.3";
        QTest::newRow("revision zero written") << Version(1, 2, 0, 0) << int(Version::AllParts) << "1.2.0.0";
        // Unset parts hold -1. Major and minor are written even then, the two later parts are not.
        QTest::newRow("unset") << Version() << int(Version::AllParts) << "-1.-1";
    }
    void text()
    {
        QFETCH(Version, version);
        QFETCH(int, mask);
        QFETCH(QString, text);
        QCOMPARE(version.toString(mask), text);
    }

    // At least two parts are needed, and one bad part spoils the whole text: "1.2.3.z" gives an
    // unset version and not 1.2.3. Empty text gives the same result without a warning.
    void fromString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Version>("expected");
        QTest::addColumn<QString>("warning");
        QTest::newRow("two parts") << "2023.1" << Version(2023, 1) << QString();
        QTest::newRow("four parts") << "3.0.1.2" << Version(3, 0, 1, 2) << QString();
        // The gap between the two dots is dropped and the later parts move up, so 0 becomes the
        // minor number.
        QTest::newRow("empty parts skipped") << "3..0.1" << Version(3, 0, 1) << QString();
        QTest::newRow("empty is silent") << "" << Version() << QString();
        QTest::newRow("one part") << "7" << Version() << "Version::fromString; could not parse string: \"7\"";
        QTest::newRow("bad minor") << "1.x" << Version() << "Version::fromString; could not parse minor: x";
        QTest::newRow("bad sub-revision")
            << "1.2.3.z" << Version() << "Version::fromString; could not parse sub-revision: z";
    }
    void fromString()
    {
        QFETCH(QString, text);
        QFETCH(Version, expected);
        QFETCH(QString, warning);
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        const Version version = Version::fromString(text);
        QVERIFY(version.equalParts(expected, Version::AllParts));
    }

    // Parts are compared from major downwards and the first difference decides: 4.0 is greater
    // than 3.9.9.9.
    void compare_data()
    {
        QTest::addColumn<Version>("a");
        QTest::addColumn<Version>("b");
        QTest::addColumn<bool>("equal");
        QTest::addColumn<bool>("greater");
        QTest::newRow("unset sub-revision is zero") << Version(3, 3, 3) << Version(3, 3, 3, 0) << true << false;
        QTest::newRow("sub-revision counts") << Version(3, 3, 3, 1) << Version(3, 3, 3) << false << true;
        // Neither equal nor greater, so this row covers the smaller case.
        QTest::newRow("revision counts") << Version(3, 3, 2) << Version(3, 3, 3) << false << false;
        QTest::newRow("major wins") << Version(4, 0) << Version(3, 9, 9, 9) << false << true;
    }
    void compare()
    {
        QFETCH(Version, a);
        QFETCH(Version, b);
        QFETCH(bool, equal);
        QFETCH(bool, greater);
        QCOMPARE(a == b, equal);
        QCOMPARE(a != b, !equal);
        QCOMPARE(a > b, greater);
    }

    void partsAndValidity()
    {
        QCOMPARE(Version().partCount(), 0);
        QCOMPARE(Version(1, 2).partCount(), 2);
        QCOMPARE(Version(1, 2, 3, 4).partCount(), 4);
        QVERIFY(!Version().isValid());
        // An unset version is invalid without a message; a major number of -2 is invalid and also
        // draws a warning.
        QTest::ignoreMessage(QtWarningMsg, "Invalid version: \"-2.0\"");
        QVERIFY(!Version(-2, 0).isValid());
        QVERIFY(!Version(1, 2, 3).equalParts(Version(1, 2, 3, 0), Version::AllParts));
        // The mask leaves out the revision, so 3 against 9 does not matter.
        QVERIFY(Version(1, 2, 3).equalParts(Version(1, 2, 9), Version::Major | Version::Minor));
    }

    void stream()
    {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << Version(3, 0, 1);
        }
        // Four parts of four bytes each: the unset sub-revision is written as well, which lets the
        // reader restore it as unset.
        QCOMPARE(bytes.size(), 16);
        QDataStream in(bytes);
        Version read;
        in >> read;
        QVERIFY(read.equalParts(Version(3, 0, 1), Version::AllParts));

        // Six bytes end in the middle of the second part. The target starts as a valid 1.1, so
        // leaving it untouched on a failed read would not pass either.
        QDataStream truncated(bytes.left(6));
        Version broken(1, 1);
        truncated >> broken;
        QVERIFY(!broken.isValid());
    }
};

RIZIVE_TEST(VersionTest)
#include "VersionTest.moc"
