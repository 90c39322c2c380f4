#pragma once

#include "assets/asset/AssetPtr.h"
#include "media/time/Timecode.h"
#include "testing/services/StandInLogStore.h"
#include "testing/services/StandInMetadataClient.h"

#include <QtCore/QList>
#include <QtCore/QVariantMap>

namespace MarkersTest {

// A stand-in metadata service with its stateful marker store, the asset register, and a stored
// sequence 50 whose entries 11, 12, 13 ... run from 10:00:00:00 of clips 1, 2, 3 ... (250 frames
// each at 25 fps) for the given lengths. The sequence is held by "ann", the current user, unless
// another owner is given. Main thread.
class Fixture
{
public:
    explicit Fixture(const QList<int>& lengths = {100, 50, 75}, const QString& owner = QStringLiteral("ann"));
    ~Fixture();
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    // The live sequence, loaded from the stand-in.
    Quarn::SequencePtr sequence() const { return m_sequence; }
    // The clips of the sequence's entries, in entry order.
    QList<Quarn::ClipPtr> clips() const { return m_clips; }
    // Stores a marker on an entry at frames into that entry's clip (10:00:00:00 plus frames).
    int storeMarker(int entryId, int frames, const QString& comment = QString());
    // Later counts and bodies leave out the requests made so far.
    void forgetRequests();
    // Requests with this method whose path (without query) starts with the prefix.
    int count(const QByteArray& method, const QString& prefix) const;
    // The JSON bodies of such requests, oldest first.
    QList<QVariantMap> bodies(const QByteArray& method, const QString& prefix) const;

    Testing::StandInMetadataClient client;
    Testing::StandInLogStore store;

private:
    QList<Quarn::ClipPtr> m_clips;
    Quarn::SequencePtr m_sequence;
    int m_requestsSeen = 0;
};

// 25 frames a second.
Media::Timecode tc(int hours, int minutes, int seconds, int frames);
// The time at the frame count from 00:00:00:00 at 25 fps.
Media::Timecode frame(int frames);

} // namespace MarkersTest
