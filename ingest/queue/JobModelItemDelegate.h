#pragma once

#include "widgets/delegates/ModelItemDelegate.h"

namespace Ingest {

// Paints a job table's status column as its text over a progress bar while the job is in progress,
// and its thumbnail column as a tile without status badges.
class JobModelItemDelegate : public Quarn::ModelItemDelegate
{
    Q_OBJECT

public:
    explicit JobModelItemDelegate(QObject* parent = nullptr);
    ~JobModelItemDelegate() override;
};

} // namespace Ingest
