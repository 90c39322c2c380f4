#pragma once

#include <QtCore/QLoggingCategory>

namespace Browser {

Q_DECLARE_LOGGING_CATEGORY(lcAssetModels) // "browser.models": the item and sort models of the asset lists
Q_DECLARE_LOGGING_CATEGORY(lcDrag) // "browser.drag": the drag data of asset lists
Q_DECLARE_LOGGING_CATEGORY(lcLogging) // "browser.logging": the log list models, their provider and drops
Q_DECLARE_LOGGING_CATEGORY(lcMetadataDialogs) // "browser.metadata": the metadata import and export dialogs
Q_DECLARE_LOGGING_CATEGORY(lcAssetView) // "browser.assets.view": the asset view and the asset browser around it
Q_DECLARE_LOGGING_CATEGORY(lcMarkers) // "browser.markers": the marker panel, its model and a sequence's markers
Q_DECLARE_LOGGING_CATEGORY(lcSearchPage) // "browser.search": the search page, its searches and their rows
Q_DECLARE_LOGGING_CATEGORY(lcMainWindow) // "browser.shell.window": the main window, its modes, commands and routing
Q_DECLARE_LOGGING_CATEGORY(lcShellPanels) // "browser.shell.panels": the player, side and sound panels, the user button

} // namespace Browser
