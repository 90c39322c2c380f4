/*
 * Supplies the text, typed values, sort fields and drag data of asset rows to the models derived
 * from it, which provide the row structure. The typed getters and the drag code reach an entry
 * through the virtual rowEntry and entry, while displayData is handed its entry by the caller. One
 * column numbering runs through titles, search fields, display text and sorting: 0 to 21 fixed,
 * then the template's custom columns in the order of m_customColumns. That list is replaced by
 * rebuildCustomColumns, and the display mode by setMode, both inside Qt's begin and end calls so
 * that views and proxies stay in step.
 */
#include "browser/assets/MediaMetaDataModel.h"

#include "assets/custom/CustomUI.h"
#include "assets/store/AssetDataStore.h"
#include "assets/user/CurrentUser.h"
#include "browser/BrowserLogging.h"
#include "browser/assets/DragData.h"
#include "core/text/FileSizeText.h"
#include "records/clip/ClipData.h"
#include "widgets/export/RowExport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QMutexLocker>
#include <QtCore/QUrl>
#include <QtGui/QGuiApplication>

namespace MediaMetaDataModelText {

// The index is the column number. The same numbering is used by columnFields, by the switch in
// displayData and by MediaMetaDataSortModel, so a column moved here has to move there too. The
// macro only marks the text for translation; columnTitle looks the translation up when a header is
// asked for.
const char* const columnTitles[MediaMetaDataModel::FixedColumnCount] = {
    QT_TRANSLATE_NOOP("MediaMetaDataModel", "Name"),           QT_TRANSLATE_NOOP("MediaMetaDataModel", "Size"),
    QT_TRANSLATE_NOOP("MediaMetaDataModel", "Res."),           QT_TRANSLATE_NOOP("MediaMetaDataModel", "Captured"),
    QT_TRANSLATE_NOOP("MediaMetaDataModel", "Modified"),       QT_TRANSLATE_NOOP("MediaMetaDataModel", "File Type"),
    QT_TRANSLATE_NOOP("MediaMetaDataModel", "Codec"),          QT_TRANSLATE_NOOP("MediaMetaDataModel", "Frame Rate"),
    QT_TRANSLATE_NOOP("MediaMetaDataModel", "Timecode Start"), QT_TRANSLATE_NOOP("MediaMetaDataModel", "Timecode End"),
    QT_TRANSLATE_NOOP("MediaMetaDataModel", "Duration"),       QT_TRANSLATE_NOOP("MediaMetaDataModel", "Media Space"),
    QT_TRANSLATE_NOOP("MediaMetaDataModel", "Directory"),      QT_TRANSLATE_NOOP("MediaMetaDataModel", "File Name"),
    QT_TRANSLATE_NOOP("MediaMetaDataModel", "Status"),         QT_TRANSLATE_NOOP("MediaMetaDataModel", "Aspect Ratio"),
    QT_TRANSLATE_NOOP("MediaMetaDataModel", "Comment"),        QT_TRANSLATE_NOOP("MediaMetaDataModel", "Scene"),
    QT_TRANSLATE_NOOP("MediaMetaDataModel", "Take"),           QT_TRANSLATE_NOOP("MediaMetaDataModel", "Tape"),
    QT_TRANSLATE_NOOP("MediaMetaDataModel", "Project"),        QT_TRANSLATE_NOOP("MediaMetaDataModel", "Backups"),
};

// Parallel to columnTitles: index 3 is "Captured" in one and CAPTURED in the other. Index 21,
// "Backups", holds NO_FIELD, which is why the lookups between columns and sort fields stop at 20.
const Search::Field columnFields[MediaMetaDataModel::FixedColumnCount] = {
    Search::CLIPNAME,      Search::FILE_SIZE,     Search::FRAME_SIZE,
    Search::CAPTURED,      Search::MODIFIED,      Search::FILE_TYPE,
    Search::VIDEO_CODEC,   Search::FRAME_RATE,    Search::CLIP_START_TIME,
    Search::CLIP_END_TIME, Search::CLIP_DURATION, Search::MEDIA_SPACES_NAMES,
    Search::DIR,           Search::FILENAME,      Search::STATUS,
    Search::ASPECT_RATIO,  Search::COMMENTS,      Search::SCENE,
    Search::TAKE,          Search::TAPE,          Search::PROJECT,
    Search::NO_FIELD,
};

// A bit of the entry's status flags. While it is set, the size column reads "Recording" and the
// end and duration columns show a placeholder in place of a timecode.
constexpr int modelRecordingFlag = 0x20;

// A copy of the asset record, read under the asset's lock.
Quarn::AssetData assetRecordOf(const AssetEntry& entry)
{
    // The local shared handle is held until the function returns, so the lock taken below cannot
    // outlive the asset it belongs to.
    const Quarn::AssetPtr asset = entry.asset();
    if (!asset)
        return Quarn::AssetData();
    // The returned copy is made before the locker is destroyed, so the caller can read it at
    // leisure without holding the lock.
    QMutexLocker locker(asset->recordLock());
    return asset->assetData();
}

QString sizeText(AssetEntry& entry)
{
    if (entry.statusFlags() & modelRecordingFlag)
        return MediaMetaDataModel::tr("Recording");
    // A negative size is raised to 0 before the cast; as an unsigned number, -1 would otherwise
    // turn into roughly 18 quintillion bytes.
    return formatFileSize(quint64(qMax<qint64>(0, entry.fileSize())), 0, 2);
}

// Lists become one line of text, so that a field holding "a" and "b" shows as "a, b". Other values
// keep their own type, and the view formats them.
QVariant customText(const QVariant& value)
{
    if (value.userType() == QMetaType::QStringList || value.userType() == QMetaType::QVariantList)
        return value.toStringList().join(QStringLiteral(", "));
    return value;
}

} // namespace MediaMetaDataModelText

using namespace MediaMetaDataModelText;

MediaMetaDataModel::MediaMetaDataModel(QObject* parent)
    : QAbstractItemModel(parent)
{}

MediaMetaDataModel::~MediaMetaDataModel() = default;

void MediaMetaDataModel::setMode(int mode)
{
    // A reset makes views drop their selection and expanded rows, so setting the current mode
    // again must not cause one.
    if (mode == m_mode)
        return;
    // The mode changes between the two calls because it decides what column 0 shows. The reset
    // also makes MediaMetaDataSortModel discard the sort keys it keeps.
    beginResetModel();
    m_mode = mode;
    endResetModel();
}

bool MediaMetaDataModel::hidesVirtualChildClips() const
{
    const AssetDataStore* assets = store();
    return assets && assets->excludeVirtualSubclips();
}

int MediaMetaDataModel::columnForSort(const Search::Sort& sort) const
{
    // Column 21 is left out of the search: its NO_FIELD would match a sort that carries no fixed
    // field and would wrongly point to "Backups".
    for (int column = 0; column <= 20; ++column)
        if (columnFields[column] == sort.fixedField)
            return column;
    return -1;
}

AssetDataStore* MediaMetaDataModel::store() const
{
    // The QPointer turns null when the store is destroyed, and the cast gives null for that as
    // well as for an object of another class. Callers therefore have to test the result each time
    // they use it.
    return qobject_cast<AssetDataStore*>(m_store.data());
}

void MediaMetaDataModel::setStoreObject(QObject* store)
{
    m_store = store;
}

Search::Sort MediaMetaDataModel::sortForColumn(int) const
{
    Search::Sort sort;
    sort.fixedField = Search::CLIPNAME;
    return sort;
}

// Turns a column into a sort by search field, by database key, or by name when it has neither.
// With three custom columns, column 3 sorts by CAPTURED, column 24 by the key of the custom column
// at index 2, and column 25 falls back to the name.
Search::Sort MediaMetaDataModel::assetLayoutSort(int column) const
{
    Search::Sort sort;
    if (column >= 0 && column <= 20) {
        sort.fixedField = columnFields[column];
    } else if (column >= FixedColumnCount && column - FixedColumnCount < m_customColumns.size()) {
        sort.customFieldName = m_customColumns.at(column - FixedColumnCount).dbKey;
    } else {
        // The class is named to bypass virtual dispatch. An override of sortForColumn may itself
        // call this method, and a virtual call here would then recurse without end.
        sort = MediaMetaDataModel::sortForColumn(column);
    }
    return sort;
}

QString MediaMetaDataModel::assetComment(const AssetEntry& entry)
{
    return assetRecordOf(entry).comment();
}

const char* MediaMetaDataModel::fixedColumnTitle(int column)
{
    return column >= 0 && column < FixedColumnCount ? columnTitles[column] : nullptr;
}

Search::Field MediaMetaDataModel::fixedColumnField(int column)
{
    // The range check covers column 21 too, where the table itself gives NO_FIELD, so callers see
    // one answer for "Backups", custom columns and numbers outside the table.
    return column >= 0 && column < FixedColumnCount ? columnFields[column] : Search::NO_FIELD;
}

// The hook behind the typed getters below. A derived model that does not override it gets their
// empty values for its rows, unless it overrides the getters themselves.
AssetEntry* MediaMetaDataModel::rowEntry(const QModelIndex&) const
{
    return nullptr;
}

QString MediaMetaDataModel::name(const QModelIndex& index) const
{
    AssetEntry* entry = rowEntry(index);
    return entry ? entry->name() : QString();
}

qint64 MediaMetaDataModel::size(const QModelIndex& index) const
{
    AssetEntry* entry = rowEntry(index);
    return entry ? entry->fileSize() : 0;
}

QDateTime MediaMetaDataModel::captured(const QModelIndex& index) const
{
    AssetEntry* entry = rowEntry(index);
    // Converted to local time just as displayData does for the column, so sorting and display work
    // on the same value.
    return entry ? entry->created().toLocalTime() : QDateTime();
}

QDateTime MediaMetaDataModel::modified(const QModelIndex& index) const
{
    AssetEntry* entry = rowEntry(index);
    return entry ? entry->modified().toLocalTime() : QDateTime();
}

QString MediaMetaDataModel::codec(const QModelIndex& index) const
{
    AssetEntry* entry = rowEntry(index);
    return entry ? entry->videoCodec() : QString();
}

QString MediaMetaDataModel::mediaSpaces(const QModelIndex& index) const
{
    AssetEntry* entry = rowEntry(index);
    return entry ? entry->mediaSpaceNames().join(QStringLiteral(", ")) : QString();
}

QString MediaMetaDataModel::directories(const QModelIndex& index) const
{
    AssetEntry* entry = rowEntry(index);
    return entry ? entry->locationDirectories().join(QStringLiteral(", ")) : QString();
}

QString MediaMetaDataModel::fileName(const QModelIndex& index) const
{
    AssetEntry* entry = rowEntry(index);
    return entry ? entry->primaryFileLocation().fileName() : QString();
}

int MediaMetaDataModel::frameWidth(const QModelIndex& index) const
{
    AssetEntry* entry = rowEntry(index);
    return entry ? entry->frameWidth() : -1;
}

int MediaMetaDataModel::frameHeight(const QModelIndex& index) const
{
    AssetEntry* entry = rowEntry(index);
    return entry ? entry->frameHeight() : -1;
}

Media::AspectRatio MediaMetaDataModel::aspectRatio(const QModelIndex& index) const
{
    AssetEntry* entry = rowEntry(index);
    return entry ? entry->aspectRatio() : Media::AspectRatio();
}

Media::Timecode MediaMetaDataModel::timecodeStart(const QModelIndex& index) const
{
    AssetEntry* entry = rowEntry(index);
    return entry ? entry->inTime() : Media::Timecode();
}

Media::Timecode MediaMetaDataModel::timecodeEnd(const QModelIndex& index) const
{
    AssetEntry* entry = rowEntry(index);
    return entry ? entry->outTime() : Media::Timecode();
}

Media::Timecode MediaMetaDataModel::duration(const QModelIndex& index) const
{
    AssetEntry* entry = rowEntry(index);
    return entry ? entry->duration() : Media::Timecode();
}

int MediaMetaDataModel::statusFlags(const QModelIndex& index) const
{
    AssetEntry* entry = rowEntry(index);
    return entry ? entry->statusFlags() : 0;
}

QString MediaMetaDataModel::fileType(const QModelIndex& index) const
{
    AssetEntry* entry = rowEntry(index);
    return entry ? entry->fileType() : QString();
}

QString MediaMetaDataModel::comment(const QModelIndex& index) const
{
    AssetEntry* entry = rowEntry(index);
    // The comment comes from the asset record, so this takes the asset's lock and copies the whole
    // record on each call. The sort model keeps its result for that reason among others.
    return entry ? assetComment(*entry) : QString();
}

QString MediaMetaDataModel::scene(const QModelIndex& index) const
{
    AssetEntry* entry = rowEntry(index);
    return entry ? entry->scene() : QString();
}

QString MediaMetaDataModel::take(const QModelIndex& index) const
{
    AssetEntry* entry = rowEntry(index);
    return entry ? entry->take() : QString();
}

QString MediaMetaDataModel::tape(const QModelIndex& index) const
{
    AssetEntry* entry = rowEntry(index);
    return entry ? entry->tape() : QString();
}

QString MediaMetaDataModel::project(const QModelIndex& index) const
{
    AssetEntry* entry = rowEntry(index);
    return entry ? entry->project() : QString();
}

QStringList MediaMetaDataModel::backups(const QModelIndex& index) const
{
    AssetEntry* entry = rowEntry(index);
    return entry ? entry->backupNames() : QStringList();
}

QStringList MediaMetaDataModel::mimeTypes() const
{
    return {QStringLiteral("text/uri-list"), QStringLiteral("application/asset.id.list"),
            QStringLiteral("application/clip.id.list"), QStringLiteral("application/file.path.list")};
}

// Builds the drag data in one of two ways. With Alt held, the rows are exported to an HTML file
// and its URL is the whole content; otherwise the entries are collected and handed to the helpers
// that fill in files and ids.
QMimeData* MediaMetaDataModel::mimeData(const QModelIndexList& indexes) const
{
    auto* data = new QMimeData;
    if (QGuiApplication::keyboardModifiers().testFlag(Qt::AltModifier)) {
        const QString file = exportToHTMLFile(this, indexes, QString(), true);
        // The URL is added only for a file that is really there. After a failed export the object
        // is returned without URLs instead of pointing to nothing.
        if (!file.isEmpty() && QFileInfo::exists(file)) {
            qCDebug(Browser::lcAssetModels) << "Created a html file:" << file;
            data->setUrls(data->urls() << QUrl::fromLocalFile(file));
        }
        return data;
    }
    QList<AssetEntry> entries;
    // A selected row delivers one index per column. Counting column 0 alone puts each row's entry
    // in the list once, however many columns the view shows.
    for (const QModelIndex& index : indexes)
        if (index.isValid() && index.column() == 0)
            entries.append(entry(index));
    qCDebug(Browser::lcAssetModels) << "handleDrag:" << entries.size() << "entries";
    createNleDragFiles(data, entries, nullptr);
    setDragIdFormats(data, entries);
    return data;
}

// The context chooses the translation, so a derived model can have its own wording for the fixed
// titles; translate returns the source text when it finds none. Custom names come from the
// template and are shown as they stand.
QVariant MediaMetaDataModel::columnTitle(int section, const char* context) const
{
    if (section < 0)
        return QVariant();
    if (section < FixedColumnCount)
        return QCoreApplication::translate(context, columnTitles[section]);
    // Column 23 gives 1, the second custom column. A section past the end of the list falls
    // through to the invalid value below.
    const int custom = section - FixedColumnCount;
    if (custom < m_customColumns.size())
        return m_customColumns.at(custom).name;
    return QVariant();
}

// Builds the new list first and then tells the views how it differs from the old one. Only the
// count decides between inserted and removed columns, and the difference is always announced at
// the end; fields that changed within the common part are reported afterwards.
void MediaMetaDataModel::rebuildCustomColumns(bool announce)
{
    const int old = m_customColumns.size();
    QList<CustomColumn> columns;
    const Quarn::CustomConfiguration& configuration = CustomUI::instance()->currentConfiguration();
    if (configuration.isValid()) {
        qCDebug(Browser::lcAssetModels) << "FileModel: using template:" << configuration.name();
        for (const Quarn::CustomMetaDataFieldData& field : configuration.fields(0)) {
            // A map has no single text to put in a cell. Skipped fields leave no gap: the field
            // after one takes the next column number.
            if (field.type() == QMetaType::QVariantMap)
                continue;
            qCDebug(Browser::lcAssetModels) << "Adding custom column:" << field.name() << field.type();
            columns.append(CustomColumn(field));
        }
    }
    if (!announce) {
        m_customColumns = columns;
        return;
    }
    const QModelIndex root;
    const bool inserting = columns.size() > old;
    const bool removing = columns.size() < old;
    // Qt wants the first and last column concerned, counted with the fixed ones. From 2 to 4
    // custom columns, 24 to 25 are inserted; from 3 to 2, column 24 is removed.
    if (inserting)
        beginInsertColumns(root, old + FixedColumnCount, columns.size() + FixedColumnCount - 1);
    else if (removing)
        beginRemoveColumns(root, columns.size() + FixedColumnCount, old + FixedColumnCount - 1);
    // Compared while m_customColumns still holds the old list, and only over the columns present
    // in both. After the assignment below there would be nothing left to compare with.
    bool changed = false;
    for (int i = 0; i < qMin(old, columns.size()); ++i)
        changed = changed || m_customColumns.at(i).dbKey != columns.at(i).dbKey
            || m_customColumns.at(i).name != columns.at(i).name || m_customColumns.at(i).type != columns.at(i).type;
    // The replacement has to lie between the begin and end calls: views and proxies read the old
    // columns up to the first and expect the new ones from the second.
    m_customColumns = columns;
    if (inserting)
        endInsertColumns();
    else if (removing)
        endRemoveColumns();
    // Columns that kept their place but show another field get their new titles and values.
    if (changed) {
        // A change can only be found in a column both lists have, so the smaller count is at least
        // 1 here and the range is not empty.
        emit headerDataChanged(Qt::Horizontal, FixedColumnCount, FixedColumnCount + qMin(old, columns.size()) - 1);
        const int rows = rowCount();
        // Without rows there is no valid index to name as a corner of the changed range, so the
        // signal is left out.
        if (rows > 0)
            emit dataChanged(index(0, FixedColumnCount),
                             index(rows - 1, FixedColumnCount + qMin(old, columns.size()) - 1));
    }
}

// Answers with the local path as soon as the primary file exists on this machine, and lists the
// recorded locations otherwise. The existence test goes to the file system on each call, which
// list mode does whenever column 0 is asked for.
QStringList MediaMetaDataModel::pathLines(AssetEntry& entry, const QString& archiveSuffix)
{
    const Quarn::FileLocationData record = entry.primaryFileLocation();
    const QFileInfo local = record.fileInfo();
    if (!local.filePath().isEmpty() && local.exists())
        return {local.absoluteFilePath()};
    const QString user = Assets::CurrentUser::username();
    QStringList lines;
    // Both values are filled in by one arg call, so a "%2" inside a media space's name stays as it
    // is. The suffix is appended afterwards and is not searched for place markers at all.
    const auto add = [&](const QList<Quarn::LocationData>& locations, const QString& suffix) {
        for (const Quarn::LocationData& location : locations)
            lines.append(QStringLiteral("%1/%2").arg(location.mediaSpaceName(), location.userPathFor(user)) + suffix);
    };
    // The order is that of the lines shown: current locations, then deleted, then archived. An
    // entry with none of them gives an empty list.
    add(record.locations(), QString());
    add(record.goneLocations(), QStringLiteral(" [deleted]"));
    add(record.archiveLocations(), archiveSuffix);
    return lines;
}

QString MediaMetaDataModel::entryToolTip(AssetEntry& entry, bool withIds)
{
    // Names and paths come from the server: escaped, so that a name with markup shows as written.
    QStringList paths = pathLines(entry, QStringLiteral(" [archive]"));
    for (QString& path : paths)
        path = path.toHtmlEscaped();
    const QString modified = entry.modified().toLocalTime().toString(Qt::TextDate);
    // What the row's card could not tell of it, below the rest; a long text wraps.
    const QString notice = entry.notice.isEmpty()
        ? QString()
        : QStringLiteral("<p>") + entry.notice.toHtmlEscaped() + QStringLiteral("</p>");
    if (!withIds)
        return tr("<qt><p style='white-space:pre'>Path: %1<br>Last modified: %2</p>%3</qt>")
            .arg(paths.join(QStringLiteral("<br>")), modified, notice);
    // The ids are taken from one copy of the record, so both belong to the same state of the asset
    // and the lock is taken once.
    const Quarn::AssetData record = assetRecordOf(entry);
    QString text = QStringLiteral("<qt><p style='white-space:pre'>");
    // Each piece has its single place marker filled before it is joined to the text. A path
    // containing "%1" is thus not replaced by the date or an id that follows.
    text += tr("Path: %1").arg(paths.join(QStringLiteral("<br>")));
    text += tr("<br>Last modified: %1").arg(modified);
    text += tr("<br>Asset ID: %1").arg(record.assetID());
    text += tr("<br>Item Database ID: %1").arg(record.assetTypeID());
    text += QStringLiteral("</p>") + notice + QStringLiteral("</qt>");
    return text;
}

QString MediaMetaDataModel::entryDescription(AssetEntry& entry)
{
    QStringList parts;
    // The sequence is tested first, so its lock state is told in place of status flags even if the
    // entry carries a clip or file too. An entry with none of the three gives an empty string.
    if (entry.hasValidSequence()) {
        switch (entry.sequence->ownership()) {
        case 1:
            parts << tr("Locked by %1").arg(entry.sequence->owner());
            break;
        case 2:
            parts << tr("Locked by you");
            break;
        default:
            parts << tr("Not locked");
            break;
        }
    } else if (entry.clip || entry.file) {
        // The same text as the status column shows, so a screen reader and the table use the same
        // words.
        parts << Quarn::ClipData::statusFlagsText(uint(entry.statusFlags()));
    }
    return parts.join(QStringLiteral(", "));
}

// Column 0 depends on the mode; the other columns do not. Columns from 16 on need an asset and
// give an invalid value without one, which leaves the cell blank.
QVariant MediaMetaDataModel::displayData(AssetEntry& entry, int column) const
{
    const bool hasAsset = bool(entry.asset());
    switch (column) {
    case 0: {
        // List mode alone packs the details into column 0, one per line. The other modes need just
        // the name there.
        if (m_mode != ListMode)
            return entry.name();
        const QString paths = pathLines(entry, QStringLiteral(" [archived]")).join(QLatin1Char('\n'));
        const QString size = sizeText(entry);
        if (entry.clip) {
            // With a frame size, the fourth line holds codec and dimensions, as in "codec (1920 x
            // 1080)". Without one, as for sound, the clip's length takes that line.
            if (entry.frameWidth() >= 1 && entry.frameHeight() >= 1)
                return tr("%1\n%2\n%3\n%4 (%5 x %6)")
                    .arg(entry.name(), paths, size, entry.videoCodec())
                    .arg(entry.frameWidth())
                    .arg(entry.frameHeight());
            const Media::Timecode start = entry.clip->startTimecode();
            const Media::Timecode end = entry.clip->endTimecode();
            // If either timecode is null there is no length to compute, and the fourth line stays
            // empty.
            const QString length = start.isNull() || end.isNull()
                ? QString()
                : start.durationTo(end).toString(Media::Timecode::FormatDuration);
            return QStringLiteral("%1\n%2\n%3\n%4").arg(entry.name(), paths, size, length);
        }
        if (entry.image)
            return tr("%1\n%2\n%3 (%4 x %5)")
                .arg(entry.name(), paths, size)
                .arg(entry.frameWidth())
                .arg(entry.frameHeight());
        if (entry.file)
            return QStringLiteral("%1\n%2\n%3").arg(entry.name(), paths, size);
        return entry.name();
    }
    case 1:
        return sizeText(entry);
    case 2:
        if (entry.frameWidth() < 1 || entry.frameHeight() < 1)
            return QStringLiteral("-");
        return QStringLiteral("%1 x %2").arg(entry.frameWidth()).arg(entry.frameHeight());
    case 3:
        return entry.created().toLocalTime();
    case 4:
        return entry.modified().toLocalTime();
    case 5:
        return entry.formatName().toUpper();
    case 6:
        return entry.videoCodec();
    case 7: {
        // The rate is read from the in timecode; MediaMetaDataSortModel takes it from the same
        // place when it sorts this column.
        const Media::FrameRate rate = entry.inTime().frameRate();
        return rate.isNull() ? QStringLiteral("-") : rate.toFpsString();
    }
    case 8:
        return entry.inTime().toString(Media::Timecode::FormatDisplay);
    case 9:
        // The end is still moving while the clip is being recorded, so a placeholder stands in for
        // it here and for the duration below.
        if (entry.statusFlags() & modelRecordingFlag)
            return QStringLiteral("--:--:--:--");
        return entry.outTime().toString(Media::Timecode::FormatDisplay);
    case 10:
        if (entry.statusFlags() & modelRecordingFlag)
            return QStringLiteral("--:--:--:--");
        return entry.duration().toString(Media::Timecode::FormatDisplay);
    case 11:
        return entry.mediaSpaceNames().join(QStringLiteral(", "));
    case 12:
        return entry.locationDirectories().join(QStringLiteral(", "));
    case 13:
        return entry.primaryFileLocation().fileName();
    case 14:
        return Quarn::ClipData::statusFlagsText(uint(entry.statusFlags()));
    case 15: {
        const Media::AspectRatio ratio = entry.aspectRatio();
        return ratio.isValid() ? ratio.toString() : QStringLiteral("-");
    }
    case 16:
        return hasAsset ? QVariant(assetRecordOf(entry).comment()) : QVariant();
    case 17:
        return hasAsset ? QVariant(entry.scene()) : QVariant();
    case 18:
        return hasAsset ? QVariant(entry.take()) : QVariant();
    case 19:
        return hasAsset ? QVariant(entry.tape()) : QVariant();
    case 20:
        return hasAsset ? QVariant(entry.project()) : QVariant();
    case 21:
        return hasAsset ? QVariant(entry.backupNames().join(QStringLiteral(", "))) : QVariant();
    default:
        break;
    }
    // Negative for a negative column, which also reaches the default branch, hence the lower bound
    // in the test that follows.
    const int custom = column - FixedColumnCount;
    if (!hasAsset || custom < 0 || custom >= m_customColumns.size())
        return QVariant();
    // Looked up by database key, not by position, so the value follows its field when the template
    // orders its columns differently. A record without the field gives an invalid value and a
    // blank cell.
    const QVariant value = assetRecordOf(entry).customValue(m_customColumns.at(custom).dbKey);
    return value.isValid() ? customText(value) : QVariant();
}
