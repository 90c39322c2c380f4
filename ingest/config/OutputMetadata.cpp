/*
 * Writes named metadata values and clip-name tokens into outputs and builds the clip name from the
 * tokens. Without linked jobs the configuration's own outputs are changed directly. With them,
 * walkJobs hands over one job at a time, a copy of its record is edited, and the copy goes back
 * through setJobData only when something in it differs. Setters that reach jobs first offer
 * themselves to keepForLater, so a call made during a walk does not mix with it. Clearing the
 * metadata and advancing the counters touch the configuration's own outputs alone.
 */
#include "core/text/NumberPattern.h"
#include "ingest/IngestLogging.h"
#include "ingest/config/ClipNameTokens.h"
#include "ingest/config/ConfigurationPrivate.h"

namespace Ingest {

namespace {

// Applies one metadata value to an output; true when it changed.
bool applyOutputMetaData(JobOutputData& data, const QString& key, const QVariant& value)
{
    if (key.startsWith(QLatin1String("field_"))) {
        // A key not yet held is stored even when its value equals what customValue returns for it,
        // so an empty field entered for the first time still counts as a change.
        if (data.customValue(key) == value && data.custom().contains(key))
            return false;
        data.setCustomValue(key, value);
        return true;
    }
    // One pointer picks the text, so comparing and assigning are written once; it stays null for a
    // key that names no plain text.
    QString* text = nullptr;
    if (key == QLatin1String("clipname"))
        text = &data.clipName;
    else if (key == QLatin1String("project"))
        text = &data.project;
    else if (key == QLatin1String("scene"))
        text = &data.scene;
    else if (key == QLatin1String("take"))
        text = &data.take;
    else if (key == QLatin1String("tape"))
        text = &data.tape;
    else if (key == QLatin1String("comment"))
        text = &data.comment;
    if (text) {
        // The comparison is made on text: the number 7 does not change a take that already reads
        // "7".
        const QString wanted = value.toString();
        if (*text == wanted)
            return false;
        *text = wanted;
        return true;
    }
    if (key == QLatin1String("clipname_tokens")) {
        // Tokens travel in the JSON form that setClipName and setClipNameTokens produce.
        QList<StringToken> tokens;
        tokensFromJSON(tokens, value);
        if (tokens == data.clipNameTokens)
            return false;
        data.clipNameTokens = tokens;
        return true;
    }
    qCWarning(lcConfig) << "unknown:" << key << value;
    return false;
}

// Gives the output's metadata tokens the fields it holds and its name theirs; a name of no such token
// stays.
void nameFromTypedFields(JobOutputData& output)
{
    bool changed = false;
    for (StringToken& token : output.clipNameTokens) {
        if (token.type() != StringToken::Metadata)
            continue;
        const std::optional<QString> typed = typedFieldValue(output, token);
        if (!typed || *typed == token.value())
            continue;
        token.setValue(*typed);
        changed = true;
    }
    // With no token changed the name is not rebuilt, so a name that differs from its tokens is
    // kept.
    if (!changed)
        return;
    // Tokens that give an empty name leave the previous one standing, though their new values are
    // kept.
    const QString name = clipNameFromTokens(output.clipNameTokens);
    if (!name.isEmpty())
        output.clipName = name;
}

// Every output of every source of the record's first channel.
template <typename Visit> void forEachJobOutput(JobRecord& record, Visit visit)
{
    // first() must not be called on an empty list, so a record without channels is passed over.
    if (record.channels().isEmpty())
        return;
    for (ChannelSourceRecord& source : record.channels().first().sources()) {
        for (JobOutputData& output : source.outputs())
            visit(output);
    }
}

} // namespace

// True when at least one output changed. False can also mean that the call was put off, so it does
// not prove that the values were already there.
bool ConfigurationPrivate::setOutputMetaData(const QVariantMap& values)
{
    // Kept for after the walk under way: nothing has changed yet.
    if (keepForLater([this, values] { setOutputMetaData(values); }))
        return false;
    if (!hasJobs()) {
        bool changed = false;
        for (const auto& entry : outputs) {
            for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
                if (!applyOutputMetaData(entry->outputData, it.key(), it.value()))
                    continue;
                changed = true;
                // The name follows the fields and the template; a field itself is what the user filled in.
                if (!it.key().startsWith(QLatin1String("clipname")))
                    fieldsTyped = true;
            }
        }
        return changed;
    }
    Configuration* q = configuration();
    // Taken before the walk, so the total in the progress signal stays the same while events run
    // between jobs.
    const int size = jobs.size();
    const bool many = size > 1;
    int stored = 0;
    bool anyChanged = false;
    const Walk walk = walkJobs([&](int index, Job& job) {
        JobRecord record = job.jobData();
        bool changed = false;
        for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
            QVariant value = it.value();
            // With several jobs a number pattern in a text counts by position: the first job
            // expands it with 1, the third with 3. A single job gets the text as given, and values
            // of other types pass through.
            if (many && value.userType() == QMetaType::QString)
                value = expandNumberPattern(value.toString(), index + 1);
            forEachJobOutput(record, [&](JobOutputData& output) {
                if (applyOutputMetaData(output, it.key(), value))
                    changed = true;
            });
        }
        // A field typed for a queued job reaches its name through the template's tokens, its counter kept;
        // a name given with the fields is taken as it is.
        if (changed && !values.contains(QStringLiteral("clipname")))
            forEachJobOutput(record, [](JobOutputData& output) { nameFromTypedFields(output); });
        if (changed) {
            anyChanged = true;
            job.setJobData(record);
            // Sent before the count goes up: three changed jobs report 0, 1 and 2 of 3, and the
            // signal after the walk reports 3 of 3.
            emit q->updatingConfiguration(stored, size);
            ++stored;
        }
    });
    // After Destroyed q must not be used, not even for the closing signal; the result is a local
    // and can still be returned.
    if (walk == Walk::Destroyed)
        return anyChanged;
    emit q->updatingConfiguration(size, size);
    return anyChanged;
}

bool ConfigurationPrivate::setOutputMetaData(const QString& key, const QVariant& value, bool flag)
{
    qCDebug(lcConfig) << "setOutputMetaData:" << key << value << flag;
    return setOutputMetaData(QVariantMap{{key, value}});
}

void ConfigurationPrivate::setClipName(const QString& name, const QList<StringToken>& tokens)
{
    // Both go in one map, so a job is stored once, and the presence of "clipname" keeps the given
    // name from being rebuilt out of the tokens.
    setOutputMetaData(
        QVariantMap{{QStringLiteral("clipname"), name}, {QStringLiteral("clipname_tokens"), tokensToJSON(tokens)}});
}

void ConfigurationPrivate::setClipNameTokens(const QList<StringToken>& tokens)
{
    // Without "clipname" in the map, a linked job's name is rebuilt only if a metadata token takes
    // a different value from its field; the configuration's own outputs keep their name.
    setOutputMetaData(QVariantMap{{QStringLiteral("clipname_tokens"), tokensToJSON(tokens)}});
}

// Gives the token at one position a new value in each output of the linked jobs and rebuilds their
// names. Only the text of the passed token is used; the token in place keeps its type.
void ConfigurationPrivate::bumpClipNameToken(int tokenIndex, const StringToken& token)
{
    if (keepForLater([this, tokenIndex, token] { bumpClipNameToken(tokenIndex, token); }))
        return;
    if (!hasJobs())
        return;
    Configuration* q = configuration();
    const int size = jobs.size();
    const bool many = size > 1;
    int stored = 0;
    const Walk walk = walkJobs(
        [&](int, Job& job) {
            JobRecord record = job.jobData();
            bool changed = false;
            forEachJobOutput(record, [&](JobOutputData& output) {
                // Leaves only this output alone: jobs may have token lists of different lengths.
                if (tokenIndex < 0 || output.clipNameTokens.size() <= tokenIndex)
                    return;
                QString text = token.valueText();
                // The number is 1 for each job, unlike in setOutputMetaData, so they all receive
                // the same text.
                if (many)
                    text = expandNumberPattern(text, 1);
                qCDebug(lcConfig) << "replacing" << output.clipNameTokens.at(tokenIndex).valueText() << "with" << text;
                QList<StringToken> tokens = output.clipNameTokens;
                tokens[tokenIndex].setValue(text);
                const QString name = clipNameFromTokens(tokens);
                qCDebug(lcConfig) << "  before" << output.clipName << "  after" << name;
                // Both are compared, because different tokens can spell the same name and must
                // still be stored.
                if (name == output.clipName && tokens == output.clipNameTokens)
                    return;
                output.clipName = name;
                output.clipNameTokens = tokens;
                changed = true;
            });
            if (changed) {
                job.setJobData(record);
                emit q->updatingConfiguration(stored, size);
                ++stored;
            }
        },
        QEventLoop::ExcludeUserInputEvents);
    if (walk != Walk::Destroyed)
        emit q->updatingConfiguration(size, size);
}

void ConfigurationPrivate::clearFileMetaData()
{
    // Every newly chosen file starts from empty metadata: a step to trace, not a fault.
    qCDebug(lcConfig) << "clearFileMetaData:";
    for (const auto& entry : outputs) {
        JobOutputData& data = entry->outputData;
        data.setCustom(QVariantMap());
        data.clipName.clear();
        data.project.clear();
        data.scene.clear();
        data.take.clear();
        data.tape.clear();
        data.comment.clear();
        data.clipNameTokens.clear();
    }
}

bool ConfigurationPrivate::advanceOutputCounters()
{
    bool changed = false;
    for (const auto& entry : outputs) {
        JobOutputData& data = entry->outputData;
        bool counted = false;
        for (StringToken& token : data.clipNameTokens) {
            if (token.type() != StringToken::AutoIncrement)
                continue;
            token.incrementCounter();
            // The value has to follow the counter before the name is put together below.
            token.setValue(token.counterText());
            counted = true;
        }
        // An output without an auto-increment token keeps its name as it is, even one that differs
        // from its tokens.
        if (!counted)
            continue;
        data.clipName = clipNameFromTokens(data.clipNameTokens);
        changed = true;
    }
    return changed;
}

} // namespace Ingest
