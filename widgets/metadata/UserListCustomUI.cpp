/*
 * Edits a list of user names, or the marker for everyone, through a check box, a list and an
 * Edit/Done button. UsersModel holds the current selection and whether it can be ticked, while
 * m_names holds the names to restore after a public spell. User actions update both and then emit
 * valueChanged; setValue() updates them silently.
 */
#include "widgets/metadata/UserListCustomUI.h"

#include "services/metadata/QuarnAPI.h"
#include "widgets/WidgetsLogging.h"
#include "widgets/metadata/UsersModel.h"

#include <QtCore/QSortFilterProxyModel>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

namespace {

// Travels in the same list as the user names, so setValue() has to take it out before the names
// reach the model.
const QString publicMarker = QStringLiteral("_public_");
// The system's built-in account, which no field is shared with.
const QString builtInUserName = QStringLiteral("corvanel");

} // namespace

UserListCustomUI::UserListCustomUI(QObject* parent)
    : CustomUIWidget(new QWidget, parent)
{
    QWidget* panel = widget();
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_isPublic = new QCheckBox(tr("Is Public"), panel);
    layout->addWidget(m_isPublic);
    m_list = new QListView(panel);
    layout->addWidget(m_list);
    auto* row = new QHBoxLayout;
    m_edit = new QPushButton(panel);
    row->addWidget(m_edit);
    row->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(row);

    QList<Quarn::UserData> users;
    for (const Quarn::UserData& user : QuarnAPI::client()->getAllUsersBasicDetails()) {
        qCDebug(Widgets::lcEditors) << "user:" << user.username();
        if (user.username() != builtInUserName)
            users.append(user);
    }
    m_users = new UsersModel(this);
    m_users->setUsers(users);
    // Sorts only what the list shows; selectedUserNames() is read from the source model and keeps
    // its own order.
    auto* sorted = new QSortFilterProxyModel(this);
    sorted->setDynamicSortFilter(true);
    sorted->setSortLocaleAware(true);
    sorted->setSourceModel(m_users);
    sorted->sort(0, Qt::AscendingOrder);
    m_list->setModel(sorted);

    // clicked, unlike toggled, does not fire for setChecked(), so setValue() does not announce a
    // change.
    connect(m_isPublic, &QCheckBox::clicked, this, &UserListCustomUI::onIsPublicClicked);
    connect(m_edit, &QPushButton::clicked, this, &UserListCustomUI::onEditUsersClicked);
    updatePanel();
}

QVariant UserListCustomUI::value() const
{
    if (!widget())
        return QVariant();
    if (m_isPublic->isChecked())
        return QStringList{publicMarker};
    return m_users->selectedUserNames();
}

void UserListCustomUI::setValue(const QVariant& value)
{
    if (!widget())
        return;
    m_names = value.toStringList();
    m_isPublic->setChecked(m_names.contains(publicMarker));
    m_names.removeAll(publicMarker);
    updatePanel();
}

// Brings the panel in line with the check box. While it is ticked the model's selection is left
// untouched; otherwise m_names replaces it, so callers must bring m_names up to date first.
void UserListCustomUI::updatePanel()
{
    const bool isPublic = m_isPublic->isChecked();
    m_list->setVisible(!isPublic);
    m_edit->setVisible(!isPublic);
    if (!isPublic)
        m_users->setSelectedUserNames(m_names);
    m_edit->setEnabled(!isPublic);
    m_edit->setText(m_users->isCheckable() ? tr("Done") : tr("Edit"));
}

// Ticking saves the model's selection, including ticks not yet confirmed with Done. Unticking with
// no names to restore opens the list for ticking at once, as it would otherwise be empty.
void UserListCustomUI::onIsPublicClicked()
{
    // The names chosen so far come back when the box is unticked again.
    if (m_isPublic->isChecked())
        m_names = m_users->selectedUserNames();
    else if (m_names.isEmpty())
        m_users->setCheckable(true);
    updatePanel();
    emit valueChanged();
}

void UserListCustomUI::onEditUsersClicked()
{
    const bool checkable = !m_users->isCheckable();
    m_users->setCheckable(checkable);
    m_edit->setText(checkable ? tr("Done") : tr("Edit"));
    // Only leaving the edit mode stores the names and reports a change; value() already sees each
    // tick before that.
    if (!checkable) {
        m_names = m_users->selectedUserNames();
        emit valueChanged();
    }
}
