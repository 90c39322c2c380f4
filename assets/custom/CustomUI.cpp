/*
 * Loads summaries, current template, field definitions and mappings at construction and serves
 * later queries from those held copies. CustomUI forwards to CustomUIImpl, which owns the state
 * and replaces the affected part when a system message arrives. The accessors that return
 * references point into that state, so what a caller sees through them changes with the next
 * reload.
 */
#include "assets/custom/CustomUI.h"

#include "assets/AssetsLogging.h"
#include "assets/custom/CustomField.h"
#include "assets/custom/CustomUIImpl.h"
#include "core/cmdline/CommandLineParser.h"
#include "core/settings/Settings.h"
#include "logentries/undo/QuarnSignals.h"
#include "services/ServicesSettings.h"
#include "services/messages/MessagePayload.h"
#include "services/messages/SystemMessageHandler.h"
#include "services/metadata/QuarnAPI.h"

#include <QtCore/QMetaType>

namespace {

const QString templateOption = QStringLiteral("template");

// The variable exists for its initialiser, which registers the option while this file's globals
// are set up. It must stay below templateOption, because globals of one file are initialised in
// order.
[[maybe_unused]] const bool customUiOptionRegistered = CommandLineParser::instance()->addOption(
    templateOption, QStringLiteral("Custom MetaData template to use"), QMetaType::QString, QString());

// The comparison goes by position, so the same templates in another order count as a change: ids
// 1, 2 against 2, 1 already differ at index 0.
bool sameTemplateSummaries(const QList<CustomMetaDataConfigurationBasicDetails>& a,
                           const QList<CustomMetaDataConfigurationBasicDetails>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i].id != b[i].id || a[i].name != b[i].name || a[i].isDefault != b[i].isDefault
            || a[i].isEnabled != b[i].isEnabled || a[i].isPublic != b[i].isPublic)
            return false;
    }
    return true;
}

} // namespace

CustomUI::CustomUIImpl::CustomUIImpl(CustomUI* owner, SystemMessageHandler* dispatcher)
    : QObject(owner)
    , owner(owner)
{
    summaries = QuarnAPI::client()->getAllCustomMetaDataConfigurationsBasicDetails();
    CommandLineParser* parser = CommandLineParser::instance();
    if (parser->isSet(templateOption)) {
        // A name given on the command line wins over the stored id, also when no template has it.
        const QString name = parser->value(templateOption).toString();
        for (const CustomMetaDataConfigurationBasicDetails& summary : qAsConst(summaries)) {
            if (summary.name == name) {
                current = Quarn::CustomConfiguration(summary.id);
                break;
            }
        }
    } else {
        const QVariant stored = Settings::instance()->value(Services::SettingsKeys::customMetadataTemplate());
        bool ok = false;
        const int id = stored.toInt(&ok);
        // A stored id of 0 or less, as setCurrentTemplate writes for no template, is passed over
        // here and leaves the choice to the default below.
        if (ok && id > 0)
            current = Quarn::CustomConfiguration(id);
    }
    // Reached without a valid template in every failing case: an unknown name on the command line,
    // no usable stored id, or a configuration that could not be read. The fallback is not written
    // to the settings.
    if (!current.isValid()) {
        for (const CustomMetaDataConfigurationBasicDetails& summary : qAsConst(summaries)) {
            if (summary.isDefault) {
                current = Quarn::CustomConfiguration(summary.id);
                break;
            }
        }
    }
    reloadFields();
    reloadMappings();
    // Registering comes last so that a message finds the summaries, template and mappings already
    // loaded.
    registration = std::make_unique<DispatcherRegistration>(dispatcher, this);
}

CustomUI::CustomUIImpl::~CustomUIImpl() = default;

bool CustomUI::CustomUIImpl::reloadTemplates()
{
    const QList<CustomMetaDataConfigurationBasicDetails> fresh
        = QuarnAPI::client()->getAllCustomMetaDataConfigurationsBasicDetails();
    if (sameTemplateSummaries(fresh, summaries))
        return false;
    summaries = fresh;
    return true;
}

void CustomUI::CustomUIImpl::reloadFields()
{
    fields = QuarnAPI::client()->getAllCustomMetaDataFields();
}

void CustomUI::CustomUIImpl::reloadMappings()
{
    mappings = QuarnAPI::client()->getMetadataMappings(true, true);
}

// True claims the message. Template messages with a usable id are claimed even when nothing had to
// be done, while mapping messages return false although they trigger a reload.
bool CustomUI::CustomUIImpl::handleMessage(const QString& subject, const QVariant& payload)
{
    if (subject.startsWith(QLatin1String("template:"))) {
        const int id = Services::payloadId(payload);
        if (id <= 0)
            return false;
        if (subject == QLatin1String("template:changed")) {
            if (id == current.id()) {
                // The new copy must be in place before the signal, so that listeners asking for
                // the current configuration get the changed one. A change to any other template
                // needs no fetch.
                current = Quarn::CustomConfiguration(id);
                QuarnSignals::instance()->emitTemplateChanged(id);
            }
            return true;
        }
        if (subject == QLatin1String("template:added") || subject == QLatin1String("template:removed")
            || subject == QLatin1String("template:renamed") || subject == QLatin1String("template:permissions")) {
            // The signal depends on a real difference in the summaries, so repeated messages about
            // the same change notify listeners once.
            if (reloadTemplates())
                emit owner->templatesChanged();
            return true;
        }
        qCWarning(Assets::lcCustom) << "unhandled template message:" << subject;
        return true;
    }
    if (subject == QLatin1String("metadata:mapping:added") || subject == QLatin1String("metadata:mapping:removed")
        || subject == QLatin1String("metadata:mapping:deleted"))
        reloadMappings();
    return false;
}

CustomUI* CustomUI::instance()
{
    static CustomUI registry(SystemMessageHandler::systemMessages());
    return &registry;
}

// The implementation is a QObject child of this object, which deletes it, so the raw pointer needs
// no delete. Until its constructor returns, d is not set, and that constructor must not call the
// owner's accessors.
CustomUI::CustomUI(SystemMessageHandler* dispatcher, QObject* parent)
    : QObject(parent)
    , d(new CustomUIImpl(this, dispatcher))
{}

CustomUI::~CustomUI() = default;

const Quarn::CustomConfiguration& CustomUI::currentConfiguration() const
{
    return d->current;
}

Quarn::CustomConfiguration& CustomUI::editableConfiguration()
{
    return d->current;
}

void CustomUI::setCurrentTemplate(int id)
{
    // Without a template the current id is -1, so passing -1 returns here, while 0 goes on,
    // fetches the fields and stores 0.
    if (id == d->current.id())
        return;
    qCDebug(Assets::lcCustom) << "CustomUI::setCurrentTemplate:" << id;
    d->current = id > 0 ? Quarn::CustomConfiguration(id) : Quarn::CustomConfiguration();
    d->reloadFields();
    Settings::instance()->setValue(Services::SettingsKeys::customMetadataTemplate(), id);
}

QList<CustomMetaDataConfigurationBasicDetails> CustomUI::templates() const
{
    return d->summaries;
}

const QList<Quarn::CustomMetaDataFieldData>& CustomUI::allFields() const
{
    return d->fields;
}

QMap<QString, QString> CustomUI::fieldNames(int kind) const
{
    QMap<QString, QString> names;
    for (const Quarn::CustomMetaDataFieldData& field : d->current.fields(kind))
        names.insert(field.dbKey(), field.name());
    return names;
}

const QList<Quarn::MetadataMapping>& CustomUI::mappings() const
{
    return d->mappings;
}

QPair<bool, Quarn::MetadataMapping> CustomUI::mappingForBaseFormat(int baseFormat) const
{
    // qAsConst keeps the loop from detaching, and so copying, a list that shares its data.
    for (const Quarn::MetadataMapping& mapping : qAsConst(d->mappings)) {
        if (int(mapping.baseFormat()) == baseFormat)
            return {true, mapping};
    }
    return {false, Quarn::MetadataMapping()};
}

void CustomUI::updateFields(const QList<Quarn::CustomMetaDataFieldData>& fields)
{
    qCDebug(Assets::lcCustom) << "CustomUI::updateFields #fields" << fields.size();
    for (const Quarn::CustomMetaDataFieldData& definition : fields) {
        // Each definition is copied into a temporary CustomField that does the sending and reading
        // back, so the caller's list keeps its old records.
        Quarn::CustomField field(definition);
        field.setAllowedValues(definition.allowedValues().texts());
    }
    // The template carries its own copies of its fields, separate from the list of all fields, so
    // both are fetched again, and only after the last update has been sent.
    if (d->current.id() > 0)
        d->current = Quarn::CustomConfiguration(d->current.id());
    d->reloadFields();
}
