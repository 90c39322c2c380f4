#pragma once

#include "media/values/Wrapper.h"

#include <QtCore/QString>

namespace Quarn {
class MediaSpaceData;
}

// The output-folder rules of Avid-structured media spaces ("avidmxf", "universal", "avidstyle",
// "avidisis"); every folder is allowed on other structures.

// One leading and one trailing "/" are ignored. OP-Atom output goes to a numbered folder right
// under "Avid MediaFiles/MXF/" on avidmxf and universal spaces, and anywhere else below it on
// avidstyle and avidisis spaces; OP1a output goes below "Avid MediaFiles/UME/".
bool isOutputFolderAllowed(int structureType, const QString& folder, Wrapper wrapper);
bool isOutputFolderAllowed(const Quarn::MediaSpaceData& space, const QString& folder, Wrapper wrapper);

// "Avid MediaFiles/MXF/<HOST>.1" or "Avid MediaFiles/UME/<HOST>.1/Creating" on avidstyle and avidisis
// spaces, with the workstation's host name in upper case; "Avid MediaFiles/MXF/1" on avidmxf and
// universal spaces; empty otherwise.
QString defaultOutputFolder(int structureType, Wrapper wrapper);
QString defaultOutputFolder(const Quarn::MediaSpaceData& space, Wrapper wrapper);
