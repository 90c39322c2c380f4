#include "devices/structure/SimpleDeviceStructure.h"

#include "devices/structure/StructureAsset.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The text after the last dot of the file name, without making a QFileInfo per walked file.
QString walkedFileSuffix(const QString& path)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > path.lastIndexOf(QLatin1Char('/')) ? path.mid(dot + 1) : QString();
}

} // namespace

namespace {

// A wildcard pattern of a name filter against a name, letter case ignored: "*" and "*.<suffix>"
// without compiling a pattern, which took longer than looking at a card's folder.
bool nameFilterMatches(const QString& filter, const QString& name)
{
    if (filter == QLatin1String("*"))
        return true;
    const QStringRef rest = filter.midRef(1);
    if (filter.startsWith(QLatin1Char('*')) && !rest.contains(QLatin1Char('*')) && !rest.contains(QLatin1Char('?'))
        && !rest.contains(QLatin1Char('[')))
        return name.endsWith(rest, Qt::CaseInsensitive);
    return QDir::match(QStringList{filter}, name);
}

} // namespace

bool folderHasFile(const QDir& folder, const QStringList& nameFilters)
{
    // Read a little at a time: the first read of a large folder in one go made the file system
    // sort every entry of it, to answer whether there is one file.
    const int fd = ::open(QFile::encodeName(folder.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    alignas(dirent64) char buffer[2048];
    bool found = false;
    ssize_t read = 0;
    while (!found && (read = ::getdents64(fd, buffer, sizeof buffer)) > 0) {
        for (ssize_t at = 0; at < read && !found;) {
            const auto* item = reinterpret_cast<const dirent64*>(buffer + at);
            at += item->d_reclen;
            if (item->d_name[0] == '.')
                continue; // hidden, and the folder and its parent
            const QString name = QFile::decodeName(item->d_name);
            bool file = item->d_type == DT_REG;
            if (item->d_type == DT_LNK || item->d_type == DT_UNKNOWN)
                file = QFileInfo(folder.absoluteFilePath(name)).isFile();
            if (!file)
                continue;
            found = nameFilters.isEmpty()
                || std::any_of(nameFilters.cbegin(), nameFilters.cend(),
                               [&name](const QString& filter) { return nameFilterMatches(filter, name); });
        }
    }
    ::close(fd);
    return found;
}

bool SimpleVideoFolder::hasVideo() const
{
    const QDir folder = videoFolder();
    if (!folder.exists())
        return false;
    return folderHasFile(folder, videoNameFilters());
}

// What a walk notes once instead of for each of its files.
class SimpleDeviceStructure::SimpleDeviceStructurePrivate
{
public:
    QString walkVideoFolder;
    QString walkSuffix;
    bool walkSuffixIsMedia = false;
    bool walkSuffixKnown = false;
};

SimpleDeviceStructure::SimpleDeviceStructure(const QDir& root)
    : LeafStructure(root)
    , d(std::make_unique<SimpleDeviceStructurePrivate>())
{}

SimpleDeviceStructure::SimpleDeviceStructure()
    : d(std::make_unique<SimpleDeviceStructurePrivate>())
{}

SimpleDeviceStructure::~SimpleDeviceStructure() = default;

bool SimpleDeviceStructure::hasMedia() const
{
    return hasVideo();
}

void SimpleDeviceStructure::createWalker()
{
    LeafStructure::createWalker();
    d->walkVideoFolder = videoFolder().absolutePath();
    d->walkSuffixKnown = false;
}

QString SimpleDeviceStructure::walkVideoFolderPath() const
{
    return d->walkVideoFolder.isEmpty() ? videoFolder().absolutePath() : d->walkVideoFolder;
}

bool SimpleDeviceStructure::isMediaSuffix(const QString& suffix)
{
    // A card names its clips with one or two suffixes: the last one's answer is kept for the walk.
    if (d->walkSuffixKnown && suffix == d->walkSuffix)
        return d->walkSuffixIsMedia;
    d->walkSuffix = suffix;
    d->walkSuffixIsMedia = FileType::fromSuffix(suffix).isMedia();
    d->walkSuffixKnown = true;
    return d->walkSuffixIsMedia;
}

StructureAssetPtr SimpleDeviceStructure::assetForLocation(const StructureLocation& location)
{
    if (isBelow(location.path(), walkVideoFolderPath()) && isMediaSuffix(walkedFileSuffix(location.path())))
        return QSharedPointer<SingleClipStructureAsset>::create(location, QList<StructureLocation>(), mediaFileType());
    return QSharedPointer<SingleFileStructureAsset>::create(location);
}

QString SimpleDeviceStructure::typeName() const
{
    return QStringLiteral("SimpleDeviceStructure");
}

QDir SimpleDeviceStructure::enterFolders(const QStringList& names) const
{
    QDir folder = rootDir();
    for (const QString& name : names)
        folder.cd(name);
    return folder;
}
