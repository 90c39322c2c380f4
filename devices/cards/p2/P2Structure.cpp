#include "devices/cards/p2/P2Structure.h"

#include "devices/DevicesLogging.h"
#include "devices/cards/common/CardValues.h"
#include "devices/cards/p2/P2SpannedStructure.h"
#include "devices/structure/StructureAsset.h"
#include "devices/xml/DeviceXML.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>

#include <algorithm>

namespace {

const QString p2VideoPrefix = QStringLiteral("CONTENTS/VIDEO/");
const QString p2AudioPrefix = QStringLiteral("CONTENTS/AUDIO/");

QString p2CardRoot(const QString& path)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}

// The element at the end of steps below the document element "P2Main", each step the one element
// of that name below the last; null when any step finds none or several.
QDomElement p2Element(const QDomDocument& document, const QStringList& steps)
{
    QDomElement element = DeviceXML::rootElement(document, QStringLiteral("P2Main"));
    for (const QString& step : steps) {
        if (element.isNull())
            break;
        element = DeviceXML::singleElement(element, step);
    }
    return element;
}

QString p2PieceKey(const P2ClipRef& clip)
{
    return clip.cardRoot + QLatin1Char('|') + clip.name;
}

int p2AudioChannelCount(const QDomDocument& document)
{
    const QDomElement essence = p2Element(document, {QStringLiteral("ClipContent"), QStringLiteral("EssenceList")});
    const int count = DeviceXML::childElements(essence, QStringLiteral("Audio")).size();
    // Files are named with two digits, so no piece has more channels than that allows.
    return count <= CardValues::maxAudioChannels ? count : 0;
}

P2ClipFacts::Relation p2Relation(const QDomDocument& document, const QString& relation)
{
    const QDomElement related = p2Element(
        document, {QStringLiteral("ClipContent"), QStringLiteral("Relation"), QStringLiteral("Connection"), relation});
    P2ClipFacts::Relation found;
    if (related.isNull())
        return found;
    const DeviceXML::Found name
        = DeviceXML::optionalText(DeviceXML::singleElement(related, QStringLiteral("ClipName")));
    const DeviceXML::Found id
        = DeviceXML::optionalText(DeviceXML::singleElement(related, QStringLiteral("GlobalClipID")));
    found.present = name.first && id.first;
    if (found.present) {
        found.clipName = name.second;
        found.globalClipId = id.second;
    }
    return found;
}

// The document is dropped once these are taken: a card of large clip XML files kept as documents
// grew the monitor by gigabytes.
P2ClipFacts p2ClipFacts(const QDomDocument& document)
{
    P2ClipFacts facts;
    if (document.isNull())
        return facts;
    facts.read = true;
    const QDomNodeList ids = document.elementsByTagName(QStringLiteral("GlobalClipID"));
    for (int i = 0; i < ids.size(); ++i) {
        const QString id = DeviceXML::nodeText(ids.item(i));
        if (i == 0)
            facts.ownId = id;
        else if (!id.isEmpty())
            facts.otherIds << id;
    }
    const DeviceXML::Found clipName = DeviceXML::optionalText(
        DeviceXML::firstChildElement(p2Element(document, {QStringLiteral("ClipContent")}), QStringLiteral("ClipName")));
    facts.hasClipName = clipName.first;
    facts.clipName = clipName.second;
    facts.audioChannels = p2AudioChannelCount(document);
    facts.top = p2Relation(document, QStringLiteral("Top"));
    facts.previous = p2Relation(document, QStringLiteral("Previous"));
    facts.next = p2Relation(document, QStringLiteral("Next"));
    const QDomNodeList models = document.elementsByTagName(QStringLiteral("ModelName"));
    facts.hasModelName = !models.isEmpty();
    if (facts.hasModelName)
        facts.modelName = DeviceXML::nodeText(models.at(0));
    return facts;
}

} // namespace

P2ClipRef::P2ClipRef(const QString& clipName, const QString& root, const StructurePtr& owner)
    : name(clipName)
    , cardRoot(p2CardRoot(root))
    , structure(owner)
{}

P2Structure::P2Structure(const QDir& root)
    : SimpleDeviceStructure(root)
{}

P2Structure::P2Structure() = default;

bool P2Structure::hasMedia() const
{
    return hasVideo();
}

QString P2Structure::cardRootPath() const
{
    return p2CardRoot(rootDir().absolutePath());
}

DeviceInfo P2Structure::deviceInfo() const
{
    DeviceInfo info;
    info.format = QCoreApplication::translate("Device", "P2");
    // The index and the leaves are filled lazily; asking for them changes no answer.
    auto* self = const_cast<P2Structure*>(this);
    QDir clips = rootDir();
    if (clips.cd(QStringLiteral("CONTENTS")) && clips.cd(QStringLiteral("CLIP"))) {
        const QStringList files
            = clips.entryList({QStringLiteral("*.XML")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
        if (!files.isEmpty()) {
            const P2ClipFacts facts = self->P2Structure::clipFacts(
                P2ClipRef(files.constFirst().section(QLatin1Char('.'), 0, 0), cardRootPath(), self->self()));
            if (facts.read && !facts.hasModelName)
                qCWarning(Devices::lcDeviceXml) << "DeviceXML: no ModelName nodes in xml file";
            info.model = facts.modelName;
        }
    }
    const QList<StructurePtr> cards = self->leaves();
    QStringList roots;
    for (const StructurePtr& card : cards)
        roots << card->rootDir().absolutePath();
    if (!roots.isEmpty()) {
        const QString first = roots.constFirst();
        std::sort(roots.begin(), roots.end());
        info.cardIndex = int(roots.indexOf(first)) + 1;
    }
    info.cardCount = self->externalIds().isEmpty() ? int(cards.size()) : 0;
    return info;
}

QString P2Structure::proxyFile(const QString& clipFile)
{
    // Where proxies lie is known, their names are not: none is offered.
    QDir proxies;
    if (!contentsFolder(clipFile, QStringLiteral("PROXY"), &proxies))
        qCWarning(Devices::lcStructure) << "P2Structure: didn't find proxy dir";
    return {};
}

QPair<bool, int> P2Structure::formatCode() const
{
    return {true, 16};
}

void P2Structure::createWalker()
{
    {
        const std::lock_guard<std::recursive_mutex> lock(m_cacheMutex);
        m_listingPieces.clear();
    }
    forgetChangedClipFiles();
    SimpleDeviceStructure::createWalker();
}

void P2Structure::forgetChangedClipFiles()
{
    const std::lock_guard<std::recursive_mutex> lock(m_cacheMutex);
    if (m_clipFacts.isEmpty())
        return;
    QDir clips = rootDir();
    QFileInfoList files;
    if (clips.cd(QStringLiteral("CONTENTS")) && clips.cd(QStringLiteral("CLIP")))
        files = clips.entryInfoList({QStringLiteral("*.XML")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    bool changed = false;
    QSet<QString> present;
    for (const QFileInfo& file : qAsConst(files)) {
        const QString name = file.fileName().section(QLatin1Char('.'), 0, 0);
        present.insert(name);
        const auto known = m_clipFacts.find(name);
        if (known == m_clipFacts.end()) {
            changed = true; // a new piece: the index must learn it
        } else if (known->sizeBytes != file.size() || known->modified != file.lastModified()) {
            m_clipDataBytes -= known->countedBytes;
            m_clipFacts.erase(known);
            changed = true;
        }
    }
    for (auto known = m_clipFacts.begin(); known != m_clipFacts.end();) {
        if (present.contains(known.key())) {
            ++known;
            continue;
        }
        m_clipDataBytes -= known->countedBytes;
        known = m_clipFacts.erase(known);
        changed = true;
    }
    if (changed) {
        m_internalClipIds.clear();
        m_externalClipIds.clear();
        m_clipFiles.clear();
    }
}

QString P2Structure::typeName() const
{
    return QStringLiteral("P2Structure");
}

FileType P2Structure::mediaFileType() const
{
    return FileType::mxfOpAtom();
}

QDir P2Structure::videoFolder() const
{
    QDir folder = rootDir();
    folder.cd(QStringLiteral("CONTENTS"));
    folder.cd(QStringLiteral("VIDEO"));
    return folder;
}

QStringList P2Structure::videoNameFilters() const
{
    return {QStringLiteral("*.MXF")};
}

P2ClipRef P2Structure::clipForLocation(const StructureLocation& location)
{
    const QString& path = location.path();
    const QString root = cardRootPath();
    const int slash = int(path.lastIndexOf(QLatin1Char('/')));
    const QString fileName = path.mid(slash + 1);
    const int dot = int(fileName.lastIndexOf(QLatin1Char('.')));
    const QString baseName = dot < 0 ? fileName : fileName.left(dot);
    QString clipName;
    if (path.startsWith(root + p2VideoPrefix))
        clipName = baseName;
    else if (path.startsWith(root + p2AudioPrefix) && baseName.size() > 2)
        clipName = baseName.left(baseName.size() - 2);
    if (clipName.isEmpty())
        return {};
    return P2ClipRef(clipName, root, self());
}

P2ClipFacts P2Structure::clipFacts(const P2ClipRef& clip)
{
    if (!clip.isValid() || !clip.cardRoot.startsWith(cardRootPath()))
        return {};
    if (!CardValues::isSafeFileName(clip.name)) {
        qCWarning(Devices::lcStructure) << "P2Structure: bad video name" << clip.name.left(64);
        return {};
    }
    {
        const std::lock_guard<std::recursive_mutex> lock(m_cacheMutex);
        const auto cached = m_clipFacts.constFind(clip.name);
        if (cached != m_clipFacts.constEnd())
            return cached->facts;
    }
    const QString path = clip.cardRoot + QStringLiteral("CONTENTS/CLIP/") + clip.name + QStringLiteral(".XML");
    const QFileInfo file(path);
    ReadClip read;
    read.sizeBytes = file.size();
    read.modified = file.lastModified();
    bool overBudget = false;
    {
        // The bytes are taken from the budget before the read, so that readers on two threads
        // cannot both pass it.
        const std::lock_guard<std::recursive_mutex> lock(m_cacheMutex);
        read.countedBytes = file.exists() ? qBound<qint64>(0, read.sizeBytes, DeviceXML::maxClipDataBytes + 1) : 0;
        overBudget = m_clipDataBytes + read.countedBytes > maxCardClipDataBytes;
        if (overBudget) {
            read.countedBytes = 0;
            if (!m_budgetReported)
                qCWarning(Devices::lcStructure)
                    << "P2Structure: the clip XML files of" << cardRootPath() << "hold more than"
                    << maxCardClipDataBytes << "bytes together; the rest are not read, from" << path;
            m_budgetReported = true;
        } else {
            m_clipDataBytes += read.countedBytes;
        }
    }
    // Read outside the lock: another thread's reading of a different clip need not wait.
    if (!overBudget)
        read.facts = p2ClipFacts(DeviceXML::readClipData(path, cardRootPath()));
    const std::lock_guard<std::recursive_mutex> lock(m_cacheMutex);
    const auto known = m_clipFacts.constFind(clip.name);
    if (known != m_clipFacts.constEnd()) {
        // Another thread read it meanwhile: its entry stands and this read gives its bytes back.
        m_clipDataBytes -= read.countedBytes;
        return known->facts;
    }
    return m_clipFacts.insert(clip.name, read)->facts;
}

void P2Structure::getClipIds()
{
    const std::lock_guard<std::recursive_mutex> lock(m_cacheMutex);
    if (!m_internalClipIds.isEmpty() || !m_externalClipIds.isEmpty())
        return;
    QDir clips = rootDir();
    if (clips.cd(QStringLiteral("CONTENTS")) && clips.cd(QStringLiteral("CLIP"))) {
        const QFileInfoList files
            = clips.entryInfoList({QStringLiteral("*.XML")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
        const StructurePtr owner = self();
        for (const QFileInfo& file : files) {
            const P2ClipFacts facts = P2Structure::clipFacts(
                P2ClipRef(file.fileName().section(QLatin1Char('.'), 0, 0), cardRootPath(), owner));
            if (!facts.read)
                continue;
            if (!facts.ownId.isEmpty())
                m_internalClipIds.insert(facts.ownId);
            for (const QString& id : facts.otherIds)
                m_externalClipIds.insert(id);
            if (facts.hasClipName) {
                const auto known = m_clipFiles.constFind(facts.clipName);
                if (known != m_clipFiles.constEnd()) {
                    qCWarning(Devices::lcStructure)
                        << "P2Structure::getClipIds: already have a ClipName mapping for " << facts.clipName;
                    qCWarning(Devices::lcStructure) << "  current:" << *known;
                    qCWarning(Devices::lcStructure) << "  new:    " << file.completeBaseName();
                }
                m_clipFiles.insert(facts.clipName, file.completeBaseName());
            } else {
                qCWarning(Devices::lcStructure)
                    << "P2Structure::getClipIds: no ClipName element in " << file.absoluteFilePath();
            }
        }
        m_externalClipIds.subtract(m_internalClipIds);
    }
    qCDebug(Devices::lcStructure) << "P2Structure::getClipIds():\n internalClipIds:" << m_internalClipIds
                                  << "\n externalClipIds:" << m_externalClipIds;
}

QSet<QString> P2Structure::internalIds()
{
    getClipIds();
    const std::lock_guard<std::recursive_mutex> lock(m_cacheMutex);
    return m_internalClipIds;
}

QSet<QString> P2Structure::externalIds()
{
    getClipIds();
    const std::lock_guard<std::recursive_mutex> lock(m_cacheMutex);
    return m_externalClipIds;
}

P2ClipRef P2Structure::getClip(const QString& clipName, const QString& globalClipId)
{
    getClipIds();
    QString fileName;
    bool internal = false;
    {
        const std::lock_guard<std::recursive_mutex> lock(m_cacheMutex);
        fileName = m_clipFiles.value(clipName);
        internal = m_internalClipIds.contains(globalClipId);
    }
    if (fileName.isEmpty()) {
        qCWarning(Devices::lcStructure) << "P2Structure::getClip: no file name for clip" << clipName.left(64);
        return {};
    }
    if (!internal)
        return {};
    return P2ClipRef(fileName, cardRootPath(), self());
}

P2ClipRef P2Structure::relatedClip(const P2ClipRef& clip, const QString& relation)
{
    const P2ClipFacts facts = clipFacts(clip);
    if (!facts.read)
        return {};
    const P2ClipFacts::Relation& related = relation == QLatin1String("Top") ? facts.top
        : relation == QLatin1String("Previous")                             ? facts.previous
                                                                            : facts.next;
    if (!related.present)
        return {};
    return getClip(related.clipName, related.globalClipId);
}

StructureAssetPtr P2Structure::clipPieceAsset(const P2ClipRef& clip, int audioChannels)
{
    if (!clip.isValid())
        return {};
    const StructureLocation picture(clip.structure, clip.cardRoot + p2VideoPrefix + clip.name + QStringLiteral(".MXF"));
    QList<StructureLocation> audio;
    audio.reserve(audioChannels);
    for (int channel = 0; channel < audioChannels; ++channel) {
        audio << StructureLocation(clip.structure,
                                   clip.cardRoot + p2AudioPrefix + clip.name
                                       + QStringLiteral("%1.MXF").arg(channel, 2, 10, QLatin1Char('0')));
    }
    return StructureAssetPtr(new SingleClipStructureAsset(picture, audio, mediaFileType()));
}

StructureAssetPtr P2Structure::assetForLocation(const StructureLocation& location)
{
    const QString& path = location.path();
    const int dot = int(path.lastIndexOf(QLatin1Char('.')));
    if (dot < 0 || path.mid(dot + 1).toLower() != QLatin1String("mxf"))
        return StructureAssetPtr(new SingleFileStructureAsset(location));
    const P2ClipRef clip = clipForLocation(location);
    if (!clip.isValid())
        return StructureAssetPtr(new SingleFileStructureAsset(location));
    return recordingAsset(location, clip);
}

StructureAssetPtr P2Structure::recordingAsset(const StructureLocation& location, const P2ClipRef& clip)
{
    // Pieces are remembered as they are passed, so relations that lead back to a piece already seen
    // (a ring, a piece naming itself) end the walk instead of repeating it for ever.
    P2ClipRef first = relatedClip(clip, QStringLiteral("Top"));
    if (!first.isValid()) {
        qCWarning(Devices::lcStructure) << "P2Structure: no Top metadata file for" << clip.name << "Rewinding to start";
        QSet<QString> passed;
        for (P2ClipRef current = clip; current.isValid() && !passed.contains(p2PieceKey(current));
             current = relatedClip(current, QStringLiteral("Previous"))) {
            passed.insert(p2PieceKey(current));
            first = current;
        }
    }

    // A recording walked without fault from the same first piece always gives the same pieces.
    const QString firstKey = p2PieceKey(first);
    QList<ListedPiece> pieces;
    bool remembered = false;
    {
        const std::lock_guard<std::recursive_mutex> lock(m_cacheMutex);
        const auto known = m_listingPieces.constFind(firstKey);
        remembered = first.isValid() && known != m_listingPieces.constEnd();
        if (remembered)
            pieces = *known;
    }

    bool faulty = false;
    if (!remembered) {
        const QString ownName = location.fileInfo().completeBaseName();
        bool ownSeen = false;
        QSet<QString> passed;
        for (P2ClipRef current = first; current.isValid() && !passed.contains(p2PieceKey(current));
             current = relatedClip(current, QStringLiteral("Next"))) {
            passed.insert(p2PieceKey(current));
            const P2ClipFacts facts = clipFacts(current);
            if (!facts.read) {
                qCWarning(Devices::lcStructure) << "P2Structure: no metadata xml for" << clip.name;
                if (!ownSeen)
                    pieces.clear();
                faulty = true;
                break;
            }
            if (!ownSeen && current.name == ownName)
                ownSeen = true;
            pieces.append({current.name, current.cardRoot, facts.audioChannels});
        }
    }

    QList<StructureAssetPtr> parts;
    parts.reserve(pieces.size());
    for (const ListedPiece& piece : qAsConst(pieces))
        parts << clipPieceAsset(P2ClipRef(piece.name, piece.cardRoot, first.structure), piece.channels);
    StructureAssetPtr asset;
    if (parts.size() == 1)
        asset = parts.constFirst();
    else if (parts.size() > 1)
        asset = StructureAssetPtr(new SpannedClipStructureAsset(parts, {}, mediaFileType()));
    if (!asset) {
        qCWarning(Devices::lcStructure) << "P2Structure: no clips for" << location.path();
        return StructureAssetPtr(new SingleFileStructureAsset(location));
    }
    if (!remembered && !faulty && first.isValid()) {
        const std::lock_guard<std::recursive_mutex> lock(m_cacheMutex);
        m_listingPieces.insert(firstKey, pieces);
    }
    return asset;
}

StructurePtr P2Structure::combineWith(const StructurePtr& other)
{
    auto* card = dynamic_cast<P2Structure*>(other.data());
    if (!card || card == this)
        return self();
    // The other device may hold this card already, joined with further cards (the device that saw
    // both first): this card joins those others, so that each device of the set reports its place.
    const QList<StructurePtr> mine = leaves();
    const QList<StructurePtr> theirs = other->leaves();
    QList<StructurePtr> others;
    for (const StructurePtr& leaf : theirs) {
        if (!std::any_of(mine.cbegin(), mine.cend(),
                         [&leaf](const StructurePtr& m) { return m.data() == leaf.data(); }))
            others << leaf;
    }
    if (others.isEmpty())
        return self();
    if (others.size() < theirs.size()) {
        StructurePtr combined = self();
        for (const StructurePtr& leaf : qAsConst(others))
            combined = combined->combineWith(leaf);
        return combined;
    }
    const QSet<QString> ownIds = internalIds();
    const QSet<QString> theirIds = card->internalIds();
    if (ownIds.intersects(theirIds))
        return self();
    if (ownIds.intersects(card->externalIds()) || externalIds().intersects(theirIds))
        return StructurePtr(new P2SpannedStructure(self(), other));
    return self();
}

bool P2Structure::contentsFolder(const QString& clipFile, const QString& name, QDir* folder)
{
    QDir contents = QFileInfo(clipFile).absoluteDir();
    if (contents.dirName() != QLatin1String("VIDEO") || !contents.cdUp()
        || contents.dirName() != QLatin1String("CONTENTS") || !contents.cd(name))
        return false;
    *folder = contents;
    return true;
}

QString P2Structure::metaDataFile(const QString& clipFile)
{
    QDir clips;
    if (!contentsFolder(clipFile, QStringLiteral("CLIP"), &clips)) {
        qCWarning(Devices::lcStructure) << "P2Structure: didn't find clips dir";
        return {};
    }
    return clips.absoluteFilePath(QFileInfo(clipFile).completeBaseName() + QStringLiteral(".XML"));
}

QStringList P2Structure::audioFiles(const QString& clipFile) const
{
    QDir audio;
    if (!contentsFolder(clipFile, QStringLiteral("AUDIO"), &audio)) {
        qCWarning(Devices::lcStructure) << "P2Structure: didn't find audio dir";
        return {};
    }
    const QString base = QFileInfo(clipFile).completeBaseName();
    QStringList files;
    for (int channel = 0; channel < 100; ++channel) {
        const QString name = QStringLiteral("%1%2.MXF").arg(base).arg(channel, 2, 10, QLatin1Char('0'));
        if (!audio.exists(name))
            break;
        files << audio.absoluteFilePath(name);
    }
    return files;
}

QString P2Structure::thumbnailFile(const QString& clipFile, const QString& format) const
{
    QDir icons;
    if (!contentsFolder(clipFile, QStringLiteral("ICON"), &icons))
        return {};
    return icons.absoluteFilePath(QFileInfo(clipFile).completeBaseName() + QLatin1Char('.') + format);
}

P2DeviceType* P2DeviceType::instance()
{
    static P2DeviceType type;
    return &type;
}

Structure* P2DeviceType::createStructure(const QDir& dir)
{
    QDir folder(dir);
    if (!folder.cd(QStringLiteral("CONTENTS")) || !folder.cd(QStringLiteral("VIDEO")))
        return nullptr;
    return new P2Structure(dir);
}

Structure* P2DeviceType::createFromJson(const QVariant& form)
{
    if (Structure* card = restoreStructure<P2Structure>(form))
        return card;
    return restoreStructure<P2SpannedStructure>(form);
}
