/*
 * Orders and filters the rows of the project tree for display. The filter settings are kept here,
 * but ProjectModel decides on each row.
 */
#include "browser/projects/ProjectSortModel.h"

#include "browser/projects/ProjectModel.h"

ProjectSortModel::ProjectSortModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{}

ProjectSortModel::~ProjectSortModel() = default;

void ProjectSortModel::setFilter(const QString& text, bool showSequences, bool showClips, bool showFiles)
{
    m_filterText = text;
    m_showSequences = showSequences;
    m_showClips = showClips;
    m_showFiles = showFiles;
    // Comes after all four values are stored, so the rows are tested once against the complete new
    // settings.
    invalidateFilter();
}

bool ProjectSortModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const auto* model = qobject_cast<const ProjectModel*>(sourceModel());
    if (!model)
        return false;
    // The index in column 0 stands for the whole row.
    return model->acceptsRow(model->index(sourceRow, 0, sourceParent), m_filterText, m_showSequences, m_showClips,
                             m_showFiles);
}

bool ProjectSortModel::filterAcceptsColumn(int, const QModelIndex&) const
{
    return true;
}

bool ProjectSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const bool leftFolder = left.data(ProjectModel::FolderRole).toBool();
    const bool rightFolder = right.data(ProjectModel::FolderRole).toBool();
    // A folder "zeta" sorts before a sequence "alpha". In descending order the proxy swaps the
    // comparison, which puts folders last.
    if (leftFolder != rightFolder)
        return leftFolder;
    return QString::localeAwareCompare(left.data(Qt::DisplayRole).toString(), right.data(Qt::DisplayRole).toString())
        < 0;
}
