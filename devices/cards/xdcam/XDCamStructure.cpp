/*
 * Answers questions about a disc by building file names from the clip's own name and reading XML
 * files in the disc's root. The device type at the end decides whether a directory is such a disc
 * and creates the structure for it. Metadata calls go through metaDataFile() to find the clip's
 * XML, while metaDataValue() looks in the disc's planning file first and then in the base class.
 * Missing files lead to empty values, not to errors.
 */
#include "devices/cards/xdcam/XDCamStructure.h"

#include "devices/cards/xdcam/XDCamClipMetaData.h"
#include "devices/xml/DeviceXML.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>

namespace {

// Discs are recognised by any of these; the disc metadata file is named both ways by cameras and
// by the disc's own files, so either name marks a disc.
const QStringList xdcamDiscFiles
    = {QStringLiteral("ALIAS.XML"), QStringLiteral("DISKMETA.XML"), QStringLiteral("DISCMETA.XML"),
       QStringLiteral("INDEX.XML"), QStringLiteral("MEDIAPRO.XML"), QStringLiteral("SYSPRO.XML")};

} // namespace

DeviceInfo XDCamStructure::deviceInfo() const
{
    DeviceInfo info;
    info.format = QCoreApplication::translate("Device", "XDCam");
    const QDir root = rootDir();
    info.discId = xdcamCardAttribute(root, QStringLiteral("DISCMETA.XML"), QStringLiteral("UserDiscId"),
                                     QStringLiteral("value"))
                      .value_or(QString());
    info.model = xdcamCardAttribute(root, QStringLiteral("MEDIAPRO.XML"), QStringLiteral("System"),
                                    QStringLiteral("systemKind"))
                     .value_or(QString());
    // The system profile's model replaces the media profile's, even when it is empty.
    if (const auto model = xdcamCardAttribute(root, QStringLiteral("SYSPRO.XML"), QStringLiteral("Device"),
                                              QStringLiteral("modelName"))) {
        // The serial number is read only when the system profile names a model; otherwise it keeps
        // its default.
        info.model = *model;
        info.serialNumber = xdcamCardAttribute(root, QStringLiteral("SYSPRO.XML"), QStringLiteral("Device"),
                                               QStringLiteral("serialNo"))
                                .value_or(QString());
    }
    // A disc counts as slow unless the model contains one of these two names, so an unknown, empty
    // model is slow too. Device turns its full pass off for slow media.
    info.slow = !info.model.contains(QLatin1String("PXW-FS5")) && !info.model.contains(QLatin1String("PXW-FS7"));
    return info;
}

Media::FileMetadata XDCamStructure::clipMetaData(const QString& clipFile)
{
    const QString file = metaDataFile(clipFile);
    if (file.isEmpty()) {
        qCDebug(Devices::lcStructure) << "XDCAM HD - no meta data file for" << clipFile;
        return {};
    }
    return readXDCamClipMetaData(file, clipFile, rootDir().absolutePath());
}

// The proxy has the clip's name with "S01" added and the same suffix: "C0001.MXF" gives
// "Sub/C0001S01.MXF". The path is returned only if that file exists.
QString XDCamStructure::proxyFile(const QString& clipFile)
{
    QDir sub = rootDir();
    if (!sub.cd(QStringLiteral("Sub")))
        return {};
    const QFileInfo clip(clipFile);
    const QString name = QStringLiteral("%1S01.%2").arg(clip.completeBaseName(), clip.suffix());
    return QFileInfo(sub, name).isFile() ? sub.absoluteFilePath(name) : QString();
}

// A missing folder is normal and stays silent; a folder with no XML file, or with several, is
// logged, because the choice would be a guess.
QString XDCamStructure::planningFile() const
{
    QDir planning = rootDir();
    if (!planning.cd(QStringLiteral("General/Sony/Planning")))
        return {};
    const QStringList files = planning.entryList({QStringLiteral("*.XML")}, QDir::Files);
    if (files.size() == 1)
        return planning.absoluteFilePath(files.constFirst());
    if (files.isEmpty())
        qCWarning(Devices::lcStructure) << "XDCamStructure: have Planning dir but no XML files";
    else
        qCWarning(Devices::lcStructure) << "XDCamStructure: unexpected number of planning XML files:" << files;
    return {};
}

// The planning file describes the whole disc, so path plays no part in the first lookup and a
// value found there is the same for every clip. No readable planning file, an expression without
// an element, or a null value all fall through to the base class.
QVariant XDCamStructure::metaDataValue(const QString& path, const QString& expression, int type)
{
    const QDomDocument document = DeviceXML::readClipData(planningFile(), rootDir().absolutePath());
    if (!document.isNull()) {
        const DeviceXML::Query query = DeviceXML::parseQuery(expression);
        if (!query.element.isEmpty()) {
            const QVariant value = DeviceXML::typedValue(document, query, type);
            if (!value.isNull())
                return value;
        }
    }
    return Structure::metaDataValue(path, expression, type);
}

// "C0001.MXF" belongs to "C0001M01.XML" in the same folder. completeBaseName() drops only the last
// suffix, so dots within a clip name are kept.
QString XDCamStructure::metaDataFile(const QString& clipFile)
{
    const QFileInfo clip(clipFile);
    const QString name = clip.completeBaseName() + QStringLiteral("M01.XML");
    const QDir folder = clip.absoluteDir();
    if (folder.exists(name))
        return folder.absoluteFilePath(name);
    qCWarning(Devices::lcStructure) << "XDCamStructure: missing xml file:" << name;
    return {};
}

QPair<bool, int> XDCamStructure::formatCode() const
{
    return {true, 18};
}

QString XDCamStructure::typeName() const
{
    return QStringLiteral("XDCamStructure");
}

FileType XDCamStructure::mediaFileType() const
{
    return FileType::mxfOp1a();
}

QDir XDCamStructure::videoFolder() const
{
    return enterFolders({QStringLiteral("Clip")});
}

QStringList XDCamStructure::videoNameFilters() const
{
    return {QStringLiteral("*.MXF")};
}

XDCamDeviceType* XDCamDeviceType::instance()
{
    static XDCamDeviceType type;
    return &type;
}

// Needs both a known XML file in the root and a "Clip" folder, since either could occur alone on
// other media. One of the file names is enough. Returns null for anything else.
Structure* XDCamDeviceType::createStructure(const QDir& dir)
{
    bool disc = false;
    for (const QString& name : xdcamDiscFiles) {
        if (dir.exists(name)) {
            disc = true;
            break;
        }
    }
    QDir clips(dir);
    if (!disc || !clips.cd(QStringLiteral("Clip")))
        return nullptr;
    return new XDCamStructure(dir);
}

Structure* XDCamDeviceType::createFromJson(const QVariant& form)
{
    return restoreStructure<XDCamStructure>(form);
}
