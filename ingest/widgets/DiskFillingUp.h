#pragma once

#include "ingest/widgets/RecordingNotice.h"

namespace Ingest {
namespace Dialogs {

// "Media Space Filling Up": the media spaces getting low on space.
class DiskFillingUp : public RecordingNotice
{
    Q_OBJECT

public:
    static DiskFillingUp* instance();

public slots:
    // The frames left are not shown.
    void fillingUp(QString ms, int frames);

protected:
    QString mainText() const override;
    QString detailText() const override;

private:
    friend class RecordingNotice;
    DiskFillingUp();
};

} // namespace Dialogs
} // namespace Ingest
