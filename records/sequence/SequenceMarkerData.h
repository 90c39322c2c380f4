#pragma once

#include "records/log/LogEntryData.h"

namespace Quarn {

// A marker on a sequence: a log entry that belongs to a sequence instead of a capture. It sits at
// its time in the sequence (the log entry's in time) or, when it names a sequence entry, at a time
// inside that entry; both times share one field id.
class SequenceMarkerData : public LogEntryData
{
public:
    enum MarkerField { FieldSequenceEntryID = 15 };

    SequenceMarkerData();
    SequenceMarkerData(const SequenceMarkerData& other);
    SequenceMarkerData& operator=(const SequenceMarkerData& other);
    ~SequenceMarkerData() override;

    // The log entry's form with the marker's keys for id, uuid and time.
    QVariant toJSON(int flags = 0) const override;
    // False, reading none of the marker's keys, when a custom value does not convert.
    bool fromJSON(const QVariant& value) override;
    // An id and a uuid; no capture is needed.
    bool isValid() const override;

    int sequenceEntryID() const;
    void setSequenceEntryID(int id);
    int sequenceID() const;
    void setSequenceID(int id);
    Media::Timecode timeInSequenceEntry() const;
    void setTimeInSequenceEntry(const Media::Timecode& time);

private:
    class SequenceMarkerDataPrivate;
    QSharedDataPointer<SequenceMarkerDataPrivate> m;
};

} // namespace Quarn
