#pragma once

#include <QtCore/QExplicitlySharedDataPointer>
#include <QtCore/QList>
#include <QtCore/QMetaType>

namespace Quarn {

class Asset;
class Clip;
class File;
class Image;
class Sequence;

// Shared pointers that count references on the asset itself; the last release destroys the asset on
// the releasing thread. Nothing else owns an asset. Each kind's header declares its pointer types
// as metatypes, where the kind is complete.
using AssetPtr = QExplicitlySharedDataPointer<Asset>;
using ClipPtr = QExplicitlySharedDataPointer<Clip>;
using FilePtr = QExplicitlySharedDataPointer<File>;
using ImagePtr = QExplicitlySharedDataPointer<Image>;
using SequencePtr = QExplicitlySharedDataPointer<Sequence>;
using ClipPtrList = QList<ClipPtr>;
using SequencePtrList = QList<SequencePtr>;

} // namespace Quarn
