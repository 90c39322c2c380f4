#pragma once

#include "core/util/Version.h"
#include "records/session/Apps.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

// A client application package that the admin service offers for download ("/clients").
struct ClientPackage
{
    Quarn::App product = Quarn::AppNone;
    Version version;
    QString build;
    QString platform;
    QString filename;
    QString local_url;
    QString gateway_url;

    // Reads "product" (an internal application name), "version" and the texts; always true.
    bool fromVariant(const QVariant& value);
    // A product is named.
    bool isValid() const { return product != Quarn::AppNone; }
};
