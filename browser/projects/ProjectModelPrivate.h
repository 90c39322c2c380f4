#pragma once

#include "browser/projects/ProjectModel.h"
#include "browser/projects/ProjectsRootItem.h"
#include "services/messages/SystemMessageHandlerInterface.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

// The model's tree and its receiver of system messages; a child object of the model, registered with
// the system messages' dispatcher for as long as it lives.
class ProjectModel::ProjectModelPrivate : public QObject, public SystemMessageHandlerInterface
{
    Q_OBJECT
    Q_INTERFACES(SystemMessageHandlerInterface)

public:
    ProjectModelPrivate(ProjectModel* model, SystemMessageHandler* dispatcher);
    ~ProjectModelPrivate() override;

    // Turns sequence-lock, entry and folder messages into changes of the tree.
    bool handleMessage(const QString& subject, const QVariant& payload) override;

    SystemMessageHandler* dispatcher;
    std::unique_ptr<ProjectsRootItem> root;
    ProjectModel* model;
    QString pendingAafPath;
    Quarn::ProjectData pendingAafProject;

public slots:
    // Runs the AAF import of the pending file into the pending project.
    void importAAF();

private:
    bool handleProjectMessage(const QString& subject, const QVariantMap& payload, int projectId);
    void handleFolderMoved(const QVariantMap& payload, int projectId);
    bool handleEntryMoved(const QVariantMap& payload, int projectId);
};
