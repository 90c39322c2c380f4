#include "browser/BrowserLogging.h"

namespace Browser {

Q_LOGGING_CATEGORY(lcAssetModels, "browser.models")
Q_LOGGING_CATEGORY(lcDrag, "browser.drag")
Q_LOGGING_CATEGORY(lcLogging, "browser.logging")
Q_LOGGING_CATEGORY(lcMetadataDialogs, "browser.metadata")
Q_LOGGING_CATEGORY(lcAssetView, "browser.assets.view")
Q_LOGGING_CATEGORY(lcMarkers, "browser.markers")
Q_LOGGING_CATEGORY(lcSearchPage, "browser.search")
Q_LOGGING_CATEGORY(lcMainWindow, "browser.shell.window")
Q_LOGGING_CATEGORY(lcShellPanels, "browser.shell.panels")
Q_LOGGING_CATEGORY(lcAafImport, "browser.aafimport")
Q_LOGGING_CATEGORY(lcProjects, "browser.projects")
Q_LOGGING_CATEGORY(lcProjectView, "browser.projects.view")
Q_LOGGING_CATEGORY(lcSequences, "browser.sequences")

} // namespace Browser
