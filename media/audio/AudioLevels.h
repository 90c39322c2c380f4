#pragma once

#include <QtCore/QList>
#include <QtCore/QMetaType>

namespace Media {

// One level (or gain) per channel, as fractions of full scale. Registered as "Media::AudioLevels"
// so that it travels in queued signals.
class AudioLevels
{
public:
    AudioLevels() = default;
    AudioLevels(int count, double value);

    int count() const { return m_levels.size(); }
    // 0.0 outside the list.
    double value(int index) const;
    bool contains(int index) const { return index >= 0 && index < m_levels.size(); }
    // Nothing outside the list.
    void set(int index, double level);
    const QList<double>& levels() const { return m_levels; }

    bool operator==(const AudioLevels& other) const { return m_levels == other.m_levels; }
    bool operator!=(const AudioLevels& other) const { return !(*this == other); }

private:
    QList<double> m_levels;
};

} // namespace Media

Q_DECLARE_METATYPE(Media::AudioLevels)
