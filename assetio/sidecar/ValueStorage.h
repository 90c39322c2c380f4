#pragma once

#include "assetio/sidecar/ImportedMetaData.h"
#include "records/mapping/MetadataFieldMapping.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace AssetIO {

// Where a field mapping's value lands in an entry, honouring its overwrite behaviour. True when
// handled (stored, or kept under Ignore with a message in the entry); false when refused, the entry
// unchanged. strict refuses Append on fields that are not text.
bool storeValue(Quarn::MetadataFieldMapping mapping, QString value, ImportedMetaData* entry, bool strict);
// Lists go to custom fields only; Append has no further effect on them.
bool storeMultiValue(Quarn::MetadataFieldMapping mapping, const QStringList& values, ImportedMetaData* entry,
                     bool strict);
// The entry's current value of the mapping's target as its sample value (cleared first).
void readCurrentValue(const ImportedMetaData& entry, Quarn::MetadataFieldMapping& mapping);
// A text field's value through the "[separator]template" of the value format ("?" stands for the
// value, "\?" for a question mark); under Append behind the mapping's current sample.
QString formatValue(const QString& value, const Quarn::MetadataFieldMapping& mapping);

// The name messages give a field mapping's target: its custom field, else the standard field's.
QString targetFieldName(const Quarn::MetadataFieldMapping& mapping);

} // namespace AssetIO
