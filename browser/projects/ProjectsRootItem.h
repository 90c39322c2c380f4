#pragma once

#include "browser/projects/TreeItem.h"

// The invisible root of a project model: "Projects", never a row.
class ProjectsRootItem : public TreeItem
{
    Q_OBJECT

public:
    // Messages of the tree's items go to the dispatcher (the system messages' when null).
    explicit ProjectsRootItem(SystemMessageHandler* dispatcher = nullptr);
    ~ProjectsRootItem() override;

    QPixmap icon() const override;
    QString displayName() const override;
    QVariant data(int column, int role) const override;
    SystemMessageHandler* messageDispatcher() const override;

private:
    QPixmap m_icon;
    SystemMessageHandler* m_dispatcher;
};
