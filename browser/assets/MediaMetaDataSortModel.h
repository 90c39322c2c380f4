#pragma once

#include <QtCore/QSortFilterProxyModel>

class MediaMetaDataModel;

// The proxy between every browser model and its view: sorts each column by its typed value with the
// name as tie-breaker, orders log entries and markers of one clip by their in points, and hides
// virtual subclips where the store leaves them out. Main thread.
class MediaMetaDataSortModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    // Re-sorts and re-filters as source rows change.
    explicit MediaMetaDataSortModel(QObject* parent = nullptr);
    ~MediaMetaDataSortModel() override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    MediaMetaDataModel* metaDataModel() const;
    // The name, then for two log entries or markers with one name their in points.
    bool nameLessThan(const MediaMetaDataModel* model, const QModelIndex& left, const QModelIndex& right) const;
};
