#pragma once

#include "assets/clip/Clip.h"
#include "assets/sequence/Sequence.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <memory>

namespace Testing {

class StandInMetadataService;

// The demo library's clips and its demo sequence as live assets of stand-in services on 127.0.0.1:
// the files service serves their proxies (read through a proxy cache of its own), the metadata
// service their records, the stored sequence "demo-sequence-01" and the writes of trims (PUT of a
// clip's metadata and of a sequence entry), which it keeps for reading back.
class TimelineDemo
{
public:
    TimelineDemo();
    ~TimelineDemo();
    TimelineDemo(const TimelineDemo&) = delete;
    TimelineDemo& operator=(const TimelineDemo&) = delete;

    // Makes the demo library when needed and starts the services; false with the reason in *error.
    bool start(QString* error);

    // A demo clip by name ("demo-clip-01"); null when the library has none of that name.
    Quarn::ClipPtr clip(const QString& name) const;
    Quarn::SequencePtr sequence() const;

    // The bodies of the writes of a clip's trims and of a sequence entry's range, oldest first.
    QList<QVariantMap> clipWrites(const Quarn::ClipPtr& clip) const;
    QList<QVariantMap> entryWrites(int entryId) const;

    StandInMetadataService& metadata();

private:
    struct DemoServices;
    std::unique_ptr<DemoServices> d;
};

} // namespace Testing
