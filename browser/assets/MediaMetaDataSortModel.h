#pragma once

#include "media/time/Timecode.h"
#include "media/time/TimecodePeriod.h"

#include <QtCore/QHash>
#include <QtCore/QPersistentModelIndex>
#include <QtCore/QSortFilterProxyModel>
#include <QtCore/QString>
#include <QtCore/QVariant>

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

    void setSourceModel(QAbstractItemModel* model) override;
    // Filters every row again: whether the store leaves virtual subclips out has changed.
    void refilter() { invalidateFilter(); }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    // By the rows' keys as of their last news (the source's dataChanged of the row): the assets under
    // the rows change on their loading thread with the news still queued, and a sort whose keys
    // change under it runs off its range.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    // How the sort column's values compare: in their own type's order, as locale-aware text, by the
    // value and then the name, or by the name alone.
    enum class ValueOrder { Plain, Locale, ThenName, NameOnly };
    // A row's values as its comparisons read them, made at its first comparison after its last news.
    struct RowKeys
    {
        int column = -1;
        int mode = -1;
        ValueOrder order = ValueOrder::NameOnly;
        QVariant value;
        bool named = false;
        QString name;
        // Log entries and markers of one name order by their in points within their clip.
        bool isRange = false;
        Media::TimecodePeriod period;
        Media::Timecode in;
    };

    MediaMetaDataModel* metaDataModel() const;
    static QVariant columnValue(const MediaMetaDataModel* model, const QModelIndex& index, int column, int mode,
                                ValueOrder& order);
    RowKeys rowKeys(const MediaMetaDataModel* model, const QModelIndex& index) const;
    void forgetRowKeys(const QModelIndex& parent, int first, int last);

    mutable QHash<QPersistentModelIndex, RowKeys> m_rowKeys;
    bool m_dropInvalidKeys = false;
};
