#pragma once

#include "records/ingest/IngestSource.h"

#include <QtCore/QRect>
#include <QtWidgets/QFrame>

class QAbstractButton;

namespace Ingest {

class CropItemPrivate;

// One row of the crop chooser: a button showing whether output i has a crop, opening the crop
// settings dialog for the row's source when clicked.
class CropItem : public QFrame
{
    Q_OBJECT

public:
    explicit CropItem(QWidget* parent = nullptr);
    ~CropItem() override;

    // An invalid rectangle is kept as the null one (no crop).
    void setCrop(const QRect& crop);
    QRect crop() const;
    // A source of another frame size drops the crop.
    void setSource(const Source& source);
    Source source() const;
    QAbstractButton* currentButton() const;

signals:
    void cropChanged(QRect cropCoordinates);

private:
    friend class CropItemPrivate;
    CropItemPrivate* d; // a child QObject
};

} // namespace Ingest
