/*
 * Turns messages about projects, folders, entries and sequence locks into changes of the project
 * tree. handleMessage() sorts them by subject, insists on a map as payload and checks the project
 * id; handleProjectMessage() then picks the action for a "project:" subject and leaves the two
 * kinds of move to helpers. Ids are read through one function that yields 0 for missing or
 * unusable values, which is why the checks compare with 0. Items are looked up from the root for
 * each message, and the tree is changed through the model, after which a moved item refreshes its
 * project id.
 */
#include "browser/BrowserLogging.h"
#include "browser/projects/FolderItem.h"
#include "browser/projects/ProjectItem.h"
#include "browser/projects/ProjectModel.h"
#include "browser/projects/ProjectModelPrivate.h"
#include "browser/projects/SequenceItem.h"

#include <QtCore/QVariantMap>

namespace {

// An id of a payload; a missing key, or a value that is no whole number, reads as 0.
int projectMessageInt(const QVariantMap& payload, const char* key)
{
    const QVariant value = payload.value(QLatin1String(key));
    bool ok = false;
    const int number = value.toInt(&ok);
    // A missing key gives an invalid QVariant and stays silent; a value that is present but
    // unusable, such as "abc", is logged and then read as 0 as well.
    if (!ok && value.isValid())
        qCWarning(Browser::lcProjects) << "ProjectModel::handleMessage: ignoring the value of" << key
                                       << "that is no number";
    return ok ? number : 0;
}

QString projectMessageText(const QVariantMap& payload, const char* key)
{
    // A missing key and an unconvertible value both give an empty string, so callers cannot tell
    // them from a name that is really empty.
    const QVariant value = payload.value(QLatin1String(key));
    return value.canConvert<QString>() ? value.toString() : QString();
}

} // namespace

bool ProjectModel::ProjectModelPrivate::handleMessage(const QString& subject, const QVariant& value)
{
    // The two sequence subjects lie outside the "project:" prefix and have to be named one by one;
    // any other subject is turned away before its payload is looked at.
    const bool lockSubject = subject == QLatin1String("sequence:lock") || subject == QLatin1String("sequence:release");
    if (!lockSubject && !subject.startsWith(QLatin1String("project:")))
        return false;
    if (value.type() != QVariant::Map && value.userType() != QMetaType::QVariantMap) {
        qCWarning(Browser::lcProjects) << "ProjectModel::handleMessage: ignoring" << subject
                                       << "whose payload is no map";
        return false;
    }
    const QVariantMap payload = value.toMap();
    if (lockSubject) {
        const int sequenceId = projectMessageInt(payload, "sequence_id");
        const int projectId = projectMessageInt(payload, "project_id");
        if (sequenceId <= 0 || projectId <= 0) {
            qCWarning(Browser::lcProjects)
                << "ProjectModel::handleMessage: lock/release - unexpected arguments" << payload;
            return false;
        }
        // The message names a sequence, but the model sets locks by project entry. The sequence is
        // therefore searched for within its project, and the item found supplies the entry id.
        ProjectItem* project = ProjectModel::findProjectItem(root.get(), projectId);
        SequenceItem* item = project ? ProjectModel::findSequenceItem(project, sequenceId) : nullptr;
        // A release goes through the same call with an empty owner name. A sequence that is not in
        // the tree needs no change, and the message still returns true.
        if (item)
            model->setEntryLock(item->projectEntryId(),
                                subject == QLatin1String("sequence:lock") ? projectMessageText(payload, "owner_name")
                                                                          : QString());
        return true;
    }
    // The project id is required for each "project:" subject, even for those, such as a removed
    // folder, whose action uses only the folder or entry id.
    const int projectId = projectMessageInt(payload, "project_id");
    if (projectId <= 0) {
        qCWarning(Browser::lcProjects)
            << "ProjectModel::handleMessage: add entry - unexpected message values - no 'project_id'" << payload;
        return false;
    }
    return handleProjectMessage(subject, payload, projectId);
}

// Expects a project id already checked to be positive. Subjects are compared whole, and an unknown
// one falls through to false. False does not mean that the tree is unchanged: added, moved and
// renamed folders return it too.
bool ProjectModel::ProjectModelPrivate::handleProjectMessage(const QString& subject, const QVariantMap& payload,
                                                             int projectId)
{
    if (subject == QLatin1String("project:entry:lock")) {
        const int entryId = projectMessageInt(payload, "project_entry_id");
        const QString owner = projectMessageText(payload, "owner_name");
        // The owner must not be empty here, because setEntryLock() with an empty name is how a
        // release is carried out.
        if (entryId <= 0 || owner.isEmpty()) {
            qCWarning(Browser::lcProjects)
                << "ProjectModel::handleMessage: lock/release - unexpected arguments" << payload;
            return false;
        }
        model->setEntryLock(entryId, owner);
        return true;
    }
    if (subject == QLatin1String("project:entry:release")) {
        const int entryId = projectMessageInt(payload, "project_entry_id");
        if (entryId <= 0) {
            qCWarning(Browser::lcProjects)
                << "ProjectModel::handleMessage: lock/release - unexpected arguments" << payload;
            return false;
        }
        model->setEntryLock(entryId, QString());
        return true;
    }
    if (subject == QLatin1String("project:folder:removed")) {
        const int folderId = projectMessageInt(payload, "project_folder_id");
        if (folderId <= 0) {
            qCWarning(Browser::lcProjects) << "ProjectModel::handleMessage: remove folder - bad folder id" << payload;
            return false;
        }
        model->removeFolderItem(folderId);
        return true;
    }
    if (subject == QLatin1String("project:folder:added")) {
        const int folderId = projectMessageInt(payload, "project_folder_id");
        if (folderId <= 0)
            qCWarning(Browser::lcProjects) << "ProjectModel::handleMessage: add folder - bad folder id" << payload;
        else
            model->loadFolder(projectId, folderId, true);
        return false;
    }
    if (subject == QLatin1String("project:folder:moved")) {
        handleFolderMoved(payload, projectId);
        return false;
    }
    if (subject == QLatin1String("project:folder:renamed")) {
        const int folderId = projectMessageInt(payload, "project_folder_id");
        // An unusable id drops the rename without a log line of its own.
        if (folderId > 0)
            model->renameFolder(folderId, projectMessageText(payload, "name"));
        return false;
    }
    if (subject == QLatin1String("project:entry:removed")) {
        // A missing key and an unusable value both end in false but are logged apart; the id
        // reader alone would give 0 for either.
        if (!payload.contains(QStringLiteral("project_entry_id"))) {
            qCWarning(Browser::lcProjects)
                << "ProjectModel::handleMessage: remove entry - 'project_entry_id' not found";
            return false;
        }
        const int entryId = projectMessageInt(payload, "project_entry_id");
        if (entryId <= 0) {
            qCWarning(Browser::lcProjects) << "ProjectModel::handleMessage: remove entry - bad folder id" << entryId;
            return false;
        }
        model->removeEntryItem(entryId);
        return true;
    }
    if (subject == QLatin1String("project:entry:added")) {
        const int entryId = projectMessageInt(payload, "project_entry_id");
        if (entryId <= 0) {
            qCWarning(Browser::lcProjects)
                << "ProjectModel::handleMessage: add entry - unexpected message values" << payload;
            return false;
        }
        // Only the ids are taken from the message; the entry's contents come through loadEntry().
        model->loadEntry(projectId, entryId);
        return true;
    }
    if (subject == QLatin1String("project:entry:moved"))
        return handleEntryMoved(payload, projectId);
    if (subject == QLatin1String("project:entry:renamed")) {
        const int entryId = projectMessageInt(payload, "project_entry_id");
        if (entryId > 0)
            model->renameEntry(projectId, entryId, projectMessageText(payload, "name"));
        return false;
    }
    return false;
}

// The action depends on what the tree holds. With folder and project both known the folder is
// moved; with only the folder known it has left for a project not shown and is removed; with only
// the project known it is loaded; with neither, nothing happens.
void ProjectModel::ProjectModelPrivate::handleFolderMoved(const QVariantMap& payload, int projectId)
{
    const int folderId = projectMessageInt(payload, "project_folder_id");
    const int parentId = projectMessageInt(payload, "parent_folder_id");
    if (folderId <= 0)
        return;
    FolderItem* folder = ProjectModel::findFolderItem(root.get(), folderId);
    ProjectItem* project = ProjectModel::findProjectItem(root.get(), projectId);
    qCDebug(Browser::lcProjects) << "moving folder:" << folderId << "to" << parentId;
    if (!folder) {
        // Moved in from a project not shown: its contents come when it is expanded.
        if (project)
            model->loadFolder(projectId, folderId, false);
        return;
    }
    if (!project) {
        model->removeFolderItem(folderId);
        return;
    }
    TreeItem* target = project;
    // A parent of -1 stands for the project itself. With 7 the target is folder 7, and if that
    // folder is not in the tree the moved one stays where it is.
    if (parentId != -1) {
        target = ProjectModel::findFolderItem(root.get(), parentId);
        if (!target)
            return;
    }
    // The move is asked for by serial numbers, not pointers. The project id is refreshed only
    // after a successful move, since the folder may now sit under another project.
    if (model->moveItem(folder->serial(), target->serial()))
        folder->updateProjectId();
}

// Follows the same cases as handleFolderMoved(), with the entry in the folder's place. Once the
// entry id is valid the result is true, whether or not something in the tree had to change.
bool ProjectModel::ProjectModelPrivate::handleEntryMoved(const QVariantMap& payload, int projectId)
{
    const int entryId = projectMessageInt(payload, "project_entry_id");
    if (entryId <= 0) {
        qCWarning(Browser::lcProjects) << "ProjectModel::handleMessage: move entry - unexpected message values"
                                       << payload;
        return false;
    }
    const int parentId = projectMessageInt(payload, "parent_folder_id");
    EntryItemBase* entry = ProjectModel::findEntryItem(root.get(), entryId);
    ProjectItem* project = ProjectModel::findProjectItem(root.get(), projectId);
    qCDebug(Browser::lcProjects) << "moving entry:" << entryId << "to" << parentId;
    if (!entry) {
        if (project)
            model->loadEntry(projectId, entryId);
        return true;
    }
    if (!project) {
        model->removeEntryItem(entryId);
        return true;
    }
    TreeItem* target = project;
    if (parentId != -1) {
        // An unknown target folder leaves the entry at its old place.
        target = ProjectModel::findFolderItem(root.get(), parentId);
        if (!target)
            return true;
    }
    if (model->moveItem(entry->serial(), target->serial()))
        entry->updateProjectId();
    return true;
}
