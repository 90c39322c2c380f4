/*
 * Holds a sequence record in a private data block and converts it to and from a QVariantMap for
 * JSON. Setters compare before they write, and those of fields with a Field constant also mark the
 * field as set when the value changes. fromJSON marks the fields whose keys it finds, and toJSON
 * asks writesField, with the caller's flags, whether each such field goes out. The sequence id and
 * the entries stand outside this marking: they are written whenever there is something to write.
 */
#include "records/sequence/SequenceData.h"

#include "records/RecordsLogging.h"
#include "records/base/ResourceLocation.h"

#include <QtCore/QDebug>

namespace Quarn {

// The initial values stand for "not set": -1 for the ids, empty file names and invalid times.
// toJSON tests several of them to leave keys out.
class SequenceData::SequenceDataPrivate : public QSharedData
{
public:
    int sequenceID = -1;
    QString name;
    QList<SequenceEntryData> entries;
    Media::FrameRate videoFrameRate;
    Media::TimecodePeriod period;
    int projectID = -1;
    QString aaf;
    QDateTime aafWriteTime;
    QString edit;
    QDateTime editWriteTime;
    QString xml;
    QDateTime xmlWriteTime;
    QString proxyFileName;
    QDateTime proxyWriteTime;
    Owner owner;
};

// The asset part is given its type at construction, so a default-built record already counts as a
// sequence.
SequenceData::SequenceData()
    : d(new SequenceDataPrivate)
{
    assetData().setAssetType(AssetData::TypeSequence);
}

// These are defaulted here, where SequenceDataPrivate is complete, because copying or destroying
// the pointer to it needs the full type.
SequenceData::SequenceData(const SequenceData& other) = default;
SequenceData& SequenceData::operator=(const SequenceData& other) = default;
SequenceData::~SequenceData() = default;

namespace SequenceDataHelpers {

// Assigns and marks in one step, and does neither when the value is equal. Callers pass a writable
// reference into d, so they compare through constData() beforehand; the test here alone would come
// after that access.
template <typename T> void setMarked(SequenceData& record, T& member, const T& value, int field)
{
    if (member == value)
        return;
    member = value;
    record.markFieldSet(field);
}

} // namespace SequenceDataHelpers

int SequenceData::sequenceID() const
{
    return d->sequenceID;
}
void SequenceData::setSequenceID(int id)
{
    // constData() reads without detaching shared data, so setting an equal id costs no copy. The
    // id has no field mark, and toJSON writes it whatever the flags are.
    if (d.constData()->sequenceID != id)
        d->sequenceID = id;
}

int SequenceData::databaseEntryID() const
{
    // Each call logs a warning, so a remaining caller in a loop fills the log.
    qCWarning(Records::lcSequence) << "SequenceData::databaseEntryID() is deprecated. prefer sequenceID";
    return d->sequenceID;
}

void SequenceData::setDatabaseEntryID(int id)
{
    qCWarning(Records::lcSequence) << "SequenceData::setDatabaseEntryID() is deprecated. prefer setSequenceID";
    setSequenceID(id);
}

QString SequenceData::name() const
{
    return d->name;
}
void SequenceData::setName(const QString& name)
{
    if (d.constData()->name != name)
        SequenceDataHelpers::setMarked(*this, d->name, name, FieldName);
}

int SequenceData::projectID() const
{
    return d->projectID;
}
void SequenceData::setProjectID(int id)
{
    if (d.constData()->projectID != id)
        SequenceDataHelpers::setMarked(*this, d->projectID, id, FieldProjectID);
}

// Changes made through this reference mark no field on the sequence. It points into the private
// block, so do not keep it across an assignment to this record.
QList<SequenceEntryData>& SequenceData::entries()
{
    return d->entries;
}
const QList<SequenceEntryData>& SequenceData::entries() const
{
    return d->entries;
}
void SequenceData::setEntries(const QList<SequenceEntryData>& entries)
{
    // isSharedWith compares storage, not contents: a separately built list with equal entries is
    // still assigned. No field is marked, which toJSON does not need because it writes a non-empty
    // list regardless.
    if (!d.constData()->entries.isSharedWith(entries))
        d->entries = entries;
}

Media::FrameRate SequenceData::videoFrameRate() const
{
    return d->videoFrameRate;
}
void SequenceData::setVideoFrameRate(const Media::FrameRate& rate)
{
    if (d.constData()->videoFrameRate != rate)
        SequenceDataHelpers::setMarked(*this, d->videoFrameRate, rate, FieldVideoFrameRate);
}

Media::TimecodePeriod SequenceData::period() const
{
    return d->period;
}
void SequenceData::setPeriod(const Media::TimecodePeriod& period)
{
    // This reference points into the block as it was before the write below, so it serves only for
    // the comparison.
    const Media::TimecodePeriod& held = d.constData()->period;
    // The periods count as equal when both end points are, which is why this setter tests them
    // itself instead of calling setMarked.
    if (held.start() == period.start() && held.end() == period.end())
        return;
    d->period = period;
    markFieldSet(FieldPeriod);
}

// Generates a getter and a setter that follow the same compare, assign and mark steps as setName.
// The type needs only operator==, as the test is written as a negated equality. A type containing
// a comma outside parentheses would split into two macro arguments.
#define SEQUENCE_FIELD(getter, setter, member, type, field)                                                            \
    type SequenceData::getter() const                                                                                  \
    {                                                                                                                  \
        return d->member;                                                                                              \
    }                                                                                                                  \
    void SequenceData::setter(const type& value)                                                                       \
    {                                                                                                                  \
        if (!(d.constData()->member == value))                                                                         \
            SequenceDataHelpers::setMarked(*this, d->member, value, field);                                            \
    }

SEQUENCE_FIELD(aaf, setAaf, aaf, QString, FieldAaf)
SEQUENCE_FIELD(aafWriteTime, setAafWriteTime, aafWriteTime, QDateTime, FieldAafWriteTime)
SEQUENCE_FIELD(editFile, setEditFile, edit, QString, FieldEdit)
SEQUENCE_FIELD(editWriteTime, setEditWriteTime, editWriteTime, QDateTime, FieldEditWriteTime)
SEQUENCE_FIELD(xml, setXml, xml, QString, FieldXml)
SEQUENCE_FIELD(xmlWriteTime, setXmlWriteTime, xmlWriteTime, QDateTime, FieldXmlWriteTime)
SEQUENCE_FIELD(proxyFileName, setProxyFileName, proxyFileName, QString, FieldProxyFileName)
SEQUENCE_FIELD(proxyWriteTime, setProxyWriteTime, proxyWriteTime, QDateTime, FieldProxyWriteTime)
SEQUENCE_FIELD(owner, setOwner, owner, Owner, FieldOwner)

#undef SEQUENCE_FIELD

void SequenceData::clearChildMarks()
{
    // Clears the marks held by the asset data and by the entries; the marks of the sequence itself
    // are not cleared in this method.
    assetData().clearSetFields();
    for (SequenceEntryData& entry : d->entries)
        entry.clearSetFields();
}

// Starts from the map of the asset part, so a key inserted below replaces an asset value under the
// same name.
QVariant SequenceData::toJSON(int flags) const
{
    const SequenceDataPrivate& p = *d;
    QVariantMap map = assetToJSON(flags).toMap();
    if (p.sequenceID != -1)
        map.insert(QStringLiteral("sequence_id"), p.sequenceID);
    // The name is written even when empty, so that clearing it can be passed on; the same holds
    // for a project_id of -1.
    if (writesField(flags, FieldName))
        map.insert(QStringLiteral("name"), p.name);
    if (!p.entries.isEmpty()) {
        QVariantList entries;
        // Entries get flags 0 rather than the caller's flags.
        for (const SequenceEntryData& entry : p.entries)
            entries.append(entry.toJSON(0));
        map.insert(QStringLiteral("entries"), entries);
    }
    if (writesField(flags, FieldVideoFrameRate) && !p.videoFrameRate.isNull())
        map.insert(QStringLiteral("video_frame_rate"), p.videoFrameRate.toRationalString());
    if (writesField(flags, FieldProjectID))
        map.insert(QStringLiteral("project_id"), p.projectID);
    // Both helpers demand a value as well as writesField's consent, so a file name or time that
    // was cleared is left out rather than sent as empty.
    const auto file = [&](const char* key, const QString& name, int field) {
        if (writesField(flags, field) && !name.isEmpty())
            map.insert(QLatin1String(key), name);
    };
    const auto time = [&](const char* key, const QDateTime& value, int field) {
        if (writesField(flags, field) && value.isValid())
            map.insert(QLatin1String(key), dateTimeToJSON(value));
    };
    file("aaf", p.aaf, FieldAaf);
    time("aaf_write_time", p.aafWriteTime, FieldAafWriteTime);
    file("xml", p.xml, FieldXml);
    time("xml_write_time", p.xmlWriteTime, FieldXmlWriteTime);
    file("cutloom_edit", p.edit, FieldEdit);
    time("cutloom_editwrite_time", p.editWriteTime, FieldEditWriteTime);
    // Unlike the other file names, an empty proxy name is written. proxy_path is derived from the
    // name for the reader's use and is not read by fromJSON.
    if (writesField(flags, FieldProxyFileName)) {
        map.insert(QStringLiteral("proxy_filename"), p.proxyFileName);
        if (!p.proxyFileName.isEmpty())
            map.insert(QStringLiteral("proxy_path"),
                       ResourceLocation::filePath(ResourceLocation::Proxy, p.proxyFileName));
    }
    time("proxy_write_time", p.proxyWriteTime, FieldProxyWriteTime);
    // Both ends are written or neither, each with its rate so that the text can be parsed back
    // without another source for the rate.
    if (writesField(flags, FieldPeriod) && p.period.isValid()) {
        map.insert(QStringLiteral("start_timecode"), p.period.start().toString(Media::Timecode::FormatWithRate));
        map.insert(QStringLiteral("end_timecode"), p.period.end().toString(Media::Timecode::FormatWithRate));
    }
    if (writesField(flags, FieldOwner) && p.owner.isValid())
        map.insert(QStringLiteral("owner"), p.owner.toJSON());
    return map;
}

// The sequence id and the name keep their values when their keys are absent. From the frame rate
// on, each field is first reset to its default and then filled if its key is present, so an absent
// key clears the value without marking the field.
bool SequenceData::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    assetFromJSON(value);
    SequenceDataPrivate& p = *d;
    const auto has = [&](const char* key) { return map.contains(QLatin1String(key)); };
    const auto at = [&](const char* key) { return map.value(QLatin1String(key)); };
    if (has("sequence_id"))
        p.sequenceID = at("sequence_id").toInt();
    if (has("name")) {
        p.name = at("name").toString();
        markFieldSet(FieldName);
    }
    if (has("entries")) {
        const QVariantList list = at("entries").toList();
        for (const QVariant& element : list) {
            SequenceEntryData entry;
            // An element that fails to parse is dropped and the rest are still read; the return
            // value does not show it.
            if (entry.fromJSON(element))
                p.entries.append(entry);
        }
    }
    p.videoFrameRate = Media::FrameRate();
    if (has("video_frame_rate")) {
        p.videoFrameRate = Media::FrameRate::fromRationalString(at("video_frame_rate").toString());
        markFieldSet(FieldVideoFrameRate);
    }
    p.projectID = -1;
    if (has("project_id")) {
        p.projectID = at("project_id").toInt();
        markFieldSet(FieldProjectID);
    }
    // The field is marked because its key is present, even if the text is empty. This is how an
    // empty proxy_filename from toJSON arrives as a deliberate clearing.
    const auto readFile = [&](const char* key, QString& name, int field) {
        name.clear();
        if (has(key)) {
            name = at(key).toString();
            markFieldSet(field);
        }
    };
    const auto readTime = [&](const char* key, QDateTime& time, int field) {
        time = QDateTime();
        if (has(key)) {
            time = dateTimeFromJSON(at(key).toString());
            markFieldSet(field);
        }
    };
    readFile("aaf", p.aaf, FieldAaf);
    readTime("aaf_write_time", p.aafWriteTime, FieldAafWriteTime);
    readFile("xml", p.xml, FieldXml);
    readTime("xml_write_time", p.xmlWriteTime, FieldXmlWriteTime);
    readFile("cutloom_edit", p.edit, FieldEdit);
    readTime("cutloom_editwrite_time", p.editWriteTime, FieldEditWriteTime);
    readFile("proxy_filename", p.proxyFileName, FieldProxyFileName);
    readTime("proxy_write_time", p.proxyWriteTime, FieldProxyWriteTime);
    p.period = Media::TimecodePeriod();
    // start_timecode decides for the pair, matching toJSON, which writes the two keys together.
    if (has("start_timecode")) {
        const Media::Timecode start
            = Media::Timecode::fromString(at("start_timecode").toString(), Media::Timecode::FormatWithRate);
        const Media::Timecode end
            = Media::Timecode::fromString(at("end_timecode").toString(), Media::Timecode::FormatWithRate);
        p.period = Media::TimecodePeriod(start, end);
        markFieldSet(FieldPeriod);
    }
    p.owner = Owner();
    if (has("owner")) {
        p.owner.fromJSON(at("owner"));
        markFieldSet(FieldOwner);
    }
    return true;
}

} // namespace Quarn
