#pragma once

#include "records/search/SearchResult.h"
#include "services/automation/ExternalTriggerContext.h"

#include <QtCore/QUuid>

namespace Automation {

// One item handed to a triggered automation template: the asset ids of a search hit, a media space by
// uuid, and where the item lies.
class ExternalTriggerRequest : public Search::Result
{
public:
    ExternalTriggerRequest() = default;
    ExternalTriggerRequest(const ExternalTriggerRequest&) = default;
    ExternalTriggerRequest& operator=(const ExternalTriggerRequest&) = default;
    ~ExternalTriggerRequest() override;

    // An asset id above 0 (as a search hit counts them) or a media-space uuid; the context plays no part.
    bool isValid() const override;
    // The ids, "media_space_unique_id" when the uuid is set, and "context" when it holds anything.
    QVariant toJSON() const override;
    bool fromJSON(const QVariant& value) override;

    QUuid mediaSpaceUuid;
    ExternalTriggerContext context;
};

} // namespace Automation
