/*
 * Checks file types as plain values: looked up from a suffix or a path, listed with their
 * suffixes, sorted into kinds, compared, hashed and printed. No test here creates a file, so the
 * results have to come from names alone. The lookup by suffix is the centre of it, and most of the
 * other tests get their type through it. Suffixes that leave the type open are still accepted but
 * log a warning, which the tests announce beforehand.
 */
#include "core/filetype/FileType.h"

#include "testing/TestRegistry.h"

#include <QtCore/QDebug>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtTest/QTest>

class FileTypeTest : public QObject
{
    Q_OBJECT

private slots:
    // "name" is the type's own name, under which several suffixes can meet. "ambiguous" marks the
    // suffixes for which a warning must be logged.
    void fromSuffix_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ambiguous");
        QTest::newRow("mov") << "mov"
                             << "mov" << false;
        QTest::newRow("upper case") << "MOV"
                                    << "mov" << false;
        QTest::newRow("mixed case") << "Mp4"
                                    << "mp4" << false;
        // The names of types are accepted like suffixes, even those that hardly occur as file
        // endings. namesRoundTrip() relies on this.
        QTest::newRow("operational pattern by name") << "mxfopatom"
                                                     << "mxfopatom" << false;
        QTest::newRow("op1a by name") << "MXFOP1A"
                                      << "mxfop1a" << false;
        // From here on, alternative spellings lead to one type, so "jpg" reports its name as
        // "jpeg".
        QTest::newRow("jpg") << "jpg"
                             << "jpeg" << false;
        QTest::newRow("tif") << "TIF"
                             << "tiff" << false;
        QTest::newRow("j2k") << "j2k"
                             << "jp2" << false;
        QTest::newRow("aif") << "aif"
                             << "aiff" << false;
        QTest::newRow("afc") << "afc"
                             << "aiff" << false;
        QTest::newRow("bwf") << "bwf"
                             << "wav" << false;
        QTest::newRow("dif") << "dif"
                             << "dv" << false;
        // Unlike "mpg", which may hold a program stream or raw video, "vob" settles the type at
        // once and logs nothing.
        QTest::newRow("DVD video object") << "VOB"
                                          << "mp2ps" << false;
        // A maker's own raw suffix is folded into the common type "raw", so the original suffix
        // cannot be read back from the type.
        QTest::newRow("camera raw") << "NEF"
                                    << "raw" << false;
        QTest::newRow("raw frame folder") << "quarn-raw-dir"
                                          << "quarn-raw-dir" << false;
        QTest::newRow("index") << "esindex"
                               << "esindex" << false;
        // The lookup succeeds and gives a type named "mxf"; the warning only says that the suffix
        // does not settle the operational pattern.
        QTest::newRow("generic mxf") << "MXF"
                                     << "mxf" << true;
        QTest::newRow("program or raw mpeg") << "mpg"
                                             << "mpg" << true;
        QTest::newRow("transport stream") << "ts"
                                          << "ts" << true;
        QTest::newRow("m2ts") << "m2ts"
                              << "m2ts" << true;
        QTest::newRow("m4v") << "m4v"
                             << "m4v" << true;
        QTest::newRow("snd") << "snd"
                             << "snd" << true;
        // An unknown suffix gives the null type without a warning. Being unknown is not the same
        // as being ambiguous.
        QTest::newRow("unknown") << "xyz"
                                 << "" << false;
        QTest::newRow("empty") << ""
                               << "" << false;
    }
    void fromSuffix()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, name);
        QFETCH(bool, ambiguous);
        // The message repeats the suffix as the caller wrote it, so for "MXF" the capitals must
        // appear in the text although the type is called "mxf".
        if (ambiguous)
            QTest::ignoreMessage(
                QtWarningMsg,
                qPrintable(QStringLiteral("FileType::fromSuffix: used with ambiguous extension: \"%1\"").arg(suffix)));
        const FileType type = FileType::fromSuffix(suffix);
        QCOMPARE(type.name(), name);
        // Null and an empty name have to go together, so either can be used to test for a missing
        // type.
        QCOMPARE(type.isNull(), name.isEmpty());
    }

    // A type's own name comes first in the list, followed by its other suffixes. QStringList
    // compares in order, so a mere change of order fails the test.
    void suffixes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("suffixes");
        QTest::newRow("aiff") << "aiff" << QStringList{"aiff", "aifc", "afc", "aif"};
        QTest::newRow("wav") << "wav" << QStringList{"wav", "bwf"};
        QTest::newRow("dv") << "dv" << QStringList{"dv", "dif"};
        QTest::newRow("mp2ps") << "mp2ps" << QStringList{"mp2ps", "vob"};
        QTest::newRow("jpeg") << "jpeg" << QStringList{"jpeg", "jpg"};
        // The patterns do not list "mxf", because that suffix belongs to the generic type.
        QTest::newRow("mxfopatom") << "mxfopatom" << QStringList{"mxfopatom"};
        // The null type gives a list with one empty string, not an empty list. Code that loops
        // over the suffixes gets one pass even then.
        QTest::newRow("null") << "" << QStringList{""};
    }
    void suffixes()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, suffixes);
        // The type is fetched by its name, which works because names are valid input for the
        // lookup.
        QCOMPARE(FileType::fromSuffix(name).suffixes(), suffixes);
    }

    // Every name reads back through the suffix lookup, as stored file rows do.
    void namesRoundTrip()
    {
        // The list is kept by hand, so a new type is covered only once its name is added.
        // Ambiguous names such as "mxf" or "mpg" are left out, as looking them up would log a
        // warning.
        const QStringList names{"mxfopsonycustom",
                                "mxfop1a",
                                "mxfop1b",
                                "mxfopatom",
                                "mov",
                                "mp4",
                                "mp2ts",
                                "mp2ps",
                                "mp2raw",
                                "avi",
                                "dv",
                                "wmv",
                                "flv",
                                "wav",
                                "aiff",
                                "quarn-raw-dir",
                                "r3d",
                                "dng",
                                "cin",
                                "dpx",
                                "ari",
                                "exr",
                                "esindex",
                                "braw",
                                "bmp",
                                "png",
                                "jp2",
                                "jpeg",
                                "tiff",
                                "ai",
                                "gif",
                                "psd",
                                "raw",
                                "svg",
                                "pdf"};
        for (const QString& name : names)
            QCOMPARE(FileType::fromSuffix(name).name(), name);
    }

    // The flags are independent columns, but in these rows no type is both media and image, and a
    // raw image is also an image.
    void kinds_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("media");
        QTest::addColumn<bool>("image");
        QTest::addColumn<bool>("rawImage");
        // Set where the suffix is not enough and the file has to be read to find the type.
        QTest::addColumn<bool>("contentCheck");
        // With no type known at all, the content is the only source left, so the null type asks
        // for the check too.
        QTest::newRow("null") << "" << false << false << false << true;
        // Being media does not depend on a settled type: a generic MXF counts as media while its
        // pattern is still open.
        QTest::newRow("generic mxf") << "mxf" << true << false << false << true;
        QTest::newRow("op1a") << "mxfop1a" << true << false << false << false;
        QTest::newRow("sony custom") << "mxfopsonycustom" << true << false << false << false;
        QTest::newRow("quicktime") << "mov" << true << false << false << false;
        QTest::newRow("transport") << "mp2ts" << true << false << false << false;
        QTest::newRow("ambiguous mpeg") << "mpeg" << true << false << false << true;
        QTest::newRow("sound") << "snd" << true << false << false << true;
        QTest::newRow("wav") << "wav" << true << false << false << false;
        QTest::newRow("other container") << "avi" << true << false << false << false;
        // R3D holds camera raw footage but counts as media, unlike the frame formats below, which
        // are images.
        QTest::newRow("r3d") << "r3d" << true << false << false << false;
        QTest::newRow("dpx") << "dpx" << false << true << false << false;
        // "ari" and "dng" are images but not raw images; that flag is set only for the common type
        // "raw", reached here through "cr2".
        QTest::newRow("arriraw") << "ari" << false << true << false << false;
        QTest::newRow("dng") << "dng" << false << true << false << false;
        QTest::newRow("jpeg") << "jpg" << false << true << false << false;
        QTest::newRow("camera raw") << "cr2" << false << true << true << false;
        QTest::newRow("pdf") << "pdf" << false << false << false << false;
        QTest::newRow("index") << "esindex" << false << false << false << false;
        // A suffix that is neither media nor image can still be definite, so all four flags are
        // false. This is what sets it apart from the null type.
        QTest::newRow("folder metadata") << "folder-metadata" << false << false << false << false;
    }
    void kinds()
    {
        QFETCH(QString, suffix);
        QFETCH(bool, media);
        QFETCH(bool, image);
        QFETCH(bool, rawImage);
        QFETCH(bool, contentCheck);
        // The null row needs the check but logs nothing, so announcing a warning for the empty
        // suffix would fail it.
        if (contentCheck && !suffix.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ambiguous extension"));
        const FileType type = FileType::fromSuffix(suffix);
        QCOMPARE(type.isMedia(), media);
        QCOMPARE(type.isImage(), image);
        QCOMPARE(type.isRawImage(), rawImage);
        QCOMPARE(type.needsContentCheck(), contentCheck);
        // Both questions must get the same answer in every row, the null type included, so the
        // column serves for the two of them.
        QCOMPARE(type.isAmbiguous(), contentCheck);
    }

    // Covers what the type needs as a value: ready-made instances, equality, hashing, storage in a
    // QVariant and debug output.
    void values()
    {
        QCOMPARE(FileType::mxf().name(), QStringLiteral("mxf"));
        QCOMPARE(FileType::mxfOp1a().name(), QStringLiteral("mxfop1a"));
        QCOMPARE(FileType::mxfOpAtom().name(), QStringLiteral("mxfopatom"));
        QCOMPARE(FileType::mov().name(), QStringLiteral("mov"));
        QCOMPARE(FileType::mp4().name(), QStringLiteral("mp4"));
        QCOMPARE(FileType::avi().name(), QStringLiteral("avi"));
        QCOMPARE(FileType::mp2ts().name(), QStringLiteral("mp2ts"));
        QCOMPARE(FileType::r3d().name(), QStringLiteral("r3d"));
        QCOMPARE(FileType::ari().suffixes(), QStringList{"ari"});
        // A type from the lookup equals the ready-made one, whatever the case of the suffix.
        QCOMPARE(FileType::fromSuffix("MOV"), FileType::mov());
        QVERIFY(FileType::mov() != FileType::mp4());
        QVERIFY(FileType().isNull());
        // A failed lookup is the same as a default-constructed type, so callers need no separate
        // mark for failure.
        QCOMPARE(FileType(), FileType::fromSuffix("nothing"));
        // Three entries go in and two stay: the two ways to "mov" fold into one, and the null type
        // counts as a value of its own. This needs equal types to have equal hashes.
        QCOMPARE(QSet<FileType>({FileType::mov(), FileType::fromSuffix("mov"), FileType()}).size(), 2);
        QCOMPARE(QVariant::fromValue(FileType::r3d()).value<FileType>(), FileType::r3d());

        QString text;
        // nospace() turns off the blanks that QDebug adds between items, so the one blank in the
        // expected text is the one streamed here. The temporary QDebug ends with the statement,
        // and the text is complete before it is compared.
        QDebug(&text).nospace() << FileType() << " " << FileType::mov();
        QCOMPARE(text, QStringLiteral("[no filetype] mov"));
    }

    // Only the last suffix of the last path segment may count.
    void fromPathSuffix_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("path") << "/media/card/A001_C002.R3D"
                              << "r3d";
        // The dot belongs to the folder "v1.2" and the file has no suffix. Cutting at the last dot
        // of the whole path would give "2/clip".
        QTest::newRow("dotted folder") << "/media/v1.2/clip"
                                       << "";
        QTest::newRow("last suffix") << "take.final.mov"
                                     << "mov";
    }
    void fromPathSuffix()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(FileType::fromPathSuffix(path).name(), name);
    }

    // Tells the sound files of an OP-Atom clip from its picture file by the track mark in the
    // name: A for audio or V for video, with a number behind it.
    void opAtomAudio_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("audio");
        QTest::newRow("video part") << "Interview.V01.5F3C2B1A.mxf" << false;
        // The number is hexadecimal and the letter may be small, so "v0a" is a video mark. Its
        // final "a" must not be taken for the start of an audio mark.
        QTest::newRow("video part, lower v") << "Interviewv0a.5F3C2B1A.mxf" << false;
        QTest::newRow("audio part") << "Interview.A01.5F3C2B1A.mxf" << true;
        // "A0F" counts in full; a pattern for decimal digits would stop before the F and miss the
        // mark.
        QTest::newRow("audio part, hex channel") << "InterviewA0F.5F3C2B1A.mxf" << true;
        // The mark may also open the name and have a single digit.
        QTest::newRow("leading audio mark") << "A1.take.mxf" << true;
        // Here the mark stands directly before the suffix, with no further part between them.
        QTest::newRow("channel before suffix") << "clip_a12.mxf" << true;
        // Put behind "/media/", this row has the mark in the folder and "clip.mxf" as the file
        // name, so only the file name may be searched.
        QTest::newRow("folder does not count") << "A01.5F3C/clip.mxf" << false;
        QTest::newRow("upper-case suffix") << "Interview.A01.5F3C2B1A.MXF" << true;
        QTest::newRow("upper-case suffix, video part") << "Interview.V01.5F3C2B1A.MXF" << false;
        QTest::newRow("upper-case card audio") << "CLIP_A01.MXF" << true;
        QTest::newRow("plain name") << "clip.mxf" << false;
    }
    void opAtomAudio()
    {
        QFETCH(QString, name);
        QFETCH(bool, audio);
        QCOMPARE(FileType::isOpAtomAudioFile(QFileInfo(QStringLiteral("/media/") + name)), audio);
    }

    // The question here is narrower than isMedia(): sound parts of an OP-Atom clip are left out
    // although their suffix is a media one.
    void mediaFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("media");
        QTest::newRow("quicktime") << "clip.MOV" << true;
        QTest::newRow("generic mpeg") << "clip.mpg" << true;
        QTest::newRow("DVD video object") << "VTS_01_1.VOB" << true;
        // Together with the next row this shows the choice: the same name with V01 is accepted and
        // with A01 turned down.
        QTest::newRow("mxf video part") << "clipV01.5F3C2B1A.mxf" << true;
        QTest::newRow("mxf audio part") << "clipA01.5F3C2B1A.mxf" << false;
        QTest::newRow("mxf audio part, upper-case suffix") << "CLIPA01.5F3C2B1A.MXF" << false;
        // The last suffix is "mxfopatom", not "mxf", so the audio mark further ahead no longer
        // shuts the file out.
        QTest::newRow("op-atom audio named by its pattern") << "clipA01.5F3C2B1A.mxf.mxfopatom" << true;
        // Images have a known type but are not media in this sense, so the result is false just as
        // for an unknown suffix.
        QTest::newRow("still image") << "frame.dpx" << false;
        QTest::newRow("document") << "notes.pdf" << false;
        QTest::newRow("unknown suffix") << "notes.txt" << false;
        QTest::newRow("no suffix") << "clip" << false;
    }
    void mediaFiles()
    {
        QFETCH(QString, name);
        QFETCH(bool, media);
        // The path need not exist. QFileInfo can split a name without touching the disk, and the
        // answer has to follow from that name.
        QCOMPARE(FileType::isMediaFile(QFileInfo(QStringLiteral("/media/card/") + name)), media);
    }
};

RIZIVE_TEST(FileTypeTest)
#include "FileTypeTest.moc"
