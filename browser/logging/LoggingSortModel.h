#pragma once

#include "assets/asset/AssetPtr.h"
#include "media/time/TimecodePeriod.h"

#include <QtCore/QSortFilterProxyModel>

namespace Logging {

// Between the log table model and the log panel's table: numbers the rows in the order shown, orders
// entries by their times within the span the shown sequences cover (so a span across midnight sorts
// right), and writes each entry's place in the view back as its order key.
class LoggingSortModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit LoggingSortModel(QObject* parent = nullptr);
    ~LoggingSortModel() override;

    // Recomputes the span from the valid sequences: the first one's, grown by each that overlaps or
    // touches it at the same rate.
    void setSequences(const Quarn::SequencePtrList& sequences);
    Media::TimecodePeriod unifiedPeriod() const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

public slots:
    // Gives each entry its view row as order key; runs after every sort.
    void resetSortIndices();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    Media::TimecodePeriod m_unified;
};

} // namespace Logging
