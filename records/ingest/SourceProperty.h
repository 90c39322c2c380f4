#pragma once

#include "records/ingest/Property.h"

#include <QtCore/QList>

namespace Ingest {

// A property of one ingest source with its current value there.
class SourceProperty : public Quarn::Property
{
public:
    ~SourceProperty() override;

    // The property's map and "value": the value when set, else null.
    QVariant toJSON(int flags) const override;
    // "value" is always taken and marked set, invalid when missing.
    bool fromJSON(const QVariant& json) override;

    std::optional<QVariant> value;
};

} // namespace Ingest
