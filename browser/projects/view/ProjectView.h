#pragma once

#include "archive/restore/VaulkJobEntry.h"
#include "assets/entry/AssetEntry.h"
#include "records/project/ProjectData.h"

#include <QtCore/QList>
#include <QtWidgets/QTreeView>

#include <memory>

class ProjectModel;
struct ProjectMenuContext;

// The project pane's tree: one project or all of them through a sort and filter model, with drag and
// drop (the model decides what a drop does), the activated asset handed on, and a context menu that
// follows the clicked item's kind, whether the user may change it and the user's rights. Its models
// are replaced whenever the pane shows other projects.
class ProjectView : public QTreeView
{
    Q_OBJECT

public:
    explicit ProjectView(QWidget* parent = nullptr);
    ~ProjectView() override;

    using QTreeView::edit;

    // A valid record: that project alone, as the tree's root, fetched and expanded; an invalid one: an
    // empty tree.
    void setProject(const Quarn::ProjectData& project);
    void showProjects(const QList<Quarn::ProjectData>& projects);
    void setFilter(const QString& text, bool sequences, bool clips, bool files);
    void addProject(const Quarn::ProjectData& project);
    void removeProject(const Quarn::ProjectData& project);
    void updateProject(const Quarn::ProjectData& project);
    // Selects the sequence of the entry in the tree, loading its folder when needed.
    void openEntry(const AssetEntry& entry);
    QList<AssetEntry> selectedEntries() const;

    // The model behind the sort model; replaced with every project change.
    ProjectModel* projectModel() const;
    // What the context menu would offer now, for the current selection.
    ProjectMenuContext menuContext() const;

signals:
    void entryChosen(AssetEntry entry);
    void createRestoreJob(QString name, Vaulk::VaulkRestoreEntryList entries);

protected:
    // A double click on a row's picture opens the asset instead of editing its name.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    class ProjectViewPrivate;
    std::unique_ptr<ProjectViewPrivate> d;
};
