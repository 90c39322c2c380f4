/*
 * Parses the trimmed text as a URL and builds link markup only once its scheme and host have
 * passed; each other way out returns the text unchanged.
 */
#include "widgets/metadata/UrlLabelText.h"

#include <QtCore/QUrl>

namespace Widgets {

UrlLabelText UrlLabelText::forValue(const QString& value)
{
    UrlLabelText label;
    label.text = value;
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return label;
    const QString target = trimmed.contains(QLatin1String("://")) ? trimmed : QStringLiteral("http://") + trimmed;
    const QUrl url(target, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("ftp")))
        return label;
    // Both parts go in through one arg() call: an encoded target can contain "%2F", whose "%2" a
    // second chained call would replace.
    label.text = QStringLiteral("<a style=\"color: rgb(187,187,187);\" href=\"%1\">%2</a>")
                     .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), value.toHtmlEscaped());
    label.isRichText = true;
    return label;
}

} // namespace Widgets
