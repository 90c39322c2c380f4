/*
 * Keeps one interchange writer for the process and picks its class from the preferred kind and the
 * interchange version. Setting the version replaces the writer at once, whereas a new kind waits
 * for the next rebuild, so code that changes both sets the kind first. The needsXmeml() overloads
 * look for Premiere-style content in a record, and InterchangeVersionFallback acts on their
 * answer. A rebuild destroys the old writer, so a pointer from interchangeFormat() must not be
 * kept across one.
 */
#include "interchange/InterchangeFormatChoice.h"

#include "interchange/InterchangeLogging.h"
#include "interchange/fcpxml/InterchangeFormatX.h"
#include "interchange/xmeml/InterchangeFormat5to7.h"
#include "interchange/xmeml/InterchangeFormatPremiere.h"

#include <QtCore/QDebug>

#include <algorithm>
#include <memory>

namespace Interchange::FormatChoice {

int currentInterchangeVersion = 10;
int currentPreferredKind = 0;

struct InterchangeWriterHolder
{
    std::unique_ptr<NLE::FCP::IInterchangeFormat> writer;
    // Tells a writer not yet built from a version that has none. Without it, interchangeFormat()
    // would rebuild and warn again at every call for such a version.
    bool built = false;
};

InterchangeWriterHolder& interchangeWriterHolder()
{
    static InterchangeWriterHolder instance;
    return instance;
}

void rebuildInterchangeWriter(int version)
{
    InterchangeWriterHolder& h = interchangeWriterHolder();
    h.writer.reset();
    h.built = true;
    // Kind 8 overrides the version: 5 and 10 both end up with the Premiere writer.
    if (currentPreferredKind == 8) {
        h.writer = NLE::FCP::InterchangeFormatPremiere::create();
        return;
    }
    // A null result means the factory does not serve this version, and the next one is asked.
    h.writer = NLE::FCP::InterchangeFormat5to7::create(version);
    if (!h.writer)
        h.writer = NLE::FCP::InterchangeFormatX::create(version);
    if (!h.writer) {
        // A stored version the settings never offer: no documents rather than documents of another kind.
        qCWarning(Interchange::lcInterchange) << "setInterchangeVersion: no interchange writer for version" << version;
        return;
    }
    qCDebug(Interchange::lcInterchange) << "IInterchangeFormat version now " << version;
}

} // namespace Interchange::FormatChoice

using namespace Interchange::FormatChoice;

NLE::FCP::IInterchangeFormat* interchangeFormat()
{
    if (!interchangeWriterHolder().built)
        rebuildInterchangeWriter(currentInterchangeVersion);
    return interchangeWriterHolder().writer.get();
}

void setInterchangeVersion(int version)
{
    currentInterchangeVersion = version;
    rebuildInterchangeWriter(version);
}

int interchangeVersion()
{
    return currentInterchangeVersion;
}

int preferredNle()
{
    return currentPreferredKind;
}

void setPreferredNle(int kind)
{
    currentPreferredKind = kind;
}

int FCP::xmemlVersion()
{
    switch (currentInterchangeVersion) {
    case 5:
        return 3;
    case 6:
        return 4;
    case 7:
    case 10:
        return 5;
    default:
        qCWarning(Interchange::lcInterchange) << "FCP::xmemlVersion(): unknown version:" << currentInterchangeVersion;
        return 5;
    }
}

bool needsXmeml(const FCPClipData& clip)
{
    return clip.hasTimes() && clip.premiereStyle;
}

bool needsXmeml(const FCPMultiClipData& multiClip)
{
    // One Premiere-style angle is enough; a multi-clip without angles gives false.
    return std::any_of(multiClip.angles.cbegin(), multiClip.angles.cend(),
                       [](const FCPClipData& angle) { return needsXmeml(angle); });
}

bool needsXmeml(const FCPSequenceData& sequence)
{
    return !sequence.clips.isEmpty() && sequence.premiereStyle;
}

bool needsXmeml(const FCPMultiClipSequenceData& sequence)
{
    return !sequence.multiClips.isEmpty() && sequence.premiereStyle;
}

bool needsXmeml(const FCPFolderData& folder)
{
    for (const FCPFolderItemData& item : folder.items)
        if (needsXmeml(item.clip) || needsXmeml(item.multiClip) || needsXmeml(item.sequence))
            return true;
    // Recurses into the sub-folders, so a single Premiere-style clip at any depth makes the whole
    // folder need xmeml.
    return std::any_of(folder.folders.cbegin(), folder.folders.cend(),
                       [](const FCPFolderData& sub) { return needsXmeml(sub); });
}

InterchangeVersionFallback::InterchangeVersionFallback(bool needsXmeml)
{
    // Only version 10 is swapped. A guard nested in one that has already swapped sees 7, keeps its
    // -1 and restores nothing, so the outer guard alone brings back 10.
    if (needsXmeml && currentInterchangeVersion == 10) {
        m_restoreVersion = 10;
        setInterchangeVersion(7);
    }
}

InterchangeVersionFallback::~InterchangeVersionFallback()
{
    if (m_restoreVersion > 0)
        setInterchangeVersion(m_restoreVersion);
}
