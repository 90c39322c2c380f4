#pragma once

#include "records/interchange/FCPSequenceData.h"

#include <QtCore/QByteArray>

namespace NLE::FCP {

// A writer of interchange documents. Each call returns one complete serialised document, empty when
// there is nothing to write; writers keep no state between calls and never fail.
class IInterchangeFormat
{
public:
    virtual ~IInterchangeFormat() = default;
    virtual QByteArray clipDocument(const FCPClipData& clip) = 0;
    virtual QByteArray multiClipDocument(const FCPMultiClipData& multiClip) = 0;
    virtual QByteArray sequenceDocument(const FCPSequenceData& sequence) = 0;
    virtual QByteArray projectDocument(const FCPFolderData& folder) = 0;
    virtual QByteArray multiClipSequenceDocument(const FCPMultiClipSequenceData& sequence) = 0;
};

} // namespace NLE::FCP
