/*
 * Sets up the metadata service client and holds the steps its other operations share. Deletes that
 * report per item are reduced to one result, and sequence entries and project clips share one
 * create and one update path. A creation posts the entry, stores the new id in it and, if it has a
 * picture, runs the update. The update uploads a marked picture before its PUT, so that the PUT
 * can carry the resulting name.
 */
#include "services/metadata/MetadataJSONClient.h"

#include "records/json/JsonText.h"
#include "services/ServicesConfig.h"
#include "services/ServicesLogging.h"
#include "services/metadata/MetadataSupport.h"

#include <QtCore/QUrl>
#include <QtCore/QVariantMap>

namespace Metadata {

JSONClient::JSONClient()
    : JSONClient(qMakePair(QString(), QString()))
{}

JSONClient::JSONClient(const QPair<QString, QString>& credentials)
    : Quarn::JSONClient(Quarn::Service::Metadata, credentials)
{}

JSONClient::JSONClient(const QHostAddress& address, const QPair<QString, QString>& credentials)
    : Quarn::JSONClient(Quarn::Service::Metadata, address, credentials)
{}

JSONClient::~JSONClient() = default;

QString JSONClient::variantAccept() const
{
    return prefersQVariant() ? Services::qvariantContentType : QString();
}

bool JSONClient::doDeleteChecked(const QString& path, Util::JSONClientLastError* lastError)
{
    QByteArray reply;
    if (!doDeleteWithData(path, lastError, QByteArray(), reply))
        return false;
    // A reply that is not a map yields no items and counts as success.
    const QVariantMap items = jsonToVariant(reply).toMap();
    QString failures;
    bool failed = false;
    for (auto item = items.constBegin(); item != items.constEnd(); ++item) {
        const QVariantMap result = item.value().toMap();
        // The key's presence decides, not its text, so an error with an empty message still fails
        // the call. For example, {"1": {"error": "in use"}, "2": {}} returns false with the
        // message "in use".
        if (result.contains(QStringLiteral("error"))) {
            failed = true;
            failures += result.value(QStringLiteral("error")).toString();
        }
    }
    // The caller may pass a null lastError; the result is the same, but the texts are then
    // dropped.
    if (failed && lastError)
        lastError->recordMessage(failures);
    return !failed;
}

bool JSONClient::uploadMarkedThumbnail(Quarn::SystemData& record, int field, int kind, int id, const QImage& image,
                                       const std::function<void(const QString&)>& setName)
{
    // True also covers the case of nothing to upload: the field is unmarked or there is no
    // picture.
    if (!record.isFieldSet(field) || image.isNull())
        return true;
    const QString name = setThumbnail(kind, id, image);
    if (name.isEmpty()) {
        record.unmarkFieldSet(field);
        return false;
    }
    // The record is passed as its base type, so the caller supplies the function that stores the
    // name.
    setName(name);
    return true;
}

int JSONClient::postEntry(Quarn::SequenceEntryData& entry, Util::JSONClientLastError& lastError,
                          const QString& basePath, const char* updateOperation, int kind)
{
    QByteArray reply;
    if (!doPost(basePath, &lastError, Support::allFields(entry), reply))
        return -1;
    // A negative number in place of an id counts as a failed creation.
    const int id = replyToInt(reply);
    if (id < 0)
        return -1;
    // The id must be in the entry before updateEntry runs, which refuses an unstored record and
    // builds its path from this id.
    entry.setEntryID(id);
    if (!entry.thumbnailImage().isNull()) {
        const QString name = setThumbnail(kind, id, entry.thumbnailImage());
        if (!name.isEmpty())
            entry.setThumbnailPath(name);
        // With the thumbnail marked, the update uploads the picture once more and writes the name.
        updateEntry(entry, updateOperation, basePath, kind);
    }
    // Returned even if the picture or its update failed, since the entry already exists on the
    // service.
    return id;
}

bool JSONClient::updateEntry(Quarn::SequenceEntryData& entry, const char* operation, const QString& basePath, int kind)
{
    Util::JSONClientLastError lastError(this);
    if (Support::refuseUnstoredRecord(lastError, operation, entry.entryID()))
        return false;
    // Must run before changedFields, because it may set the name or unmark the field. Its result
    // is not needed: after a failed upload the PUT still sends the other changes.
    uploadMarkedThumbnail(entry, Quarn::SequenceEntryData::FieldThumbnail, kind, entry.entryID(),
                          entry.thumbnailImage(), [&entry](const QString& name) { entry.setThumbnailPath(name); });
    QByteArray reply;
    if (!doPut(QStringLiteral("%1/%2").arg(basePath).arg(entry.entryID()), &lastError, Support::changedFields(entry),
               reply))
        return false;
    entry.clearSetFields();
    return true;
}

QString encodedQueryValue(const QString& value)
{
    // Percent-encoding leaves only ASCII, so Latin-1 loses nothing: "é" becomes "%C3%A9", its two
    // UTF-8 bytes.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace Metadata
