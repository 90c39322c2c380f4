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
    stream << value.id << qint32(value.clipId) << qint32(value.imageId) << qint32(value.fileId)
           << qint32(value.backupId) << value.name << value.inPoint << value.outPoint << value.reservedText
           << qint32(value.state) << value.reservedUuid1 << value.reservedUuid2 << qint32(value.reservedInt)
           << qint32(value.progress);
    Records::StreamLists::write(stream, value.reservedList);
    return stream;
}

QDataStream& operator>>(QDataStream& stream, Vaulk::RestoreItem& value)
{
    qint32 numbers[4] = {-1, -1, -1, -1};
    stream >> value.id;
    for (qint32& number : numbers)
        stream >> number;
    value.clipId = numbers[0];
    value.imageId = numbers[1];
    value.fileId = numbers[2];
    value.backupId = numbers[3];
    qint32 state = 0;
    qint32 reservedInt = -1;
    qint32 progress = 0;
    Records::StreamLists::readText(stream, value.name, "Vaulk::RestoreItem >>");
    stream >> value.inPoint >> value.outPoint;
    Records::StreamLists::readText(stream, value.reservedText, "Vaulk::RestoreItem >>");
    stream >> state >> value.reservedUuid1 >> value.reservedUuid2 >> reservedInt >> progress;
    value.state = JobState(state);
    value.reservedInt = reservedInt;
    value.progress = progress;
    Records::StreamLists::read(stream, value.reservedList, "Vaulk::RestoreItem >>");
    return stream;
}

QDataStream& operator<<(QDataStream& stream, const Vaulk::RestoreJob& value)
{
    stream << qint32(value.id) << qint32(value.reservedId) << value.reservedText1 << value.reservedText2 << value.name
           << value.password << value.userName;
    Records::StreamLists::write(stream, value.items);
    stream << value.restoreTarget << value.restoreLocation << value.restoreTime << value.linkToMaster
           << qint32(value.state);
    Records::StreamLists::write(stream, value.errorMessages);
    return stream;
}

QDataStream& operator>>(QDataStream& stream, Vaulk::RestoreJob& value)
{
    qint32 id = -1;
    qint32 reservedId = -1;
    stream >> id >> reservedId;
    for (QString* text : {&value.reservedText1, &value.reservedText2, &value.name, &value.password, &value.userName})
        Records::StreamLists::readText(stream, *text, "Vaulk::RestoreJob >>");
    value.id = id;
    value.reservedId = reservedId;
    Records::StreamLists::read(stream, value.items);
    qint32 state = 0;
    Records::StreamLists::readText(stream, value.restoreTarget, "Vaulk::RestoreJob >>");
    Records::StreamLists::readText(stream, value.restoreLocation, "Vaulk::RestoreJob >>");
    Records::StreamLists::readDateTime(stream, value.restoreTime, "Vaulk::RestoreJob >> restoreTime");
    stream >> value.linkToMaster >> state;
    value.state = JobState(state);
    Records::StreamLists::read(stream, value.errorMessages, "Vaulk::RestoreJob >>");
    return stream;
}
