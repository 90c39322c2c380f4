/*
 * Each question below first reports itself through warnUnanswered() and then returns a fixed null
 * value, whatever was asked before. A caller must therefore read 0, false or an empty value as no
 * answer, not as a position or a count.
 */
#include "media/reader/audioonly/AudioOnlyContainer.h"

#include "media/reader/ReaderLogging.h"

namespace Media {

class AudioOnlyContainer::AudioOnlyContainerPrivate
{
public:
    // Shared by all the questions: once frameCount() has warned, a later seek() on the same
    // container stays silent.
    bool warned = false;
};

AudioOnlyContainer::AudioOnlyContainer(MediaFileSet fileSet)
    : Container(std::move(fileSet))
    , d(std::make_unique<AudioOnlyContainerPrivate>())
{}

AudioOnlyContainer::~AudioOnlyContainer() = default;

// One warning per container: a caller that asks once per packet would otherwise flood the log.
void AudioOnlyContainer::warnUnanswered(const char* question)
{
    if (d->warned)
        return;
    d->warned = true;
    qCWarning(lcReader).noquote() << QLatin1String("AudioOnlyContainer::") + QLatin1String(question)
            + QLatin1String(": an audio file has no answer; null for")
                                  << fileSet().primary().toString();
}

int AudioOnlyContainer::frameCount()
{
    warnUnanswered("frameCount");
    return 0;
}

int AudioOnlyContainer::pos()
{
    warnUnanswered("pos");
    return 0;
}

bool AudioOnlyContainer::seek(int)
{
    warnUnanswered("seek");
    // False is the honest result, since no position was changed.
    return false;
}

Encoding AudioOnlyContainer::encoding()
{
    warnUnanswered("encoding");
    return {};
}

AudioEncoding AudioOnlyContainer::audioEncoding()
{
    warnUnanswered("audioEncoding");
    return {};
}

ColorTable AudioOnlyContainer::colorTable()
{
    warnUnanswered("colorTable");
    return {};
}

FrameRate AudioOnlyContainer::frameRate()
{
    warnUnanswered("frameRate");
    return {};
}

std::optional<int> AudioOnlyContainer::gopStartToDecode(int)
{
    warnUnanswered("gopStartToDecode");
    return std::nullopt;
}

int AudioOnlyContainer::gopStartAtOrAfter(int)
{
    warnUnanswered("gopStartAtOrAfter");
    // The 0 is the null value here; it does not say that a group of pictures starts at frame 0.
    return 0;
}

} // namespace Media
