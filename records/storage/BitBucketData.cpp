/*
 * Converts a bucket and its site between members, a map and the hash text. The hash methods go
 * through the map methods, so a key handled in toJSON and fromJSON travels in both forms. Reading
 * merges: a key that is absent leaves its member as it was.
 */
#include "records/storage/BitBucketData.h"

#include "records/json/JsonText.h"

namespace Quarn {

bool BitBucketData::Bucket::bucketFromJSON(const QVariant& value)
{
    // A value that is not a map gives an empty one here, so nothing is read and the three texts
    // stay.
    const QVariantMap map = value.toMap();
    if (map.contains(QStringLiteral("hostname")))
        hostName = map.value(QStringLiteral("hostname")).toString();
    if (map.contains(QStringLiteral("type")))
        type = map.value(QStringLiteral("type")).toString();
    if (map.contains(QStringLiteral("location")))
        location = map.value(QStringLiteral("location")).toString();
    return true;
}

QVariantMap BitBucketData::toJSON() const
{
    const QVariantMap bucket{{QStringLiteral("hostname"), m_bucket.hostName},
                             {QStringLiteral("type"), m_bucket.type},
                             {QStringLiteral("location"), m_bucket.location}};
    return QVariantMap{{QStringLiteral("bucket"), bucket}, {QStringLiteral("site"), m_site.toJSON(0)}};
}

bool BitBucketData::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    const auto bucket = map.constFind(QStringLiteral("bucket"));
    if (bucket != map.constEnd())
        m_bucket.bucketFromJSON(*bucket);
    const auto site = map.constFind(QStringLiteral("site"));
    if (site != map.constEnd())
        m_site.fromJSON(*site);
    return true;
}

QString BitBucketData::toHashText() const
{
    return QString::fromLatin1(variantToJson(toJSON()).toBase64());
}

bool BitBucketData::fromHashText(const QString& text)
{
    // By default fromBase64 skips characters outside its alphabet instead of failing, so damaged
    // text shows up only when the JSON is parsed.
    const QByteArray json = QByteArray::fromBase64(text.toUtf8());
    const QVariant value = jsonToVariant(json);
    if (!value.isValid())
        return false;
    return fromJSON(value);
}

bool BitBucketData::operator==(const BitBucketData& other) const
{
    return m_site.uuid() == other.m_site.uuid() && m_bucket == other.m_bucket;
}

} // namespace Quarn
