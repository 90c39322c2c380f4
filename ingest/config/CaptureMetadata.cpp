/*
 * Works out which metadata fields must be filled, which of them are still empty, and what several
 * jobs have in common. The check runs from checkRequiredFields through missingRequiredFields,
 * which compares the list from requiredFields with the merged data of output 0, and ends in a
 * signal naming the gaps. The requirements come from fixed rules, the outputs' containers and the
 * current template, all read afresh at each call. The template's clip name counters are advanced
 * here as well.
 */
#include "assets/custom/CustomConfiguration.h"
#include "ingest/IngestLogging.h"
#include "ingest/IngestTemplate.h"
#include "ingest/config/ConfigurationPrivate.h"
#include "records/search/SearchFields.h"

#include <QtCore/QSet>

namespace Ingest {

namespace {

constexpr int clipNameField = Search::CLIPNAME;
constexpr int tapeField = Search::TAPE;

// The caller only tests the result for emptiness. A key without a branch here reads as empty and
// so counts as missing.
QString requiredFieldValue(const JobOutputData& data, const RequiredField& field)
{
    if (field.custom)
        return data.customValue(field.key).toString();
    // A clip name built from tokens counts as filled even when no plain name is set; the returned
    // word is just a non-empty marker.
    if (field.key == QLatin1String("clipname"))
        return data.clipNameTokens.isEmpty() ? data.clipName : QStringLiteral("tokens");
    if (field.key == QLatin1String("project"))
        return data.project;
    if (field.key == QLatin1String("scene"))
        return data.scene;
    if (field.key == QLatin1String("take"))
        return data.take;
    if (field.key == QLatin1String("tape"))
        return data.tape;
    if (field.key == QLatin1String("comment"))
        return data.comment;
    return QString();
}

// Shared by requiredFields and isFieldRequired, so that both agree on when the tape is required.
bool anyUniversalOutput(const ConfigurationPrivate& d)
{
    for (const auto& entry : d.outputs) {
        if (entry->outputData.container == Wrapper::Universal)
            return true;
    }
    return false;
}

} // namespace

QList<RequiredField> Configuration::requiredFields() const
{
    QList<RequiredField> fields{{QObject::tr("Clip name"), QStringLiteral("clipname"), false}};
    // Holds the fields already in the result, so a template that also requires the clip name or
    // the tape does not list it twice.
    QSet<int> listed{clipNameField};
    if (anyUniversalOutput(*priv())) {
        fields.append({QObject::tr("Tape"), QStringLiteral("tape"), false});
        listed.insert(tapeField);
    }
    const Quarn::CustomConfiguration* current = currentTemplate();
    if (!current)
        return fields;
    for (const Search::Field field : current->data().filters().requiredFields) {
        // A name the record did not know reads as no field; it names nothing to fill.
        if (field == Search::NO_FIELD || listed.contains(field))
            continue;
        listed.insert(field);
        // This key has to be one that requiredFieldValue knows; it looks for "comment", so
        // COMMENTS gets that spelling explicitly.
        const QString key = field == Search::COMMENTS ? QStringLiteral("comment") : fieldsString(field).toLower();
        fields.append({Search::fieldAsUserName(field), key, false});
    }
    qCDebug(lcConfig) << "Configuration::requiredFields:" << current->name();
    for (const Quarn::CustomMetaDataFieldData& custom :
         current->requiredFields(Quarn::CustomMetaDataFieldData::ExtendsAssets)) {
        qCDebug(lcConfig) << "Adding custom field:" << custom.name();
        // Marked as custom, so the value is later looked up by its database key among the custom
        // values.
        fields.append({custom.name(), custom.dbKey(), true});
    }
    return fields;
}

QStringList Configuration::missingRequiredFields() const
{
    // Values on which the jobs differ come back empty here: with scenes "1" and "2" in two jobs, a
    // required scene is reported as missing.
    const JobOutputData common = commonOutputData(0);
    QStringList missing;
    for (const RequiredField& field : requiredFields()) {
        if (requiredFieldValue(common, field).isEmpty())
            missing.append(field.name);
    }
    return missing;
}

bool Configuration::checkRequiredFields()
{
    const QStringList missing = missingRequiredFields();
    if (missing.isEmpty())
        return true;
    emit needRequiredFields(missing);
    return false;
}

// Answers by the same rules as requiredFields, but for built-in search fields only; the template's
// custom fields are not looked at.
bool Configuration::isFieldRequired(int field) const
{
    if (field == clipNameField || (field == tapeField && anyUniversalOutput(*priv())))
        return true;
    const Quarn::CustomConfiguration* current = currentTemplate();
    return current && current->data().filters().requiredFields.contains(Search::Field(field));
}

JobOutputData Configuration::commonOutputData(int output) const
{
    ConfigurationPrivate* d = priv();
    // Before there are jobs, the data set on the configuration's own output is the answer, and an
    // index out of range gives default data.
    if (!d->hasJobs()) {
        if (output < 0 || output >= outputCount())
            return JobOutputData();
        return d->outputs.at(size_t(output))->outputData;
    }
    // Starts as a copy of the first job's data, from which every later job clears what differs. A
    // cleared value never returns: clip names "A", "B", "A" are emptied at the second job and stay
    // empty at the third.
    JobOutputData common = d->jobs.first()->outputData(output);
    QVariantMap custom = common.custom();
    for (int i = 1; i < d->jobs.size(); ++i) {
        const JobOutputData& other = d->jobs.at(i)->outputData(output);
        // Only the members listed here are compared, along with the tokens and custom values
        // below; the rest keep the first job's value, so a new field that can differ has to be
        // added.
        for (auto field : {&JobOutputData::clipName, &JobOutputData::project, &JobOutputData::tape,
                           &JobOutputData::scene, &JobOutputData::take, &JobOutputData::comment}) {
            if (common.*field != other.*field)
                (common.*field).clear();
        }
        if (common.clipNameTokens != other.clipNameTokens)
            common.clipNameTokens.clear();
        for (auto it = custom.begin(); it != custom.end();) {
            // A custom value survives only if the other job has the key with an equal value: a=1,
            // b=2 against a=1, b=3 leaves a=1. erase returns the next position, so the iterator
            // moves on only in the other branch.
            if (!other.custom().contains(it.key()) || other.custom().value(it.key()) != it.value())
                it = custom.erase(it);
            else
                ++it;
        }
    }
    common.setCustom(custom);
    return common;
}

bool Configuration::advanceCounters()
{
    Quarn::CustomConfiguration* current = currentTemplate();
    if (!current)
        return false;
    bool advanced = false;
    // Taken by reference, so the increment changes the token in the list and not a copy. With two
    // auto-increment tokens, both go up in one call; with none, the result is false.
    for (StringToken& token : current->editableData().filters().clipNameFormat) {
        if (token.type() == StringToken::AutoIncrement) {
            token.incrementCounter();
            advanced = true;
        }
    }
    return advanced;
}

bool Configuration::audioChannelCountAllowed()
{
    // No allowance is configured: every count is allowed, asked before each recording and job.
    qCDebug(lcConfig) << "TODO restore max audio channel checks if needed";
    return true;
}

} // namespace Ingest
