#pragma once

#include "browser/projects/TreeItem.h"

// The invisible root of a project model: "Projects", never a row.
class ProjectsRootItem : public TreeItem
{
    Q_OBJECT

public:
    ProjectsRootItem();
    ~ProjectsRootItem() override;

    QPixmap icon() const override;
    QString displayName() const override;
    QVariant data(int column, int role) const override;

private:
    QPixmap m_icon;
};
