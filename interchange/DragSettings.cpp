/*
 * Loads the drag and interchange choices from the settings into process-wide values, which the
 * getters then read without going back to the settings. The setters change the running values and
 * store nothing.
 */
#include "interchange/DragSettings.h"

#include "core/settings/Settings.h"
#include "interchange/InterchangeFormatChoice.h"

#include <QtCore/QDataStream>
#include <QtCore/QMimeData>

const Key preferredNleKey = registerSettingsKey("preferred-nle");
const Key fcpVersionNleKey = registerSettingsKey("fcp-version-nle");
const Key fcpDragAnamorphicKey = registerSettingsKey("fcp-drag-anamorphic");
const Key dragGroupKey = registerSettingsKey("drag-group");
const Key allowExternalDragsKey = registerSettingsKey("allow-external-drags");

namespace Interchange::DragFlags {

// These values hold until applyInterchangeSettings() runs and match the defaults it falls back on.
bool allowExternal = true;
bool group = false;
bool anamorphic = true;

} // namespace Interchange::DragFlags

void applyInterchangeSettings()
{
    Settings* settings = Settings::instance();
    setFcpDragAnamorphic(settings->value(fcpDragAnamorphicKey, true).toBool());
    setPreferredNle(settings->value(preferredNleKey, 0).toInt());
    // Must come after setPreferredNle(): setting the version rebuilds the writer, and the rebuild
    // reads the kind. The other way round, a stored kind of 8 would leave the writer of the
    // earlier kind in place.
    setInterchangeVersion(settings->value(fcpVersionNleKey, 10, Settings::Level::Local).toInt());
    setDragGroup(settings->value(dragGroupKey, false).toBool());
    setAllowExternalDrags(settings->value(allowExternalDragsKey, true).toBool());
}

bool allowExternalDrags()
{
    return Interchange::DragFlags::allowExternal;
}

void setAllowExternalDrags(bool allow)
{
    Interchange::DragFlags::allowExternal = allow;
}

bool dragGroup()
{
    return Interchange::DragFlags::group;
}

void setDragGroup(bool group)
{
    Interchange::DragFlags::group = group;
}

bool fcpDragAnamorphic()
{
    return Interchange::DragFlags::anamorphic;
}

void setFcpDragAnamorphic(bool anamorphic)
{
    Interchange::DragFlags::anamorphic = anamorphic;
}

bool needsMasterClipFile(const Quarn::ClipPtr& clip)
{
    // A null clip gives true even for kind 1, and testing it first keeps isOp1a() from being
    // called on null.
    return !(preferredNle() == 1 && clip && clip->isOp1a());
}

void setIntListMimeData(QMimeData* mimeData, const QString& format, const QList<int>& ids)
{
    if (!mimeData || ids.isEmpty())
        return;
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // Each id takes four bytes, with no count in front: ids 1 and 2 make 8 bytes, so a reader has
    // to go on to the end of the data.
    for (int id : ids)
        stream << id;
    mimeData->setData(format, bytes);
}
