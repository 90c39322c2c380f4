/*
 * Recognises a card by its folders and groups its MXF files into clips. createStructure tests the
 * folders and passes the root on; videoFolder and videoNameFilters then say where the media lies.
 * assetForLocation lists the folder afresh on each call and builds the whole clip from whichever
 * of its files it is given.
 */
#include "devices/cards/ikegami/IkegamiStructure.h"

#include "devices/DevicesLogging.h"
#include "devices/structure/StructureAsset.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>

bool IkegamiFieldPakStructure::hasMedia() const
{
    return hasVideo();
}

DeviceInfo IkegamiFieldPakStructure::deviceInfo() const
{
    DeviceInfo info;
    info.format = QCoreApplication::translate("Device", "Ikegami FieldPak");
    return info;
}

StructureAssetPtr IkegamiFieldPakStructure::assetForLocation(const StructureLocation& location)
{
    const QString& path = location.path();
    if (!path.endsWith(QLatin1String(".MXF"), Qt::CaseInsensitive))
        return StructureAssetPtr(new SingleFileStructureAsset(location));
    const QFileInfo file(path);
    const QDir folder = file.absoluteDir();
    // For "AB12V.MXF" the prefix is "AB12", the listing pattern "AB12*.MXF" and the picture's base
    // name "AB12V". chopped must not be given more than the string's length, so qMin passes 0 for
    // a name such as ".MXF", whose base name is empty.
    const QString prefix = file.baseName().chopped(qMin(1, int(file.baseName().size())));
    const QString pictureName = prefix + QLatin1Char('V');
    StructureLocation picture;
    QList<StructureLocation> audio;
    const QStringList names = folder.entryList({prefix + QStringLiteral("*.MXF")}, QDir::Files);
    for (const QString& name : names) {
        const StructureLocation member(self(), folder.absoluteFilePath(name));
        if (name.section(QLatin1Char('.'), 0, 0) == pictureName) {
            qCDebug(Devices::lcStructure) << "video" << member.path();
            picture = member;
        } else {
            qCDebug(Devices::lcStructure) << "audio" << member.path();
            audio << member;
        }
    }
    // Sound without a picture makes no clip, so the file asked about is offered alone.
    if (picture.isNull())
        return StructureAssetPtr(new SingleFileStructureAsset(location));
    return StructureAssetPtr(new SingleClipStructureAsset(picture, audio, mediaFileType()));
}

QString IkegamiFieldPakStructure::typeName() const
{
    return QStringLiteral("IkegamiFieldPakStructure");
}

FileType IkegamiFieldPakStructure::mediaFileType() const
{
    return FileType::mxfOpAtom();
}

QDir IkegamiFieldPakStructure::videoFolder() const
{
    QDir folder = rootDir();
    // A failed cd leaves the folder unchanged, so the result is the deepest level that exists:
    // without "1" it is "MXF", which is all that createStructure asks for.
    for (const char* name : {"Avid MediaFiles", "MXF", "1"}) {
        if (!folder.cd(QLatin1String(name)))
            break;
    }
    return folder;
}

QStringList IkegamiFieldPakStructure::videoNameFilters() const
{
    return {QStringLiteral("*.MXF")};
}

IkegamiFieldPakDeviceType* IkegamiFieldPakDeviceType::instance()
{
    static IkegamiFieldPakDeviceType type;
    return &type;
}

Structure* IkegamiFieldPakDeviceType::createStructure(const QDir& dir)
{
    // Three copies, because each cd moves its QDir and all three searches must start at the card's
    // root.
    QDir media(dir);
    QDir bin(dir);
    QDir sys(dir);
    if (!media.cd(QStringLiteral("Avid MediaFiles")) || !media.cd(QStringLiteral("MXF"))
        || !bin.cd(QStringLiteral("BIN")) || !sys.cd(QStringLiteral("SYS")))
        return nullptr;
    return new IkegamiFieldPakStructure(dir);
}

Structure* IkegamiFieldPakDeviceType::createFromJson(const QVariant& form)
{
    return restoreStructure<IkegamiFieldPakStructure>(form);
}
