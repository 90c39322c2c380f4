/*
 * Walks one folder tree through a DirTreeWalker and stores its filters in variant form. The order
 * of calls matters: setFilters, then createWalker, then nextLocation for as long as
 * hasMoreLocations is true.
 */
#include "devices/structure/LeafStructure.h"

#include "core/files/DirTreeWalker.h"
#include "devices/DevicesLogging.h"

#include <QtCore/QDebug>
#include <QtCore/QVariantMap>

LeafStructure::LeafStructure(const QDir& root, int recursive)
    : Structure(root)
    , m_recursive(recursive)
{}

LeafStructure::LeafStructure() = default;

LeafStructure::~LeafStructure() = default;

void LeafStructure::createWalker()
{
    // The filters reach the walker here, so lists set later need another createWalker. Calling it
    // again replaces the walker and begins a new walk.
    m_walker = std::make_unique<DirTreeWalker>(rootDir(), m_recursive != 0, m_directoryBlackList, m_fileWhiteList,
                                               m_fileBlackList, nullptr, DirTreeWalker::Links::StayInside);
}

bool LeafStructure::hasMoreLocations() const
{
    // Without a walker this is false, so a loop before createWalker simply visits nothing.
    return m_walker && !m_walker->isDone();
}

StructureLocation LeafStructure::nextLocation()
{
    if (!m_walker || m_walker->isDone())
        return {};
    // The location carries this structure along with the path, so its receiver can tell which leaf
    // it came from.
    return StructureLocation(self(), m_walker->next());
}

StructurePtr LeafStructure::substructures() const
{
    // qFatal ends the program; the return only completes the function's form.
    qFatal("no substructures of this structure");
    return {};
}

void LeafStructure::setFilters(const QStringList& fileWhiteList, const QStringList& fileBlackList,
                               const QStringList& directoryBlackList)
{
    m_fileWhiteList = fileWhiteList;
    m_fileBlackList = fileBlackList;
    m_directoryBlackList = directoryBlackList;
}

namespace {
// Writing and reading share these keys; changing one makes filters stored under the old name go
// unread.
const QString whiteListKey = QStringLiteral("file_white_list");
const QString blackListKey = QStringLiteral("file_black_list");
const QString directoryBlackListKey = QStringLiteral("directory_black_list");
} // namespace

QVariant LeafStructure::toVariant() const
{
    QVariantMap map = Structure::toVariant().toMap();
    if (!m_fileWhiteList.isEmpty())
        map.insert(whiteListKey, m_fileWhiteList);
    if (!m_fileBlackList.isEmpty())
        map.insert(blackListKey, m_fileBlackList);
    if (!m_directoryBlackList.isEmpty())
        map.insert(directoryBlackListKey, m_directoryBlackList);
    return map;
}

bool LeafStructure::fromVariant(const QVariant& form)
{
    const QVariantMap map = form.toMap();
    // toVariant omits empty lists, so an absent key leaves the current list unchanged, which is
    // empty in a newly made leaf.
    if (map.contains(whiteListKey))
        m_fileWhiteList = map.value(whiteListKey).toStringList();
    if (map.contains(blackListKey))
        m_fileBlackList = map.value(blackListKey).toStringList();
    if (map.contains(directoryBlackListKey))
        m_directoryBlackList = map.value(directoryBlackListKey).toStringList();
    return Structure::fromVariant(form);
}

QString LeafStructure::typeName() const
{
    return QStringLiteral("LeafStructure");
}
