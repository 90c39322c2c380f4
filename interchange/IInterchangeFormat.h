#pragma once

#include "records/interchange/FCPSequenceData.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace NLE::FCP {

// A writer of interchange documents. Each call returns one complete serialised document, empty when
// there is nothing to write or when a time or count in the records is beyond what the format's readers
// take: the document is then refused (a warning is logged) rather than written wrong. Writers keep no
// state between calls but the reason of the last refusal.
class IInterchangeFormat
{
public:
    virtual ~IInterchangeFormat() = default;
    virtual QByteArray clipDocument(const FCPClipData& clip) = 0;
    virtual QByteArray multiClipDocument(const FCPMultiClipData& multiClip) = 0;
    virtual QByteArray sequenceDocument(const FCPSequenceData& sequence) = 0;
    virtual QByteArray projectDocument(const FCPFolderData& folder) = 0;
    virtual QByteArray multiClipSequenceDocument(const FCPMultiClipSequenceData& sequence) = 0;
    // Why the last call refused its document, naming the record and the value; empty when it wrote one
    // or had nothing to write.
    virtual QString errorString() const = 0;
};

} // namespace NLE::FCP
