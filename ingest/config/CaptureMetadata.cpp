#include "ingest/IngestLogging.h"
#include "ingest/config/ConfigurationPrivate.h"

namespace Ingest {

namespace {

// The search fields that capture metadata names.
constexpr int clipNameField = 10;
constexpr int tapeField = 18;

QString requiredFieldValue(const JobOutputData& data, const RequiredField& field)
{
    if (field.custom)
        return data.customValue(field.key).toString();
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
    if (anyUniversalOutput(*priv()))
        fields.append({QObject::tr("Tape"), QStringLiteral("tape"), false});
    return fields;
}

bool Configuration::checkRequiredFields()
{
    const JobOutputData common = commonOutputData(0);
    QStringList missing;
    for (const RequiredField& field : requiredFields()) {
        if (requiredFieldValue(common, field).isEmpty())
            missing.append(field.name);
    }
    if (missing.isEmpty())
        return true;
    emit needRequiredFields(missing);
    return false;
}

bool Configuration::isFieldRequired(int field) const
{
    if (field == clipNameField)
        return true;
    return field == tapeField && anyUniversalOutput(*priv());
}

JobOutputData Configuration::commonOutputData(int output) const
{
    ConfigurationPrivate* d = priv();
    if (!d->hasJobs()) {
        if (output < 0 || output >= outputCount())
            return JobOutputData();
        return d->outputs.at(size_t(output))->outputData;
    }
    JobOutputData common = d->jobs.first()->outputData(output);
    QVariantMap custom = common.custom();
    for (int i = 1; i < d->jobs.size(); ++i) {
        const JobOutputData& other = d->jobs.at(i)->outputData(output);
        for (auto field : {&JobOutputData::clipName, &JobOutputData::project, &JobOutputData::tape,
                           &JobOutputData::scene, &JobOutputData::take, &JobOutputData::comment}) {
            if (common.*field != other.*field)
                (common.*field).clear();
        }
        if (common.clipNameTokens != other.clipNameTokens)
            common.clipNameTokens.clear();
        for (auto it = custom.begin(); it != custom.end();) {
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
    return false;
}

bool Configuration::audioChannelCountAllowed()
{
    qCWarning(lcConfig) << "TODO restore max audio channel checks if needed";
    return true;
}

} // namespace Ingest
