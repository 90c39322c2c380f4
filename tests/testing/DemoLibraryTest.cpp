#include "testing/cluster/DemoLibrary.h"

#include "core/http/SyncHttp.h"
#include "media/audio/AudioEncoding.h"
#include "media/time/TimecodePeriod.h"
#include "records/clip/ClipData.h"
#include "records/custom/CustomMetaDataConfigurationData.h"
#include "records/json/JsonText.h"
#include "records/mediaspace/MediaSpaceData.h"
#include "search/description/Description.h"
#include "services/admin/AdminJSONClient.h"
#include "services/discovery/ServiceLocations.h"
#include "testing/TestRegistry.h"
#include "testing/cluster/StandInCluster.h"
#include "testing/cluster/StoredClips.h"
#include "testing/peers/Peers.h"
#include "testing/services/ServicePlacement.h"
#include "testing/services/StandInMetadataService.h"

#include <QtCore/QDataStream>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QLatin1Char>
#include <QtCore/QMap>
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>
#include <QtTest/QTest>

#include <algorithm>

namespace DemoLibraryTestSupport {

// What ffprobe says of a file: its streams and format.
QJsonObject probeDemoFile(const QString& path)
{
    // Runs ffprobe and blocks until it ends, for at most 60 seconds. A program that cannot be
    // started, a timeout and a non-zero exit code all give an empty object, which callers can tell
    // from a real answer with isEmpty().
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-of"), QStringLiteral("json"),
                 QStringLiteral("-show_streams"), QStringLiteral("-show_format"), path});
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
        return {};
    // QProcess buffers the output while it waits, so it can be read in one go afterwards. Text
    // that is not JSON also ends as an empty object.
    return QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
}

// Returns the first stream of the type and ignores later ones. When there is none, the result is
// an empty object whose fields read as empty text or 0, so a test can assert that a file has no
// picture with isEmpty().
QJsonObject streamOf(const QJsonObject& probe, const QString& type)
{
    for (const QJsonValue& stream : probe.value(QStringLiteral("streams")).toArray()) {
        if (stream.toObject().value(QStringLiteral("codec_type")).toString() == type)
            return stream.toObject();
    }
    return {};
}

double secondsOf(const QJsonObject& object)
{
    return object.value(QStringLiteral("duration")).toString().toDouble();
}

// "25" as ffprobe writes rates: "25/1".
QString rationalRate(const QString& rate)
{
    return rate.contains(QLatin1Char('/')) ? rate : rate + QStringLiteral("/1");
}

// Goes through rationalRate so that there are two parts to divide: "25" becomes 25/1 and gives 25,
// "30000/1001" gives about 29.97. The denominator must not be zero.
double rateValue(const QString& rate)
{
    const QStringList parts = rationalRate(rate).split(QLatin1Char('/'));
    return parts.at(0).toDouble() / parts.at(1).toDouble();
}

// The frame count of a timecode ("10:00:04:00") at a whole-frame rate, non-drop.
qint64 timecodeFrames(const QString& timecode, int roundedRate)
{
    const QStringList parts = timecode.split(QLatin1Char(':'));
    // Returns -1 for anything but four fields, a value that no well-formed timecode yields. A
    // drop-frame timecode with a semicolon before the frames, such as "10:00:04;00", splits into
    // three parts and ends here too.
    if (parts.size() != 4)
        return -1;
    // Hours, minutes and seconds are folded into seconds and then multiplied by the rate.
    // "10:00:04:00" at 25 gives (600 * 60 + 4) * 25 + 0 = 900100.
    return ((parts.at(0).toLongLong() * 60 + parts.at(1).toLongLong()) * 60 + parts.at(2).toLongLong()) * roundedRate
        + parts.at(3).toLongLong();
}

// One connection of the test's own to the MariaDB server.
class DemoRowsReader
{
public:
    // Registers the connection under one fixed name, so one reader may be alive at a time. The
    // local handle is gone when the constructor ends; the other methods fetch the connection again
    // by its name. A connection that did not open shows up in rows(), which logs the error of the
    // statement.
    explicit DemoRowsReader(const Testing::PeerAddress& address)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name());
        db.setHostName(address.host);
        db.setPort(address.port);
        db.setUserName(address.user);
        db.setPassword(address.password);
        db.open();
    }
    // Qt wants no database handle or query left on a connection when it is removed. That holds
    // because the methods keep theirs in local variables and return plain values.
    ~DemoRowsReader() { QSqlDatabase::removeDatabase(name()); }
    // A copy would share the name, and the first of the two to be destroyed would remove the
    // connection the other still uses.
    DemoRowsReader(const DemoRowsReader&) = delete;
    DemoRowsReader& operator=(const DemoRowsReader&) = delete;

    // The rows of the statement, each as its list of values; empty when it fails.
    QList<QVariantList> rows(const QString& sql, const QVariantList& values = {}) const
    {
        // The false argument looks the connection up without trying to open it again.
        QSqlQuery query(QSqlDatabase::database(name(), false));
        query.prepare(sql);
        for (const QVariant& value : values)
            query.addBindValue(value);
        QList<QVariantList> result;
        if (!query.exec()) {
            qWarning() << "DemoRowsReader:" << query.lastError().text();
            return result;
        }
        // A fresh result stands before its first row, so next() comes before any value is read.
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < query.record().count(); ++i)
                row.append(query.value(i));
            result.append(row);
        }
        return result;
    }
    // The first column of the first row; further rows are ignored. With no row the QVariant is
    // invalid and reads as 0 or empty text, so a comparison with a real id or name fails.
    QVariant value(const QString& sql, const QVariantList& values = {}) const
    {
        const QList<QVariantList> all = rows(sql, values);
        return all.isEmpty() ? QVariant() : all.first().value(0);
    }

private:
    static QString name() { return QStringLiteral("demo-library-test"); }
};

} // namespace DemoLibraryTestSupport

using namespace DemoLibraryTestSupport;

// The stand-in cluster's demo library: the files ffmpeg made are what the list of items says, the
// records the cluster writes at its start agree with the files, and the search service finds them.
class DemoLibraryTest : public QObject
{
    Q_OBJECT

private:
    // The media path of an item is relative to this folder, while its proxy and thumbnail paths
    // are relative to the files folder inside it.
    QString m_library;
    QList<Testing::DemoLibrary::Item> m_items;

    // Finds an item by its exact name. An unknown name gives a default item, so callers pass names
    // that come from the list or from records made of it.
    Testing::DemoLibrary::Item item(const QString& name) const
    {
        for (const Testing::DemoLibrary::Item& each : m_items) {
            if (each.name == name)
                return each;
        }
        return {};
    }

    // The search service of the cluster, as discovery names it.
    static quint16 searchPort(const Testing::StandInCluster& cluster)
    {
        // The agent is given as host and port joined by a colon, and both parts are needed here.
        const QStringList agent = cluster.consulAgent().split(QLatin1Char(':'));
        SyncHttp consul(agent.at(0), SyncHttp::Scheme::Http, agent.at(1).toInt());
        QByteArray health;
        // A failed request and a service without entries both give port 0, which the caller has to
        // check before it connects.
        if (!consul.syncGet(QStringLiteral("/v1/health/service/search"), health))
            return 0;
        const QJsonArray entries = QJsonDocument::fromJson(health).array();
        // Takes the first entry of Consul's health answer, an array of objects whose Service
        // object holds the port.
        return entries.isEmpty() ? 0
                                 : quint16(entries.first()
                                               .toObject()
                                               .value(QStringLiteral("Service"))
                                               .toObject()
                                               .value(QStringLiteral("Port"))
                                               .toInt());
    }

    // The clip names of every hit of the tree, first page of a cached search sorted by name.
    // The hits of the search in name order; empty when there are none.
    static QJsonArray searchHits(quint16 port, const Search::Description& description)
    {
        // A search takes two requests: the POST stores the search and answers with a cache id,
        // then the GET reads a page of its results under that id. The page is limited to 100 hits,
        // so a search that finds more is cut there.
        SyncHttp http(QStringLiteral("127.0.0.1"), SyncHttp::Scheme::Http, port);
        QByteArray created;
        if (!http.syncPost(QStringLiteral("/search/cached"), variantToJson(description.root.toJSON(0)), created))
            return {};
        const QString cache = QJsonDocument::fromJson(created).object().value(QStringLiteral("cache_id")).toString();
        QByteArray page;
        if (!http.syncGet(
                QStringLiteral("/search/cached/%1?sort_order=ascending&sort_by=CLIPNAME&max_results=100").arg(cache),
                page))
            return {};
        return QJsonDocument::fromJson(page).object().value(QStringLiteral("results")).toArray();
    }

    // The image ids of the hits that are images, each with its image record.
    static QList<int> searchImageIds(quint16 port, const Search::Description& description)
    {
        QList<int> ids;
        for (const QJsonValue& hit : searchHits(port, description)) {
            const QJsonObject object = hit.toObject();
            // A hit without an image id reads as -1 and drops out, which removes the clips.
            const int id = object.value(QStringLiteral("image_id")).toInt(-1);
            // The id at the top of the hit must be repeated in its nested data record. A missing
            // record reads as 0 there and cannot match, because the id is already known to be
            // positive.
            if (id > 0
                && object.value(QStringLiteral("data")).toObject().value(QStringLiteral("image_id")).toInt() == id)
                ids.append(id);
        }
        return ids;
    }

    // Keeps the order of the service's answer, so a comparison with a sorted list checks the
    // sorting as well. A failed request looks the same as a search without hits.
    static QStringList searchNames(quint16 port, const Search::Description& description)
    {
        QStringList names;
        for (const QJsonValue& hit : searchHits(port, description))
            names.append(hit.toObject().value(QStringLiteral("name")).toString());
        return names;
    }

private slots:
    void initTestCase()
    {
        // A failure in this slot makes Qt Test skip the test functions, so they can rely on a
        // folder and a list that are not empty.
        QString error;
        m_library = Testing::DemoLibrary::folder(&error);
        QVERIFY2(!m_library.isEmpty(), qPrintable(error));
        m_items = Testing::DemoLibrary::items(m_library, &error);
        QVERIFY2(!m_items.isEmpty(), qPrintable(error));
    }

    // What a demo needs is there: a dozen clips in two codecs and two rates, sound alone, a still, and a
    // recording of two chunks.
    void libraryHoldsTheDemoCases()
    {
        // Sets, so that each codec and rate counts once however many clips use it.
        QSet<QString> codecs;
        QSet<QString> rates;
        int clips = 0;
        int sounds = 0;
        int stills = 0;
        QMap<QString, QList<int>> chunks;
        for (const Testing::DemoLibrary::Item& each : qAsConst(m_items)) {
            if (each.kind == Testing::DemoLibrary::Item::Kind::Video) {
                codecs.insert(each.codec);
                // Brought to the fraction form first; otherwise "25" and "25/1" would count as two
                // rates.
                rates.insert(rationalRate(each.frameRate));
            }
            // The comparisons add 0 or 1. Everything that is not an image counts as a clip, so the
            // sound alone is counted both here and among the sounds.
            clips += each.kind != Testing::DemoLibrary::Item::Kind::Image;
            sounds += each.kind == Testing::DemoLibrary::Item::Kind::Audio;
            stills += each.kind == Testing::DemoLibrary::Item::Kind::Image;
            // Indices are appended in the order of the list, so the later comparison with 0, 1
            // also checks that the chunks are listed in recording order.
            if (!each.chunkGroup.isEmpty())
                chunks[each.chunkGroup].append(each.chunkIndex);
        }
        QVERIFY2(clips >= 12, qPrintable(QString::number(clips)));
        // An exact comparison: a third codec among the videos fails it just as a missing one does.
        // The codecs of the sound and the still are not in the set.
        QCOMPARE(codecs, (QSet<QString>{QStringLiteral("h264"), QStringLiteral("prores")}));
        QCOMPARE(rates, (QSet<QString>{QStringLiteral("25/1"), QStringLiteral("30000/1001")}));
        QCOMPARE(sounds, 1);
        QCOMPARE(stills, 1);
        // One group in all; this must hold before first() is called on the map.
        QCOMPARE(chunks.size(), 1);
        QCOMPARE(chunks.first(), (QList<int>{0, 1}));
    }

    // Each file, its proxy and its thumbnail are what the list says, as ffprobe reads them.
    void filesAsListed_data()
    {
        // One row for each item, so that a failure names its file and the remaining files are
        // still checked.
        QTest::addColumn<QString>("name");
        for (const Testing::DemoLibrary::Item& each : qAsConst(m_items))
            QTest::newRow(qPrintable(each.name)) << each.name;
    }
    void filesAsListed()
    {
        QFETCH(QString, name);
        const Testing::DemoLibrary::Item listed = item(name);
        const QJsonObject probe = probeDemoFile(QDir(m_library).filePath(listed.media));
        QVERIFY2(!probe.isEmpty(), qPrintable(listed.media));
        // Both streams are looked up whatever the kind, because the absence of one is also
        // checked. ffprobe reports a still as a video stream, which is why the image case reads
        // its size from there.
        const QJsonObject video = streamOf(probe, QStringLiteral("video"));
        const QJsonObject audio = streamOf(probe, QStringLiteral("audio"));
        switch (listed.kind) {
        case Testing::DemoLibrary::Item::Kind::Video: {
            QCOMPARE(video.value(QStringLiteral("codec_name")).toString(), listed.codec);
            // Compared as text, so the listed rate is first written the way ffprobe writes it.
            QCOMPARE(video.value(QStringLiteral("r_frame_rate")).toString(), rationalRate(listed.frameRate));
            // ffprobe gives the frame count as a string but width and height as numbers, hence the
            // different conversions.
            QCOMPARE(video.value(QStringLiteral("nb_frames")).toString().toInt(), listed.frames);
            QCOMPARE(video.value(QStringLiteral("width")).toInt(), listed.width);
            QCOMPARE(video.value(QStringLiteral("height")).toInt(), listed.height);
            QCOMPARE(video.value(QStringLiteral("tags")).toObject().value(QStringLiteral("timecode")).toString(),
                     listed.timecode);
            // Picture and sound last as long as the frames do, within a frame.
            const double seconds = listed.frames / rateValue(listed.frameRate);
            // The tolerance is the length of one frame. For 100 frames at 25 the expected length
            // is 4 seconds, and anything between 3.96 and 4.04 passes.
            QVERIFY2(qAbs(secondsOf(video) - seconds) < 1.0 / rateValue(listed.frameRate),
                     qPrintable(QString::number(secondsOf(video))));
            QVERIFY2(qAbs(secondsOf(audio) - seconds) < 1.0 / rateValue(listed.frameRate),
                     qPrintable(QString::number(secondsOf(audio))));
            break;
        }
        case Testing::DemoLibrary::Item::Kind::Audio:
            QVERIFY(video.isEmpty());
            QCOMPARE(audio.value(QStringLiteral("codec_name")).toString(), listed.codec);
            break;
        case Testing::DemoLibrary::Item::Kind::Image:
            QCOMPARE(video.value(QStringLiteral("codec_name")).toString(), listed.codec);
            QCOMPARE(video.value(QStringLiteral("width")).toInt(), listed.width);
            QCOMPARE(video.value(QStringLiteral("height")).toInt(), listed.height);
            break;
        }
        // The sound and proxy checks cover the video and audio items; a still is left out of them.
        if (listed.kind != Testing::DemoLibrary::Item::Kind::Image) {
            QCOMPARE(audio.value(QStringLiteral("channels")).toInt(), listed.channels);
            QCOMPARE(audio.value(QStringLiteral("sample_rate")).toString().toInt(), listed.sampleRate);
            // The proxy streams the same length, H.264 pictures (where there are any) and AAC sound.
            const QJsonObject proxy = probeDemoFile(QDir(m_library).filePath(QStringLiteral("files/") + listed.proxy));
            QVERIFY2(!proxy.isEmpty(), qPrintable(listed.proxy));
            QCOMPARE(streamOf(proxy, QStringLiteral("audio")).value(QStringLiteral("codec_name")).toString(),
                     QStringLiteral("aac"));
            // For the sound alone the proxy must have no picture: the missing stream gives an
            // empty object, and its codec name reads as an empty string.
            QCOMPARE(streamOf(proxy, QStringLiteral("video")).value(QStringLiteral("codec_name")).toString(),
                     listed.kind == Testing::DemoLibrary::Item::Kind::Video ? QStringLiteral("h264") : QString());
            // Compares the lengths of the two containers, not of single streams. The tenth of a
            // second leaves room for the encoder, since AAC stores sound in whole blocks of
            // samples.
            QVERIFY2(qAbs(secondsOf(proxy.value(QStringLiteral("format")).toObject())
                          - secondsOf(probe.value(QStringLiteral("format")).toObject()))
                         < 0.1,
                     qPrintable(listed.proxy));
        }
        // An item may have no thumbnail; one that names a thumbnail must have a readable picture
        // of the expected width.
        if (!listed.thumbnail.isEmpty()) {
            const QImage thumbnail(QDir(m_library).filePath(QStringLiteral("files/") + listed.thumbnail));
            QVERIFY2(!thumbnail.isNull(), qPrintable(listed.thumbnail));
            QCOMPARE(thumbnail.width(), 320);
        }
    }

    // The clip records the services hand out end on their last frame, as the database rows do: the
    // period spans the frames ffprobe counts, and the sound alone lasts as long as its samples.
    void clipRecordsEndOnTheLastFrame()
    {
        // This test needs no database. The clip ids are made up as 1, 2, 3 and so on, which is
        // enough to build the records, and the other maps of the rows stay empty.
        Testing::DemoLibrary::Rows rows;
        int next = 0;
        for (const Testing::DemoLibrary::Item& each : qAsConst(m_items))
            rows.clipIds.insert(each.name, ++next);
        const QList<Quarn::ClipData> records = Testing::DemoLibrary::clipRecords(m_library, rows);
        QVERIFY(!records.isEmpty());
        for (const Quarn::ClipData& record : records) {
            // The clip name leads from the record back to its item, and from there to the file to
            // probe.
            const Testing::DemoLibrary::Item listed = item(record.metadata().clipName());
            const QByteArray context = listed.name.toUtf8();
            const QJsonObject probe = probeDemoFile(QDir(m_library).filePath(listed.media));
            const Media::TimecodePeriod period = record.timecodePeriod();
            QVERIFY2(period.isValid(), context.constData());
            // A video is checked by frames and must match exactly. A sound has no frames to count,
            // so its period is turned into seconds: a count of 400 is 4.00 seconds and is compared
            // with the length of the audio stream.
            if (listed.kind == Testing::DemoLibrary::Item::Kind::Video) {
                // The inclusive count includes both the first and the last frame. A clip of 100
                // frames from 10:00:00:00 at 25 must end at 10:00:03:24; an end at 10:00:04:00
                // would count 101 and fail.
                QVERIFY2(period.frameCountInclusive()
                             == streamOf(probe, QStringLiteral("video"))
                                    .value(QStringLiteral("nb_frames"))
                                    .toString()
                                    .toInt(),
                         context.constData());
            } else {
                // Hundredths of a second at 100/1, the last one the end.
                QVERIFY2(
                    qAbs(period.frameCountInclusive() / 100.0 - secondsOf(streamOf(probe, QStringLiteral("audio"))))
                        < 0.01,
                    qPrintable(QString::number(period.frameCountInclusive())));
            }
        }
    }

    // The record of a clip's rows, as the metadata service serves a clip the program wrote, is the record
    // the demo serves of its own: its asset, metadata, capture, essences with their file and place in the
    // space, and proxy. A clip the database does not hold has none.
    void storedClipsAreTheDemoRecords()
    {
        const Testing::PeerAddress database = Testing::Peers::mysql();
        if (!database.isValid())
            return;
        Testing::DemoLibrary::Rows rows;
        QString error;
        // Fills the ids from the database first, because the expected records are built from them
        // and each stored clip is then read by the same id.
        QVERIFY2(Testing::DemoLibrary::install(database, m_library, &rows, &error), qPrintable(error));
        const QList<Quarn::ClipData> records = Testing::DemoLibrary::clipRecords(m_library, rows);
        QVERIFY(!records.isEmpty());
        for (const Quarn::ClipData& demo : records) {
            const QByteArray context = demo.metadata().clipName().toUtf8();
            // Builds the record from the database alone, so that each comparison below sets stored
            // rows against the record made from the library's list.
            const Quarn::ClipData stored = Testing::StoredClips::read(database, demo.clipID(), &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QCOMPARE(stored.clipID(), demo.clipID());
            QCOMPARE(stored.assetData().assetID(), demo.assetData().assetID());
            QCOMPARE(stored.assetData().comment(), demo.assetData().comment());
            QCOMPARE(stored.assetData().thumbnail(), demo.assetData().thumbnail());
            QCOMPARE(stored.metadata().clipName(), demo.metadata().clipName());
            QCOMPARE(stored.metadata().scene(), demo.metadata().scene());
            QCOMPARE(stored.metadata().captured(), demo.metadata().captured());
            // The uuid is checked for being present, not for equality with the demo record.
            QVERIFY2(!stored.metadata().uuid().isNull(), context.constData());
            QCOMPARE(stored.capture().captureID(), demo.capture().captureID());
            QCOMPARE(stored.capture().project(), demo.capture().project());
            QCOMPARE(stored.capture().tape(), demo.capture().tape());
            QCOMPARE(stored.proxyFileName(), demo.proxyFileName());
            QCOMPARE(stored.timecodePeriod(), demo.timecodePeriod());
            // Compared before the loop, because the loop uses the indices of the demo list on the
            // stored one; a difference ends the test before an index can run out of range.
            QCOMPARE(stored.videoEssences().size(), demo.videoEssences().size());
            for (int i = 0; i < demo.videoEssences().size(); ++i) {
                const Quarn::VideoEssenceData& want = demo.videoEssences().at(i);
                const Quarn::VideoEssenceData& got = stored.videoEssences().at(i);
                // Essences are compared index by index, so both lists must also have the same
                // order.
                QCOMPARE(got.fileIDOrFileRecord(), want.fileIDOrFileRecord());
                QCOMPARE(got.width(), want.width());
                QCOMPARE(got.height(), want.height());
                QCOMPARE(got.frameRate(), want.frameRate());
                QCOMPARE(got.timecodeStart(), want.timecodeStart());
                QCOMPARE(got.fileLocation().fileData().fileSize(), want.fileLocation().fileData().fileSize());
                // Its one place in the demo space; a restore by another test of this database may have
                // given the file a place in the restore space besides.
                const auto& wanted = want.fileLocation().locations().first();
                // Places in other spaces are passed over and not counted. A file with one place in
                // the demo space and one in the restore space still counts 1, while a missing or
                // doubled place in the demo space fails.
                int inDemoSpace = 0;
                for (const auto& place : got.fileLocation().locations()) {
                    if (place.mediaSpaceUuid() != wanted.mediaSpaceUuid())
                        continue;
                    ++inDemoSpace;
                    QCOMPARE(place.userPath(), wanted.userPath());
                }
                QCOMPARE(inDemoSpace, 1);
            }
            // The same guard as for the video essences: equal sizes first, then access by index.
            QCOMPARE(stored.audioEssences().size(), demo.audioEssences().size());
            for (int i = 0; i < demo.audioEssences().size(); ++i) {
                QCOMPARE(stored.audioEssences().at(i).channel(), demo.audioEssences().at(i).channel());
                QCOMPARE(stored.audioEssences().at(i).sampleRate(), demo.audioEssences().at(i).sampleRate());
                QCOMPARE(stored.audioEssences().at(i).sampleCount(), demo.audioEssences().at(i).sampleCount());
                QCOMPARE(stored.audioEssences().at(i).fileIDOrFileRecord(),
                         demo.audioEssences().at(i).fileIDOrFileRecord());
            }
        }
        // 1 << 30 is 1073741824, far beyond the ids the tests create. A clip that is not there
        // must come back with the id -1 and without an error text, so absence is told apart from a
        // failed read.
        QCOMPARE(Testing::StoredClips::read(database, 1 << 30, &error).clipID(), -1);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // The cluster writes the records at its start, once: they agree with the files, the chunks of the
    // recording follow each other in their chunk group, and the user is given the demo media space.
    void recordsAgreeWithTheFiles()
    {
        // The cluster needs both the message broker and the database, so the test returns when
        // either is not configured.
        if (!Testing::Peers::amqp().isValid() || !Testing::Peers::mysql().isValid())
            return;
        Testing::StandInCluster cluster;
        // Set before start(), which is when the cluster writes the library's rows.
        cluster.setFilesFolder(QDir(m_library).filePath(QStringLiteral("files")));
        QVERIFY2(cluster.start(), qPrintable(cluster.errorText()));
        const Testing::DemoLibrary::Rows rows = cluster.demoLibraryRows();
        QVERIFY(rows.mediaSpaceId > 0);
        {
            // A second start finds the rows of the first.
            Testing::StandInCluster again;
            // This cluster runs beside the first one on the same database and ends with the block.
            // Equal id maps show that its start found the existing rows and did not insert new
            // ones.
            again.setFilesFolder(QDir(m_library).filePath(QStringLiteral("files")));
            QVERIFY2(again.start(), qPrintable(again.errorText()));
            QCOMPARE(again.demoLibraryRows().mediaSpaceId, rows.mediaSpaceId);
            QCOMPARE(again.demoLibraryRows().clipIds, rows.clipIds);
            QCOMPARE(again.demoLibraryRows().fileIds, rows.fileIds);
            QCOMPARE(again.demoLibraryRows().locationIds, rows.locationIds);
            QCOMPARE(again.demoLibraryRows().captureIds, rows.captureIds);
            QCOMPARE(again.demoLibraryRows().logEntryIds, rows.logEntryIds);
        }

        // The checks read over a connection of their own, so they see what the database server
        // holds and not what the cluster remembers.
        const DemoRowsReader db(Testing::Peers::mysql());
        // The folder on disk behind the space; the paths stored in the location rows are relative
        // to it.
        const QString spaceRoot = Testing::DemoLibrary::mediaSpace(m_library, rows.mediaSpaceId).localPath();
        for (const Testing::DemoLibrary::Item& each : qAsConst(m_items)) {
            // Kept in a variable because the pointer taken from it is used throughout the loop
            // body; a temporary would be gone after its statement.
            const QByteArray contextBytes = each.name.toUtf8();
            const char* const context = contextBytes.constData();
            // The file: in the demo space, its path there leading to the file on disk, of the file's size.
            const QList<QVariantList> place
                = db.rows(QStringLiteral("SELECT f.filesize, l.path, s.uuid, s.browse FROM corvanel.files f "
                                         "JOIN corvanel.files_in_media_spaces fm ON fm.file_id = f.file_id "
                                         "JOIN corvanel.media_space_locations l "
                                         "ON l.media_space_location_id = fm.media_space_location_id "
                                         "JOIN corvanel.media_spaces s ON s.media_space_id = l.media_space_id "
                                         "WHERE f.file_id = ? AND s.media_space_id = ?"),
                          {rows.fileIds.value(each.name), rows.mediaSpaceId});
            // The join gives a row for each place of the file in this space, so a size of 1 rules
            // out both a missing place and a duplicate. It also guards the calls to first() that
            // follow.
            QVERIFY2(place.size() == 1, context);
            const QFileInfo onDisk(QDir(spaceRoot).filePath(place.first().at(1).toString()));
            // Canonical paths resolve links and relative parts, so two spellings of the same file
            // compare as equal.
            QCOMPARE(onDisk.canonicalFilePath(), QFileInfo(QDir(m_library).filePath(each.media)).canonicalFilePath());
            QCOMPARE(place.first().at(0).toLongLong(), onDisk.size());
            // The space is built with the id 1 here, whatever id the database gave it, so the uuid
            // must not depend on the id.
            QCOMPARE(place.first().at(2).toString(), Testing::DemoLibrary::mediaSpace(m_library, 1).uuid().toString());
            QCOMPARE(place.first().at(3).toInt(), 1);
            // A still has an image row that points to its asset and no clip, so the clip checks
            // below do not apply to it.
            if (each.kind == Testing::DemoLibrary::Item::Kind::Image) {
                QCOMPARE(
                    db.value(QStringLiteral("SELECT asset_id FROM corvanel.images WHERE image_id = ?"), {rows.imageId})
                        .toInt(),
                    rows.assetIds.value(each.name));
                continue;
            }

            const int clip = rows.clipIds.value(each.name);
            // The name is not in the clips table itself but in the metadata row that the clip
            // points to.
            QCOMPARE(db.value(QStringLiteral("SELECT m.clipname FROM corvanel.clips c JOIN corvanel.clip_meta_data m "
                                             "ON m.clip_meta_id = c.clip_meta_id WHERE c.clip_id = ?"),
                              {clip})
                         .toString(),
                     each.name);
            QCOMPARE(db.value(QStringLiteral("SELECT a.thumbnail FROM corvanel.clips c JOIN corvanel.assets a "
                                             "ON a.asset_id = c.asset_id WHERE c.clip_id = ?"),
                              {clip})
                         .toString(),
                     each.thumbnailName());
            // Probes the file that the stored path leads to, so the row's values are measured
            // against the very file it names.
            const QJsonObject probe = probeDemoFile(onDisk.filePath());
            const QJsonObject video = streamOf(probe, QStringLiteral("video"));
            const QJsonObject audio = streamOf(probe, QStringLiteral("audio"));
            const QList<QVariantList> pictures
                = db.rows(QStringLiteral("SELECT width, height, video_frame_rate, timecode_start, timecode_end "
                                         "FROM corvanel.video_essence WHERE clip_id = ? AND file_id = ?"),
                          {clip, rows.fileIds.value(each.name)});
            if (each.kind == Testing::DemoLibrary::Item::Kind::Video) {
                // A video has one picture row for its own clip and file. The check comes before
                // the row is read with first().
                QVERIFY2(pictures.size() == 1, context);
                QCOMPARE(pictures.first().at(0).toInt(), video.value(QStringLiteral("width")).toInt());
                QCOMPARE(pictures.first().at(1).toInt(), video.value(QStringLiteral("height")).toInt());
                // The stored rate begins with the fraction ffprobe reports and may carry more text
                // after it, so the start is compared and not the whole.
                QVERIFY2(pictures.first().at(2).toString().startsWith(
                             video.value(QStringLiteral("r_frame_rate")).toString()),
                         qPrintable(pictures.first().at(2).toString()));
                // The first and last frame's timecodes span the frames ffprobe counts.
                const QString timecode
                    = video.value(QStringLiteral("tags")).toObject().value(QStringLiteral("timecode")).toString();
                // The stored value goes on after the timecode with a colon and more text.
                // Including the colon in the comparison makes sure the frame field ends where
                // ffprobe's does.
                QVERIFY2(pictures.first().at(3).toString().startsWith(timecode + QLatin1Char(':')),
                         qPrintable(pictures.first().at(3).toString()));
                // Timecodes count whole frames per second, so 30000/1001, about 29.97, is rounded
                // to 30 before it is used as the rate.
                const int rounded = qRound(rateValue(video.value(QStringLiteral("r_frame_rate")).toString()));
                // The first 11 characters are the plain timecode. One is added because the stored
                // end is the last frame itself: from 10:00:00:00 to 10:00:03:24 at 25 is 900099 -
                // 900000 + 1 = 100 frames.
                const qint64 span = timecodeFrames(pictures.first().at(4).toString().left(11), rounded)
                    - timecodeFrames(pictures.first().at(3).toString().left(11), rounded) + 1;
                QCOMPARE(span, qint64(video.value(QStringLiteral("nb_frames")).toString().toInt()));
            } else {
                // The sound alone must not have a picture row at all.
                QVERIFY2(pictures.isEmpty(), context);
            }
            // One sound essence per channel, as long as the file's sound.
            const QList<QVariantList> sound = db.rows(
                QStringLiteral("SELECT channel, rate, sample_count FROM corvanel.audio_essence WHERE clip_id = ? "
                               "ORDER BY channel"),
                {clip});
            // The number of rows must equal the number of channels in the file, so a stereo file
            // has two.
            QCOMPARE(sound.size(), audio.value(QStringLiteral("channels")).toInt());
            for (const QVariantList& channel : sound) {
                QCOMPARE(channel.at(1).toInt(), audio.value(QStringLiteral("sample_rate")).toString().toInt());
                // The length follows from samples divided by rate, for example 192000 / 48000 = 4
                // seconds, and may differ from the stream's length by less than 0.05 seconds.
                const double seconds = channel.at(2).toDouble() / channel.at(1).toDouble();
                QVERIFY2(qAbs(seconds - secondsOf(audio)) < 0.05, qPrintable(QString::number(seconds)));
            }
            // The table holds the bare file name, so the folder part of the item's proxy path is
            // cut off before comparing.
            QCOMPARE(db.value(QStringLiteral("SELECT p.filename FROM corvanel.link_clips_proxies l JOIN "
                                             "corvanel.proxy_files p ON p.proxy_file_id = l.proxy_file_id "
                                             "WHERE l.clip_id = ?"),
                              {clip})
                         .toString(),
                     QFileInfo(each.proxy).fileName());
        }

        // The recording's chunks: one capture, one chunk group, in the order their timecodes run, each
        // beginning where the one before ended.
        const QList<QVariantList> chunks = db.rows(
            QStringLiteral("SELECT m.clipname, l.chunk_index, lg.chain_id FROM corvanel.link_chunk_groups_files l "
                           "JOIN corvanel.link_chains_groups lg ON lg.chunk_group_id = l.chunk_group_id "
                           "JOIN corvanel.clips c ON c.clip_id = l.clip_id "
                           "JOIN corvanel.clip_meta_data m ON m.clip_meta_id = c.clip_meta_id "
                           "WHERE l.chunk_group_id = (SELECT chunk_group_id FROM corvanel.link_chunk_groups_files "
                           "WHERE clip_id = ?) ORDER BY l.chunk_index"),
            {rows.clipIds.value(QStringLiteral("demo-recording-11"))});
        // The inner query finds the group through demo-recording-11 and the outer one lists the
        // whole group, so the second row is the clip that shares it.
        QCOMPARE(chunks.size(), 2);
        // Column 2 is the chain id; equal values put both chunks in the same capture.
        QCOMPARE(chunks.at(0).at(2), chunks.at(1).at(2));
        // Below zero means that no chunk has been read yet, so the first one has nothing to be
        // compared with.
        qint64 expectedStart = -1;
        for (const QVariantList& chunk : chunks) {
            const QJsonObject video = streamOf(
                probeDemoFile(QDir(m_library).filePath(item(chunk.at(0).toString()).media)), QStringLiteral("video"));
            const int rounded = qRound(rateValue(video.value(QStringLiteral("r_frame_rate")).toString()));
            // The start is read from the file's own timecode tag, so the order given by the
            // database is tested against the files.
            const qint64 start = timecodeFrames(
                video.value(QStringLiteral("tags")).toObject().value(QStringLiteral("timecode")).toString(), rounded);
            if (expectedStart >= 0)
                QCOMPARE(start, expectedStart);
            // The start plus the frame count is the frame after the last one. A chunk of 100
            // frames from 10:00:00:00 at 25 gives 900000 + 100 = 900100, which is 10:00:04:00, and
            // the next chunk must begin there.
            expectedStart = start + video.value(QStringLiteral("nb_frames")).toString().toInt();
        }

        // A few log entries on the demo captures.
        QVERIFY(rows.logEntryIds.size() >= 3);
        // A log entry refers to its capture by chain id, so that id must be among the capture ids
        // of the rows.
        for (int id : rows.logEntryIds) {
            const int chain
                = db.value(QStringLiteral("SELECT chain_id FROM corvanel.logging WHERE log_entry_id = ?"), {id})
                      .toInt();
            QVERIFY2(rows.captureIds.values().contains(chain), qPrintable(QString::number(id)));
        }

        // The demo user is given the space, browsable, rooted at the library's media folder.
        QTemporaryDir config;
        // The settings go to a temporary folder that is deleted with its object, so the user's own
        // settings stay untouched. The addresses of the admin and the metadata service are both
        // read from this file below.
        QVERIFY(cluster.writeProgramSettings(config.path()));
        QSettings settings(config.filePath(QStringLiteral("Corvanel/Rizive.ini")), QSettings::IniFormat);
        QList<Quarn::MediaSpaceData> spaces;
        {
            // The client below is given no address, so the placement has to stand while it is
            // called; the block ends it right after the answer is in.
            const Testing::ServicePlacement admin(
                Quarn::Service::Admin,
                Services::ServiceLocations::parse(settings.value(QStringLiteral("admin-host")).toString()));
            spaces = Admin::JSONClient(cluster.demoUser(), cluster.demoPassword()).getUserMediaSpaces();
        }
        // The user may be given other spaces as well, which the loop passes over. Without the flag
        // a missing demo space would go unnoticed, because no comparison would run.
        bool listed = false;
        for (const Quarn::MediaSpaceData& space : spaces) {
            if (space.name() != QLatin1String("Demo media"))
                continue;
            listed = true;
            QCOMPARE(space.id(), rows.mediaSpaceId);
            QVERIFY(space.isBrowse());
            QCOMPARE(QFileInfo(space.localPath()).canonicalFilePath(),
                     QFileInfo(QDir(m_library).filePath(QStringLiteral("media"))).canonicalFilePath());
        }
        QVERIFY(listed);

        // The metadata service hands out each clip's record, its file at its place in the space.
        const Services::ServiceLocation metadata
            = Services::ServiceLocations::parse(settings.value(QStringLiteral("metadata-host")).toString());
        // The port comes from the settings; the cluster's service is reached on the local machine.
        SyncHttp http(QStringLiteral("127.0.0.1"), SyncHttp::Scheme::Http, metadata.port);
        for (const Testing::DemoLibrary::Item& each : qAsConst(m_items)) {
            if (each.kind == Testing::DemoLibrary::Item::Kind::Image)
                continue;
            QByteArray reply;
            // With this content type the reply is a QVariant written by QDataStream and not JSON
            // text, which is why it is read through a stream below.
            QVERIFY2(http.syncGet(QStringLiteral("/clips/%1").arg(rows.clipIds.value(each.name)), reply,
                                  QStringLiteral("application/x-qvariant")),
                     qPrintable(each.name));
            // No stream version is set, so the service has to write with the same default version.
            QDataStream stream(reply);
            QVariant value;
            stream >> value;
            Quarn::ClipData clip;
            QVERIFY(clip.fromJSON(value));
            QCOMPARE(clip.clipID(), rows.clipIds.value(each.name));
            QCOMPARE(clip.metadata().clipName(), each.name);
            QCOMPARE(clip.assetData().thumbnail(), each.thumbnailName());
            // The file hangs on the picture essence of a video and on the sound essence of a
            // sound. Unlike first(), value(0) gives a default essence for an empty list, so a
            // missing one does not read out of range.
            const Quarn::FileLocationData file = each.kind == Testing::DemoLibrary::Item::Kind::Video
                ? clip.videoEssences().value(0).fileLocation()
                : clip.audioEssences().value(0).fileLocation();
            QCOMPARE(file.fileID(), rows.fileIds.value(each.name));
            QCOMPARE(file.locations().size(), 1);
            // Joining the folder of the space with the path in the record must give the path of
            // the item's media file.
            QCOMPARE(QDir(spaceRoot).filePath(file.locations().first().userPath()),
                     QDir(m_library).filePath(each.media));
            QCOMPARE(clip.audioEssences().size(), each.channels);
            // The program looks the sound's name up in its encoding catalogue.
            for (const Quarn::AudioEssenceData& audio : clip.audioEssences())
                QCOMPARE(audio.encoding().internalName(), Media::AudioEncoding::pcm16le().internalName());
        }
    }

    // The cluster's search service finds the demo clips: a quick search by a name or a part of one, and
    // the browse of the demo media space, which finds its still as well, as an image.
    void searchFindsDemoClips_data()
    {
        // The text a user would type and the names expected for it, in name order. An empty text
        // marks the row that browses the space, whose names are filled in by the test itself.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("whole name") << QStringLiteral("demo-counter-07") << QStringList{"demo-counter-07"};
        QTest::newRow("part of names") << QStringLiteral("recording")
                                       << QStringList{"demo-recording-11", "demo-recording-12"};
        QTest::newRow("other case") << QStringLiteral("DEMO-BARS") << QStringList{"demo-bars-05"};
        QTest::newRow("no such clip") << QStringLiteral("demo-nothing-99") << QStringList();
        // Empty: the browse of the media space, every file of the library.
        QTest::newRow("media space") << QString() << QStringList();
    }
    void searchFindsDemoClips()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        if (!Testing::Peers::amqp().isValid() || !Testing::Peers::mysql().isValid())
            return;
        // Runs once for each row of the table, so every search has a freshly started cluster over
        // the same database.
        Testing::StandInCluster cluster;
        cluster.setFilesFolder(QDir(m_library).filePath(QStringLiteral("files")));
        QVERIFY2(cluster.start(), qPrintable(cluster.errorText()));
        const quint16 port = searchPort(cluster);
        // Port 0 means that discovery did not name a search service.
        QVERIFY(port > 0);
        if (typed.isEmpty()) {
            for (const Testing::DemoLibrary::Item& each : qAsConst(m_items))
                names.append(each.name);
            // Sorted because the hits arrive in ascending order of name and the lists are compared
            // position by position.
            names.sort();
            const Quarn::MediaSpaceData space
                = Testing::DemoLibrary::mediaSpace(m_library, cluster.demoLibraryRows().mediaSpaceId);
            // Compared without filtering: the space has to hold the library's files and nothing
            // else.
            QCOMPARE(searchNames(port, Search::Description(space)), names);
            // The same browse, reduced to image hits, must give the one still by its id.
            QCOMPARE(searchImageIds(port, Search::Description(space)), QList<int>{cluster.demoLibraryRows().imageId});
            return;
        }
        // Passes an empty configuration of custom metadata, as the typed words are meant for the
        // clip names.
        QStringList found = searchNames(port, Search::Description(typed, Quarn::CustomMetaDataConfigurationData()));
        // Other tests of the run may hold clips of their own: only the demo library's count here.
        found.erase(std::remove_if(found.begin(), found.end(),
                                   [](const QString& name) { return !name.startsWith(QLatin1String("demo-")); }),
                    found.end());
        // Removing names keeps the order of the rest, so this still checks the sorting.
        QCOMPARE(found, names);
    }

    // The demo project's sequences each own their entries (numbered in their order, no entry shared),
    // the markers of "Demo cut" name entries of it, and an entry takes the change a client sends.
    void demoSequencesOwnTheirEntries()
    {
        if (!Testing::Peers::amqp().isValid() || !Testing::Peers::mysql().isValid())
            return;
        Testing::StandInCluster cluster;
        cluster.setFilesFolder(QDir(m_library).filePath(QStringLiteral("files")));
        QVERIFY2(cluster.start(), qPrintable(cluster.errorText()));
        SyncHttp http(QStringLiteral("127.0.0.1"), SyncHttp::Scheme::Http, cluster.metadataService().port());
        // A failed request gives a null document, whose object and array are both empty. The loop
        // below takes that as the sign that there is no such sequence.
        const auto read = [&http](const QString& path) {
            QByteArray reply;
            return http.syncGet(path, reply) ? QJsonDocument::fromJson(reply) : QJsonDocument();
        };
        // Filled while the sequences are walked: the ids by name, all entry ids seen so far, and
        // the entry ids of each sequence.
        QMap<QString, int> sequenceIds;
        QSet<int> entryIds;
        QMap<int, QSet<int>> entriesOf;
        // Counts up from 1 until the service has no sequence of that id, so the ids must follow
        // each other without a gap. A sequence behind a gap would be missed here and then be
        // absent from the list of names checked after the loop.
        for (int id = 1;; ++id) {
            const QJsonObject sequence = read(QStringLiteral("/sequences/%1").arg(id)).object();
            if (sequence.isEmpty())
                break;
            sequenceIds.insert(sequence.value(QStringLiteral("name")).toString(), id);
            const QJsonArray entries = sequence.value(QStringLiteral("entries")).toArray();
            QCOMPARE(entries.size(), 3);
            for (int index = 0; index < entries.size(); ++index) {
                const QJsonObject entry = entries.at(index).toObject();
                QCOMPARE(entry.value(QStringLiteral("sequence_id")).toInt(), id);
                QCOMPARE(entry.value(QStringLiteral("sequence_index")).toInt(), index);
                const int entryId = entry.value(QStringLiteral("sequence_entry_id")).toInt();
                // The set spans all sequences, so an entry that two of them share is caught at its
                // second appearance.
                QVERIFY2(!entryIds.contains(entryId), qPrintable(QString::number(entryId)));
                entryIds.insert(entryId);
                entriesOf[id].insert(entryId);
                // An entry fetched by its own id must be the same object, field by field, as the
                // one inside its sequence.
                QCOMPARE(read(QStringLiteral("/sequence_entries/%1").arg(entryId)).object(), entry);
            }
        }
        // A QMap returns its keys sorted, so the expected names are in sorted order and not in
        // order of id. The comparison also fixes the number of sequences at three.
        QCOMPARE(sequenceIds.keys(), (QStringList{"Demo cut", "Demo cut (bob)", "Demo cut (mine)"}));

        const int demoCut = sequenceIds.value(QStringLiteral("Demo cut"));
        const QJsonArray markers = read(QStringLiteral("/sequence_markers?sequence_id=%1").arg(demoCut)).array();
        // The count comes first, because an empty answer would let the loop over the markers pass
        // without checking anything.
        QCOMPARE(markers.size(), 3);
        for (const QJsonValue& marker : markers)
            QVERIFY(entriesOf.value(demoCut).contains(
                marker.toObject().value(QStringLiteral("sequence_entry_id")).toInt()));

        // Whichever entry the set yields first will do, as QSet has no fixed order. The value is
        // copied before the temporary set is gone, and the set holds three ids by the checks
        // above.
        const int changed = *entriesOf.value(demoCut).cbegin();
        QByteArray reply;
        // The body holds just the field to change. The entry is then fetched again, so the test
        // sees what the service kept and not merely that it accepted the request.
        QVERIFY(http.syncPut(QStringLiteral("/sequence_entries/%1").arg(changed), R"({"comment":"changed"})", reply));
        QCOMPARE(read(QStringLiteral("/sequence_entries/%1").arg(changed))
                     .object()
                     .value(QStringLiteral("comment"))
                     .toString(),
                 QStringLiteral("changed"));
        // A change to an entry that does not exist must be refused, not answered as if it had
        // worked.
        QVERIFY(!http.syncPut(QStringLiteral("/sequence_entries/99999"), R"({"comment":"x"})", reply));
    }
};

RIZIVE_TEST(DemoLibraryTest)
#include "DemoLibraryTest.moc"
