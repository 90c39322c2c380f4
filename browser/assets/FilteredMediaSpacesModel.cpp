/*
 * Decides row by row which media spaces stay visible, from the text and the two switches that
 * setFilter stores. Each change of these makes Qt ask filterAcceptsRow again, which finds the tree
 * node and leaves the decision to the recursive accepts.
 */
#include "browser/assets/FilteredMediaSpacesModel.h"

#include "browser/assets/MediaSpaceItem.h"
#include "browser/assets/MediaSpacesModel.h"
#include "records/mediaspace/MediaSpaceData.h"

FilteredMediaSpacesModel::FilteredMediaSpacesModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{}

void FilteredMediaSpacesModel::setFilter(const QString& text, bool online, bool assetGroups)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    // An empty text gives one empty part, which matches every name; ":news" gives an empty type
    // and the name "news".
    if (parts.size() == 2) {
        m_typeFilter = parts.at(0);
        m_nameFilter = parts.at(1);
    } else if (parts.size() == 1) {
        m_typeFilter.clear();
        m_nameFilter = parts.at(0);
    } else {
        m_typeFilter.clear();
        m_nameFilter.clear();
    }
    m_showOnline = online;
    m_showAssetGroups = assetGroups;
    invalidateFilter();
}

bool FilteredMediaSpacesModel::accepts(const MediaSpaceItem* node, const QString& typeFilter) const
{
    const Storage::MediaSpaceWithState& space = node->mediaSpace();
    if (!typeFilter.isEmpty()
        && !MediaSpacesModel::mediaSpaceTypeText(space.storageKind(), space.projectType())
                .contains(typeFilter, Qt::CaseInsensitive))
        return false;
    // A group's own name is not compared. Its type text has already passed, so the children are
    // asked without the type filter here; a group with no children is hidden.
    if (node->isGroup()) {
        for (const MediaSpaceItem* child : node->children()) {
            if (accepts(child, QString()))
                return true;
        }
        return false;
    }
    const bool shown = (m_showOnline && space.userMountable())
        || (m_showAssetGroups && space.accessLevel() == Quarn::MediaSpaceData::AccessBrowse);
    return shown && (m_nameFilter.isEmpty() || space.name().contains(m_nameFilter, Qt::CaseInsensitive));
}

bool FilteredMediaSpacesModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    // With any other source model, or none, every row is hidden.
    auto* model = qobject_cast<MediaSpacesModel*>(sourceModel());
    if (!model)
        return false;
    const MediaSpaceItem* node = MediaSpacesModel::itemOf(model->index(sourceRow, 0, sourceParent));
    return node && accepts(node, m_typeFilter);
}
