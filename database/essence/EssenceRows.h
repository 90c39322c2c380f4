#pragma once

#include "records/essence/AudioEssenceData.h"
#include "records/essence/DataEssenceData.h"
#include "records/essence/VideoEssenceData.h"

#include <QtCore/QVariant>

// The essence rows of a clip: one per video track (corvanel.video_essence), audio channel
// (corvanel.audio_essence) and data track (corvanel.data_essence). Creating one stores the row's id in
// the record; codec and compression names new to their lookup tables are added to them first.

namespace SQL::VideoEssence {
QString databaseFieldName(int fieldID);
QVariant toDBValue(const Quarn::VideoEssenceData& essence, int fieldID);
bool createVideoEssence(Quarn::VideoEssenceData& essence);
// An id of -1 removes nothing and succeeds.
bool deleteVideoEssence(int essenceID);
bool deleteVideoEssence(const Quarn::VideoEssenceData& essence);
} // namespace SQL::VideoEssence

namespace SQL::AudioEssence {
QString databaseFieldName(int fieldID);
QVariant toDBValue(const Quarn::AudioEssenceData& essence, int fieldID);
// False without a statement while the thread's connection is not open.
bool createAudioEssence(Quarn::AudioEssenceData& essence);
bool deleteAudioEssence(int essenceID);
bool deleteAudioEssence(const Quarn::AudioEssenceData& essence);
} // namespace SQL::AudioEssence

namespace SQL::DataEssence {
QString databaseFieldName(int fieldID);
QVariant toDBValue(const Quarn::DataEssenceData& essence, int fieldID);
bool createDataEssence(Quarn::DataEssenceData& essence);
bool deleteDataEssence(int essenceID);
bool deleteDataEssence(const Quarn::DataEssenceData& essence);
} // namespace SQL::DataEssence
