#pragma once

#include "media/time/Timecode.h"
#include "records/log/BaseMarker.h"

#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <QtGui/QColor>
#include <QtGui/QImage>

class QDebug;

namespace Markers {

// One marker as the marker table, the undo commands, the timeline and the main window pass it on.
// id is the marker's id in the marker list; databaseId the stored marker's, -1 when not stored.
struct MarkerListEntry
{
    // The defaults: nothing set, both ids -1.
    MarkerListEntry();
    // The defaults with the list id.
    explicit MarkerListEntry(int listId);
    // The stored marker's comment, time, colour and custom values; a new list id, database id -1.
    explicit MarkerListEntry(const Quarn::BaseMarker& marker);
    // A new list id, database id -1, no custom values.
    MarkerListEntry(const Media::Timecode& time, const QString& comment, const QColor& colour);

    QString name;
    QString comment;
    Media::Timecode time;
    QColor colour;
    QImage thumbnail;
    int databaseId = -1;
    int id = -1;
    QVariantMap customValues;

    // The next number of the process-wide counter of list ids (the first is 1).
    static int nextListId();
};

using MarkerListEntryList = QList<MarkerListEntry>;

} // namespace Markers

QDebug operator<<(QDebug debug, const Markers::MarkerListEntry& entry);

Q_DECLARE_METATYPE(Markers::MarkerListEntry)
Q_DECLARE_METATYPE(Markers::MarkerListEntryList)
