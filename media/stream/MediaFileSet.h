#pragma once

#include "core/filetype/FileType.h"

#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QUrl>
#include <QtCore/QVariant>

class QFileInfo;

// Every file of one piece of media: the primary file, separate audio and data files, the container
// type that picks the reader, and an audio offset.
class MediaFileSet
{
public:
    MediaFileSet() = default;

    const QUrl& primary() const { return m_primary; }
    void setPrimary(const QUrl& url) { m_primary = url; }
    void setPrimary(const QFileInfo& file);
    void setPrimary(const QString& path);

    const QList<QUrl>& audio() const { return m_audio; }
    void setAudio(const QList<QUrl>& urls) { m_audio = urls; }
    void setAudio(const QStringList& paths);
    const QList<QUrl>& data() const { return m_data; }
    void setData(const QList<QUrl>& urls) { m_data = urls; }
    void setData(const QStringList& paths);

    const FileType& containerType() const { return m_container; }
    void setContainerType(const FileType& type) { m_container = type; }
    int audioOffset() const { return m_audioOffset; }
    void setAudioOffset(int offset) { m_audioOffset = offset; }
    // Set by the clip builders from the source structure; carried with every copy, not stored.
    bool flag() const { return m_flag; }
    void setFlag(bool flag) { m_flag = flag; }

    // The stored form: "primary", "audio", "data", "container" and "audio_offset", each only when set.
    QVariant toVariant() const;
    // Overwrites the fields whose keys the map holds; the others stay as they are.
    bool fromVariant(const QVariant& value);

private:
    QUrl m_primary;
    QList<QUrl> m_audio;
    QList<QUrl> m_data;
    FileType m_container;
    int m_audioOffset = 0;
    bool m_flag = true;
};

Q_DECLARE_METATYPE(MediaFileSet)
