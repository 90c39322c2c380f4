/*
 * Compares marker rows through the whole entry of the source row, so times order as timecodes and
 * colours by hue rather than by cell text. The sequence handed to setSequence gives the span that
 * lessThan applies to times; without one, times compare plainly. The numbers in the first column
 * are made in data from the sorted position, not read from the source model.
 */
#include "browser/markers/MarkersSortModel.h"

#include "assets/sequence/Sequence.h"
#include "browser/markers/MarkersModel.h"
#include "media/time/TimecodePeriod.h"

namespace Markers {

MarkersSortModel::MarkersSortModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{}

MarkersSortModel::~MarkersSortModel() = default;

QVariant MarkersSortModel::data(const QModelIndex& index, int role) const
{
    if (index.isValid() && index.column() == MarkersModel::ColumnNumber
        && (role == Qt::DisplayRole || role == Qt::UserRole)) {
        // Descending order counts down, so the numbers still follow the ascending order: with 12
        // rows, row 0 shows 012 and row 11 shows 001.
        const int position = sortOrder() == Qt::AscendingOrder ? index.row() + 1 : rowCount() - index.row();
        return QStringLiteral("%1").arg(position, 3, 10, QLatin1Char('0'));
    }
    return QSortFilterProxyModel::data(index, role);
}

void MarkersSortModel::setSequence(const Quarn::SequencePtr& sequence)
{
    // Only the pointer changes here; lessThan reads it at the next comparison.
    m_sequence = sequence;
}

bool MarkersSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    if (!left.isValid() || !right.isValid())
        return false;
    const auto* model = qobject_cast<const MarkersModel*>(sourceModel());
    if (!model)
        return QSortFilterProxyModel::lessThan(left, right);
    const MarkerListEntry a = model->entryAt(left);
    const MarkerListEntry b = model->entryAt(right);
    switch (left.column()) {
    case MarkersModel::ColumnNumber:
    case MarkersModel::ColumnTime: {
        const Media::TimecodePeriod span = m_sequence
            ? Media::TimecodePeriod(m_sequence->startTimecode(), m_sequence->endTimecode())
            : Media::TimecodePeriod();
        // Within the span a sequence crossing midnight orders right; times it does not hold (a null time,
        // a clip's own markers) order plainly.
        if (span.isValid() && a.time.frameRate() == span.start().frameRate()
            && b.time.frameRate() == span.start().frameRate() && span.contains(a.time) && span.contains(b.time))
            return span.compare(a.time, b.time);
        return a.time < b.time;
    }
    case MarkersModel::ColumnColour:
        // QColor gives hue -1 for black, white and greys, so these sort before red at 0.
        return a.colour.hue() < b.colour.hue();
    case MarkersModel::ColumnComment:
        return a.comment < b.comment;
    default:
        return QSortFilterProxyModel::lessThan(left, right);
    }
}

} // namespace Markers
