#pragma once

#include <QtCore/QSortFilterProxyModel>

class MediaSpaceItem;

// The media space tree filtered by the pane's filter bar: "type:name" filters the type text and the
// name (any case), a text without a colon the name only, a text with two or more colons nothing. A
// space shows when it is user-mountable and online spaces are shown, or browse-only ("rizive") and
// asset groups are shown; a group shows while one of its spaces does.
class FilteredMediaSpacesModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit FilteredMediaSpacesModel(QObject* parent = nullptr);

    void setFilter(const QString& text, bool online, bool assetGroups);
    QString typeFilter() const { return m_typeFilter; }
    QString nameFilter() const { return m_nameFilter; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    bool accepts(const MediaSpaceItem* node, const QString& typeFilter) const;

    QString m_typeFilter;
    QString m_nameFilter;
    bool m_showOnline = true;
    bool m_showAssetGroups = true;
};
