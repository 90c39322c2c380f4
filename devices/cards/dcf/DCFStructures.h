#pragma once

#include "devices/structure/SimpleDeviceStructure.h"
#include "devices/types/DeviceType.h"

#include <QtCore/QList>

// One row of a DCF device type's table: a pattern for the numbered camera folders below "DCIM".
struct DCFFolderEntry
{
    QString dirPattern;
    QString modelName;
    bool isRegExp = false; // a whole-name, case-sensitive regular expression; else an upper-case name
};

// The folder a DCF search found: its actual name in place of the pattern.
struct DCFMatch
{
    QString dirName;
    QString modelName;
    bool isRegExp = false;
};

// The first row (in table order) that matches a sub-folder of root's "DCIM"; empty when none.
DCFMatch findDCFFolder(const QDir& root, const QList<DCFFolderEntry>& table);

// A card of numbered camera folders below "DCIM"; remembers the folder that matched.
class DCFStructure : public SimpleDeviceStructure
{
public:
    DCFStructure(const DCFMatch& match, const QDir& root);
    DCFStructure();

    bool hasMedia() const override;
    DeviceInfo deviceInfo() const override;
    QVariant toVariant() const override;
    bool fromVariant(const QVariant& form) override;
    QString typeName() const override;
    QDir videoFolder() const override;
    QStringList videoNameFilters() const override;

    const QString& dirName() const { return m_dirName; }
    const QString& modelName() const { return m_modelName; }
    bool isRegExp() const { return m_isRegExp; }

private:
    QString m_dirName;
    QString m_modelName;
    bool m_isRegExp = false;
};

// A device type driven by a table of DCF folder patterns.
class DCFDeviceType : public DeviceType
{
public:
    explicit DCFDeviceType(const QList<DCFFolderEntry>& table);
    Structure* createStructure(const QDir& dir) override;
    Structure* createFromJson(const QVariant& form) override;
    virtual DCFStructure* createDCFStructure(const DCFMatch& match, const QDir& root) = 0;
    const QList<DCFFolderEntry>& table() const { return m_table; }

private:
    QList<DCFFolderEntry> m_table;
};

// Phones and DCF cameras in general.
class GenericDCFStructure : public DCFStructure
{
public:
    using DCFStructure::DCFStructure;
    QString typeName() const override;
    FileType mediaFileType() const override;
};

class FlipStructure : public DCFStructure
{
public:
    using DCFStructure::DCFStructure;
    QString typeName() const override;
    FileType mediaFileType() const override;
};

// Recognised by the fixed folder "DCIM/100DRIFT"; not a member of the DCF table types.
class DriftStructure : public SimpleDeviceStructure
{
public:
    using SimpleDeviceStructure::SimpleDeviceStructure;
    bool hasMedia() const override;
    DeviceInfo deviceInfo() const override;
    QString typeName() const override;
    FileType mediaFileType() const override;
    QDir videoFolder() const override;
    QStringList videoNameFilters() const override;
};

class GenericDCFDeviceType : public DCFDeviceType
{
public:
    static GenericDCFDeviceType* instance();
    GenericDCFDeviceType();
    // A saved phone card comes back: the generic layout restores its own form like the others.
    Structure* createFromJson(const QVariant& form) override;
    DCFStructure* createDCFStructure(const DCFMatch& match, const QDir& root) override;
};

class FlipDeviceType : public DCFDeviceType
{
public:
    static FlipDeviceType* instance();
    FlipDeviceType();
    Structure* createFromJson(const QVariant& form) override;
    DCFStructure* createDCFStructure(const DCFMatch& match, const QDir& root) override;
};

class DriftDeviceType : public DeviceType
{
public:
    static DriftDeviceType* instance();
    Structure* createStructure(const QDir& dir) override;
    Structure* createFromJson(const QVariant& form) override;
};
