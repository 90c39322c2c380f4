#pragma once

#include "logentries/markers/MarkerListEntry.h"
#include "media/time/Timecode.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QColor>

namespace Markers {

// The marker list as commands and other parts of the program drive it; the marker panel implements
// it. Ids are list ids; in the setters -1 means the selected marker.
class MarkerList : public QObject
{
    Q_OBJECT

public:
    explicit MarkerList(QObject* parent = nullptr);
    ~MarkerList() override;

    // The list the undoable marker commands drive: the marker panel sets itself once made. Null until
    // then, and again once that list is destroyed.
    static MarkerList* current();
    static void setCurrent(MarkerList* list);

public slots:
    // The marker's id, -1 when refused.
    virtual int addEntry(const Markers::MarkerListEntry& entry, int id) = 0;
    virtual bool removeEntry(int id) = 0;
    // The removed marker's id, -1 when none.
    virtual int removeSelectedEntry() = 0;
    virtual Markers::MarkerListEntryList selectedEntries() const = 0;
    virtual void selectEntry(int id) = 0;
    virtual void selectEntryByDatabaseId(int databaseId) = 0;
    virtual void selectPreviousEntry() = 0;
    virtual void selectNextEntry() = 0;
    // Rows shown.
    virtual int entryCount() const = 0;
    virtual Markers::MarkerListEntry entryAt(int row) const = 0;
    // An empty entry when no marker has the id.
    virtual Markers::MarkerListEntry entry(int id) const = 0;
    virtual void setTime(const Media::Timecode& time, int id) = 0;
    virtual void setComment(const QString& comment, int id) = 0;
    virtual void setColour(const QColor& colour, int id) = 0;
    // The current custom-metadata template changed.
    virtual void templateChanged(int templateId) = 0;
    virtual void editSelectedComment() = 0;
    virtual bool isShown() const = 0;

signals:
    // The user activated (double-clicked) a marker.
    void markerActivated(Markers::MarkerListEntry entry);
    // The selection changed; all selected markers.
    void markersSelected(Markers::MarkerListEntryList entries);
};

} // namespace Markers
