#pragma once

#include "records/custom/CustomMetaDataFieldData.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

class QComboBox;
class QWidget;

namespace SearchWidgetsTest {

// Makes the process-wide custom-metadata registry once, against a stand-in metadata service whose
// default template (20) holds the asset fields Zeta and Alpha, the log-entry field "Log note" and the
// marker field Pin; the field "Other field" (key "cf_other") belongs to no template.
void ensureRegistry();
// The fields of template 20 as the registry reads them.
QList<Quarn::CustomMetaDataFieldData> templateFields();
// The texts of a combo box's entries in order.
QStringList comboTexts(const QComboBox* combo);
// Chooses the entry with this text as a user would, with the keyboard: Home, then Down until it is current.
bool chooseEntry(QComboBox* combo, const QString& text);

} // namespace SearchWidgetsTest
