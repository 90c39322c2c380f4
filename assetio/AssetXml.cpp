/*
 * Writes assets as an XML document and reads such documents back into clips and asset records.
 * Writing goes top down: assetsToXML() makes the root, and the writers for clips, images and files
 * append their own element to the parent they are given, sharing the helpers for details,
 * locations and custom values. The export options are checked inside those helpers, so callers may
 * call them unconditionally. Clips are read by one template that works on either a light tree or a
 * DOM document, whereas files and images are read from the DOM only.
 */
#include "assetio/AssetXml.h"

#include "assetio/AssetIOLogging.h"
#include "assetio/CellText.h"
#include "assetio/LogEntryExport.h"
#include "assetio/LogEntryImport.h"
#include "assetio/XmlRecordReaders.h"
#include "core/xml/XmlBuilders.h"
#include "core/xml/XmlReaders.h"
#include "media/time/TimecodePeriod.h"
#include "records/base/ResourceLocation.h"
#include "records/clip/ClipData.h"
#include "services/discovery/ServiceMonitor.h"

#include <QtCore/QDebug>
#include <QtCore/QSet>
#include <QtNetwork/QHostAddress>

#include <algorithm>

namespace AssetIO {

namespace {

// Where the files service listens when discovery names no port.
constexpr quint16 defaultFilesServerPort = 12010;

// The frame rate is always written here; the option that can leave it out of the CSV cells has no
// effect on this element.
void appendTimecodeElement(QDomDocument& document, const QDomNode& parent, const QString& tag,
                           const Media::Timecode& timecode)
{
    appendXmlTextElement(document, parent, tag, timecodeText(timecode, true));
}

// A hash that is already text (hexadecimal, as the servers keep it) is written as it is; raw bytes
// are written as hexadecimal, so the document never holds bytes that are no text.
QString hashText(const QByteArray& hash)
{
    // Accepts the bytes 0x21 to 0x7e, so a space or a control byte already counts as raw. The text
    // "9f3a" stays as it is, while the two bytes 0x00 0xff become "00ff". An empty hash passes the
    // test and gives empty text.
    const bool printable = std::all_of(hash.cbegin(), hash.cend(), [](char c) { return c > 0x20 && c < 0x7f; });
    return printable ? QString::fromLatin1(hash) : QString::fromLatin1(hash.toHex());
}

// Appends the file element unless a file of that id was written for this clip already.
void appendClipFile(QDomDocument& document, QDomNode parent, const Quarn::EssenceData& essence, QSet<int>& writtenFiles,
                    const ExportOptions& options)
{
    // Video, audio and data tracks often lie in one file. If the video and two audio tracks all
    // have file 12, its element appears once, below the video. Ids of 0 or less cannot tell files
    // apart, so those files are written each time.
    const int fileID = essence.fileIDOrFileRecord();
    if (fileID > 0) {
        if (writtenFiles.contains(fileID))
            return;
        writtenFiles.insert(fileID);
    }
    fileToXML(document, parent, essence.fileLocation(), options);
}

QList<Quarn::AssetData> assetsFromXML(const QDomDocument& document, const QString& tag, bool logComments)
{
    QList<Quarn::AssetData> assets;
    // Finds elements at any depth, so a search for "file" also returns the files nested in clips
    // and images.
    const QDomNodeList elements = document.elementsByTagName(tag);
    for (int i = 0; i < elements.count(); ++i) {
        const QDomElement element = elements.item(i).toElement();
        Quarn::AssetData asset;
        const QString comment = elementText(element, QStringLiteral("comments"));
        // Null and empty differ: a null text leaves the comment unset, an empty one is stored as
        // an empty comment.
        if (!comment.isNull()) {
            asset.setComment(comment);
            if (logComments)
                qCDebug(lcImport) << "comments" << comment.left(64);
        }
        const QDomElement custom = childElementNamed(element, QStringLiteral("custom"));
        if (!custom.isNull())
            asset.setCustom(customFromXML(custom));
        // Appended even when the element had neither comment nor custom values, so entry i of the
        // list belongs to element i of the document.
        assets.append(asset);
    }
    return assets;
}

// Every "clip" element of the document, in document order, with its log entries and markers.
template <class Road> QList<ClipBundle> clipsFromRoad(const Road& road)
{
    // Read once for the whole document; the log entry and marker readers are given it with each
    // clip.
    const int version = road.version();
    QList<ClipBundle> bundles;
    road.eachInDocument(QStringLiteral("clip"), [&road, &bundles, version](const typename Road::Element& element) {
        ClipBundle bundle;
        Quarn::ClipData& clip = bundle.clip;
        // The index has to list every tag asked for below, so a new text field needs its tag added
        // here as well as its own lookup.
        const typename Road::Index below
            = road.index(element,
                         {QLatin1String("clipname"), QLatin1String("comments"), QLatin1String("scene"),
                          QLatin1String("take"), QLatin1String("project"), QLatin1String("tape"),
                          QLatin1String("video"), QLatin1String("logentries"), QLatin1String("markers")});
        const auto textOf = [&below](const char* tag) { return below.text(QLatin1String(tag)); };
        // The same rule for the six texts: null means leave the field alone, and an empty text is
        // still stored.
        QString text = textOf("clipname");
        if (!text.isNull())
            clip.metadata().setClipName(text);
        text = textOf("comments");
        if (!text.isNull())
            clip.assetData().setComment(text);
        text = textOf("scene");
        if (!text.isNull())
            clip.metadata().setScene(text);
        text = textOf("take");
        if (!text.isNull())
            clip.metadata().setTake(text);
        text = textOf("project");
        if (!text.isNull())
            clip.capture().setProject(text);
        text = textOf("tape");
        if (!text.isNull())
            clip.capture().setTape(text);
        // Looked up from the clip element itself and not through the index, because the export
        // also writes custom elements inside the file elements nested in a clip.
        const auto custom = road.childNamed(element, QStringLiteral("custom"));
        if (!Road::isNull(custom))
            clip.assetData().setCustom(customFromRoad(road, custom));
        // Only a single video element is used; with none or several the clip gets no video
        // essence.
        if (below.count(QLatin1String("video")) == 1) {
            // The name is searched below the video element, as the export nests it deeper, inside
            // the file and its location.
            const QString fileName = road.textBelow(below.first(QLatin1String("video")), QStringLiteral("filename"));
            if (!fileName.isNull())
                addVideoEssenceAt(clip, fileName);
        }
        // As with the video, two or more such lists in one clip are passed over rather than
        // merged.
        if (below.count(QLatin1String("logentries")) == 1)
            bundle.logEntries += logEntriesFromRoad(road, below.first(QLatin1String("logentries")), version);
        // Markers join the log entries: the import code handles one list per clip.
        if (below.count(QLatin1String("markers")) == 1)
            bundle.logEntries += markersFromRoad(road, below.first(QLatin1String("markers")), version);
        // Each clip element gives one bundle, even if nothing in it was recognized.
        bundles.append(bundle);
    });
    return bundles;
}

} // namespace

QByteArray assetsToXML(const QList<ClipBundle>& clipBundles, const QList<Quarn::ImageEssenceData>& imageEssences,
                       const QList<Quarn::FileLocationData>& fileLocations,
                       const QList<Quarn::LogEntryData>& logEntries, const ExportOptions& options)
{
    // Document order is clips, images, files, then the log entries that are given on their own;
    // entries of a clip are written inside that clip.
    QDomDocument document;
    const QDomElement root = createRootElement(document);
    for (const ClipBundle& bundle : clipBundles)
        clipToXML(document, root, bundle.clip, bundle.logEntries, bundle.markers, options);
    for (const Quarn::ImageEssenceData& image : imageEssences)
        imageToXML(document, root, image, options);
    for (const Quarn::FileLocationData& file : fileLocations)
        fileToXML(document, root, file, options);
    for (const Quarn::LogEntryData& entry : logEntries)
        logEntryToXML(document, root, entry, options);
    return xmlDocumentBytes(document, QStringLiteral("UTF-8"));
}

QDomElement createRootElement(QDomDocument& document)
{
    // The document is passed twice, as the maker of the element and as its parent. The version
    // attribute is the one xmlVersion() reads back.
    return appendXmlAttributeElement(document, document, QStringLiteral("quarn"), QStringLiteral("version"),
                                     QStringLiteral("2"));
}

void clipToXML(QDomDocument& document, QDomNode parent, const Quarn::ClipData& clip,
               const QList<Quarn::LogEntryData>& logEntries, const QList<Quarn::OldCaptureMarker>& markers,
               const ExportOptions& options)
{
    // The element is attached to its parent first and filled afterwards, so its children appear in
    // the order of the calls below.
    QDomElement element = appendXmlElement(document, parent, QStringLiteral("clip"));
    appendXmlTextElement(document, element, QStringLiteral("clipname"), clip.metadata().clipName());
    // Empty text when the clip has no proxy file.
    appendXmlTextElement(document, element, QStringLiteral("proxy"), proxyUrl(clip));
    assetDetailsToXML(document, element, clip.assetData(), options, int(clip.statusFlags()));
    appendXmlTextElement(document, element, QStringLiteral("scene"), clip.metadata().scene());
    appendXmlTextElement(document, element, QStringLiteral("take"), clip.metadata().take());
    appendXmlTextElement(document, element, QStringLiteral("project"), clip.capture().project());
    appendXmlTextElement(document, element, QStringLiteral("tape"), clip.capture().tape());
    appendXmlDateTimeElement(document, element, QStringLiteral("captured"), clip.metadata().captured());
    const Media::Timecode start = clip.timecodeStart();
    const Media::Timecode end = clip.timecodeEnd();
    appendTimecodeElement(document, element, QStringLiteral("timecode_start"), start);
    appendTimecodeElement(document, element, QStringLiteral("timecode_in"), clip.metadata().timecodeIn());
    appendTimecodeElement(document, element, QStringLiteral("timecode_out"), clip.metadata().timecodeOut());
    appendTimecodeElement(document, element, QStringLiteral("timecode_end"), end);
    // The length is counted in frames and turned back into a timecode at the start's frame rate,
    // so that rate also labels the duration.
    const qint64 durationFrames = Media::TimecodePeriod::framesBetween(start, end);
    appendTimecodeElement(document, element, QStringLiteral("duration"),
                          Media::Timecode::fromFrameCount(durationFrames, start.frameRate()));

    // Shared by the video, audio and data parts of this one clip. It starts empty for each clip,
    // so a file used by two clips is written in both.
    QSet<int> writtenFiles;
    if (!clip.videoEssences().isEmpty()) {
        const Quarn::VideoEssenceData& video = clip.videoEssences().first();
        QDomElement videoElement = appendXmlElement(document, element, QStringLiteral("video"));
        appendXmlNumberElement(document, videoElement, QStringLiteral("width"), video.width());
        appendXmlNumberElement(document, videoElement, QStringLiteral("height"), video.height());
        appendXmlTextElement(document, videoElement, QStringLiteral("framerate"), video.frameRate().toRationalString());
        appendXmlTextElement(document, videoElement, QStringLiteral("display_aspect_ratio"),
                             video.aspectRatio().toString());
        // Prefers the name of the known encoding and falls back to the raw codec text when the
        // encoding is null or has no name.
        QString codec = video.encoding().isNull() ? QString() : video.encoding().name();
        if (codec.isEmpty())
            codec = video.videoCodec();
        appendXmlTextElement(document, videoElement, QStringLiteral("codec"), codec);
        appendClipFile(document, videoElement, video, writtenFiles, options);
    }
    if (!clip.audioEssences().isEmpty()) {
        const Quarn::AudioEssenceData& audio = clip.audioEssences().first();
        QDomElement audioElement = appendXmlElement(document, element, QStringLiteral("audio"));
        // The track count covers all audio essences, while bits, sample rate and compression
        // describe the first one only.
        appendXmlNumberElement(document, audioElement, QStringLiteral("tracks"), clip.audioEssences().size());
        appendXmlNumberElement(document, audioElement, QStringLiteral("bits"), int(audio.bitDepth()));
        appendXmlNumberElement(document, audioElement, QStringLiteral("samplerate"), int(audio.sampleRate()));
        // An encoding that was not recognized still leaves a trace: its compression text is
        // written in upper case instead of a display name.
        const QString compression = audio.encoding() == Media::AudioEncoding::unknown()
            ? audio.compression().toUpper()
            : audio.encoding().packingDisplayName();
        appendXmlTextElement(document, audioElement, QStringLiteral("compression"), compression);
        // Goes through all tracks, not just the first, because they may lie in different files;
        // appendClipFile() drops the repeats.
        for (const Quarn::AudioEssenceData& essence : clip.audioEssences())
            appendClipFile(document, audioElement, essence, writtenFiles, options);
    }
    if (!clip.dataEssences().isEmpty()) {
        QDomElement dataElement = appendXmlElement(document, element, QStringLiteral("data"));
        appendXmlNumberElement(document, dataElement, QStringLiteral("tracks"), clip.dataEssences().size());
        for (const Quarn::DataEssenceData& essence : clip.dataEssences())
            appendClipFile(document, dataElement, essence, writtenFiles, options);
    }
    logEntriesToXML(document, element, logEntries, options);
    captureMarkersToXML(document, element, markers, options);
}

void imageToXML(QDomDocument& document, QDomNode parent, const Quarn::ImageEssenceData& image,
                const ExportOptions& options)
{
    QDomElement element = appendXmlElement(document, parent, QStringLiteral("image"));
    // The Proxy bit is set by hand, so the status text comes out the same whether or not the
    // location has that bit; fileToXML() does likewise.
    assetDetailsToXML(document, element, image.assetData(), options,
                      image.fileLocation().statusFlags() | Quarn::FileLocationData::Proxy);
    appendXmlNumberElement(document, element, QStringLiteral("width"), image.size().width());
    appendXmlNumberElement(document, element, QStringLiteral("height"), image.size().height());
    appendXmlTextElement(document, element, QStringLiteral("preview"), thumbnailUrl(image.thumbnail()));
    // The nested file element carries its own status, comment and custom values, from the file's
    // asset record and not the image's.
    fileToXML(document, element, image.fileLocation(), options);
}

void fileToXML(QDomDocument& document, QDomNode parent, const Quarn::FileLocationData& fileLocation,
               const ExportOptions& options)
{
    // Clips, images and the plain file list all write their files through here, so this one option
    // removes file elements from the whole document.
    if (!options.includeFiles)
        return;
    const Quarn::FileData& file = fileLocation.fileData();
    QDomElement element = appendXmlElement(document, parent, QStringLiteral("file"));
    assetDetailsToXML(document, element, file.assetData(), options,
                      fileLocation.statusFlags() | Quarn::FileLocationData::Proxy);
    appendXmlTextElement(document, element, QStringLiteral("type"), file.type().name());
    // Goes through hashText() because a hash may be held as raw bytes, which XML text cannot
    // carry.
    appendXmlTextElement(document, element, QStringLiteral("hash"), hashText(file.hash()));
    appendXmlDateTimeElement(document, element, QStringLiteral("created"), file.created());
    appendXmlDateTimeElement(document, element, QStringLiteral("modified"), file.modified());
    appendXmlTextElement(document, element, QStringLiteral("size"), QString::number(file.fileSize()));
    // Current and gone locations have separate options and separate tags but the same inner
    // layout. An empty list writes no element.
    if (options.includeLocations && !fileLocation.locations().isEmpty())
        locationsToXML(document, element, fileLocation.locations(), QStringLiteral("location"));
    if (options.includeGoneLocations && !fileLocation.goneLocations().isEmpty())
        locationsToXML(document, element, fileLocation.goneLocations(), QStringLiteral("gone_location"));
    if (options.includeBackups) {
        for (const Quarn::BackupLocationData& backup : fileLocation.backupLocations()) {
            QDomElement backupElement = appendXmlElement(document, element, QStringLiteral("backup"));
            appendXmlTextElement(document, backupElement, QStringLiteral("type"),
                                 backup.isTape() ? QStringLiteral("tape") : QStringLiteral("disk"));
            appendXmlTextElement(document, backupElement, QStringLiteral("tag"), backup.tag());
            appendXmlTextElement(document, backupElement, QStringLiteral("path"), backup.path());
            appendXmlDateTimeElement(document, backupElement, QStringLiteral("date"), backup.when());
            // Only tape backups have this element; tapes "T1" and "T2" are written as "T1,T2".
            if (backup.isTape())
                appendXmlTextElement(document, backupElement, QStringLiteral("tapes"),
                                     backup.tapes().join(QLatin1Char(',')));
        }
    }
}

void assetDetailsToXML(QDomDocument& document, QDomElement element, const Quarn::AssetData& assetRecord,
                       const ExportOptions& options, int statusFlags)
{
    // This option outranks the one for custom metadata: with details off, custom values are left
    // out even if they are asked for.
    if (!options.includeAssetDetails)
        return;
    appendXmlTextElement(document, element, QStringLiteral("status"), Quarn::FileLocationData::statusText(statusFlags));
    appendXmlTextElement(document, element, QStringLiteral("comments"), assetRecord.comment());
    appendXmlTextElement(document, element, QStringLiteral("thumbnail"), thumbnailUrl(assetRecord.thumbnail()));
    if (options.includeCustomMetadata)
        customToXML(document, element, assetRecord, options.assetFieldNames);
}

void locationsToXML(QDomDocument& document, QDomElement element, const QList<Quarn::LocationData>& locations,
                    const QString& tagName)
{
    // Writes one element per location straight into the parent, without a surrounding list
    // element. The media space's name and id are grouped in an element of their own, apart from
    // the file's name, path and user.
    for (const Quarn::LocationData& location : locations) {
        QDomElement locationElement = appendXmlElement(document, element, tagName);
        QDomElement space = appendXmlElement(document, locationElement, QStringLiteral("mediaspace"));
        appendXmlTextElement(document, space, QStringLiteral("name"), location.mediaSpaceName());
        appendXmlTextElement(document, space, QStringLiteral("id"),
                             location.mediaSpaceUuid().toString(QUuid::WithoutBraces));
        appendXmlTextElement(document, locationElement, QStringLiteral("filename"), location.userFileName());
        appendXmlTextElement(document, locationElement, QStringLiteral("path"), location.userPath());
        appendXmlTextElement(document, locationElement, QStringLiteral("user"), location.userName());
    }
}

void customToXML(QDomDocument& document, QDomElement element, const Quarn::CustomSystemData& record,
                 const QMap<QString, QString>& fieldNames)
{
    // A record without custom values gets no "custom" element at all, not an empty one.
    const QVariantMap& values = record.custom();
    if (values.isEmpty())
        return;
    QDomElement custom = appendXmlElement(document, element, QStringLiteral("custom"));
    // Walks the values the record has, in key order, unlike the CSV lines, which walk the names in
    // the options. A value without a known name is therefore still written here.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        QDomElement field = appendXmlAttributeElement(document, custom, QStringLiteral("customfield"),
                                                      QStringLiteral("id"), it.key());
        // The id attribute identifies the field, and the user name is added for readers. If the
        // name is missing, the field is written without it and a warning is logged.
        if (fieldNames.contains(it.key()))
            field.setAttribute(QStringLiteral("username"), xmlSafeText(fieldNames.value(it.key())));
        else
            qCWarning(lcExport) << "AssetIO::customToXML: no custom field name supplied for" << it.key().left(64);
        const QVariant& value = it.value();
        // Lists are written by length: one entry becomes plain text, just like a single value, and
        // an empty list gives an empty field. "red" and "blue" become two "value" elements, so an
        // entry may hold a comma without being split.
        if (value.userType() == QMetaType::QStringList || value.userType() == QMetaType::QVariantList) {
            const QStringList items = value.toStringList();
            if (items.size() == 1) {
                appendXmlText(document, field, items.first());
            } else if (items.isEmpty()) {
                appendXmlText(document, field, QString());
            } else {
                for (const QString& item : items)
                    appendXmlTextElement(document, field, QStringLiteral("value"), item);
            }
        } else {
            appendXmlText(document, field, value.toString());
        }
    }
}

// Asks the service monitor anew on each call, so links follow a files service that has moved since
// the last export.
QString filesServerUrl()
{
    ServiceMonitor* monitor = ServiceMonitor::instance();
    const ServiceHost host = monitor->firstService(Quarn::Service::FilesHttp);
    // Port 0 stands for both "no such service" and "service without a port"; the two cases share
    // the default port below.
    quint16 port = host.isNull() ? 0 : monitor->servicePort(host.machineId, Quarn::Service::FilesHttp);
    if (port == 0)
        port = defaultFilesServerPort;
    QString address;
    if (!host.address.isNull()) {
        address = host.address.toString();
        // An IPv6 address contains colons, so it needs brackets in a URL to keep the port apart
        // from it.
        if (host.address.protocol() == QAbstractSocket::IPv6Protocol)
            address = QLatin1Char('[') + address + QLatin1Char(']');
    }
    return QStringLiteral("http://%1:%2/").arg(address).arg(port);
}

QString thumbnailUrl(const QString& thumbnailName)
{
    // Without this check the result would be a link to the image folder instead of an empty text.
    if (thumbnailName.isEmpty())
        return QString();
    return filesServerUrl() + ResourceLocation::filePath(ResourceLocation::Images, thumbnailName);
}

QString proxyUrl(const Quarn::ClipData& clip)
{
    // Follows the same rule as thumbnailUrl(): no file name, no link.
    const QString name = clip.proxyFileName();
    if (name.isEmpty())
        return QString();
    return filesServerUrl() + ResourceLocation::filePath(ResourceLocation::Proxy, name);
}

// Gives the clip a video essence of which only the path is known. The parts are built from the
// inside out, each complete before it is handed to the next.
void addVideoEssenceAt(Quarn::ClipData& clip, const QString& userPath)
{
    Quarn::LocationData location;
    // Both ids are set to -1, as a path read from a document has no file or location record to
    // refer to.
    location.setFileID(-1);
    location.setMediaSpaceLocationID(-1);
    location.setUserPath(userPath);
    Quarn::FileLocationData fileLocation;
    fileLocation.addLocation(location);
    Quarn::VideoEssenceData video;
    video.setFileLocation(fileLocation);
    clip.addVideoEssence(video);
}

// An empty result means either a failed read or a document without clips; the error argument is
// what tells them apart.
QList<ClipBundle> clipsFromXML(const QByteArray& bytes, XmlParseError* error)
{
    XmlTree tree;
    QDomDocument document;
    if (!readXml(bytes, tree, document, error))
        return {};
    // After a successful read the content is in the tree or in the DOM document; an empty tree
    // means the document has to be used. Both ways end in clipsFromRoad(), so they apply the same
    // rules.
    return tree.isEmpty() ? clipsFromXML(document) : clipsFromRoad(TreeRoad(tree));
}

QList<ClipBundle> clipsFromXML(const QDomDocument& document)
{
    return clipsFromRoad(DomRoad(document));
}

// Takes the DOM road only, because assetsFromXML() needs elementsByTagName().
QList<Quarn::AssetData> filesFromXML(const QByteArray& bytes, XmlParseError* error)
{
    QDomDocument document;
    if (!readXmlDocument(document, bytes, error))
        return {};
    return filesFromXML(document);
}

QList<Quarn::AssetData> filesFromXML(const QDomDocument& document)
{
    // Includes files nested in clips and images, not just those directly below the root. Their
    // comments are not logged, unlike those of images.
    return assetsFromXML(document, QStringLiteral("file"), false);
}

QList<Quarn::AssetData> imagesFromXML(const QByteArray& bytes, XmlParseError* error)
{
    QDomDocument document;
    if (!readXmlDocument(document, bytes, error))
        return {};
    return imagesFromXML(document);
}

QList<Quarn::AssetData> imagesFromXML(const QDomDocument& document)
{
    return assetsFromXML(document, QStringLiteral("image"), true);
}

// Lets the DOM readers use the same custom value reader as the clips. The road is made without a
// document, as only the given element is read.
QVariantMap customFromXML(const QDomElement& element)
{
    return customFromRoad(DomRoad(), element);
}

int xmlVersion(const QDomDocument& document)
{
    bool ok = false;
    // Base 10 is fixed and the whole text must be a number: "2" gives 2, while "2.0", an empty
    // text or a missing attribute gives 0.
    const int version = document.documentElement().attribute(QStringLiteral("version")).toInt(&ok, 10);
    return ok ? version : 0;
}

} // namespace AssetIO
