#pragma once

#include "logentries/list/LogListEntry.h"
#include "media/time/Timecode.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QImage>

namespace Logging {

// The log list as commands, the timeline, the main window and the players drive it; the logging
// panel implements it. Ids are local entry ids; for the setters -1 means the selected row.
class LogList : public QObject
{
    Q_OBJECT

public:
    explicit LogList(QObject* parent);
    ~LogList() override;

    // The list the undoable log commands drive: the logging panel sets itself once made. Null until
    // then, and again once that list is destroyed.
    static LogList* current();
    static void setCurrent(LogList* list);

    virtual int entryCount() const = 0;
    // The entry at a row of the sorted view; an empty entry when there is none.
    virtual LogListEntry entryAt(int row) const = 0;
    // An empty entry when no row has that id.
    virtual LogListEntry entry(int id) const = 0;
    virtual LogListEntryList selectedEntries() const = 0;
    // -1 when none or several rows are selected.
    virtual int selectedRow() const = 0;
    // -1 clears the selection.
    virtual void selectEntry(int id) = 0;
    virtual void setHighlightedEntry(int dbId) = 0;
    // The local id of the highlighted row.
    virtual int highlightedEntry() const = 0;
    virtual void selectEntryByDatabaseID(int dbId) = 0;
    virtual void selectPrevious() = 0;
    // At the end, with the flag false, a new entry is added.
    virtual void selectNext(bool noNewEntry) = 0;
    // id -1 gives a new local id, another is reused (undo and redo); returns the id, -1 when refused.
    virtual int addEntry(const LogListEntry& entry, int id) = 0;
    virtual bool removeEntry(int id) = 0;
    // The removed row's id, -1 when nothing was removed.
    virtual int removeSelectedEntry() = 0;
    // With the flag false the thumbnail is also taken from the current picture.
    virtual void setInTime(const Media::Timecode& time, int id, bool keepThumbnail) = 0;
    virtual void setMarkTime(const Media::Timecode& time, int id) = 0;
    virtual void setOutTime(const Media::Timecode& time, int id, bool keepImage) = 0;
    virtual void setName(const QString& name, int id) = 0;
    virtual void setComment(const QString& comment, int id) = 0;
    virtual void setRating(int rating, int id) = 0;
    virtual void setThumbnail(const QImage& image, int id) = 0;
    virtual void setEvent(const QString& event, int id) = 0;
    virtual void setColor(const QColor& colour, int id) = 0;
    // The current custom-metadata template changed.
    virtual void setTemplate(int templateId) = 0;
    virtual void setCustomData(const QString& key, const QVariant& value, int id) = 0;
    virtual QVariant customData(const QString& key, int id) const = 0;
    // Whether new entries take this custom field's value over from the selected one.
    virtual void setCarriedField(const QString& key, bool on) = 0;
    virtual bool isCarriedField(const QString& key) const = 0;
    // Opens the editor of the selected row's comment.
    virtual void editComment() = 0;
    virtual bool isListVisible() const = 0;

signals:
    // The entries of all selected rows.
    void entriesSelected(Logging::LogListEntryList entries);
    // A row was activated (double-clicked).
    void entryActivated(Logging::LogListEntry entry);
};

} // namespace Logging
