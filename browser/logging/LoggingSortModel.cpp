/*
 * Sorts log entries by time within one span built from the shown sequences. setSequences builds
 * that span and lessThan compares with it; the layout change that follows a sort makes
 * resetSortIndices store the new rows in the entries. A new span does not itself start a sort, so
 * it is best set before the rows are ordered.
 */
#include "browser/logging/LoggingSortModel.h"

#include "assets/sequence/Sequence.h"
#include "browser/BrowserLogging.h"
#include "browser/logging/LoggingModel.h"

namespace Logging {

LoggingSortModel::LoggingSortModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    setDynamicSortFilter(true);
    connect(this, &QAbstractItemModel::layoutChanged, this, &LoggingSortModel::resetSortIndices);
}

LoggingSortModel::~LoggingSortModel() = default;

void LoggingSortModel::setSequences(const Quarn::SequencePtrList& sequences)
{
    m_unified = Media::TimecodePeriod();
    for (const Quarn::SequencePtr& sequence : sequences) {
        if (!sequence || !sequence->isValid())
            continue;
        const Media::TimecodePeriod period(sequence->startTimecode(), sequence->endTimecode());
        // The first valid sequence starts the span. One pass in list order follows: after
        // 10:00-11:00, a 12:00-13:00 is skipped and not tried again, even if a later 11:00-12:00
        // closes the gap.
        if (m_unified.isNull()) {
            m_unified = period;
            continue;
        }
        const Media::TimecodePeriod united = m_unified.united(period);
        if (united.isValid())
            m_unified = united;
    }
    qCDebug(Browser::lcLogging) << "Unified period for sequences:" << m_unified.toString();
}

Media::TimecodePeriod LoggingSortModel::unifiedPeriod() const
{
    return m_unified;
}

QVariant LoggingSortModel::data(const QModelIndex& index, int role) const
{
    if (index.isValid() && index.column() == LoggingModel::NumberColumn
        && (role == Qt::DisplayRole || role == Qt::UserRole)) {
        // Numbers follow the ascending order: of 5 rows sorted descending, the top one shows 005
        // and the last 001. Three digits is a minimum, so 1000 appears in full.
        const int number = sortOrder() == Qt::DescendingOrder ? rowCount() - index.row() : index.row() + 1;
        return QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
    }
    return QSortFilterProxyModel::data(index, role);
}

void LoggingSortModel::resetSortIndices()
{
    auto* model = qobject_cast<LoggingModel*>(sourceModel());
    if (!model)
        return;
    // entryAt expects an index of the source model, hence the mapping. The stored row is
    // zero-based and counts from the top in either sort direction.
    for (int row = 0; row < rowCount(); ++row)
        if (LogListEntry* entry = model->entryAt(mapToSource(index(row, 0))))
            entry->setOrder(row);
}

bool LoggingSortModel::filterAcceptsRow(int, const QModelIndex&) const
{
    return true;
}

bool LoggingSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    if (!left.isValid() || !right.isValid())
        return false;
    auto* model = qobject_cast<LoggingModel*>(sourceModel());
    const LogListEntry* a = model ? model->entryAt(left) : nullptr;
    const LogListEntry* b = model ? model->entryAt(right) : nullptr;
    if (!m_unified.isValid() || !a || !b)
        return QSortFilterProxyModel::lessThan(left, right);
    // Answers for ascending order only; the base class swaps the operands for descending.
    switch (sortColumn()) {
    // The shown number comes from the row itself, so it cannot decide the order; the In time does.
    case LoggingModel::NumberColumn:
    case LoggingModel::ThumbColumn:
    case LoggingModel::InColumn:
        return m_unified.compare(a->inTime(), b->inTime());
    case LoggingModel::NameColumn:
        return QString::localeAwareCompare(left.data().toString(), right.data().toString()) < 0;
    case LoggingModel::OutColumn:
        return m_unified.compare(a->outTime(), b->outTime());
    case LoggingModel::MarkColumn:
        return m_unified.compare(a->markTime(), b->markTime());
    case LoggingModel::CommentColumn:
        return a->comment() < b->comment();
    case LoggingModel::RatingColumn:
        return a->rating() < b->rating();
    default:
        return QSortFilterProxyModel::lessThan(left, right);
    }
}

} // namespace Logging
