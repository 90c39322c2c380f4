/*
 * Builds the login form in code and runs the common part of a login. accept() stores the outcome
 * of validate(); on success it saves the credentials and closes the dialog, otherwise it can move
 * the focus to the field concerned. Derived dialogs extend validate() and loadCredentials(), react
 * to clusterChosen() and steer the form through the setters. The cluster list and the combo box
 * share their indexes, so setClusters() fills both together. Code that changes the box blocks its
 * signal, which leaves the signal to the user's own choices.
 */
#include "app/login/LoginDialog.h"

#include "app/AppLogging.h"
#include "assets/user/CurrentUser.h"
#include "core/settings/Settings.h"
#include "core/util/BuildInfo.h"
#include "services/login/PasswordKeyring.h"
#include "services/login/RememberedLogin.h"
#include "services/metadata/QuarnAPI.h"
#include "widgets/general/ControlTexts.h"

#include <QtCore/QLocale>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

#include <utility>

class LoginDialog::LoginDialogPrivate : public QObject
{
public:
    explicit LoginDialogPrivate(LoginDialog* dialog);

    void buildForm();
    void resizeRowGap();
    Services::PasswordKeyring& keyring();

    LoginDialog* q;
    QLabel* usernameLabel = nullptr;
    QLineEdit* username = nullptr;
    QLabel* passwordLabel = nullptr;
    QLineEdit* password = nullptr;
    QLabel* message = nullptr;
    QLabel* addressLabel = nullptr;
    QLineEdit* address = nullptr;
    QLabel* clusterLabel = nullptr;
    QComboBox* cluster = nullptr;
    // Spacer below the address and server group rows, kept so that resizeRowGap() can collapse it.
    QSpacerItem* rowGap = nullptr;
    QGridLayout* grid = nullptr;
    QLabel* download = nullptr;
    QCheckBox* rememberMe = nullptr;
    QLabel* buildID = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    // Entry i belongs to item i of the combo box, which shows only the name; currentCluster()
    // depends on this.
    QList<Cluster> clusters;
    // What the last validate() returned; isValidated() compares it with Accepted.
    int result = 0;
    std::unique_ptr<Services::PasswordKeyring> ownKeyring;

    void onClusterCurrentIndexChanged(int index);
    void onLinkActivated(const QString& link);
};

LoginDialog::LoginDialogPrivate::LoginDialogPrivate(LoginDialog* dialog)
    : QObject(dialog)
    , q(dialog)
{}

void LoginDialog::LoginDialogPrivate::buildForm()
{
    q->resize(255, 250);
    auto* layout = new QVBoxLayout(q);
    grid = new QGridLayout;

    auto lineEdit = [this](const char* name) {
        auto* edit = new QLineEdit(q);
        edit->setObjectName(QLatin1String(name));
        edit->setMinimumWidth(150);
        edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return edit;
    };
    auto label = [this](const char* name, const QString& text, QWidget* buddy) {
        auto* widget = new QLabel(text, q);
        widget->setObjectName(QLatin1String(name));
        widget->setBuddy(buddy);
        return widget;
    };

    username = lineEdit("username");
    usernameLabel = label("usernameLabel_2", tr("&Username:"), username);
    password = lineEdit("password");
    password->setEchoMode(QLineEdit::Password);
    passwordLabel = label("passwordLabel", tr("Pass&word:"), password);
    message = new QLabel(q);
    message->setObjectName(QStringLiteral("message"));
    message->setWordWrap(true);
    message->setTextFormat(Qt::AutoText);
    QSizePolicy messagePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    messagePolicy.setVerticalStretch(1);
    message->setSizePolicy(messagePolicy);
    address = lineEdit("address");
    addressLabel = label("address_label", tr("IP Address:"), address);
    cluster = new QComboBox(q);
    cluster->setObjectName(QStringLiteral("cluster"));
    cluster->setMinimumWidth(150);
    clusterLabel = label("cluster_label", tr("Server Group:"), cluster);
    rowGap = new QSpacerItem(17, 6, QSizePolicy::Minimum, QSizePolicy::Fixed);

    grid->addWidget(usernameLabel, 0, 0);
    grid->addWidget(username, 0, 1);
    grid->addWidget(passwordLabel, 1, 0);
    grid->addWidget(password, 1, 1);
    grid->addWidget(message, 2, 0, 1, 2);
    grid->addItem(new QSpacerItem(0, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), 3, 1);
    grid->addWidget(addressLabel, 4, 0);
    grid->addWidget(address, 4, 1);
    grid->addWidget(clusterLabel, 5, 0);
    grid->addWidget(cluster, 5, 1);
    grid->addItem(rowGap, 6, 1);
    layout->addLayout(grid);

    download = new QLabel(QStringLiteral("placeholder"), q);
    download->setObjectName(QStringLiteral("download"));
    // With this off the label emits linkActivated instead of opening the link itself, so
    // onLinkActivated() can also close the dialog.
    download->setOpenExternalLinks(false);
    download->setTextFormat(Qt::RichText);
    layout->addWidget(download);
    layout->addItem(new QSpacerItem(17, 6, QSizePolicy::Minimum, QSizePolicy::Fixed));
    rememberMe = new QCheckBox(tr("Remember Login"), q);
    rememberMe->setObjectName(QStringLiteral("remember_me"));
    layout->addWidget(rememberMe);
    auto* lastRow = new QHBoxLayout;
    buildID = new QLabel(q);
    buildID->setObjectName(QStringLiteral("buildID"));
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, q);
    buttonBox->setObjectName(QStringLiteral("loginButtons"));
    lastRow->addWidget(buildID);
    lastRow->addWidget(buttonBox);
    layout->addLayout(lastRow);

    // The form's controls with their tool tips; the server group's is its address once one is set.
    const std::pair<QWidget*, Widgets::ControlTexts> explained[] = {
        {username, {nullptr, QT_TRANSLATE_NOOP("LoginDialog", "Your user name on the cluster")}},
        {password, {nullptr, QT_TRANSLATE_NOOP("LoginDialog", "Your password; it is not shown as you type")}},
        {address,
         {nullptr,
          QT_TRANSLATE_NOOP("LoginDialog",
                            "The admin server's host name or IP address, when it is not "
                            "found by itself")}},
        {cluster, {nullptr, QT_TRANSLATE_NOOP("LoginDialog", "The server group to log in to")}},
        {rememberMe,
         {nullptr,
          QT_TRANSLATE_NOOP("LoginDialog",
                            "Remember the user name and password on this computer for the "
                            "next login")}},
        {buttonBox->button(QDialogButtonBox::Ok),
         {nullptr, QT_TRANSLATE_NOOP("LoginDialog", "Log in with this user name and password")}},
        {buttonBox->button(QDialogButtonBox::Cancel),
         {nullptr, QT_TRANSLATE_NOOP("LoginDialog", "Close the program without logging in")}},
    };
    for (const auto& [control, texts] : explained)
        Widgets::applyControlTexts(control, "LoginDialog", texts);

    QWidget::setTabOrder(username, password);
    QWidget::setTabOrder(password, buttonBox);
    connect(buttonBox, &QDialogButtonBox::accepted, q, &LoginDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, q, &LoginDialog::reject);
    connect(cluster, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &LoginDialogPrivate::onClusterCurrentIndexChanged);
    connect(download, &QLabel::linkActivated, this, &LoginDialogPrivate::onLinkActivated);
}

void LoginDialog::LoginDialogPrivate::resizeRowGap()
{
    // isHidden() is used because isVisible() is false for every child until the dialog itself is
    // shown, and this already runs in the constructor. With either field shown the gap is 20 by
    // 20, with both hidden it is 0 by 0.
    const bool any = !address->isHidden() || !cluster->isHidden();
    rowGap->changeSize(any ? 20 : 0, any ? 20 : 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    // A spacer's new size takes effect only after the layout is invalidated.
    grid->invalidate();
}

Services::PasswordKeyring& LoginDialog::LoginDialogPrivate::keyring()
{
    if (!ownKeyring)
        ownKeyring = Services::PasswordKeyring::system();
    return *ownKeyring;
}

void LoginDialog::LoginDialogPrivate::onClusterCurrentIndexChanged(int)
{
    // Reads the group from currentCluster() rather than from the index, so a disabled box yields
    // an empty cluster.
    q->clusterChosen(q->currentCluster());
}

void LoginDialog::LoginDialogPrivate::onLinkActivated(const QString& link)
{
    qCInfo(lcAppLogin) << "activated:" << link;
    // The login is given up only if the desktop took the link; otherwise the dialog stays open.
    if (QDesktopServices::openUrl(QUrl(link)))
        q->done(QDialog::Rejected);
}

LoginDialog::LoginDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , d(new LoginDialogPrivate(this))
{
    // Comes first because the setters below use the widgets it creates.
    d->buildForm();
    setWindowTitle(tr("Login"));

    QString build = tr("%1 (%2) - %3 ")
                        .arg(Util::releaseVersion().toString(), Util::buildIdentifier(),
                             QLocale::system().toString(Util::buildDateTime().date(), QLocale::ShortFormat));
    const QString type = Util::releaseType();
    // The type is recognised with or without literal quotes. A type of beta, for example, is
    // appended to the build text, while release adds nothing.
    if (type != QLatin1String("release") && type != QLatin1String("\"release\""))
        build += QStringLiteral(" - ") + type;
    d->buildID->setText(build);

    showAddress(false);
    showServerGroups(false);
    setDownloadLink(QString(), QString());
}

LoginDialog::~LoginDialog() = default;

QString LoginDialog::username() const
{
    return d->username->text();
}

QString LoginDialog::password() const
{
    return d->password->text();
}

QString LoginDialog::address() const
{
    return d->address->text();
}

void LoginDialog::setUsername(const QString& username)
{
    d->username->setText(username);
}

void LoginDialog::setPassword(const QString& password)
{
    d->password->setText(password);
}

void LoginDialog::setAddress(const QString& address)
{
    d->address->setText(address);
    // The address doubles as the group's tool tip; clearing it brings the general tip back.
    d->cluster->setToolTip(address.isEmpty() ? tr("The server group to log in to") : address);
}

void LoginDialog::setError(const QString& text)
{
    qCWarning(lcAppLogin) << "LoginDialog::setError:" << text;
    d->message->setText(text);
    d->message->setProperty("error", true);
    // A style sheet of its own that matches nothing makes the application's sheet apply again.
    d->message->setStyleSheet(QStringLiteral("foo"));
}

void LoginDialog::setMessage(const QString& text)
{
    d->message->setText(text);
    d->message->setProperty("error", false);
    // Needed here too: without it the label could keep the look of an earlier error.
    d->message->setStyleSheet(QStringLiteral("foo"));
}

// Two empty arguments hide the link quietly. Any other URL must be http or https and name a host,
// or it is logged and the label hidden: an ftp URL with a text shows nothing. This matters because
// a click passes the link to the desktop to open.
void LoginDialog::setDownloadLink(const QString& text, const QString& url)
{
    const QUrl link(url);
    const bool webLink = link.isValid()
        && (link.scheme() == QLatin1String("http") || link.scheme() == QLatin1String("https"))
        && !link.host().isEmpty();
    if (text.isEmpty() && url.isEmpty()) {
        d->download->clear();
        d->download->setToolTip(QString());
        d->download->hide();
        return;
    }
    if (!webLink) {
        qCWarning(lcAppLogin) << "LoginDialog::setDownloadLink: not an http or https link:" << url.left(80);
        d->download->clear();
        d->download->hide();
        return;
    }
    // Encoded first and then escaped, since the URL ends up inside an HTML attribute; an ampersand
    // in its query becomes an entity.
    const QString href = link.toString(QUrl::FullyEncoded).toHtmlEscaped();
    // Both values go into one arg() call, which fills the markers in a single pass. With chained
    // calls a percent sequence in the text could be taken for a marker.
    d->download->setText(QStringLiteral("%1 Click <a href=\"%2\" style=\"color: #ff6a00\">here</a> to download.")
                             .arg(text.toHtmlEscaped(), href));
    d->download->setToolTip(link.toString(QUrl::FullyEncoded).toHtmlEscaped());
    d->download->show();
}

void LoginDialog::setClusters(const QList<Cluster>& clusters)
{
    // clear() and addItem() can change the current index; unblocked, a rebuild would call
    // clusterChosen() as if the user had picked a group.
    const QSignalBlocker blocker(d->cluster);
    // Read before the list is replaced, because it is looked up by the box's index. With North and
    // South listed and South chosen, a new list of East, North, South selects index 2; without
    // South, the first entry stays current.
    const Cluster previous = currentCluster();
    d->clusters = clusters;
    d->cluster->clear();
    for (const Cluster& cluster : clusters)
        d->cluster->addItem(cluster.name());
    // One group leaves nothing to choose. Hiding also disables the box, so currentCluster() is
    // then empty even though the group is in the list.
    if (clusters.size() < 2) {
        showServerGroups(false);
        return;
    }
    showServerGroups(true);
    if (!previous.id().isNull())
        setCurrentCluster(previous.id());
}

void LoginDialog::setCurrentCluster(const QUuid& id)
{
    // An unknown id leaves the selection alone. As the signal is blocked, a caller that wants the
    // change acted on must call clusterChosen() itself.
    const QSignalBlocker blocker(d->cluster);
    for (int i = 0; i < d->clusters.size(); ++i) {
        if (d->clusters.at(i).id() == id) {
            if (i < d->cluster->count())
                d->cluster->setCurrentIndex(i);
            return;
        }
    }
}

Cluster LoginDialog::currentCluster() const
{
    const int index = d->cluster->currentIndex();
    // The index is -1 for an empty box; a disabled box counts as no choice.
    if (d->cluster->isEnabled() && index >= 0 && index < d->clusters.size())
        return d->clusters.at(index);
    return Cluster();
}

void LoginDialog::showAddress(bool show)
{
    d->address->setVisible(show);
    d->addressLabel->setVisible(show);
    d->resizeRowGap();
}

void LoginDialog::showServerGroups(bool show)
{
    d->cluster->setVisible(show);
    d->cluster->setEnabled(show);
    d->clusterLabel->setVisible(show);
    d->resizeRowGap();
}

void LoginDialog::setRememberMeAllowed(bool allowed)
{
    // The enabled state matters beyond the look: saveCredentials() does not ask for remembering
    // while the box is disabled, even if it is ticked.
    d->rememberMe->setEnabled(allowed);
    d->rememberMe->setVisible(allowed);
}

void LoginDialog::setSingleSignOn(bool on)
{
    // The user name stays visible but cannot be edited; the password is hidden, yet password()
    // still returns it.
    d->username->setEnabled(!on);
    d->password->setVisible(!on);
    d->passwordLabel->setVisible(!on);
    d->rememberMe->setVisible(!on);
    d->rememberMe->setEnabled(!on);
}

QPushButton* LoginDialog::button(QDialogButtonBox::StandardButton which) const
{
    return d->buttonBox->button(which);
}

void LoginDialog::accept()
{
    d->result = validate();
    if (isValidated()) {
        // Saved before closing, so code waiting for the dialog finds the credentials in place.
        // After a successful close the switch below reaches its default and moves no focus.
        saveCredentials();
        QDialog::accept();
    }
    QLineEdit* focus = nullptr;
    switch (d->result) {
    case NotConnected:
        showAddress(true);
        focus = d->address;
        break;
    case UsernameEmpty:
        focus = d->username;
        break;
    case PasswordEmpty:
        focus = d->password;
        break;
    default:
        break;
    }
    if (focus) {
        focus->setFocus();
        focus->selectAll();
    }
}

void LoginDialog::loadCredentials()
{
    const QPair<QString, QString> credentials = Assets::CurrentUser::credentials();
    setUsername(credentials.first);
    setPassword(credentials.second);
    d->rememberMe->setChecked(!credentials.first.isEmpty());
}

int LoginDialog::validate()
{
    // The name is checked first, so two empty fields report UsernameEmpty. Only emptiness counts:
    // a single space passes.
    if (username().isEmpty()) {
        setError(tr("Please enter a username"));
        return UsernameEmpty;
    }
    if (password().isEmpty()) {
        setError(tr("Please enter a password"));
        return PasswordEmpty;
    }
    return Accepted;
}

void LoginDialog::saveCredentials()
{
    Assets::CurrentUser::setCredentials(username(), password());
    QuarnAPI::setCredentials(username(), password());
    // store() is called in both cases and told whether to remember; a disabled box means no.
    const bool remember = d->rememberMe->isEnabled() && d->rememberMe->isChecked();
    Services::RememberedLogin(d->keyring()).store(username(), password(), remember);
}

bool LoginDialog::isValidated() const
{
    return d->result == Accepted;
}

// Does nothing here; a derived dialog overrides it to act on the chosen group.
void LoginDialog::clusterChosen(const Cluster&)
{}
