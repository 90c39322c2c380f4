/*
 * Works on a card directory given at construction: the file extension and folder layout are
 * settled there or restored by fromVariant(), and every later path is built from them. For a file,
 * assetForLocation() asks relatedLists() for the clip groups, which xdcamEXRelatedLists() derives
 * from the media profile on first use, and builds one asset from the whole group the file belongs
 * to. Metadata and titles take a separate path: metaDataFile() finds the XML beside the clip, and
 * its content is read again on each call. The groups and the name index share m_listsMutex;
 * extension, container type and layout are not guarded by it, so they have to be settled before
 * other threads use the object.
 */
#include "devices/cards/xdcam/XDCamEXStructure.h"

#include "devices/cards/common/CardValues.h"
#include "devices/cards/xdcam/XDCamClipMetaData.h"
#include "devices/structure/SimpleDeviceStructure.h"
#include "devices/structure/StructureAsset.h"
#include "devices/xml/DeviceXML.h"
#include "devices/xml/Outline.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QMap>
#include <QtCore/QVariantMap>

#include <algorithm>

// Starts from MP4 clips in a folder of their own and changes that only when clip files lie
// directly in "BPAV/CLPR". A card without that folder, or with nothing in it yet, keeps these
// defaults.
XDCamEXStructure::XDCamEXStructure(const QDir& root)
    : LeafStructure(root)
    , m_containerType(FileType::mp4())
    , m_extension(QStringLiteral(".MP4"))
{
    QDir clips(root);
    if (clips.cd(QStringLiteral("BPAV")) && clips.cd(QStringLiteral("CLPR"))) {
        if (!clips.entryList({QStringLiteral("*.AVI")}).isEmpty()) {
            m_containerType = FileType::avi();
            m_extension = QStringLiteral(".AVI");
            m_inClipFolders = false;
        }
        // Tested after AVI so that MP4 wins when both kinds lie side by side: with "A.AVI" and
        // "B.MP4" the extension ends up as ".MP4", and AVI names are then refused by
        // videoLocationForName().
        if (!clips.entryList({QStringLiteral("*.MP4")}).isEmpty()) {
            m_containerType = FileType::mp4();
            m_extension = QStringLiteral(".MP4");
            m_inClipFolders = false;
        }
    }
}

// Leaves the extension empty, so videoLocationForName() refuses every name until fromVariant() has
// supplied one.
XDCamEXStructure::XDCamEXStructure() = default;

// QDir::cd() leaves the directory unchanged when it fails, so the result is the deepest folder
// that exists: "BPAV/CLPR", else "BPAV", else the root itself. Callers can't take an existing
// folder as proof that the card has a "CLPR".
QDir XDCamEXStructure::clipFolder() const
{
    QDir folder = rootDir();
    if (folder.cd(QStringLiteral("BPAV")))
        folder.cd(QStringLiteral("CLPR"));
    return folder;
}

// Stops at the first clip file found. Both file types count here, whatever m_extension says.
bool XDCamEXStructure::hasMedia() const
{
    const QDir clips = clipFolder();
    if (!clips.exists())
        return false;
    const QStringList filters = {QStringLiteral("*.MP4"), QStringLiteral("*.AVI")};
    if (!m_inClipFolders)
        return folderHasFile(clips, filters);
    // Without the Subdirectories flag the iterator stays on one level, which is enough because
    // each clip folder holds its files directly.
    QDirIterator folders(clips.absolutePath(), QDir::Dirs | QDir::NoDotAndDotDot);
    while (folders.hasNext()) {
        if (folderHasFile(QDir(folders.next()), filters))
            return true;
    }
    return false;
}

// Each value comes from its own XML file, and a missing file or attribute gives an empty string
// for that value alone. The disc id is in the root, the model in the profile below "BPAV".
DeviceInfo XDCamEXStructure::deviceInfo() const
{
    DeviceInfo info;
    info.format = QCoreApplication::translate("Device", "XDCam EX");
    const QDir root = rootDir();
    info.discId = xdcamCardAttribute(root, QStringLiteral("DISCMETA.XML"), QStringLiteral("UserDiscId"),
                                     QStringLiteral("value"))
                      .value_or(QString());
    info.model = xdcamCardAttribute(root, QStringLiteral("BPAV/MEDIAPRO.XML"), QStringLiteral("System"),
                                    QStringLiteral("systemKind"))
                     .value_or(QString());
    return info;
}

Media::FileMetadata XDCamEXStructure::clipMetaData(const QString& clipFile)
{
    const QString file = metaDataFile(clipFile);
    if (file.isEmpty()) {
        qCDebug(Devices::lcStructure) << "XDCAM EX - no meta data file for" << clipFile;
        return {};
    }
    return readXDCamClipMetaData(file, clipFile, rootDir().absolutePath());
}

// Reads just the title attribute instead of the full metadata record. No XML file, or one that
// does not read, gives an empty title.
QString XDCamEXStructure::clipTitle(const QString& clipFile)
{
    const QString file = metaDataFile(clipFile);
    DeviceXML::Outline document({QStringLiteral("Title")}, {QStringLiteral("usAscii")});
    if (file.isEmpty() || !document.read(file, rootDir().absolutePath()))
        return {};
    return document.firstElementAttribute(0, 0, false);
}

// The file is recognised by being the only XML entry in the clip's folder, not by its name. None
// or several give an empty path, which clipMetaData() and clipTitle() turn into empty results.
QString XDCamEXStructure::metaDataFile(const QString& clipFile)
{
    qCDebug(Devices::lcStructure) << "XDCamEXStructure::metaDataFile" << clipFile;
    const QString folder = QFileInfo(clipFile).absolutePath();
    // The entries a "*.XML" listing of the folder gives, without the pattern: compiling it for every
    // clip was most of reading a card's metadata.
    QStringList files;
    QDirIterator entries(folder, QDir::AllEntries);
    while (entries.hasNext()) {
        entries.next();
        if (entries.fileName().endsWith(QLatin1String(".XML"), Qt::CaseInsensitive))
            files << entries.fileName();
    }
    if (files.size() == 1)
        return folder + QLatin1Char('/') + files.constFirst();
    // The directory iterator gives no fixed order, so the names are sorted to keep the warning the
    // same from run to run. Names that differ only in case fall back to an exact comparison, since
    // a result of "equal" would leave their order open.
    std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    qCWarning(Devices::lcStructure) << "XDCamEXStructure: unexpected number of XML files:" << files;
    return {};
}

QPair<bool, int> XDCamEXStructure::formatCode() const
{
    return {true, 18};
}

QString XDCamEXStructure::typeName() const
{
    return QStringLiteral("XDCamEXStructure");
}

FileType XDCamEXStructure::mediaFileType() const
{
    return m_containerType;
}

// Works in two passes: the first maps each umid to a file name, the second turns materials with
// several components into groups and takes their files out of the map. What stays in the map
// becomes groups of one. With files A, B and C and a material joining A and B, the result is {A,
// B}, {C}.
QList<QStringList> xdcamEXRelatedLists(const QDomDocument& mediaProfile, const QString& extension)
{
    const QDomElement contents = DeviceXML::singleElement(
        DeviceXML::rootElement(mediaProfile, QStringLiteral("MediaProfile")), QStringLiteral("Contents"));
    const DeviceXML::ElementList materials = DeviceXML::childElements(contents, QStringLiteral("Material"));
    if (!materials.isValid()) {
        qCWarning(Devices::lcStructure) << "XDCamEXStructure: unexpected MEDIAPRO.XML structure";
        return {};
    }
    const QString umidName = QStringLiteral("umid");
    QMap<QString, QString> names; // umid to file name
    for (const QDomElement& material : materials.elements()) {
        const QString umid = material.attribute(umidName);
        if (umid.isEmpty())
            continue;
        const QString type = material.attribute(QStringLiteral("type"));
        QString uri;
        // Plain clips carry their path on the material itself; for "PD-EDL" it is on the single
        // component below it. Other types are no clip files and get no name.
        if (type == QLatin1String("MP4") || type == QLatin1String("AVI"))
            uri = material.attribute(QStringLiteral("uri"));
        else if (type == QLatin1String("PD-EDL"))
            uri = DeviceXML::singleElement(material, QStringLiteral("Component")).attribute(QStringLiteral("uri"));
        else
            continue;
        // Keeps only the last part of the path, so "./CLPR/X/X.MP4" becomes "X.MP4". The extension
        // is compared with case, and an empty extension matches nothing, which leaves the result
        // empty.
        if (!extension.isEmpty() && uri.endsWith(extension))
            names.insert(umid, uri.section(QLatin1Char('/'), -1));
    }
    QList<QStringList> groups;
    for (const QDomElement& material : materials.elements()) {
        QStringList umids;
        const DeviceXML::ElementList components = DeviceXML::childElements(material, QStringLiteral("Component"));
        for (const QDomElement& component : components.elements()) {
            // Only components without a "mediaId" count as parts of a split recording.
            if (!component.hasAttribute(QStringLiteral("mediaId")))
                umids << component.attribute(umidName);
        }
        // Fewer than two parts means nothing is joined; such a file is picked up from the map at
        // the end.
        if (umids.size() < 2)
            continue;
        QStringList group;
        bool complete = true;
        // One unknown part discards the whole group, since a recording with a gap must not pass
        // for a complete one. The parts that were found stay in the map and come out as single
        // clips.
        for (const QString& umid : qAsConst(umids)) {
            const QString name = names.value(umid);
            if (name.isEmpty()) {
                qCWarning(Devices::lcStructure) << "XDCamEXStructure: no name for umid" << umid.left(80);
                complete = false;
                continue;
            }
            group << name;
        }
        if (!complete)
            continue;
        groups << group;
        // Removed only once the group is accepted, so that its files are not listed again alone. A
        // later material naming the same umid finds no name and is dropped as incomplete.
        for (const QString& umid : qAsConst(umids))
            names.remove(umid);
    }
    // QMap iterates by key, so the single files come in umid order, not in name or profile order.
    for (const QString& name : qAsConst(names))
        groups << QStringList{name};
    return groups;
}

// The profile is read and parsed before the lock is taken, so other threads are not held up by
// card access. Two threads may both parse it; the first to store wins and the other's result is
// dropped, so the lists do not change under an index already built from them.
void XDCamEXStructure::loadRelatedLists()
{
    const QList<QStringList> groups
        = xdcamEXRelatedLists(DeviceXML::readClipData(rootDir().absoluteFilePath(QStringLiteral("BPAV/MEDIAPRO.XML")),
                                                      rootDir().absolutePath()),
                              m_extension);
    const std::lock_guard<std::mutex> lock(m_listsMutex);
    if (!m_relatedLists)
        m_relatedLists = groups;
}

QList<QStringList> XDCamEXStructure::relatedLists()
{
    {
        const std::lock_guard<std::mutex> lock(m_listsMutex);
        if (m_relatedLists)
            return *m_relatedLists;
    }
    loadRelatedLists();
    // The value is certain to be set here: loadRelatedLists() fills it even when the profile gives
    // no groups, and nothing resets it to empty.
    const std::lock_guard<std::mutex> lock(m_listsMutex);
    return *m_relatedLists;
}

StructureLocation XDCamEXStructure::videoLocationForName(const QString& name)
{
    // Names come from the media profile: one that could leave the clip folder is refused.
    if (m_extension.isEmpty() || !name.endsWith(m_extension) || !CardValues::isSafeFileName(name)) {
        qCWarning(Devices::lcStructure) << "XDCamEXStructure::videoLocationForName: bad video name" << name.left(80);
        return {};
    }
    // The four characters cut off are the extension with its dot: "X_01.MP4" gives
    // "BPAV/CLPR/X_01/X_01.MP4" with clip folders and "BPAV/CLPR/X_01.MP4" without. Both arguments
    // go into one arg() call, so a "%1" inside a name is not replaced in turn.
    const QString relative = m_inClipFolders ? QStringLiteral("BPAV/CLPR/%1/%2").arg(name.left(name.size() - 4), name)
                                             : QStringLiteral("BPAV/CLPR/%1").arg(name);
    return StructureLocation(self(), rootDir().absoluteFilePath(relative));
}

// Any file of a split recording leads to an asset for the whole recording, with the parts in
// profile order. A file the profile does not name becomes a plain single-file asset.
StructureAssetPtr XDCamEXStructure::assetForLocation(const StructureLocation& location)
{
    const QString& path = location.path();
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    QStringList group;
    {
        // Has to come before the lock below: relatedLists() takes the same mutex, which is not
        // recursive, and would deadlock.
        const QList<QStringList> groups = relatedLists();
        const std::lock_guard<std::mutex> lock(m_listsMutex);
        // Indexed once: a profile of thousands of materials is not searched for every walked file.
        if (m_groupOfName.isEmpty() && !groups.isEmpty()) {
            // Runs backwards because insert() overwrites: a name in groups 0 and 3 is first set to
            // 3, then to 0, so the first group wins.
            for (int i = int(groups.size()) - 1; i >= 0; --i) {
                for (const QString& member : groups.at(i))
                    m_groupOfName.insert(member, i);
            }
        }
        const auto found = m_groupOfName.constFind(name);
        if (found != m_groupOfName.constEnd())
            group = groups.at(*found);
    }
    if (group.isEmpty())
        return StructureAssetPtr(new SingleFileStructureAsset(location));
    QList<StructureAssetPtr> parts;
    for (const QString& member : qAsConst(group))
        parts << StructureAssetPtr(new SingleClipStructureAsset(videoLocationForName(member), {}, mediaFileType()));
    if (parts.size() == 1)
        return parts.constFirst();
    return StructureAssetPtr(new SpannedClipStructureAsset(parts, {}, mediaFileType()));
}

// Writes the groups only if they are already known, so saving never reads the card. Without the
// key, the restored object reads the profile on first use.
QVariant XDCamEXStructure::toVariant() const
{
    QVariantMap form = LeafStructure::toVariant().toMap();
    {
        const std::lock_guard<std::mutex> lock(m_listsMutex);
        if (m_relatedLists) {
            QVariantList lists;
            for (const QStringList& group : qAsConst(*m_relatedLists))
                lists << group;
            form.insert(QStringLiteral("related_lists"), lists);
        }
    }
    form.insert(QStringLiteral("container_type"), m_containerType.name());
    if (!m_extension.isEmpty())
        form.insert(QStringLiteral("extension"), m_extension);
    form.insert(QStringLiteral("in_clip_folders"), m_inClipFolders);
    return form;
}

// A key that is missing leaves the current value as it is, so older or shorter forms still
// restore.
bool XDCamEXStructure::fromVariant(const QVariant& form)
{
    if (!LeafStructure::fromVariant(form))
        return false;
    const QVariantMap map = form.toMap();
    if (map.contains(QStringLiteral("related_lists"))) {
        QList<QStringList> groups;
        for (const QVariant& group : map.value(QStringLiteral("related_lists")).toList())
            groups << group.toStringList();
        const std::lock_guard<std::mutex> lock(m_listsMutex);
        m_relatedLists = groups;
        // The index holds positions in the previous lists, so it has to go with them;
        // assetForLocation() builds it again.
        m_groupOfName.clear();
    }
    if (map.contains(QStringLiteral("container_type")))
        m_containerType = FileType::fromSuffix(map.value(QStringLiteral("container_type")).toString());
    if (map.contains(QStringLiteral("extension")))
        m_extension = map.value(QStringLiteral("extension")).toString();
    if (map.contains(QStringLiteral("in_clip_folders")))
        m_inClipFolders = map.value(QStringLiteral("in_clip_folders")).toBool();
    return true;
}

XDCamEXDeviceType* XDCamEXDeviceType::instance()
{
    static XDCamEXDeviceType type;
    return &type;
}

// The folders "BPAV/CLPR" alone identify the card; clips need not exist yet. The copy is moved for
// the test, while the structure gets the card's root.
Structure* XDCamEXDeviceType::createStructure(const QDir& dir)
{
    QDir clips(dir);
    if (!clips.cd(QStringLiteral("BPAV")) || !clips.cd(QStringLiteral("CLPR")))
        return nullptr;
    return new XDCamEXStructure(dir);
}

Structure* XDCamEXDeviceType::createFromJson(const QVariant& form)
{
    return restoreStructure<XDCamEXStructure>(form);
}
