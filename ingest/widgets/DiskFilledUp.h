#pragma once

#include "ingest/widgets/RecordingNotice.h"

namespace Ingest {
namespace Dialogs {

// "Media Space Filled Up": the media spaces that ran out of space; "Proxy Storage" alone has a text of
// its own.
class DiskFilledUp : public RecordingNotice
{
    Q_OBJECT

public:
    static DiskFilledUp* instance();

public slots:
    void filledUp(QString ms);

protected:
    QString mainText() const override;
    QString detailText() const override;

private:
    friend class RecordingNotice;
    DiskFilledUp();
    bool onlyProxyStorage() const;
};

} // namespace Dialogs
} // namespace Ingest
