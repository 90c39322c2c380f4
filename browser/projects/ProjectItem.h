#pragma once

#include "browser/projects/TreeItem.h"
#include "records/project/ProjectData.h"

// A project at the top of the tree; its contents are fetched when it is first expanded. Locked while
// the project is read-only for the current user.
class ProjectItem : public TreeItem
{
    Q_OBJECT

public:
    ProjectItem(const Quarn::ProjectData& project, TreeItem* parent);
    ~ProjectItem() override;

    Qt::ItemFlags flags(int column) const override;
    QVariant data(int column, int role) const override;
    bool isLocked() const override;
    ExportFolder exportFolder() const override;
    QPixmap icon() const override;
    QString displayName() const override;

    const Quarn::ProjectData& project() const { return m_project; }
    void setProject(const Quarn::ProjectData& project) { m_project = project; }
    int projectId() const { return m_project.projectID(); }

private:
    Quarn::ProjectData m_project;
    QPixmap m_icon;
};
