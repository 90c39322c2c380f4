#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QUrl>

namespace Media {

// The file a stream's essence comes from and the track or channel within it.
class StreamOrigin
{
public:
    StreamOrigin() = default;
    StreamOrigin(const QUrl& url, int index)
        : m_url(url)
        , m_index(index)
    {}

    const QUrl& url() const { return m_url; }
    int index() const { return m_index; }

    bool operator==(const StreamOrigin& other) const { return m_url == other.m_url && m_index == other.m_index; }
    bool operator!=(const StreamOrigin& other) const { return !(*this == other); }

private:
    QUrl m_url;
    int m_index = -1;
};

} // namespace Media

Q_DECLARE_METATYPE(Media::StreamOrigin)
