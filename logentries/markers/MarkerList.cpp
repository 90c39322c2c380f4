#include "logentries/markers/MarkerList.h"

namespace Markers {

MarkerList::MarkerList(QObject* parent)
    : QObject(parent)
{}

MarkerList::~MarkerList() = default;

} // namespace Markers
