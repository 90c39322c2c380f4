#pragma once

#include "rpc/storage/MediaSpaceWithState.h"

#include <QtCore/QDir>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QUuid>
#include <QtGui/QPixmap>

#include <memory>

namespace Storage {

// The media spaces combined with the shares mounted on this workstation: which spaces are mounted, and
// the icon that shows a space's kind and state. Main thread only.
class MediaSpaceStore : public QObject
{
    Q_OBJECT

public:
    // The one store of the process, made on first use.
    static MediaSpaceStore& instance();
    // A store of its own, for tests.
    explicit MediaSpaceStore(QObject* parent = nullptr);
    ~MediaSpaceStore() override;

    // The local folders of the mounted shares by share key; rebuilds the states.
    void setMounts(const QMap<QString, QDir>& mounts);
    // Rebuilds the states.
    void setMediaSpaces(const QList<Quarn::MediaSpaceData>& spaces);
    // One state per media space uuid (the later space of a repeated uuid), in ascending uuid order.
    QList<MediaSpaceWithState> mediaSpaces() const;
    // The icon of the space with that uuid; of a default space when there is none.
    QPixmap icon(const QUuid& uuid);
    // The base image 8 pixels wider, with an archived or offline badge on the right.
    QPixmap icon(const MediaSpaceWithState& space);

signals:
    // Declared for listeners; the store does not emit it.
    void mediaSpacesChanged();

private:
    class MediaSpaceStoreImpl;
    std::unique_ptr<MediaSpaceStoreImpl> d;
};

} // namespace Storage
