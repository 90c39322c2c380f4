#pragma once

#include "services/discovery/Cluster.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>

#include <memory>

// The modal form of a login: user name and password, optionally an admin-server address and a server
// group, and whether the login is remembered. It knows nothing of servers; AdminServerLoginDialog
// overrides loadCredentials, validate and clusterChosen.
class LoginDialog : public QDialog
{
    Q_OBJECT

public:
    // Validation results; subclasses add their own codes.
    enum Result { Accepted = 0, NotConnected = 1, UsernameEmpty = 2, PasswordEmpty = 3 };

    explicit LoginDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~LoginDialog() override;

    QString username() const;
    QString password() const;
    QString address() const;
    void setUsername(const QString& username);
    void setPassword(const QString& password);
    // Also the server-group box's tool tip.
    void setAddress(const QString& address);

    // Shows the text in the message line as an error (logged) or as a plain message.
    void setError(const QString& text);
    void setMessage(const QString& text);
    // "<text> Click here to download." with the link; both empty hide the line. Only an http or https
    // link is offered; the text is shown as plain text.
    void setDownloadLink(const QString& text, const QString& url);

    // The server groups in the box's order; with fewer than two the row is hidden and disabled.
    // Refilling keeps the selected group when it is still listed and never calls clusterChosen.
    void setClusters(const QList<Cluster>& clusters);
    void setCurrentCluster(const QUuid& id);
    // The selected group; null when the row is hidden or disabled.
    Cluster currentCluster() const;

    void showAddress(bool show);
    void showServerGroups(bool show);
    void setRememberMeAllowed(bool allowed);
    // On: the user name cannot be edited and the password and "Remember Login" are hidden.
    void setSingleSignOn(bool on);
    QPushButton* button(QDialogButtonBox::StandardButton which) const;

    // Validates, stores the credentials and closes when validation passed; else focuses the field the
    // result names.
    void accept() override;

protected:
    virtual void loadCredentials();
    virtual int validate();
    virtual void saveCredentials();
    bool isValidated() const;
    virtual void clusterChosen(const Cluster& cluster);

private:
    class LoginDialogPrivate;
    LoginDialogPrivate* d;
};
