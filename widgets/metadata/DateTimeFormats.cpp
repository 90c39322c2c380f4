/*
 * Helpers shared by the date and date-time editors, for the year's display and for telling a
 * missing value from an unusable one.
 */
#include "widgets/metadata/DateTimeFormats.h"

#include <QtWidgets/QDateTimeEdit>

namespace Widgets {

void showFourDigitYears(QDateTimeEdit* edit)
{
    QString format = edit->displayFormat();
    // Exactly two, so "dd/MM/yy" becomes "dd/MM/yyyy" while a format that already has "yyyy" is
    // not doubled.
    if (format.count(QLatin1Char('y')) == 2) {
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
        edit->setDisplayFormat(format);
    }
}

bool isNoValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return true;
    // Catches an empty text that is not null, which isNull() lets through.
    return value.userType() == QMetaType::QString && value.toString().isEmpty();
}

} // namespace Widgets
