/*
 * Shows a project record in a form and writes the user's changes to the metadata service.
 * setProject() copies the record into the private object and fills the controls and the two user
 * lists from it; clicks on the access radio buttons go through applyGroupRule(), which sets a
 * list's ticks and its button. accept() takes the opposite path, from the controls into the same
 * record, then creates or updates the project depending on whether that record is valid. The
 * static functions hold the name, access and read-only rules and need no dialog, just their
 * arguments.
 */
#include "browser/projects/view/ProjectDetailsDialog.h"

#include "assets/user/CurrentUser.h"
#include "browser/BrowserLogging.h"
#include "core/image/Thumbnails.h"
#include "records/user/UserData.h"
#include "rpc/session/AdminSession.h"
#include "services/json/FailureWords.h"
#include "services/json/JSONClient.h"
#include "services/metadata/QuarnAPI.h"
#include "ui_ProjectDetailsDialog.h"
#include "widgets/general/ControlTexts.h"
#include "widgets/general/WarningIcon.h"
#include "widgets/metadata/UsersModel.h"

#include <QtCore/QSortFilterProxyModel>
#include <QtCore/QTimer>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <utility>

namespace {

// The service's own account, which owns nothing a user would pick.
const QString serviceAccountName = QStringLiteral("corvanel");

} // namespace

// Holds the widgets, the record and the slots. It is a QObject so that it can receive signals and
// parent the list models; since its Q_OBJECT stands in a .cpp file, the .moc include at the end of
// the file has to stay.
class ProjectDetailsDialog::ProjectDetailsDialogPrivate : public QObject
{
    Q_OBJECT

public:
    explicit ProjectDetailsDialogPrivate(ProjectDetailsDialog* owner);

    ProjectDetailsDialog* dialog;
    Ui::ProjectDetailsDialog ui;
    // The copy being edited. accept() writes the form into it before sending, so after a failed
    // request it already holds what the user entered.
    Quarn::ProjectData project;
    // Set only by a successful update. Creating a project, closing a read-only view or pressing OK
    // with nothing changed leaves it false.
    bool updated = false;
    // Fetched once, in the constructor. The name check compares against this snapshot, so a
    // project added elsewhere while the dialog is open is not in it.
    QStringList projectNames;
    QTimer nameTimer;
    WarningIcon* nameWarning = nullptr;
    // The two models and their sorting proxies stay null until setProject() first runs, which is
    // why the slots and accept() test the model pointers.
    QSortFilterProxyModel* viewersSort = nullptr;
    UsersModel* viewers = nullptr;
    QSortFilterProxyModel* editorsSort = nullptr;
    UsersModel* editors = nullptr;
    // True while setProject() fills the form. The name slots and accept() return at once during
    // that time, so a half-filled form is neither checked nor saved.
    bool loading = false;

    bool readOnlyView() const
    {
        return ProjectDetailsDialog::isReadOnlyView(project, Assets::CurrentUser::username(),
                                                    Admin::Server::instance().isAdministrator());
    }

    // A users list over its own model, sorted by name.
    UsersModel* fillUsers(QListView* list, QSortFilterProxyModel*& sort, UsersModel* old,
                          const QList<Quarn::UserData>& users, const QStringList& selected)
    {
        // Both new objects have this private object as parent, so the last pair is deleted with
        // the dialog; earlier pairs are deleted below on each refill.
        auto* model = new UsersModel(this);
        model->setUsers(users);
        model->setSelectedUserNames(selected);
        model->setCheckable(false);
        auto* proxy = new QSortFilterProxyModel(this);
        // Sorts again whenever the source model changes, so the order holds without another call
        // to sort().
        proxy->setDynamicSortFilter(true);
        proxy->setSortLocaleAware(true);
        proxy->setSourceModel(model);
        proxy->sort(0, Qt::AscendingOrder);
        list->setModel(proxy);
        // The view has its new proxy by now, so it no longer refers to the old pair. On the first
        // call both pointers are null and delete does nothing.
        delete sort;
        delete old;
        // A reference to the caller's field, so the proxy is stored here, while the model is
        // returned for the caller to store.
        sort = proxy;
        return model;
    }

    // "Anyone" takes no list; otherwise an empty list starts with every user to tick.
    static void applyGroupRule(bool anyone, const QStringList& names, UsersModel* model, QPushButton* button)
    {
        // The names come from the stored record, not from the ticks in the list. With members
        // "ana" and "ben", choosing "Selected" ticks those two and leaves the list locked behind
        // "Edit"; with no members the list opens for ticking at once and the button reads "Done".
        if (anyone) {
            model->setCheckable(false);
            model->setSelectedUserNames({});
        } else if (names.isEmpty()) {
            model->setCheckable(true);
        } else {
            model->setCheckable(false);
            model->setSelectedUserNames(names);
        }
        // This enables the button whenever "Anyone" is off, with no regard to a read-only view;
        // setProject() has to disable it again afterwards.
        button->setEnabled(!anyone);
        setListButtonText(model, button);
    }

    // The text is derived from the model's mode, so it has to be called after each setCheckable()
    // to keep button and list in step.
    static void setListButtonText(const UsersModel* model, QPushButton* button)
    {
        button->setText(model->isCheckable() ? QStringLiteral("Done") : QStringLiteral("Edit"));
    }

    // The dialog stays open with the user's input; why follows in words, as plain text.
    void reportFailure(const QString& text)
    {
        qCWarning(Browser::lcProjectView)
            << "ProjectDetailsDialog::accept:" << text << Util::JSONClient::lastErrorMessage();
        // The text is put together before exec() starts its own event loop, so requests made while
        // the box is open can't change the reason shown.
        QMessageBox box(QMessageBox::Warning, ProjectDetailsDialog::tr("Project Details"),
                        Services::withLastFailure(text), QMessageBox::Ok, dialog);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }

    // One button both opens and closes the ticking: "Edit" makes the list checkable, "Done" locks
    // it again. The ticks stay in the model and reach the record only in accept().
    static void toggleList(UsersModel* model, QPushButton* button)
    {
        if (!model)
            return;
        model->setCheckable(!model->isCheckable());
        setListButtonText(model, button);
    }

public slots:
    // Starting a running timer restarts it, so the check waits for a pause in typing: with keys at
    // 0, 200 and 400 ms it runs once, at about 900 ms.
    void onProjectNameEdited(const QString&)
    {
        if (!loading)
            nameTimer.start();
    }

    void onCheckProjectName()
    {
        if (loading)
            return;
        // An empty message means the name may be used, so this line also clears an earlier
        // warning.
        nameWarning->setText(ProjectDetailsDialog::nameCheckMessage(ui.lineEdit_name->text(), project, projectNames));
    }

    // Runs on a click and also by a direct call from setProject(), because setChecked() on a radio
    // button does not emit the group's idClicked.
    void onViewGroupClicked()
    {
        if (viewers)
            applyGroupRule(ui.radioButton_view_anyone->isChecked(), project.members(), viewers, ui.button_view_users);
    }

    void onEditGroupClicked()
    {
        if (editors)
            applyGroupRule(ui.radioButton_edit_anyone->isChecked(), project.editors(), editors, ui.button_edit_users);
    }

    void onEditUsersViewClicked() { toggleList(viewers, ui.button_view_users); }
    void onEditUsersEditClicked() { toggleList(editors, ui.button_edit_users); }
};

ProjectDetailsDialog::ProjectDetailsDialogPrivate::ProjectDetailsDialogPrivate(ProjectDetailsDialog* owner)
    : QObject(owner)
    , dialog(owner)
{
    ui.setupUi(dialog);
    // The dialog's tr() is named in full because this class has its own Q_OBJECT: a bare tr()
    // would look for translations under the private class's context.
    dialog->setWindowTitle(ProjectDetailsDialog::tr("Project Details"));
    ui.label_name->setBuddy(ui.lineEdit_name);
    ui.label_owner->setBuddy(ui.comboBox_owner);
    ui.label_description->setBuddy(ui.plainTextEdit_description);
    // The form's controls as a screen reader says them: the two groups' buttons read alike.
    const std::pair<QWidget*, Widgets::ControlTexts> explained[] = {
        {ui.lineEdit_name,
         {nullptr, QT_TRANSLATE_NOOP("ProjectDetailsDialog", "The project's name; it must be unique")}},
        {ui.comboBox_owner, {nullptr, QT_TRANSLATE_NOOP("ProjectDetailsDialog", "The user who owns the project")}},
        {ui.radioButton_view_anyone,
         {QT_TRANSLATE_NOOP("ProjectDetailsDialog", "Anyone may view"),
          QT_TRANSLATE_NOOP("ProjectDetailsDialog", "Every user may see the project")}},
        {ui.radioButton_view_selected,
         {QT_TRANSLATE_NOOP("ProjectDetailsDialog", "Selected users may view"),
          QT_TRANSLATE_NOOP("ProjectDetailsDialog", "Only the users ticked in the list may see the project")}},
        {ui.listView_view_users,
         {QT_TRANSLATE_NOOP("ProjectDetailsDialog", "Users who may view"),
          QT_TRANSLATE_NOOP("ProjectDetailsDialog", "The users who may see the project")}},
        {ui.button_view_users,
         {QT_TRANSLATE_NOOP("ProjectDetailsDialog", "Choose viewers"),
          QT_TRANSLATE_NOOP("ProjectDetailsDialog", "Tick the users who may see the project; press again when done")}},
        {ui.radioButton_edit_anyone,
         {QT_TRANSLATE_NOOP("ProjectDetailsDialog", "Anyone may modify"),
          QT_TRANSLATE_NOOP("ProjectDetailsDialog", "Every user may change the project")}},
        {ui.radioButton_edit_selected,
         {QT_TRANSLATE_NOOP("ProjectDetailsDialog", "Selected users may modify"),
          QT_TRANSLATE_NOOP("ProjectDetailsDialog", "Only the users ticked in the list may change the project")}},
        {ui.listView_edit_users,
         {QT_TRANSLATE_NOOP("ProjectDetailsDialog", "Users who may modify"),
          QT_TRANSLATE_NOOP("ProjectDetailsDialog", "The users who may change the project")}},
        {ui.button_edit_users,
         {QT_TRANSLATE_NOOP("ProjectDetailsDialog", "Choose editors"),
          QT_TRANSLATE_NOOP("ProjectDetailsDialog",
                            "Tick the users who may change the project; press again when "
                            "done")}},
        {ui.plainTextEdit_description,
         {nullptr, QT_TRANSLATE_NOOP("ProjectDetailsDialog", "What the project is about")}},
        {ui.label_thumbnail,
         {QT_TRANSLATE_NOOP("ProjectDetailsDialog", "Project image"),
          QT_TRANSLATE_NOOP("ProjectDetailsDialog",
                            "The project's picture: drop an image here or click to choose "
                            "one")}},
        {ui.buttonBox->button(QDialogButtonBox::Ok),
         {nullptr, QT_TRANSLATE_NOOP("ProjectDetailsDialog", "Store the project's details and close")}},
    };
    // The strings above are only marked for translation. The context passed here has to be the one
    // they were marked with, or a lookup would not find them.
    for (const auto& [control, texts] : explained)
        Widgets::applyControlTexts(control, "ProjectDetailsDialog", texts);
    nameWarning = new WarningIcon(ui.lineEdit_name);
    nameWarning->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    projectNames = QuarnAPI::client()->getProjectNames();
    nameTimer.setSingleShot(true);
    nameTimer.setInterval(500);
    // textEdited reports the user's typing only; setText() in setProject() does not emit it.
    connect(ui.lineEdit_name, &QLineEdit::textEdited, this, &ProjectDetailsDialogPrivate::onProjectNameEdited);
    connect(&nameTimer, &QTimer::timeout, this, &ProjectDetailsDialogPrivate::onCheckProjectName);
    connect(ui.buttonGroup_view, &QButtonGroup::idClicked, this, &ProjectDetailsDialogPrivate::onViewGroupClicked);
    connect(ui.buttonGroup_edit, &QButtonGroup::idClicked, this, &ProjectDetailsDialogPrivate::onEditGroupClicked);
    connect(ui.button_view_users, &QPushButton::clicked, this, &ProjectDetailsDialogPrivate::onEditUsersViewClicked);
    connect(ui.button_edit_users, &QPushButton::clicked, this, &ProjectDetailsDialogPrivate::onEditUsersEditClicked);
}

ProjectDetailsDialog::ProjectDetailsDialog(QWidget* parent)
    : QDialog(parent)
    , d(std::make_unique<ProjectDetailsDialogPrivate>(this))
{}

ProjectDetailsDialog::~ProjectDetailsDialog()
{
    // The private object has two owners, its QObject parent and the unique_ptr. Detaching it
    // leaves the pointer as the only one; it deletes the object before the QDialog base deletes
    // the child widgets.
    d->setParent(nullptr);
}

// Can be called again for another record: the combo box is cleared and the list models are
// replaced. The loading flag spans the whole function.
void ProjectDetailsDialog::setProject(const Quarn::ProjectData& project)
{
    Ui::ProjectDetailsDialog& ui = d->ui;
    d->loading = true;
    d->project = project;
    ui.lineEdit_name->setText(project.name());

    QList<Quarn::UserData> users = QuarnAPI::client()->getAllUsersBasicDetails();
    // Removed before the combo box and both lists are filled, so the service account can be chosen
    // neither as owner nor as viewer or editor.
    users.erase(std::remove_if(users.begin(), users.end(),
                               [](const Quarn::UserData& user) { return user.username() == serviceAccountName; }),
                users.end());
    ui.comboBox_owner->clear();
    // The blank first row stands for "no owner": a valid record with an empty owner name matches
    // it and selects row 0. An owner who is not in the list gives -1, which leaves nothing
    // selected.
    ui.comboBox_owner->addItem(QString());
    for (const Quarn::UserData& user : qAsConst(users))
        ui.comboBox_owner->addItem(user.username());
    const QString owner = project.isValid() ? project.ownerName() : Assets::CurrentUser::username();
    ui.comboBox_owner->setCurrentIndex(ui.comboBox_owner->findText(owner, Qt::MatchExactly | Qt::MatchCaseSensitive));

    ui.radioButton_view_anyone->setChecked(project.isPublic());
    ui.radioButton_view_selected->setChecked(!project.isPublic());
    ui.radioButton_edit_anyone->setChecked(!project.isReadOnly());
    ui.radioButton_edit_selected->setChecked(project.isReadOnly());
    ui.plainTextEdit_description->setPlainText(project.description());
    if (!project.thumbnail().isEmpty())
        ui.label_thumbnail->setImage(QPixmap::fromImage(QuarnAPI::client()->getThumbnail(project.thumbnail())));

    qCDebug(Browser::lcProjectView) << "setting members:" << project.members();
    d->viewers = d->fillUsers(ui.listView_view_users, d->viewersSort, d->viewers, users, project.members());
    d->editors = d->fillUsers(ui.listView_edit_users, d->editorsSort, d->editors, users, project.editors());

    const bool readOnly = d->readOnlyView();
    // Text fields are made read-only rather than disabled, so their content can still be selected
    // and copied; the other controls have no such mode and are disabled.
    ui.lineEdit_name->setReadOnly(readOnly);
    ui.plainTextEdit_description->setReadOnly(readOnly);
    for (QWidget* widget : std::initializer_list<QWidget*>{
             ui.label_thumbnail, ui.comboBox_owner, ui.radioButton_view_anyone, ui.radioButton_view_selected,
             ui.radioButton_edit_anyone, ui.radioButton_edit_selected, ui.button_view_users, ui.button_edit_users})
        widget->setEnabled(!readOnly);

    // Brings the lists and buttons in line with the radio buttons set above. The models have to
    // exist by now, or the slots would do nothing.
    d->onViewGroupClicked();
    d->onEditGroupClicked();
    // Has to follow the two calls above, which enable a button again when its group is set to
    // selected users.
    if (readOnly) {
        ui.button_view_users->setEnabled(false);
        ui.button_edit_users->setEnabled(false);
    }
    d->loading = false;
}

Quarn::ProjectData ProjectDetailsDialog::project() const
{
    return d->project;
}

bool ProjectDetailsDialog::wasUpdated() const
{
    return d->updated;
}

// The order of the tests matters: a project's own unchanged name is accepted before the list is
// searched, as it would be found there. For project "Reef" with the names "Reef" and "Dune", "
// Reef " is trimmed and accepted, while "dune" is reported as taken.
QString ProjectDetailsDialog::nameCheckMessage(const QString& typed, const Quarn::ProjectData& project,
                                               const QStringList& projectNames)
{
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return tr("Project name can not be empty");
    if (name == tr("All"))
        return tr("Invalid Project name");
    if (project.isValid() && name == project.name())
        return QString();
    if (projectNames.contains(name, Qt::CaseInsensitive))
        return tr("There is already a project called '%1'").arg(name);
    return QString();
}

// With owner "ana", the user "ben" only looks, unless he is an administrator. A new record and one
// without an owner can be edited by anyone; names are compared with regard to letter case.
bool ProjectDetailsDialog::isReadOnlyView(const Quarn::ProjectData& project, const QString& user, bool administrator)
{
    return project.isValid() && !project.ownerName().isEmpty() && !administrator && project.ownerName() != user;
}

void ProjectDetailsDialog::applyAccess(Quarn::ProjectData& project, bool viewAnyone, const QStringList& viewers,
                                       bool editAnyone, const QStringList& editors)
{
    project.setPublic(viewAnyone);
    project.setReadOnly(!editAnyone);
    // Someone who may change a project must also see it, so editors join the members: viewers
    // "ana" with editors "ben" and "ana" give members "ana", "ben". The merge skips names already
    // present and matters only when viewing is restricted.
    QStringList members = viewers;
    for (const QString& editor : editors)
        if (!members.contains(editor))
            members << editor;
    if (viewAnyone) {
        project.setMembers({});
    } else {
        qCDebug(Browser::lcProjectView) << "getting viewers:" << project.members();
        project.setMembers(members);
    }
    if (!editAnyone) {
        qCDebug(Browser::lcProjectView) << "getting editors:" << project.editors();
        project.setEditors(editors);
    } else {
        project.setEditors({});
    }
}

void ProjectDetailsDialog::accept()
{
    if (d->loading)
        return;
    // Closes as Accepted without touching the record or the service, so callers have to ask
    // wasUpdated() to learn whether anything was stored.
    if (d->readOnlyView()) {
        QDialog::accept();
        return;
    }
    Ui::ProjectDetailsDialog& ui = d->ui;
    Quarn::ProjectData& project = d->project;
    project.setName(ui.lineEdit_name->text().trimmed());
    const QPixmap chosen = ui.label_thumbnail->changedImage();
    // A null image means no new picture was chosen; the record then keeps its thumbnail.
    if (!chosen.isNull())
        project.setThumbnailImage(scaleThumbnail(chosen.toImage()));
    project.setOwnerName(ui.comboBox_owner->currentText());
    project.setDescription(ui.plainTextEdit_description->toPlainText());
    applyAccess(project, ui.radioButton_view_anyone->isChecked(),
                d->viewers ? d->viewers->selectedUserNames() : QStringList(), ui.radioButton_edit_anyone->isChecked(),
                d->editors ? d->editors->selectedUserNames() : QStringList());

    // An invalid record is one the service has not stored yet. If creating fails and it stays
    // invalid, the next OK tries to create it again.
    if (!project.isValid()) {
        if (QuarnAPI::client()->createProject(project))
            QDialog::accept();
        else
            d->reportFailure(tr("The project could not be created."));
        return;
    }
    // Nothing was changed, so the dialog closes without a request.
    if (!project.hasSetFields()) {
        QDialog::accept();
        return;
    }
    if (QuarnAPI::client()->updateProject(project)) {
        d->updated = true;
        QDialog::accept();
    } else {
        d->reportFailure(tr("The project could not be saved."));
    }
}

#include "ProjectDetailsDialog.moc"
