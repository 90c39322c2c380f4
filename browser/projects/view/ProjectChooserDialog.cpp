/*
 * Wraps the project pane in a dialog and adapts that dialog to the chooser interface of the ingest
 * queue. The constructor restores the last project, and accept() saves the current one and copies
 * the selection before it gives up the pane. Cancel goes straight to QDialog::reject(), so it
 * stores neither.
 */
#include "browser/projects/view/ProjectChooserDialog.h"

#include "browser/projects/view/ProjectDozorod.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

const Key projectChooserProjectKey = registerSettingsKey("projectchooser/project");

// The queue's view of the dialog.
class DialogProjectChooser : public Ingest::ProjectChooser
{
public:
    explicit DialogProjectChooser(QWidget* parent)
        : m_dialog(new ProjectChooserDialog(parent))
    {}

    // When the parent has already deleted the dialog the pointer is null, and deleting null does
    // nothing.
    ~DialogProjectChooser() override { delete m_dialog.data(); }

    // A dialog that is already gone counts as cancelled.
    bool exec() override { return m_dialog && m_dialog->exec() == QDialog::Accepted; }
    QList<AssetEntry> selectedEntries() const override
    {
        return m_dialog ? m_dialog->selectedEntries() : QList<AssetEntry>();
    }

private:
    // The parent may delete the dialog first.
    QPointer<ProjectChooserDialog> m_dialog;
};

} // namespace

class ProjectChooserDialog::ProjectChooserDialogPrivate
{
public:
    // Owned by the dialog as its child widget; the pointer turns null if the pane is destroyed
    // early.
    QPointer<ProjectDozorod> browser;
    QList<AssetEntry> chosen;
};

ProjectChooserDialog::ProjectChooserDialog(QWidget* parent)
    : QDialog(parent)
    , d(std::make_unique<ProjectChooserDialogPrivate>())
{
    setObjectName(QStringLiteral("ProjectChooser"));
    setWindowTitle(tr("Project Dozorod"));
    resize(450, 730);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("dialogLayout"));
    d->browser = new ProjectDozorod(this);
    d->browser->setObjectName(QStringLiteral("projects_page"));
    // Above the buttons rather than over the dialog's corner, so that it grows with the dialog.
    layout->addWidget(d->browser, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal);
    buttons->setObjectName(QStringLiteral("dialogButtons"));
    buttons->setCenterButtons(true);
    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("buttonsRow"));
    row->addWidget(buttons);
    layout->addLayout(row);
    buttons->button(QDialogButtonBox::Ok)->setToolTip(tr("Take the chosen entries of the project"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    const QString project = Settings::instance()->value(projectChooserProjectKey).toString();
    // With no project stored, as on the first run, the pane opens on all projects.
    d->browser->setProject(project.isEmpty() ? ProjectDozorod::allProjectsName() : project, true, true);
}

ProjectChooserDialog::~ProjectChooserDialog() = default;

QList<AssetEntry> ProjectChooserDialog::selectedEntries() const
{
    return d->chosen;
}

ProjectDozorod* ProjectChooserDialog::browser() const
{
    return d->browser;
}

void ProjectChooserDialog::accept()
{
    if (d->browser) {
        // The project and the selection are read while the pane still exists, because afterwards
        // selectedEntries() can answer only from the copy.
        Settings::instance()->setValue(projectChooserProjectKey, d->browser->currentProjectName());
        d->chosen = d->browser->selectedEntries();
        // Deletion waits for the event loop, so the pane isn't destroyed under a signal of its own
        // that may have led here. Clearing the pointer at once makes browser() return null and
        // keeps a second accept() from overwriting the chosen entries.
        d->browser->deleteLater();
        d->browser = nullptr;
    }
    QDialog::accept();
}

std::unique_ptr<Ingest::ProjectChooser> makeProjectChooserDialog(QWidget* parent)
{
    // The caller owns the adapter, and destroying it also deletes the dialog, even though that has
    // a parent widget.
    return std::make_unique<DialogProjectChooser>(parent);
}
