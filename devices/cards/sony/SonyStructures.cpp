/*
 * Decides from the folder layout which structure a Sony card gets, and describes the plain
 * "VIDEO/HVR" layout. The FS5 type creates no structure class of its own: it hands out an AVCHD or
 * an XDCAM one, so restoring from JSON has to try both. The checks walk copies of the given
 * folder, leaving the caller's in place.
 */
#include "devices/cards/sony/SonyStructures.h"

#include "devices/cards/avchd/AVCHDStructures.h"
#include "devices/cards/xdcam/XDCamStructure.h"

#include <QtCore/QCoreApplication>

SonyFS5DeviceType* SonyFS5DeviceType::instance()
{
    static SonyFS5DeviceType type;
    return &type;
}

Structure* SonyFS5DeviceType::createStructure(const QDir& dir)
{
    QDir folder(dir);
    if (!dir.exists(QStringLiteral("PRIVATE")))
        return nullptr;
    // Both trees must be there: a card lacking the AVCHD stream folder is turned down even if its
    // XDCAM tree holds clips.
    for (const char* name : {"PRIVATE", "AVCHD", "BDMV", "STREAM"}) {
        if (!folder.cd(QLatin1String(name)))
            return nullptr;
    }
    QDir xdroot(dir);
    if (!xdroot.cd(QStringLiteral("PRIVATE/XDROOT")))
        return nullptr;
    QDir clips(xdroot);
    if (!clips.cd(QStringLiteral("Clip")))
        return nullptr;
    // Only files directly in "Clip" count. With none there the card is taken as AVCHD, even if its
    // stream folder is empty too.
    if (clips.entryList({QStringLiteral("*.*")}, QDir::Files).isEmpty()) {
        qCDebug(Devices::lcStructure) << "SonyFS5DeviceType - treating as AVCHD";
        return new AVCHDStructure(dir);
    }
    qCDebug(Devices::lcStructure) << "SonyFS5DeviceType - treating as XDCAM";
    return new XDCamStructure(xdroot);
}

Structure* SonyFS5DeviceType::createFromJson(const QVariant& form)
{
    // A null result means the form did not restore as XDCAM, and AVCHD is tried next.
    if (Structure* disc = restoreStructure<XDCamStructure>(form))
        return disc;
    return restoreStructure<AVCHDStructure>(form);
}

DeviceInfo SonyHVRStructure::deviceInfo() const
{
    DeviceInfo info;
    info.format = QCoreApplication::translate("Device", "Sony HVR");
    return info;
}

QString SonyHVRStructure::typeName() const
{
    return QStringLiteral("SonyHVRStructure");
}

FileType SonyHVRStructure::mediaFileType() const
{
    return {};
}

QDir SonyHVRStructure::videoFolder() const
{
    return enterFolders({QStringLiteral("VIDEO"), QStringLiteral("HVR")});
}

QStringList SonyHVRStructure::videoNameFilters() const
{
    return {QStringLiteral("*.M2T"), QStringLiteral("*.DV"), QStringLiteral("*.AVI")};
}

SonyHVRDeviceType* SonyHVRDeviceType::instance()
{
    static SonyHVRDeviceType type;
    return &type;
}

Structure* SonyHVRDeviceType::createStructure(const QDir& dir)
{
    QDir folder(dir);
    if (!folder.cd(QStringLiteral("VIDEO")) || !folder.cd(QStringLiteral("HVR")))
        return nullptr;
    // The structure gets the card root, not the folder reached above, because videoFolder enters
    // "VIDEO/HVR" itself.
    return new SonyHVRStructure(dir);
}

Structure* SonyHVRDeviceType::createFromJson(const QVariant& form)
{
    return restoreStructure<SonyHVRStructure>(form);
}
