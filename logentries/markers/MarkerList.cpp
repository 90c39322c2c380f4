/*
 * Holds the current list in a QPointer, which does not own it and turns null when the list is
 * destroyed; setCurrent() replaces the previous one.
 */
#include "logentries/markers/MarkerList.h"

#include <QtCore/QPointer>

namespace Markers {

MarkerList::MarkerList(QObject* parent)
    : QObject(parent)
{}

MarkerList::~MarkerList() = default;

namespace {

QPointer<MarkerList>& currentMarkerList()
{
    static QPointer<MarkerList> list;
    return list;
}

} // namespace

MarkerList* MarkerList::current()
{
    return currentMarkerList().data();
}

void MarkerList::setCurrent(MarkerList* list)
{
    currentMarkerList() = list;
}

} // namespace Markers
