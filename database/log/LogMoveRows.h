#pragma once

#include <QtCore/QString>

// The log entries (corvanel.logging) and markers (corvanel.markers) of a capture, counted and moved
// between capture chains when captures are merged.
namespace SQL::Logging {

// The log entries of the chain, of the sources in the mask (0 for all); -1 when the query failed.
int logEntryCount(int chainID, int sourceMask);
// " AND ( source = 'user' OR ... )" for the sources whose bits are in the mask; empty when none is.
QString sourceFilter(int sourceMask);
// True, without a statement, when both ids are equal; false when either is not above 0.
bool moveLogEntriesBetweenCaptures(int fromChainID, int intoChainID);

} // namespace SQL::Logging

namespace SQL::Markers {

int markerCount(int chainID);
bool moveMarkersBetweenCaptures(int fromChainID, int intoChainID);

} // namespace SQL::Markers
