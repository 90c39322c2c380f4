#pragma once

#include "records/project/ProjectData.h"

#include <QtWidgets/QDialog>

#include <memory>

// Creates a project or shows and edits one: its name, picture, owner, who may see it, who may change
// it and its description. OK writes to the metadata service itself: a new project is created, an
// existing one updated with its changed fields only; a failed request keeps the dialog open with the
// user's input. Users who are neither administrator nor owner of an owned project only look. Made
// without a parent, loaded with setProject, run modally and read afterwards.
class ProjectDetailsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ProjectDetailsDialog(QWidget* parent = nullptr);
    ~ProjectDetailsDialog() override;

    // Loads the record: an empty one makes a new project owned by the current user.
    void setProject(const Quarn::ProjectData& project);
    // The dialog's record; after a creation it carries the new id and uuid.
    Quarn::ProjectData project() const;
    // True when OK updated an existing project on the server.
    bool wasUpdated() const;

    // The name check's message for a typed name, empty when the name may be used: names are trimmed,
    // "All" is reserved, another project's name (in any letter case) is taken. The check is advisory;
    // the server decides.
    static QString nameCheckMessage(const QString& typed, const Quarn::ProjectData& project,
                                    const QStringList& projectNames);
    // Whether a user may only look at the project: a valid record with an owner who is not the user,
    // for a user who is no administrator.
    static bool isReadOnlyView(const Quarn::ProjectData& project, const QString& user, bool administrator);
    // The access lists the form's choices give the record: "Anyone" viewing clears the members, else the
    // viewers and every editor not among them; "Anyone" modifying clears the editors.
    static void applyAccess(Quarn::ProjectData& project, bool viewAnyone, const QStringList& viewers, bool editAnyone,
                            const QStringList& editors);

public slots:
    // Saves; closes with Accepted only when saving succeeds.
    void accept() override;

private:
    class ProjectDetailsDialogPrivate;
    std::unique_ptr<ProjectDetailsDialogPrivate> d;
};
