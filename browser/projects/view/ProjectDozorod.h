#pragma once

#include "browser/projects/view/AbstractProjectDozorod.h"
#include "widgets/general/AbstractRefreshInterface.h"
#include "widgets/zoom/AbstractTextZoomInterface.h"

#include <memory>

class ProjectView;

// The project pane: a list of the projects the user may see (and "All"), buttons to add a project,
// remove the current one and edit its details, the project tree below, and a filter row. It keeps the
// list current from the "project:*" messages and hands on what the tree chooses. Text zoom acts on the
// tree.
class ProjectDozorod : public AbstractProjectDozorod, public AbstractRefreshInterface, public AbstractTextZoomInterface
{
    Q_OBJECT
    Q_INTERFACES(AbstractRefreshInterface)

public:
    explicit ProjectDozorod(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~ProjectDozorod() override;

    // The text of the current project-list item; empty when there is none.
    QString currentProjectName() const;
    QString currentProject() const override { return currentProjectName(); }
    QList<AssetEntry> selectedEntries() const override;
    // Shows the current project again, also when nothing changed.
    bool refresh() override;

    ProjectView* view() const;

    // The names that stand for no project: "All" and the hint shown when the user has none.
    static QString allProjectsName();
    static QString addProjectHint();

public slots:
    // Shows the named project. The first time (firstTime) it is shown even when current; the names
    // "All" and the hint are refused unless allowRestrictedName.
    void setProject(const QString& project, bool firstTime, bool allowRestrictedName) override;
    void setProject(const QString& project, bool firstTime);
    void setProject(const QString& project);
    // Shows a valid entry's sequence in the project that holds it.
    void openEntryInProject(const AssetEntry& entry) override;

private:
    class ProjectDozorodPrivate;
    std::unique_ptr<ProjectDozorodPrivate> d;
};
