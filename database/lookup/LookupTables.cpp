/*
 * Gives the whole process one shared KeyValueMap per lookup. Each is a function-local static,
 * built once on the first call even when several threads arrive together, so later callers find
 * the cache already filled by earlier ones.
 */
#include "database/lookup/LookupTables.h"

namespace Database::LookupTables {

KeyValueMap& mediaSpaceUuids()
{
    // The arguments run schema, table, id column, value column; all four are strings, so the
    // compiler would not catch a swap.
    static KeyValueMap map(QStringLiteral("corvanel"), QStringLiteral("media_spaces"), QStringLiteral("media_space_id"),
                           QStringLiteral("uuid"));
    return map;
}

KeyValueMap& mediaSpaceContentTypes()
{
    static KeyValueMap map(QStringLiteral("corvanel"), QStringLiteral("media_spaces"), QStringLiteral("media_space_id"),
                           QStringLiteral("media_space_content_type"));
    return map;
}

KeyValueMap& codecNames()
{
    static KeyValueMap map(QStringLiteral("admin"), QStringLiteral("codecs"), QStringLiteral("codec_id"),
                           QStringLiteral("name"));
    return map;
}

// Reads the same table as codecNames but another column, with a cache of its own. Codec queries
// both by id only and inserts its rows itself, because a row takes name and wrapper id together.
KeyValueMap& codecWrapperIds()
{
    static KeyValueMap map(QStringLiteral("admin"), QStringLiteral("codecs"), QStringLiteral("codec_id"),
                           QStringLiteral("wrapper_id"));
    return map;
}

KeyValueMap& wrapperNames()
{
    static KeyValueMap map(QStringLiteral("admin"), QStringLiteral("wrappers"), QStringLiteral("wrapper_id"),
                           QStringLiteral("wrapper_name"));
    return map;
}

KeyValueMap& audioCompressionTypes()
{
    static KeyValueMap map(QStringLiteral("corvanel"), QStringLiteral("audio_compression_types"),
                           QStringLiteral("audio_compression_id"), QStringLiteral("name"));
    return map;
}

KeyValueMap& videoCodecs()
{
    static KeyValueMap map(QStringLiteral("corvanel"), QStringLiteral("video_codecs"), QStringLiteral("video_codec_id"),
                           QStringLiteral("name"));
    return map;
}

} // namespace Database::LookupTables
