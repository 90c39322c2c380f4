#pragma once

#include <QtCore/QLoggingCategory>

// The logging categories of every part of the browser: one header, so that a category's name and
// its area are found in one place.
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
Q_DECLARE_LOGGING_CATEGORY(lcAafImport) // "browser.aafimport": the AAF import dialog, its parse and import
// "browser.projects": the project tree's model, items, drops and live updates
Q_DECLARE_LOGGING_CATEGORY(lcProjects)
// "browser.projects.view": the project pane, its tree and menu, the details dialog and the chooser
Q_DECLARE_LOGGING_CATEGORY(lcProjectView)
// "browser.sequences": the entry models of sequences and restore jobs, their drops and panes
Q_DECLARE_LOGGING_CATEGORY(lcSequences)

} // namespace Browser
