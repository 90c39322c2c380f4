/*
 * Recognises JVC cards by their clip folder and finds the XML file that belongs to a clip.
 * createStructure and videoFolder share jvcClipPath, so a card that is accepted is also searched
 * in the folder it was accepted for.
 */
#include "devices/cards/jvc/JVCStructure.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>

namespace {
const QStringList jvcClipPath
    = {QStringLiteral("private"), QStringLiteral("JVC"), QStringLiteral("CQAV"), QStringLiteral("CLIP")};
} // namespace

DeviceInfo JVCStructure::deviceInfo() const
{
    DeviceInfo info;
    info.format = QCoreApplication::translate("Device", "JVC");
    return info;
}

QString JVCStructure::metaDataFile(const QString& clipFile)
{
    const QFileInfo clip(clipFile);
    QDir folder = clip.absoluteDir();
    QDir parent = folder;
    // The order of the tests matters: cdUp moves parent from CLIP to CQAV, and the INFO look-up
    // below starts from there.
    const bool inClipFolder
        = folder.dirName() == QLatin1String("CLIP") && parent.cdUp() && parent.dirName() == QLatin1String("CQAV");
    if (!inClipFolder || !parent.cd(QStringLiteral("INFO"))) {
        qCWarning(Devices::lcStructure) << "JVCStructure: didn't find info dir";
        return {};
    }
    // completeBaseName drops only the last suffix, so "A.001.MOV" gives "A.001.XML". Whether that
    // file exists is not checked here.
    return parent.absoluteFilePath(clip.completeBaseName() + QStringLiteral(".XML"));
}

QString JVCStructure::typeName() const
{
    return QStringLiteral("JVCStructure");
}

FileType JVCStructure::mediaFileType() const
{
    return FileType::mov();
}

QDir JVCStructure::videoFolder() const
{
    return enterFolders(jvcClipPath);
}

QStringList JVCStructure::videoNameFilters() const
{
    return {QStringLiteral("*.MOV")};
}

JVCDeviceType* JVCDeviceType::instance()
{
    static JVCDeviceType type;
    return &type;
}

Structure* JVCDeviceType::createStructure(const QDir& dir)
{
    QDir folder(dir);
    for (const QString& name : jvcClipPath) {
        if (!folder.cd(name))
            return nullptr;
    }
    return new JVCStructure(dir);
}

Structure* JVCDeviceType::createFromJson(const QVariant& form)
{
    return restoreStructure<JVCStructure>(form);
}
