#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QtCore/QVariant>

namespace Quarn {

// The kinds of event in the history of an asset; the texts are the wire form. 6 is not assigned.
enum AssetEventType : int {
    AssetEventUnknown = 0,
    AssetEventScan = 1,
    AssetEventIngest = 2,
    AssetEventUpload = 3,
    AssetEventSyncCreate = 4,
    AssetEventTranscodeCreate = 5,
    AssetEventComment = 7,
    AssetEventSyncUpdate = 8,
    AssetEventImport = 9,
    AssetEventSentToSite = 10,
    AssetEventDeleted = 11,
    AssetEventCopied = 12,
    AssetEventMoved = 13,
    AssetEventMarkerAdded = 14,
    AssetEventMarkerUpdated = 15,
    AssetEventMarkerDeleted = 16,
    AssetEventLogEntryAdded = 17,
    AssetEventLogEntryUpdated = 18,
    AssetEventLogEntryDeleted = 19,
    AssetEventProjectAdded = 20,
    AssetEventProjectUpdated = 21,
    AssetEventProjectDeleted = 22,
    AssetEventProjectContentsDeleted = 23,
    AssetEventProjectEntryAdded = 24,
    AssetEventProjectEntryDeleted = 25,
    AssetEventTranscode = 26,
    AssetEventPlayout = 27,
    AssetEventDownload = 28,
    AssetEventProxyDownload = 29,
    AssetEventSyncRead = 30,
    AssetEventBackedUp = 31,
    AssetEventRestored = 32,
    AssetEventPartialRestore = 33,
    AssetEventDragAndDrop = 34
};

// "unknown" for 0; a value without a text warns and gives "unknown".
QString assetEventTypeToString(int type);
// Exact comparison; any other text warns and gives 0.
int assetEventTypeFromString(const QString& text);

// One event in the history of an asset, as the client reports it and the service stores it.
class AssetEventData
{
public:
    AssetEventData() = default;
    // A new event with a fresh uuid; a null time becomes the current time in UTC.
    AssetEventData(int type, int assetID, const QString& user, const QString& name, const QString& comment,
                   const QDateTime& time = QDateTime());
    virtual ~AssetEventData();
    AssetEventData(const AssetEventData& other) = default;
    AssetEventData& operator=(const AssetEventData& other) = default;

    virtual QVariant toJSON() const;
    // Always true.
    virtual bool fromJSON(const QVariant& value);

    // The type is known.
    bool isValid() const { return m_type != AssetEventUnknown; }

    int eventID() const { return m_eventID; }
    QUuid uuid() const { return m_uuid; }
    int assetID() const { return m_assetID; }
    int type() const { return m_type; }
    QDateTime time() const { return m_time; }
    QString user() const { return m_user; }
    QString name() const { return m_name; }
    QString comment() const { return m_comment; }

private:
    int m_eventID = -1;
    QUuid m_uuid;
    int m_assetID = -1;
    int m_type = AssetEventUnknown;
    QDateTime m_time;
    QString m_user;
    QString m_name;
    QString m_comment;
};

} // namespace Quarn
