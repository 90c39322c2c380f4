#pragma once

#include "ingest/widgets/RecordingNotice.h"

namespace Ingest {
namespace Dialogs {

// "Recording Failed": the channels whose recording failed, and every failure message.
class RecordingFailed : public RecordingNotice
{
    Q_OBJECT

public:
    static RecordingFailed* instance();

    QStringList messages() const { return m_messages; }

public slots:
    // Sent by a channel configuration: its channel number is listed.
    void failed(QString msg);

protected:
    QString mainText() const override;
    QString detailText() const override;
    void forget() override { m_messages.clear(); }

private:
    friend class RecordingNotice;
    RecordingFailed();

    QStringList m_messages;
};

} // namespace Dialogs
} // namespace Ingest
