#pragma once

#include "records/asset/SiteData.h"

#include <QtCore/QUuid>
#include <QtCore/QVariant>

// The sites of a multi-site system in corvanel.sites. Failures give a default record (id -1), which
// Quarn::SiteData::isValid reports as not valid.
namespace SQL::Sites {

QString databaseFieldName(int fieldID);
QVariant toDBValue(const Quarn::SiteData& site, int fieldID);
bool fromDBValue(Quarn::SiteData& site, int fieldID, const QVariant& value);

// Inserts the site, giving it a uuid when it has none; on success the record holds its new id.
bool createSite(Quarn::SiteData& site);
Quarn::SiteData getSite(int siteID);
// The site whose is_local is set; the first of several, with a warning.
Quarn::SiteData getLocalSite();
Quarn::SiteData getSiteByUuid(const QUuid& uuid);

} // namespace SQL::Sites
