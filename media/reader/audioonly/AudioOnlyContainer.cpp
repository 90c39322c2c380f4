#include "media/reader/audioonly/AudioOnlyContainer.h"

#include <QtCore/QtGlobal>

namespace Media {

int AudioOnlyContainer::frameCount()
{
    qFatal("AudioOnlyContainer::frameCount called");
}

int AudioOnlyContainer::pos()
{
    qFatal("AudioOnlyContainer::pos called");
}

bool AudioOnlyContainer::seek(int)
{
    qFatal("AudioOnlyContainer::seek called");
}

Encoding AudioOnlyContainer::encoding()
{
    qFatal("AudioOnlyContainer::encoding called");
}

AudioEncoding AudioOnlyContainer::audioEncoding()
{
    qFatal("AudioOnlyContainer::audioEncoding called");
}

ColorTable AudioOnlyContainer::colorTable()
{
    qFatal("AudioOnlyContainer::colorTable called");
}

FrameRate AudioOnlyContainer::frameRate()
{
    qFatal("AudioOnlyContainer::frameRate called");
}

std::optional<int> AudioOnlyContainer::gopStartToDecode(int)
{
    qFatal("AudioOnlyContainer::gopStartToDecode called");
}

int AudioOnlyContainer::gopStartAtOrAfter(int)
{
    qFatal("AudioOnlyContainer::gopStartAtOrAfter called");
}

} // namespace Media
