/*
 * Shows the metadata of an asset as a two-column table, label on the left and value on the right,
 * and splits that table into sections through a filter proxy. setAsset() swaps the entry inside a
 * model reset and works out the few facts the labels depend on; data() then computes values from
 * the entry on demand. setData() either writes a text back to the clip or asset record, or flips a
 * display mode that changes how a value is written out. The row number is the key they share: the
 * label table, the value switch and the ranges of the filter have to agree on it, so inserting a
 * row means changing all three.
 */
#include "browser/metadata/AssetMetaDataModel.h"

#include "browser/BrowserLogging.h"
#include "media/audio/AudioEncoding.h"
#include "media/format/Dominance.h"
#include "records/clip/ClipData.h"
#include "records/essence/AudioEssenceData.h"
#include "records/essence/VideoEssenceData.h"
#include "records/file/FileData.h"
#include "records/session/Apps.h"
#include "rpc/session/AdminSession.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLocale>
#include <QtGui/QColor>

#include <optional>

namespace AssetMetaData {

namespace {

const int modelColumnCount = 2;
// Laid out two to a row, 69 cells give (69 + 2 - 1) / 2 = 35 rows in rowCount(), which is the
// length of the label table. The division rounds up, so the odd last cell still gets a row.
const int modelCellCount = 69;

// Indexed directly by row number, so the order here is the order on screen: entry 6, "Modified:",
// labels what case 6 of value() returns. The texts are only marked for translation here and are
// looked up when label() passes them to trModel().
const char* const rowLabels[Model::RowCount]
    = {QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "Name:"),
       QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "Project:"),
       QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "Tape:"),
       QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "Scene:"),
       QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "Take:"),
       QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "Captured"),
       QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "Modified:"),
       QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "Media Space:"),
       QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "Backups:"),
       QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "Owner:"),
       QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "Status:"),
       QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "Also available as:"),
       QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "Video Format:"),
       QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "Video File Type:"),
       QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "Video Codec:"),
       QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "Frame Resolution:"),
       QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "Aspect Ratio:"),
       QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "Frame Rate:"),
       QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "Video Track:"),
       QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "Audio File Type:"),
       QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "Audio Bit Depth:"),
       QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "Audio Sample Rate:"),
       QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "Audio Tracks:"),
       QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "Data Tracks:"),
       QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "Start Timecode:"),
       QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "End Timecode:"),
       QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "Duration:"),
       QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "Mark In:"),
       QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "Mark Out:"),
       QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "In-Out:"),
       QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "Comment:"),
       "",
       "",
       "",
       ""};

// The context has to match the one given to QT_TRANSLATE_NOOP letter for letter, or the lookup
// finds nothing and returns the source text. It is spelled out because ModelPrivate has no
// Q_OBJECT macro, so its inherited tr() would search under the context of QObject.
QString trModel(const char* text)
{
    return QCoreApplication::translate("AssetMetaData::Model::ModelPrivate", text);
}

// The rows with a check box in their value cell. displayMode() must have a flag for each row named
// here, since data() and setData() call it for exactly these.
bool isDisplayModeRow(int row)
{
    return row == Model::RowFrameRate || row == Model::RowDuration || row == Model::RowInOut;
}

// Names a run of tracks by its ends: kind A with a count of 1 gives "A1", with 4 gives "A1-A4".
// Zero has no sensible form ("A1-A0"), so the audio row shows a dash for it and the data row asks
// hasData() before calling.
QString tracksText(QChar kind, int count)
{
    if (count == 1)
        return QString(kind) + QLatin1Char('1');
    return QString(kind) + QStringLiteral("1-") + kind + QString::number(count);
}

} // namespace

// Holds the entry and the state of the table, and turns a row number into its text. It is a
// QObject child of the model, so it does not outlive it.
class Model::ModelPrivate : public QObject
{
public:
    explicit ModelPrivate(Model* model)
        : QObject(model)
        , model(model)
    {}

    QString label(int row) const;
    QVariant value(int row, int role);
    QVariant frameRateValue();
    QVariant audioFileType(bool toolTip);
    bool& displayMode(int row);
    bool hasClip() const { return entry.clip && entry.clip->isValid(); }

    int columnCount = modelColumnCount;
    int cellCount = modelCellCount;
    AssetEntry entry;
    Model* model;
    // Codec names of the clip's capture clips that differ from its own, without repeats. Filled in
    // setAsset() and not refreshed until the next call.
    QStringList relatedFormats;
    int dataTrackCount = 0;
    bool readOnly = false;
    // The three flags below are the check states of the display mode rows. They belong to the
    // model and not to the entry, so a choice survives a change of asset.
    bool durationAsTimecode = false;
    bool inOutAsTimecode = true;
    bool rateAsFields = false;
};

// Two labels depend on the asset: with no other codec, or no data tracks, the row stays in the
// table but its label goes blank. Both facts are cached by setAsset() so that painting a label
// does not load capture clips. The row must be below Model::RowCount, which data() checks.
QString Model::ModelPrivate::label(int row) const
{
    if (row == RowRelated && relatedFormats.isEmpty())
        return QString();
    if (row == RowDataTracks && dataTrackCount == 0)
        return QString();
    return trModel(rowLabels[row]);
}

// Returns a reference so that data() can read the flag and setData() can assign through it. Any
// row other than frame rate and duration ends at the in-out flag, so callers test
// isDisplayModeRow() first.
bool& Model::ModelPrivate::displayMode(int row)
{
    if (row == RowFrameRate)
        return rateAsFields;
    if (row == RowDuration)
        return durationAsTimecode;
    return inOutAsTimecode;
}

// A sequence borrows the rate of the clip in its first entry. An empty sequence, a first entry
// without a valid clip, or a lone clip without video leaves the cell blank.
QVariant Model::ModelPrivate::frameRateValue()
{
    Quarn::ClipPtr clip;
    if (entry.clip && entry.clip->hasVideo()) {
        clip = entry.clip;
    } else if (entry.sequence && entry.sequence->entryCount() > 0) {
        const Quarn::SequenceEntry first = entry.sequence->entryAt(0);
        if (first.hasValidClip())
            clip = first.clip();
    }
    if (!clip)
        return QVariant();
    const Quarn::VideoEssenceData& video = clip->videoEssenceData();
    const Media::FrameRate rate = video.frameRate();
    if (!rateAsFields)
        return rate.toFpsString();
    const std::optional<Media::Dominance> dominance = video.encoding().dominance();
    // An encoding that reports no dominance counts as progressive.
    const bool progressive = !dominance || Media::isProgressiveScan(*dominance);
    return rate.toScanRateString(progressive);
}

// Describes the first audio essence only; the others are not looked at. No clip gives a blank
// cell, a clip without audio a dash.
QVariant Model::ModelPrivate::audioFileType(bool toolTip)
{
    if (!entry.clip)
        return QVariant();
    if (entry.clip->audioEssenceCount() == 0)
        return QStringLiteral("-");
    const Quarn::AudioEssenceData& audio = entry.clip->audioEssenceData(0);
    const Media::AudioEncoding encoding = audio.encoding();
    // A compression the catalogue does not know reads as the null encoding.
    if (encoding == Media::AudioEncoding::unknown() || encoding.code() == 0) {
        // With no usable encoding, the compression text itself is searched, in lower case so that
        // its spelling does not matter. A text such as "pcm_s16le" becomes "PCM"; one that matches
        // none of the four, such as "opus", is shown whole in capitals.
        const QString compression = audio.compression().toLower();
        if (compression.contains(QLatin1String("pcm")))
            return QStringLiteral("PCM");
        if (compression.contains(QLatin1String("aes")))
            return QStringLiteral("AES");
        if (compression.contains(QLatin1String("mp3")))
            return QStringLiteral("MP3");
        if (compression.contains(QLatin1String("aac")))
            return QStringLiteral("AAC");
        return compression.toUpper();
    }
    return toolTip ? encoding.packingDisplayName() : encoding.shortName();
}

// The role matters for two rows only, aspect ratio and audio file type, whose tooltips are worded
// differently from the cell. For the rest, display, tooltip and edit roles get the same value, so
// an editor opens with the text that was shown. An invalid entry leaves the whole value column
// blank while the labels stay.
QVariant Model::ModelPrivate::value(int row, int role)
{
    if (!entry.isValid())
        return QVariant();
    const bool clip = bool(entry.clip);
    switch (row) {
    case RowName:
        return entry.name();
    case RowProject:
        return entry.project();
    case RowTape:
        return entry.tape();
    case RowScene:
        return entry.scene();
    case RowTake:
        return entry.take();
    case RowCaptured:
        return QLocale::system().toString(entry.created().toLocalTime(), QLocale::LongFormat);
    case 6:
        return QLocale::system().toString(entry.modified().toLocalTime(), QLocale::LongFormat);
    case 7:
        return entry.mediaSpaceNames().join(QStringLiteral(", "));
    case 8:
        return entry.backupNames().join(QStringLiteral(", "));
    case 9:
        return clip ? QVariant(entry.clip->videoEssenceData().fileData().owner()) : QVariant();
    case RowStatus:
        return Quarn::ClipData::statusFlagsText(uint(entry.statusFlags()));
    case RowRelated:
        return relatedFormats.join(trModel(QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", ", ")));
    case RowVideoFormat:
        return videoFormatText(entry.frameFormat());
    case 13:
        return entry.fileType();
    case 14:
        return entry.videoCodec();
    case RowFrameResolution:
        if (entry.frameWidth() < 1 || entry.frameHeight() < 1)
            return QVariant();
        return trModel(QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "%1 x %2"))
            .arg(entry.frameWidth())
            .arg(entry.frameHeight());
    case RowAspectRatio: {
        const Media::AspectRatio ratio = entry.aspectRatio();
        if (!ratio.isValid())
            return QVariant();
        if (role == Qt::ToolTipRole)
            return trModel(QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "Display Aspect Ratio: %1"))
                .arg(ratio.toString());
        return ratio.toString();
    }
    case RowFrameRate:
        return frameRateValue();
    case RowVideoTrack:
        return clip && entry.clip->hasVideo()
            ? QVariant(trModel(QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "V1")))
            : QVariant();
    case RowAudioFileType:
        return audioFileType(role == Qt::ToolTipRole);
    case 20:
        if (!clip)
            return QVariant();
        if (entry.clip->audioEssenceCount() == 0)
            return QStringLiteral("-");
        return trModel(QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "%1 bit"))
            .arg(entry.clip->audioBitDepth());
    case 21: {
        if (!clip)
            return QVariant();
        if (entry.clip->audioEssenceCount() == 0)
            return QStringLiteral("-");
        const int rate = entry.clip->audioSampleRate();
        const QString kHz = trModel(QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "%1 kHz"));
        // Whole kilohertz are written without decimals and the rest with three: 48000 gives "48
        // kHz", 44100 gives "44.100 kHz". Dividing 44100 as an integer would lose the fraction.
        if (rate % 1000 != 0)
            return kHz.arg(QString::number(rate / 1000.0, 'f', 3));
        return kHz.arg(rate / 1000);
    }
    case RowAudioTracks: {
        if (!clip)
            return QVariant();
        const int count = entry.clip->audioEssenceCount();
        return count == 0 ? QStringLiteral("-") : tracksText(QLatin1Char('A'), count);
    }
    case RowDataTracks:
        if (!clip || !entry.clip->hasData())
            return QVariant();
        return tracksText(QLatin1Char('D'), entry.clip->dataEssenceCount());
    case RowStartTimecode:
    case 25:
    case RowDuration: {
        // The three timecode rows share one pair of ends, taken from the clip if there is one and
        // otherwise from the sequence. An entry with neither has no timecode to show.
        Media::Timecode start;
        Media::Timecode end;
        if (clip) {
            start = entry.clip->startTimecode();
            end = entry.clip->endTimecode();
        } else if (entry.sequence) {
            start = entry.sequence->startTimecode();
            end = entry.sequence->endTimecode();
        } else {
            return QVariant();
        }
        if (row == RowStartTimecode)
            return start.toString(Media::Timecode::FormatDisplay);
        if (row == 25)
            return end.toString(Media::Timecode::FormatDisplay);
        // The same length is written in one of two formats, chosen by the row's check box; it
        // starts out in the duration format.
        return start.durationTo(end).toString(durationAsTimecode ? Media::Timecode::FormatDisplay
                                                                 : Media::Timecode::FormatDuration);
    }
    case RowMarkIn:
    case 28:
    case RowInOut: {
        // Marks are read from clips only, so a sequence shows its start, end and duration but
        // leaves these three rows blank.
        if (!clip)
            return QVariant();
        const Media::TimecodePeriod period = entry.clip->inOutPeriod();
        if (row == RowMarkIn)
            return period.start().toString(Media::Timecode::FormatDisplay);
        if (row == 28)
            return period.end().toString(Media::Timecode::FormatDisplay);
        // Follows the check box like the duration row, but its flag starts out true, so the
        // timecode format comes first.
        return period.start()
            .durationTo(period.end())
            .toString(inOutAsTimecode ? Media::Timecode::FormatDisplay : Media::Timecode::FormatDuration);
    }
    case RowComment: {
        const Quarn::AssetPtr asset = entry.asset();
        if (!asset)
            return QVariant();
        return asset->assetData().comment();
    }
    default:
        return QVariant();
    }
}

Model::Model(QObject* parent)
    : QAbstractTableModel(parent)
    , d(new ModelPrivate(this))
{}

Model::~Model() = default;

void Model::setAsset(const AssetEntry& entry)
{
    // The entry and the values derived from it change together between begin and end of the reset,
    // so no view reads a label of the old asset beside a value of the new one. The reset also
    // makes a FilteredModel on top filter its rows again, which it needs because the accepted rows
    // depend on the kind of asset.
    beginResetModel();
    d->entry = entry;
    d->relatedFormats.clear();
    d->dataTrackCount = 0;
    const Quarn::ClipPtr clip = d->entry.clip;
    if (clip && clip->isValid()) {
        const QString own = clip->videoCodecName();
        // Collects each foreign codec once, in the order found. With an own codec X and captures
        // in Y, X, Y and Z, the list becomes Y, Z.
        for (const Quarn::ClipPtr& capture : clip->captureClips(Quarn::Load::Now)) {
            const QString codec = capture->videoCodecName();
            if (!d->relatedFormats.contains(codec) && codec != own)
                d->relatedFormats.append(codec);
        }
        d->dataTrackCount = clip->dataEssenceCount();
    }
    endResetModel();
}

const AssetEntry& Model::asset() const
{
    return d->entry;
}

// Stores the flag only; flags(), setData() and the background colour in data() consult it when
// they are called.
void Model::setReadOnly(bool readOnly)
{
    d->readOnly = readOnly;
}

bool Model::isReadOnly() const
{
    return d->readOnly;
}

// Numbers the cells from left to right and halves the result, so both cells of a row get the same
// number: row 5 gives (10 + 0) / 2 and (10 + 1) / 2, both 5.
int Model::itemNumber(const QModelIndex& index)
{
    return (index.row() * modelColumnCount + index.column()) / modelColumnCount;
}

// The one place that says which rows take an edit. flags(), setData(), the edit role and the
// background colour all ask it, so a cell that looks editable also accepts the write. It ignores
// the read-only flag, which flags() and setData() test themselves.
bool Model::isEditableRow(int row) const
{
    // Clip rows need a clip, the comment an asset record of its own: a sequence's is a shared empty one.
    switch (row) {
    case RowName:
    case RowTape:
        // Name and tape need a right from the server on top of the clip; project, scene and take
        // do not.
        return d->entry.clip && Admin::Server::instance().userHasFeature(Quarn::FeatureUpdateAllMetaData);
    case RowProject:
    case RowScene:
    case RowTake:
        return bool(d->entry.clip);
    case RowComment:
        return d->entry.asset() && !d->entry.sequence;
    default:
        return false;
    }
}

// A valid parent is a cell, and cells of a flat table have no children, so it has no rows;
// columnCount() follows the same rule.
int Model::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return (d->cellCount + d->columnCount - 1) / d->columnCount;
}

int Model::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : d->columnCount;
}

QVariant Model::data(const QModelIndex& index, int role) const
{
    // The row limit also protects the label table, which label() indexes without a check of its
    // own.
    if (!index.isValid() || index.row() >= RowCount || index.column() >= d->columnCount)
        return QVariant();
    const int row = itemNumber(index);
    const bool valueColumn = index.column() == 1;
    switch (role) {
    case Qt::DisplayRole:
        return valueColumn ? d->value(row, role) : QVariant(d->label(row));
    case Qt::ToolTipRole:
        return valueColumn ? d->value(row, role) : QVariant();
    case Qt::EditRole:
        return valueColumn && isEditableRow(row) ? d->value(row, role) : QVariant();
    case Qt::TextAlignmentRole:
        return row == RowComment ? int(Qt::AlignLeft | Qt::AlignTop) : int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // The same conditions under which flags() marks the cell editable, so the darker
        // background shows the user where typing is possible.
        if (valueColumn && !d->readOnly && d->entry.isValid() && isEditableRow(row))
            return QColor(29, 33, 39);
        return QVariant();
    case Qt::ForegroundRole:
        return valueColumn ? QColor(187, 187, 187) : QColor(Qt::white);
    case Qt::CheckStateRole:
        // The box is drawn in read-only mode too, although flags() then does not offer it for
        // clicking.
        if (valueColumn && isDisplayModeRow(row))
            return d->displayMode(row) ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    default:
        return QVariant();
    }
}

Qt::ItemFlags Model::flags(const QModelIndex& index) const
{
    // The root is no cell: views and proxies expect no flags there.
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled;
    if (d->readOnly || !d->entry.isValid() || index.column() == 0)
        return result;
    const int row = itemNumber(index);
    if (isEditableRow(row))
        result |= Qt::ItemIsEditable;
    if (isDisplayModeRow(row))
        result |= Qt::ItemIsUserCheckable;
    return result;
}

bool Model::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= RowCount)
        return false;
    if (role != Qt::EditRole && role != Qt::CheckStateRole)
        return false;
    // Check states pass in read-only mode because they change how a value is written out, not the
    // record behind it.
    if (d->readOnly && role != Qt::CheckStateRole)
        return false;
    const int row = itemNumber(index);
    if (isDisplayModeRow(row)) {
        // The check state arrives as a number: Qt::Checked is 2 and converts to true,
        // Qt::Unchecked is 0 and converts to false.
        if (role == Qt::CheckStateRole)
            d->displayMode(row) = value.toBool();
        emit dataChanged(index, index);
        return true;
    }
    // Relies on name, project, tape, scene and take being the first rows, up to RowTake. The
    // switch below leans on it as well: its default branch can only be the take.
    const bool textRow = row <= RowTake || row == RowComment;
    if (!textRow) {
        qCWarning(Browser::lcMetadataDialogs) << "Can't update this field " << index.column();
        return false;
    }
    // An edit needs the right its cell shows: a caller that skips the flags must not write the clip
    // name or tape of a user without it, nor write through the check-state role.
    if (role != Qt::EditRole || !d->entry.isValid() || !isEditableRow(row))
        return false;
    const QString text = value.toString();
    if (row == RowComment) {
        d->entry.asset()->setComment(text, Quarn::SourceUser);
    } else {
        // Not null here: isEditableRow() has just refused these rows for an entry without a clip,
        // as it refuses the comment row for one without an asset.
        const Quarn::ClipPtr clip = d->entry.clip;
        switch (row) {
        case RowName:
            clip->setClipName(text, Quarn::SourceUser);
            break;
        case RowProject:
            clip->setProject(text, Quarn::SourceUser);
            break;
        case RowTape:
            clip->setTape(text, Quarn::SourceUser);
            break;
        case RowScene:
            clip->setScene(text, Quarn::SourceUser);
            break;
        default:
            clip->setTake(text, Quarn::SourceUser);
            break;
        }
    }
    emit dataChanged(index, index);
    return true;
}

QVariant Model::headerData(int, Qt::Orientation, int) const
{
    return QVariant();
}

// Names a frame format by going from exact sizes to ever looser tests, so the order decides the
// result. Widths such as 3840 or 4480 are not multiples of 1024 and get their K name only from the
// exact tests, which must therefore come before the SD and HD fallbacks.
QString Model::videoFormatText(const Media::FrameFormat& format)
{
    const Media::FrameSize size = format.frameSize();
    const int w = size.width();
    const int h = size.height();
    const Media::FrameRate rate = format.frameRate();
    if (w < 1)
        return trModel(QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "Unknown"));
    if (w == 7680 && h == 4320)
        return trModel(QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "8K UHD"));
    if (w == 5120 && h == 2700)
        return trModel(QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "5K"));
    if (w == 4480 && h == 1920)
        return trModel(QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "4.5K"));
    if (w == 4096 && (h == 2048 || h == 2160 || h == 2304))
        return trModel(QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "4K"));
    if (w == 3840 && h == 2160)
        return trModel(QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "4K UHD"));
    if (w == 3584)
        return trModel(QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "3.5K"));
    if (w == 3072 && (h == 1728 || h == 1536))
        return trModel(QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "3K"));
    if (w == 2048 && (h == 1024 || h == 1080 || h == 1152))
        return trModel(QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "2K"));
    if (w == 1024 && (h == 512 || h == 576))
        return trModel(QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "1K"));
    // Catches the remaining multiples of 1024 at any height: 6144 gives "6K", and 2048 x 1556,
    // which the 2K test above does not list, still gives "2K".
    if (w % 1024 == 0)
        return QStringLiteral("%1K").arg(w / 1024);
    // The drop-frame flag is part of the compared rate, so 29.97 has to be matched both with and
    // without it.
    const bool ntscRate = rate == Media::FrameRate(Media::FrameRate::Fps29_97)
        || rate == Media::FrameRate(Media::FrameRate::Fps29_97 | Media::FrameRate::DropFrameFlag);
    if (w == 720 && (h == 480 || h == 486 || h == 512) && ntscRate)
        return trModel(QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "NTSC"));
    if (w == 720 && (h == 576 || h == 608) && rate == Media::FrameRate(Media::FrameRate::Fps25))
        return trModel(QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "PAL"));
    // Takes what the two broadcast tests leave over: 720 x 576 at 29.97 is "SD", not "PAL". Wider
    // frames such as 1280 or 1920 go on to "HD".
    if (w <= 720)
        return trModel(QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "SD"));
    return trModel(QT_TRANSLATE_NOOP("AssetMetaData::Model::ModelPrivate", "HD"));
}

// Asks the server for the comment search right once, at construction; a later change of that right
// does not reach this proxy.
FilteredModel::FilteredModel(Model* source, int tables, QObject* parent)
    : FilteredModel(source, tables, Admin::Server::instance().canSearchComments(), parent)
{}

// Takes the right as an argument, so it needs no server session. The source is attached in the
// body, after the mask and the right are set, because filterAcceptsRow() reads both. The proxy
// does not take ownership of the source.
FilteredModel::FilteredModel(Model* source, int tables, bool commentSearch, QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_tables(tables)
    , m_commentSearch(commentSearch)
{
    setSourceModel(source);
}

namespace {

// Splits rows 0 to 32 among the five tables without gap or overlap. Rows 33 and 34 belong to the
// last table, and only with the comment search right; without it no table shows them.
bool rowInTable(int row, int table, bool commentSearch)
{
    switch (table) {
    case FilteredModel::FileTable:
        return row >= 0 && row <= 11;
    case FilteredModel::VideoTable:
        return row >= 12 && row <= 18;
    case FilteredModel::AudioTable:
        return row >= 19 && row <= 23;
    case FilteredModel::TimecodeTable:
        return row >= 24 && row <= 29;
    case FilteredModel::OtherTable:
        return (row >= 30 && row <= 32) || (commentSearch && (row == 33 || row == 34));
    default:
        return false;
    }
}

// Drops rows that have no meaning for the kind of asset. A clip without video loses rows 12 to 18;
// an image keeps the name, rows 5 to 11, the frame resolution (15) and everything from 30 on; a
// file keeps the same except the resolution. Whatever is left, such as a sequence, keeps all rows.
bool rowMeansSomething(int row, const AssetEntry& entry)
{
    if (entry.clip)
        return row < 12 || row > 18 || entry.clip->hasVideo();
    if (entry.image)
        return row == 0 || (row >= 5 && row <= 11) || row == 15 || row >= 30;
    if (entry.file)
        return row == 0 || (row >= 5 && row <= 11) || row >= 30;
    return true;
}

} // namespace

// The table values are bits of one mask, so a proxy can show several sections at once; a row
// passes if one of the chosen tables holds it and it suits the current asset. The source row
// serves directly as the row number, and a source that is not a Model shows nothing.
bool FilteredModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    const auto* source = qobject_cast<const Model*>(sourceModel());
    if (!source)
        return false;
    for (int table : {FileTable, VideoTable, AudioTable, TimecodeTable, OtherTable}) {
        if ((m_tables & table) && rowInTable(sourceRow, table, m_commentSearch)
            && rowMeansSomething(sourceRow, source->asset()))
            return true;
    }
    return false;
}

} // namespace AssetMetaData
