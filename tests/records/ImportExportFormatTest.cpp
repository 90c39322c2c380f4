/*
 * Pins down the conversions between ImportExportFormat numbers and their texts: identifier,
 * display name and suffix, plus the way back from a string or an int. QtTest runs a slot ending in
 * _data first and then calls the slot of the same name once for each row it added. The rows use
 * literal numbers instead of enumerators, so renumbering the enumeration fails here even if the
 * code still compiles. Values that lack a text are covered apart from the table, because they also
 * log warnings that have to be announced beforehand.
 */
#include "records/assetio/ImportExportFormat.h"

#include "testing/TestRegistry.h"

#include <QtTest/QTest>

using namespace AssetIO;

class ImportExportFormatTest : public QObject
{
    Q_OBJECT

private slots:
    // Every row of the table: identifier, name shown and suffix, and the way back from the identifier.
    void table_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("suffix");
        // The identifier doubles as the row's tag, so a failure names the format concerned. Values
        // must be streamed in the order and with the types of the addColumn calls above, because
        // QtTest matches them only at run time.
        const auto row = [](int value, const char* identifier, const char* name, const char* suffix) {
            QTest::newRow(identifier) << value << QString::fromLatin1(identifier)
                                      << (name ? QString::fromLatin1(name) : QString::fromLatin1(identifier))
                                      << QString::fromLatin1(suffix);
        };
        row(1, "ImportExportHTML", "HTML", "html");
        row(2, "ImportExportXML", "XML", "xml");
        row(3, "ImportExportCSV", "CSV", "csv");
        row(4, "ImportExportQuarnXML", "QUARN XML", "xml");
        row(5, "ImportExportFCPXML", "FCP XML", "xml");
        row(6, "ImportExportCatDVXML", "CatDV XML", "xml");
        row(7, "ImportExportSportsCodeXML", "Sports Code XML", "xml");
        row(8, "ImportExportDixonSportsXML", "Dixon Sports XML", "xml");
        row(9, "ImportExportEVSXML", "EVS XML", "xml");
        row(10, "ImportExportAAF", "AAF", "aaf");
        row(11, "ImportExportAvidSubtitle", "Avid Subtitle", "txt");
        row(12, "ImportExportTranscript", "Transcript", "txt");
        // The numbering jumps from 12 to 14 here: 13 has no row, and missingTexts() expects an
        // empty suffix for it. The same goes for 23 further down.
        row(14, "ImportExportMXFContainer", "MXF", "mxf");
        row(15, "ImportExportR3DContainer", "R3D", "r3d");
        row(16, "ImportExportP2Device", "P2 Device", "xml");
        row(17, "ImportExportCanonXFDevice", "CanonXF Device", "xml");
        row(18, "ImportExportXDCAMDevice", "XDCAM EX/HD Device", "xml");
        row(19, "ImportExportARRIDevice", "ARRI Device", "xml");
        // An empty suffix is the proper answer for this format, as for value 27; table() announces
        // no warning for either.
        row(20, "ImportExportFilePath", "File Path", "");
        row(21, "ImportExportQuarnJSON", "QUARN JSON", "json");
        row(22, "ImportExportAvidMarkers", "Avid Markers", "txt");
        row(24, "ImportExportAvidLogExchange", "Avid Log Exchange (ALE)", "ale");
        row(25, "ImportExportEXIF", "EXIF", "jpg");
        row(26, "ImportExportXMP", "XMP", "jpg");
        row(27, "ImportExportFileName", "File Name", "");
    }
    void table()
    {
        QFETCH(int, value);
        QFETCH(QString, identifier);
        QFETCH(QString, displayName);
        QFETCH(QString, suffix);
        const auto format = ImportExportFormat(value);
        QCOMPARE(formatToString(format), identifier);
        QCOMPARE(formatDisplayName(format), displayName);
        QCOMPARE(formatSuffix(format), suffix);
        // Only the identifier can lead back to the value. Suffixes are shared: "xml" alone belongs
        // to 2, 4, 5 and several others.
        const OptionalFormat back = formatFromString(identifier);
        QVERIFY(back.valid);
        QCOMPARE(int(back.format), value);
    }

    // The values without a name or a suffix warn and fall back.
    void missingTexts()
    {
        // The expected message has to be announced before the call that logs it, and the test
        // fails if it doesn't arrive. The text must match exactly, including the quotes around the
        // identifier.
        QTest::ignoreMessage(QtWarningMsg, "No username for 23 \"ImportExportR3DDevice\"");
        QCOMPARE(formatDisplayName(ImportExportR3DDevice), QStringLiteral("ImportExportR3DDevice"));
        QTest::ignoreMessage(QtWarningMsg, "No username for 0 \"ImportExportInvalid\"");
        QCOMPARE(formatDisplayName(ImportExportInvalid), QStringLiteral("ImportExportInvalid"));
        // The display name falls back to the identifier. 40 has none, so both the quoted part of
        // the warning and the result are empty.
        QTest::ignoreMessage(QtWarningMsg, "No username for 40 \"\"");
        QCOMPARE(formatDisplayName(ImportExportFormat(40)), QString());
        // 0, 13 and 23 lie within the range that allFormats() lists, while 28 and -1 are its
        // neighbours on either side. All five take the same path: one warning and an empty suffix.
        for (const int value : {0, 13, 23, 28, -1}) {
            QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("no standard suffix for %1").arg(value)));
            QCOMPARE(formatSuffix(ImportExportFormat(value)), QString());
        }
        // QString compares null and empty as equal, so these two checks accept either.
        QCOMPARE(formatToString(ImportExportFormat(28)), QString());
        QCOMPARE(formatToString(ImportExportFormat(-1)), QString());
    }

    void conversionsFromOutside_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        QTest::newRow("exact") << "ImportExportCSV" << true << 3;
        QTest::newRow("lower case") << "importexportcsv" << false << 0;
        // This identifier is a successful conversion to 0, and a failed one also yields 0. Only
        // the valid flag tells them apart, so callers have to look at it before the value.
        QTest::newRow("invalid itself") << "ImportExportInvalid" << true << 0;
        // Matching is exact: neither blanks nor letter case are forgiven, and digits are not taken
        // as a value.
        QTest::newRow("trailing blank") << "ImportExportCSV " << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("number text") << "3" << false << 0;
    }
    void conversionsFromOutside()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, value);
        const OptionalFormat format = formatFromString(text);
        QCOMPARE(format.valid, valid);
        QCOMPARE(int(format.format), value);
    }

    void fromInt()
    {
        QVERIFY(formatFromInt(0).valid);
        QCOMPARE(int(formatFromInt(27).format), 27);
        QVERIFY(formatFromInt(27).valid);
        // 28 is the first number past the last format, and 1 << 30 is far outside. A rejected
        // number is replaced by 0, not passed on.
        for (const int value : {28, -1, 1 << 30}) {
            QVERIFY(!formatFromInt(value).valid);
            QCOMPARE(int(formatFromInt(value).format), 0);
        }
    }

    void allFormatsAscending()
    {
        // The list starts with the invalid format 0 and has no gaps, so index and value agree.
        // Appending a format as 28 means changing this count as well as the places above that use
        // 28 as out of range.
        const QList<ImportExportFormat> formats = allFormats();
        QCOMPARE(formats.size(), 28);
        for (int i = 0; i < formats.size(); ++i)
            QCOMPARE(int(formats.at(i)), i);
    }

    // The registered type travels in variants and queued signals.
    void inVariants()
    {
        // Lookup by string compares the registered name literally, so the namespace has to be part
        // of it.
        QCOMPARE(QMetaType::type("AssetIO::ImportExportFormat"), qMetaTypeId<ImportExportFormat>());
        QVERIFY(QMetaType::typeFlags(qMetaTypeId<ImportExportFormat>()).testFlag(QMetaType::IsEnumeration));
        const QVariant value = QVariant::fromValue(ImportExportEVSXML);
        QCOMPARE(value.value<ImportExportFormat>(), ImportExportEVSXML);
        QCOMPARE(value.userType(), qMetaTypeId<ImportExportFormat>());
    }
};

// Q_OBJECT in a .cpp file needs the generated .moc included after the class; without it the
// meta-object code doesn't get built into this unit.
RIZIVE_TEST(ImportExportFormatTest)
#include "ImportExportFormatTest.moc"
