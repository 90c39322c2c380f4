#pragma once

#include "records/ingest/IngestSource.h"

#include <QtCore/QRect>
#include <QtWidgets/QDialog>

// Edits the crop rectangle of one output: cropping on or off, a preset or typed coordinates. Refuses
// rectangles the capture cannot do (both directions cropped, outside the source's frame, odd sizes)
// with a message and stays open; a rectangle of the whole frame means no crop.
class CropSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    CropSettingsDialog(const QRect& crop, const Ingest::Source& source, QWidget* parent = nullptr,
                       Qt::WindowFlags flags = Qt::WindowFlags());
    ~CropSettingsDialog() override;

    // The rectangle held now; the result once accepted. Null: no crop.
    QRect cropCoordinates() const;

private:
    class CropSettingsDialogPrivate;
    CropSettingsDialogPrivate* d; // a child QObject
};
