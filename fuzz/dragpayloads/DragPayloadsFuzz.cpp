// Drag data as any program may put it on a drop: the first byte chooses the format, the rest is its
// payload. The readers of the six list formats and of the project tree's item serials read it apart
// from the models, so no server is needed.
#include "FuzzSupport.h"
#include "browser/projects/ItemSerials.h"
#include "browser/sequences/DropPayloads.h"

FUZZ_TARGET(dragpayloads)(const uint8_t* data, size_t size)
{
    namespace P = Browser::DropPayloads;
    Fuzz::Input input(data, size);
    const int format = input.choice(7);
    const QByteArray payload = input.rest();
    switch (format) {
    case 0:
        P::readSequenceEntryList(payload);
        break;
    case 1:
        P::readLogEntryList(payload);
        break;
    case 2:
        P::readClipMark(payload);
        break;
    case 3:
        P::readIntList(payload, P::clipIdListFormat);
        break;
    case 4:
        P::readIntList(payload, P::imageIdListFormat);
        break;
    case 5:
        P::readIntList(payload, P::fileIdListFormat);
        break;
    default:
        Browser::ItemSerials::readSerials(payload);
        break;
    }
    return 0;
}
