#pragma once

#include "records/mediaspace/MediaSpaceData.h"

#include <QtCore/QString>

namespace Testing {
class StandInVaulkServer;
}

namespace Testing::DemoArchive {

// The first clip id the demo archive holds; the demo library's clips follow in name order.
constexpr int firstArchivedClipId = 990101;

// The media space restores go to: shared storage of the managed kind, its files in <folder>/restore.
Quarn::MediaSpaceData restoreSpace(const QString& folder);

// The cluster's archive server: the demo library's clips (in <library>/media) archived under their
// ids, the restore space's folder, a disk RAID and a tape server, and one restore job of the first
// clip ready to start.
void setUp(StandInVaulkServer& vaulk, const QString& folder, const QString& library);

} // namespace Testing::DemoArchive
