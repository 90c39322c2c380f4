/*
 * Shows, for one asset, the collections it belongs to and the other members of each, with a
 * picture, a name and, unless read-only, a remove button per row. Setting an asset, a value change
 * on it or a refresh leads to a rebuild, which discards the rows and reads the collections from
 * the database again. Clicks on a row come back through sender(): a member click is passed on as a
 * signal, while a remove click writes to the database, posts a system message and queues another
 * rebuild. The form has to be built before the first rebuild, because the rows go into its inner
 * layout.
 */
#include "browser/metadata/view/AssetCollectionsPanel.h"

#include "assets/asset/Asset.h"
#include "browser/BrowserLogging.h"
#include "browser/metadata/view/PanelContents.h"
#include "core/util/Uuid.h"
#include "database/clip/ClipRows.h"
#include "database/collection/CollectionRows.h"
#include "database/collection/ImageRows.h"
#include "database/file/FileRows.h"
#include "records/asset/AssetData.h"
#include "services/messages/SystemMessage.h"
#include "services/messages/SystemMessageHandler.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

namespace AssetCollections {

namespace {

// The live asset of a member by its kind: 1 a file, 2 an image, 3 a clip.
AssetEntry memberEntry(const Quarn::AssetCollectionMember& member)
{
    // Each kind goes from the asset id to the id of its own record, then loads that record. An id
    // that is not positive, or an unknown kind, gives a default-constructed entry, and
    // addAssetCollection skips entries that are not valid.
    switch (member.assetType) {
    case 1: {
        const int id = SQL::FileData::fileIDForAsset(member.assetID);
        return id > 0 ? AssetEntry(Quarn::File::fileForId(id, Quarn::Load::Now)) : AssetEntry();
    }
    case 2: {
        const int id = SQL::Image::imageOfAsset(member.assetID);
        return id > 0 ? AssetEntry(Quarn::Image::imageForId(id, Quarn::Load::Now)) : AssetEntry();
    }
    case 3: {
        const int id = SQL::Clip::clipIDForAsset(member.assetID);
        return id > 0 ? AssetEntry(Quarn::Clip::clipForId(id, Quarn::Load::Now)) : AssetEntry();
    }
    default:
        return AssetEntry();
    }
}

} // namespace

// Keeps the entry beside the id, so a handler can take the asset from the label that was clicked
// without another database lookup.
ClickableLabel::ClickableLabel(const AssetEntry& entry, int assetId, QWidget* parent)
    : QLabel(parent)
    , m_entry(entry)
    , m_assetId(assetId)
{}

void ClickableLabel::mousePressEvent(QMouseEvent* event)
{
    qCDebug(Browser::lcMetadataDialogs) << "clicked" << m_assetId;
    // Only a left press counts as a click; other buttons keep the normal QLabel handling.
    if (event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    event->accept();
    emit clicked(m_assetId);
}

AssetRemoveButton::AssetRemoveButton(int collectionId, int assetId, QWidget* parent)
    : ImageButton(parent)
    , m_collectionId(collectionId)
    , m_assetId(assetId)
{
    setCheckable(false);
    setChecked(false);
    setAutoExclusive(true);
    setProperty("image", QPixmap(QStringLiteral(":/buttons/remove")));
    setProperty("hoverImage", QPixmap(QStringLiteral(":/buttons/remove_hover")));
    setProperty("pressedImage", QPixmap(QStringLiteral(":/buttons/remove_on")));
    setAccessibleName(Panel::tr("Remove from collection"));
    setToolTip(Panel::tr("Remove the clip from the collection"));
}

// Holds the panel's state and slots. It is a QObject child of the panel, so it is deleted with it,
// and its Q_OBJECT in a source file is why the moc output is included at the end.
class Panel::PanelPrivate : public QObject
{
    Q_OBJECT

public:
    explicit PanelPrivate(Panel* panel)
        : QObject(panel)
        , panel(panel)
        , shown(panel)
    {}

    void buildForm();
    void rebuild();
    void addAssetCollection(const Quarn::AssetCollectionData& collection);
    void publish(const Quarn::AssetCollectionData& collection, const QString& event);
    int shownAssetId() const;

public slots:
    void onExploreToClip();
    void onOpenClip();
    void onMemberClicked(int assetId);
    void onRemoveClicked(bool checked);
    void onAssetChanged(Quarn::Field field);

public:
    Panel* panel;
    bool readOnly = false;
    QWidget* shown;
    Quarn::AssetPtr asset;
    // The row widgets are children of the panel, not of the grid, so each is entered in one of
    // these two lists when created; rebuild deletes them through the lists.
    QList<QWidget*> memberWidgets;
    QList<QWidget*> removeButtons;
    QLabel* label = nullptr;
    QVBoxLayout* innerLayout = nullptr;
    AssetEntry contextEntry;
    bool hiddenForNoCollections = false;
};

void Panel::PanelPrivate::buildForm()
{
    innerLayout = new QVBoxLayout();
    label = Browser::buildTrayPanelForm(panel, QStringLiteral("AssetCollectionsTray"),
                                        QCoreApplication::translate("AssetCollectionsTray", "Associated Assets"),
                                        innerLayout);
}

// Returns -1 without an asset. The record lock is held only while the id is read, so it is already
// released when callers go on to query the database.
int Panel::PanelPrivate::shownAssetId() const
{
    if (!asset)
        return -1;
    QMutexLocker locker(asset->recordLock());
    return asset->assetData().assetID();
}

void Panel::PanelPrivate::rebuild()
{
    // The lists are cleared right after their widgets are deleted, so no later rebuild meets a
    // dangling pointer. Deleting a widget also takes it out of its layout, which leaves the grids
    // for emptyPanelLayout.
    qDeleteAll(memberWidgets);
    memberWidgets.clear();
    qDeleteAll(removeButtons);
    removeButtons.clear();
    Browser::emptyPanelLayout(innerLayout);
    if (!asset || !asset->isValid()) {
        Browser::showPanelWhen(shown, false, &hiddenForNoCollections);
        return;
    }
    const QList<Quarn::AssetCollectionData> collections = SQL::AssetCollection::collectionsOfAsset(shownAssetId());
    for (const Quarn::AssetCollectionData& collection : collections)
        addAssetCollection(collection);
    // Visibility depends on the number of collections, not of rows: a collection whose other
    // members cannot be loaded still keeps the panel shown.
    Browser::showPanelWhen(shown, !collections.isEmpty(), &hiddenForNoCollections);
}

void Panel::PanelPrivate::addAssetCollection(const Quarn::AssetCollectionData& collection)
{
    const QList<Quarn::AssetCollectionMember> members = collection.members();
    qCDebug(Browser::lcMetadataDialogs) << "addAssetCollection";
    qCDebug(Browser::lcMetadataDialogs) << "members:" << members.size();
    auto* grid = new QGridLayout();
    grid->setSpacing(6);
    grid->setColumnStretch(0, 0);
    grid->setColumnStretch(1, 0);
    grid->setColumnStretch(2, 0);
    // The last column takes all spare width, which keeps pictures, names and buttons together on
    // the left.
    grid->setColumnStretch(3, 1);
    int row = 0;
    if (!collection.name().isEmpty()) {
        auto* header = new QLabel(collection.name(), panel);
        header->setObjectName(QStringLiteral("group_header"));
        // Plain text makes a name such as "<b>x</b>" appear literally instead of being read as
        // markup.
        header->setTextFormat(Qt::PlainText);
        grid->addWidget(header, 0, 0, 1, 2);
        memberWidgets.append(header);
        row = 1;
    }
    const int ownId = shownAssetId();
    for (const Quarn::AssetCollectionMember& member : members) {
        // The shown asset is left out of its own list. Skipped members use up no row: in a named
        // collection of 5, 8 and 9 shown for asset 5, the header is in row 0, asset 8 in row 1 and
        // asset 9 in row 2; without a name they take rows 0 and 1.
        if (member.assetID == ownId)
            continue;
        AssetEntry entry = memberEntry(member);
        if (!entry.isValid())
            continue;
        auto* picture = new ClickableLabel(entry, member.assetID, panel);
        picture->setPixmap(entry.pixmap());
        auto* name = new ClickableLabel(entry, member.assetID, panel);
        name->setTextFormat(Qt::PlainText);
        name->setText(entry.name());
        connect(picture, &ClickableLabel::clicked, this, &PanelPrivate::onMemberClicked);
        connect(name, &ClickableLabel::clicked, this, &PanelPrivate::onMemberClicked);
        grid->addWidget(picture, row, 0);
        grid->addWidget(name, row, 1);
        memberWidgets.append(picture);
        memberWidgets.append(name);
        // Read-only is checked here, while the rows are built, so a button exists only if the
        // panel was writable at the last rebuild.
        if (!readOnly && asset->isValid()) {
            auto* remove = new AssetRemoveButton(collection.id(), member.assetID, panel);
            connect(remove, &AssetRemoveButton::clicked, this, &PanelPrivate::onRemoveClicked);
            grid->addWidget(remove, row, 2);
            removeButtons.append(remove);
        }
        auto* filler = new QLabel(panel);
        grid->addWidget(filler, row, 3);
        memberWidgets.append(filler);
        ++row;
    }
    innerLayout->addLayout(grid);
}

void Panel::PanelPrivate::onMemberClicked(int)
{
    // The id argument is ignored, since the sending label carries the whole entry. A sender of
    // another type, or an invalid entry, does nothing.
    auto* label = qobject_cast<ClickableLabel*>(sender());
    if (label && label->entry().isValid())
        emit panel->assetActivated(AssetEntry(label->entry()));
}

void Panel::PanelPrivate::onRemoveClicked(bool)
{
    auto* button = qobject_cast<AssetRemoveButton*>(sender());
    if (!button || button->collectionId() <= 0 || button->assetId() <= 0)
        return;
    // The collection is read afresh instead of being remembered from the rebuild, so the removal
    // starts from what is stored now.
    Quarn::AssetCollectionData collection = SQL::AssetCollection::getAssetCollection(button->collectionId());
    for (const Quarn::AssetCollectionMember& member : collection.members()) {
        if (member.assetID == button->assetId()) {
            collection.removeMember(member);
            break;
        }
    }
    const QList<Quarn::AssetCollectionMember> remaining = collection.members();
    // A collection is not kept for a single asset. Removing 8 from members 5 and 8 leaves only 5,
    // so 5 is taken out too and the collection is deleted; removing 8 from 5, 8 and 9 leaves two
    // and is stored as an update. If the write does not succeed, the slot returns before any
    // message or rebuild, and the rows stay as they were.
    if (remaining.size() == 1) {
        collection.removeMember(remaining.first());
        const Quarn::AssetCollectionData copy = collection;
        if (!SQL::AssetCollection::deleteAssetCollection(copy))
            return;
        publish(copy, QStringLiteral("deleted"));
    } else {
        Quarn::AssetCollectionData copy = collection;
        if (SQL::AssetCollection::updateAssetCollection(copy) != Database::UpdateResult::Changed)
            return;
        publish(collection, QStringLiteral("updated"));
    }
    // The button that sent this goes with the rebuild: leave the slot first.
    QMetaObject::invokeMethod(
        this, [this] { rebuild(); }, Qt::QueuedConnection);
}

void Panel::PanelPrivate::publish(const Quarn::AssetCollectionData& collection, const QString& event)
{
    publishAssetCollectionMessage(collection, event);
}

// Any field change rebuilds everything; the field itself is not looked at. The slot is connected
// by its text in SLOT(), so a changed name or parameter type here must be repeated there, as the
// compiler does not check it.
void Panel::PanelPrivate::onAssetChanged(Quarn::Field)
{
    rebuild();
}

void Panel::PanelPrivate::onExploreToClip()
{
    contextEntry.showInExplorer();
}

void Panel::PanelPrivate::onOpenClip()
{
    contextEntry.openFile();
}

// The first rebuild runs without an asset, so the panel starts in its hidden state.
Panel::Panel(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , d(new PanelPrivate(this))
{
    d->buildForm();
    d->rebuild();
    zoomWidget = this;
}

Panel::~Panel()
{
    // The asset is shared and may outlive the panel. The private object still exists here, since
    // QObject deletes children only after this body has run.
    if (d->asset)
        d->asset->disconnectValueChanged(d, SLOT(onAssetChanged(Quarn::Field)));
}

void Panel::setReadOnly(bool readOnly)
{
    // Only stores the flag. The context menu obeys it at once, but remove buttons appear or go
    // only with the next rebuild, for example through refresh().
    d->readOnly = readOnly;
}

bool Panel::isReadOnly() const
{
    return d->readOnly;
}

void Panel::refresh()
{
    d->rebuild();
}

void Panel::setAsset(const Quarn::AssetPtr& asset)
{
    // The old asset is disconnected before the pointer is replaced. This also keeps a second call
    // with the same asset from connecting twice. A null asset is allowed and hides the panel.
    if (d->asset)
        d->asset->disconnectValueChanged(d, SLOT(onAssetChanged(Quarn::Field)));
    d->asset = asset;
    if (d->asset)
        d->asset->connectValueChanged(d, SLOT(onAssetChanged(Quarn::Field)));
    d->rebuild();
}

void Panel::contextMenuEvent(QContextMenuEvent* event)
{
    if (d->readOnly)
        return;
    event->accept();
    // Headers and fillers are plain QLabels, so the cast fails for them and only a member's
    // picture or name opens the menu.
    auto* label = qobject_cast<ClickableLabel*>(childAt(event->pos()));
    if (!label)
        return;
    // The entry is copied out of the label because the menu runs its own event loop, in which a
    // rebuild may delete that label.
    d->contextEntry = label->entry();
    if (!d->contextEntry.hasAccessibleMedia()) {
        d->contextEntry = AssetEntry();
        return;
    }
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("assetCollectionsMenu"));
    // The translation context is spelled out and is part of the lookup key, so changing it loses
    // the existing translations.
    menu->addAction(QCoreApplication::translate("AssetCollections::Panel::PanelPrivate", "Explore to..."), d,
                    &PanelPrivate::onExploreToClip);
    menu->addAction(QCoreApplication::translate("AssetCollections::Panel::PanelPrivate", "Open..."), d,
                    &PanelPrivate::onOpenClip);
    menu->exec(event->globalPos());
    // exec() returns only after the menu has closed and the chosen slot has run, so the entry can
    // be cleared now but not earlier.
    d->contextEntry = AssetEntry();
    delete menu;
}

} // namespace AssetCollections

void publishAssetCollectionMessage(const Quarn::AssetCollectionData& collection, const QString& event,
                                   const QString& origin)
{
    // A collection with no set fields posts nothing.
    if (!collection.hasSetFields())
        return;
    QVariantList members;
    for (const Quarn::AssetCollectionMember& member : collection.members())
        members.append(member.assetID);
    QVariantMap payload;
    payload.insert(QStringLiteral("asset_collection_id"), collection.id());
    payload.insert(QStringLiteral("asset_collection_uuid"), uuidToString(collection.uuid()));
    payload.insert(QStringLiteral("name"), collection.name());
    payload.insert(QStringLiteral("members"), members);
    // The event completes the message name: "updated" gives "asset:collection:updated". Members
    // travel as bare asset ids, without their kinds.
    SystemMessageHandler::systemMessages()->postMessage(
        SystemMessage(QStringLiteral("asset:collection:") + event, payload, origin));
}

#include "AssetCollectionsPanel.moc"
