#include "records/base/ResourceLocation.h"

#include "records/RecordsLogging.h"

#include <QtCore/QDebug>

namespace Records::ResourceLocationShard {

// The two sharding characters: the end of the name without its extension and braces, or the end
// of a leading uuid. Empty when the name is too short.
QString shard(const QString& name)
{
    int length = name.lastIndexOf(QLatin1Char('.'));
    if (length < 0)
        length = name.size();
    QStringRef cut = name.leftRef(length);
    if (cut.startsWith(QLatin1Char('{'))) {
        cut = cut.mid(1);
        if (cut.endsWith(QLatin1Char('}')))
            cut.chop(1);
    }
    if (cut.size() <= 1) {
        qCWarning(Records::lcResources) << "ResourceLocation: name too short to extract directory name"
                                        << Records::quoted(name);
        return QString();
    }
    if (cut.size() >= 37 && cut.at(36) == QLatin1Char('-'))
        return cut.mid(34, 2).toString();
    return cut.mid(cut.size() - 2, 2).toString();
}

} // namespace Records::ResourceLocationShard

QString ResourceLocation::typeWord(int resourceType)
{
    switch (resourceType) {
    case Proxy:
        return QStringLiteral("proxy");
    case Images:
        return QStringLiteral("images");
    case Aaf:
        return QStringLiteral("aaf");
    case Shared:
        return QStringLiteral("shared");
    case Asset:
        return QStringLiteral("asset");
    case Transcript:
        return QStringLiteral("transcript");
    default:
        qCWarning(Records::lcResources) << "unknown ResourceType" << resourceType;
        return QStringLiteral("unknown");
    }
}

QString ResourceLocation::filePath(int resourceType, const QString& name)
{
    const QString shard = Records::ResourceLocationShard::shard(name);
    if (shard.isEmpty())
        return QLatin1Char('/') + name;
    const QString word = typeWord(resourceType);
    return word + QLatin1Char('/') + word + QLatin1Char('-') + shard + QLatin1Char('/') + name;
}

QString ResourceLocation::shardedFilePath(int resourceType, const QString& name)
{
    const QString shard = Records::ResourceLocationShard::shard(name);
    if (shard.isEmpty())
        return QLatin1Char('/') + name;
    return typeWord(resourceType) + QLatin1Char('-') + shard + QLatin1Char('/') + name;
}
