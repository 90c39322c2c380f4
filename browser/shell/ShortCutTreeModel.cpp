/*
 * Presents the sandbox's flat set of commands as a tree by splitting each id at its slashes: inner
 * nodes are groups, leaves are commands. A change of the sandbox throws the whole tree away and
 * builds a new one inside a model reset. Model indexes carry raw node pointers and so do not
 * outlive a rebuild; the id, given out under Qt::UserRole and turned back by indexForId(), does.
 */
#include "browser/shell/ShortCutTreeModel.h"

#include "playback/shortcuts/ShortCutsSandbox.h"

#include <QtCore/QPointer>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QAction>

#include <vector>

namespace Browser::ShortCutTreeNodes {

// Children are owned by their parent and held by pointer, so a node keeps its address while the
// vector grows and both the parent links and the model indexes stay good. The node without a
// parent is the root.
struct ShortCutTreeNode
{
    QString name;
    QIcon icon;
    ShortCutTreeNode* parent = nullptr;
    std::vector<std::unique_ptr<ShortCutTreeNode>> children;

    // Joins the names from below the root downwards: "open" under "file" gives "file/open". This
    // equals the command's id as long as the id has no empty parts, since insert() skips those.
    QString path() const
    {
        if (!parent)
            return QString();
        const QString above = parent->path();
        return above.isEmpty() ? name : above + QLatin1Char('/') + name;
    }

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

    // Takes one part off the path, finds or makes the child of that name and passes the rest on.
    // After "file/open", inserting "file/save" finds "file" and adds only "save". An empty rest
    // ends the recursion.
    void insert(const QString& path, const QIcon& nodeIcon)
    {
        QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (parts.isEmpty())
            return;
        const QString first = parts.takeFirst();
        ShortCutTreeNode* child = nullptr;
        for (const auto& candidate : children) {
            if (candidate->name == first) {
                child = candidate.get();
                break;
            }
        }
        if (!child) {
            auto made = std::make_unique<ShortCutTreeNode>();
            made->name = first;
            made->parent = this;
            if (nodeIcon.isNull()) {
                // Rows without a picture keep the text aligned with those that have one.
                QPixmap blank(20, 20);
                blank.fill(Qt::transparent);
                made->icon = QIcon(blank);
            } else {
                made->icon = nodeIcon;
            }
            // Taken before the move, which leaves made empty.
            child = made.get();
            children.push_back(std::move(made));
        }
        child->insert(parts.join(QLatin1Char('/')), nodeIcon);
    }

    const ShortCutTreeNode* find(const QString& wanted) const
    {
        // The root is passed over, so an empty path finds nothing.
        if (parent && path() == wanted)
            return this;
        for (const auto& child : children) {
            if (const ShortCutTreeNode* found = child->find(wanted))
                return found;
        }
        return nullptr;
    }
};

} // namespace Browser::ShortCutTreeNodes

using Browser::ShortCutTreeNodes::ShortCutTreeNode;

class ShortCutTreeModel::ShortCutTreeModelPrivate : public QObject
{
    Q_OBJECT

public:
    ShortCutTreeModelPrivate(ShortCutTreeModel* model)
        : QObject(model)
        , q(model)
        , root(std::make_unique<ShortCutTreeNode>())
    {}

    // An invalid index stands for the root, as is usual in Qt models; the result is therefore not
    // null.
    ShortCutTreeNode* node(const QModelIndex& index) const
    {
        return index.isValid() ? static_cast<ShortCutTreeNode*>(index.internalPointer()) : root.get();
    }

public slots:
    void onShortcutSandboxChanged()
    {
        // Views must be told before the old nodes are deleted, as their indexes still point at
        // them.
        q->beginResetModel();
        root = std::make_unique<ShortCutTreeNode>();
        if (sandbox) {
            for (const ShortCut& entry : sandbox->shortCuts())
                root->insert(entry.id, entry.action ? entry.action->icon() : QIcon());
        }
        q->endResetModel();
    }

public:
    ShortCutTreeModel* q;
    QPointer<ShortCutsSandbox> sandbox;
    std::unique_ptr<ShortCutTreeNode> root;
};

ShortCutTreeModel::ShortCutTreeModel(QObject* parent)
    : QAbstractItemModel(parent)
    , d(new ShortCutTreeModelPrivate(this))
{}

ShortCutTreeModel::~ShortCutTreeModel() = default;

// A null sandbox is ignored and the old tree stays. Setting the present one again rebuilds the
// tree, which the editor relies on after a silent change.
void ShortCutTreeModel::setSandbox(ShortCutsSandbox* sandbox)
{
    if (!sandbox)
        return;
    d->sandbox = sandbox;
    connect(sandbox, &ShortCutsSandbox::shortCutsChanged, d, &ShortCutTreeModelPrivate::onShortcutSandboxChanged,
            Qt::UniqueConnection);
    d->onShortcutSandboxChanged();
}

QModelIndex ShortCutTreeModel::indexForId(const QString& id) const
{
    const ShortCutTreeNode* found = id.isEmpty() ? nullptr : d->root->find(id);
    return found ? createIndex(found->row(), 0, const_cast<ShortCutTreeNode*>(found)) : QModelIndex();
}

QModelIndex ShortCutTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0 || (parent.isValid() && parent.column() != 0))
        return QModelIndex();
    const ShortCutTreeNode* node = d->node(parent);
    if (row >= int(node->children.size()))
        return QModelIndex();
    return createIndex(row, 0, node->children[size_t(row)].get());
}

// The root has no index of its own, so a top-level group answers with an invalid one: "file/open"
// leads to "file", and "file" to nothing.
QModelIndex ShortCutTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return QModelIndex();
    ShortCutTreeNode* above = d->node(child)->parent;
    if (!above || above == d->root.get())
        return QModelIndex();
    return createIndex(above->row(), 0, above);
}

int ShortCutTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(d->node(parent)->children.size());
}

int ShortCutTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant ShortCutTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const ShortCutTreeNode* node = d->node(index);
    // An id that is also the beginning of another, such as "file" beside "file/open", counts as a
    // group here.
    const bool leaf = node->children.empty();
    switch (role) {
    case Qt::DisplayRole:
        if (!leaf)
            return node->path();
        // The text is looked up at each call, while the icon was stored when the tree was built.
        return d->sandbox ? d->sandbox->shortCut(node->path()).text : QString();
    case Qt::DecorationRole:
        return leaf ? QVariant(node->icon) : QVariant();
    case Qt::UserRole:
        return node->path();
    default:
        return QVariant();
    }
}

// Groups get no flags at all, so only commands can be chosen and reach the selector.
Qt::ItemFlags ShortCutTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || !d->node(index)->children.empty())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

#include "ShortCutTreeModel.moc"
