#include "ingest/config/ChannelCodecs.h"

#include "assets/custom/CustomConfiguration.h"
#include "database/lookup/LookupTables.h"
#include "ingest/IngestLogging.h"
#include "ingest/IngestTemplate.h"
#include "ingest/config/ConfigurationPrivate.h"
#include "rpc/session/AdminSession.h"

#include <algorithm>

namespace Ingest {

namespace {

// The wrapper of a codec enabled on a channel, from the database's codec table.
Wrapper enabledCodecWrapper(const iadmin::Codec& codec)
{
    const int wrapperId = Database::LookupTables::codecWrapperIds().valueForId(codec.id).toInt();
    return wrapperFromString(Database::LookupTables::wrapperNames().valueForId(wrapperId).toString());
}

} // namespace

QList<OutputFormat> channelAllowedFormats(const QList<OutputFormat>& formats, int channelId)
{
    // Nothing to keep: the admin server is not asked (a channel it enables nothing on would be asked
    // again at every question, its empty answer not being kept).
    if (formats.isEmpty())
        return {};
    const QList<iadmin::Codec> enabled = ConfigurationPrivate::adminServer().outputFormats(channelId);
    qCDebug(lcConfig) << "enabled on:" << channelId << ":" << enabled.size();
    const Quarn::CustomConfiguration* current = currentTemplate();
    QList<OutputFormat> result;
    for (const OutputFormat& format : formats) {
        const bool isEnabled = std::any_of(enabled.cbegin(), enabled.cend(), [&](const iadmin::Codec& c) {
            return c.name == format.displayName() && enabledCodecWrapper(c) == format.wrapper();
        });
        if (!isEnabled)
            continue;
        if (current && current->data().filters().hasCodecs) {
            const auto& allowed = current->data().filters().codecs;
            if (!std::any_of(allowed.cbegin(), allowed.cend(), [&](const auto& c) {
                    return c.wrapper == format.wrapper() && c.name == format.displayName();
                }))
                continue;
        }
        result.append(format);
    }
    return result;
}

} // namespace Ingest
