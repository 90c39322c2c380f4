#pragma once

#include "records/asset/SiteData.h"

namespace Quarn {

// A storage bucket of the maker's storage (host name, type and location) with the site that holds
// it. It travels as a map and as that map's compact JSON in Base64 (the "hash" form).
class BitBucketData
{
public:
    struct Bucket
    {
        QString hostName;
        QString type;
        QString location;

        // Host name, type and location all set; an incomplete bucket counts as none.
        bool isComplete() const { return !hostName.isEmpty() && !type.isEmpty() && !location.isEmpty(); }
        // Reads "hostname", "type" and "location", each when present. Always true.
        bool bucketFromJSON(const QVariant& value);
        bool operator==(const Bucket& other) const
        {
            return hostName == other.hostName && type == other.type && location == other.location;
        }
    };

    const SiteData& site() const { return m_site; }
    void setSite(const SiteData& site) { m_site = site; }
    const Bucket& bucket() const { return m_bucket; }
    void setBucket(const Bucket& bucket) { m_bucket = bucket; }
    bool isComplete() const { return m_bucket.isComplete(); }

    // {"bucket": {"hostname", "type", "location"}, "site": the site's full form}.
    QVariantMap toJSON() const;
    // Reads "bucket" and "site" when present. Always true.
    bool fromJSON(const QVariant& value);
    // Base64 of the compact JSON of toJSON.
    QString toHashText() const;
    // False, and nothing changes, when the text is not Base64 of JSON.
    bool fromHashText(const QString& text);

    // The sites compare by uuid only.
    bool operator==(const BitBucketData& other) const;
    bool operator!=(const BitBucketData& other) const { return !(*this == other); }

private:
    SiteData m_site;
    Bucket m_bucket;
};

} // namespace Quarn
