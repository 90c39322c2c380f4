/*
 * Lists the channels whose recording failed in one shared box with the failure messages below,
 * until closing the box empties both lists.
 */
#include "ingest/widgets/RecordingFailed.h"

#include "ingest/channel/ChannelConfiguration.h"

namespace Ingest {
namespace Dialogs {

RecordingFailed::RecordingFailed()
    : RecordingNotice(tr("Recording Failed"))
{}

RecordingFailed* RecordingFailed::instance()
{
    return processBox<RecordingFailed>();
}

void RecordingFailed::failed(QString msg)
{
    // sender() is set only while a signal is being delivered to this object, so a direct call is
    // listed as channel -1.
    const auto* configuration = qobject_cast<const Channel::Configuration*>(sender());
    const int number = configuration ? configuration->channelNumber() : -1;
    // Appended before gather(), which builds the detail text from this list at once. A repeated
    // message is kept, while a repeated channel number is listed once.
    m_messages.append(msg);
    gather(QString::number(number));
}

QString RecordingFailed::mainText() const
{
    return entriesText(tr("Recording failed on Channel %1."), tr("Recording failed on Channels %1 and %2."),
                       QStringLiteral(", "));
}

QString RecordingFailed::detailText() const
{
    return m_messages.join(QLatin1Char('\n'));
}

} // namespace Dialogs
} // namespace Ingest
