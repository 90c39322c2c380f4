/*
 * Keeps one rule that maps a metadata entry to a fixed or a custom field, checks it, and carries
 * it to and from JSON. The setters keep fixed field, custom field and value type in step, while
 * fromJSON writes the members directly and takes the type from its own entry. validate rebuilds
 * the messages from the current members and notes used fields in the context it is given, so that
 * a field taken twice is found. The free functions at the end convert between text and variants;
 * the sample methods build on them.
 */
#include "records/mapping/MetadataFieldMapping.h"

#include "media/time/FrameRate.h"
#include "media/time/Timecode.h"
#include "records/RecordsLogging.h"
#include "records/base/JsonRead.h"
#include "records/base/RecordSetters.h"
#include "records/mapping/FieldValueType.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QMetaType>
#include <QtCore/QRegularExpression>
#include <QtCore/QTime>
#include <QtXmlPatterns/QAbstractMessageHandler>
#include <QtXmlPatterns/QXmlQuery>

#include <iterator>

namespace Quarn {

class MetadataFieldMapping::MetadataFieldMappingPrivate : public QSharedData
{
public:
    // -1 and a null uuid mean that the mapping is not stored yet; toJSON leaves out whichever is
    // unset.
    int id = -1;
    QUuid uuid;
    int parentMappingId = -1;
    QString matchCriteria;
    // Through the setters at most one of fixedField and customField is in use at a time; fromJSON
    // can fill both.
    Search::Field fixedField = Search::NO_FIELD;
    QString customField;
    int allowedValuesRule = 1;
    QString valueFormat;
    int displayIndex = 1;
    QString sampleValue;
    // When true, sampleValues holds the samples and sampleValue() answers with an empty text.
    bool severalSamples = false;
    QStringList sampleValues;
    OverwriteBehaviour overwriteBehaviour = OverwriteBehaviour::Overwrite;
    // A QMetaType id, or 0 for no known type, in which case samples are neither converted nor
    // checked against a type.
    int valueType = 0;
};

namespace MetadataFieldMappingHelpers {

// Indexed by field id: a key's position is the number keyOfField takes and fieldOfKey returns, so
// the order here and the field ids must change together. The texts are the JSON keys too, and
// after a rename fromJSON no longer finds the field in maps written earlier.
const char* const keys[] = {
    "metadata_field_mapping_id",
    "metadata_field_mapping_uuid",
    "match_criteria",
    "fixed_field",
    "custom_field",
    "allowed_values_rule",
    "value_format",
    "parent_mapping_id",
    "display_index",
    "sample_value",
    "overwrite_behaviour",
    "type",
    "info",
};

QString tr(const char* text)
{
    return QCoreApplication::translate("Quarn::MetadataFieldMapping", text);
}

bool isDateOrTime(int type)
{
    return type == QMetaType::QDate || type == QMetaType::QTime || type == QMetaType::QDateTime;
}

// Variant conversion of a text, as the storing of values uses it.
bool convertsTo(const QString& text, int type)
{
    QVariant value(text);
    return value.convert(type);
}

struct Registration
{
    Registration() { qRegisterMetaType<MetadataFieldMapping>("Quarn::MetadataFieldMapping"); }
};
// Its constructor registers the type by its full name during static initialisation, without a call
// from the users of the class.
const Registration registration;

// A rule being typed is refused by its result; the query engine's own messages would only fill the log.
class SilentMessages : public QAbstractMessageHandler
{
protected:
    void handleMessage(QtMsgType, const QString&, const QUrl&, const QSourceLocation&) override {}
};

// Whether a match rule compiles as a query over an XML document: every namespace prefix it uses is
// declared with a placeholder URI, since the document that declares it is not at hand.
bool compilesAsXQuery(const QString& criteria)
{
    QString query;
    QStringList prefixes;
    // Captures the run before a colon that holds neither colon nor slash: /a:clip/b:name gives a
    // and b. Each name is declared once, because a repeated declaration would itself be a query
    // error.
    static const QRegularExpression prefix(QStringLiteral("([^:/]+):"));
    for (auto match = prefix.globalMatch(criteria); match.hasNext();) {
        const QString name = match.next().captured(1);
        if (!prefixes.contains(name)) {
            prefixes.append(name);
            query += QStringLiteral("declare namespace %1 = \"%2\";\n").arg(name, QStringLiteral("dummyURI"));
        }
    }
    query += criteria;
    // The query points to the buffer and the message handler, and the buffer to this array. All
    // three are declared before xmlQuery and so outlive it.
    QByteArray document("<dummy></dummy>");
    QBuffer focus(&document);
    focus.open(QIODevice::ReadOnly);
    SilentMessages silent;
    QXmlQuery xmlQuery;
    // Handler and focus are set before setQuery, which compiles the text: errors are reported at
    // that moment, and a path relative to the context item needs a focus to compile against.
    xmlQuery.setMessageHandler(&silent);
    xmlQuery.setFocus(&focus);
    xmlQuery.setQuery(query);
    return xmlQuery.isValid();
}

} // namespace MetadataFieldMappingHelpers

// The base receives the two static lookups as plain function pointers and translates ids through
// them. Its d, with the messages, is separate from the d of this class.
MetadataFieldMapping::MetadataFieldMapping()
    : FieldInfoData(FieldInfo, &MetadataFieldMapping::keyOfField, &MetadataFieldMapping::fieldOfKey)
    , d(new MetadataFieldMappingPrivate)
{}
// A copy shares both data blocks, the base's messages and the members here, until one side writes.
MetadataFieldMapping::MetadataFieldMapping(const MetadataFieldMapping& other) = default;
MetadataFieldMapping& MetadataFieldMapping::operator=(const MetadataFieldMapping& other) = default;
MetadataFieldMapping::~MetadataFieldMapping() = default;

QString MetadataFieldMapping::keyOfField(int field)
{
    return keyInTable(MetadataFieldMappingHelpers::keys, int(std::size(MetadataFieldMappingHelpers::keys)), field);
}

int MetadataFieldMapping::fieldOfKey(const QString& key)
{
    return fieldInTable(MetadataFieldMappingHelpers::keys, int(std::size(MetadataFieldMappingHelpers::keys)), key);
}

bool MetadataFieldMapping::operator==(const MetadataFieldMapping& other) const
{
    // Compares the JSON form, so id, uuid, type and validation messages count as well as the
    // mapping's settings.
    return toJSON(0) == other.toJSON(0);
}

int MetadataFieldMapping::id() const
{
    return d->id;
}
void MetadataFieldMapping::setId(int id)
{
    // Sets no mark, and needs none: toJSON writes a set id or uuid whatever the flags say.
    Records::assignField(d, &MetadataFieldMappingPrivate::id, id);
}
QUuid MetadataFieldMapping::uuid() const
{
    return d->uuid;
}
void MetadataFieldMapping::setUuid(const QUuid& uuid)
{
    Records::assignField(d, &MetadataFieldMappingPrivate::uuid, uuid);
}
int MetadataFieldMapping::parentMappingId() const
{
    return d->parentMappingId;
}
void MetadataFieldMapping::setParentMappingId(int id)
{
    if (Records::assignField(d, &MetadataFieldMappingPrivate::parentMappingId, id))
        markFieldSet(FieldParentMappingId);
}
QString MetadataFieldMapping::matchCriteria() const
{
    return d->matchCriteria;
}
void MetadataFieldMapping::setMatchCriteria(const QString& criteria)
{
    if (Records::assignField(d, &MetadataFieldMappingPrivate::matchCriteria, criteria))
        markFieldSet(FieldMatchCriteria);
}
Search::Field MetadataFieldMapping::fixedField() const
{
    return d->fixedField;
}
void MetadataFieldMapping::setFixedField(Search::Field field)
{
    if (!Records::assignField(d, &MetadataFieldMappingPrivate::fixedField, field))
        return;
    markFieldSet(FieldFixedField);
    // Clearing the fixed field leaves the custom field alone, as only a real fixed field displaces
    // it. The early return also keeps NO_FIELD out of fieldValueType.
    if (field == Search::NO_FIELD) {
        d->valueType = 0;
        return;
    }
    d->valueType = Search::fieldValueType(field);
    d->customField.clear();
}
QString MetadataFieldMapping::customField() const
{
    return d->customField;
}
void MetadataFieldMapping::setCustomField(const QString& name)
{
    qCDebug(Records::lcMapping) << "set custom field:" << name;
    if (!Records::assignField(d, &MetadataFieldMappingPrivate::customField, name))
        return;
    markFieldSet(FieldCustomField);
    // The type of a custom field is not known from its name, so it stays 0 until fromJSON supplies
    // one.
    d->valueType = 0;
    if (!name.isEmpty())
        d->fixedField = Search::NO_FIELD;
}
int MetadataFieldMapping::allowedValuesRule() const
{
    return d->allowedValuesRule;
}
void MetadataFieldMapping::setAllowedValuesRule(int rule)
{
    if (Records::assignField(d, &MetadataFieldMappingPrivate::allowedValuesRule, rule))
        markFieldSet(FieldAllowedValuesRule);
}
QString MetadataFieldMapping::valueFormat() const
{
    return d->valueFormat;
}
void MetadataFieldMapping::setValueFormat(const QString& format)
{
    if (Records::assignField(d, &MetadataFieldMappingPrivate::valueFormat, format))
        markFieldSet(FieldValueFormat);
}
int MetadataFieldMapping::displayIndex() const
{
    return d->displayIndex;
}
void MetadataFieldMapping::setDisplayIndex(int index)
{
    if (Records::assignField(d, &MetadataFieldMappingPrivate::displayIndex, index))
        markFieldSet(FieldDisplayIndex);
}
MetadataFieldMapping::OverwriteBehaviour MetadataFieldMapping::overwriteBehaviour() const
{
    return d->overwriteBehaviour;
}
void MetadataFieldMapping::setOverwriteBehaviour(OverwriteBehaviour behaviour)
{
    if (Records::assignField(d, &MetadataFieldMappingPrivate::overwriteBehaviour, behaviour))
        markFieldSet(FieldOverwriteBehaviour);
}
int MetadataFieldMapping::valueType() const
{
    return d->valueType;
}

QString MetadataFieldMapping::sampleValue() const
{
    return d->severalSamples ? QString() : d->sampleValue;
}
bool MetadataFieldMapping::hasSeveralSamples() const
{
    return d->severalSamples;
}
QStringList MetadataFieldMapping::sampleValues() const
{
    return d->sampleValues;
}

void MetadataFieldMapping::setSampleValue(const QString& value, bool convert)
{
    if (value == d->sampleValue)
        return;
    // The conversion is only a test; the text itself is stored. With type Int, "12" is kept, while
    // "abc" is dropped without a message and the old sample and mark stay. A caller that wants to
    // keep an unfitting text passes convert as false.
    if (convert && d->valueType != 0 && !stringToVariant(value, d->valueType, d->valueFormat).isValid())
        return;
    d->sampleValue = value;
    markFieldSet(FieldSampleValue);
}

void MetadataFieldMapping::setSampleValue(const QVariant& value, bool convert)
{
    const int type = value.userType();
    // A single value goes through the text overload, so dates are written in the mapping's format
    // and the convert test applies. List items are stored as their plain toString texts without
    // that test.
    if (type != QMetaType::QVariantList && type != QMetaType::QStringList) {
        setSampleValue(variantToString(value, d->valueFormat), convert);
        return;
    }
    QStringList values;
    const QVariantList items = value.toList();
    for (const QVariant& item : items)
        values.append(item.toString());
    // A single sample counts as an empty list here. An empty list then changes nothing, while a
    // list of one item still switches to several samples.
    const QStringList current = d->severalSamples ? d->sampleValues : QStringList();
    if (values == current)
        return;
    markFieldSet(FieldSampleValue);
    d->sampleValue.clear();
    d->severalSamples = true;
    d->sampleValues = values;
}

void MetadataFieldMapping::clearSampleValue()
{
    d->sampleValue.clear();
    d->sampleValues.clear();
    d->severalSamples = false;
}

QVariant MetadataFieldMapping::sampleVariant() const
{
    // Several samples come back as texts; a single one is converted, and is an invalid variant if
    // it does not fit the type.
    if (d->severalSamples)
        return d->sampleValues;
    return stringToVariant(d->sampleValue, d->valueType, d->valueFormat);
}

// Guesses the type from the text alone, not from the mapped field, and takes the first reading
// that fits: "1" is Bool, "12" Int and "1.5" Double. The order matters, since "1" would also read
// as Int and "12" as Double.
int MetadataFieldMapping::sampleType() const
{
    using MetadataFieldMappingHelpers::tr;
    const QString sample = sampleValue();
    if (sample.isEmpty())
        return QMetaType::QString;
    const QString lower = sample.trimmed().toLower();
    // The words are compared in translated form, so the language in use decides which of them
    // count as Bool.
    if (lower == tr("true") || lower == tr("false") || lower == QLatin1String("0") || lower == QLatin1String("1"))
        return QMetaType::Bool;
    bool ok = false;
    sample.toInt(&ok, 10);
    if (ok)
        return QMetaType::Int;
    sample.toDouble(&ok);
    if (ok)
        return QMetaType::Double;
    const QString lowerSample = sample.toLower();
    if (lowerSample.startsWith(QLatin1String("http:")) || lowerSample.startsWith(QLatin1String("https:"))
        || lowerSample.startsWith(QLatin1String("www.")))
        return QMetaType::QUrl;
    const QString& format = d->valueFormat;
    if (format.isEmpty())
        return QMetaType::QString;
    // A format with both date and time tokens fails as QTime and as QDate, which treat each
    // other's letters as literal text, and so reaches stringToDateTime.
    if (QTime::fromString(sample, format).isValid())
        return QMetaType::QTime;
    if (parseDateWithCentury(sample, format).isValid())
        return QMetaType::QDate;
    if (stringToDateTime(sample, format).isValid())
        return QMetaType::QDateTime;
    return QMetaType::QString;
}

bool MetadataFieldMapping::isMapped() const
{
    return d->fixedField != Search::NO_FIELD || !d->customField.isEmpty();
}

bool MetadataFieldMapping::isStored() const
{
    return d->id != -1 && !d->uuid.isNull();
}

QVariant MetadataFieldMapping::toJSON(int flags) const
{
    QVariantMap map;
    if (d->id != -1)
        map.insert(keyOfField(FieldId), d->id);
    if (!d->uuid.isNull())
        map.insert(keyOfField(FieldUuid), JsonWrite::uuid(d->uuid));
    const auto put = [&](int field, const QVariant& value) {
        if (writesField(flags, field))
            map.insert(keyOfField(field), value);
    };
    put(FieldParentMappingId, d->parentMappingId);
    put(FieldMatchCriteria, d->matchCriteria);
    if (writesField(flags, FieldFixedField))
        map.insert(keyOfField(FieldFixedField), fieldsString(d->fixedField));
    put(FieldCustomField, d->customField);
    put(FieldAllowedValuesRule, d->allowedValuesRule);
    put(FieldValueFormat, d->valueFormat);
    put(FieldDisplayIndex, d->displayIndex);
    put(FieldSampleValue, sampleValue());
    put(FieldOverwriteBehaviour, int(d->overwriteBehaviour));
    // The type belongs to the chosen field, so it goes out whenever one of the two field entries
    // does. Type 0 is written as an empty text, which fromJSON turns back into 0.
    if (map.contains(keyOfField(FieldFixedField)) || map.contains(keyOfField(FieldCustomField))) {
        const char* name = d->valueType != 0 ? QMetaType::typeName(d->valueType) : nullptr;
        map.insert(keyOfField(FieldType), name ? QString::fromLatin1(name) : QString());
    }
    insertInfoJSON(map, flags);
    return map;
}

// Id, uuid and messages are replaced on each call; the other members change only if their key is
// present, so reading a partial map updates the mapping.
bool MetadataFieldMapping::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    // Taking the reference detaches the shared data, and the reads below then write to this
    // object's own copy. They bypass the setters, so no field clears another and no type is worked
    // out from the fixed field.
    MetadataFieldMappingPrivate& p = *d;
    p.id = intFromJSON(map, keyOfField(FieldId));
    p.uuid = QUuid();
    const auto has = [&](int field) { return map.contains(keyOfField(field)); };
    const auto at = [&](int field) { return map.value(keyOfField(field)); };
    if (has(FieldUuid))
        p.uuid = QUuid(at(FieldUuid).toString());
    // Stores and marks only what converts to an int; otherwise it warns and leaves the target as
    // it was.
    const auto readInt = [&](int field, int& target) {
        bool ok = false;
        const int number = at(field).toInt(&ok);
        if (!ok) {
            JsonRead::warnWrongType("MetadataFieldMapping", keyOfField(field), at(field));
            return;
        }
        target = number;
        markFieldSet(field);
    };
    if (has(FieldParentMappingId))
        readInt(FieldParentMappingId, p.parentMappingId);
    if (has(FieldMatchCriteria)) {
        p.matchCriteria = at(FieldMatchCriteria).toString();
        markFieldSet(FieldMatchCriteria);
    }
    if (has(FieldFixedField)) {
        p.fixedField = fieldFromString(at(FieldFixedField).toString(), true);
        markFieldSet(FieldFixedField);
    }
    if (has(FieldCustomField)) {
        p.customField = at(FieldCustomField).toString();
        markFieldSet(FieldCustomField);
    }
    if (has(FieldAllowedValuesRule)) {
        // A null selects the default rule 1 and sets no mark.
        if (at(FieldAllowedValuesRule).isNull())
            p.allowedValuesRule = 1;
        else
            readInt(FieldAllowedValuesRule, p.allowedValuesRule);
    }
    if (has(FieldValueFormat)) {
        p.valueFormat = at(FieldValueFormat).toString();
        markFieldSet(FieldValueFormat);
    }
    if (has(FieldDisplayIndex))
        readInt(FieldDisplayIndex, p.displayIndex);
    if (has(FieldSampleValue)) {
        p.sampleValue = at(FieldSampleValue).toString();
        markFieldSet(FieldSampleValue);
    }
    if (has(FieldOverwriteBehaviour)) {
        if (at(FieldOverwriteBehaviour).isNull()) {
            p.overwriteBehaviour = OverwriteBehaviour::Overwrite;
        } else {
            // -1 lies outside 0 to 2, so a value that readInt rejects takes the same fallback as
            // one out of range. For 7, readInt marks the field first, then the else branch
            // restores Overwrite and takes the mark away again.
            int number = -1;
            readInt(FieldOverwriteBehaviour, number);
            if (number >= 0 && number <= 2) {
                p.overwriteBehaviour = OverwriteBehaviour(number);
            } else {
                qCWarning(Records::lcMapping) << "MetadataFieldMapping::fromJSON: overwrite behaviour out of range:"
                                              << Records::quoted(at(FieldOverwriteBehaviour));
                p.overwriteBehaviour = OverwriteBehaviour::Overwrite;
                unmarkFieldSet(FieldOverwriteBehaviour);
            }
        }
    }
    if (has(FieldType)) {
        // The registered media types come back as themselves, not as the generic user type: their
        // names are known only once registered, which reading a mapping may be the first to need.
        qMetaTypeId<Media::Timecode>();
        qMetaTypeId<Media::FrameRate>();
        // This is the name toJSON got from QMetaType::typeName. QMetaType::type answers 0 for a
        // name it does not know, the same as for an empty one here.
        const QByteArray name = at(FieldType).toString().toLatin1();
        p.valueType = name.isEmpty() ? 0 : QMetaType::type(name.constData());
    }
    // The result is dropped because a map without messages is still a mapping; this method returns
    // true for any input.
    FieldInfoData::fromJSON(map);
    return true;
}

// Works from the current members, so it must run again after they change. The context has to be
// carried from mapping to mapping: usedFields grows with the calls, the first user of a field gets
// no warning and the next one does. A new round needs an empty usedFields, or mappings would
// collide with their own earlier entries.
void MetadataFieldMapping::validate(FieldMappingValidationContext& context)
{
    using MetadataFieldMappingHelpers::tr;
    clearInfo();
    const int type = d->valueType;
    const QString sample = sampleValue();
    if (type == QMetaType::QString && sampleType() != QMetaType::QString)
        setInfo(FieldType, Severity::Warning, tr("Field has non-string value but is mapped to a string QUARN Field"));
    if (sample == tr("[Ambiguous]"))
        setInfo(FieldSampleValue, Severity::Warning,
                tr("Field has more than one sample value. Remove field or modify match rule to distinguish values."));
    if (MetadataFieldMappingHelpers::isDateOrTime(type)) {
        // A date or time field needs a format even while there is no sample to try it on.
        if (d->valueFormat.isEmpty())
            setInfo(FieldValueFormat, Severity::Error, tr("Please enter a date/time format for this field."));
        else if (!sample.isEmpty() && sampleType() != type)
            setInfo(FieldValueFormat, Severity::Error,
                    tr("Unable to convert the sample value to a date/time.") + QLatin1Char('\n')
                        + tr("Please enter a correct date/time format."));
    }
    // Dates and times are left out because plain variant conversion knows nothing of the mapping's
    // format; the block above has tested them with it.
    const bool checksSample = !sample.isEmpty() && type != 0 && !MetadataFieldMappingHelpers::isDateOrTime(type);
    if (d->fixedField != Search::NO_FIELD) {
        const QString name = fieldsString(d->fixedField);
        // Tested before the insert below; the other way round, a mapping would report its own
        // field as in use.
        if (context.usedFields.contains(name))
            setInfo(FieldFixedField, Severity::Warning, tr("Field already in use"));
        context.usedFields.insert(name);
        if (checksSample && !MetadataFieldMappingHelpers::convertsTo(sample, type))
            setInfo(FieldFixedField, Severity::Error,
                    tr("Sample value is not compatible with the QUARN Field. Please select another field."));
    } else if (d->customField.isEmpty()) {
        setInfo(FieldFixedField, Severity::Warning, tr("No field selected"));
    }
    if (!d->customField.isEmpty()) {
        // An unknown name is not entered in usedFields, so a second mapping with the same name
        // gets this error too and not the warning about use.
        if (!context.customFieldNames.contains(d->customField)) {
            setInfo(FieldCustomField, Severity::Error, tr("No custom field with this name"));
        } else {
            if (context.usedFields.contains(d->customField))
                setInfo(FieldCustomField, Severity::Warning, tr("Field already in use"));
            context.usedFields.insert(d->customField);
            if (checksSample && !MetadataFieldMappingHelpers::convertsTo(sample, type))
                setInfo(FieldCustomField, Severity::Error,
                        tr("Sample value is not compatible with the Custom Field. Please select another field."));
        }
    } else if (d->fixedField == Search::NO_FIELD) {
        // Reached only with neither field chosen, when the fixed field already carries the same
        // warning; both places then show it.
        setInfo(FieldCustomField, Severity::Warning, tr("No field selected"));
    }
    // A path rule needs exactly one '?': media/?/clip passes, media/clip has 0 and ?/? has 2. Such
    // a path is never compiled as a query; that test is left to other formats with the suffix xml,
    // and an empty rule skips both.
    if (!d->matchCriteria.isEmpty() && context.format == AssetIO::ImportExportFilePath) {
        const int selectors = d->matchCriteria.count(QLatin1Char('?'));
        if (selectors == 0)
            setInfo(FieldMatchCriteria, Severity::Error, tr("Path must contain a single selector ('?')"));
        else if (selectors > 1)
            setInfo(FieldMatchCriteria, Severity::Error, tr("Path contains more than one selector ('?')"));
    } else if (!d->matchCriteria.isEmpty() && AssetIO::formatSuffix(context.format) == QLatin1String("xml")
               && !MetadataFieldMappingHelpers::compilesAsXQuery(d->matchCriteria)) {
        setInfo(FieldMatchCriteria, Severity::Error, tr("Match rule is not a valid XPath expression."));
    }
    validateOverwriteBehaviour();
}

// Adds to the messages without clearing old ones, so validate calls it after clearInfo. Append and
// Ignore exclude each other, so at most one error and one warning arise here and neither replaces
// the other.
void MetadataFieldMapping::validateOverwriteBehaviour()
{
    using MetadataFieldMappingHelpers::tr;
    const int type = d->valueType;
    if (d->overwriteBehaviour == OverwriteBehaviour::Append && type != QMetaType::QString)
        setInfo(FieldOverwriteBehaviour, Severity::Error, tr("Append behavior is only valid for string type fields"));
    if (d->overwriteBehaviour == OverwriteBehaviour::Ignore
        && (type == QMetaType::Bool || type == QMetaType::Int || type == QMetaType::Double))
        setInfo(FieldOverwriteBehaviour, Severity::Warning,
                tr("Using ignore on 'Numeric/Boolean' field causes it to always be '0/false'"));
    if (d->overwriteBehaviour == OverwriteBehaviour::Append && d->fixedField == Search::CLIPNAME) {
        qCDebug(Records::lcMapping) << "validateOverwriteBehaviour append for clipname";
        setInfo(FieldOverwriteBehaviour, Severity::Warning,
                tr("Using append on 'Clipname' field will grow name and may cause scan errors"));
    }
}

// Failure shows as an invalid variant, which setSampleValue tests for. Type 0 cannot fail, as the
// text itself comes back, even an empty one.
QVariant stringToVariant(const QString& text, int type, const QString& format)
{
    if (type == 0)
        return text;
    // The media types get their ids at run time, so they cannot be case labels and are tested
    // before the switch.
    if (type == qMetaTypeId<Media::Timecode>()) {
        const Media::Timecode timecode = Media::Timecode::fromSimpleString(text, Media::FrameRate(60, 1, false));
        return timecode.isValid() ? QVariant::fromValue(timecode) : QVariant();
    }
    if (type == qMetaTypeId<Media::FrameRate>()) {
        Media::FrameRate rate;
        // Takes 24000/1001, with spaces allowed around either number, or a text without a slash
        // that FrameRate reads itself. If a side is not an int, the rate stays
        // default-constructed. The result is invalid unless numerator and denominator are both
        // above 0.
        const int slash = text.indexOf(QLatin1Char('/'));
        if (slash >= 0) {
            bool numeratorOk = false;
            bool denominatorOk = false;
            const int numerator = text.left(slash).trimmed().toInt(&numeratorOk);
            const int denominator = text.mid(slash + 1).trimmed().toInt(&denominatorOk);
            if (numeratorOk && denominatorOk)
                rate = Media::FrameRate(numerator, denominator, false);
        } else {
            rate = Media::FrameRate(text);
        }
        return rate.numerator() > 0 && rate.denominator() > 0 ? QVariant::fromValue(rate) : QVariant();
    }
    switch (type) {
    case QMetaType::QDate: {
        // Without a format there is nothing to parse by, so the result is invalid; the same holds
        // for the two cases below.
        const QDate date = format.isEmpty() ? QDate() : parseDateWithCentury(text, format);
        return date.isValid() ? QVariant(date) : QVariant();
    }
    case QMetaType::QDateTime: {
        const QDateTime time = format.isEmpty() ? QDateTime() : stringToDateTime(text, format);
        return time.isValid() ? QVariant(time) : QVariant();
    }
    case QMetaType::QTime: {
        const QTime time = format.isEmpty() ? QTime() : QTime::fromString(text, format);
        return time.isValid() ? QVariant(time) : QVariant();
    }
    default:
        break;
    }
    // Trimmed for Bool because Qt turns any text except 0, false and the empty one into true, so a
    // 0 with spaces around it would read as true.
    QVariant value(type == QMetaType::Bool ? text.trimmed() : text);
    // convert works in place, and after a failure the variant can carry the target type with an
    // empty value, so a fresh invalid one is returned instead.
    return value.convert(type) ? value : QVariant();
}

QString variantToString(const QVariant& value, const QString& format)
{
    const int type = value.userType();
    if (type == qMetaTypeId<Media::Timecode>())
        return value.value<Media::Timecode>().toString(Media::Timecode::FormatPlain);
    if (type == qMetaTypeId<Media::FrameRate>())
        return value.value<Media::FrameRate>().toFpsString();
    switch (type) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        // A QDate becomes the start of its day, so that both types share the handling of the year
        // tokens.
        return dateTimeToString(value.toDateTime(), format);
    case QMetaType::QTime:
        return value.toTime().toString(format);
    default:
        return value.toString();
    }
}

// The format decides how the clock time is read: as UTC if it contains Z, with the text's own
// offset if it contains +-, and as local time otherwise. The result is in UTC in all three cases.
QDateTime stringToDateTime(const QString& text, const QString& format)
{
    QString valueText = text;
    QString valueFormat = format;
    bool pinned = false;
    int offsetSeconds = 0;
    // Z is removed from text and format alike, so a text that lacks it passes too; the offset
    // stays 0.
    if (format.contains(QLatin1Char('Z'))) {
        valueText.remove(QLatin1Char('Z'));
        valueFormat.remove(QLatin1Char('Z'));
        pinned = true;
    } else if (format.contains(QLatin1String("+-"))) {
        // The last sign is taken, and - only if there is no +, because the date itself may hold
        // hyphens. For 2021-03-04 10:00+02:30 with yyyy-MM-dd hh:mm+-hh:mm, the offset text is
        // 02:30 and is read by hh:mm.
        const int formatSign = format.lastIndexOf(QLatin1String("+-"));
        int textSign = text.lastIndexOf(QLatin1Char('+'));
        if (textSign < 0)
            textSign = text.lastIndexOf(QLatin1Char('-'));
        const QTime offset
            = textSign < 0 ? QTime() : QTime::fromString(text.mid(textSign + 1), format.mid(formatSign + 2));
        if (!offset.isValid()) {
            qCWarning(Records::lcMapping)
                << "stringToDateTime - unable to parse time zone offset specified in format:" << format
                << "for date:" << Records::quoted(text);
            return QDateTime();
        }
        // 02:30 gives (2 * 60 + 30) * 60 = 9000 seconds. A clock time of 10:00+02:30 ends as 07:30
        // UTC and 10:00-02:30 as 12:30 UTC.
        offsetSeconds = (offset.hour() * 60 + offset.minute()) * 60;
        if (text.at(textSign) == QLatin1Char('-'))
            offsetSeconds = -offsetSeconds;
        valueText = text.left(textSign);
        valueFormat = format.left(formatSign);
        pinned = true;
    }
    QDateTime time = parseDateTimeWithCentury(valueText, valueFormat);
    if (!time.isValid())
        return QDateTime();
    // Keeps date and clock time and changes only what they are relative to. It must come before
    // toUTC, which shifts the clock by that offset.
    if (pinned)
        time.setOffsetFromUtc(offsetSeconds);
    return time.toUTC();
}

QString dateTimeToString(const QDateTime& dateTime, const QString& format)
{
    // Both tokens print the last two digits: 2021-03-04 in YYMMdd gives 210304. The century is
    // lost, so 1965 printed with YY reads back as 2065.
    QString plain = format;
    plain.replace(QLatin1String("UU"), QLatin1String("yy")).replace(QLatin1String("YY"), QLatin1String("yy"));
    return dateTime.toString(plain);
}

} // namespace Quarn
