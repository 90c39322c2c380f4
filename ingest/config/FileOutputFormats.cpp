#include "ingest/IngestLogging.h"
#include "ingest/config/ChannelCodecs.h"
#include "ingest/config/FileConfiguration.h"
#include "ingest/config/FileConfigurationPrivate.h"
#include "ingest/config/OutputFormatOrder.h"
#include "records/essence/VideoEssenceData.h"
#include "rpc/ingestserver/IngestServerProxy.h"

#include <QtCore/QSet>

#include <algorithm>

namespace Ingest {

namespace {

// Whether the clips' encodings let a wrapper's follows-source formats apply.
bool encodingsCompatible(const QList<Media::Encoding>& clips, const QList<Media::Encoding>& matching)
{
    if (clips.isEmpty() || matching.isEmpty())
        return false;
    for (int k = 1; k < clips.size(); ++k)
        if (!clips.at(k).exactlyEquals(clips.at(k - 1)))
            return false;
    const Media::Encoding& first = clips.first();
    static const QSet<qint32> byIdentifier{17, 19, 30, 47};
    for (const Media::Encoding& candidate : matching) {
        if (byIdentifier.contains(first.type()) ? candidate == first : candidate.exactlyEquals(first))
            return true;
    }
    return false;
}

bool sameIdentity(const OutputFormat& a, const OutputFormat& b)
{
    return a.name() == b.name() && a.identifier() == b.identifier();
}

} // namespace

Media::FrameFormat FileConfiguration::clipFrameFormat(const Quarn::ClipPtr& clip)
{
    Media::FrameFormat format;
    if (!clip || !clip->isValid())
        return format;
    const Quarn::VideoEssenceData video = clip->videoEssenceData();
    format.setDominance(video.dominance());
    format.setFrameRate(video.frameRate());
    format.setFrameSize(video.size());
    format.setPixelPacking(Media::PixelPacking::yuv422);
    return format;
}

QList<Media::FrameFormat> FileConfiguration::frameFormats()
{
    QList<Media::FrameFormat> formats;
    for (const Quarn::ClipPtr& clip : clips()) {
        const Media::FrameFormat format = clipFrameFormat(clip);
        if (!formats.contains(format))
            formats.append(format);
    }
    return formats;
}

QList<OutputFormat> FileConfiguration::outputFormatsForFrameFormats(const QList<Media::FrameFormat>& formats)
{
    Server* bound = server();
    if (!bound) {
        qCWarning(lcConfig) << "FileConfiguration::outputFormatsForFrameFormats: server is NULL";
        return {};
    }
    QList<OutputFormat> result;
    for (int i = 0; i < formats.size(); ++i) {
        QList<OutputFormat> offered;
        for (const OutputFormat& format : bound->outputFormats(formats.at(i)))
            if (!format.isExcludedFromFileIngest())
                offered.append(format);
        if (i == 0) {
            result = offered;
            continue;
        }
        QList<OutputFormat> kept;
        for (const OutputFormat& format : qAsConst(result))
            if (std::any_of(offered.cbegin(), offered.cend(),
                            [&](const OutputFormat& o) { return sameIdentity(o, format); }))
                kept.append(format);
        result = kept;
    }
    return result;
}

QList<OutputFormat> FileConfiguration::availableOutputFormats(const QList<Source>&, int wrapper, const QString& codec)
{
    qCDebug(lcConfig) << "outputs:" << wrapperDisplayName(Wrapper(wrapper)) << codec;
    const QList<Quarn::ClipPtr> clipList = clips();
    qCDebug(lcConfig) << "  clips:" << clipList.size();
    QList<Media::FrameFormat> frames;
    for (const Quarn::ClipPtr& clip : clipList) {
        const Media::FrameFormat format = clipFrameFormat(clip);
        if (!frames.contains(format))
            frames.append(format);
    }
    QList<OutputFormat> formats = outputFormatsForFrameFormats(frames);
    qCDebug(lcConfig) << "  outputs:" << formats.size();
    if (wrapper != 0) {
        formats.erase(std::remove_if(formats.begin(), formats.end(),
                                     [wrapper](const OutputFormat& f) { return int(f.wrapper()) != wrapper; }),
                      formats.end());
        qCDebug(lcConfig) << "  wrapper outputs:" << formats.size();
    }

    QList<Media::Encoding> encodings;
    for (const Quarn::ClipPtr& clip : clipList) {
        const Media::Encoding encoding = clip->videoEssenceData().encoding();
        if (!encoding.isNull())
            encodings.append(encoding);
    }
    QSet<int> wrappers;
    for (const OutputFormat& format : qAsConst(formats))
        wrappers.insert(int(format.wrapper()));
    for (int w : qAsConst(wrappers)) {
        QList<Media::Encoding> matching;
        for (const OutputFormat& format : qAsConst(formats))
            if (int(format.wrapper()) == w && format.isOfferedPerWrapper())
                matching.append(format.videoEncoding());
        if (!encodingsCompatible(encodings, matching)) {
            formats.erase(std::remove_if(formats.begin(), formats.end(),
                                         [w](const OutputFormat& f) {
                                             return int(f.wrapper()) == w && outputFormatFollowsSource(f);
                                         }),
                          formats.end());
        }
    }
    qCDebug(lcConfig) << "  enc outputs:" << formats.size();
    if (!codec.isEmpty()) {
        formats.erase(std::remove_if(formats.begin(), formats.end(),
                                     [&codec](const OutputFormat& f) { return f.displayName() != codec; }),
                      formats.end());
        qCDebug(lcConfig) << "  username outputs:" << formats.size();
    }

    return channelAllowedFormats(formats, channelId());
}

bool FileConfiguration::canCreateJobFromFile(const Quarn::ClipPtr& clip)
{
    Server* bound = server();
    if (!bound) {
        qCWarning(lcConfig) << "FileConfiguration::canCreateJobFromFile: server is NULL";
        return false;
    }
    // The server is asked once an output has a format to look up: a channel with none takes any clip,
    // and a server that offers nothing for the clip's format (an answer its proxy does not keep) would be
    // asked again for every clip of a drop.
    QList<OutputFormat> offered;
    bool asked = false;
    for (int i = 0; i < outputCount(); ++i) {
        const OutputFormat wanted = outputFormat(i);
        if (!wanted.isValid())
            continue;
        if (!asked) {
            offered = bound->outputFormats(clipFrameFormat(clip));
            asked = true;
        }
        const bool found = std::any_of(offered.cbegin(), offered.cend(),
                                       [&](const OutputFormat& f) { return sameIdentity(f, wanted); })
            || std::any_of(offered.cbegin(), offered.cend(), [&](const OutputFormat& f) {
                               return f.name() == wanted.name() && f.displayName() == wanted.displayName()
                                   && f.wrapper() == wanted.wrapper();
                           });
        if (!found)
            return false;
    }
    return true;
}

} // namespace Ingest
