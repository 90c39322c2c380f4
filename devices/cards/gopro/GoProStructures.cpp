/*
 * Adds GoPro cards to the DCF table types: the base class finds the camera folder and calls back
 * to build the structure. What differs is the device name, which is read from a JSON note on the
 * card each time deviceInfo is asked, with plain "GoPro" as the fallback.
 */
#include "devices/cards/gopro/GoProStructures.h"

#include "devices/xml/DeviceXML.h"
#include "records/json/JsonText.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QVariantMap>

namespace {

// The camera's note is a few hundred bytes; anything much larger is not one.
constexpr qint64 maxGoProVersionBytes = 64 * 1024;

QString goProCameraType(const QDir& root)
{
    QDir misc(root);
    if (!misc.cd(QStringLiteral("MISC")))
        return {};
    QFile file(misc.absoluteFilePath(QStringLiteral("version.txt")));
    // The order counts: the path must pass isOnCard against the card's root before the file is
    // opened.
    if (!file.exists() || !DeviceXML::isOnCard(file.fileName(), root.absolutePath()) || !file.open(QIODevice::ReadOnly))
        return {};
    if (file.size() > maxGoProVersionBytes) {
        qCWarning(Devices::lcStructure) << "GoProStructure: version file too large:" << file.fileName() << file.size();
        return {};
    }
    // The read is capped as well as the size check, so a file that grows in between still yields
    // at most 65 536 bytes.
    const QVariant parsed = jsonToVariant(file.read(maxGoProVersionBytes));
    // Text that does not parse to an object ends here; an object without the key gives an empty
    // string, which deviceInfo treats the same way.
    if (parsed.userType() != QMetaType::QVariantMap)
        return {};
    return parsed.toMap().value(QStringLiteral("camera type")).toString();
}

} // namespace

DeviceInfo GoProStructure::deviceInfo() const
{
    DeviceInfo info;
    const QString camera = goProCameraType(rootDir());
    if (camera == QLatin1String("HD2"))
        info.format = QCoreApplication::translate("Device", "GoPro HD HERO2");
    else if (!camera.isEmpty())
        info.format = QCoreApplication::translate("Device", "GoPro %1").arg(camera.left(64));
    else
        info.format = QCoreApplication::translate("Device", "GoPro");
    return info;
}

QString GoProStructure::typeName() const
{
    return QStringLiteral("GoProStructure");
}

FileType GoProStructure::mediaFileType() const
{
    return FileType::mp4();
}

GoProDeviceType* GoProDeviceType::instance()
{
    static GoProDeviceType type;
    return &type;
}

// Matching is on the whole name and with case, so "100GOPRO" is accepted and "100gopro" is not.
GoProDeviceType::GoProDeviceType()
    : DCFDeviceType({{QStringLiteral("[0-9]{3}GOPRO"), QStringLiteral("GoPro"), true}})
{}

Structure* GoProDeviceType::createFromJson(const QVariant& form)
{
    return restoreStructure<GoProStructure>(form);
}

DCFStructure* GoProDeviceType::createDCFStructure(const DCFMatch& match, const QDir& root)
{
    return new GoProStructure(match, root);
}
