/*
 * Fills the process-wide CustomUI registry from canned fields and one template, then lets tests
 * read that template's fields and work combo boxes by keyboard. The registry is made on the first
 * call of ensureRegistry and kept for the rest of the process. templateFields makes that call
 * itself, so it can be used without any set-up.
 */
#include "SearchWidgetsFixture.h"

#include "assets/custom/CustomUI.h"
#include "services/metadata/QuarnAPI.h"
#include "testing/services/ServicePlacement.h"
#include "testing/services/StandInCustomMetadata.h"
#include "testing/services/StandInMetadataService.h"

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>

namespace SearchWidgetsTest {

namespace {

// The first argument is the id by which the template picks its fields. Only Alpha is given a list
// of values.
QList<QVariantMap> searchWidgetFields()
{
    using Testing::StandInCustomMetadata;
    return {StandInCustomMetadata::field(1, QStringLiteral("cf_zeta"), QStringLiteral("Zeta"), "QString", 0),
            StandInCustomMetadata::field(2, QStringLiteral("cf_alpha"), QStringLiteral("Alpha"), "QString", 0,
                                         {QStringLiteral("one"), QStringLiteral("two")}),
            StandInCustomMetadata::field(3, QStringLiteral("cf_pin"), QStringLiteral("Pin"), "QString", 2),
            StandInCustomMetadata::field(4, QStringLiteral("cf_log"), QStringLiteral("Log note"), "QString", 1),
            StandInCustomMetadata::field(5, QStringLiteral("cf_other"), QStringLiteral("Other field"), "QString", 0)};
}

} // namespace

void ensureRegistry()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    Testing::StandInMetadataService service;
    Testing::StandInCustomMetadata custom(service);
    custom.setFields(searchWidgetFields());
    // The numbers 1 to 4 are ids from searchWidgetFields; 5 is left out on purpose.
    custom.setTemplates({Testing::StandInCustomMetadata::summary(20, QStringLiteral("Shoot"), true)}, {{1, 2, 3, 4}});
    custom.setMappings({});
    const Testing::ServicePlacement placement(Quarn::Service::Metadata, service);
    QuarnAPI::setCredentials(QStringLiteral("ann"), QStringLiteral("pw"));
    CustomUI::instance();
}

QList<Quarn::CustomMetaDataFieldData> templateFields()
{
    ensureRegistry();
    return CustomUI::instance()->currentConfiguration().allFields();
}

QStringList comboTexts(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    return texts;
}

bool chooseEntry(QComboBox* combo, const QString& text)
{
    // With duplicate texts the first match is the one wanted.
    const int wanted = combo->findText(text);
    if (wanted < 0)
        return false;
    QTest::keyClick(combo, Qt::Key_Home);
    // Counting the presses ends the loop even if Down stops moving the current entry.
    for (int i = 0; i < combo->count() && combo->currentIndex() != wanted; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    return combo->currentIndex() == wanted;
}

} // namespace SearchWidgetsTest
