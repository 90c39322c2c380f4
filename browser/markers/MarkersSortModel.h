#pragma once

#include "assets/asset/AssetPtr.h"

#include <QtCore/QSortFilterProxyModel>

namespace Markers {

// Orders the marker table by time within the sequence (so one crossing midnight orders right), by
// colour hue or by comment; column 0 numbers the rows in the sorted order. Filters nothing.
class MarkersSortModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit MarkersSortModel(QObject* parent = nullptr);
    ~MarkersSortModel() override;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The sequence whose span orders the times.
    void setSequence(const Quarn::SequencePtr& sequence);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    Quarn::SequencePtr m_sequence;
};

} // namespace Markers
