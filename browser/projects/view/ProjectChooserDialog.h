#pragma once

#include "assets/entry/AssetEntry.h"
#include "ingest/queue/ProjectChooser.h"

#include <QtCore/QList>
#include <QtWidgets/QDialog>

#include <memory>

class ProjectDozorod;

// A modal dialog around the project pane in which the user picks entries of a project, for the file
// ingest queue. It opens on the project shown last ("projectchooser/project", else "All"); OK keeps the
// shown project for next time and the selected entries. Run once: OK lets the pane go.
class ProjectChooserDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ProjectChooserDialog(QWidget* parent = nullptr);
    ~ProjectChooserDialog() override;

    // The entries chosen at OK; empty before it or after Cancel.
    QList<AssetEntry> selectedEntries() const;
    // The pane while the dialog has it; null after OK.
    ProjectDozorod* browser() const;

public slots:
    void accept() override;

private:
    class ProjectChooserDialogPrivate;
    std::unique_ptr<ProjectChooserDialogPrivate> d;
};

// The chooser the ingest queue runs: the dialog parented to the widget. Start-up registers it with
// Ingest::setProjectChooserFactory.
std::unique_ptr<Ingest::ProjectChooser> makeProjectChooserDialog(QWidget* parent);
