/*
 * Wraps one clip of the R3D SDK: it opens the clip, reads its metadata and decodes pictures and
 * audio into byte arrays. The constructor acquires the shared SDK and opens the clip under the SDK
 * mutex; if either fails, m_clip stays null and the getters answer zero or empty. Picture decoding
 * goes through m_job, whose mode, size and buffer follow m_decodeLevel, so updateMode() and
 * allocateBuffer() run after the level changes.
 */
#include "media/reader/r3d/R3dReader.h"

#include "media/reader/ReaderLogging.h"

#include <QtCore/QMutexLocker>

#include <limits>
#include <numeric>

namespace R3d {

namespace {

constexpr qint64 r3dAudioBlockBytes = 1048576;

const char* const r3dMetadataKeys[] = {
    "anamorphic_mode",
    "brightness",
    "camera_firmware_revision",
    "camera_firmware_version",
    "camera_id",
    "camera_model",
    "camera_model_id",
    "camera_network_name",
    "camera_pin",
    "clip_aspect_ratio",
    "clip_aspect_ratio_denominator",
    "clip_aspect_ratio_numerator",
    "clip_id",
    "contrast",
    "digital_gain_blue",
    "digital_gain_green",
    "digital_gain_red",
    "dropped_frame_count",
    "exposure_compensation",
    "exposure_time",
    "flip_horizontal",
    "flip_vertical",
    "flut_control",
    "frame_guide_enabled",
    "frame_guide_name",
    "frame_guide_topleft_x",
    "frame_guide_topleft_y",
    "frame_guide_width",
    "frame_guide_height",
    "framerate",
    "framerate_denominator",
    "framerate_numerator",
    "genlock_setting",
    "gmt_date",
    "gmt_time",
    "hdr_mode",
    "hdr_stops_over",
    "image_height",
    "image_width",
    "iso",
    "jamsync_setting",
    "lens_aperture",
    "lens_focal_length",
    "lens_focus_distance",
    "lens_focus_distance_near",
    "lens_focus_distance_far",
    "lens_mount",
    "linked_camera_setup",
    "local_date",
    "local_time",
    "media_serial_number",
    "motion_mount_nd_stops",
    "motion_mount_shutter_type",
    "original_filename",
    "pixel_aspect_ratio",
    "record_framerate",
    "redcode",
    "reel_id",
    "reel_id_full",
    "reel_id_8_character",
    "resolution_format_name",
    "saturation",
    "sensor_name",
    "sensor_id",
    "shadow",
    "shutter_degrees",
    "shutter_fractions",
    "shutter_phase_offset",
    "start_absolute_timecode",
    "start_edge_timecode",
    "stereo_setup",
    "user_action_guide_enabled",
    "user_action_guide_topleft_x",
    "user_action_guide_topleft_y",
    "user_action_guide_width",
    "user_action_guide_height",
    "user_curve_black_x",
    "user_curve_black_y",
    "user_curve_low_x",
    "user_curve_low_y",
    "user_curve_mid_x",
    "user_curve_mid_y",
    "user_curve_high_x",
    "user_curve_high_y",
    "user_curve_white_x",
    "user_curve_white_y",
    "user_timecode_preference",
    "user_title_guide_enabled",
    "user_title_guide_topleft_x",
    "user_title_guide_topleft_y",
    "user_title_guide_width",
    "user_title_guide_height",
    "user_camera_operator",
    "user_copyright",
    "user_director",
    "user_director_of_photography",
    "user_location",
    "user_production_name",
    "user_scene",
    "user_take",
    "user_unit",
    "white_balance_kelvin",
    "white_balance_tint",
    "samplerate",
    "channel_mask",
    "sample_size",
};

// Each level halves the full size, and an odd result is rounded up to even: 2160 at level 4 gives
// 135, then 136.
int r3dSizeAtLevel(int fullSize, unsigned level)
{
    const int size = fullSize >> level;
    return size + (size & 1);
}

} // namespace

Reader::Reader(const QString& path)
{
    SDK& sdk = SDK::instance();
    // Remembered even when the clip then fails to open, so that the destructor still releases what
    // was acquired.
    m_sdkAcquired = sdk.acquire();
    if (!m_sdkAcquired)
        return;
    {
        QMutexLocker locker(&sdk.mutex());
        std::unique_ptr<Clip> clip = sdk.backend().openClip(path.toUtf8());
        if (!clip || clip->loadStatus() != 0) {
            qCWarning(Media::lcReader) << "R3d reader failed to read " << path;
            return;
        }
        m_clip = std::move(clip);
    }
    m_job.pixelType = PixelTypeBgr8Interleaved;
    // updateMode() first: it caps the level that allocateBuffer() sizes the picture by.
    updateMode();
    allocateBuffer();
}

Reader::~Reader()
{
    if (m_clip) {
        // The clip is closed under the same mutex it was opened under, and before the SDK is
        // released.
        QMutexLocker locker(&SDK::instance().mutex());
        m_clip.reset();
    }
    if (m_sdkAcquired)
        SDK::instance().release();
}

int Reader::videoTrackCount()
{
    return m_clip ? m_clip->videoTrackCount() : 0;
}

int Reader::videoFrameCount()
{
    return m_clip ? m_clip->videoFrameCount() : 0;
}

int Reader::width()
{
    return m_clip ? r3dSizeAtLevel(m_clip->width(), m_decodeLevel) : 0;
}

int Reader::height()
{
    return m_clip ? r3dSizeAtLevel(m_clip->height(), m_decodeLevel) : 0;
}

void Reader::frameRate(int& numerator, int& denominator)
{
    // Either part stays 0 when its item is missing, so callers must check both before dividing.
    numerator = 0;
    denominator = 0;
    if (!m_clip)
        return;
    if (m_clip->metadataType(QStringLiteral("framerate_numerator")) != MetadataType::Missing)
        numerator = int(m_clip->metadataInt(QStringLiteral("framerate_numerator")));
    if (m_clip->metadataType(QStringLiteral("framerate_denominator")) != MetadataType::Missing)
        denominator = int(m_clip->metadataInt(QStringLiteral("framerate_denominator")));
}

void Reader::aspectRatio(int& numerator, int& denominator)
{
    numerator = 0;
    denominator = 0;
    if (!m_clip)
        return;
    const auto floatItem = [this](const char* key) {
        const QString name = QLatin1String(key);
        return m_clip->metadataType(name) != MetadataType::Missing ? m_clip->metadataFloat(name) : 0.0f;
    };
    const float den = floatItem("clip_aspect_ratio_denominator");
    const float num = floatItem("clip_aspect_ratio_numerator");
    // Checked in float first: a huge value would overflow the int conversion.
    if (!(num > 0 && den > 0 && num < 1e6f && den < 1e6f))
        return;
    // Three decimals are kept: 2.5 over 1 becomes 2500 and 1000, whose divisor 500 gives 5:2.
    // Below 1e6 the products stay under 1e9 and fit an int; a value under 0.001 truncates to 0 and
    // is turned away below.
    const int n = int(num * 1000);
    const int d = int(den * 1000);
    const int divisor = std::gcd(n, d);
    if (n <= 0 || d <= 0 || divisor == 0)
        return;
    numerator = n / divisor;
    denominator = d / divisor;
}

QDateTime Reader::recordedDateTime()
{
    if (!m_clip || m_clip->metadataType(QStringLiteral("gmt_date")) == MetadataType::Missing)
        return {};
    const QString dateText = QString::fromUtf8(m_clip->metadataString(QStringLiteral("gmt_date")));
    const QDate date = dateText.isEmpty() ? QDate() : QDate::fromString(dateText, QStringLiteral("yyyyMMdd"));
    // A missing or unparsable time stays invalid, which QDateTime turns into midnight of a valid
    // date.
    QTime time;
    if (m_clip->metadataType(QStringLiteral("gmt_time")) != MetadataType::Missing) {
        const QString timeText = QString::fromUtf8(m_clip->metadataString(QStringLiteral("gmt_time")));
        if (!timeText.isEmpty())
            time = QTime::fromString(timeText, QStringLiteral("hhmmss"));
    }
    return QDateTime(date, time, Qt::UTC);
}

QVariantMap Reader::metadata()
{
    QVariantMap map;
    if (!m_clip)
        return map;
    // The SDK's type for each item picks the getter and so the variant's type; items the clip
    // lacks leave no key.
    for (const char* key : r3dMetadataKeys) {
        const QString name = QLatin1String(key);
        switch (m_clip->metadataType(name)) {
        case MetadataType::Int:
            map.insert(name, m_clip->metadataInt(name));
            break;
        case MetadataType::String:
            map.insert(name, QString::fromUtf8(m_clip->metadataString(name)));
            break;
        case MetadataType::Float:
            map.insert(name, m_clip->metadataFloat(name));
            break;
        case MetadataType::Missing:
            break;
        }
    }
    return map;
}

QString Reader::redcode()
{
    if (!m_clip || m_clip->metadataType(QStringLiteral("redcode")) == MetadataType::Missing)
        return {};
    return QString::fromUtf8(m_clip->metadataString(QStringLiteral("redcode")));
}

QString Reader::timecodeText()
{
    return m_clip ? QString::fromLatin1(m_clip->timecode(0)) : QString();
}

QByteArray Reader::decodeFrame(int frame)
{
    // The job has no buffer when the picture size was zero or too large for a QByteArray.
    if (!m_clip || !m_job.buffer)
        return {};
    const int status = m_clip->decodeVideoFrame(0, frame, m_job);
    if (status != 0) {
        qCDebug(Media::lcReader) << "R3D::Reader: decode error:" << status;
        return {};
    }
    // A deep copy, because the next decode writes over the same job buffer.
    return QByteArray(reinterpret_cast<const char*>(m_job.buffer), int(m_job.bufferBytes));
}

bool Reader::hasAudio()
{
    return m_clip && m_clip->audioBlockCount() > 0 && m_clip->audioChannelCount() > 0;
}

int Reader::audioChannelCount()
{
    return m_clip ? m_clip->audioChannelCount() : 0;
}

qint64 Reader::audioSampleCount()
{
    return m_clip ? m_clip->audioSampleCount() : 0;
}

int Reader::audioSampleRate()
{
    if (!m_clip || m_clip->metadataType(QStringLiteral("samplerate")) == MetadataType::Missing)
        return 0;
    return int(m_clip->metadataInt(QStringLiteral("samplerate")));
}

qint64 Reader::audioSamplesPerBlock()
{
    const int channels = audioChannelCount();
    // Samples count per channel at 4 bytes each: 2 channels give 131072 to a block, 6 give 43690
    // with the remainder dropped. Without channels the 0 also keeps readAudioBlock() from dividing
    // by zero.
    return channels > 0 ? r3dAudioBlockBytes / (4 * qint64(channels)) : 0;
}

QByteArray Reader::readAudioBlock(qint64 block)
{
    const qint64 perBlock = audioSamplesPerBlock();
    // The upper bound lets in the short last block: 300000 samples at 131072 a block allow blocks
    // 0 to 2, the last starting at 262144. When the count divides evenly, the block just past the
    // end passes as well, and a report of no samples is turned away below.
    if (!m_clip || perBlock <= 0 || block < 0 || block > audioSampleCount() / perBlock)
        return {};
    // A fresh, zeroed buffer each time, and only what the SDK reports decoded is handed out: the
    // last block of a clip is short, and the bytes after its samples are no audio of this clip.
    QByteArray buffer(int(r3dAudioBlockBytes + 512), '\0');
    // Rounds the address up to a multiple of 512. At most 511 bytes are skipped, so the 512 spare
    // bytes keep a full block inside the array.
    auto* aligned = reinterpret_cast<uchar*>((reinterpret_cast<quintptr>(buffer.data()) + 511) & ~quintptr(511));
    // Goes in as the samples wanted and comes back as the samples decoded, hence the range check
    // before it sizes the copy.
    qint64 samples = perBlock;
    if (m_clip->decodeAudio(block * perBlock, &samples, aligned, r3dAudioBlockBytes) != 0)
        return {};
    if (samples <= 0 || samples > perBlock)
        return {};
    return QByteArray(reinterpret_cast<const char*>(aligned), int(samples * 4 * audioChannelCount()));
}

// Levels above 4 are stored as 4, while the requested level is returned. From level 0 a request
// for 6 stores 4, sets `changed` and returns 6.
unsigned Reader::setDecodeResolution(unsigned level, bool& changed)
{
    changed = false;
    const unsigned stored = qMin(level, 4u);
    if (level != m_decodeLevel) {
        changed = stored != m_decodeLevel;
        m_decodeLevel = stored;
        updateMode();
        // The picture size depends on the level just stored; the former buffer pointer is invalid
        // from here.
        allocateBuffer();
    }
    return level;
}

// Returns whether the value changed. The picture size does not depend on it, so the buffer stays.
bool Reader::setDecodeQuality(int fast)
{
    if (fast == m_fastHalfResolution)
        return false;
    m_fastHalfResolution = fast;
    updateMode();
    return true;
}

void Reader::updateMode()
{
    switch (m_decodeLevel) {
    case 0:
        m_job.mode = 0x44465250;
        break;
    case 1:
        // Only this level reads m_fastHalfResolution; at the others the setting waits until level
        // 1 is chosen.
        m_job.mode = m_fastHalfResolution == 0 ? 0x44485250 : 0x44485247;
        break;
    case 2:
        m_job.mode = 0x44515247;
        break;
    case 3:
        m_job.mode = 0x44455247;
        break;
    default:
        m_decodeLevel = 4;
        m_job.mode = 0x44535247;
        break;
    }
}

void Reader::allocateBuffer()
{
    m_job.width = width();
    m_job.height = height();
    m_job.bytesPerRow = 3 * qint64(m_job.width);
    m_job.bufferBytes = m_job.bytesPerRow * m_job.height;
    if (m_job.bufferBytes <= 0 || m_job.bufferBytes + 16 > std::numeric_limits<int>::max()) {
        m_buffer.clear();
        m_job.buffer = nullptr;
        m_job.bufferBytes = 0;
        return;
    }
    m_buffer = QByteArray(int(m_job.bufferBytes + 16), '\0');
    // Rounds up to a 16-byte boundary, skipping at most 15 of the spare bytes. The job points into
    // m_buffer, which must not be reallocated without setting this pointer again.
    m_job.buffer = reinterpret_cast<uchar*>((reinterpret_cast<quintptr>(m_buffer.data()) + 15) & ~quintptr(15));
}

} // namespace R3d
