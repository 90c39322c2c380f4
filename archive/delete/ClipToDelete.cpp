/*
 * Renders one delete request as multi-line debug text, adding a heading for files or backups only
 * when that list has entries.
 */
#include "archive/delete/ClipToDelete.h"

QDebug operator<<(QDebug debug, const ClipToDelete& clip)
{
    // The caller's stream settings return when saver is destroyed, so the noquote() below does not
    // outlast this operator.
    QDebugStateSaver saver(debug);
    AssetEntry entry = clip.entry;
    QString text = QStringLiteral("Clip To Delete:") + entry.name();
    if (!clip.onlineFiles.isEmpty()) {
        text += QStringLiteral("\nFiles:");
        for (const Quarn::LocationData& location : clip.onlineFiles)
            text += QStringLiteral("\n  ") + location.mediaSpaceName() + QLatin1Char(' ') + location.userPath();
    }
    if (!clip.diskBackups.isEmpty()) {
        text += QStringLiteral("\nBackups:");
        for (const Quarn::BackupLocationData& backup : clip.diskBackups)
            text += QStringLiteral("\n  ") + backup.tag() + QLatin1Char(' ') + backup.path();
    }
    debug.noquote() << text;
    return debug;
}
