/*
 * Serves a folder tree to a view from nodes that are filled by blocking server calls as they are
 * needed. The constructor connects to each server, hangs a top node for it under an invisible root
 * and lists it; after that, rowCount and indexForPath lead to list(), which asks once per node
 * until makeDirectory clears the mark. Model indexes carry raw node pointers, so nodes may be
 * destroyed only inside a model reset or with the model. The selection is shared state: setData
 * stores it, and data, selectedPath and makeDirectory read it.
 */
#include "widgets/servertree/ServerDirectoryTreeModel.h"

#include "core/text/QuotedPrefix.h"
#include "records/mediaspace/MountPoint.h"
#include "rpc/client/Exception.h"
#include "rpc/ingest/IngestServer.h"
#include "widgets/WidgetsLogging.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

#include <memory>
#include <vector>

namespace {

// The server calls block the window (up to the connection's time-out when a server does not answer):
// the busy cursor shows the wait while one runs.
class BusyCursor
{
public:
    BusyCursor()
        : m_shown(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (m_shown)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyCursor()
    {
        if (m_shown)
            QApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor a second time.
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    const bool m_shown;
};

// Linux's limit for one name in a folder, in bytes.
constexpr int maximumFolderNameBytes = 255;

// The style's custom pictures of the folder tree.
enum DirectoryPicture {
    // data() adds these to QStyle::SP_CustomBase, so a number changed here must change in the
    // style that draws it as well.
    PictureSelectedFolder = 1,
    PictureSelectedEmptyFolder = 3,
    PictureFolder = 5,
    PictureEmptyFolder = 7,
    PictureServer = 9,
    PictureSelectedServer = 10
};

} // namespace

namespace ServerDirectoryTree {

struct ServerDirectoryConnection;

// One row of the tree, or the root above the server rows. A node owns its children through
// unique_ptr, so its address stays the same when the vector grows; indexes, parent and selected
// rely on that.
struct ServerDirectoryNode
{
    std::vector<std::unique_ptr<ServerDirectoryNode>> children;
    ServerDirectoryNode* parent = nullptr;
    QString name;
    bool listed = false;
    // The server's word from the parent's listing; it counts only until this node is listed
    // itself.
    bool hasSubfolders = false;
    bool secondFlag = false;
    ServerDirectoryConnection* connection = nullptr;

    int row() const
    {
        if (!parent)
            return 0;
        for (size_t i = 0; i < parent->children.size(); ++i) {
            if (parent->children[i].get() == this)
                return int(i);
        }
        return 0;
    }
    bool isTop() const { return parent && !parent->parent; }
    // A folder flagged as having subfolders whose listing then fails or comes back empty turns
    // into an empty one.
    bool showsSubfolders() const { return listed ? !children.empty() : hasSubfolders; }

    // "/a/b"; empty for a server's top node.
    QString displayPath() const
    {
        if (!parent || isTop())
            return QString();
        return parent->displayPath() + QLatin1Char('/') + name;
    }

    // What the server expects with a listing request: "/" for the top, "//a//b/" below it.
    QString listingPath() const
    {
        if (!parent)
            return QString();
        if (isTop())
            return QStringLiteral("/");
        // The parent's part ends in a slash already and another is added: "/" gives "//a/" for a,
        // and that gives "//a//b/" for b.
        return parent->listingPath() + QLatin1Char('/') + name + QLatin1Char('/');
    }
};

// One server with its client. Nodes point to it, so it is held by unique_ptr and does not move
// when connections grows.
struct ServerDirectoryConnection
{
    ServerDirectoryNode* top = nullptr;
    QHostAddress address;
    int port = 0;
    std::unique_ptr<iingest::IngestServer> client;
    Quarn::MediaSpaceData mediaSpace;
};

} // namespace ServerDirectoryTree

using ServerDirectoryTree::ServerDirectoryConnection;
using ServerDirectoryTree::ServerDirectoryNode;

class ServerDirectoryTreeModel::ServerDirectoryTreeModelPrivate : public QObject
{
public:
    explicit ServerDirectoryTreeModelPrivate(ServerDirectoryTreeModel* owner)
        : QObject(owner)
    {
        root.name = QString();
        // Keeps list() from asking for the root, which stands for no folder and has no connection.
        root.listed = true;
        root.hasSubfolders = true;
    }

    ServerDirectoryNode root;
    // Points into the tree without owning; makeDirectory destroys only nodes below it, so it stays
    // valid across that reset.
    ServerDirectoryNode* selected = nullptr;
    std::vector<std::unique_ptr<ServerDirectoryConnection>> connections;

    // A QRPC::Exception is logged and goes no further, so one unreachable server does not keep the
    // others from being added; client is set even then.
    void connect(ServerDirectoryConnection& connection)
    {
        connection.client = std::make_unique<iingest::IngestServer>();
        connection.client->applyConnectionSettings();
        const BusyCursor busy;
        try {
            qCDebug(Widgets::lcViews) << "ServerDirectoryTreeModel: attempting connect to server: "
                                      << connection.address.toString() << " on " << connection.port;
            connection.client->connectToServer(connection.address.toString(), quint16(connection.port));
            const Version version = connection.client->version();
            qCDebug(Widgets::lcViews) << "ServerDirectoryTreeModel: connected to server:" << version.toString();
        } catch (const QRPC::Exception& e) {
            qCWarning(Widgets::lcViews) << "ServerDirectoryTreeModel: [connectToServer] - caught exception:"
                                        << e.typeName() << e.message();
        }
    }

    // Fills the node's children on the first call and does nothing later. The new rows are not
    // announced with beginInsertRows; instead, rowCount, index and indexForPath list a node before
    // they use its children.
    void list(ServerDirectoryNode* node)
    {
        if (node->listed)
            return;
        node->listed = true; // also when the request fails: a failed listing is not retried
        ServerDirectoryConnection* connection = node->connection;
        if (!connection || !connection->client)
            return;
        QList<iingest::Directory> entries;
        try {
            const BusyCursor busy;
            entries = connection->client->getDirectoryListing(node->listingPath(), mountName(connection->mediaSpace));
        } catch (const QRPC::Exception& e) {
            qCWarning(Widgets::lcViews) << "ServerDirectoryTreeModel: [getDirectoryListing] - caught exception:"
                                        << e.typeName() << e.message();
            return;
        }
        for (const iingest::Directory& entry : entries) {
            auto child = std::make_unique<ServerDirectoryNode>();
            child->parent = node;
            child->name = entry.name;
            child->hasSubfolders = entry.hasSubdirectories;
            child->secondFlag = entry.secondFlag;
            child->connection = connection;
            node->children.push_back(std::move(child));
        }
    }

    static ServerDirectoryNode* nodeOf(const QModelIndex& index)
    {
        return static_cast<ServerDirectoryNode*>(index.internalPointer());
    }
};

ServerDirectoryTreeModel::ServerDirectoryTreeModel(const QList<QHostAddress>& servers, quint16 port,
                                                   const Quarn::MediaSpaceData& mediaSpace, QObject* parent)
    : QAbstractItemModel(parent)
    , d(new ServerDirectoryTreeModelPrivate(this))
{
    for (const QHostAddress& address : servers) {
        auto connection = std::make_unique<ServerDirectoryConnection>();
        connection->address = address;
        connection->port = port;
        connection->mediaSpace = mediaSpace;
        d->connect(*connection);
        auto top = std::make_unique<ServerDirectoryNode>();
        top->parent = &d->root;
        top->name = mediaSpace.name().isEmpty() ? QStringLiteral("%1:%2").arg(address.toString()).arg(port)
                                                : mediaSpace.name();
        top->connection = connection.get();
        // Must be taken before top is moved from; the listing below and indexForPath both go
        // through this pointer.
        connection->top = top.get();
        d->root.children.push_back(std::move(top));
        d->list(connection->top);
        d->connections.push_back(std::move(connection));
    }
}

// Left to itself, member destruction runs in reverse order of declaration and would end
// connections before root.
ServerDirectoryTreeModel::~ServerDirectoryTreeModel()
{
    // The nodes go before the connections they point to.
    d->root.children.clear();
}

QModelIndex ServerDirectoryTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    // hasIndex calls rowCount, which lists the parent first, so the row is known to be within
    // children below.
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    ServerDirectoryNode* node = parent.isValid() ? ServerDirectoryTreeModelPrivate::nodeOf(parent) : &d->root;
    return createIndex(row, column, node->children[size_t(row)].get());
}

QModelIndex ServerDirectoryTreeModel::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return QModelIndex();
    ServerDirectoryNode* parent = ServerDirectoryTreeModelPrivate::nodeOf(index)->parent;
    // Server rows hang under root, which the view must see as the invalid index.
    if (!parent || parent == &d->root)
        return QModelIndex();
    return createIndex(parent->row(), 0, parent);
}

int ServerDirectoryTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    ServerDirectoryNode* node = parent.isValid() ? ServerDirectoryTreeModelPrivate::nodeOf(parent) : &d->root;
    // Opening a folder gets here, and the first time this blocks for a server request although the
    // method is const.
    d->list(node);
    return int(node->children.size());
}

int ServerDirectoryTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

// The base version counts rows, which would send a request for each folder the view merely draws.
bool ServerDirectoryTreeModel::hasChildren(const QModelIndex& parent) const
{
    const ServerDirectoryNode* node = parent.isValid() ? ServerDirectoryTreeModelPrivate::nodeOf(parent) : &d->root;
    return node->showsSubfolders();
}

QVariant ServerDirectoryTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const ServerDirectoryNode* node = ServerDirectoryTreeModelPrivate::nodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
        return node->name;
    case Qt::UserRole:
        return selectedPath();
    case Qt::DecorationRole: {
        // The selected node takes the marked picture of its kind: a selected folder without
        // subfolders gets 3, the same folder unselected 7.
        int picture;
        if (node == d->selected)
            picture = node->isTop()       ? PictureSelectedServer
                : node->showsSubfolders() ? PictureSelectedFolder
                                          : PictureSelectedEmptyFolder;
        else
            picture = node->isTop() ? PictureServer : node->showsSubfolders() ? PictureFolder : PictureEmptyFolder;
        return QApplication::style()->standardPixmap(QStyle::StandardPixmap(QStyle::SP_CustomBase + picture));
    }
    default:
        return QVariant();
    }
}

bool ServerDirectoryTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::UserRole)
        return QAbstractItemModel::setData(index, value, role);
    d->selected = index.isValid() ? ServerDirectoryTreeModelPrivate::nodeOf(index) : nullptr;
    return true;
}

QVariant ServerDirectoryTreeModel::headerData(int, Qt::Orientation, int) const
{
    return QVariant();
}

Qt::ItemFlags ServerDirectoryTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

QString ServerDirectoryTreeModel::selectedPath() const
{
    return d->selected ? d->selected->displayPath() : QString();
}

QHostAddress ServerDirectoryTreeModel::selectedServerAddress() const
{
    return d->selected && d->selected->connection ? d->selected->connection->address : QHostAddress();
}

QModelIndex ServerDirectoryTreeModel::indexForPath(const QHostAddress& address, const QString& path) const
{
    if (path.isEmpty())
        return QModelIndex();
    const ServerDirectoryConnection* connection = nullptr;
    for (const std::unique_ptr<ServerDirectoryConnection>& candidate : d->connections) {
        if (candidate->address == address) {
            connection = candidate.get();
            break;
        }
    }
    if (!connection) {
        qCWarning(Widgets::lcViews) << "ServerDirectoryTreeModel::indexForPath: Couldn't get index for" << path << "on"
                                    << address.toString();
        return QModelIndex();
    }
    // Empty parts are dropped, so "/a/b", "a/b" and "//a//b/" all give a, b; "/" leaves nothing
    // and finds nothing.
    QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QModelIndex();
    // The walk starts at root, so the top row's name becomes the first step: name, a, b.
    parts.prepend(connection->top->name);
    QModelIndex found;
    for (const QString& part : parts) {
        ServerDirectoryNode* node = found.isValid() ? ServerDirectoryTreeModelPrivate::nodeOf(found) : &d->root;
        d->list(node);
        QModelIndex next;
        for (size_t row = 0; row < node->children.size(); ++row) {
            if (node->children[row]->name == part) {
                next = createIndex(int(row), 0, node->children[row].get());
                // Matters for the last step: the loop's head lists the nodes before it, but the
                // folder found would stay unlisted.
                d->list(node->children[row].get());
                break;
            }
        }
        if (!next.isValid())
            return QModelIndex();
        found = next;
    }
    return found;
}

QString ServerDirectoryTreeModel::folderNameProblem(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("the name is empty");
    // Whole names only: "..a" passes.
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("the name stands for a folder that exists");
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return QStringLiteral("the name holds a path separator");
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("the name holds a control character");
    }
    // Counted in UTF-8 bytes, not characters: 128 times "é" is 256 bytes and is refused, 255 times
    // "a" passes.
    if (name.toUtf8().size() > maximumFolderNameBytes)
        return QStringLiteral("the name is longer than %1 bytes").arg(maximumFolderNameBytes);
    return QString();
}

bool ServerDirectoryTreeModel::makeDirectory(const QString& name)
{
    if (name.isEmpty() || !d->selected || !d->selected->connection)
        return false;
    // The server makes whatever path it gets inside the media space's folder: "../x" would walk out of it.
    const QString problem = folderNameProblem(name);
    if (!problem.isEmpty()) {
        qCWarning(Widgets::lcViews) << "ServerDirectoryTreeModel::makeDirectory: refused" << Core::quotedPrefix(name)
                                    << "-" << problem;
        return false;
    }
    ServerDirectoryNode* selected = d->selected;
    QString path = selected->displayPath() + QLatin1Char('/') + name;
    // displayPath is empty or starts with a slash, and the server gets the path without it: "/a"
    // and x give "a/x", a server row gives "x".
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    ServerDirectoryConnection* connection = selected->connection;
    bool made = false;
    try {
        const BusyCursor busy;
        made = connection->client && connection->client->makeDirectory(path, mountName(connection->mediaSpace));
    } catch (const QRPC::Exception& e) {
        qCWarning(Widgets::lcViews) << "ServerDirectoryTreeModel: [makeDirectory] - caught exception:" << e.typeName()
                                    << e.message();
        return false;
    }
    if (!made)
        return false;
    // The reset begins before the children go because the view's indexes point at those nodes.
    // Clearing listed makes list() ask again; it would otherwise return at once. Everything below
    // the selected folder is dropped and fetched anew when opened.
    beginResetModel();
    selected->children.clear();
    selected->listed = false;
    d->list(selected);
    endResetModel();
    return true;
}
