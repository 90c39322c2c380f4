#pragma once

#include "services/devicecontrol/DeviceInput.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QList>

namespace Ingest {

// The router inputs a router row may take, as a flat one-column list with one more row than inputs:
// the last stands for no input ("None"); "None available" when there are none. An input without a
// name shows its id. Qt::UserRole holds the DeviceControl::DeviceInput.
class GangedDeviceInputModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit GangedDeviceInputModel(QObject* parent = nullptr);
    ~GangedDeviceInputModel() override;

    void setDeviceInputs(const QList<DeviceControl::DeviceInput>& inputs);
    QList<DeviceControl::DeviceInput> deviceInputs() const { return m_inputs; }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<DeviceControl::DeviceInput> m_inputs;
};

} // namespace Ingest
