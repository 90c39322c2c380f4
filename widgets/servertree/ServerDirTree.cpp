/*
 * Shows the model's folders in a tree view and keeps two notions of the current folder in step:
 * the view's current index and the node the model holds as selected. Moving the cursor or
 * activating a row passes the index to the model through setData with Qt::UserRole, and the
 * viewport is then repainted because the model emits nothing for it. setHost replaces the model as
 * a whole, and until it has run, setSelected and makeDirectory do nothing.
 */
#include "widgets/servertree/ServerDirTree.h"

#include "core/settings/Settings.h"
#include "widgets/servertree/ServerDirectoryTreeModel.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHeaderView>

namespace {

const Key serverDirTreePortKey = registerSettingsKey("ingest-qrpc-port");
constexpr quint16 defaultIngestRpcPort = 12110;

} // namespace

class ServerDirTree::ServerDirTreePrivate : public QObject
{
    Q_OBJECT

public:
    explicit ServerDirTreePrivate(ServerDirTree* owner)
        : QObject(owner)
        , view(owner)
    {
        const QVariant stored = Settings::instance()->value(serverDirTreePortKey);
        bool ok = false;
        const uint value = stored.toUInt(&ok);
        // Falls back to the default when the setting does not convert to a number, is 0 or is
        // above 65535; without the upper bound the cast would turn 70000 into 4464.
        port = ok && value > 0 && value <= 0xffff ? quint16(value) : defaultIngestRpcPort;
    }

    QPointer<ServerDirectoryTreeModel> model;
    ServerDirTree* view;
    quint16 port;
    Quarn::MediaSpaceData mediaSpace;

public slots:
    void activated(const QModelIndex& currentIndex)
    {
        if (!model)
            return;
        model->setData(currentIndex, QVariant(), Qt::UserRole);
        view->viewport()->update();
        emit view->dirChosen(model->selectedPath());
    }

    void selectionChanged(const QModelIndex& current, const QModelIndex&) { selectionChanged(current); }

    void selectionChanged(const QModelIndex& current)
    {
        if (!model)
            return;
        model->setData(current, QVariant(), Qt::UserRole);
        view->viewport()->update();
    }

    void setSelected(const QHostAddress& host, const QString& dir)
    {
        if (!model)
            return;
        const QModelIndex index = model->indexForPath(host, dir);
        if (!index.isValid())
            return;
        view->setCurrentIndex(index);
        view->scrollTo(index, QAbstractItemView::EnsureVisible);
        // Needed although the cursor move already does it through currentChanged: that signal
        // stays silent when the index was current before.
        model->setData(index, QVariant(), Qt::UserRole);
        view->viewport()->update();
        for (QModelIndex above = index.parent(); above.isValid(); above = above.parent())
            view->expand(above);
    }
};

ServerDirTree::ServerDirTree(QWidget* parent)
    : QTreeView(parent)
    , d(new ServerDirTreePrivate(this))
{
    header()->hide();
    connect(this, &QAbstractItemView::activated, d, &ServerDirTreePrivate::activated);
}

ServerDirTree::~ServerDirTree() = default;

void ServerDirTree::setMediaSpace(const Quarn::MediaSpaceData& mediaSpace)
{
    d->mediaSpace = mediaSpace;
}

void ServerDirTree::setPort(quint16 port)
{
    d->port = port;
}

void ServerDirTree::setHost(const QHostAddress& host)
{
    const QList<QHostAddress> hosts{host};
    // The view lets go of the old model before it goes.
    ServerDirectoryTreeModel* old = d->model;
    d->model = new ServerDirectoryTreeModel(hosts, d->port, d->mediaSpace, this);
    setModel(d->model);
    delete old;
    // setModel gave the view a new selection model, so the connection is made again for each host.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, d,
            QOverload<const QModelIndex&, const QModelIndex&>::of(&ServerDirTreePrivate::selectionChanged));
    const QModelIndex top = d->model->index(0, 0);
    if (top.isValid())
        expand(top);
}

void ServerDirTree::setSelected(const QHostAddress& host, const QString& dir)
{
    d->setSelected(host, dir);
}

QString ServerDirTree::selectedDirectory() const
{
    return d->model ? d->model->selectedPath() : QString();
}

bool ServerDirTree::makeDirectory(const QString& name)
{
    if (!d->model)
        return false;
    const QString current = d->model->selectedPath();
    const QHostAddress host = d->model->selectedServerAddress();
    if (!d->model->makeDirectory(name))
        return false;
    viewport()->update();
    // The model was reset, which drops the view's current index and expanded rows; selecting the
    // new folder opens the way to it again. On a server row current is empty, so "x" becomes "/x".
    d->setSelected(host, current + QLatin1Char('/') + name);
    return true;
}

ServerDirectoryTreeModel* ServerDirTree::directoryModel() const
{
    return d->model;
}

#include "ServerDirTree.moc"
