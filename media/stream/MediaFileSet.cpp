/*
 * Keeps the URLs of the files that make up one piece of media and converts them to and from a
 * variant map. Path setters turn local paths into file URLs, and the map holds URLs as texts, so
 * toVariant and fromVariant share the helper functions here. The keys written by the one must stay
 * those looked up by the other.
 */
#include "media/stream/MediaFileSet.h"

#include <QtCore/QFileInfo>
#include <QtCore/QStringList>

namespace Media::MediaFileSetForms {

QList<QUrl> localUrls(const QStringList& paths)
{
    QList<QUrl> urls;
    urls.reserve(paths.size());
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    return urls;
}

QVariantList urlTexts(const QList<QUrl>& urls)
{
    QVariantList texts;
    texts.reserve(urls.size());
    for (const QUrl& url : urls)
        texts << url.toString();
    return texts;
}

QList<QUrl> urlsFromTexts(const QVariantList& texts)
{
    QList<QUrl> urls;
    urls.reserve(texts.size());
    for (const QVariant& text : texts)
        urls << QUrl(text.toString());
    return urls;
}

} // namespace Media::MediaFileSetForms

// A relative file is resolved against the current directory here, whereas the QString overload
// takes the path as it is given.
void MediaFileSet::setPrimary(const QFileInfo& file)
{
    m_primary = QUrl::fromLocalFile(file.absoluteFilePath());
}

void MediaFileSet::setPrimary(const QString& path)
{
    m_primary = QUrl::fromLocalFile(path);
}

void MediaFileSet::setAudio(const QStringList& paths)
{
    m_audio = Media::MediaFileSetForms::localUrls(paths);
}

void MediaFileSet::setData(const QStringList& paths)
{
    m_data = Media::MediaFileSetForms::localUrls(paths);
}

// Fields at their defaults are left out, so an empty set gives an empty map.
QVariant MediaFileSet::toVariant() const
{
    QVariantMap map;
    if (m_primary.isValid())
        map.insert(QStringLiteral("primary"), m_primary.toString());
    if (!m_audio.isEmpty())
        map.insert(QStringLiteral("audio"), Media::MediaFileSetForms::urlTexts(m_audio));
    if (!m_data.isEmpty())
        map.insert(QStringLiteral("data"), Media::MediaFileSetForms::urlTexts(m_data));
    if (!m_container.isNull())
        map.insert(QStringLiteral("container"), m_container.name());
    if (m_audioOffset != 0)
        map.insert(QStringLiteral("audio_offset"), uint(m_audioOffset));
    return map;
}

// Because toVariant omits empty fields, read into a fresh object to get an exact copy: an audio
// list already present survives a map without "audio". A value that is no map changes nothing, and
// the result is true even then.
bool MediaFileSet::fromVariant(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    auto it = map.constFind(QStringLiteral("primary"));
    if (it != map.constEnd())
        m_primary = QUrl(it->toString());
    it = map.constFind(QStringLiteral("audio"));
    if (it != map.constEnd())
        m_audio = Media::MediaFileSetForms::urlsFromTexts(it->toList());
    it = map.constFind(QStringLiteral("data"));
    if (it != map.constEnd())
        m_data = Media::MediaFileSetForms::urlsFromTexts(it->toList());
    // Stored as the type's name and looked up again through FileType::fromSuffix.
    it = map.constFind(QStringLiteral("container"));
    if (it != map.constEnd())
        m_container = FileType::fromSuffix(it->toString());
    it = map.constFind(QStringLiteral("audio_offset"));
    if (it != map.constEnd())
        m_audioOffset = it->toInt();
    return true;
}
