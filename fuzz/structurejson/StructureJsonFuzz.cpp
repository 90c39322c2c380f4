// Saved card structures: any JSON read back as a structure, written again and read once more.
#include "FuzzSupport.h"
#include "devices/types/DeviceType.h"
#include "records/json/JsonText.h"

#include <cstdlib>

FUZZ_TARGET(structurejson)(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    const StructurePtr structure = structureFromJson(jsonToVariant(input.rest()));
    if (!structure)
        return 0;
    // A structure that reads back must write a form that reads back the same.
    const QVariant form = structure->toVariant();
    const StructurePtr again = structureFromJson(form);
    if (!again || again->toVariant() != form)
        std::abort();
    structure->typeName();
    structure->isUnknown();
    structure->formatCode();
    structure->leaves();
    return 0;
}
