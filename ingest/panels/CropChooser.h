#pragma once

#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtWidgets/QWidget>

namespace Ingest {

class CaptureConfiguration;
class CropItem;

// The crop column of the ingest settings panel: one CropItem per output of a live-capture channel.
// Every accepted crop writes the rectangles of all outputs to the configuration, which refuses them
// while recording. The configuration is not owned.
class CropChooser : public QWidget
{
    Q_OBJECT

public:
    explicit CropChooser(QWidget* parent = nullptr);
    ~CropChooser() override;

    void setConfiguration(Ingest::CaptureConfiguration* configuration);
    QList<CropItem*> items() const;

signals:
    void itemsChanged(QList<QWidget*> items);

private:
    class CropChooserPrivate;
    CropChooserPrivate* d; // a child QObject
};

} // namespace Ingest
