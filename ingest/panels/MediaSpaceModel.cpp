/*
 * Serves the combo from a plain list that is replaced as a whole. An empty list still counts as
 * one row, so data checks for emptiness before it touches an element.
 */
#include "ingest/panels/MediaSpaceModel.h"

namespace Ingest {

MediaSpaceModel::MediaSpaceModel(QObject* parent)
    : QAbstractItemModel(parent)
{}

MediaSpaceModel::~MediaSpaceModel() = default;

void MediaSpaceModel::setMediaSpaces(const QList<Quarn::MediaSpaceData>& spaces)
{
    beginResetModel();
    m_spaces = spaces;
    endResetModel();
}

QModelIndex MediaSpaceModel::index(int row, int column, const QModelIndex& parent) const
{
    // The bound is rowCount, not the list size, so row 0 is valid for an empty list and the
    // placeholder can be selected.
    if (parent.isValid() || row < 0 || column != 0 || row >= rowCount())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex MediaSpaceModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

int MediaSpaceModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : qMax(1, m_spaces.size());
}

int MediaSpaceModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant MediaSpaceModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const bool empty = m_spaces.isEmpty();
    if (role == Qt::DisplayRole)
        return empty ? tr("None available") : m_spaces.at(index.row()).name();
    // The placeholder yields an invalid QVariant here, which lets a reader tell it from a real
    // space.
    if (role == Qt::UserRole && !empty)
        return m_spaces.at(index.row()).uuid();
    return QVariant();
}

} // namespace Ingest
