#include "devices/cards/p2/P2Structure.h"

#include "devices/DevicesLogging.h"
#include "devices/cards/common/CardValues.h"
#include "devices/cards/p2/P2SpannedStructure.h"
#include "devices/structure/StructureAsset.h"
#include "devices/xml/DeviceXML.h"
#include "devices/xml/Outline.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <sys/stat.h>

namespace {

const QString p2VideoPrefix = QStringLiteral("CONTENTS/VIDEO/");
const QString p2AudioPrefix = QStringLiteral("CONTENTS/AUDIO/");
const QString p2ClipPrefix = QStringLiteral("CONTENTS/CLIP/");

// The clip XML files of the card ("*.XML" in CONTENTS/CLIP, any letter case) in name order ignoring
// letter case; a wildcard listing compiles its pattern every time, which made each listing slow.
QFileInfoList p2ClipXmlFiles(const QDir& root)
{
    QDir clips = root;
    if (!clips.cd(QStringLiteral("CONTENTS")) || !clips.cd(QStringLiteral("CLIP")))
        return {};
    QFileInfoList files;
    QDirIterator entries(clips.absolutePath(), QDir::Files);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo file = entries.fileInfo();
        if (file.fileName().endsWith(QLatin1String(".XML"), Qt::CaseInsensitive))
            files.append(file);
    }
    std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const int order = a.fileName().compare(b.fileName(), Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a.fileName() < b.fileName();
    });
    return files;
}

QString p2CardRoot(const QString& path)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}

QString p2PieceKey(const P2ClipRef& clip)
{
    return clip.cardRoot + QLatin1Char('|') + clip.name;
}

// The elements and attributes of a clip XML that the listing and the metadata read.
enum P2Element {
    P2MainElement,
    ClipContentElement,
    ClipNameElement,
    GlobalClipIdElement,
    EssenceListElement,
    AudioElement,
    RelationElement,
    ConnectionElement,
    TopElement,
    PreviousElement,
    NextElement,
    ModelNameElement,
    FrameRateElement,
    CodecElement,
    StartTimecodeElement,
    DurationElement,
    BitsPerSampleElement,
    SamplingRateElement,
    UserClipNameElement,
    ThumbnailFormatElement,
    CreationDateElement
};
enum P2Attribute { DropFrameFlagAttribute, ClassAttribute };

const QStringList& p2ElementNames()
{
    static const QStringList names{"P2Main",      "ClipContent",   "ClipName",     "GlobalClipID", "EssenceList",
                                   "Audio",       "Relation",      "Connection",   "Top",          "Previous",
                                   "Next",        "ModelName",     "FrameRate",    "Codec",        "StartTimecode",
                                   "Duration",    "BitsPerSample", "SamplingRate", "UserClipName", "ThumbnailFormat",
                                   "CreationDate"};
    return names;
}

// The element at the end of steps below the document element "P2Main", each step the one element
// of that name below the last; -1 when any step finds none or several.
int p2Element(const DeviceXML::Outline& xml, std::initializer_list<P2Element> steps)
{
    int element = xml.documentElement(P2MainElement);
    for (const P2Element step : steps) {
        if (element < 0)
            break;
        element = xml.single(element, step);
    }
    return element;
}

P2ClipFacts::Relation p2Relation(const DeviceXML::Outline& xml, P2Element relation)
{
    const int related = p2Element(xml, {ClipContentElement, RelationElement, ConnectionElement, relation});
    P2ClipFacts::Relation found;
    if (related < 0)
        return found;
    const DeviceXML::Found name = xml.optionalText(xml.single(related, ClipNameElement));
    const DeviceXML::Found id = xml.optionalText(xml.single(related, GlobalClipIdElement));
    found.present = name.first && id.first;
    if (found.present) {
        found.clipName = name.second;
        found.globalClipId = id.second;
    }
    return found;
}

P2ClipFacts::Text p2FirstText(const DeviceXML::Outline& xml, P2Element name)
{
    const int element = xml.first(name);
    return {element >= 0, element >= 0 ? xml.text(element) : QString()};
}

// As a document's attribute look-up answers it: empty when the element or the attribute is absent.
QString p2FirstAttribute(const DeviceXML::Outline& xml, P2Element name, P2Attribute attribute)
{
    const int element = xml.first(name);
    return element >= 0 ? xml.attribute(element, attribute) : QString();
}

qint64 p2TextBytes(const QString& text)
{
    return qint64(text.size()) * qint64(sizeof(QChar));
}

} // namespace

P2ClipRef::P2ClipRef(const QString& clipName, const QString& root, const StructurePtr& owner)
    : name(clipName)
    , cardRoot(p2CardRoot(root))
    , structure(owner)
{}

// One pass over the file; nothing of its document is kept: a card of large clip XML files kept as
// documents grew the monitor by gigabytes.
P2ClipFacts P2Structure::readClipFacts(const QString& path, const QString& cardRoot, DeviceXML::FileStamp* stamp)
{
    P2ClipFacts facts;
    DeviceXML::Outline xml(p2ElementNames(), {QStringLiteral("DropFrameFlag"), QStringLiteral("Class")});
    if (!xml.read(path, cardRoot, stamp)) {
        facts.failure = xml.errorString();
        return facts;
    }
    facts.read = true;
    const QVector<int> ids = xml.elements(GlobalClipIdElement);
    for (int i = 0; i < ids.size(); ++i) {
        const QString id = xml.text(ids.at(i));
        if (i == 0)
            facts.ownId = id;
        else if (!id.isEmpty() && facts.otherIds.size() < P2Structure::maxRelatedClipIds)
            facts.otherIds << id;
    }
    if (ids.size() > P2Structure::maxRelatedClipIds + 1)
        qCWarning(Devices::lcStructure) << "P2Structure:" << path << "names more than" << P2Structure::maxRelatedClipIds
                                        << "other pieces; the rest are left out";
    const DeviceXML::Found clipName
        = xml.optionalText(xml.firstChild(p2Element(xml, {ClipContentElement}), ClipNameElement));
    facts.hasClipName = clipName.first;
    facts.clipName = clipName.second;
    const int channels = xml.childCount(p2Element(xml, {ClipContentElement, EssenceListElement}), AudioElement);
    // Files are named with two digits, so no piece has more channels than that allows.
    facts.audioChannels = channels <= CardValues::maxAudioChannels ? channels : 0;
    facts.top = p2Relation(xml, TopElement);
    facts.previous = p2Relation(xml, PreviousElement);
    facts.next = p2Relation(xml, NextElement);
    const P2ClipFacts::Text model = p2FirstText(xml, ModelNameElement);
    facts.hasModelName = model.present;
    facts.modelName = model.value;

    facts.frameRate = p2FirstText(xml, FrameRateElement);
    facts.codec = p2FirstText(xml, CodecElement);
    facts.startTimecode = p2FirstText(xml, StartTimecodeElement);
    facts.duration = p2FirstText(xml, DurationElement);
    facts.bitsPerSample = p2FirstText(xml, BitsPerSampleElement);
    facts.samplingRate = p2FirstText(xml, SamplingRateElement);
    facts.firstClipName = p2FirstText(xml, ClipNameElement);
    facts.userClipName = p2FirstText(xml, UserClipNameElement);
    facts.firstGlobalClipId = p2FirstText(xml, GlobalClipIdElement);
    facts.thumbnailFormat = p2FirstText(xml, ThumbnailFormatElement);
    facts.creationDate = p2FirstText(xml, CreationDateElement);
    facts.dropFrameFlag = p2FirstAttribute(xml, FrameRateElement, DropFrameFlagAttribute);
    facts.codecClass = p2FirstAttribute(xml, CodecElement, ClassAttribute);
    facts.audioElements = xml.count(AudioElement);
    return facts;
}

qint64 P2ClipFacts::sizeBytes() const
{
    qint64 bytes = qint64(sizeof(P2ClipFacts)) + p2TextBytes(failure) + p2TextBytes(ownId) + p2TextBytes(clipName)
        + p2TextBytes(modelName) + p2TextBytes(dropFrameFlag) + p2TextBytes(codecClass);
    for (const QString& id : otherIds)
        bytes += p2TextBytes(id) + qint64(sizeof(QString));
    for (const Relation* relation : {&top, &previous, &next})
        bytes += p2TextBytes(relation->clipName) + p2TextBytes(relation->globalClipId);
    for (const Text* text : {&frameRate, &codec, &startTimecode, &duration, &bitsPerSample, &samplingRate,
                             &firstClipName, &userClipName, &firstGlobalClipId, &thumbnailFormat, &creationDate})
        bytes += p2TextBytes(text->value);
    return bytes;
}

// The caches of a card, filled lazily by whichever caller first needs them.
class P2Structure::P2StructurePrivate
{
public:
    // Guards the caches below (recursive: the index reads clip XML through the same lock).
    std::recursive_mutex cacheMutex;
    QHash<QString, ReadClip> clipFacts;
    qint64 clipDataBytes = 0;
    QSet<QString> internalClipIds;
    QSet<QString> externalClipIds;
    QMap<QString, QString> clipFiles;
    // The pieces of each recording by its first piece ("root|name") during one listing, so that the
    // other files of a long recording do not walk it again.
    QHash<QString, QList<ListedPiece>> listingPieces;
    // The sound files the current walk met, and whether one ran.
    QSet<QString> walkedAudio;
    bool walked = false;
    QString walkAudioPrefix; // the card's CONTENTS/AUDIO/ as the walk names it
    // The sound files of the last walk that went to its end, and their folder ("root/CONTENTS/AUDIO/").
    QSet<QString> completeWalkAudio;
    QString completeWalkAudioPrefix;
    // The sound files each listed piece lacks ("root|name" to file names), for its notice.
    QHash<QString, QStringList> missingAudio;
    // Warnings given once per card ("kind|root|name").
    QSet<QString> warned;
};

P2Structure::P2Structure(const QDir& root)
    : SimpleDeviceStructure(root)
    , d(std::make_unique<P2StructurePrivate>())
{}

P2Structure::P2Structure()
    : d(std::make_unique<P2StructurePrivate>())
{}

P2Structure::~P2Structure() = default;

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
    const QFileInfoList files = p2ClipXmlFiles(rootDir());
    if (!files.isEmpty()) {
        const P2ClipFacts facts = self->P2Structure::clipFacts(
            P2ClipRef(files.constFirst().fileName().section(QLatin1Char('.'), 0, 0), cardRootPath(), self->self()));
        if (facts.read && !facts.hasModelName)
            qCWarning(Devices::lcDeviceXml) << "DeviceXML: no ModelName nodes in xml file";
        info.model = facts.modelName;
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
        const std::lock_guard<std::recursive_mutex> lock(d->cacheMutex);
        d->listingPieces.clear();
        d->walkedAudio.clear();
        d->walked = true;
    }
    forgetChangedClipFiles();
    SimpleDeviceStructure::createWalker();
    d->walkAudioPrefix = cardRootPath() + p2AudioPrefix;
    if (!hasMoreLocations()) {
        const std::lock_guard<std::recursive_mutex> lock(d->cacheMutex);
        d->completeWalkAudio.clear();
        d->completeWalkAudioPrefix = d->walkAudioPrefix;
    }
}

StructureLocation P2Structure::nextLocation()
{
    StructureLocation location = SimpleDeviceStructure::nextLocation();
    const QString& path = location.path();
    const bool audio
        = path.startsWith(d->walkAudioPrefix) && path.indexOf(QLatin1Char('/'), d->walkAudioPrefix.size()) < 0;
    const bool last = !hasMoreLocations();
    if (audio || last) {
        const std::lock_guard<std::recursive_mutex> lock(d->cacheMutex);
        if (audio)
            d->walkedAudio.insert(path.mid(d->walkAudioPrefix.size()));
        // A walk to its end (a listing, not the validator's look for one file) tells the metadata
        // which sound files are there.
        if (last) {
            d->completeWalkAudio = d->walkedAudio;
            d->completeWalkAudioPrefix = d->walkAudioPrefix;
        }
    }
    return location;
}

bool P2Structure::holdsCard(const QString& cardRoot) const
{
    return cardRoot == cardRootPath();
}

bool P2Structure::hasAudioFile(const QString& cardRoot, const QString& fileName) const
{
    if (holdsCard(cardRoot)) {
        const std::lock_guard<std::recursive_mutex> lock(d->cacheMutex);
        if (d->walked)
            return d->walkedAudio.contains(fileName);
    }
    return QFileInfo::exists(cardRoot + p2AudioPrefix + fileName);
}

void P2Structure::forgetChangedClipFiles()
{
    const std::lock_guard<std::recursive_mutex> lock(d->cacheMutex);
    if (d->clipFacts.isEmpty())
        return;
    const QFileInfoList files = p2ClipXmlFiles(rootDir());
    bool changed = false;
    QSet<QString> present;
    for (const QFileInfo& file : files) {
        const QString name = file.fileName().section(QLatin1Char('.'), 0, 0);
        present.insert(name);
        const auto known = d->clipFacts.find(name);
        if (known == d->clipFacts.end()) {
            changed = true; // a new piece: the index must learn it
        } else if (known->stamp != DeviceXML::fileStamp(file.absoluteFilePath())) {
            d->clipDataBytes -= known->countedBytes;
            d->clipFacts.erase(known);
            changed = true;
        }
    }
    for (auto known = d->clipFacts.begin(); known != d->clipFacts.end();) {
        // A piece whose XML was missing when it was asked for stays known as missing while it is.
        if (present.contains(known.key()) || known->stamp.sizeBytes < 0) {
            ++known;
            continue;
        }
        d->clipDataBytes -= known->countedBytes;
        known = d->clipFacts.erase(known);
        changed = true;
    }
    if (changed) {
        d->internalClipIds.clear();
        d->externalClipIds.clear();
        d->clipFiles.clear();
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

P2ClipFacts P2Structure::metadataFacts(const QString& path, const DeviceXML::FileStamp& stamp)
{
    // The listing has read this card's clip XML already: while the file is as it was then, what it
    // kept is the file's content.
    const QFileInfo file(path);
    const QString prefix = cardRootPath() + QStringLiteral("CONTENTS/CLIP/");
    if (path == prefix + file.fileName() && file.suffix() == QLatin1String("XML")) {
        const std::lock_guard<std::recursive_mutex> lock(d->cacheMutex);
        const auto cached = d->clipFacts.constFind(file.completeBaseName());
        // Also a file that was not read: it would fail as it did, and warn again for every clip's metadata.
        if (cached != d->clipFacts.constEnd() && cached->kept && cached->stamp == stamp)
            return cached->facts;
    }
    return readClipFacts(path, rootDir().absolutePath());
}

QString P2Structure::clipNotice(const QString& clipFile)
{
    const P2ClipRef clip = clipForLocation(StructureLocation(self(), clipFile));
    if (!clip.isValid() || clipFile != clip.cardRoot + QStringLiteral("CONTENTS/VIDEO/") + clip.name + ".MXF")
        return {};
    QStringList notes;
    const P2ClipFacts facts = clipFacts(clip);
    if (!facts.read && !facts.failure.isEmpty())
        notes << QCoreApplication::translate("P2Structure",
                                             "Its card metadata, CONTENTS/CLIP/%1.XML, was not read: %2. It is shown "
                                             "without it; check the card, or copy it from the camera again.")
                     .arg(clip.name, facts.failure);
    QStringList missing;
    {
        const std::lock_guard<std::recursive_mutex> lock(d->cacheMutex);
        missing = d->missingAudio.value(clip.cardRoot + QLatin1Char('|') + clip.name);
    }
    if (!missing.isEmpty())
        notes << QCoreApplication::translate("P2Structure",
                                             "%n of the %1 sound files its card metadata names are not on the card "
                                             "(%2): those channels have no sound.",
                                             nullptr, int(missing.size()))
                     .arg(facts.audioChannels)
                     .arg(missing.join(QStringLiteral(", ")));
    return notes.join(QLatin1Char(' '));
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
        const std::lock_guard<std::recursive_mutex> lock(d->cacheMutex);
        const auto cached = d->clipFacts.constFind(clip.name);
        if (cached != d->clipFacts.constEnd() && cached->kept)
            return cached->facts;
    }
    // Read outside the lock: another thread's reading of a different clip need not wait.
    const QString path = clip.cardRoot + p2ClipPrefix + clip.name + QStringLiteral(".XML");
    ReadClip read;
    read.facts = readClipFacts(path, cardRootPath(), &read.stamp);

    const std::lock_guard<std::recursive_mutex> lock(d->cacheMutex);
    const auto known = d->clipFacts.find(clip.name);
    if (known != d->clipFacts.end()) {
        // Another thread read it meanwhile: its entry stands.
        if (known->kept)
            return known->facts;
        d->clipDataBytes -= known->countedBytes;
        d->clipFacts.erase(known);
    }
    const qint64 bytes = read.facts.sizeBytes();
    if (d->clipDataBytes + bytes > maxCardClipDataBytes) {
        // Past the card's bound the facts go with this answer; the file's size and time stay, so that
        // the next listing knows it.
        if (firstWarning(QStringLiteral("bound|") + cardRootPath()))
            qCWarning(Devices::lcStructure)
                << "P2Structure: the clip XML of" << cardRootPath() << "holds more than the" << maxCardClipDataBytes
                << "bytes a card keeps; clip XML past that, from" << path << ", is read again whenever it is needed";
        const P2ClipFacts facts = read.facts;
        read.facts = P2ClipFacts();
        read.kept = false;
        d->clipFacts.insert(clip.name, read);
        return facts;
    }
    read.countedBytes = bytes;
    d->clipDataBytes += bytes;
    return d->clipFacts.insert(clip.name, read)->facts;
}

qint64 P2Structure::keptClipDataBytes() const
{
    const std::lock_guard<std::recursive_mutex> lock(d->cacheMutex);
    return d->clipDataBytes;
}

bool P2Structure::firstWarning(const QString& key)
{
    const std::lock_guard<std::recursive_mutex> lock(d->cacheMutex);
    // Bounded like the caches: one key per piece and kind.
    if (d->warned.contains(key) || d->warned.size() > 4 * qMax(1, int(d->clipFacts.size())) + 64)
        return false;
    d->warned.insert(key);
    return true;
}

void P2Structure::getClipIds()
{
    const std::lock_guard<std::recursive_mutex> lock(d->cacheMutex);
    if (!d->internalClipIds.isEmpty() || !d->externalClipIds.isEmpty())
        return;
    QDir clips = rootDir();
    if (clips.cd(QStringLiteral("CONTENTS")) && clips.cd(QStringLiteral("CLIP"))) {
        const QFileInfoList files = p2ClipXmlFiles(rootDir());
        const StructurePtr owner = self();
        for (const QFileInfo& file : files) {
            const P2ClipFacts facts = P2Structure::clipFacts(
                P2ClipRef(file.fileName().section(QLatin1Char('.'), 0, 0), cardRootPath(), owner));
            if (!facts.read)
                continue;
            if (!facts.ownId.isEmpty())
                d->internalClipIds.insert(facts.ownId);
            for (const QString& id : facts.otherIds)
                d->externalClipIds.insert(id);
            if (facts.hasClipName) {
                const auto known = d->clipFiles.constFind(facts.clipName);
                if (known != d->clipFiles.constEnd()) {
                    qCWarning(Devices::lcStructure)
                        << "P2Structure::getClipIds: already have a ClipName mapping for " << facts.clipName;
                    qCWarning(Devices::lcStructure) << "  current:" << *known;
                    qCWarning(Devices::lcStructure) << "  new:    " << file.completeBaseName();
                }
                d->clipFiles.insert(facts.clipName, file.completeBaseName());
            } else {
                qCWarning(Devices::lcStructure)
                    << "P2Structure::getClipIds: no ClipName element in " << file.absoluteFilePath();
            }
        }
        d->externalClipIds.subtract(d->internalClipIds);
    }
    qCDebug(Devices::lcStructure) << "P2Structure::getClipIds():\n internalClipIds:" << d->internalClipIds
                                  << "\n externalClipIds:" << d->externalClipIds;
}

QSet<QString> P2Structure::internalIds()
{
    getClipIds();
    const std::lock_guard<std::recursive_mutex> lock(d->cacheMutex);
    return d->internalClipIds;
}

QSet<QString> P2Structure::externalIds()
{
    getClipIds();
    const std::lock_guard<std::recursive_mutex> lock(d->cacheMutex);
    return d->externalClipIds;
}

P2ClipRef P2Structure::getClip(const QString& clipName, const QString& globalClipId)
{
    getClipIds();
    QString fileName;
    bool internal = false;
    {
        const std::lock_guard<std::recursive_mutex> lock(d->cacheMutex);
        fileName = d->clipFiles.value(clipName);
        internal = d->internalClipIds.contains(globalClipId);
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
    const QString picture = clip.cardRoot + p2VideoPrefix + clip.name + QStringLiteral(".MXF");
    QList<StructureLocation> audio;
    audio.reserve(audioChannels);
    QStringList missing;
    for (int channel = 0; channel < audioChannels; ++channel) {
        const QString name = clip.name + QStringLiteral("%1.MXF").arg(channel, 2, 10, QLatin1Char('0'));
        if (hasAudioFile(clip.cardRoot, name))
            audio << StructureLocation(clip.structure, clip.cardRoot + p2AudioPrefix + name);
        else
            missing << name;
    }
    // A clip whose XML names sound files that are not there is still the clip, with the sound there is.
    const QString key = p2PieceKey(clip);
    {
        const std::lock_guard<std::recursive_mutex> lock(d->cacheMutex);
        if (missing.isEmpty())
            d->missingAudio.remove(key);
        else
            d->missingAudio.insert(key, missing);
    }
    if (!missing.isEmpty() && firstWarning(QStringLiteral("audio|") + key))
        qCWarning(Devices::lcStructure).noquote()
            << "P2Structure: clip" << picture << "names" << audioChannels << "sound files, of which" << missing.size()
            << "are not on the card; it is listed without them:" << missing.join(QLatin1Char(' '));
    return QSharedPointer<SingleClipStructureAsset>::create(StructureLocation(clip.structure, picture), audio,
                                                            mediaFileType());
}

StructureAssetPtr P2Structure::unreadPieceAsset(const P2ClipRef& clip)
{
    const QString picture = clip.cardRoot + p2VideoPrefix + clip.name + QStringLiteral(".MXF");
    QList<StructureLocation> audio;
    for (int channel = 0; channel < 100; ++channel) {
        const QString name = clip.name + QStringLiteral("%1.MXF").arg(channel, 2, 10, QLatin1Char('0'));
        if (hasAudioFile(clip.cardRoot, name))
            audio << StructureLocation(clip.structure, clip.cardRoot + p2AudioPrefix + name);
    }
    return QSharedPointer<SingleClipStructureAsset>::create(StructureLocation(clip.structure, picture), audio,
                                                            mediaFileType());
}

StructureAssetPtr P2Structure::assetForLocation(const StructureLocation& location)
{
    const QString& path = location.path();
    const int dot = int(path.lastIndexOf(QLatin1Char('.')));
    if (dot < 0 || path.mid(dot + 1).toLower() != QLatin1String("mxf"))
        return QSharedPointer<SingleFileStructureAsset>::create(location);
    const P2ClipRef clip = clipForLocation(location);
    if (!clip.isValid())
        return QSharedPointer<SingleFileStructureAsset>::create(location);
    return recordingAsset(clip);
}

P2ClipRef P2Structure::firstPiece(const P2ClipRef& clip)
{
    // Pieces are remembered as they are passed, so relations that lead back to a piece already seen
    // (a ring, a piece naming itself) end the walk instead of repeating it for ever.
    P2ClipRef first;
    QSet<QString> passed;
    for (P2ClipRef current = clip; current.isValid() && !passed.contains(p2PieceKey(current));
         current = relatedClip(current, QStringLiteral("Previous"))) {
        passed.insert(p2PieceKey(current));
        first = current;
    }
    return first;
}

QList<P2Structure::ListedPiece> P2Structure::walkRecording(const P2ClipRef& first, const P2ClipRef& clip, bool* faulty)
{
    QList<ListedPiece> pieces;
    bool ownSeen = false;
    QSet<QString> passed;
    for (P2ClipRef current = first; current.isValid() && !passed.contains(p2PieceKey(current));
         current = relatedClip(current, QStringLiteral("Next"))) {
        passed.insert(p2PieceKey(current));
        const P2ClipFacts facts = clipFacts(current);
        if (!facts.read) {
            if (firstWarning(QStringLiteral("xml|") + p2PieceKey(current)))
                qCWarning(Devices::lcStructure) << "P2Structure: no metadata xml for" << current.name;
            // The pieces before the walked one stand only with it.
            if (!ownSeen)
                pieces.clear();
            *faulty = true;
            break;
        }
        if (current.name == clip.name && current.cardRoot == clip.cardRoot)
            ownSeen = true;
        pieces.append({current.name, current.cardRoot, facts.audioChannels});
    }
    return pieces;
}

StructureAssetPtr P2Structure::recordingAsset(const P2ClipRef& clip)
{
    P2ClipRef first = relatedClip(clip, QStringLiteral("Top"));
    if (!first.isValid()) {
        if (firstWarning(QStringLiteral("top|") + p2PieceKey(clip)))
            qCWarning(Devices::lcStructure)
                << "P2Structure: no Top metadata file for" << clip.name << "Rewinding to start";
        first = firstPiece(clip);
    }
    QList<ListedPiece> pieces = listedPieces(first, clip);
    const auto holdsPiece = [&clip](const QList<ListedPiece>& list) {
        return std::any_of(list.cbegin(), list.cend(), [&clip](const ListedPiece& piece) {
            return piece.name == clip.name && piece.cardRoot == clip.cardRoot;
        });
    };
    if (!holdsPiece(pieces)) {
        // The relations do not lead from the recording's first piece to this one (a piece between
        // them cannot be read): this piece and those after it are listed as a recording of their own.
        // A piece whose own XML cannot be read is its picture and sound files.
        if (!clipFacts(clip).read)
            return unreadPieceAsset(clip);
        const P2ClipRef own = firstPiece(clip);
        pieces = listedPieces(own, clip);
        if (!holdsPiece(pieces))
            pieces = listedPieces(clip, clip);
        if (!holdsPiece(pieces))
            return unreadPieceAsset(clip);
        first = own;
    }

    QList<StructureAssetPtr> parts;
    parts.reserve(pieces.size());
    for (const ListedPiece& piece : qAsConst(pieces))
        parts << clipPieceAsset(P2ClipRef(piece.name, piece.cardRoot, first.structure), piece.channels);
    if (parts.size() == 1)
        return parts.constFirst();
    return StructureAssetPtr(new SpannedClipStructureAsset(parts, {}, mediaFileType()));
}

QList<P2Structure::ListedPiece> P2Structure::listedPieces(const P2ClipRef& first, const P2ClipRef& clip)
{
    if (!first.isValid())
        return {};
    // A recording walked without fault from the same first piece always gives the same pieces.
    const QString firstKey = p2PieceKey(first);
    {
        const std::lock_guard<std::recursive_mutex> lock(d->cacheMutex);
        const auto known = d->listingPieces.constFind(firstKey);
        if (known != d->listingPieces.constEnd())
            return *known;
    }
    bool faulty = false;
    const QList<ListedPiece> pieces = walkRecording(first, clip, &faulty);
    if (!faulty) {
        const std::lock_guard<std::recursive_mutex> lock(d->cacheMutex);
        d->listingPieces.insert(firstKey, pieces);
    }
    return pieces;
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

QString P2Structure::contentsPath(const QString& clipFile, const QString& name)
{
    const QString video = QFileInfo(clipFile).absolutePath();
    const int videoSlash = int(video.lastIndexOf(QLatin1Char('/')));
    if (videoSlash <= 0 || video.midRef(videoSlash + 1) != QLatin1String("VIDEO"))
        return {};
    const int contentsSlash = int(video.lastIndexOf(QLatin1Char('/'), videoSlash - 1));
    if (video.midRef(contentsSlash + 1, videoSlash - contentsSlash - 1) != QLatin1String("CONTENTS"))
        return {};
    return video.left(videoSlash + 1) + name;
}

bool P2Structure::contentsFolder(const QString& clipFile, const QString& name, QDir* folder)
{
    // The names by the path, and one look whether the wanted folder is there: the folders above it
    // are when it is. (Entering each folder looked at every one, for every clip's metadata.)
    const QString wanted = contentsPath(clipFile, name);
    if (wanted.isEmpty() || !QFileInfo(wanted).isDir())
        return false;
    *folder = QDir(wanted);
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
    // The last walk to its end listed the folder, which was there when it held files: asking the file
    // system for the folder and each file again took most of a clip's metadata time.
    const QString base = QFileInfo(clipFile).completeBaseName();
    QString folder = contentsPath(clipFile, QStringLiteral("AUDIO")) + QLatin1Char('/');
    QSet<QString> walked;
    bool known = false;
    {
        const std::lock_guard<std::recursive_mutex> lock(d->cacheMutex);
        known = folder == d->completeWalkAudioPrefix && !d->completeWalkAudio.isEmpty();
        if (known)
            walked = d->completeWalkAudio;
    }
    QDir audio;
    if (!known) {
        if (!contentsFolder(clipFile, QStringLiteral("AUDIO"), &audio)) {
            qCWarning(Devices::lcStructure) << "P2Structure: didn't find audio dir";
            return {};
        }
        folder = audio.absolutePath() + QLatin1Char('/');
    }
    QStringList files;
    for (int channel = 0; channel < 100; ++channel) {
        const QString name = QStringLiteral("%1%2.MXF").arg(base).arg(channel, 2, 10, QLatin1Char('0'));
        if (known ? !walked.contains(name) : !audio.exists(name))
            break;
        files << folder + name;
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
