/*
 * Turns the marks on a record part into the words that name its unsent edits, and takes an unsent
 * poster frame back out of a live asset record. Each editedFieldNames overload pairs the field
 * numbers of one record type with untranslated labels; markedFieldWords keeps the marked ones and
 * editedFieldWord translates them at that moment. The two picture functions work on the copy that
 * was sent, so they need its marks as they were before sending.
 */
#include "assets/asset/EditedFields.h"

#include "records/asset/AssetData.h"
#include "records/clip/CaptureData.h"
#include "records/clip/ClipMetaData.h"
#include "records/log/LogEntryData.h"
#include "records/sequence/SequenceData.h"
#include "records/sequence/SequenceEntryData.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSet>
#include <QtGui/QImage>

#include <utility>

namespace Assets {

namespace {

// The context has to be the same string as in the QT_TRANSLATE_NOOP entries below; a lookup under
// another context finds nothing and gives back the English text.
QString editedFieldWord(const char* text)
{
    return QCoreApplication::translate("Assets::EditedFields", text);
}

// The words of the marked ones among the fields, in the order given.
QStringList markedFieldWords(const Quarn::SystemData& part, std::initializer_list<std::pair<int, const char*>> names)
{
    QStringList words;
    // Walks the table rather than the part's set of marks, so the words come in table order and a
    // mark without a table entry is left out. With no marks the list is empty.
    for (const auto& name : names)
        if (part.isFieldSet(name.first))
            words.append(editedFieldWord(name.second));
    return words;
}

} // namespace

QStringList editedFieldNames(const Quarn::AssetData& part)
{
    using Quarn::AssetData;
    // The macro only tags each literal for the translation tools; the lookup happens later, so the
    // words follow the translator installed when the list is made.
    return markedFieldWords(part,
                            {{AssetData::FieldComment, QT_TRANSLATE_NOOP("Assets::EditedFields", "Comment")},
                             {AssetData::FieldThumbnail, QT_TRANSLATE_NOOP("Assets::EditedFields", "Poster frame")},
                             {AssetData::FieldNleID, QT_TRANSLATE_NOOP("Assets::EditedFields", "NLE id")},
                             {AssetData::FieldVendorData, QT_TRANSLATE_NOOP("Assets::EditedFields", "Vendor data")}});
}

QStringList editedFieldNames(const Quarn::ClipMetaData& part)
{
    using Quarn::ClipMetaData;
    return markedFieldWords(part,
                            {{ClipMetaData::FieldClipName, QT_TRANSLATE_NOOP("Assets::EditedFields", "Name")},
                             {ClipMetaData::FieldScene, QT_TRANSLATE_NOOP("Assets::EditedFields", "Scene")},
                             {ClipMetaData::FieldTake, QT_TRANSLATE_NOOP("Assets::EditedFields", "Take")},
                             {ClipMetaData::FieldCaptured, QT_TRANSLATE_NOOP("Assets::EditedFields", "Captured")},
                             {ClipMetaData::FieldTimecodeIn, QT_TRANSLATE_NOOP("Assets::EditedFields", "In")},
                             {ClipMetaData::FieldTimecodeOut, QT_TRANSLATE_NOOP("Assets::EditedFields", "Out")}});
}

QStringList editedFieldNames(const Quarn::CaptureData& part)
{
    using Quarn::CaptureData;
    return markedFieldWords(part,
                            {{CaptureData::FieldProject, QT_TRANSLATE_NOOP("Assets::EditedFields", "Project")},
                             {CaptureData::FieldTape, QT_TRANSLATE_NOOP("Assets::EditedFields", "Tape")}});
}

QStringList editedFieldNames(const Quarn::SequenceData& part)
{
    using Quarn::SequenceData;
    // The sequence's own words come first, then those of its asset record: a marked name and a
    // marked asset comment give Name, Comment.
    return markedFieldWords(part,
                            {{SequenceData::FieldName, QT_TRANSLATE_NOOP("Assets::EditedFields", "Name")},
                             {SequenceData::FieldOwner, QT_TRANSLATE_NOOP("Assets::EditedFields", "Owner")},
                             {SequenceData::FieldProjectID, QT_TRANSLATE_NOOP("Assets::EditedFields", "Project")}})
        + editedFieldNames(part.assetData());
}

QStringList editedFieldNames(const Quarn::SequenceEntryData& part)
{
    using Quarn::SequenceEntryData;
    return markedFieldWords(
        part,
        {{SequenceEntryData::FieldStart, QT_TRANSLATE_NOOP("Assets::EditedFields", "In")},
         {SequenceEntryData::FieldEnd, QT_TRANSLATE_NOOP("Assets::EditedFields", "Out")},
         {SequenceEntryData::FieldName, QT_TRANSLATE_NOOP("Assets::EditedFields", "Name")},
         {SequenceEntryData::FieldComment, QT_TRANSLATE_NOOP("Assets::EditedFields", "Comment")},
         {SequenceEntryData::FieldThumbnail, QT_TRANSLATE_NOOP("Assets::EditedFields", "Thumbnail")},
         {SequenceEntryData::FieldSequence, QT_TRANSLATE_NOOP("Assets::EditedFields", "Order")}});
}

QStringList editedFieldNames(const Quarn::LogEntryData& part)
{
    using Quarn::LogEntryData;
    return markedFieldWords(part,
                            {{LogEntryData::FieldName, QT_TRANSLATE_NOOP("Assets::EditedFields", "Name")},
                             {LogEntryData::FieldInTime, QT_TRANSLATE_NOOP("Assets::EditedFields", "In")},
                             {LogEntryData::FieldOutTime, QT_TRANSLATE_NOOP("Assets::EditedFields", "Out")},
                             {LogEntryData::FieldComment, QT_TRANSLATE_NOOP("Assets::EditedFields", "Comment")},
                             {LogEntryData::FieldRating, QT_TRANSLATE_NOOP("Assets::EditedFields", "Rating")},
                             {LogEntryData::FieldColor, QT_TRANSLATE_NOOP("Assets::EditedFields", "Colour")},
                             {LogEntryData::FieldEvent, QT_TRANSLATE_NOOP("Assets::EditedFields", "Event")},
                             {LogEntryData::FieldThumbnail, QT_TRANSLATE_NOOP("Assets::EditedFields", "Thumbnail")},
                             {LogEntryData::FieldApproved, QT_TRANSLATE_NOOP("Assets::EditedFields", "Approved")}});
}

bool carriesPicture(const Quarn::AssetData& sent)
{
    // A mark alone is not enough: a field marked with a null image carries no picture, so a
    // failure in passing is left to the usual retry.
    return sent.isFieldSet(Quarn::AssetData::FieldThumbnail) && !sent.thumbnailImage().isNull();
}

bool forgetUnsentPicture(Quarn::AssetData& live, const Quarn::AssetData& sent)
{
    // Copies of a QImage keep one cacheKey until either is changed, so equal keys mean the live
    // record still holds the very picture that was sent. Another key means a new picture was set
    // meanwhile, and it stays with its mark.
    if (!carriesPicture(sent) || live.thumbnailImage().cacheKey() != sent.thumbnailImage().cacheKey())
        return false;
    // With no picture in hand, the record's stored name is fetched again.
    live.setThumbnailImage(QImage());
    // Without its mark the empty image is not taken for an edit by the next push.
    live.unmarkFieldSet(Quarn::AssetData::FieldThumbnail);
    // True only when the picture was all that was sent. If the copy carried a comment as well, the
    // live record still shows that unsent comment, so the answer is false.
    return sent.setFields() == QSet<int>{Quarn::AssetData::FieldThumbnail} && sent.setCustomKeys().isEmpty();
}

} // namespace Assets
