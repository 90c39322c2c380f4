#pragma once

#include <QtCore/QVariantMap>

namespace Testing {

class DemoRowsConnection;

// Custom values that a job carried for its clip, stored as the cluster's ingest server stores them once the
// clip is ingested or recorded: in the asset's row of the custom value table, each in the stored form of its
// field's type (a flag as 1 or 0, a list as JSON array text, a time in UTC).
namespace StoredCustomValues {

// Writes the values under keys that an asset field of the installation has (its column key, made of
// letters, digits and "_"); others are passed over. The values written, by key; empty when none was, or
// when a statement failed (the connection's error says so).
QVariantMap write(DemoRowsConnection& db, int assetId, const QVariantMap& values);

} // namespace StoredCustomValues

} // namespace Testing
