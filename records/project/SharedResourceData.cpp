#include "records/project/SharedResourceData.h"

#include "core/util/Uuid.h"
#include "records/base/ResourceLocation.h"

namespace Quarn {

class SharedResourceData::SharedResourceDataPrivate : public QSharedData
{
public:
    int id = -1;
    QUuid uuid;
    QString type;
    QString fileName;
    qint64 fileSize = 0;
    QString name;
    QString thumbnail;
};

SharedResourceData::SharedResourceData()
    : d(new SharedResourceDataPrivate)
{}
SharedResourceData::SharedResourceData(const SharedResourceData& other) = default;
SharedResourceData& SharedResourceData::operator=(const SharedResourceData& other) = default;
SharedResourceData::~SharedResourceData() = default;

int SharedResourceData::id() const
{
    return d->id;
}
QUuid SharedResourceData::uuid() const
{
    return d->uuid;
}
QString SharedResourceData::type() const
{
    return d->type;
}
QString SharedResourceData::fileName() const
{
    return d->fileName;
}
qint64 SharedResourceData::fileSize() const
{
    return d->fileSize;
}
QString SharedResourceData::name() const
{
    return d->name;
}
QString SharedResourceData::thumbnail() const
{
    return d->thumbnail;
}

void SharedResourceData::setName(const QString& name)
{
    if (d.constData()->name == name)
        return;
    d->name = name;
    markFieldSet(FieldName);
}

QVariant SharedResourceData::toJSON(int flags) const
{
    const SharedResourceDataPrivate& p = *d;
    QVariantMap map;
    if (p.id != -1)
        map.insert(QStringLiteral("id"), p.id);
    if (!p.uuid.isNull() && writesField(flags, FieldUuid))
        map.insert(QStringLiteral("uuid"), uuidToString(p.uuid));
    if (writesField(flags, FieldFileName)) {
        map.insert(QStringLiteral("filename"), p.fileName);
        if (!p.fileName.isEmpty())
            map.insert(QStringLiteral("filepath"), ResourceLocation::filePath(ResourceLocation::Shared, p.fileName));
    }
    if (writesField(flags, FieldFileSize))
        map.insert(QStringLiteral("filesize"), p.fileSize > 0 ? QVariant(p.fileSize) : QVariant());
    if (writesField(flags, FieldType))
        map.insert(QStringLiteral("type"), p.type);
    if (writesField(flags, FieldName))
        map.insert(QStringLiteral("name"), p.name);
    if (writesField(flags, FieldThumbnail)) {
        map.insert(QStringLiteral("thumbnail"), p.thumbnail);
        if (!p.thumbnail.isEmpty())
            map.insert(QStringLiteral("thumbnail_path"),
                       ResourceLocation::filePath(ResourceLocation::Images, p.thumbnail));
    }
    return map;
}

bool SharedResourceData::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    SharedResourceDataPrivate& p = *d;
    p.id = intFromJSON(map, QStringLiteral("id"));
    const auto has = [&](const char* key) { return map.contains(QLatin1String(key)); };
    const auto at = [&](const char* key) { return map.value(QLatin1String(key)); };
    if (has("uuid")) {
        p.uuid = QUuid(at("uuid").toString());
        markFieldSet(FieldUuid);
    }
    if (has("filename")) {
        p.fileName = at("filename").toString();
        markFieldSet(FieldFileName);
    }
    if (has("filesize")) {
        p.fileSize = at("filesize").toLongLong();
        markFieldSet(FieldFileSize);
    }
    if (has("type")) {
        p.type = at("type").toString();
        markFieldSet(FieldType);
    }
    if (has("name")) {
        p.name = at("name").toString();
        markFieldSet(FieldName);
    }
    if (has("thumbnail")) {
        p.thumbnail = at("thumbnail").toString();
        markFieldSet(FieldThumbnail);
    }
    return true;
}

} // namespace Quarn
