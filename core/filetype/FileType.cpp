/*
 * Holds the closed list of file types and answers questions about them by suffix, kind or file
 * name. The list is built once, and a FileType is only a pointer into it, null for no type. Suffix
 * lookups go through a lower-case index. Where the suffix cannot settle the container, forFile
 * turns to fileTypeFromContent, which picks its result from the same list by name.
 */
#include "core/filetype/FileType.h"

#include "core/logging/CoreLogging.h"

#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>

#include <vector>

// The record a FileType points at. The header only declares it, so the kinds can change without
// touching code that uses the class.
struct FileType::Definition
{
    enum class Kind {
        Mxf, // MXF whose operational pattern is not known yet
        MxfPattern, // MXF of one operational pattern
        QuickTime,
        Mp4,
        MpegProgram,
        MpegTransport,
        MpegRaw,
        MpegAmbiguous, // an MPEG suffix that several stream kinds use
        Wav,
        Aiff,
        Sound, // "snd": any of several audio formats
        Media, // other containers
        Image,
        RawImage,
        Jpeg,
        Pdf,
        Index,
        FolderMetadata,
    };

    QString name;
    QStringList suffixes;
    // Drives the questions such as isImage and isMedia; equality and hashing go by the name
    // instead.
    Kind kind;
};

namespace {

using Kind = FileType::Definition::Kind;

// The index points into the vector, so definitions must neither grow nor be copied elsewhere once
// bySuffix is filled.
struct Registry
{
    std::vector<FileType::Definition> definitions;
    // Lower-case suffix to the types that claim it.
    QHash<QString, QList<const FileType::Definition*>> bySuffix;
};

const Registry& registry()
{
    // A local static is initialised once, on the first call, even when several threads arrive
    // together.
    static const Registry instance = [] {
        struct Entry
        {
            const char* name;
            std::initializer_list<const char*> further;
            Kind kind;
        };
        // The closed list, in registration order.
        const std::initializer_list<Entry> entries = {
            {"mxf", {}, Kind::Mxf},
            {"mxfop1a", {}, Kind::MxfPattern},
            {"mxfop1b", {}, Kind::MxfPattern},
            {"mxfopatom", {}, Kind::MxfPattern},
            {"mxfopsonycustom", {}, Kind::MxfPattern},
            {"mov", {}, Kind::QuickTime},
            {"mp4", {}, Kind::Mp4},
            {"mp2ts", {}, Kind::MpegTransport},
            // A DVD's video objects are program streams.
            {"mp2ps", {"vob"}, Kind::MpegProgram},
            {"mp2raw", {}, Kind::MpegRaw},
            {"m2t", {}, Kind::MpegAmbiguous},
            {"m2ts", {}, Kind::MpegAmbiguous},
            {"m2v", {}, Kind::MpegAmbiguous},
            {"m4v", {}, Kind::MpegAmbiguous},
            {"mpeg", {}, Kind::MpegAmbiguous},
            {"mpg", {}, Kind::MpegAmbiguous},
            {"mpv", {}, Kind::MpegAmbiguous},
            {"mts", {}, Kind::MpegAmbiguous},
            {"ts", {}, Kind::MpegAmbiguous},
            {"wav", {"bwf"}, Kind::Wav},
            {"aiff", {"aifc", "afc", "aif"}, Kind::Aiff},
            {"snd", {}, Kind::Sound},
            {"avi", {}, Kind::Media},
            {"dv", {"dif"}, Kind::Media},
            {"wmv", {}, Kind::Media},
            {"flv", {}, Kind::Media},
            {"r3d", {}, Kind::Media},
            {"braw", {}, Kind::Media},
            {"quarn-raw-dir", {}, Kind::Media},
            {"ai", {}, Kind::Image},
            {"ari", {}, Kind::Image},
            {"bmp", {}, Kind::Image},
            {"cin", {}, Kind::Image},
            {"dng", {}, Kind::Image},
            {"dpx", {}, Kind::Image},
            {"exr", {}, Kind::Image},
            {"gif", {}, Kind::Image},
            {"jp2", {"j2k"}, Kind::Image},
            {"png", {}, Kind::Image},
            {"psd", {}, Kind::Image},
            {"svg", {}, Kind::Image},
            {"tiff", {"tif"}, Kind::Image},
            {"jpeg", {"jpg"}, Kind::Jpeg},
            {"raw", {"arw", "cr2", "cr3", "crw", "nef", "orf", "pef", "raf", "rw2", "srw"}, Kind::RawImage},
            {"pdf", {}, Kind::Pdf},
            {"esindex", {}, Kind::Index},
            {"folder-metadata", {}, Kind::FolderMetadata},
        };
        Registry registry;
        registry.definitions.reserve(entries.size());
        for (const Entry& entry : entries) {
            FileType::Definition definition{QString::fromLatin1(entry.name), {}, entry.kind};
            definition.suffixes.append(definition.name);
            for (const char* suffix : entry.further)
                definition.suffixes.append(QString::fromLatin1(suffix));
            registry.definitions.push_back(definition);
        }
        // The index waits until the vector is complete, because a push_back that reallocates would
        // invalidate pointers taken earlier.
        for (const FileType::Definition& definition : registry.definitions) {
            // Appending keeps registration order, so lookup would give a suffix claimed by several
            // types to the one listed first.
            for (const QString& suffix : definition.suffixes)
                registry.bySuffix[suffix].append(&definition);
        }
        // Whether moved or built in place, the vector keeps its elements where they are, so the
        // pointers in the index stay valid. A copy would leave them pointing into the destroyed
        // local.
        return registry;
    }();
    return instance;
}

// The type a suffix names, without the ambiguity warning; callers that go on to the content or only
// ask whether the type is media have no use for it.
const FileType::Definition* lookup(const QString& suffix)
{
    const auto& bySuffix = registry().bySuffix;
    const auto it = bySuffix.constFind(suffix.toLower());
    // constFirst needs a list with an element; each list here came into being through an append,
    // so none is empty.
    return it == bySuffix.constEnd() ? nullptr : it->constFirst();
}

bool claimedTwice(const QString& suffix)
{
    // An unknown suffix gives an empty list, and so false.
    return registry().bySuffix.value(suffix.toLower()).size() > 1;
}

} // namespace

QString FileType::name() const
{
    return m_definition ? m_definition->name : QString();
}

QStringList FileType::suffixes() const
{
    return m_definition ? m_definition->suffixes : QStringList(QString());
}

bool FileType::isAmbiguous() const
{
    // Plain "mxf" leaves the operational pattern open, while "mxfop1a" and its siblings already
    // name one and need no look at the content.
    return !m_definition || m_definition->kind == Kind::MpegAmbiguous || m_definition->kind == Kind::Sound
        || m_definition->kind == Kind::Mxf;
}

bool FileType::needsContentCheck() const
{
    return isAmbiguous();
}

bool FileType::isImage() const
{
    return m_definition
        && (m_definition->kind == Kind::Image || m_definition->kind == Kind::RawImage
            || m_definition->kind == Kind::Jpeg);
}

bool FileType::isRawImage() const
{
    return m_definition && m_definition->kind == Kind::RawImage;
}

bool FileType::isMedia() const
{
    if (!m_definition)
        return false;
    // Without a default case, compilers can warn when a new Kind is not sorted here.
    switch (m_definition->kind) {
    case Kind::Mxf:
    case Kind::MxfPattern:
    case Kind::QuickTime:
    case Kind::Mp4:
    case Kind::MpegProgram:
    case Kind::MpegTransport:
    case Kind::MpegRaw:
    case Kind::MpegAmbiguous:
    case Kind::Wav:
    case Kind::Aiff:
    case Kind::Sound:
    case Kind::Media:
        return true;
    case Kind::Image:
    case Kind::RawImage:
    case Kind::Jpeg:
    case Kind::Pdf:
    case Kind::Index:
    case Kind::FolderMetadata:
        return false;
    }
    return false;
}

FileType FileType::fromSuffix(const QString& suffix)
{
    const FileType type(lookup(suffix));
    // The null type is ambiguous too, but an unknown suffix is left out of the warning: "mts"
    // warns, "mov" and an unregistered suffix do not.
    if (!type.isNull() && (type.isAmbiguous() || claimedTwice(suffix)))
        qCWarning(Core::lcFileType) << "FileType::fromSuffix: used with ambiguous extension:" << suffix;
    return type;
}

FileType FileType::bySuffix(const QString& suffix)
{
    return FileType(lookup(suffix));
}

FileType FileType::fromPathSuffix(const QString& path)
{
    return fromSuffix(QFileInfo(path).suffix());
}

FileType FileType::forFile(const QFileInfo& file)
{
    const QString suffix = file.suffix();
    const FileType bySuffix(suffix.isEmpty() ? nullptr : lookup(suffix));
    // The null type needs the check as well, so a file with a missing or unknown suffix is also
    // judged by its content.
    if (!bySuffix.needsContentCheck())
        return bySuffix;
    const FileType byContent = fileTypeFromContent(file);
    // "clip.mts" made of transport packets becomes "mp2ts"; if the content cannot be read or
    // recognised, the answer stays "mts".
    return byContent.isNull() ? bySuffix : byContent;
}

// Goes by the name alone and does not open the file.
bool FileType::isMediaFile(const QFileInfo& file)
{
    const QString suffix = file.suffix();
    if (suffix.isEmpty())
        return false;
    const FileType type(lookup(suffix));
    if (!type.isMedia())
        return false;
    // m_definition is not null here, since isMedia is false for the null type.
    const bool mxf = type.m_definition->kind == Kind::Mxf || type.m_definition->kind == Kind::MxfPattern;
    return !(mxf && isOpAtomAudioFile(file));
}

bool FileType::isOpAtomAudioFile(const QFileInfo& file)
{
    // Cards written on other systems carry ".MXF": the suffix counts in any case, as in every other lookup.
    constexpr auto anyCase = QRegularExpression::CaseInsensitiveOption;
    static const QRegularExpression video(QStringLiteral(R"(.+[Vv][0-9A-Fa-f]{2}\..+\.mxf$)"), anyCase);
    // In turn these match "clipA0F.4B2C.mxf", "A1.4B2C.mxf" and "clipA1.mxf". None is anchored at
    // the start, so the second also accepts text before its "A".
    static const QRegularExpression audio[] = {
        QRegularExpression(QStringLiteral(R"(.+[Aa][0-9A-Fa-f]{2}\..+\.mxf$)"), anyCase),
        QRegularExpression(QStringLiteral(R"([Aa][0-9]{1,2}\..+\.mxf$)"), anyCase),
        QRegularExpression(QStringLiteral(R"(.*[Aa][0-9]{1,2}\.mxf$)"), anyCase),
    };
    const QString name = file.fileName();
    // The video mark must be tested first: "clipV01.A02.mxf" carries it, yet also matches the last
    // audio pattern.
    if (video.match(name).hasMatch())
        return false;
    for (const QRegularExpression& pattern : audio) {
        if (pattern.match(name).hasMatch())
            return true;
    }
    return false;
}

// Compares the registered name exactly, not the further suffixes: "mp2ps" is found, "vob" is not.
// An unknown name trips the assertion, or gives the null type where assertions are off. Names
// returned by the content check must therefore stand in the list.
FileType FileType::fromName(const char* name)
{
    for (const Definition& definition : registry().definitions) {
        if (definition.name == QLatin1String(name))
            return FileType(&definition);
    }
    Q_ASSERT_X(false, "FileType::fromName", name);
    return {};
}

// This and the accessors below look their entry up by its name, so a name changed in the list must
// be changed here too.
FileType FileType::mxf()
{
    return fromName("mxf");
}

FileType FileType::mxfOp1a()
{
    return fromName("mxfop1a");
}

FileType FileType::mxfOpAtom()
{
    return fromName("mxfopatom");
}

FileType FileType::mov()
{
    return fromName("mov");
}

FileType FileType::mp4()
{
    return fromName("mp4");
}

FileType FileType::avi()
{
    return fromName("avi");
}

FileType FileType::mp2ts()
{
    return fromName("mp2ts");
}

FileType FileType::r3d()
{
    return fromName("r3d");
}

FileType FileType::ari()
{
    return fromName("ari");
}

uint qHash(const FileType& type, uint seed)
{
    // Equality compares names, so the hash must be taken from the name for equal types to hash
    // alike.
    return qHash(type.name(), seed);
}

QDebug operator<<(QDebug debug, const FileType& type)
{
    // Puts the caller's quoting back when the operator returns, as noquote would otherwise stay on
    // for what is streamed next.
    QDebugStateSaver saver(debug);
    debug.noquote() << (type.isNull() ? QStringLiteral("[no filetype]") : type.name());
    return debug;
}
