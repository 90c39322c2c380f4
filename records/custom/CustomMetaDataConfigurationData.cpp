/*
 * Keeps a metadata template in copy-on-write data and converts it to and from one flat JSON map,
 * in which the ingest settings sit beside the template's own keys. Reading marks the fields and
 * settings it finds; writing combines those marks with the presence flags, so a setting that
 * arrived empty or null can go out again as empty or null. The two filters helpers handle the
 * settings, called first by toJSON and last by fromJSON. Names, flags, lists and fields missing
 * from the input keep their values, but the settings block is rebuilt on every read.
 */
#include "records/custom/CustomMetaDataConfigurationData.h"

#include "core/text/BitText.h"
#include "core/util/Uuid.h"

namespace Quarn {

bool CodecFilterEntry::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    if (map.contains(QStringLiteral("codec_id")))
        codecID = map.value(QStringLiteral("codec_id")).toInt();
    if (map.contains(QStringLiteral("name")))
        name = map.value(QStringLiteral("name")).toString();
    // Assigned even when the key is absent, in which case an empty text is converted; codecID and
    // name above keep their values instead.
    wrapper = wrapperFromString(map.value(QStringLiteral("wrapper")).toString());
    return true;
}

QVariantMap CodecFilterEntry::toJSON() const
{
    // The wrapper has no unset state to test for, so it is the one key that is always there.
    QVariantMap map{{QStringLiteral("wrapper"), wrapperDisplayName(wrapper)}};
    if (codecID != -1)
        map.insert(QStringLiteral("codec_id"), codecID);
    if (!name.isEmpty())
        map.insert(QStringLiteral("name"), name);
    return map;
}

// The defaults describe a template that is enabled and public but not the default one. An id of -1
// means none, and toJSON then leaves the key out.
class CustomMetaDataConfigurationData::CustomMetaDataConfigurationDataPrivate : public QSharedData
{
public:
    int id = -1;
    QString name;
    bool isDefault = false;
    bool enabled = true;
    bool isPublic = true;
    QStringList members;
    QStringList inheritedMembers;
    QStringList userGroups;
    QList<CustomMetaDataFieldData> fields;
    QList<CustomMetaDataUIGroupData> groups;
    CustomMetaDataFilters filters;
};

CustomMetaDataConfigurationData::CustomMetaDataConfigurationData()
    : d(new CustomMetaDataConfigurationDataPrivate)
{}
CustomMetaDataConfigurationData::CustomMetaDataConfigurationData(const CustomMetaDataConfigurationData& other)
    = default;
CustomMetaDataConfigurationData&
CustomMetaDataConfigurationData::operator=(const CustomMetaDataConfigurationData& other)
    = default;
CustomMetaDataConfigurationData::~CustomMetaDataConfigurationData() = default;

int CustomMetaDataConfigurationData::id() const
{
    return d->id;
}
QString CustomMetaDataConfigurationData::name() const
{
    return d->name;
}
bool CustomMetaDataConfigurationData::isDefault() const
{
    return d->isDefault;
}
bool CustomMetaDataConfigurationData::isEnabled() const
{
    return d->enabled;
}
bool CustomMetaDataConfigurationData::isPublic() const
{
    return d->isPublic;
}
QStringList CustomMetaDataConfigurationData::members() const
{
    return d->members;
}
QStringList CustomMetaDataConfigurationData::inheritedMembers() const
{
    return d->inheritedMembers;
}
QStringList CustomMetaDataConfigurationData::userGroups() const
{
    return d->userGroups;
}
QList<CustomMetaDataFieldData> CustomMetaDataConfigurationData::fields() const
{
    return d->fields;
}
// Calling this detaches shared data even if the caller just reads. Don't keep the reference across
// a copy of the record: the copy shares the same data until one side detaches, so a late write
// through the reference would show in both. Edits need no mark, since toJSON writes the groups
// every time.
QList<CustomMetaDataUIGroupData>& CustomMetaDataConfigurationData::groups()
{
    return d->groups;
}
const QList<CustomMetaDataUIGroupData>& CustomMetaDataConfigurationData::groups() const
{
    return d->groups;
}
// Edits through this reference set no mark, and a changes-only toJSON writes the settings block
// just when FieldFilters is marked. The caller must also keep each presence flag in step with its
// value, as filtersToJSON goes by the flag and not by the content. As with groups(), the reference
// must not outlive a copy of the record.
CustomMetaDataFilters& CustomMetaDataConfigurationData::filters()
{
    return d->filters;
}
const CustomMetaDataFilters& CustomMetaDataConfigurationData::filters() const
{
    return d->filters;
}

QList<CustomMetaDataFieldData> CustomMetaDataConfigurationData::fieldsExtending(int kind) const
{
    QList<CustomMetaDataFieldData> result;
    for (const CustomMetaDataFieldData& field : d->fields) {
        if (field.extends() == kind)
            result.append(field);
    }
    return result;
}

// Writes a setting when it is present or when its field is marked. The marks are tested here
// without regard to the flags given to toJSON, which decides only whether this block is written at
// all.
QVariantMap CustomMetaDataConfigurationData::filtersToJSON() const
{
    const CustomMetaDataFilters& f = d->filters;
    QVariantMap map;
    // Marked but not present means that the list was received empty. It goes out as an empty list,
    // which filtersFromJSON reads back to the same state.
    if (f.hasCodecs || isFieldSet(FieldCodecs)) {
        QVariantList codecs;
        if (f.hasCodecs) {
            for (const CodecFilterEntry& entry : f.codecs)
                codecs.append(entry.toJSON());
        }
        map.insert(QStringLiteral("codecs"), codecs);
    }
    if (f.hasSpaces || isFieldSet(FieldSpaces)) {
        QVariantMap spaces;
        if (f.hasSpaces) {
            for (auto it = f.spaces.constBegin(); it != f.spaces.constEnd(); ++it)
                spaces.insert(uuidToString(it.key()), it.value());
        }
        map.insert(QStringLiteral("spaces"), spaces);
    }
    // For settings with no natural empty form: the value when present, null when only marked, and
    // no key otherwise. The value argument is worked out before the call, so the conversions below
    // also run on default values when the setting is absent.
    const auto optional = [&](const char* key, bool present, int field, const QVariant& value) {
        if (present)
            map.insert(QLatin1String(key), value);
        else if (isFieldSet(field))
            map.insert(QLatin1String(key), QVariant());
    };
    optional("audio_channels", f.hasAudioChannels, FieldAudioChannels, channelListText(f.audioChannels));
    optional("sort_order", f.hasSortOrder, FieldSortOrder, f.sortOrder.toJSON());
    optional("display_aspect_ratio", f.hasDisplayAspectRatio, FieldDisplayAspectRatio,
             f.displayAspectRatio.toRatioString());
    optional("clip_name_format", f.hasClipNameFormat, FieldClipNameFormat, tokensToJSON(f.clipNameFormat));
    // There is no presence flag for the required fields; a list that is not empty counts as
    // present.
    if (!f.requiredFields.isEmpty() || isFieldSet(FieldRequiredFields)) {
        QStringList names;
        for (Search::Field field : f.requiredFields)
            names.append(fieldsString(field));
        map.insert(QStringLiteral("required_fields"), names);
    }
    return map;
}

void CustomMetaDataConfigurationData::filtersFromJSON(const QVariantMap& map)
{
    CustomMetaDataFilters& f = d->filters;
    // Start from defaults so that a setting missing from the map does not survive from an earlier
    // read. Marks set earlier are not cleared here.
    f = CustomMetaDataFilters();
    // Tests for the key and marks it in one step, also marking the block as a whole, without which
    // a changes-only toJSON would skip the settings. It has to come first in the conditions below:
    // for "audio_channels": null it sets the marks, then the null test fails and hasAudioChannels
    // stays false, so the key is later written as null.
    const auto present = [&](const char* key, int field) {
        if (!map.contains(QLatin1String(key)))
            return false;
        markFieldSet(FieldFilters);
        markFieldSet(field);
        return true;
    };
    const auto at = [&](const char* key) { return map.value(QLatin1String(key)); };
    if (present("codecs", FieldCodecs)) {
        const QVariantList list = at("codecs").toList();
        // An empty list leaves hasCodecs false and just the mark set, so for the record no codec
        // list is in force.
        if (!list.isEmpty()) {
            f.hasCodecs = true;
            for (const QVariant& element : list) {
                CodecFilterEntry entry;
                entry.fromJSON(element);
                f.codecs.append(entry);
            }
        }
    }
    if (present("spaces", FieldSpaces)) {
        const QVariantMap spaces = at("spaces").toMap();
        if (!spaces.isEmpty()) {
            f.hasSpaces = true;
            for (auto it = spaces.constBegin(); it != spaces.constEnd(); ++it) {
                const QUuid uuid(it.key());
                const QString name = it.value().toString();
                // An entry whose key is not a uuid, or whose name is empty, is dropped while the
                // others are kept.
                if (!uuid.isNull() && !name.isEmpty())
                    f.spaces.insert(uuid, name);
            }
        }
    }
    if (present("audio_channels", FieldAudioChannels) && !at("audio_channels").isNull()) {
        f.hasAudioChannels = true;
        f.audioChannels = channelListFromText(at("audio_channels").toString());
    }
    if (present("sort_order", FieldSortOrder) && !at("sort_order").isNull()) {
        f.sortOrder.fromJSON(at("sort_order"));
        // The presence flag follows the parsed result and not the key, so an order that can't be
        // used counts as not set. The aspect ratio below is treated the same way.
        f.hasSortOrder = f.sortOrder.isValid();
    }
    if (present("display_aspect_ratio", FieldDisplayAspectRatio)) {
        const QString text = at("display_aspect_ratio").toString();
        if (!text.isEmpty()) {
            f.displayAspectRatio = Media::AspectRatio::fromString(text, true);
            f.hasDisplayAspectRatio = f.displayAspectRatio.isValid();
        }
    }
    if (present("clip_name_format", FieldClipNameFormat) && !at("clip_name_format").isNull())
        f.hasClipNameFormat = tokensFromJSON(f.clipNameFormat, at("clip_name_format"));
    if (present("required_fields", FieldRequiredFields)) {
        const QVariantList list = at("required_fields").toList();
        for (const QVariant& element : list)
            f.requiredFields.append(fieldFromString(element.toString(), true));
    }
}

QVariant CustomMetaDataConfigurationData::toJSON(int flags) const
{
    const CustomMetaDataConfigurationDataPrivate& p = *d;
    const bool full = !(flags & ChangesOnly);
    QVariantMap map;
    // This assignment replaces the whole map, so it must come before the inserts. The settings
    // share one level with the template's own keys.
    if (full || isFieldSet(FieldFilters))
        map = filtersToJSON();
    if (p.id != -1)
        map.insert(QStringLiteral("configuration_id"), p.id);
    // A full map leaves out an empty name, but a marked name is written even when empty.
    if ((full && !p.name.isEmpty()) || isFieldSet(FieldName))
        map.insert(QStringLiteral("name"), p.name);
    const auto put = [&](const char* key, const QVariant& value, int field) {
        if (writesField(flags, field))
            map.insert(QLatin1String(key), value);
    };
    put("is_default", p.isDefault, FieldDefault);
    put("is_enabled", p.enabled, FieldEnabled);
    put("is_public", p.isPublic, FieldPublic);
    put("members", p.members, FieldMembers);
    put("inherited_members", p.inheritedMembers, FieldInheritedMembers);
    put("user_groups", p.userGroups, FieldUserGroups);
    if (writesField(flags, FieldFields)) {
        QVariantList fields;
        // The 0 asks for complete fields even in a changes-only map, because fromJSON clears its
        // list and builds it again from what it is given.
        for (const CustomMetaDataFieldData& field : p.fields)
            fields.append(field.toJSON(0));
        map.insert(QStringLiteral("fields"), fields);
    }
    QVariantList groups;
    for (const CustomMetaDataUIGroupData& group : p.groups)
        groups.append(group.toJSON(0));
    // Groups have no field number and so can't be marked; they are written in every mode, as an
    // empty list if there are none.
    map.insert(QStringLiteral("groups"), groups);
    return map;
}

bool CustomMetaDataConfigurationData::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    CustomMetaDataConfigurationDataPrivate& p = *d;
    const auto has = [&](const char* key) { return map.contains(QLatin1String(key)); };
    const auto at = [&](const char* key) { return map.value(QLatin1String(key)); };
    p.id = at("configuration_id").toInt();
    if (has("name")) {
        p.name = at("name").toString();
        markFieldSet(FieldName);
    }
    const auto flag = [&](const char* key, bool& field, int id) {
        if (has(key)) {
            field = at(key).toBool();
            markFieldSet(id);
        }
    };
    flag("is_default", p.isDefault, FieldDefault);
    flag("is_enabled", p.enabled, FieldEnabled);
    flag("is_public", p.isPublic, FieldPublic);
    const auto names = [&](const char* key, QStringList& field, int id) {
        if (has(key)) {
            field = at(key).toStringList();
            markFieldSet(id);
        }
    };
    names("members", p.members, FieldMembers);
    names("inherited_members", p.inheritedMembers, FieldInheritedMembers);
    names("user_groups", p.userGroups, FieldUserGroups);
    if (has("fields")) {
        p.fields.clear();
        const QVariantList list = at("fields").toList();
        for (const QVariant& element : list) {
            CustomMetaDataFieldData field;
            // A field that can't be read is skipped and the others still load, so the list may end
            // up shorter than the input.
            if (field.fromJSON(element))
                p.fields.append(field);
        }
        markFieldSet(FieldFields);
    }
    if (has("groups")) {
        p.groups.clear();
        const QVariantList list = at("groups").toList();
        for (const QVariant& element : list) {
            CustomMetaDataUIGroupData group;
            group.fromJSON(element);
            p.groups.append(group);
        }
    }
    // Takes the whole map, since the settings are not nested under a key of their own. A map
    // without any of them clears the settings the record had.
    filtersFromJSON(map);
    return true;
}

} // namespace Quarn
