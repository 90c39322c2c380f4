/*
 * Turns clips, images and files into the lines of one comma-separated table. Each kind of asset
 * has its own writer, which copies what it knows into an AssetCsvRow and leaves the rest at its
 * defaults; writeAssetCsvRow() then turns the row into cells. The heading list and the cell list
 * are separate and are matched by position alone, so a column has to be added to both at the same
 * place. Custom fields follow the fixed columns, in the key order of the option's name map.
 */
#include "assetio/AssetCsv.h"

#include "assetio/CellText.h"
#include "core/text/CSVReader.h"
#include "records/clip/ClipData.h"

#include <QtCore/QSet>

namespace AssetIO {

namespace {

// Built on the first call and shared afterwards. The texts are not translated, so the heading line
// is the same in every user language.
const QStringList& assetCsvHeadings()
{
    static const QStringList headings = {QStringLiteral("Clipname"),
                                         QStringLiteral("Project"),
                                         QStringLiteral("Tape"),
                                         QStringLiteral("Scene"),
                                         QStringLiteral("Take"),
                                         QStringLiteral("Captured"),
                                         QStringLiteral("Modified"),
                                         QStringLiteral("Media Space"),
                                         QStringLiteral("Status"),
                                         QStringLiteral("File Type"),
                                         QStringLiteral("Video Codec"),
                                         QStringLiteral("Width"),
                                         QStringLiteral("Height"),
                                         QStringLiteral("Aspect Ratio"),
                                         QStringLiteral("Frame Rate"),
                                         QStringLiteral("Audio File Type"),
                                         QStringLiteral("Audio Bit Depth"),
                                         QStringLiteral("Audio Sample Rate"),
                                         QStringLiteral("Start"),
                                         QStringLiteral("End"),
                                         QStringLiteral("Duration"),
                                         QStringLiteral("In"),
                                         QStringLiteral("Out"),
                                         QStringLiteral("Comment")};
    return headings;
}

// An invalid date becomes an empty cell.
QString csvDateTimeText(const QDateTime& dateTime)
{
    return dateTime.isValid() ? dateTime.toString(Qt::ISODate) : QString();
}

// An invalid timecode becomes an empty cell instead of whatever text timecodeText() would make of
// it.
QString csvTimecodeText(const Media::Timecode& timecode, bool withRate)
{
    return timecode.isValid() ? timecodeText(timecode, withRate) : QString();
}

// The cells an image and a file share: the name and status texts of the record's JSON form with
// display values, the file's dates, media spaces and type, and the asset's comment.
AssetCsvRow fileAssetRow(const Quarn::SystemData& record, const Quarn::FileLocationData& location,
                         const Quarn::AssetData& asset)
{
    // Project, tape, scene, take, sizes, video, audio and timecodes are not set here, so they stay
    // empty or 0 unless the caller fills them in.
    AssetCsvRow row;
    // Name and status come from the JSON form under two fixed keys; a key that is absent gives an
    // empty cell, not an error.
    const QVariantMap display = record.toJSON(8).toMap();
    row.clipName = display.value(QStringLiteral("display_name")).toString();
    row.status = display.value(QStringLiteral("status_text")).toString();
    const Quarn::FileData& file = location.fileData();
    row.captured = file.created();
    row.modified = file.modified();
    row.mediaSpaces = mediaSpaceNames(location);
    row.fileType = file.type().name();
    row.comment = asset.comment();
    return row;
}

} // namespace

QByteArray assetsToCSV(const QList<ClipBundle>& clipBundles, const QList<Quarn::ImageEssenceData>& imageEssences,
                       const QList<Quarn::FileLocationData>& fileLocations, const ExportOptions& options)
{
    CSVReader table;
    table.setSeparator(QLatin1Char(','));
    // The heading line must be the first one added, ahead of the asset lines.
    clipsToCSV(table, options);
    for (const ClipBundle& bundle : clipBundles)
        clipToCSV(table, bundle.clip, options);
    for (const Quarn::ImageEssenceData& image : imageEssences)
        imageToCSV(table, image, options);
    for (const Quarn::FileLocationData& file : fileLocations)
        fileToCSV(table, file, options);
    return table.toByteArray(options.includeCsvBom);
}

void clipsToCSV(CSVReader& table, const ExportOptions& options)
{
    if (options.includeCsvComments) {
        table.addComment(QString());
        table.addComment(QStringLiteral("QUARN Export of Assets"));
        table.addComment(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        table.addComment(QString());
    }
    // A copy of the shared list; appending to it detaches, so the custom names never get into the
    // static headings.
    QStringList headings = assetCsvHeadings();
    // values() lists the names in key order, the order in which writeAssetCsvRow() walks the same
    // map. Keys "a" for Director and "b" for Client make them columns 25 and 26.
    if (options.includeCustomMetadata)
        headings += options.assetFieldNames.values();
    table.addLine(headings);
}

void clipToCSV(CSVReader& table, const Quarn::ClipData& clip, const ExportOptions& options)
{
    // Only the first video and the first audio essence are described, since a clip has just one
    // line however many tracks it has.
    AssetCsvRow row;
    row.clipName = clip.metadata().clipName();
    row.project = clip.capture().project();
    row.tape = clip.capture().tape();
    row.scene = clip.metadata().scene();
    row.take = clip.metadata().take();
    row.captured = clip.metadata().captured();
    // The video file's date wins and the audio file's is used only for clips without video; with
    // neither, the cell stays empty.
    if (!clip.videoEssences().isEmpty())
        row.modified = clip.videoEssences().first().fileData().modified();
    else if (!clip.audioEssences().isEmpty())
        row.modified = clip.audioEssences().first().fileData().modified();
    const Quarn::FileLocationData main = clip.primaryFileLocation();
    row.mediaSpaces = mediaSpaceNames(main);
    row.status = Quarn::ClipData::statusFlagsText(clip.statusFlags());
    row.fileType = main.fileData().type().name();
    // A clip without video keeps width and height at 0, which are written as "0", while codec,
    // aspect ratio and frame rate become empty cells.
    if (!clip.videoEssences().isEmpty()) {
        const Quarn::VideoEssenceData& video = clip.videoEssences().first();
        row.videoCodec = video.encoding().isNull() ? QString() : video.encoding().name();
        row.width = video.width();
        row.height = video.height();
        row.aspectRatio = video.aspectRatio().toString();
        row.frameRate = video.frameRate().toRationalString();
    }
    if (!clip.audioEssences().isEmpty()) {
        const Quarn::AudioEssenceData& audio = clip.audioEssences().first();
        row.audioFileType = audio.compression().toLower();
        row.audioBitDepth = int(audio.bitDepth());
        row.audioSampleRate = int(audio.sampleRate());
    }
    row.start = clip.timecodeStart();
    row.end = clip.timecodeEnd();
    row.in = clip.metadata().timecodeIn();
    row.out = clip.metadata().timecodeOut();
    row.comment = clip.assetData().comment();
    writeAssetCsvRow(table, row, clip.assetData(), options);
}

void imageToCSV(CSVReader& table, const Quarn::ImageEssenceData& image, const ExportOptions& options)
{
    // The image serves as the record for name and status, while dates, media spaces and type come
    // from its file location. The size is added afterwards, as a plain file has none.
    AssetCsvRow row = fileAssetRow(image, image.fileLocation(), image.assetData());
    row.width = image.size().width();
    row.height = image.size().height();
    writeAssetCsvRow(table, row, image.assetData(), options);
}

void fileToCSV(CSVReader& table, const Quarn::FileLocationData& fileLocation, const ExportOptions& options)
{
    // The location is passed twice because it is both the record that gives the name and the
    // source of the file's data; the comment and custom values come from the asset behind the
    // file.
    const Quarn::AssetData& asset = fileLocation.fileData().assetData();
    writeAssetCsvRow(table, fileAssetRow(fileLocation, fileLocation, asset), asset, options);
}

void writeAssetCsvRow(CSVReader& table, const AssetCsvRow& row, const Quarn::AssetData& assetRecord,
                      const ExportOptions& options)
{
    // One option decides for every timecode cell of the line, the duration included.
    const bool withRate = options.includeFrameRates;
    QString duration;
    // A duration needs both ends; if one is missing the cell is left empty rather than counted
    // from zero.
    if (row.start.isValid() && row.end.isValid())
        duration = csvTimecodeText(row.start.durationTo(row.end), withRate);
    // Must stay in step with assetCsvHeadings(), cell by cell. Several media spaces share one
    // cell: "A" and "B" are written as "A,B".
    QStringList fields = {row.clipName,
                          row.project,
                          row.tape,
                          row.scene,
                          row.take,
                          csvDateTimeText(row.captured),
                          csvDateTimeText(row.modified),
                          row.mediaSpaces.join(QLatin1Char(',')),
                          row.status,
                          row.fileType,
                          row.videoCodec,
                          QString::number(row.width),
                          QString::number(row.height),
                          row.aspectRatio,
                          row.frameRate,
                          row.audioFileType,
                          QString::number(row.audioBitDepth),
                          QString::number(row.audioSampleRate),
                          csvTimecodeText(row.start, withRate),
                          csvTimecodeText(row.end, withRate),
                          duration,
                          csvTimecodeText(row.in, withRate),
                          csvTimecodeText(row.out, withRate),
                          row.comment};
    if (options.includeCustomMetadata) {
        // Walks the option's field names, not the values the record has, so every line gets the
        // same number of cells. With two names each line has 26; a value whose key has no name in
        // the options is left out.
        for (auto it = options.assetFieldNames.cbegin(); it != options.assetFieldNames.cend(); ++it)
            fields.append(customValueText(assetRecord.customValue(it.key()), QStringLiteral(",")));
    }
    table.addLine(fields);
}

// Keeps the order of first appearance while the set answers whether a name was seen. Current
// "Main" and "Main", gone "Old" and an empty name, then archive "Main" give "Main", "Old".
QStringList mediaSpaceNames(const Quarn::FileLocationData& fileLocation)
{
    QStringList names;
    QSet<QString> seen;
    // Pointers to the three lists, so that walking them in turn copies none.
    for (const QList<Quarn::LocationData>* list :
         {&fileLocation.locations(), &fileLocation.goneLocations(), &fileLocation.archiveLocations()}) {
        for (const Quarn::LocationData& location : *list) {
            const QString name = location.mediaSpaceName();
            if (!name.isEmpty() && !seen.contains(name)) {
                seen.insert(name);
                names.append(name);
            }
        }
    }
    return names;
}

} // namespace AssetIO
