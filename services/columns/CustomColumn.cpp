/*
 * Copies the often needed parts of a field definition into plain members and indexes its images by
 * value text.
 */
#include "services/columns/CustomColumn.h"

CustomColumn::CustomColumn(const Quarn::CustomMetaDataFieldData& field)
    : field(field)
    , name(field.name())
    , dbKey(field.dbKey())
    , type(field.type())
    , multiSelect(field.isMultiSelect())
{
    for (const Quarn::CustomMetaDataFieldValuesDataValue& value : field.allowedValues().values())
        valueImages[value.value()] = value.image();
}
