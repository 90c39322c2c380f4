#pragma once

#include <QtCore/QString>

namespace Widgets {

// What a label shows for a URL field's text, and whether it is rich text: for an http, https or ftp
// link (a text without "://" is taken as http) the escaped text as a link to the escaped target;
// anything else (other schemes, empty text) the text as it is, to be shown as plain text, so that no
// stored value can put markup into the label or open another kind of target.
struct UrlLabelText
{
    QString text;
    bool isRichText = false;

    static UrlLabelText forValue(const QString& value);
};

} // namespace Widgets
