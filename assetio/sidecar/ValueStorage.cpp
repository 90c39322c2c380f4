/*
 * Writes values read from a sidecar into an imported entry, following each field mapping's
 * overwrite behaviour. storeValue and storeMultiValue work on their own copy of the mapping and
 * use its sample as working space: unless they overwrite, readCurrentValue first puts the entry's
 * present value there, which decides Ignore and feeds Append. storeValue then lets formatValue
 * build the final text. Refusals come before the entry is touched.
 */
#include "assetio/sidecar/ValueStorage.h"

#include "assetio/AssetIOLogging.h"
#include "media/time/Timecode.h"
#include "records/search/SearchFields.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>

namespace AssetIO {

namespace {

using Behaviour = Quarn::MetadataFieldMapping::OverwriteBehaviour;

QString storageTr(const char* text)
{
    return QCoreApplication::translate("AssetIO", text);
}

// The text a current value shows; lists joined as their samples are.
QString currentText(const Quarn::MetadataFieldMapping& mapping)
{
    return mapping.hasSeveralSamples() ? mapping.sampleValues().join(QLatin1Char(',')) : mapping.sampleValue();
}

// The entry holds the asset fields twice, in asset and in the clip's asset data. Both are written,
// since readCurrentValue looks only at the first.
void setAssetCustomValue(ImportedMetaData& entry, const QString& name, const QVariant& value)
{
    entry.asset.setCustomValue(name, value);
    entry.clip.assetData().setCustomValue(name, value);
}

} // namespace

QString targetFieldName(const Quarn::MetadataFieldMapping& mapping)
{
    if (!mapping.customField().isEmpty())
        return mapping.customField();
    return Search::fieldAsUserName(mapping.fixedField());
}

// With format "[; ]Cam ?", value "3" and current sample "Cam 1", the separator is "; ", the
// template gives "Cam 3", and Append returns "Cam 1; Cam 3". With an empty sample the result is
// just "Cam 3".
QString formatValue(const QString& value, const Quarn::MetadataFieldMapping& mapping)
{
    if (mapping.valueType() != QMetaType::QString)
        return value;
    QString format = mapping.valueFormat();
    QString separator;
    const int open = format.indexOf(QLatin1Char('['));
    const int close = format.indexOf(QLatin1Char(']'));
    if (open >= 0 && close >= 0 && open < close)
        separator = format.mid(open + 1, close - open - 1);
    if (close >= 0)
        format = format.mid(close + 1);
    // A template without a place for the value gets it at the end: "Take " turns "5" into "Take
    // 5", and an empty format gives the value itself.
    if (!format.contains(QLatin1Char('?')))
        format.append(QLatin1Char('?'));
    // Splitting at the escaped marks before filling in the value keeps them, and any question mark
    // inside the value, from being replaced: "?\?" with "A" gives "A?".
    QStringList parts = format.split(QStringLiteral("\\?"));
    for (QString& part : parts)
        part.replace(QLatin1Char('?'), value);
    const QString formatted = parts.join(QLatin1Char('?'));
    if (mapping.overwriteBehaviour() == Behaviour::Append && !mapping.sampleValue().isEmpty())
        return mapping.sampleValue() + separator + formatted;
    return formatted;
}

void readCurrentValue(const ImportedMetaData& entry, Quarn::MetadataFieldMapping& mapping)
{
    // The early returns below leave the sample as it is, so one the mapping brought along would
    // otherwise pass for the entry's value.
    mapping.clearSampleValue();
    QVariant value;
    switch (mapping.fixedField()) {
    case Search::NO_FIELD:
        if (mapping.customField().isEmpty())
            return;
        value = entry.asset.customValue(mapping.customField());
        qCDebug(lcSidecar) << "custom field name:" << mapping.customField() << "value" << value;
        break;
    case Search::CLIPNAME:
        value = entry.clip.metadata().clipName();
        break;
    case Search::PROJECT:
        value = entry.clip.capture().project();
        break;
    case Search::SCENE:
        value = entry.clip.metadata().scene();
        break;
    case Search::TAKE:
        value = entry.clip.metadata().take();
        break;
    case Search::TAPE:
        value = entry.clip.capture().tape();
        break;
    case Search::COMMENTS:
        value = entry.asset.comment();
        break;
    case Search::CAPTURED:
        value = entry.clip.metadata().captured();
        break;
    default:
        return;
    }
    if (value.isValid())
        mapping.setSampleValue(value, true);
}

bool storeValue(Quarn::MetadataFieldMapping mapping, QString value, ImportedMetaData* entry, bool strict)
{
    qCDebug(lcSidecar) << "storeValue() field:" << mapping.matchCriteria() << "value:" << value;
    if (!entry)
        return false;
    const Behaviour behaviour = mapping.overwriteBehaviour();
    if (behaviour != Behaviour::Overwrite)
        readCurrentValue(*entry, mapping);
    if (behaviour == Behaviour::Ignore && !mapping.sampleValue().isEmpty()) {
        qCDebug(lcSidecar) << "storeValue ignoring value" << value << "Current value:" << mapping.sampleValue();
        // Both texts go into one arg() call, so a "%2" inside the sidecar's value is not taken for
        // the placeholder of the field name.
        entry->messages.append(storageTr("Ignoring new value %1 for field %2.\nIf this value is required then "
                                         "change 'Overwrite Behavior' in the Metadata Mapping")
                                   .arg(value, targetFieldName(mapping)));
        return true;
    }
    // Without strict, Append on a number or date goes on and replaces the value, because
    // formatValue hands anything but text back unjoined.
    if (behaviour == Behaviour::Append && strict && mapping.valueType() != QMetaType::QString) {
        qCDebug(lcSidecar) << "AssetIO::storeValue - append for non string type field mapping"
                           << mapping.matchCriteria();
        return false;
    }
    value = formatValue(value, mapping);
    // The current value has served its purpose; the sample now takes the new one, so that
    // sampleVariant() below yields it in typed form. The caller's mapping keeps its own sample.
    mapping.clearSampleValue();
    mapping.setSampleValue(value, false);

    Quarn::ClipMetaData& metadata = entry->clip.metadata();
    switch (mapping.fixedField()) {
    case Search::NO_FIELD: {
        if (mapping.customField().isEmpty())
            return false;
        const QVariant typed = mapping.sampleVariant();
        if (!typed.isValid())
            return false;
        setAssetCustomValue(*entry, mapping.customField(), typed);
        qCDebug(lcSidecar) << "storeValue - stored value" << typed << " in " << mapping.customField();
        break;
    }
    case Search::CLIPNAME:
        metadata.setClipName(value);
        break;
    case Search::PROJECT:
        entry->clip.capture().setProject(value);
        break;
    case Search::SCENE:
        metadata.setScene(value);
        break;
    case Search::TAKE:
        metadata.setTake(value);
        break;
    case Search::TAPE:
        entry->clip.capture().setTape(value);
        break;
    case Search::COMMENTS:
        entry->asset.setComment(value);
        entry->clip.assetData().setComment(value);
        break;
    case Search::CAPTURED: {
        const QDateTime captured = mapping.sampleVariant().toDateTime();
        if (!captured.isValid())
            return false;
        metadata.setCaptured(captured);
        break;
    }
    case Search::CLIP_START_TIME:
    case Search::CLIP_END_TIME: {
        // Timecode text is read at the rate of the clip's start timecode; a clip whose rate is
        // null gets 100/1 instead.
        Media::FrameRate rate = entry->clip.timecodeStart().frameRate();
        if (rate.isNull())
            rate = Media::FrameRate(100, 1, false);
        const Media::Timecode timecode = Media::Timecode::fromAnyString(value, rate);
        if (!timecode.isValid())
            return false;
        if (mapping.fixedField() == Search::CLIP_START_TIME)
            metadata.setTimecodeIn(timecode);
        else
            metadata.setTimecodeOut(timecode);
        break;
    }
    default:
        return false;
    }
    return true;
}

bool storeMultiValue(Quarn::MetadataFieldMapping mapping, const QStringList& values, ImportedMetaData* entry,
                     bool strict)
{
    qCDebug(lcSidecar) << "storeMultiValue() field:" << mapping.matchCriteria() << "value:" << values;
    if (!entry)
        return false;
    const Behaviour behaviour = mapping.overwriteBehaviour();
    if (behaviour != Behaviour::Overwrite)
        readCurrentValue(*entry, mapping);
    // Unlike in storeValue, a current value without text but with a variant that is not null also
    // counts, so Ignore keeps it.
    const bool present = !mapping.sampleValue().isEmpty() || !mapping.sampleVariant().isNull();
    if (behaviour == Behaviour::Ignore && present) {
        qCDebug(lcSidecar) << "storeMultiValue ignoring value" << values << "Current value:" << currentText(mapping);
        entry->messages.append(storageTr("Ignoring new values %1 for field %2.\nIf this value is required then "
                                         "change 'Overwrite Behavior' in the Metadata Mapping")
                                   .arg(values.join(QLatin1Char(',')), targetFieldName(mapping)));
        return true;
    }
    if (behaviour == Behaviour::Append && strict && mapping.valueType() != QMetaType::QString) {
        qCDebug(lcSidecar) << "AssetIO::storeMultiValue - append for non string type field mapping"
                           << mapping.matchCriteria();
        return false;
    }
    // This stands after the Ignore check, so a standard field whose value is kept counts as
    // handled, while other lists for standard fields are refused.
    if (mapping.fixedField() != Search::NO_FIELD) {
        qCDebug(lcSidecar) << "AssetIO::storeMultiValue - aonly supported for custom fields" << mapping.matchCriteria();
        return false;
    }
    if (mapping.customField().isEmpty())
        return false;
    // The list goes in whole as one variant and replaces what was there; formatValue is not
    // applied to its items.
    setAssetCustomValue(*entry, mapping.customField(), QVariant(values));
    return true;
}

} // namespace AssetIO
