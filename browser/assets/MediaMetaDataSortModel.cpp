/*
 * Sorts asset rows and, if the store asks for it, hides virtual subclips. For each comparison
 * lessThan fetches both rows' keys from rowKeys, which computes them through columnValue on first
 * use and keeps them in m_rowKeys. Signals of the source model remove keys that no longer hold,
 * and those connections must be made before the base class makes its own, or a row would be sorted
 * again by its old keys.
 */
#include "browser/assets/MediaMetaDataSortModel.h"

#include "browser/assets/MediaMetaDataModel.h"

#include <QtCore/QDateTime>

#include <iterator>

namespace MediaMetaDataSortModelOrder {

// Follows the user's locale, so accented letters fall where a reader expects them and not by their
// character codes.
bool localeLess(const QString& left, const QString& right)
{
    return QString::localeAwareCompare(left, right) < 0;
}

// The plain text form ("--:--:--:--" when null), compared in code-unit order, as the lists always sorted.
QString timecodeText(const Media::Timecode& timecode)
{
    return timecode.isNull() ? QStringLiteral("--:--:--:--") : timecode.toString(Media::Timecode::FormatPlain);
}

// Numbers, date-times and texts in code-unit order by their own types.
bool plainLess(const QVariant& left, const QVariant& right)
{
    // Both values come from one column and so have one type; looking at the left one is enough.
    switch (left.userType()) {
    case QMetaType::LongLong:
        return left.toLongLong() < right.toLongLong();
    case QMetaType::Double:
        return left.toDouble() < right.toDouble();
    case QMetaType::QDateTime:
        return left.toDateTime() < right.toDateTime();
    default:
        return left.toString() < right.toString();
    }
}

// Sizes sort by pixel count: 1920 x 1080 and 1080 x 1920 both give 2,073,600 and rank equal. The
// factors are widened first, so the product is not computed in int.
qint64 frameArea(const MediaMetaDataModel* model, const QModelIndex& index)
{
    return qint64(model->frameHeight(index)) * qint64(model->frameWidth(index));
}

bool isRange(const AssetEntry& entry)
{
    // An id of -1 means none. Such an entry stands for a part of a clip, and several can share one
    // name, which is why lessThan goes on to their in points.
    return entry.logEntryId != -1 || entry.markerId != -1;
}

} // namespace MediaMetaDataSortModelOrder

using namespace MediaMetaDataSortModelOrder;

MediaMetaDataSortModel::MediaMetaDataSortModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    // The proxy sorts and filters a row again when the source reports a change in it, so lessThan
    // can run straight after dataChanged.
    setDynamicSortFilter(true);
}

MediaMetaDataSortModel::~MediaMetaDataSortModel() = default;

MediaMetaDataModel* MediaMetaDataSortModel::metaDataModel() const
{
    // Null for a source of another class. Filtering then lets rows through, and sorting is left to
    // the base class.
    return qobject_cast<MediaMetaDataModel*>(sourceModel());
}

bool MediaMetaDataSortModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const MediaMetaDataModel* model = metaDataModel();
    // Asked before the entry is fetched, because fetching copies it and the filter runs for each
    // source row.
    if (!model || !model->hidesVirtualChildClips())
        return true;
    const AssetEntry entry = model->entry(model->index(sourceRow, 0, sourceParent));
    // Rows without a clip, such as files or sequences, have no parent clip to test and stay
    // visible.
    return !(entry.clip && entry.clip->virtualParentClipId() > 0);
}

// The value of the sort column that a row's comparison reads, and how two of them compare.
QVariant MediaMetaDataSortModel::columnValue(const MediaMetaDataModel* model, const QModelIndex& index, int column,
                                             int mode, ValueOrder& order)
{
    order = ValueOrder::Plain;
    // Tested ahead of the mode, so custom columns sort in whichever mode shows them. They compare
    // as displayed text, numbers included.
    if (column >= MediaMetaDataModel::FixedColumnCount) {
        order = ValueOrder::Locale;
        return model->data(index).toString();
    }
    // This mode has its own column layout: column 3 is the modified date here but the capture date
    // below, so the two switches cannot share their cases.
    if (mode == MediaMetaDataModel::CapturesMode) {
        switch (column) {
        case 1:
            return model->size(index);
        case 2:
            return frameArea(model, index);
        case 3:
            return model->modified(index);
        case 4:
            return model->fileType(index);
        case 5:
            return model->codec(index);
        case 6:
            return timecodeText(model->timecodeStart(index));
        case 7:
            return timecodeText(model->timecodeEnd(index));
        case 8:
            order = ValueOrder::ThenName;
            return model->statusFlags(index);
        default:
            order = ValueOrder::NameOnly;
            return QVariant();
        }
    }
    // What is left, Folders mode among them, sorts its fixed columns by name alone.
    if (mode != MediaMetaDataModel::DetailsMode && mode != MediaMetaDataModel::ThumbnailsMode
        && mode != MediaMetaDataModel::ListMode) {
        order = ValueOrder::NameOnly;
        return QVariant();
    }
    switch (column) {
    case 1:
        return model->size(index);
    case 2:
        return frameArea(model, index);
    case 3:
        return model->captured(index);
    case 4:
        return model->modified(index);
    case 5:
        return model->fileType(index);
    case 6:
        return model->codec(index);
    case 7:
        // Compared as a number; as text, "120" would come before "24".
        return model->timecodeStart(index).frameRate().toDouble();
    case 8:
        return timecodeText(model->timecodeStart(index));
    case 9:
        return timecodeText(model->timecodeEnd(index));
    case 10:
        return timecodeText(model->duration(index));
    case 14:
        order = ValueOrder::ThenName;
        return model->statusFlags(index);
    case 15:
        return model->aspectRatio(index).toDouble();
    default:
        break;
    }
    // The remaining columns are free text. Column 0 reaches the default branch, since its value is
    // the name that lessThan compares anyway.
    order = ValueOrder::Locale;
    switch (column) {
    case 11:
        return model->mediaSpaces(index);
    case 12:
        return model->directories(index);
    case 13:
        return model->fileName(index);
    case 16:
        return model->comment(index);
    case 17:
        return model->scene(index);
    case 18:
        return model->take(index);
    case 19:
        return model->tape(index);
    case 20:
        return model->project(index);
    case 21:
        return model->backups(index).join(QLatin1Char(','));
    default:
        order = ValueOrder::NameOnly;
        return QVariant();
    }
}

// Sorting 10,000 rows takes about 130,000 comparisons, while the keys of a row need computing
// once. The value depends on column and mode and is renewed when either differs; name and range
// data do not, so they survive a change of sort column.
MediaMetaDataSortModel::RowKeys MediaMetaDataSortModel::rowKeys(const MediaMetaDataModel* model,
                                                                const QModelIndex& index) const
{
    // Keyed by column 0 so that a row has one set of keys whichever column is sorted. The
    // persistent index follows its row when others are inserted or removed above it.
    const QPersistentModelIndex row(index.siblingAtColumn(0));
    RowKeys& keys = m_rowKeys[row];
    const int column = sortColumn();
    const int mode = model->mode();
    if (keys.column != column || keys.mode != mode) {
        keys.value = columnValue(model, index, column, mode, keys.order);
        keys.column = column;
        keys.mode = mode;
    }
    if (!keys.named) {
        keys.name = model->name(index);
        const AssetEntry entry = model->entry(index);
        // The period is built from the clip's timecodes, so a log entry or marker without a clip
        // is not treated as a range.
        keys.isRange = isRange(entry) && entry.clip;
        if (keys.isRange) {
            keys.period = Media::TimecodePeriod(entry.clip->startTimecode(), entry.clip->endTimecode());
            keys.in = entry.inTime();
        }
        keys.named = true;
    }
    return keys;
}

// Needs rows that still exist, because it asks the source for their indexes. For a removal it
// therefore has to run before the rows go.
void MediaMetaDataSortModel::forgetRowKeys(const QModelIndex& parent, int first, int last)
{
    const QAbstractItemModel* model = sourceModel();
    if (!model || m_rowKeys.isEmpty())
        return;
    for (int row = first; row <= last; ++row)
        m_rowKeys.remove(QPersistentModelIndex(model->index(row, 0, parent)));
}

void MediaMetaDataSortModel::setSourceModel(QAbstractItemModel* model)
{
    // Cuts the links from the old model to this object, so its later signals cannot touch keys
    // that belong to the new one.
    if (QAbstractItemModel* previous = sourceModel())
        previous->disconnect(this);
    m_rowKeys.clear();
    // Connected before the proxy's own handlers, so that a row's news drops its keys before the proxy
    // sorts the row again.
    if (model) {
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                    forgetRowKeys(topLeft.parent(), topLeft.row(), bottomRight.row());
                });
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex& parent, int first, int last) {
                    forgetRowKeys(parent, first, last);
                    // Rows under them go with them; their keys are left holding invalid indexes.
                    for (int row = first; row <= last && !m_dropInvalidKeys; ++row)
                        m_dropInvalidKeys = sourceModel()->hasChildren(sourceModel()->index(row, 0, parent));
                });
        // Used where single rows cannot be told apart from the signal. After inserted or removed
        // columns, the same column number may stand for another field, and kept values would look
        // current though they are not.
        const auto forgetAll = [this] { m_rowKeys.clear(); };
        connect(model, &QAbstractItemModel::modelReset, this, forgetAll);
        connect(model, &QAbstractItemModel::layoutChanged, this, forgetAll);
        connect(model, &QAbstractItemModel::rowsMoved, this, forgetAll);
        connect(model, &QAbstractItemModel::columnsInserted, this, forgetAll);
        connect(model, &QAbstractItemModel::columnsRemoved, this, forgetAll);
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this] {
            if (!m_dropInvalidKeys)
                return;
            m_dropInvalidKeys = false;
            // Goes through the whole table, hence the flag: it is set only when a removed row had
            // children. Their persistent indexes have become invalid by now, which is how their
            // keys are recognised.
            for (auto it = m_rowKeys.begin(); it != m_rowKeys.end();)
                it = it.key().isValid() ? std::next(it) : m_rowKeys.erase(it);
        });
    }
    // Qt calls slots in the order they were connected, so the base class has to connect to the
    // model after the handlers above.
    QSortFilterProxyModel::setSourceModel(model);
}

bool MediaMetaDataSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    if (!left.isValid() || !right.isValid())
        return false;
    const MediaMetaDataModel* model = metaDataModel();
    if (!model)
        return QSortFilterProxyModel::lessThan(left, right);
    // Copies: the second lookup may add to the table, which moves what the first gave.
    const RowKeys a = rowKeys(model, left);
    const RowKeys b = rowKeys(model, right);
    // Both rows were read with the same column and mode, so the left row's order holds for the
    // right one as well.
    switch (a.order) {
    case ValueOrder::Locale:
        return localeLess(a.value.toString(), b.value.toString());
    case ValueOrder::Plain:
        return plainLess(a.value, b.value);
    case ValueOrder::ThenName:
        if (a.value.toInt() != b.value.toInt())
            return a.value.toInt() < b.value.toInt();
        break;
    case ValueOrder::NameOnly:
        break;
    }
    // The name, then for two log entries or markers with one name their in points.
    if (a.name != b.name)
        return localeLess(a.name, b.name);
    // Equal names with at most one range count as equal. The answer is false whichever row is on
    // the left, as a sort's comparison requires.
    if (!a.isRange || !b.isRange)
        return false;
    return a.period.compare(a.in, b.in);
}
