/*
 * Serves the router inputs as a flat list with a closing entry for no input; row count, index
 * checks and data are all worked out from the one list that setDeviceInputs replaces.
 */
#include "ingest/panels/GangedDeviceInputModel.h"

namespace Ingest {

GangedDeviceInputModel::GangedDeviceInputModel(QObject* parent)
    : QAbstractItemModel(parent)
{}

GangedDeviceInputModel::~GangedDeviceInputModel() = default;

void GangedDeviceInputModel::setDeviceInputs(const QList<DeviceControl::DeviceInput>& inputs)
{
    beginResetModel();
    m_inputs = inputs;
    endResetModel();
}

QModelIndex GangedDeviceInputModel::index(int row, int column, const QModelIndex& parent) const
{
    // The bound is rowCount, not the list size: with two inputs, rows 0 to 2 are valid.
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= 1)
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex GangedDeviceInputModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

int GangedDeviceInputModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_inputs.size() + 1;
}

int GangedDeviceInputModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

Qt::ItemFlags GangedDeviceInputModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? QAbstractItemModel::flags(index) : Qt::NoItemFlags;
}

QVariant GangedDeviceInputModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int row = index.row();
    if (role == Qt::DisplayRole) {
        if (m_inputs.isEmpty())
            return tr("None available");
        // The row just past the inputs: row 2 when there are two.
        if (row >= m_inputs.size())
            return tr("None");
        const DeviceControl::DeviceInput& input = m_inputs.at(row);
        return input.name.isEmpty() ? QString::number(input.id) : input.name;
    }
    if (role == Qt::UserRole) {
        // An invalid value, unlike the default DeviceInput of the None row, so a reader can tell
        // an empty list from a choice of none.
        if (m_inputs.isEmpty())
            return QVariant();
        return QVariant::fromValue(row < m_inputs.size() ? m_inputs.at(row) : DeviceControl::DeviceInput());
    }
    return QVariant();
}

} // namespace Ingest
