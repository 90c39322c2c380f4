#pragma once

#include "archive/restore/VaulkJobEntry.h"
#include "assets/entry/AssetEntry.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QFrame>

// What the media browser dock and the main window use of the project browser: choosing a project,
// showing an entry in its tree, and the entries and restore jobs it hands on.
class AbstractProjectDozorod : public QFrame
{
    Q_OBJECT

public:
    using QFrame::QFrame;
    ~AbstractProjectDozorod() override;

    // The selected rows; empty when none.
    virtual QList<AssetEntry> selectedEntries() const = 0;
    // The name of the current project; empty when none.
    virtual QString currentProject() const = 0;

public slots:
    // Selects a project by name.
    virtual void setProject(const QString& project, bool firstTime, bool allowRestrictedName) = 0;
    // Shows a valid entry in the project tree.
    virtual void openEntryInProject(const AssetEntry& entry) = 0;

signals:
    void projectChosen(const QString& project);
    void entryChosen(const AssetEntry& entry);
    void createRestoreJob(QString name, Vaulk::VaulkRestoreEntryList entries);
};

// The page of the "Projects" tab.
AbstractProjectDozorod* createProjectDozorod(QWidget* parent);
