#pragma once

#include "services/json/RefusedSaves.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace Quarn {
class AssetData;
class CaptureData;
class ClipMetaData;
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

// The refusal of the part's marked fields (and custom keys, which extend assets) of the item; the
// reason is the thread's last service failure, filled in when it is reported.
template <typename Record> Services::RefusedSave refusedEdit(const QString& item, const Record& part)
{
    Services::RefusedSave save;
    save.item = item;
    save.fields = editedFieldNames(part);
    const auto keys = part.setCustomKeys();
    save.customKeys = QStringList(keys.cbegin(), keys.cend());
    save.customKeys.sort();
    return save;
}

} // namespace Assets
