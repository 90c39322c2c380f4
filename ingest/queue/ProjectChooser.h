#pragma once

#include "assets/entry/AssetEntry.h"

#include <QtCore/QList>

#include <functional>
#include <memory>

class QWidget;

namespace Ingest {

// The project chooser the queue's "Create Sequence..." runs: a modal dialog in which the user picks
// entries of a project. The dialog itself lives in the browser, above this library; start-up
// registers a factory that makes it (setProjectChooserFactory). Until one is registered the queue
// offers the command disabled and does nothing when asked.
class ProjectChooser
{
public:
    virtual ~ProjectChooser();

    // Runs the chooser modally; true when the user accepted it. Run once per chooser.
    virtual bool exec() = 0;
    // The entries chosen at acceptance, in the browser's order; empty before, or after a cancel.
    virtual QList<AssetEntry> selectedEntries() const = 0;
};

// Makes a chooser whose dialog is parented to the widget. Called on the main thread.
using ProjectChooserFactory = std::function<std::unique_ptr<ProjectChooser>(QWidget* parent)>;

// Registers the factory; an empty one unregisters. Main thread only.
void setProjectChooserFactory(ProjectChooserFactory factory);
bool hasProjectChooser();
// A new chooser parented to the widget; null while no factory is registered.
std::unique_ptr<ProjectChooser> makeProjectChooser(QWidget* parent);

} // namespace Ingest
