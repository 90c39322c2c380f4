#include "browser/projects/view/ProjectDozorod.h"

#include "assets/user/CurrentUser.h"
#include "browser/BrowserLogging.h"
#include "browser/projects/ProjectModelItemDelegate.h"
#include "browser/projects/view/ProjectDetailsDialog.h"
#include "browser/projects/view/ProjectView.h"
#include "database/lookup/Lookups.h"
#include "rpc/session/AdminSession.h"
#include "services/messages/SystemMessageHandler.h"
#include "services/messages/SystemMessageHandlerInterface.h"
#include "services/metadata/QuarnAPI.h"
#include "ui_ProjectDozorod.h"
#include "widgets/general/WaitCursor.h"

#include <QtCore/QTimer>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

// The resources of a static library are registered by name, outside any namespace.
static void initialiseProjectPaneResources()
{
    Q_INIT_RESOURCE(search);
    Q_INIT_RESOURCE(style);
}

namespace {

// The list's items that stand for no project.
constexpr int allProjectsId = -1;
// Both ids are negative, so a test for id < 0 rules out either row; ids from messages and entries
// are accepted from 1 up.
constexpr int addProjectHintId = -2;

// Asks the client on each call and keeps nothing here, so callers that use the result more than
// once hold it in a local.
QList<Quarn::ProjectData> userProjects()
{
    return QuarnAPI::client()->getProjects(Assets::CurrentUser::username(), false);
}

} // namespace

// QObject has to be the first base class, as moc requires. The second base lets the object
// register for system messages.
class ProjectDozorod::ProjectDozorodPrivate : public QObject, public SystemMessageHandlerInterface
{
    Q_OBJECT
    Q_INTERFACES(SystemMessageHandlerInterface)

public:
    explicit ProjectDozorodPrivate(ProjectDozorod* owner);
    ~ProjectDozorodPrivate() override;

    Ui::ProjectDozorod ui;
    ProjectDozorod* browser;
    // Set by init() or initialise(), whichever comes first; the other then returns without loading
    // the list again.
    bool initialised = false;

    QComboBox* list() const { return ui.projectsComboBox; }
    // An empty combo box has no current data and counts as the hint row, so callers see a negative
    // id rather than 0.
    int currentId() const
    {
        const QVariant id = list()->currentData();
        return id.isValid() ? id.toInt() : addProjectHintId;
    }

    // UniqueConnection makes repeated calls harmless: the slot still runs once for each change of
    // index.
    void connectList()
    {
        connect(list(), QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &ProjectDozorodPrivate::onProjectComboIndexChanged, Qt::UniqueConnection);
    }
    void disconnectList()
    {
        disconnect(list(), QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                   &ProjectDozorodPrivate::onProjectComboIndexChanged);
    }

    // Fills the list anew, keeping the current project when it is still there; shows nothing.
    void reload()
    {
        // clear() and the first addItem() change the current index. With the slot connected, each
        // change would fetch projects and redraw the view, so callers update the view themselves.
        disconnectList();
        // Read before clear(), which discards it.
        const QVariant remembered = list()->currentData();
        list()->clear();
        QList<Quarn::ProjectData> projects = userProjects();
        std::sort(projects.begin(), projects.end(), [](const Quarn::ProjectData& a, const Quarn::ProjectData& b) {
            return QString::localeAwareCompare(a.name(), b.name()) < 0;
        });
        for (const Quarn::ProjectData& project : qAsConst(projects))
            list()->addItem(QIcon(), project.name(), project.projectID());
        // The extra row comes last. Projects "Reef" and "Dune" give the rows Dune, Reef, All;
        // without projects the hint is the only row. onRemoveProject() relies on this order.
        if (projects.isEmpty())
            list()->addItem(addProjectHint(), addProjectHintId);
        else
            list()->addItem(allProjectsName(), allProjectsId);
        if (remembered.isValid()) {
            const int row = list()->findData(remembered);
            // When the remembered project is gone, the current row stays 0, which the first
            // addItem() made current.
            if (row >= 0)
                list()->setCurrentIndex(row);
        }
        connectList();
    }

    // Adding needs an administrator or the feature for creating projects; removing needs a real
    // project and an administrator or its owner. For other users the owner is looked up through
    // the client each time.
    void updateButtons()
    {
        Admin::Server& admin = Admin::Server::instance();
        const bool administrator = admin.isAdministrator();
        ui.addProjectButton->setEnabled(administrator || admin.userHasFeature(Quarn::FeatureCreateProjects));
        const int id = currentId();
        if (id < 0) {
            qCDebug(Browser::lcProjectView) << "no selected project";
            ui.removeProjectButton->setEnabled(false);
        } else if (administrator) {
            ui.removeProjectButton->setEnabled(true);
        } else {
            ui.removeProjectButton->setEnabled(QuarnAPI::client()->getProject(id, false).ownerName()
                                               == Assets::CurrentUser::username());
        }
    }

    // Calls the slot exactly once, even if the row is already current. With the signal connected,
    // a changed row would run it twice. Row -1, a failed search, keeps the current row and shows
    // it again.
    void selectRow(int row)
    {
        disconnectList();
        if (row != -1)
            list()->setCurrentIndex(row);
        connectList();
        onProjectComboIndexChanged(list()->currentIndex());
    }

    // Refills the list and updates the view only when forced or when the selection could not be
    // kept. If project 7 was current and is no longer listed, row 0 becomes current, its data
    // differs from 7 and the slot runs.
    void reselect(bool force)
    {
        const QVariant remembered = list()->currentData();
        reload();
        disconnectList();
        const int row = remembered.isValid() ? list()->findData(remembered) : -1;
        if (row >= 0)
            list()->setCurrentIndex(row);
        connectList();
        if (force || list()->currentData() != remembered)
            onProjectComboIndexChanged(list()->currentIndex());
    }

    void refreshProject(int id)
    {
        reselect(false);
        // Looked up after the refill, because a change of permissions may have taken the project
        // out of this user's list.
        if (list()->findData(id) >= 0)
            ui.projectView->updateProject(QuarnAPI::client()->getProject(id, false));
    }

    // For calls that arrive before the zero timer has run init(): they search the rows, so the
    // list has to be filled first.
    void initialise()
    {
        if (initialised)
            return;
        reload();
        initialised = true;
    }

    // A question whose name comes from the server: shown as plain text.
    static int askToRemove(const QString& name)
    {
        QMessageBox box(
            QMessageBox::Question, ProjectDozorod::tr("Remove Project"),
            ProjectDozorod::tr("Project '%1' contains items.\nAre you sure you want to remove it?").arg(name),
            QMessageBox::Yes | QMessageBox::Cancel);
        box.setTextFormat(Qt::PlainText);
        box.setInformativeText(ProjectDozorod::tr("Removing a project will remove any sequences that are part of it."));
        // Only the label changes. The button keeps its role, so exec() still returns Yes for it,
        // and Cancel when the box is closed with Escape.
        box.button(QMessageBox::Yes)->setText(ProjectDozorod::tr("Remove Project"));
        box.button(QMessageBox::Yes)->setToolTip(ProjectDozorod::tr("Remove the project with its sequences"));
        return box.exec();
    }

    bool handleMessage(const QString& subject, const QVariant& payload) override;

public slots:
    // Fills the list and sets the buttons but loads nothing into the view; that waits for a
    // selection.
    void init()
    {
        if (initialised)
            return;
        reload();
        updateButtons();
        initialised = true;
    }

    void onShowProjectDetails()
    {
        const int id = currentId();
        // Fetched anew, so the dialog starts from the service's record and not from the row's
        // text. The "All" and hint rows give an invalid record, and no dialog opens.
        const Quarn::ProjectData project = id >= 0 ? QuarnAPI::client()->getProject(id, false) : Quarn::ProjectData();
        if (!project.isValid())
            return;
        ProjectDetailsDialog dialog;
        dialog.setProject(project);
        // Accepted alone is not enough, since a read-only or unchanged dialog closes that way too.
        // The refresh goes by id because the name may have been edited.
        if (dialog.exec() == QDialog::Accepted && dialog.wasUpdated())
            refreshProject(dialog.project().projectID());
    }

    void onFilterChanged()
    {
        ui.projectView->setFilter(ui.lineEdit_filter->text(), ui.checkBox_sequences->isChecked(),
                                  ui.checkBox_clips->isChecked(), ui.checkBox_files->isChecked());
    }

    void onAddProject()
    {
        ProjectDetailsDialog dialog;
        dialog.setProject(Quarn::ProjectData());
        // A created project carries its new id, so an invalid record means there is nothing to
        // select.
        if (dialog.exec() != QDialog::Accepted || !dialog.project().isValid())
            return;
        reload();
        const int row = list()->findData(dialog.project().projectID());
        if (row != list()->currentIndex())
            selectRow(row);
    }

    // An unknown name gives row -1, and the current project is shown again. firstTime forces the
    // view to load even if the row is already current, since filling the list shows nothing.
    void setProject(const QString& name, bool firstTime, bool allowRestricted)
    {
        qCDebug(Browser::lcProjectView) << "setProject" << name;
        initialise();
        // Has to come after initialise(), as the check reads the rows of the list.
        if (!allowRestricted && isRestrictedName(name))
            return;
        const int row = list()->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (row != list()->currentIndex() || firstTime)
            selectRow(row);
    }

    void openEntry(const AssetEntry& entry)
    {
        if (entry.projectId < 1)
            return;
        initialise();
        const int row = list()->findData(entry.projectId);
        // The project is brought into the view before the entry is opened in it; if it is already
        // current, the view is not loaded again.
        if (row != list()->currentIndex())
            selectRow(row);
        ui.projectView->openEntry(entry);
    }

    // An empty project is removed without a question. One with items can be removed by an
    // administrator only, after confirming, and its contents are deleted before the project
    // itself. A failed request is logged and ends the removal at that step.
    void onRemoveProject()
    {
        qCDebug(Browser::lcProjectView) << "removeProject";
        const QString name = list()->currentText();
        const int id = currentId();
        if (id < 0) {
            qCDebug(Browser::lcProjectView) << "no selected project";
            return;
        }
        qCDebug(Browser::lcProjectView) << "project to remove:" << name << id;
        Quarn::ProjectData project(name, id);
        const int count = projectItemCount(id);
        if (count != 0) {
            if (!Admin::Server::instance().isAdministrator()) {
                QMessageBox box(QMessageBox::Warning, ProjectDozorod::tr("Remove Project"),
                                ProjectDozorod::tr("Can't remove Project - there are still items in it."),
                                QMessageBox::Ok);
                box.exec();
                return;
            }
            if (askToRemove(name) != QMessageBox::Yes)
                return;
            // Created after the question, so it covers the deletion of the contents and not the
            // time the user takes to answer.
            WaitCursor waiting;
            if (!QuarnAPI::client()->deleteProjectContents(project)) {
                qCWarning(Browser::lcProjectView) << "failed to delete project contents";
                return;
            }
        }
        if (!QuarnAPI::client()->deleteProject(project, false)) {
            qCWarning(Browser::lcProjectView) << "failed to remove project";
            return;
        }
        reload();
        // The last row is "All", so count - 2 is the last project: two projects left make 3 rows
        // and select row 1. With none left there is only the hint row, 1 - 2 is -1 and qMax gives
        // row 0.
        selectRow(qMax(list()->count() - 2, 0));
    }

    // The index is ignored and the current row is read from the list, so the slot can be called by
    // hand as well as by the signal.
    void onProjectComboIndexChanged(int)
    {
        updateButtons();
        const QString text = list()->currentText();
        const int id = currentId();
        const QList<Quarn::ProjectData> projects = userProjects();
        if (id == allProjectsId) {
            ui.projectView->showProjects(projects);
        } else if (id == addProjectHintId) {
            ui.projectView->setProject(Quarn::ProjectData());
        } else {
            // Searches the fresh list by id. If the project is no longer in it, the view keeps
            // what it shows.
            for (const Quarn::ProjectData& project : projects)
                if (project.projectID() == id) {
                    ui.projectView->setProject(project);
                    break;
                }
        }
        // Applied after the content was replaced, so the new project is filtered by the current
        // text and boxes. The signal comes last, when the view is ready for listeners.
        onFilterChanged();
        emit browser->projectChosen(text);
    }

    // Rows are recognised by id and then compared by text, so only the special row now in the list
    // counts: while projects exist, the hint's text is not restricted.
    bool isRestrictedName(const QString& name) const
    {
        for (int row = 0; row < list()->count(); ++row) {
            const int id = list()->itemData(row).toInt();
            if ((id == allProjectsId || id == addProjectHintId) && list()->itemText(row) == name)
                return true;
        }
        return false;
    }
};

ProjectDozorod::ProjectDozorodPrivate::ProjectDozorodPrivate(ProjectDozorod* owner)
    : QObject(owner)
    , browser(owner)
{
    // Has to run before the image paths starting with ":/" below are used, or the pixmaps would be
    // empty.
    initialiseProjectPaneResources();
    ui.setupUi(browser);
    ui.sequencesIcon->setPixmap(QPixmap(QStringLiteral(":/sequences/sequences")));
    const auto images = [](ImageButton* button, const QString& image, const QString& hover, const QString& pressed) {
        button->setImage(QPixmap(image));
        button->setHoverImage(QPixmap(hover));
        button->setPressedImage(QPixmap(pressed));
    };
    images(ui.addProjectButton, QStringLiteral(":/buttons/add"), QStringLiteral(":/buttons/add_hover"),
           QStringLiteral(":/buttons/add_on"));
    images(ui.removeProjectButton, QStringLiteral(":/buttons/remove"), QStringLiteral(":/buttons/remove_hover"),
           QStringLiteral(":/buttons/remove_on"));
    images(ui.settingsButton, QStringLiteral(":/icons/cogs"), QStringLiteral(":/icons/cogs_hover"),
           QStringLiteral(":/icons/cogs_on"));
    // A view does not take ownership of its delegate, so the private object is made its parent.
    ui.projectView->setItemDelegate(new ProjectModelItemDelegate(this));
    ui.projectView->header()->hide();

    connect(ui.projectView, &ProjectView::entryChosen, browser, &ProjectDozorod::entryChosen);
    connect(ui.projectView, &ProjectView::createRestoreJob, browser, &ProjectDozorod::createRestoreJob);
    connect(ui.addProjectButton, &QPushButton::clicked, this, &ProjectDozorodPrivate::onAddProject);
    connect(ui.removeProjectButton, &QPushButton::clicked, this, &ProjectDozorodPrivate::onRemoveProject);
    connectList();
    connect(ui.settingsButton, &QPushButton::clicked, this, &ProjectDozorodPrivate::onShowProjectDetails);
    connect(ui.lineEdit_filter, &QLineEdit::textEdited, this, &ProjectDozorodPrivate::onFilterChanged);
    for (QCheckBox* box : {ui.checkBox_sequences, ui.checkBox_clips, ui.checkBox_files})
        connect(box, &QCheckBox::clicked, this, &ProjectDozorodPrivate::onFilterChanged);
    // Registered once the widgets exist, because handling a message changes the list and the view.
    SystemMessageHandler::systemMessages()->addHandler(this);
    // Puts off the first requests until the event loop runs, so construction does not wait for
    // them. Having this object as context cancels the call if the pane is destroyed first.
    QTimer::singleShot(0, this, &ProjectDozorodPrivate::init);
}

ProjectDozorod::ProjectDozorodPrivate::~ProjectDozorodPrivate()
{
    // Without this the message handler would keep a pointer to a destroyed object.
    SystemMessageHandler::systemMessages()->removeHandler(this);
}

// Returns true for a message it acted on, false for other subjects and unusable payloads. The
// payload must be a map with a name; all subjects but "project:added" also need an id above 0.
bool ProjectDozorod::ProjectDozorodPrivate::handleMessage(const QString& subject, const QVariant& payload)
{
    static const QStringList subjects{QStringLiteral("project:added"), QStringLiteral("project:removed"),
                                      QStringLiteral("project:metadata:changed"),
                                      QStringLiteral("project:permissions:changed")};
    if (!subjects.contains(subject))
        return false;
    if (payload.type() != QVariant::Map) {
        qCWarning(Browser::lcProjectView) << "ProjectDozorod::handleMessage: payload is no map:" << subject;
        return false;
    }
    const QVariantMap map = payload.toMap();
    const QString name = map.value(QStringLiteral("name")).toString();
    if (name.isEmpty()) {
        qCWarning(Browser::lcProjectView) << "ProjectDozorod::handleMessage: project name wasn't specified" << subject;
        return false;
    }
    bool idOk = false;
    // A missing or non-numeric id leaves idOk false.
    const int id = map.value(QStringLiteral("project_id")).toInt(&idOk);
    if (subject != QLatin1String("project:added") && (!idOk || id <= 0)) {
        qCWarning(Browser::lcProjectView) << "ProjectDozorod::handleMessage: no valid project id:" << subject;
        return false;
    }
    if (subject == QLatin1String("project:added")) {
        reload();
        // The view needs a new row only while it shows all projects. The project is matched by
        // name, since this message may come without an id.
        if (currentId() == allProjectsId) {
            for (const Quarn::ProjectData& project : userProjects())
                if (project.name() == name && project.isVisibleTo(Assets::CurrentUser::username()))
                    ui.projectView->addProject(project);
        }
        return true;
    }
    if (subject == QLatin1String("project:removed")) {
        reload();
        // The project is gone from the service: its row goes too, with no server call.
        if (list()->findData(id) < 0) {
            ui.projectView->removeProject(Quarn::ProjectData(name, id));
            reselect(false);
        }
        return true;
    }
    // Reached by the two "changed" subjects: both refill the list, for a new name or new rights,
    // and then update that one project in the view.
    refreshProject(id);
    return true;
}

ProjectDozorod::ProjectDozorod(QWidget* parent, Qt::WindowFlags flags)
    : AbstractProjectDozorod(parent, flags)
    , d(std::make_unique<ProjectDozorodPrivate>(this))
{
    zoomWidget = d->ui.projectView;
}

ProjectDozorod::~ProjectDozorod()
{
    // Leaves the unique_ptr as the only owner. It deletes the private object while the pane's
    // widgets still exist, as those go later with the base class.
    d->setParent(nullptr);
}

// This is the text of the row, so it can also be "All" or the hint; compare with allProjectsName()
// and addProjectHint() where a real project is needed.
QString ProjectDozorod::currentProjectName() const
{
    return d->list()->currentText();
}

QList<AssetEntry> ProjectDozorod::selectedEntries() const
{
    return d->ui.projectView->selectedEntries();
}

bool ProjectDozorod::refresh()
{
    // Forced, so the view is loaded again even if the selection stays the same.
    d->reselect(true);
    return true;
}

ProjectView* ProjectDozorod::view() const
{
    return d->ui.projectView;
}

// Translated text, used both as the row's label and as a name that setProject() refuses unless
// restricted names are allowed.
QString ProjectDozorod::allProjectsName()
{
    return tr("All");
}

QString ProjectDozorod::addProjectHint()
{
    return tr("Click '+' to add:");
}

void ProjectDozorod::setProject(const QString& project, bool firstTime, bool allowRestrictedName)
{
    d->setProject(project, firstTime, allowRestrictedName);
}

// The shorter overloads refuse the names of the special rows; showing all projects this way takes
// the three-argument form.
void ProjectDozorod::setProject(const QString& project, bool firstTime)
{
    d->setProject(project, firstTime, false);
}

void ProjectDozorod::setProject(const QString& project)
{
    d->setProject(project, false, false);
}

// Entries that are invalid or lack a valid sequence are ignored without a sign, as are those with
// a project id below 1 further on.
void ProjectDozorod::openEntryInProject(const AssetEntry& entry)
{
    if (entry.isValid() && entry.hasValidSequence())
        d->openEntry(entry);
}

#include "ProjectDozorod.moc"
