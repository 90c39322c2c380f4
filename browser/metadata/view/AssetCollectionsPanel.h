#pragma once

#include "assets/asset/AssetPtr.h"
#include "assets/entry/AssetEntry.h"
#include "records/collection/AssetCollectionData.h"
#include "widgets/buttons/ImageButton.h"
#include "widgets/zoom/AbstractTextZoomInterface.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

namespace AssetCollections {

// A member's thumbnail or name; a left click reports the member's asset id.
class ClickableLabel : public QLabel
{
    Q_OBJECT

public:
    ClickableLabel(const AssetEntry& entry, int assetId, QWidget* parent = nullptr);

    const AssetEntry& entry() const { return m_entry; }
    int assetId() const { return m_assetId; }

signals:
    void clicked(int assetId);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    AssetEntry m_entry;
    int m_assetId = -1;
};

// Takes one member out of one collection.
class AssetRemoveButton : public ImageButton
{
    Q_OBJECT

public:
    AssetRemoveButton(int collectionId, int assetId, QWidget* parent = nullptr);

    int collectionId() const { return m_collectionId; }
    int assetId() const { return m_assetId; }

private:
    int m_collectionId = -1;
    int m_assetId = -1;
};

// Every collection the shown asset belongs to, read from the database, with the other members'
// thumbnails and names under "Associated Assets". A click on a member activates it; the remove button
// takes a member out (deleting a collection that would keep one member) and tells the other clients.
// Hidden while the asset belongs to no collection.
class Panel : public QWidget, public AbstractTextZoomInterface
{
    Q_OBJECT

public:
    explicit Panel(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~Panel() override;

    // Hides the remove buttons from the next rebuild on and the context menu at once.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;

signals:
    void assetActivated(const AssetEntry& entry);

public slots:
    void refresh();
    void setAsset(const Quarn::AssetPtr& asset);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    class PanelPrivate;
    PanelPrivate* d; // a child QObject
};

} // namespace AssetCollections

// Tells the other clients about a change of the collection: the system message "asset:collection:" +
// event ("added", "updated", "deleted") with its id, uuid, name and members, from origin (empty: this
// client). Nothing for a record without a marked field.
void publishAssetCollectionMessage(const Quarn::AssetCollectionData& collection, const QString& event,
                                   const QString& origin = QString());
