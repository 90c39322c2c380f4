#pragma once

#include "records/ingest/IngestSource.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QList>

namespace Ingest {

// The sources a source row may take, as a flat one-column list with one more row than sources: the
// last stands for no source ("None"); "None available" when there are none. Qt::UserRole holds the
// Ingest::Source (an empty one for the last row).
class GangedSourceModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit GangedSourceModel(QObject* parent = nullptr);
    ~GangedSourceModel() override;

    // A model reset.
    void setSources(const QList<Source>& sources);
    QList<Source> sources() const { return m_sources; }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<Source> m_sources;
};

} // namespace Ingest
