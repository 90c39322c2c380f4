/*
 * Turns a folder or a stored form into a structure by trying the card layouts of one ordered
 * table. Two process-wide switches decide which table rows are listed, and each listing reads them
 * anew. Detection prefers a layout that holds media, while restoring takes the first type that
 * accepts the form. Restoring can call itself, so a count per thread limits its depth.
 */
#include "devices/types/DeviceType.h"

#include "devices/cards/arri/ArriRawStructure.h"
#include "devices/cards/avchd/AVCHDStructures.h"
#include "devices/cards/canon/CanonStructures.h"
#include "devices/cards/dcf/DCFStructures.h"
#include "devices/cards/fallback/FallbackStructures.h"
#include "devices/cards/gfcam/GFCAMStructure.h"
#include "devices/cards/gopro/GoProStructures.h"
#include "devices/cards/ikegami/IkegamiStructure.h"
#include "devices/cards/imageseq/ImageSequenceStructure.h"
#include "devices/cards/jvc/JVCStructure.h"
#include "devices/cards/p2/P2Structure.h"
#include "devices/cards/red/R3DStructure.h"
#include "devices/cards/sony/SonyStructures.h"
#include "devices/cards/xdcam/XDCamEXStructure.h"
#include "devices/cards/xdcam/XDCamStructure.h"

#include <atomic>

namespace {

std::atomic<bool> extraTypesEnabled{true};
std::atomic<bool> folderTypeEnabled{false};

// How deep structureFromJson is nested on this thread (a branch restores its sides through it).
thread_local int structureNesting = 0;

// With the starting switches (extra on, folder off) 20 of the 21 rows are listed; with extra off
// too, 18.
enum class Slot { Always, Extra, Folder };

struct RegistrySlot
{
    DeviceType* (*type)(); // null while the layout is not built
    Slot slot;
};

// Gives each type's instance() the same signature, so that one table of plain function pointers
// can hold them all. The instances are fetched when a list is made, not when the table is.
template <typename T> DeviceType* typeInstance()
{
    return T::instance();
}

// The detection order.
const RegistrySlot registrySlots[21] = {
    {&typeInstance<P2DeviceType>, Slot::Always}, // 1
    {&typeInstance<SonyFS5DeviceType>, Slot::Always}, // 2
    {&typeInstance<XDCamEXDeviceType>, Slot::Always}, // 3
    {&typeInstance<XDCamDeviceType>, Slot::Always}, // 4
    {&typeInstance<CanonDeviceType>, Slot::Always}, // 5
    {&typeInstance<CanonXFDeviceType>, Slot::Always}, // 6
    {&typeInstance<GFCAMDeviceType>, Slot::Always}, // 7
    {&typeInstance<GoProDeviceType>, Slot::Always}, // 8
    {&typeInstance<JVCDeviceType>, Slot::Always}, // 9
    {&typeInstance<DriftDeviceType>, Slot::Always}, // 10
    {&typeInstance<AVCHDGRPDeviceType>, Slot::Always}, // 11
    {&typeInstance<AVCHDDeviceType>, Slot::Always}, // 12
    {&typeInstance<FlipDeviceType>, Slot::Always}, // 13
    {&typeInstance<SonyHVRDeviceType>, Slot::Always}, // 14
    {&typeInstance<R3DDeviceType>, Slot::Always}, // 15
    {&typeInstance<GenericDCFDeviceType>, Slot::Always}, // 16
    {&typeInstance<IkegamiFieldPakDeviceType>, Slot::Always}, // 17
    {&typeInstance<ArriRawDeviceType>, Slot::Extra}, // 18
    {&typeInstance<ImageSequenceDeviceType>, Slot::Extra}, // 19
    {&typeInstance<FolderDeviceType>, Slot::Folder}, // 20
    {&typeInstance<UnknownDeviceType>, Slot::Always}, // 21
};

} // namespace

QList<DeviceType*> deviceTypes(bool extraTypes)
{
    // Read once, so that one list follows one setting throughout.
    const bool folderType = folderTypeEnabled.load();
    QList<DeviceType*> types;
    for (const RegistrySlot& slot : registrySlots) {
        if (!slot.type || (slot.slot == Slot::Extra && !extraTypes) || (slot.slot == Slot::Folder && !folderType))
            continue;
        types << slot.type();
    }
    return types;
}

QList<DeviceType*> deviceTypes()
{
    return deviceTypes(extraTypesEnabled.load());
}

// Null when no type creates a structure for the folder.
StructurePtr detectStructure(const QDir& dir)
{
    StructurePtr held;
    for (DeviceType* type : deviceTypes()) {
        // The counted pointer owns the candidate: one that is not kept is released at the end of
        // its round.
        StructurePtr candidate(type->createStructure(dir));
        if (!candidate)
            continue;
        // The first layout that holds media wins; one without media gives way to the next that does.
        if (!held) {
            // Kept even without media, so a folder with no media in any layout still gets the
            // first that matched. If the first two candidates are empty and the third has media,
            // the third replaces the first.
            held = candidate;
        } else if (candidate->hasMedia()) {
            held = candidate;
            break;
        }
        if (held->hasMedia())
            break;
    }
    return held;
}

// Counted up before the depth is tested, so the outermost level is 1.
StructureNesting::StructureNesting()
    : m_depth(++structureNesting)
{}

StructureNesting::~StructureNesting()
{
    --structureNesting;
}

StructurePtr structureFromJson(const QVariant& form)
{
    // Has to be a named object: it holds the level until the function returns, by whichever path,
    // while nested calls count on from it.
    const StructureNesting level;
    if (level.tooDeep()) {
        qCWarning(Devices::lcStructure) << "structureFromJson: structures nested deeper than" << maxStructureNesting
                                        << "levels refused";
        return {};
    }
    StructurePtr restored;
    // Extra types are tried even when switched off, so their stored structures can still be
    // restored; the folder type follows its switch here too.
    for (DeviceType* type : deviceTypes(true)) {
        restored = StructurePtr(type->createFromJson(form));
        if (restored)
            break;
    }
    if (!restored)
        qCWarning(Devices::lcStructure) << "shouldn't get here, UnknownDeviceType should always match";
    return restored;
}

void setExtraDeviceTypesEnabled(bool enabled)
{
    extraTypesEnabled.store(enabled);
}

bool extraDeviceTypesEnabled()
{
    return extraTypesEnabled.load();
}

void setFolderDeviceTypeEnabled(bool enabled)
{
    folderTypeEnabled.store(enabled);
}

// Reads the old setting and switches off in one step. A guard inside another saves false, so the
// types stay off until the outer one ends; guards must therefore end in reverse order.
ExtraDeviceTypesOff::ExtraDeviceTypesOff()
    : m_previous(extraTypesEnabled.exchange(false))
{}

ExtraDeviceTypesOff::~ExtraDeviceTypesOff()
{
    extraTypesEnabled.store(m_previous);
}
