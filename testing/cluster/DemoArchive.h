#pragma once

#include "records/mediaspace/MediaSpaceData.h"

#include <QtCore/QHash>
#include <QtCore/QString>

namespace Testing {
class StandInVaulkServer;
}

namespace Testing::DemoArchive {

// The first clip id the demo archive gives a clip the library's rows hold no id for; such clips follow
// in name order.
constexpr int firstArchivedClipId = 990101;

// The media space restores go to: shared storage of the managed kind, its files in <folder>/restore.
Quarn::MediaSpaceData restoreSpace(const QString& folder);

// The cluster's archive server: the demo library's clips (in <library>/media) archived under their
// ids (`clipIds` by clip name, from the library's rows), the restore space's folder, a disk RAID and
// a tape server, and one restore job of the first clip ready to start.
void setUp(StandInVaulkServer& vaulk, const QString& folder, const QString& library,
           const QHash<QString, int>& clipIds = {});

} // namespace Testing::DemoArchive
