/*
 * Carries out the metadata client's requests on projects, project folders, project entries and
 * project clips, turning records into JSON bodies and replies back into records. A create posts
 * the record, takes the new id from the reply and then reads the stored record back, so that the
 * caller's object ends up holding what the server keeps. The updates written out here need a
 * positive id, put the changed fields alone and clear the change marks once the put has succeeded.
 * Reads give a default record or an empty list when the request fails, and deletes return the
 * request's own result.
 */
#include "services/ServicesLogging.h"
#include "services/metadata/MetadataJSONClient.h"
#include "services/metadata/MetadataReads.h"
#include "services/metadata/MetadataSupport.h"

#include <QtCore/QStringList>

using namespace Metadata::Support;

namespace Metadata {

// A false return does not prove that nothing was created. Once the post has answered with an id,
// the argument carries that id even if the read-back fails, so a caller that wants to retry must
// look at projectID() first or it may create a second project.
bool JSONClient::createProject(Quarn::ProjectData& project)
{
    Util::JSONClientLastError lastError(this);
    QByteArray reply;
    if (!doPost(QStringLiteral("/projects"), &lastError, allFields(project), reply))
        return false;
    const int id = replyToInt(reply);
    // A usable id is above 0; with anything else the argument is still as the caller passed it.
    if (id <= 0)
        return false;
    project.setProjectID(id);
    // The picture can go up only now, because the upload path contains the new id: for project 42
    // it is /thumbnail/project/42.
    if (!project.thumbnailImage().isNull()) {
        project.setThumbnail(setThumbnail(ProjectThumbnail, id, project.thumbnailImage()));
        project.clearSetFields();
    }
    // The upload's failure is not this operation's; the read-back's is.
    Util::JSONClientLastError readBack(this);
    const Quarn::ProjectData stored
        = getRecord<Quarn::ProjectData>(*this, QStringLiteral("/projects/%1").arg(id), &readBack);
    if (readBackFailed(readBack, stored.projectID(), id))
        return false;
    // Replaced only after the ids matched. Assigning earlier would overwrite the caller's values
    // with a default record whenever the read-back failed.
    project = stored;
    return project.isValid();
}

Quarn::ProjectData JSONClient::getProject(int id, bool countItems)
{
    Util::JSONClientLastError lastError(this);
    QString path = QStringLiteral("/projects/%1").arg(id);
    if (countItems)
        path += QStringLiteral("?countitems=true");
    return getRecord<Quarn::ProjectData>(*this, path, &lastError);
}

QList<Quarn::ProjectData> JSONClient::getProjects(const QString& user, bool countItems)
{
    Util::JSONClientLastError lastError(this);
    QStringList query;
    // The name is encoded because it is pasted into the query text, where a raw & would start
    // another parameter. An empty user adds no filter at all.
    if (!user.isEmpty())
        query << QStringLiteral("user=") + encodedQueryValue(user);
    if (countItems)
        query << QStringLiteral("countitems=true");
    QString path = QStringLiteral("/projects");
    // The question mark is added only when there is a query: the path is /projects with no
    // arguments, and /projects?user=ann&countitems=true with both.
    if (!query.isEmpty())
        path += QLatin1Char('?') + query.join(QLatin1Char('&'));
    return getRecordList<Quarn::ProjectData>(*this, path, &lastError);
}

QStringList JSONClient::getProjectNames()
{
    Util::JSONClientLastError lastError(this);
    QByteArray reply;
    if (!doGetSimple(QStringLiteral("/projects?names=true"), &lastError, reply))
        return {};
    // QVariant turns a single string into a list of one name and an object into an empty list, so
    // an empty result can mean no projects, a failed request or a reply of another shape.
    return jsonToVariant(reply).toStringList();
}

bool JSONClient::updateProject(Quarn::ProjectData& project)
{
    Util::JSONClientLastError lastError(this);
    if (refuseUnstoredRecord(lastError, "updateProject", project.projectID()))
        return false;
    // A marked picture goes up in a request of its own, and its mark is then removed so that the
    // put below leaves the field out. A marked field with a null image skips this block, keeps its
    // mark and travels in the put.
    if (project.isFieldSet(Quarn::ProjectData::FieldThumbnail) && !project.thumbnailImage().isNull()) {
        const QString name = setThumbnail(ProjectThumbnail, project.projectID(), project.thumbnailImage());
        if (!name.isEmpty())
            project.setThumbnail(name);
        project.unmarkFieldSet(Quarn::ProjectData::FieldThumbnail);
    }
    QByteArray reply;
    if (!doPut(QStringLiteral("/projects/%1").arg(project.projectID()), &lastError, changedFields(project), reply))
        return false;
    // A failed put returns before this, so the marks that remain make a second call send the same
    // fields again.
    project.clearSetFields();
    return true;
}

bool JSONClient::deleteProject(const Quarn::ProjectData& project, bool force)
{
    Util::JSONClientLastError lastError(this);
    return doDelete(QStringLiteral("/projects/%1?force=%2").arg(project.projectID()).arg(trueOrFalse(force)),
                    &lastError);
}

bool JSONClient::deleteProjectContents(const Quarn::ProjectData& project)
{
    Util::JSONClientLastError lastError(this);
    // Only the contents=true query tells this request from a delete of the project itself, which
    // uses the same path.
    return doDelete(QStringLiteral("/projects/%1?contents=true").arg(project.projectID()), &lastError);
}

QList<Quarn::ProjectEntryData> JSONClient::getProjectContents(int projectId, int folderId)
{
    Util::JSONClientLastError lastError(this);
    // Only the project id is checked. The folder id goes into the query as given, for example
    // /projects/7?contents=true&folder_id=3.
    if (projectId <= 0)
        return {};
    return getRecordList<Quarn::ProjectEntryData>(
        *this, QStringLiteral("/projects/%1?contents=true&folder_id=%2").arg(projectId).arg(folderId), &lastError);
}

bool JSONClient::createProjectFolder(Quarn::FolderData& folder)
{
    Util::JSONClientLastError lastError(this);
    qCDebug(lcServicesMetadata) << "API::createProjectFolder:";
    QByteArray reply;
    if (!doPost(QStringLiteral("/project_folders"), &lastError, allFields(folder), reply))
        return false;
    const int id = replyToInt(reply);
    if (id <= 0)
        return false;
    // Set before the read-back, so that after a failed read the caller still holds a folder it can
    // update or delete by id.
    folder.setProjectFolderID(id);
    Util::JSONClientLastError readBack(this);
    const Quarn::FolderData stored
        = getRecordById<Quarn::FolderData>(*this, QStringLiteral("/project_folders"), id, &readBack);
    if (readBackFailed(readBack, stored.projectFolderID(), id))
        return false;
    folder = stored;
    return true;
}

Quarn::FolderData JSONClient::getProjectFolder(int id)
{
    Util::JSONClientLastError lastError(this);
    return getRecordById<Quarn::FolderData>(*this, QStringLiteral("/project_folders"), id, &lastError);
}

bool JSONClient::updateFolderEntry(Quarn::FolderData& folder)
{
    Util::JSONClientLastError lastError(this);
    if (refuseUnstoredRecord(lastError, "updateFolderEntry", folder.projectFolderID()))
        return false;
    QByteArray reply;
    if (!doPut(QStringLiteral("/project_folders/%1").arg(folder.projectFolderID()), &lastError, changedFields(folder),
               reply))
        return false;
    folder.clearSetFields();
    return true;
}

bool JSONClient::deleteProjectFolder(const Quarn::FolderData& folder)
{
    Util::JSONClientLastError lastError(this);
    return doDelete(QStringLiteral("/project_folders/%1").arg(folder.projectFolderID()), &lastError);
}

bool JSONClient::createProjectEntry(Quarn::ProjectEntryData& entry)
{
    Util::JSONClientLastError lastError(this);
    // Only an entry that has no id yet (-1) and has an item kind is posted. An entry that already
    // carries id 12 is turned away here, which keeps a repeated call from storing it twice.
    if (entry.projectEntryID() != -1 || entry.itemKind() == 0)
        return false;
    QByteArray reply;
    // A failed post is folded into the id -1, so the one test below covers both a failed request
    // and an unusable reply.
    const int id
        = doPost(QStringLiteral("/project_entries"), &lastError, allFields(entry), reply) ? replyToInt(reply) : -1;
    if (id <= 0)
        return false;
    entry.setProjectEntryID(id);
    const Quarn::ProjectEntryData stored = getProjectEntry(id);
    // The check asks the static hasLastError(), not the object passed in, which serves only to
    // record a mismatch. It must therefore follow the read directly, before another request can
    // change the last error.
    if (readBackFailed(lastError, stored.projectEntryID(), id))
        return false;
    entry = stored;
    return entry.isValid();
}

Quarn::ProjectEntryData JSONClient::getProjectEntry(int id)
{
    Util::JSONClientLastError lastError(this);
    if (id <= 0)
        return Quarn::ProjectEntryData();
    return getRecord<Quarn::ProjectEntryData>(*this, QStringLiteral("/project_entries/%1").arg(id), &lastError);
}

bool JSONClient::updateProjectEntry(Quarn::ProjectEntryData& entry)
{
    Util::JSONClientLastError lastError(this);
    if (refuseUnstoredRecord(lastError, "updateProjectEntry", entry.projectEntryID()))
        return false;
    QByteArray reply;
    if (!doPut(QStringLiteral("/project_entries/%1").arg(entry.projectEntryID()), &lastError, changedFields(entry),
               reply))
        return false;
    entry.clearSetFields();
    return true;
}

bool JSONClient::deleteProjectEntry(const Quarn::ProjectEntryData& entry)
{
    Util::JSONClientLastError lastError(this);
    return doDelete(QStringLiteral("/project_entries/%1").arg(entry.projectEntryID()), &lastError);
}

bool JSONClient::createProjectClipEntry(Quarn::ProjectClipEntryData& entry)
{
    Util::JSONClientLastError lastError(this);
    const int id
        = postEntry(entry, lastError, QStringLiteral("/project_clips"), "updateProjectClipEntry", ProjectClipThumbnail);
    if (id < 0)
        return false;
    const Quarn::ProjectClipEntryData stored = getProjectClipEntry(id);
    if (readBackFailed(lastError, stored.entryID(), id))
        return false;
    entry = stored;
    return true;
}

Quarn::ProjectClipEntryData JSONClient::getProjectClipEntry(int id)
{
    Util::JSONClientLastError lastError(this);
    Quarn::ProjectClipEntryData entry;
    if (id <= 0)
        return entry;
    QByteArray reply;
    if (!doGetSimple(QStringLiteral("/project_clips/%1").arg(id), &lastError, reply))
        return entry;
    // Clearing the marks lets a later update send just what the caller altered. When the reply
    // does not read, the entry is returned as far as it was filled and no error is recorded here;
    // createProjectClipEntry notices such a reply by comparing ids.
    if (entry.fromJSON(jsonToVariant(reply)))
        entry.clearSetFields();
    return entry;
}

bool JSONClient::updateProjectClipEntry(Quarn::ProjectClipEntryData& entry)
{
    return updateEntry(entry, "updateProjectClipEntry", QStringLiteral("/project_clips"), ProjectClipThumbnail);
}

} // namespace Metadata
