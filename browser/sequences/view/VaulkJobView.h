#pragma once

#include "archive/restore/VaulkJobEntry.h"
#include "widgets/views/DropIndicatorTableView.h"

#include <memory>

// The entry table of a restore job: drags both ways, Delete removes the selected entries, and a context
// menu removes them or opens the clip of one.
class VaulkJobView : public DropIndicatorTableView
{
    Q_OBJECT

public:
    explicit VaulkJobView(QWidget* parent = nullptr);
    ~VaulkJobView() override;

signals:
    // The entry chosen with "Open Parent Clip".
    void openEntry(Vaulk::VaulkJobEntry entry);

private:
    class VaulkJobViewPrivate;
    std::unique_ptr<VaulkJobViewPrivate> d;
};
