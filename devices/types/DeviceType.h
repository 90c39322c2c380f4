#pragma once

#include "devices/DevicesLogging.h"
#include "devices/structure/Structure.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QList>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

// Tests a directory for one card layout and builds its structure; rebuilds such a structure from its
// JSON form. One process-wide object per layout.
class DeviceType
{
public:
    virtual ~DeviceType() = default;
    // A new structure (not yet held by a pointer) when dir holds this layout, else null.
    virtual Structure* createStructure(const QDir& dir) = 0;
    // A new structure when the form is one of this type's structures and reads back, else null.
    virtual Structure* createFromJson(const QVariant& form) = 0;
};

// The registry in detection order. The extra types
// (ARRIRAW, image sequences) come only when extraTypes is set, the folder type only when the
// folder flag is set; the unknown type is always last.
QList<DeviceType*> deviceTypes(bool extraTypes);
// The registry as the process-wide extra-types flag has it.
QList<DeviceType*> deviceTypes();

// The best structure for dir; never null (the unknown structure at the latest).
StructurePtr detectStructure(const QDir& dir);
// The structure of a saved form, through the full registry whatever the extra-types flag says, so
// that every saved structure comes back; null when no type restores it. Forms nested deeper than
// maxStructureNesting are refused with a warning.
StructurePtr structureFromJson(const QVariant& form);
constexpr int maxStructureNesting = 16;

// One level of nested restores on this thread (a branch restores its sides through
// structureFromJson); structureFromJson refuses to go deeper than maxStructureNesting.
class StructureNesting
{
public:
    StructureNesting();
    ~StructureNesting();
    StructureNesting(const StructureNesting&) = delete;
    StructureNesting& operator=(const StructureNesting&) = delete;
    // True when this level lies beyond the cap.
    bool tooDeep() const { return m_depth > maxStructureNesting; }

private:
    int m_depth;
};

// The process-wide flags of the registry (main thread).
void setExtraDeviceTypesEnabled(bool enabled);
bool extraDeviceTypesEnabled();
void setFolderDeviceTypeEnabled(bool enabled);

// Clears the extra-types flag for its lifetime: the drives the monitor examines are detected
// without the ARRIRAW and image-sequence types, while fake devices and restores keep them.
class ExtraDeviceTypesOff
{
public:
    ExtraDeviceTypesOff();
    ~ExtraDeviceTypesOff();
    ExtraDeviceTypesOff(const ExtraDeviceTypesOff&) = delete;
    ExtraDeviceTypesOff& operator=(const ExtraDeviceTypesOff&) = delete;

private:
    bool m_previous;
};

// A T rebuilt from its saved form: null (silently) when the form names another type, null with a
// warning when it names T but does not read back.
template <typename T> T* restoreStructure(const QVariant& form)
{
    const QVariantMap map = form.toMap();
    const auto typeName = map.constFind(QStringLiteral("type_name"));
    if (typeName == map.constEnd())
        return nullptr;
    std::unique_ptr<T> structure(new T);
    if (typeName->toString() != structure->typeName())
        return nullptr;
    if (!structure->fromVariant(form)) {
        qCWarning(Devices::lcStructure) << "Failed to import JSON for" << structure->typeName();
        return nullptr;
    }
    return structure.release();
}
