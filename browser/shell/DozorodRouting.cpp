#include "browser/shell/DozorodPrivate.h"

void Dozorod::DozorodPrivate::onEntryChosen(AssetEntry)
{}

void Dozorod::DozorodPrivate::onClipChosen(Quarn::ClipPtr)
{}

void Dozorod::DozorodPrivate::onSequenceChosen(Quarn::SequencePtr)
{}

void Dozorod::DozorodPrivate::onSequenceaChosen(Quarn::SequencePtrList)
{}

void Dozorod::DozorodPrivate::onFileChosen(Quarn::FilePtr)
{}

void Dozorod::DozorodPrivate::onImageChosen(Quarn::ImagePtr)
{}

void Dozorod::DozorodPrivate::onOpenCaptures(QSet<int>)
{}

void Dozorod::DozorodPrivate::onVaulkJobChanged(Vaulk::VaulkJobPtr)
{}

void Dozorod::DozorodPrivate::onFileDropped(QString)
{}

void Dozorod::DozorodPrivate::onClipDropped(int)
{}

void Dozorod::DozorodPrivate::onLogEntryDropped(int, int)
{}

void Dozorod::DozorodPrivate::onDragStarted(QPointF)
{}

void Dozorod::DozorodPrivate::onLogEntryActivated(Logging::LogListEntry)
{}

void Dozorod::DozorodPrivate::onMarkerEntryActivated(Markers::MarkerListEntry)
{}

void Dozorod::DozorodPrivate::onTrayFileActivated(Quarn::ClipPtr)
{}

void Dozorod::DozorodPrivate::onTrayAssetClosed(AssetEntry)
{}

void Dozorod::DozorodPrivate::onTraySequenceActivated(Quarn::SequencePtr)
{}

void Dozorod::DozorodPrivate::onTraySequenceClosed(Quarn::SequencePtr)
{}

void Dozorod::DozorodPrivate::onTraySequenceEntryActivated(Quarn::SequencePtr, Quarn::SequenceEntry)
{}

void Dozorod::DozorodPrivate::onTrayVaulkJobClosed(Vaulk::VaulkJobPtr)
{}

void Dozorod::DozorodPrivate::onTrayVaulkJobEntryActivated(Vaulk::VaulkJobPtr, Vaulk::VaulkJobEntry)
{}

void Dozorod::DozorodPrivate::onClipChanged(Quarn::Field)
{}

void Dozorod::DozorodPrivate::onSequenceValidChanged(bool)
{}

void Dozorod::DozorodPrivate::setPreviewClip(Quarn::ClipPtr)
{}

void Dozorod::DozorodPrivate::setPreviewFile(Quarn::FilePtr)
{}

void Dozorod::DozorodPrivate::setPreviewImage(Quarn::ImagePtr)
{}

void Dozorod::DozorodPrivate::setPlaybackSequence(Quarn::SequencePtr)
{}

void Dozorod::DozorodPrivate::setPlaybackSequences(Quarn::SequencePtrList)
{}

void Dozorod::DozorodPrivate::setPlaybackSequenceEntry(Quarn::SequencePtr, Quarn::SequenceEntry)
{}

void Dozorod::DozorodPrivate::setPlaybackVaulkJobEntry(Vaulk::VaulkJobPtr, Vaulk::VaulkJobEntry)
{}

void Dozorod::DozorodPrivate::setVaulkJob(Vaulk::VaulkJobPtr)
{}

void Dozorod::DozorodPrivate::disconnectFromCurrent()
{}

void Dozorod::DozorodPrivate::clearAllPreview()
{}
