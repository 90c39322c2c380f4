/*
 * Exports records to XML and checks the result three ways: with xmllint, through the tree that
 * Python's xml.etree builds, and by reading it back with the AssetIO readers. parsedByPython()
 * turns bytes into a TreeNode, whose lookups the layout tests chain. The addresses in the XML
 * depend on service discovery, so initTestCase sets that up first, and the two address tests must
 * stay in their order: one needs the files service unknown, the next announces it. The last tests
 * feed hand-written XML to the readers to fix how they treat missing, repeated and broken input.
 */
#include "assetio/AssetXml.h"

#include "AssetFixtures.h"
#include "OutsideTools.h"
#include "core/settings/Settings.h"
#include "media/audio/AudioEncoding.h"
#include "records/base/ResourceLocation.h"
#include "records/clip/ClipData.h"
#include "services/discovery/ServiceMonitor.h"
#include "services/discovery/ServiceMonitorUdp.h"
#include "testing/TestRegistry.h"
#include "testing/discovery/PresencePackets.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QRegularExpression>
#include <QtCore/QUuid>
#include <QtTest/QTest>

namespace {

// An element of xml.etree's view: [tag, text, attributes, children].
struct TreeNode
{
    // An empty array stands for an element that was not found. QJsonArray::at() gives an undefined
    // value beyond the end, so tag() and text() are then empty strings and children() an empty
    // list, and lookups can be chained without checks.
    QJsonArray node;

    QString tag() const { return node.at(0).toString(); }
    QString text() const { return node.at(1).toString(); }
    QJsonObject attributes() const { return node.at(2).toObject(); }
    QList<TreeNode> children() const
    {
        QList<TreeNode> result;
        for (const QJsonValue& child : node.at(3).toArray())
            result.append({child.toArray()});
        return result;
    }
    QStringList childTags() const
    {
        QStringList tags;
        for (const TreeNode& child : children())
            tags.append(child.tag());
        return tags;
    }
    // Looks at direct children and returns the first match, so repeated tags need children().at().
    // A missing or misspelt tag gives an empty node, which shows up as empty text in a comparison
    // rather than as a crash.
    TreeNode child(const QString& tag) const
    {
        for (const TreeNode& node : children()) {
            if (node.tag() == tag)
                return node;
        }
        return {};
    }
    // Counts matches at any depth, including those nested in other matches, but not the node
    // itself: asked for "file" on a "file" element without children, it returns 0.
    int countBelow(const QString& tag) const
    {
        int count = 0;
        for (const TreeNode& node : children())
            count += (node.tag() == tag ? 1 : 0) + node.countBelow(tag);
        return count;
    }
};

// Does not fail the test by itself. When Python rejects the bytes, the reason goes to the log and
// the result is an empty node, on which the caller's comparisons then fail.
TreeNode parsedByPython(const QByteArray& bytes)
{
    QString error;
    const QJsonValue tree = OutsideTools::pythonXmlTree(bytes, &error);
    if (!tree.isArray())
        qWarning() << "xml.etree failed:" << error;
    return {tree.toArray()};
}

AssetIO::ExportOptions namedOptions()
{
    AssetIO::ExportOptions options;
    options.assetFieldNames
        = {{QStringLiteral("a"), QStringLiteral("Ay")}, {QStringLiteral("b"), QStringLiteral("Bee")}};
    return options;
}

// Log entries and markers stay empty; a test that needs them sets them on the returned bundle.
AssetIO::ClipBundle bundleOf(const Quarn::ClipData& clip)
{
    AssetIO::ClipBundle bundle;
    bundle.clip = clip;
    return bundle;
}

} // namespace

class AssetXmlTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Discovery over UDP presence packets on a port of this run's own.
        qunsetenv("CONSUL_HTTP_ADDR");
        // Both settings are in place before the first call of ServiceMonitor::instance() below, so
        // that no Consul address is found and the port is already this run's own.
        Settings::instance()->setValue(registerSettingsKey("consul/host"), QString(), Settings::Level::Override);
        Settings::instance()->setValue(registerSettingsKey("broadcast-port"), Testing::PresencePackets::freePort(),
                                       Settings::Level::Override);
        // addressesUseTheAnnouncedPort casts the primary monitor to ServiceMonitorUdp with a
        // static_cast, which checks nothing at run time; it relies on this kind. A failure here
        // makes Qt Test skip the other tests.
        QCOMPARE(ServiceMonitor::instance()->monitorKind(), 1);
    }

    // Writing asks discovery first: until a files service is heard of, the host part is empty.
    void addressesWithoutFilesService() { QCOMPARE(AssetIO::filesServerUrl(), QStringLiteral("http://:12010/")); }

    // Qt Test runs the slots in the order of declaration. This one has to follow
    // addressesWithoutFilesService, because the monitor is shared and would already know the
    // service announced here.
    void addressesUseTheAnnouncedPort_data()
    {
        QTest::addColumn<int>("announcedPort");
        QTest::addColumn<QString>("expected");
        // An announced port of 0 falls back to 12010, the port also used while no service is
        // known.
        QTest::newRow("no port announced") << 0 << "http://127.0.0.1:12010/";
        QTest::newRow("a port of its own") << 23456 << "http://127.0.0.1:23456/";
    }
    void addressesUseTheAnnouncedPort()
    {
        QFETCH(int, announcedPort);
        QFETCH(QString, expected);
        // Static, so both data rows speak for the same host and the second packet changes its
        // port; a new id per row would announce two hosts at once.
        static const QUuid host = QUuid::createUuid();
        ServiceMonitor* monitor = ServiceMonitor::instance();
        const quint16 port = static_cast<ServiceMonitorUdp*>(monitor->primary())->listener().port();
        const QVariantMap packet = Testing::PresencePackets::packet(
            host, QStringLiteral("127.0.0.1"), QUuid(),
            {Testing::PresencePackets::service(QStringLiteral("files_http"), announcedPort)});
        QVERIFY(Testing::PresencePackets::send(Testing::PresencePackets::datagram(packet), port));
        // The datagram arrives asynchronously, so the address is asked for again until it matches
        // or Qt's time limit runs out. The export below needs the new address and must come after
        // this.
        QTRY_VERIFY2(AssetIO::filesServerUrl() == expected, qPrintable(AssetIO::filesServerUrl()));

        Quarn::ClipData clip = AssetFixtures::clip();
        // Proxy and thumbnail are set here because the fixture has neither; their addresses must
        // begin with the files server's, port included.
        clip.setProxy(3, QStringLiteral("abcd1234.mov"));
        clip.assetData().setThumbnail(QStringLiteral("thumb-abcdef.png"));
        const TreeNode root = parsedByPython(AssetIO::assetsToXML({bundleOf(clip)}, {}, {}, {}, namedOptions()));
        const TreeNode written = root.child(QStringLiteral("clip"));
        QCOMPARE(written.child(QStringLiteral("proxy")).text(),
                 expected + ResourceLocation::filePath(ResourceLocation::Proxy, QStringLiteral("abcd1234.mov")));
        QVERIFY(written.child(QStringLiteral("thumbnail")).text().startsWith(expected + QStringLiteral("images/")));
    }

    void emptyDocument()
    {
        const QByteArray bytes = AssetIO::assetsToXML({}, {}, {}, {}, AssetIO::ExportOptions());
        // Compared byte for byte, so the declaration, the self-closed root and the final line feed
        // are all fixed by this test.
        QCOMPARE(bytes, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quarn version=\"2\"/>\n"));
        QVERIFY(OutsideTools::xmllintAccepts(bytes));
    }

    void clipLayout()
    {
        // Has to be registered before the export that causes the warning. Qt Test also fails the
        // test if the message never comes, so this checks that the warning is given.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^AssetIO::customToXML: no custom field")));
        AssetIO::ExportOptions options = namedOptions();
        // The clip still has a value for "b" but its name is now unknown, which causes the warning
        // and leaves the field without a username below.
        options.assetFieldNames.remove(QStringLiteral("b"));
        const QByteArray bytes
            = AssetIO::assetsToXML({bundleOf(AssetFixtures::clip(1))}, {AssetFixtures::image()},
                                   {AssetFixtures::file(9, QStringLiteral("/x/y.pdf"), {})}, {}, options);
        QString error;
        QVERIFY2(OutsideTools::xmllintAccepts(bytes, &error), qPrintable(error));
        const TreeNode root = parsedByPython(bytes);
        QCOMPARE(root.tag(), QStringLiteral("quarn"));
        QCOMPARE(root.attributes().value(QStringLiteral("version")).toString(), QStringLiteral("2"));
        // childTags() keeps document order, so these comparisons fix the order of the elements as
        // well as their presence.
        QCOMPARE(root.childTags(), (QStringList{"clip", "image", "file"}));
        const TreeNode clip = root.child(QStringLiteral("clip"));
        // Elements are written even when the clip has nothing for them, such as "proxy" and
        // "timecode_in". There is no "data" element, as the clip has no such essence.
        QCOMPARE(clip.childTags(),
                 (QStringList{"clipname", "proxy", "status", "comments", "thumbnail", "custom", "scene", "take",
                              "project", "tape", "captured", "timecode_start", "timecode_in", "timecode_out",
                              "timecode_end", "duration", "video", "audio"}));
        QCOMPARE(clip.child(QStringLiteral("timecode_start")).text(), QStringLiteral("10:00:00:00:25/1"));
        // The fixture sets no in point in the metadata, and a missing timecode is written as
        // dashes instead of being left out.
        QCOMPARE(clip.child(QStringLiteral("timecode_in")).text(), QStringLiteral("--:--:--:--:--"));
        // The XML duration does not count the end, the CSV one does.
        QCOMPARE(clip.child(QStringLiteral("duration")).text(), QStringLiteral("00:00:00:24:25/1"));
        const TreeNode video = clip.child(QStringLiteral("video"));
        QCOMPARE(video.childTags(),
                 (QStringList{"width", "height", "framerate", "display_aspect_ratio", "codec", "file"}));
        QCOMPARE(video.child(QStringLiteral("framerate")).text(), QStringLiteral("25/1"));
        const TreeNode file = video.child(QStringLiteral("file"));
        // The file lies on two media spaces, so the list is cut after the first location: eight
        // elements of the file itself and one location make nine.
        QCOMPARE(file.childTags().mid(0, 9),
                 (QStringList{"status", "comments", "thumbnail", "type", "hash", "created", "modified", "size",
                              "location"}));
        // This hash consists of printable characters and is written as it stands;
        // writtenFilesAlwaysParse covers one that has to be turned into hex digits.
        QCOMPARE(file.child(QStringLiteral("hash")).text(), QStringLiteral("0123456789abcdef"));
        QCOMPARE(file.child(QStringLiteral("created")).text(), QStringLiteral("2024-03-01T09:00:00Z"));
        const TreeNode location = file.child(QStringLiteral("location"));
        QCOMPARE(location.childTags(), (QStringList{"mediaspace", "filename", "path", "user"}));
        // The file name is the last part of the location's path, "/media/one/A001.mov".
        QCOMPARE(location.child(QStringLiteral("filename")).text(), QStringLiteral("A001.mov"));
        QCOMPARE(location.child(QStringLiteral("mediaspace")).childTags(), (QStringList{"name", "id"}));
        const TreeNode custom = clip.child(QStringLiteral("custom"));
        // "a" comes first and keeps its name. "b" has none, so its attribute is absent rather than
        // empty, and its list "x", "y" becomes two value elements.
        QCOMPARE(custom.children().size(), 2);
        QCOMPARE(custom.children().at(0).attributes().value(QStringLiteral("username")).toString(),
                 QStringLiteral("Ay"));
        QVERIFY(!custom.children().at(1).attributes().contains(QStringLiteral("username")));
        QCOMPARE(custom.children().at(1).childTags(), (QStringList{"value", "value"}));
        QCOMPARE(root.child(QStringLiteral("image")).childTags(),
                 (QStringList{"status", "comments", "thumbnail", "width", "height", "preview", "file"}));
    }

    void filesOfAClip_data()
    {
        QTest::addColumn<int>("audioTracks");
        QTest::addColumn<bool>("ownFiles");
        QTest::addColumn<int>("audioFiles");
        // The column gives the file elements expected below "audio": none when the tracks use the
        // video's file, otherwise one per track.
        QTest::newRow("audio sharing the video file") << 2 << false << 0;
        QTest::newRow("audio files of their own") << 2 << true << 2;
    }
    void filesOfAClip()
    {
        QFETCH(int, audioTracks);
        QFETCH(bool, ownFiles);
        QFETCH(int, audioFiles);
        const TreeNode clip
            = parsedByPython(AssetIO::assetsToXML({bundleOf(AssetFixtures::clip(audioTracks, ownFiles))}, {}, {}, {},
                                                  namedOptions()))
                  .child(QStringLiteral("clip"));
        // The video's file is written once in both rows, so a shared file is left out on the audio
        // side.
        QCOMPARE(clip.child(QStringLiteral("video")).countBelow(QStringLiteral("file")), 1);
        const TreeNode audio = clip.child(QStringLiteral("audio"));
        QCOMPARE(audio.child(QStringLiteral("tracks")).text(), QString::number(audioTracks));
        // The expected text is asked from Media::AudioEncoding, so a changed display name does not
        // break this test.
        QCOMPARE(audio.child(QStringLiteral("compression")).text(),
                 Media::AudioEncoding::fromInternalName(QStringLiteral("pcm24le")).packingDisplayName());
        QCOMPARE(audio.countBelow(QStringLiteral("file")), audioFiles);
    }

    void optionsLeaveOutParts_data()
    {
        QTest::addColumn<bool>("files");
        QTest::addColumn<bool>("details");
        QTest::newRow("no files") << false << true;
        QTest::newRow("no details") << true << false;
    }
    void optionsLeaveOutParts()
    {
        QFETCH(bool, files);
        QFETCH(bool, details);
        AssetIO::ExportOptions options = namedOptions();
        options.includeFiles = files;
        options.includeAssetDetails = details;
        const TreeNode root
            = parsedByPython(AssetIO::assetsToXML({bundleOf(AssetFixtures::clip(1, true))}, {AssetFixtures::image()},
                                                  {AssetFixtures::file(3, QStringLiteral("/a"), {})}, {}, options));
        // Counting below the root covers files within video, audio and image as well as the
        // top-level one. With includeFiles off even the file passed in its own right is gone.
        QCOMPARE(root.countBelow(QStringLiteral("file")) > 0, files);
        // The clip alone brings all four tags when details are on, and none may remain at any
        // depth when they are off, not even inside file elements.
        for (const char* tag : {"status", "comments", "thumbnail", "custom"})
            QCOMPARE(root.countBelow(QLatin1String(tag)) > 0, details);
        // Scene and timecodes do not belong to the optional parts and must be there in both rows.
        const TreeNode clip = root.child(QStringLiteral("clip"));
        QCOMPARE(clip.child(QStringLiteral("scene")).text(), QStringLiteral("12"));
        QCOMPARE(clip.child(QStringLiteral("timecode_end")).text(), QStringLiteral("10:00:00:24:25/1"));
    }

    void clipWithoutEssences()
    {
        Quarn::ClipData clip;
        // With no video essence to take them from, start and end are filled from these in and out
        // points. The second, fully empty clip has neither source and gets dashes.
        clip.metadata().setTimecodeIn(OutsideTools::at25(1, 0, 0, 0));
        clip.metadata().setTimecodeOut(OutsideTools::at25(1, 0, 10, 0));
        const TreeNode root = parsedByPython(
            AssetIO::assetsToXML({bundleOf(clip), bundleOf(Quarn::ClipData())}, {}, {}, {}, AssetIO::ExportOptions()));
        // Both elements are called "clip", and child() would find just the first, so they are
        // taken by position.
        const TreeNode first = root.children().at(0);
        QCOMPARE(first.child(QStringLiteral("timecode_start")).text(), QStringLiteral("01:00:00:00:25/1"));
        QCOMPARE(first.child(QStringLiteral("timecode_end")).text(), QStringLiteral("01:00:10:00:25/1"));
        for (const char* tag : {"video", "audio", "data"})
            QCOMPARE(first.countBelow(QLatin1String(tag)), 0);
        QCOMPARE(root.children().at(1).child(QStringLiteral("timecode_start")).text(),
                 QStringLiteral("--:--:--:--:--"));
    }

    void largeFileSize()
    {
        // 5000000000 is more than 4294967295, the largest unsigned 32-bit number, so a size cut to
        // 32 bits on the way would show here.
        const TreeNode root = parsedByPython(
            AssetIO::assetsToXML({}, {}, {AssetFixtures::file(1, QStringLiteral("/big"), {}, Q_INT64_C(5000000000))},
                                 {}, AssetIO::ExportOptions()));
        QCOMPARE(root.child(QStringLiteral("file")).child(QStringLiteral("size")).text(), QStringLiteral("5000000000"));
    }

    // Names and comments from the server may hold control characters; a raw hash is no text.
    void writtenFilesAlwaysParse()
    {
        // XML 1.0 allows none of the control characters used below, not even as character
        // references, so the writer has to drop them: "bell", 0x07, "name" comes out as
        // "bellname".
        Quarn::ClipData clip = AssetFixtures::clip();
        clip.metadata().setClipName(QStringLiteral("bell\x07name"));
        QString comment = QStringLiteral("esc\x1b and nul");
        comment.append(QChar(0));
        comment.append(QStringLiteral(" end"));
        clip.assetData().setComment(comment);
        // The field's key, its value and its display name each hold a control character, as all
        // three can reach the document by different ways.
        clip.assetData().setCustomValue(QStringLiteral("k\x01"), QStringLiteral("v\x02"));
        Quarn::FileLocationData file = AssetFixtures::file(4, QStringLiteral("/raw"), {QStringLiteral("S\x0b")});
        // The length is given because the first byte is zero; without it the array would end there
        // and be empty. The four bytes are expected as the hex digits 00ff107f.
        file.fileData().setHash(QByteArray("\x00\xff\x10\x7f", 4));
        AssetIO::ExportOptions options;
        options.assetFieldNames = {{QStringLiteral("k\x01"), QStringLiteral("name\x03")}};
        const QByteArray bytes = AssetIO::assetsToXML({bundleOf(clip)}, {}, {file}, {}, options);
        QString error;
        QVERIFY2(OutsideTools::xmllintAccepts(bytes, &error), qPrintable(error));
        const TreeNode root = parsedByPython(bytes);
        QCOMPARE(root.child(QStringLiteral("clip")).child(QStringLiteral("clipname")).text(),
                 QStringLiteral("bellname"));
        QCOMPARE(root.child(QStringLiteral("file")).child(QStringLiteral("hash")).text(), QStringLiteral("00ff107f"));
        // Reading back shows that the NUL cut nothing off: the text after it is still there.
        const QList<AssetIO::ClipBundle> read = AssetIO::clipsFromXML(bytes);
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.first().clip.assetData().comment(), QStringLiteral("esc and nul end"));
    }

    void readsClipsBack()
    {
        AssetIO::ClipBundle bundle = bundleOf(AssetFixtures::clip());
        // Three values replace the fixture's two, to check that a list comes back whole and in
        // order.
        bundle.clip.assetData().setCustomValue(
            QStringLiteral("b"), QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
        // This bundle gets both log entries and markers, logOnly just the entries. The pair shows
        // when the reader gives entries back and when it does not.
        bundle.logEntries = {OutsideTools::entry(OutsideTools::at25(10, 0, 0, 5), OutsideTools::at25(10, 0, 0, 9),
                                                 QStringLiteral("log"), QStringLiteral("c"), QColor(Qt::red), 4)};
        bundle.markers
            = {Quarn::OldCaptureMarker(OutsideTools::at25(10, 0, 0, 7), QStringLiteral("mark"), QColor(Qt::green))};
        AssetIO::ClipBundle logOnly = bundleOf(AssetFixtures::clip());
        logOnly.logEntries = bundle.logEntries;
        const QList<AssetIO::ClipBundle> read
            = AssetIO::clipsFromXML(AssetIO::assetsToXML({bundle, logOnly}, {}, {}, {}, namedOptions()));
        QCOMPARE(read.size(), 2);
        const Quarn::ClipData& clip = read.first().clip;
        QCOMPARE(clip.metadata().clipName(), QStringLiteral("A001"));
        QCOMPARE(clip.metadata().scene(), QStringLiteral("12"));
        QCOMPARE(clip.metadata().take(), QStringLiteral("3"));
        QCOMPARE(clip.capture().project(), QStringLiteral("Docs"));
        QCOMPARE(clip.capture().tape(), QStringLiteral("T1"));
        QCOMPARE(clip.assetData().comment(), QStringLiteral("a \"quoted\" comment"));
        // The reader stores a custom value under the field's display name when one was written, so
        // "b" is found again as "Bee".
        QCOMPARE(clip.assetData().customValue(QStringLiteral("Bee")).toStringList(),
                 (QStringList{"one", "two", "three"}));
        QCOMPARE(clip.assetData().customValue(QStringLiteral("Ay")).toString(), QStringLiteral("alpha"));
        QCOMPARE(clip.videoEssences().size(), 1);
        // The folder is lost on the way back: "/media/one/A001.mov" returns as the bare file name.
        QCOMPARE(clip.videoEssences().first().fileLocation().locations().first().userPath(),
                 QStringLiteral("A001.mov"));
        // Two "markers" elements in one clip: neither is read.
        QVERIFY(read.first().logEntries.isEmpty());
        // With a single "markers" element the entry is read, and as a log entry, not as a marker.
        QCOMPARE(read.at(1).logEntries.size(), 1);
        QCOMPARE(read.at(1).logEntries.first().name(), QStringLiteral("log"));
        QCOMPARE(read.at(1).logEntries.first().inTime(), OutsideTools::at25(10, 0, 0, 5));
        QCOMPARE(read.at(1).logEntries.first().color(), QColor(Qt::red));
        QVERIFY(read.at(1).markers.isEmpty());
    }

    void readsFilesAndImages()
    {
        const QByteArray bytes
            = AssetIO::assetsToXML({bundleOf(AssetFixtures::clip())}, {AssetFixtures::image()},
                                   {AssetFixtures::file(2, QStringLiteral("/f"), {})}, {}, namedOptions());
        // The clip's own video file counts too.
        QCOMPARE(AssetIO::filesFromXML(bytes).size(), 3);
        const QList<Quarn::AssetData> images = AssetIO::imagesFromXML(bytes);
        // The clip in the same document also has a comment, but it is not taken for an image.
        QCOMPARE(images.size(), 1);
        QCOMPARE(images.first().comment(), QStringLiteral("still"));
    }

    void customFieldsWithoutAttributes()
    {
        QDomDocument document;
        QVERIFY(document.setContent(QByteArrayLiteral(
            "<custom><customfield><value>a</value><value></value><value>b</value></customfield>"
            "<customfield id=\"k\">first</customfield><customfield id=\"k\">second</customfield></custom>")));
        // A field without an id lands under the empty key, and its empty value element is dropped,
        // leaving "a" and "b". Text placed directly in the field counts as its value, and of two
        // fields with the same id the later one wins.
        const QVariantMap values = AssetIO::customFromXML(document.documentElement());
        QCOMPARE(values.value(QString()).toStringList(), (QStringList{"a", "b"}));
        QCOMPARE(values.value(QStringLiteral("k")).toString(), QStringLiteral("second"));
    }

    void versions_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("version");
        QTest::newRow("two") << QByteArray("<quarn version=\"2\"/>") << 2;
        // A version that is missing or cannot be read gives 0, so callers cannot tell the two
        // apart. 99999999999 is above 2147483647, the largest 32-bit int, and counts as unreadable
        // instead of being cut.
        QTest::newRow("missing") << QByteArray("<quarn/>") << 0;
        QTest::newRow("not a number") << QByteArray("<quarn version=\"x2\"/>") << 0;
        QTest::newRow("beyond int") << QByteArray("<quarn version=\"99999999999\"/>") << 0;
    }
    void versions()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, version);
        QDomDocument document;
        QVERIFY(document.setContent(text));
        QCOMPARE(AssetIO::xmlVersion(document), version);
    }

    void reportsWhyTextDidNotParse()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^readXMLFile: .*\\(2,")));
        AssetIO::XmlParseError error;
        // "clip" is still open when "</quarn>" arrives on the second line. Lines count from 1, and
        // a text that does not parse gives an empty list.
        QVERIFY(AssetIO::clipsFromXML(QByteArray("<quarn version=\"2\">\n<clip></quarn>"), &error).isEmpty());
        QVERIFY(!error.message.isEmpty());
        QCOMPARE(error.line, 2);
        QVERIFY(error.column > 0);
    }
};

RIZIVE_TEST(AssetXmlTest)
#include "AssetXmlTest.moc"
