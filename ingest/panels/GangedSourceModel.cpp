/*
 * Serves the sources as a flat list in which the row number picks the source and the row just past
 * the last one stands for none.
 */
#include "ingest/panels/GangedSourceModel.h"

namespace Ingest {

GangedSourceModel::GangedSourceModel(QObject* parent)
    : QAbstractItemModel(parent)
{}

GangedSourceModel::~GangedSourceModel() = default;

void GangedSourceModel::setSources(const QList<Source>& sources)
{
    // Persistent indexes become invalid in a reset, so a selection has to be made anew afterwards.
    beginResetModel();
    m_sources = sources;
    endResetModel();
}

QModelIndex GangedSourceModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= 1)
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex GangedSourceModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

int GangedSourceModel::rowCount(const QModelIndex& parent) const
{
    // Entries have no children. An empty list still has one row, which data() labels None
    // available.
    return parent.isValid() ? 0 : m_sources.size() + 1;
}

int GangedSourceModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

Qt::ItemFlags GangedSourceModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? QAbstractItemModel::flags(index) : Qt::NoItemFlags;
}

QVariant GangedSourceModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int row = index.row();
    if (role == Qt::DisplayRole) {
        if (m_sources.isEmpty())
            return tr("None available");
        return row < m_sources.size() ? m_sources.at(row).displayName() : tr("None");
    }
    if (role == Qt::UserRole) {
        if (m_sources.isEmpty())
            return QVariant();
        // With three sources, row 3 gives an empty Source; the None available row gives an invalid
        // value instead.
        return QVariant::fromValue(row < m_sources.size() ? m_sources.at(row) : Source());
    }
    return QVariant();
}

} // namespace Ingest
