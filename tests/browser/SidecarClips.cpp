/*
 * Builds a clip, or just its record, around a single file at a given path, the clip being made
 * from that same record.
 */
#include "SidecarClips.h"

#include "assets/clip/Clip.h"
#include "records/file/LocationData.h"
#include "testing/records/ClipBuilder.h"

#include <QtCore/QFileInfo>
#include <QtCore/QUuid>

namespace BrowserTest {

Quarn::ClipPtr sidecarTestClip(int id, const QString& path)
{
    return Quarn::Clip::clipForRecord(sidecarTestRecord(id, path));
}

Quarn::ClipData sidecarTestRecord(int id, const QString& path)
{
    Quarn::FileData file;
    file.setFileID(Testing::ClipIds::file(id));
    Quarn::FileLocationData location(file);
    // The UUID is random, so two records made for one id differ in it.
    location.addLocation(Quarn::LocationData(file.fileID(), 1, false, QStringLiteral("space"), QUuid::createUuid(),
                                             QStringLiteral("ann"), path));
    // completeBaseName() cuts only the last suffix: "a.b.mov" gives "a.b".
    Quarn::ClipData record
        = Testing::ClipBuilder(id).stored().named(QFileInfo(path).completeBaseName()).fileLocation(location).record();
    record.assetData().setAssetType(3);
    record.metadata().setTake(QStringLiteral("take on record"));
    // Called after the last setter, so that it covers the asset type and the take too.
    record.clearSetFields();
    return record;
}

} // namespace BrowserTest
