/*
 * Builds marker entries and numbers them from one atomic counter: those made from a record or from
 * values take the next number, the other two constructors leave it alone.
 */
#include "logentries/markers/MarkerListEntry.h"

#include <QtCore/QDebug>

#include <atomic>

namespace {

// List ids of markers made from records or values; only grows.
std::atomic<int> markerListEntryCounter{0};

// Runs during static initialisation for its side effect. The names are spelled as in MarkerList's
// signals, since queued connections look argument types up by name.
[[maybe_unused]] const bool markerListEntryTypesRegistered = [] {
    qRegisterMetaType<Markers::MarkerListEntry>("Markers::MarkerListEntry");
    qRegisterMetaType<Markers::MarkerListEntryList>("Markers::MarkerListEntryList");
    return true;
}();

} // namespace

namespace Markers {

MarkerListEntry::MarkerListEntry() = default;

MarkerListEntry::MarkerListEntry(int listId)
    : id(listId)
{}

MarkerListEntry::MarkerListEntry(const Quarn::BaseMarker& marker)
    : comment(marker.comment())
    , time(marker.time())
    , colour(marker.color())
    , id(nextListId())
    , customValues(marker.custom())
{}

MarkerListEntry::MarkerListEntry(const Media::Timecode& time, const QString& comment, const QColor& colour)
    : comment(comment)
    , time(time)
    , colour(colour)
    , id(nextListId())
{}

int MarkerListEntry::nextListId()
{
    // The atomic increment gives concurrent callers different numbers.
    return ++markerListEntryCounter;
}

} // namespace Markers

QDebug operator<<(QDebug debug, const Markers::MarkerListEntry& entry)
{
    debug << "Markers::MarkerListEntry @" << static_cast<const void*>(&entry) << ":" << entry.time << entry.comment;
    return debug;
}
