#pragma once

#include "services/json/RefusedSaves.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace Quarn {
class AssetData;
class CaptureData;
class ClipMetaData;
class LogEntryData;
class SequenceData;
class SequenceEntryData;
class SystemData;
} // namespace Quarn

namespace Assets {

// The marked fields of a record part in the words the program labels them with; custom keys are not
// among them.
QStringList editedFieldNames(const Quarn::AssetData& part);
QStringList editedFieldNames(const Quarn::ClipMetaData& part);
QStringList editedFieldNames(const Quarn::CaptureData& part);
// A sequence's own fields and those of its asset record.
QStringList editedFieldNames(const Quarn::SequenceData& part);
QStringList editedFieldNames(const Quarn::SequenceEntryData& part);
// A log entry's or a sequence marker's fields.
QStringList editedFieldNames(const Quarn::LogEntryData& part);

// The refusal of the part's marked fields and custom keys (of fields that extend the record kind: 0
// assets, 1 log entries, 2 markers) of the item; the reason is the thread's last service failure,
// filled in when it is reported.
template <typename Record>
Services::RefusedSave refusedEdit(const QString& item, const Record& part, int customKind = 0)
{
    Services::RefusedSave save;
    save.item = item;
    save.customKind = customKind;
    save.fields = editedFieldNames(part);
    const auto keys = part.setCustomKeys();
    save.customKeys = QStringList(keys.cbegin(), keys.cend());
    save.customKeys.sort();
    return save;
}

// An asset record's poster frame that a failed update carried: told even when the server failed in
// passing, as nothing would send it again until some other edit of the asset.
bool carriesPicture(const Quarn::AssetData& sent);
// After a told failure: the record shows the picture the server keeps again, unless the user chose
// another meanwhile; answers whether the record then shows all of what the server holds.
bool forgetUnsentPicture(Quarn::AssetData& live, const Quarn::AssetData& sent);

} // namespace Assets
