#include "ingest/panels/PresetModel.h"

PresetModel::PresetModel(const QList<CropPreset>& presets, QObject* parent)
    : QAbstractItemModel(parent)
    , m_presets(presets)
{}

PresetModel::~PresetModel() = default;

QModelIndex PresetModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= 1)
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex PresetModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

int PresetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : qMax(1, m_presets.size());
}

int PresetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant PresetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_presets.isEmpty() ? tr("None available") : m_presets.at(index.row()).name;
    if (role == Qt::UserRole && !m_presets.isEmpty())
        return m_presets.at(index.row()).rect;
    return QVariant();
}
