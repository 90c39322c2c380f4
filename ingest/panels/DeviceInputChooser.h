#pragma once

#include <QtCore/QList>
#include <QtWidgets/QWidget>

namespace Ingest {

class CaptureConfiguration;
class RouterItem;

// The router column of the ingest settings panel: row i picks the router input that feeds source row
// i and switches the router there. Writes the channel's chosen device inputs back on every change; the
// panel adds, removes and points rows as the source chooser changes. The configuration is not owned.
class DeviceInputChooser : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maxItems = 4;

    explicit DeviceInputChooser(QWidget* parent = nullptr);
    ~DeviceInputChooser() override;

    void setConfiguration(Ingest::CaptureConfiguration* configuration);
    // False when there are four rows already. Emits nothing.
    bool addItem();
    void removeItem(int index);
    // Shows on the row the router input that now feeds that router output, when the channel may use it.
    void setItemRouterOutput(int index, int routerOutput);
    QList<RouterItem*> items() const;

signals:
    void itemsChanged(QList<QWidget*> items);

private:
    class DeviceInputChooserPrivate;
    DeviceInputChooserPrivate* d; // a child QObject
};

} // namespace Ingest
