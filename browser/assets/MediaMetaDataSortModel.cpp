#include "browser/assets/MediaMetaDataSortModel.h"

#include "browser/assets/MediaMetaDataModel.h"
#include "media/time/TimecodePeriod.h"

namespace MediaMetaDataSortModelOrder {

bool localeLess(const QString& left, const QString& right)
{
    return QString::localeAwareCompare(left, right) < 0;
}

// The plain text form ("--:--:--:--" when null) in code-unit order, as the lists always sorted.
bool timecodeTextLess(const Media::Timecode& left, const Media::Timecode& right)
{
    const auto text = [](const Media::Timecode& timecode) {
        return timecode.isNull() ? QStringLiteral("--:--:--:--") : timecode.toString(Media::Timecode::FormatPlain);
    };
    return text(left) < text(right);
}

qint64 frameArea(const MediaMetaDataModel* model, const QModelIndex& index)
{
    return qint64(model->frameHeight(index)) * qint64(model->frameWidth(index));
}

bool isRange(const AssetEntry& entry)
{
    return entry.logEntryId != -1 || entry.markerId != -1;
}

} // namespace MediaMetaDataSortModelOrder

using namespace MediaMetaDataSortModelOrder;

MediaMetaDataSortModel::MediaMetaDataSortModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    setDynamicSortFilter(true);
}

MediaMetaDataSortModel::~MediaMetaDataSortModel() = default;

MediaMetaDataModel* MediaMetaDataSortModel::metaDataModel() const
{
    return qobject_cast<MediaMetaDataModel*>(sourceModel());
}

bool MediaMetaDataSortModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const MediaMetaDataModel* model = metaDataModel();
    if (!model || !model->hidesVirtualChildClips())
        return true;
    const AssetEntry entry = model->entry(model->index(sourceRow, 0, sourceParent));
    return !(entry.clip && entry.clip->virtualParentClipId() > 0);
}

bool MediaMetaDataSortModel::nameLessThan(const MediaMetaDataModel* model, const QModelIndex& left,
                                          const QModelIndex& right) const
{
    const QString leftName = model->name(left);
    const QString rightName = model->name(right);
    if (leftName != rightName)
        return localeLess(leftName, rightName);
    const AssetEntry leftEntry = model->entry(left);
    const AssetEntry rightEntry = model->entry(right);
    if (!isRange(leftEntry) || !isRange(rightEntry) || !leftEntry.clip)
        return false;
    const Media::TimecodePeriod period(leftEntry.clip->startTimecode(), leftEntry.clip->endTimecode());
    return period.compare(leftEntry.inTime(), rightEntry.inTime());
}

bool MediaMetaDataSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    if (!left.isValid() || !right.isValid())
        return false;
    const MediaMetaDataModel* model = metaDataModel();
    if (!model)
        return QSortFilterProxyModel::lessThan(left, right);
    const int column = sortColumn();
    if (column >= MediaMetaDataModel::FixedColumnCount)
        return localeLess(model->data(left).toString(), model->data(right).toString());

    const int mode = model->mode();
    if (mode == MediaMetaDataModel::CapturesMode) {
        switch (column) {
        case 1:
            return model->size(left) < model->size(right);
        case 2:
            return frameArea(model, left) < frameArea(model, right);
        case 3:
            return model->modified(left) < model->modified(right);
        case 4:
            return model->fileType(left) < model->fileType(right);
        case 5:
            return model->codec(left) < model->codec(right);
        case 6:
            return timecodeTextLess(model->timecodeStart(left), model->timecodeStart(right));
        case 7:
            return timecodeTextLess(model->timecodeEnd(left), model->timecodeEnd(right));
        case 8:
            if (model->statusFlags(left) != model->statusFlags(right))
                return model->statusFlags(left) < model->statusFlags(right);
            break;
        default:
            break;
        }
        return nameLessThan(model, left, right);
    }
    if (mode != MediaMetaDataModel::DetailsMode && mode != MediaMetaDataModel::ThumbnailsMode
        && mode != MediaMetaDataModel::ListMode)
        return nameLessThan(model, left, right);

    switch (column) {
    case 1:
        return model->size(left) < model->size(right);
    case 2:
        return frameArea(model, left) < frameArea(model, right);
    case 3:
        return model->captured(left) < model->captured(right);
    case 4:
        return model->modified(left) < model->modified(right);
    case 5:
        return model->fileType(left) < model->fileType(right);
    case 6:
        return model->codec(left) < model->codec(right);
    case 7:
        return model->timecodeStart(left).frameRate().toDouble() < model->timecodeStart(right).frameRate().toDouble();
    case 8:
        return timecodeTextLess(model->timecodeStart(left), model->timecodeStart(right));
    case 9:
        return timecodeTextLess(model->timecodeEnd(left), model->timecodeEnd(right));
    case 10:
        return timecodeTextLess(model->duration(left), model->duration(right));
    case 11:
        return localeLess(model->mediaSpaces(left), model->mediaSpaces(right));
    case 12:
        return localeLess(model->directories(left), model->directories(right));
    case 13:
        return localeLess(model->fileName(left), model->fileName(right));
    case 14:
        if (model->statusFlags(left) != model->statusFlags(right))
            return model->statusFlags(left) < model->statusFlags(right);
        break;
    case 15:
        return model->aspectRatio(left).toDouble() < model->aspectRatio(right).toDouble();
    case 16:
        return localeLess(model->comment(left), model->comment(right));
    case 17:
        return localeLess(model->scene(left), model->scene(right));
    case 18:
        return localeLess(model->take(left), model->take(right));
    case 19:
        return localeLess(model->tape(left), model->tape(right));
    case 20:
        return localeLess(model->project(left), model->project(right));
    case 21:
        return localeLess(model->backups(left).join(QLatin1Char(',')), model->backups(right).join(QLatin1Char(',')));
    default:
        break;
    }
    return nameLessThan(model, left, right);
}
