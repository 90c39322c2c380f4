#pragma once

#include "records/mediaspace/MediaSpaceData.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QList>

namespace Ingest {

// A flat one-column list of media spaces for a combo: the name shown, the uuid as Qt::UserRole; one
// "None available" row when the list is empty.
class MediaSpaceModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit MediaSpaceModel(QObject* parent = nullptr);
    ~MediaSpaceModel() override;

    // Replaces the list as a whole (a model reset).
    void setMediaSpaces(const QList<Quarn::MediaSpaceData>& spaces);
    QList<Quarn::MediaSpaceData> mediaSpaces() const { return m_spaces; }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<Quarn::MediaSpaceData> m_spaces;
};

} // namespace Ingest
