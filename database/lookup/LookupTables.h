#pragma once

#include "database/lookup/KeyValueMap.h"

// The process-wide lookup objects, one per table and value column, each made on first use.
namespace Database::LookupTables {

// corvanel.media_spaces: media_space_id to uuid.
KeyValueMap& mediaSpaceUuids();
// corvanel.media_spaces: media_space_id to media_space_content_type.
KeyValueMap& mediaSpaceContentTypes();
// admin.codecs: codec_id to name.
KeyValueMap& codecNames();
// admin.codecs: codec_id to wrapper_id.
KeyValueMap& codecWrapperIds();
// admin.wrappers: wrapper_id to wrapper_name (the lower-case display name of a Wrapper).
KeyValueMap& wrapperNames();
// corvanel.audio_compression_types: audio_compression_id to name.
KeyValueMap& audioCompressionTypes();
// corvanel.video_codecs: video_codec_id to name.
KeyValueMap& videoCodecs();

} // namespace Database::LookupTables
