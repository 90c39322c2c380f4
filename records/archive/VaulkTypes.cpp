#include "records/archive/VaulkTypes.h"

#include "records/stream/StreamLists.h"

namespace Records::VaulkTypesRegistration {

template <typename T> void registerStreamed(const char* name)
{
    qRegisterMetaType<T>(name);
    qRegisterMetaTypeStreamOperators<T>(name);
}

struct Registration
{
    Registration()
    {
        registerStreamed<Vaulk::RestoreTarget>("Vaulk::RestoreTarget");
        registerStreamed<Vaulk::Backup>("Vaulk::Backup");
        registerStreamed<Vaulk::BackupLocationOnVaulkServer>("Vaulk::BackupLocationOnVaulkServer");
        registerStreamed<Vaulk::BackupTapeServer>("Vaulk::BackupTapeServer");
        registerStreamed<Vaulk::BackupRaid>("Vaulk::BackupRaid");
        registerStreamed<Vaulk::FileDetail>("Vaulk::FileDetail");
        registerStreamed<Vaulk::BackupDetail>("Vaulk::BackupDetail");
        registerStreamed<Vaulk::RestoreItem>("Vaulk::RestoreItem");
        registerStreamed<Vaulk::RestoreJob>("Vaulk::RestoreJob");
    }
};
const Registration registration;

} // namespace Records::VaulkTypesRegistration

QDataStream& operator<<(QDataStream& stream, const Vaulk::RestoreTarget& value)
{
    for (const QString& text : value.texts)
        stream << text;
    return stream;
}

QDataStream& operator>>(QDataStream& stream, Vaulk::RestoreTarget& value)
{
    for (QString& text : value.texts)
        Records::StreamLists::readText(stream, text, "Vaulk::RestoreTarget >>");
    return stream;
}

QDataStream& operator<<(QDataStream& stream, const Vaulk::Backup& value)
{
    return stream << value.first << value.second;
}

QDataStream& operator>>(QDataStream& stream, Vaulk::Backup& value)
{
    Records::StreamLists::readText(stream, value.first, "Vaulk::Backup >>");
    Records::StreamLists::readText(stream, value.second, "Vaulk::Backup >>");
    return stream;
}

QDataStream& operator<<(QDataStream& stream, const Vaulk::BackupLocationOnVaulkServer& value)
{
    return stream << value.address << value.text;
}

QDataStream& operator>>(QDataStream& stream, Vaulk::BackupLocationOnVaulkServer& value)
{
    Records::StreamLists::readHostAddress(stream, value.address, "Vaulk::BackupLocationOnVaulkServer >>");
    Records::StreamLists::readText(stream, value.text, "Vaulk::BackupLocationOnVaulkServer >>");
    return stream;
}

QDataStream& operator<<(QDataStream& stream, const Vaulk::BackupTapeServer& value)
{
    return stream << value.address << value.text;
}

QDataStream& operator>>(QDataStream& stream, Vaulk::BackupTapeServer& value)
{
    Records::StreamLists::readHostAddress(stream, value.address, "Vaulk::BackupTapeServer >>");
    Records::StreamLists::readText(stream, value.text, "Vaulk::BackupTapeServer >>");
    return stream;
}

QDataStream& operator<<(QDataStream& stream, const Vaulk::BackupRaid& value)
{
    return stream << value.address << value.first << value.second;
}

QDataStream& operator>>(QDataStream& stream, Vaulk::BackupRaid& value)
{
    Records::StreamLists::readHostAddress(stream, value.address, "Vaulk::BackupRaid >>");
    Records::StreamLists::readText(stream, value.first, "Vaulk::BackupRaid >>");
    Records::StreamLists::readText(stream, value.second, "Vaulk::BackupRaid >>");
    return stream;
}

QDataStream& operator<<(QDataStream& stream, const Vaulk::FileDetail& value)
{
    return stream << value.hash << value.path;
}

QDataStream& operator>>(QDataStream& stream, Vaulk::FileDetail& value)
{
    Records::StreamLists::readBytes(stream, value.hash, "Vaulk::FileDetail >>");
    Records::StreamLists::readText(stream, value.path, "Vaulk::FileDetail >>");
    return stream;
}

QDataStream& operator<<(QDataStream& stream, const Vaulk::BackupDetail& value)
{
    stream << value.tag;
    Records::StreamLists::write(stream, value.files);
    return stream;
}

QDataStream& operator>>(QDataStream& stream, Vaulk::BackupDetail& value)
{
    Records::StreamLists::readText(stream, value.tag, "Vaulk::BackupDetail >>");
    Records::StreamLists::read(stream, value.files);
    return stream;
}

QDataStream& operator<<(QDataStream& stream, const Vaulk::RestoreItem& value)
{
    stream << value.itemID;
    for (int number : value.numbers)
        stream << qint32(number);
    stream << value.firstText << value.firstTimecode << value.secondTimecode << value.secondText << qint32(value.state)
           << value.firstUuid << value.secondUuid << qint32(value.number) << qint32(value.count);
    Records::StreamLists::write(stream, value.texts);
    return stream;
}

QDataStream& operator>>(QDataStream& stream, Vaulk::RestoreItem& value)
{
    qint32 number = 0;
    stream >> value.itemID;
    for (int& field : value.numbers) {
        stream >> number;
        field = number;
    }
    qint32 state = 0;
    Records::StreamLists::readText(stream, value.firstText, "Vaulk::RestoreItem >>");
    stream >> value.firstTimecode >> value.secondTimecode;
    Records::StreamLists::readText(stream, value.secondText, "Vaulk::RestoreItem >>");
    stream >> state >> value.firstUuid >> value.secondUuid >> number;
    value.state = JobState(state);
    value.number = number;
    stream >> number;
    value.count = number;
    Records::StreamLists::read(stream, value.texts, "Vaulk::RestoreItem >>");
    return stream;
}

QDataStream& operator<<(QDataStream& stream, const Vaulk::RestoreJob& value)
{
    stream << qint32(value.jobID) << qint32(value.number) << value.textA << value.textB << value.name
           << value.userPassword << value.userName;
    Records::StreamLists::write(stream, value.items);
    stream << value.textC << value.textD << value.dateTime << value.flag << qint32(value.state);
    Records::StreamLists::write(stream, value.texts);
    return stream;
}

QDataStream& operator>>(QDataStream& stream, Vaulk::RestoreJob& value)
{
    qint32 jobID = -1;
    qint32 number = -1;
    stream >> jobID >> number;
    for (QString* text : {&value.textA, &value.textB, &value.name, &value.userPassword, &value.userName})
        Records::StreamLists::readText(stream, *text, "Vaulk::RestoreJob >>");
    value.jobID = jobID;
    value.number = number;
    Records::StreamLists::read(stream, value.items);
    qint32 state = 0;
    Records::StreamLists::readText(stream, value.textC, "Vaulk::RestoreJob >>");
    Records::StreamLists::readText(stream, value.textD, "Vaulk::RestoreJob >>");
    Records::StreamLists::readDateTime(stream, value.dateTime, "Vaulk::RestoreJob >> dateTime");
    stream >> value.flag >> state;
    value.state = JobState(state);
    Records::StreamLists::read(stream, value.texts, "Vaulk::RestoreJob >>");
    return stream;
}
