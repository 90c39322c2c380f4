#pragma once

#include <QtCore/QString>
#include <QtNetwork/QHostAddress>

// The single sign-on server of a cluster publishes a user name and a cookie as two small files on a
// share of its own; the login fills them in as user name and password.

// The single sign-on server: the command-line option "sso" when given, else the address the admin
// service at adminServer names for the single sign-on service; null when there is none.
QHostAddress ssoServerAddress(const QHostAddress& adminServer);

// The whole content of one file (UTF-8, unchanged) at the setting "sso-options" (default
// "//%1/trelmdsso$/%2", %1 the server's address, %2 the name); empty when it is missing, unreadable or
// larger than 10240 bytes.
QString readSsoCredentialFile(const QHostAddress& server, const QString& name);
QString ssoUser(const QHostAddress& server);
QString ssoCookie(const QHostAddress& server);
