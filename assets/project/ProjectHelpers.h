#pragma once

namespace Quarn {
class ProjectData;
}

namespace Assets {

// The number of items linked to the project in its bins; -1 for a project without id, or when the
// count cannot be read.
int projectItemCount(const Quarn::ProjectData& project);
// Whether the current user may edit the project.
bool currentUserCanEdit(const Quarn::ProjectData& project);

} // namespace Assets
