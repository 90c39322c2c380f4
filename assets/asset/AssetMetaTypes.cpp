/*
 * Registers the types that asset signals and queued calls carry with Qt's meta-type system;
 * Asset's constructor calls this for each asset.
 */
#include "assets/asset/Field.h"
#include "assets/clip/Clip.h"
#include "assets/file/File.h"
#include "assets/file/Image.h"
#include "assets/sequence/Sequence.h"

namespace Assets {

void registerAssetMetaTypes()
{
    // The initialiser of the static runs once per process, and threads making their first assets
    // at the same time wait for it to finish.
    static const bool registered = [] {
        qRegisterMetaType<Quarn::Field>("Quarn::Field");
        qRegisterMetaTypeStreamOperators<Quarn::Field>("Quarn::Field");
        qRegisterMetaType<Quarn::AssetPtr>("Quarn::AssetPtr");
        qRegisterMetaType<Quarn::ClipPtr>("Quarn::ClipPtr");
        qRegisterMetaType<Quarn::FilePtr>("Quarn::FilePtr");
        qRegisterMetaType<Quarn::ImagePtr>("Quarn::ImagePtr");
        qRegisterMetaType<Quarn::SequencePtr>("Quarn::SequencePtr");
        qRegisterMetaType<Quarn::ClipPtrList>("Quarn::ClipPtrList");
        qRegisterMetaType<Quarn::SequencePtrList>("Quarn::SequencePtrList");
        qRegisterMetaType<QList<int>>("QList<int>");
        return true;
    }();
    Q_UNUSED(registered)
}

} // namespace Assets
