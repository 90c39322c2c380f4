// Camera-card clip XML as the card layouts read it: the input becomes the clip XML (or the media
// profile) of a small card tree in a temporary folder, read by the layout's metadata readers. A P2
// card lists its clip whatever its XML holds, with no file that is not on the card: a listing that
// leaves it out, or names a missing file, stops the run.
#include "FuzzSupport.h"
#include "devices/cards/gfcam/GFCAMStructure.h"
#include "devices/cards/p2/P2Structure.h"
#include "devices/cards/xdcam/XDCamClipMetaData.h"
#include "devices/cards/xdcam/XDCamEXStructure.h"
#include "devices/structure/StructureAsset.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The card trees, made once: a P2 clip, an XDCAM clip, an EX card and a GFCAM clip whose files the
// input replaces.
struct CardTrees
{
    QTemporaryDir folder;
    QString p2;
    QString xdcam;
    QString ex;
    QString gfcam;

    CardTrees()
    {
        const QString root = folder.path();
        p2 = root + QStringLiteral("/p2");
        xdcam = root + QStringLiteral("/xdcam");
        ex = root + QStringLiteral("/ex");
        gfcam = root + QStringLiteral("/gfcam");
        for (const QString& path :
             QStringList{p2 + "/CONTENTS/VIDEO", p2 + "/CONTENTS/AUDIO", p2 + "/CONTENTS/CLIP", p2 + "/CONTENTS/ICON",
                         xdcam + "/Clip", xdcam + "/Thmbnl", ex + "/BPAV/CLPR/A01", gfcam + "/BIN001/VIDEO",
                         gfcam + "/BIN001/CLIPINF"})
            QDir().mkpath(path);
        for (const QString& path : QStringList{p2 + "/CONTENTS/VIDEO/0001AB.MXF", p2 + "/CONTENTS/AUDIO/0001AB00.MXF",
                                               p2 + "/CONTENTS/AUDIO/0001AB01.MXF", xdcam + "/Clip/C0001.MXF",
                                               ex + "/BPAV/CLPR/A01/A01.MP4", gfcam + "/BIN001/VIDEO/0001A.MXF"})
            QFile(path).open(QIODevice::WriteOnly);
    }
};

// The clip of the picture file among the assets, with files that are all there; else the run stops.
void checkClipListed(const QList<StructureAssetPtr>& assets, const QString& picture)
{
    int listed = 0;
    for (const StructureAssetPtr& asset : assets) {
        const QList<StructureLocation> locations = asset->locations();
        const bool holdsPicture = std::any_of(locations.cbegin(), locations.cend(),
                                              [&picture](const StructureLocation& l) { return l.path() == picture; });
        if (!holdsPicture)
            continue;
        ++listed;
        if (!dynamic_cast<SingleClipStructureAsset*>(asset.data())
            && !dynamic_cast<SpannedClipStructureAsset*>(asset.data())) {
            std::fprintf(stderr, "cardmetadata: the P2 clip is listed as a single file\n");
            std::abort();
        }
        for (const StructureLocation& location : locations) {
            if (!QFileInfo::exists(location.path())) {
                std::fprintf(stderr, "cardmetadata: the P2 clip is listed with %s, which is not on the card\n",
                             qPrintable(location.path()));
                std::abort();
            }
        }
    }
    if (listed != 1) {
        std::fprintf(stderr, "cardmetadata: the P2 clip is listed %d times\n", listed);
        std::abort();
    }
}

void writeCardFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

} // namespace

FUZZ_TARGET(cardmetadata)(const uint8_t* data, size_t size)
{
    static CardTrees trees;
    Fuzz::Input input(data, size);
    const int reader = input.choice(4);
    const QByteArray xml = input.rest();
    switch (reader) {
    case 0: {
        // First the input's front half, as a camera still writing it leaves the file; then the whole
        // input, which the next listing of the same card reads again.
        const QString clipXml = trees.p2 + "/CONTENTS/CLIP/0001AB.XML";
        writeCardFile(clipXml, xml.left(xml.size() / 2));
        const StructurePtr card(new P2Structure(QDir(trees.p2)));
        const QString picture = trees.p2 + "/CONTENTS/VIDEO/0001AB.MXF";
        checkClipListed(card->assets(), picture);
        card->clipNotice(picture);
        writeCardFile(clipXml, xml);
        card->clipMetaData(picture);
        card->clipTitle(picture);
        card->deviceInfo();
        // The relation walk over a card whose only clip XML is the input.
        checkClipListed(card->assets(), picture);
        card->clipNotice(picture);
        break;
    }
    case 1:
        writeCardFile(trees.xdcam + "/Clip/C0001M01.XML", xml);
        readXDCamClipMetaData(trees.xdcam + "/Clip/C0001M01.XML", trees.xdcam + "/Clip/C0001.MXF", trees.xdcam);
        break;
    case 3: {
        writeCardFile(trees.gfcam + "/BIN001/CLIPINF/CLIP0001.XML", xml);
        const StructurePtr card(new GFCAMStructure(QDir(trees.gfcam)));
        card->clipMetaData(trees.gfcam + "/BIN001/VIDEO/0001A.MXF");
        card->deviceInfo();
        card->assets();
        break;
    }
    default: {
        writeCardFile(trees.ex + "/BPAV/MEDIAPRO.XML", xml);
        const StructurePtr card(new XDCamEXStructure(QDir(trees.ex)));
        auto* ex = static_cast<XDCamEXStructure*>(card.data());
        for (const QStringList& group : ex->relatedLists()) {
            for (const QString& name : group)
                ex->videoLocationForName(name);
        }
        card->assets();
        break;
    }
    }
    return 0;
}
