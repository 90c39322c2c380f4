#pragma once

#include "services/devicecontrol/DeviceInput.h"

#include <QtWidgets/QFrame>

class QAbstractButton;
class QComboBox;

namespace Ingest {

class RouterItemPrivate;

// One row of the device input chooser: picks the router input that should feed one source row, and
// switches the router there with its checkable button.
class RouterItem : public QFrame
{
    Q_OBJECT

public:
    explicit RouterItem(QWidget* parent = nullptr);
    ~RouterItem() override;

    void setDeviceInputs(const QList<DeviceControl::DeviceInput>& inputs);
    // Selects the row of that input (the "None" row for one without an id) without emitting anything.
    void setDeviceInput(const DeviceControl::DeviceInput& input);
    DeviceControl::DeviceInput deviceInput() const;
    void setEditable(bool editable);
    QAbstractButton* currentButton() const;
    QComboBox* combo() const;
    QString warningText() const;

signals:
    void deviceInputChanged(DeviceControl::DeviceInput input);

private:
    friend class RouterItemPrivate;
    RouterItemPrivate* d; // a child QObject
};

} // namespace Ingest
