#pragma once

#include "assets/asset/AssetPtr.h"
#include "interchange/dragout/ExportFolder.h"
#include "interchange/dragout/SequenceChecks.h"
#include "records/custom/CustomMetaDataFieldData.h"
#include "records/interchange/FCPSequenceData.h"

#include <QtCore/QList>

// The interchange records filled from live assets for the writers. Main thread; the marker steps ask
// the metadata service for log entries. Nothing here fails: what cannot be found stays empty.
namespace DragOut {

// The current template's fields extending the record kind (0 assets, 1 log entries); none without a
// valid template.
QList<Quarn::CustomMetaDataFieldData> templateFields(int extends);

FCPClipData createSubClip(const Quarn::ClipPtr& clip, const QList<Quarn::CustomMetaDataFieldData>& fields);
void createFCPClipData(const Quarn::ClipPtr& clip, Media::AudioInfo& audioInfo, QList<int>& audioTracks);
FCPClipData clipDataForClip(const Quarn::ClipPtr& clip);
FCPClipData clipDataForFolderItem(ExportFolderItem item);
FCPMultiClipData multiClipDataForClips(const Quarn::ClipPtrList& clips);
FCPSequenceData sequenceDataForSequence(const PreparedSequence& prepared);
FCPFolderItemData createFCPFolderItemData(const ExportFolderItem& item);
FCPFolderData createFCPFolderData(const ExportFolder& folder);

} // namespace DragOut
