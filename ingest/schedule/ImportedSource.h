#pragma once

#include "ingest/schedule/ImportedOutput.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace JobImportExport {

// The source of a scheduled job with the outputs its lines give, in file order.
struct ImportedSource
{
    QString name;
    int routerInput = -1; // -1 when the schedule has no Router Input column
    QList<ImportedOutput> outputs;
};

} // namespace JobImportExport
