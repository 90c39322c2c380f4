/*
 * Defines the binary stream form of the job, acquired source, capture, automation and proxy
 * management records, and registers most of them with Qt's meta-type system at static
 * initialization. Each record is a bare sequence of fields without names or a version, so a reader
 * must take them in exactly the order and width in which they were written. Integers and
 * enumerations travel as qint32. Lists, and texts and times on the reading side, go mostly through
 * the shared StreamLists helpers.
 */
#include "records/ingest/IngestWireTypes.h"

#include "records/stream/StreamLists.h"

namespace Records::IngestWireTypesRegistration {

// T needs both stream operators, since the second call takes the address of code that saves and
// loads a T.
template <typename T> void registerStreamed(const char* name)
{
    qRegisterMetaType<T>(name);
    qRegisterMetaTypeStreamOperators<T>(name);
}

struct Registration
{
    Registration()
    {
        registerStreamed<Ingest::JobDescription>("Ingest::JobDescription");
        registerStreamed<Ingest::JobDescriptionList>("Ingest::JobDescriptionList");
        registerStreamed<Ingest::AcquiredSource>("Ingest::AcquiredSource");
        registerStreamed<Ingest::AcquiredSourceList>("Ingest::AcquiredSourceList");
        registerStreamed<CaptureDescription>("CaptureDescription");
        registerStreamed<AutomationMessage>("AutomationMessage");
    }
};
// Has internal linkage and is not used by name; its constructor does the work.
const Registration registration;

// Lets a 32-bit value from the stream be assigned to an int or cast to an enumeration in one
// expression. On a stream that has ended it returns 0, so 0 alone does not show that a value was
// read; the stream status does.
qint32 readInt(QDataStream& stream)
{
    qint32 value = 0;
    stream >> value;
    return value;
}

} // namespace Records::IngestWireTypesRegistration

using Records::IngestWireTypesRegistration::readInt;

QDataStream& operator<<(QDataStream& stream, const Ingest::JobDescription& value)
{
    stream << value.jobID;
    Records::StreamLists::write(stream, value.sourceIDs);
    return stream << qint32(value.channelID) << value.user << qint32(value.jobType) << qint32(value.jobState)
                  << qint32(value.number);
}

// Fills value directly, without a local copy as the Source reader uses, so check the stream status
// before relying on the fields. Each readInt has its own statement, which keeps the reads in
// stream order.
QDataStream& operator>>(QDataStream& stream, Ingest::JobDescription& value)
{
    stream >> value.jobID;
    Records::StreamLists::read(stream, value.sourceIDs);
    value.channelID = readInt(stream);
    Records::StreamLists::readText(stream, value.user, "Ingest::JobDescription >>");
    // The number is cast as it comes, without a check against the known job types; the state below
    // is treated alike.
    value.jobType = Ingest::JobType(readInt(stream));
    value.jobState = JobState(readInt(stream));
    value.number = readInt(stream);
    return stream;
}

QDataStream& operator<<(QDataStream& stream, const Ingest::JobDescriptionList& list)
{
    Records::StreamLists::write(stream, list);
    return stream;
}

QDataStream& operator>>(QDataStream& stream, Ingest::JobDescriptionList& list)
{
    Records::StreamLists::read(stream, list);
    return stream;
}

QDataStream& operator<<(QDataStream& stream, const Ingest::AcquiredSource& value)
{
    // The source id is written in its own type, between the two qint32 values; the reader
    // therefore takes it with a plain stream read and not with readInt.
    return stream << value.name << qint32(value.channelID) << value.sourceID << qint32(value.use);
}

QDataStream& operator>>(QDataStream& stream, Ingest::AcquiredSource& value)
{
    Records::StreamLists::readText(stream, value.name, "Ingest::AcquiredSource >>");
    value.channelID = readInt(stream);
    stream >> value.sourceID;
    value.use = readInt(stream);
    return stream;
}

QDataStream& operator<<(QDataStream& stream, const Ingest::AcquiredSourceList& list)
{
    Records::StreamLists::write(stream, list);
    return stream;
}

QDataStream& operator>>(QDataStream& stream, Ingest::AcquiredSourceList& list)
{
    Records::StreamLists::read(stream, list);
    return stream;
}

QDataStream& operator<<(QDataStream& stream, const CaptureDescription& value)
{
    Records::StreamLists::write(stream, value.texts);
    return stream << value.firstUuid << qint32(value.firstNumber) << value.secondUuid << qint32(value.secondNumber)
                  << value.text << value.timecode;
}

// The list of texts comes first, then two pairs of uuid and number, then the single text and the
// timecode. Swapping the pairs would still read without an error but exchange their values.
QDataStream& operator>>(QDataStream& stream, CaptureDescription& value)
{
    Records::StreamLists::read(stream, value.texts, "CaptureDescription >>");
    stream >> value.firstUuid;
    value.firstNumber = readInt(stream);
    stream >> value.secondUuid;
    value.secondNumber = readInt(stream);
    Records::StreamLists::readText(stream, value.text, "CaptureDescription >>");
    return stream >> value.timecode;
}

QDataStream& operator<<(QDataStream& stream, const AutomationMessage& value)
{
    stream << value.firstText << qint32(value.number);
    // No count is written before the uuids. The reader fills as many as its own value.uuids holds,
    // so both sides must have the same number or all later fields shift.
    for (const QUuid& uuid : value.uuids)
        stream << uuid;
    return stream << value.time << qint32(value.secondNumber) << value.secondText;
}

QDataStream& operator>>(QDataStream& stream, AutomationMessage& value)
{
    Records::StreamLists::readText(stream, value.firstText, "AutomationMessage >>");
    value.number = readInt(stream);
    for (QUuid& uuid : value.uuids)
        stream >> uuid;
    Records::StreamLists::readDateTime(stream, value.time, "AutomationMessage >> time");
    value.secondNumber = readInt(stream);
    Records::StreamLists::readText(stream, value.secondText, "AutomationMessage >>");
    return stream;
}

QDataStream& operator>>(QDataStream& stream, ProxyManagementConfig& value)
{
    // The flags also come without a count, so the number of elements in value.flags is part of the
    // format.
    for (bool& flag : value.flags)
        stream >> flag;
    value.number = readInt(stream);
    stream >> value.seventhFlag;
    Records::StreamLists::read(stream, value.texts, "ProxyManagementConfig >>");
    // These fields follow the text list directly, so a wrong length in that list would misplace
    // all of them.
    return stream >> value.eighthFlag >> value.time >> value.date >> value.repeatInterval >> value.ninthFlag;
}
