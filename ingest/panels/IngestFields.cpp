/*
 * Runs the metadata form for the next clip: the standard fields, the clip name made of tokens, and
 * the fields the current template adds. Values go from the configuration into the editors in
 * loadFromConfiguration, with the editors' signals cut meanwhile, and come back through the edited
 * slots. Each standard value has a cached copy of the stored text, so an edit that changes nothing
 * is not written. Missing values are marked with a widget property that focusFirstMissing later
 * reads. A template change rebuilds the custom fields and then loads everything again.
 */
#include "ingest/panels/IngestFields.h"

#include "assets/custom/CustomConfiguration.h"
#include "assets/custom/CustomUI.h"
#include "core/settings/SettingsKey.h"
#include "database/query/Queries.h"
#include "ingest/IngestLogging.h"
#include "ingest/IngestTemplate.h"
#include "ingest/capture/CaptureConfiguration.h"
#include "ingest/config/ClipNameTokens.h"
#include "ingest/panels/QueueButtonWrapper.h"
#include "ingest/panels/VideoStandard.h"
#include "logentries/undo/QuarnSignals.h"
#include "records/search/SearchFields.h"
#include "ui_IngestFields.h"
#include "widgets/metadata/CustomUIField.h"
#include "widgets/metadata/CustomUIWidget.h"
#include "widgets/tokens/StringTokenListWidget.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QShortcut>

namespace Ingest {

namespace {

const Key fieldsTapePrefixKey = registerSettingsKey("tape-prefix");
constexpr int customEditorMinimumHeight = 24;

QList<StringToken> defaultClipNameTokens()
{
    // One empty free-text token, so there is a place to type even without a template.
    return {StringToken::freeText(QString())};
}

// The template's own clip-name tokens when it is valid and carries them, else the default list.
QList<StringToken> templateClipNameTokens()
{
    const Quarn::CustomConfiguration* current = currentTemplate();
    if (current && current->data().filters().hasClipNameFormat && !current->data().filters().clipNameFormat.isEmpty())
        return current->data().filters().clipNameFormat;
    return defaultClipNameTokens();
}

QStringList tokenValueTexts(const QList<StringToken>& tokens)
{
    QStringList values;
    for (const StringToken& token : tokens)
        values.append(token.valueText());
    return values;
}

// Compares the types position by position and ignores the values: two lists of free text and
// counter match whatever their texts are.
bool sameTokenKinds(const QList<StringToken>& a, const QList<StringToken>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a.at(i).type() != b.at(i).type())
            return false;
    return true;
}

void setAttention(QWidget* widget, bool on)
{
    // The property drives more than the style: focusFirstMissing searches for it.
    widget->setProperty("attention", on);
    // Setting a style sheet makes the application style sheet read the property again.
    widget->setStyleSheet(QStringLiteral("foo"));
}

} // namespace

class Fields::FieldsPrivate : public QObject
{
    Q_OBJECT

public:
    explicit FieldsPrivate(Fields* panel)
        : QObject(panel)
        , panel(panel)
    {}

    void connectFields();
    void disconnectFields();
    void loadFromConfiguration();
    void addCustomField(const Quarn::CustomField& field);
    void updateTabOrder();
    void updateCustomWarnings();
    void rememberCompletion(QLineEdit* field, QStringList& list);
    QString composedTape() const;
    QList<QLineEdit*> lineEdits() const;
    QString makeAutoName(bool withCodec) const;
    void applyAutoName(const QString& name);
    void storeText(QLineEdit* field, QString& cache, const QString& key, QStringList& completions);
    void showTypedClipName();

    Fields* const panel;
    Ui::IngestFields form;
    // Not owned. The pointer turns null if the configuration is deleted elsewhere, so it is tested
    // before use.
    QPointer<Ingest::Configuration> configuration;
    StringTokenListWidget* clipNameEditor = nullptr;
    QueueButtonWrapper* queueButtonWrapper = nullptr;
    // The editor's tokens as last seen; clipNameFieldEdited compares with them to find the token
    // that was edited.
    QList<StringToken> tokens;
    QList<CustomUIField*> customFields;
    QList<QWidget*> tabOrder;
    // This string and the five after it hold the text last loaded from or written to the
    // configuration, to tell a real change from a repeated signal.
    QString project;
    QString clipName;
    QString scene;
    QString tape;
    QString comment;
    QString take;
    // Texts for inline completion, one list per field. Only the projects start out filled, from
    // the database.
    QStringList projects;
    QStringList scenes;
    QStringList tapePrefixes;
    QStringList tapes;
    QStringList comments;
    QStringList takes;
    bool fieldsConnected = false;

public slots:
    void onAutoname();
    void onAutonameWithCodec();
    void onConfigurationChanged(Channel::Configuration::Field f);
    void updatePrefixFields(QString prefix, QString text, QLineEdit* prefixField, QLineEdit* textField);
    void restoreTapeFields(QString tape);
    bool needsWarning(QString text, Search::Field f);
    void onFieldChanged();
    void onRequiredFieldsChanged();
    void projectFieldEdited();
    void clipNameFieldEdited();
    void sceneFieldEdited();
    void tapeFieldEdited();
    void tapePrefixFieldEdited();
    void commentFieldEdited();
    void takeFieldEdited();
    void onCustomFieldEdited();
    void onTemplateChanged();
};

Fields::Fields(QWidget* parent)
    : QFrame(parent)
    , d(new FieldsPrivate(this))
{
    d->form.setupUi(this);
    d->queueButtonWrapper = new QueueButtonWrapper(d, d->form.queue);
    d->clipNameEditor = new StringTokenListWidget(this);
    d->clipNameEditor->setObjectName(QStringLiteral("clipNameEditor"));
    d->clipNameEditor->setSelectionEnabled(false);
    d->clipNameEditor->setDragEnabled(false);
    d->clipNameEditor->setIndicatorsVisible(false);
    d->clipNameEditor->setTokens(defaultClipNameTokens());
    d->tokens = d->clipNameEditor->tokens();
    d->form.gridLayout->addWidget(d->clipNameEditor, 0, 1);
    // The token editor replaces the form's own clip-name field. The pointer is nulled because the
    // form object would otherwise keep the address of a deleted widget.
    delete d->form.clipNameField;
    d->form.clipNameField = nullptr;
    d->queueButtonWrapper->setConfiguration(nullptr);
    d->form.queue->setToolTip(tr("Queue the chosen file for ingest with the metadata of this form"));
    d->clipNameEditor->setToolTip(tr("The name of the next clip, made of its parts; Ctrl+F fills it automatically"));
    d->form.projectField->setToolTip(tr("The project the next clip is filed under"));
    d->form.sceneField->setToolTip(tr("The scene of the next clip; the clip's name takes it"));
    d->form.takeField->setToolTip(tr("The take number of the next clip"));
    d->form.tapePrefixField->setToolTip(tr("The first part of the tape name, kept from clip to clip"));
    d->form.tapeField->setToolTip(tr("The tape or card the next clip comes from, after the prefix"));
    d->form.commentField->setToolTip(tr("A comment stored with the next clip"));

    // Runs once, while the panel is built; the grouping gives each project a single row.
    const QList<QList<QVariant>> rows = executeMultiRowSelectQuery(
        QStringLiteral("SELECT project FROM corvanel.chains GROUP BY project"), QStringLiteral("corvanel"), 1);
    for (const QList<QVariant>& row : rows)
        d->projects.append(row.value(0).toString());

    auto* autoname = new QShortcut(QKeySequence(Qt::CTRL + Qt::Key_F), d->clipNameEditor);
    // The focus may sit in a token editor inside clipNameEditor, so the shortcut has to cover its
    // children too. With auto-repeat off, a held key makes one name instead of running the count
    // query again and again.
    autoname->setContext(Qt::WidgetWithChildrenShortcut);
    autoname->setAutoRepeat(false);
    connect(autoname, &QShortcut::activated, d, &FieldsPrivate::onAutoname);
    auto* withCodec = new QShortcut(QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_F), d->clipNameEditor);
    withCodec->setContext(Qt::WidgetWithChildrenShortcut);
    withCodec->setAutoRepeat(false);
    connect(withCodec, &QShortcut::activated, d, &FieldsPrivate::onAutonameWithCodec);

    connect(QuarnSignals::instance(), &QuarnSignals::signalTemplateChanged, d, &FieldsPrivate::onTemplateChanged);
    // Builds the custom fields, tokens and tab order for the template in force now. It uses the
    // form and the clip-name editor, so it comes after both are set up.
    d->onTemplateChanged();
}

Fields::~Fields() = default;

Ingest::Configuration* Fields::configuration() const
{
    return d->configuration.data();
}

void Fields::setConfiguration(Ingest::Configuration* configuration)
{
    // The old configuration must stop reporting here before it is replaced, or its changes would
    // still reload the form.
    if (d->configuration)
        d->configuration->disconnectValueChanged(d, nullptr);
    d->configuration = configuration;
    if (configuration) {
        configuration->connectConfigurationChanged(d, SLOT(onConfigurationChanged(Channel::Configuration::Field)));
        // Sets the enabled state for the new configuration. The slot reads d->configuration, so
        // the assignment has to come first.
        d->onConfigurationChanged(Channel::Configuration::CONTROL_STATE);
    }
    d->queueButtonWrapper->setConfiguration(configuration);
    d->loadFromConfiguration();
}

void Fields::focusClipName()
{
    d->clipNameEditor->setFocus(Qt::OtherFocusReason);
}

bool Fields::focusFirstMissing()
{
    // Searches in tab order, so the clip name is tried first and the custom fields last. Hidden
    // fields are passed over.
    for (QWidget* widget : qAsConst(d->tabOrder)) {
        if (widget && widget->isVisible() && widget->property("attention").toBool()) {
            widget->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return false;
}

StringTokenListWidget* Fields::clipNameEditor() const
{
    return d->clipNameEditor;
}

QLineEdit* Fields::field(const QString& objectName) const
{
    return findChild<QLineEdit*>(objectName);
}

QAbstractButton* Fields::queueButton() const
{
    return d->form.queue;
}

QList<QWidget*> Fields::customEditors() const
{
    QList<QWidget*> editors;
    for (CustomUIField* field : qAsConst(d->customFields))
        editors.append(field->widget());
    return editors;
}

QString Fields::autoName() const
{
    // Makes the name afresh on each call, for a capture configuration with a database query, and
    // leaves the editor untouched.
    return d->makeAutoName(false);
}

QString Fields::autoNameWithCodec() const
{
    return d->makeAutoName(true);
}

bool Fields::focusNextPrevChild(bool next)
{
    // Moves through tabOrder in a circle. With seven fields, Tab on index 6 goes to (6 + 1) % 7 =
    // 0, and Backtab on index 0 goes to (0 - 1 + 7) % 7 = 6.
    const int n = d->tabOrder.size();
    const int i = d->tabOrder.indexOf(focusWidget());
    if (n > 0 && i >= 0) {
        // The clip-name editor holds its token editors: the focus may sit in one of them.
        QWidget* target = d->tabOrder.at(next ? (i + 1) % n : (i - 1 + n) % n);
        if (target) {
            target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } else if (n > 0 && d->clipNameEditor->isAncestorOf(focusWidget())) {
        // Focus inside the clip-name editor counts as index 0, so Tab goes to index 1 and Backtab
        // to the last field.
        QWidget* target = d->tabOrder.at(next ? 1 % n : n - 1);
        if (target) {
            target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return QFrame::focusNextPrevChild(next);
}

QList<QLineEdit*> Fields::FieldsPrivate::lineEdits() const
{
    return {form.tapeField,    form.tapePrefixField, form.sceneField,
            form.commentField, form.projectField,    form.takeField};
}

void Fields::FieldsPrivate::connectFields()
{
    // A second round of connects would run each slot twice for one edit.
    if (fieldsConnected)
        return;
    fieldsConnected = true;
    // editingFinished comes on Return or when the focus leaves, so a line edit is stored once it
    // is complete, while textEdited below refreshes the marks at each keystroke. The clip name has
    // no such split: the same signal both stores it and refreshes the marks.
    connect(form.projectField, &QLineEdit::editingFinished, this, &FieldsPrivate::projectFieldEdited);
    connect(clipNameEditor, &StringTokenListWidget::textEdited, this, &FieldsPrivate::clipNameFieldEdited);
    connect(form.sceneField, &QLineEdit::editingFinished, this, &FieldsPrivate::sceneFieldEdited);
    connect(form.tapeField, &QLineEdit::editingFinished, this, &FieldsPrivate::tapeFieldEdited);
    connect(form.tapePrefixField, &QLineEdit::editingFinished, this, &FieldsPrivate::tapePrefixFieldEdited);
    connect(form.commentField, &QLineEdit::editingFinished, this, &FieldsPrivate::commentFieldEdited);
    connect(form.takeField, &QLineEdit::editingFinished, this, &FieldsPrivate::takeFieldEdited);
    connect(clipNameEditor, &StringTokenListWidget::textEdited, this, &FieldsPrivate::onFieldChanged);
    for (QLineEdit* edit : lineEdits())
        connect(edit, &QLineEdit::textEdited, this, &FieldsPrivate::onFieldChanged);
    for (CustomUIField* field : qAsConst(customFields))
        connect(field, &CustomUIField::valueChanged, this, &FieldsPrivate::onCustomFieldEdited);
}

void Fields::FieldsPrivate::disconnectFields()
{
    fieldsConnected = false;
    // Cuts every connection from the editor to this object. The auto-name shortcuts are senders of
    // their own and stay connected.
    disconnect(clipNameEditor, nullptr, this, nullptr);
    for (QLineEdit* edit : lineEdits())
        disconnect(edit, nullptr, this, nullptr);
    for (CustomUIField* field : qAsConst(customFields))
        disconnect(field, nullptr, this, nullptr);
}

void Fields::FieldsPrivate::onTemplateChanged()
{
    // The signals are cut first so that nothing arrives from fields while they are being deleted.
    disconnectFields();
    qDeleteAll(customFields);
    customFields.clear();
    const Quarn::CustomConfiguration* current = currentTemplate();
    if (current) {
        qCDebug(lcPanels) << "IngestFields: using template:" << current->name();
        for (const Quarn::CustomMetaDataFieldData& data : current->fields(0)) {
            const Quarn::CustomField field(data);
            qCDebug(lcPanels) << "Adding custom field:" << field.name();
            addCustomField(field);
        }
    }
    clipNameEditor->setTokens(templateClipNameTokens());
    tokens = clipNameEditor->tokens();
    // tabOrder holds plain pointers to the custom editors, so it has to be built again whenever
    // the set of fields changes.
    updateTabOrder();
    // Fills the new fields and, when there is a configuration, connects them again.
    loadFromConfiguration();
}

void Fields::FieldsPrivate::addCustomField(const Quarn::CustomField& field)
{
    CustomUIWidget* editor = CustomUIWidget::createForField(field, false);
    // A field without a usable editor is dropped here, before it is counted, so it leaves no gap
    // in the grid.
    if (!editor || !editor->widget()) {
        qCWarning(lcPanels) << "IngestFields::addCustomField - no widget for custom field" << field.name();
        delete editor;
        return;
    }
    QWidget* widget = editor->widget();
    widget->setMinimumHeight(customEditorMinimumHeight);
    auto* label = new QLabel(QStringLiteral("%1:").arg(field.name()), form.scrollAreaWidgetContentsIngest);
    // Field names come from the template on the server: plain text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Named by its label, as the standard fields are, down to the part that takes the keys.
    label->setBuddy(widget);
    editor->setAccessibleName(label->text());
    editor->setToolTip(tr("The %1 stored with the next clip").arg(field.name()));
    // Fields are laid out two to a row from grid row 3: n = 0 takes columns 0 and 1 of row 3, n =
    // 1 takes columns 2 and 3 of row 3, and n = 2 starts row 4.
    const int n = customFields.size();
    form.gridLayout->addWidget(label, n / 2 + 3, (n % 2) * 2);
    form.gridLayout->addWidget(widget, n / 2 + 3, (n % 2) * 2 + 1);
    auto* custom = new CustomUIField(field, editor, label, this);
    customFields.append(custom);
}

void Fields::FieldsPrivate::updateTabOrder()
{
    // The clip-name editor has to stay first, because focusNextPrevChild treats focus inside it as
    // index 0.
    tabOrder = {clipNameEditor,  form.tapePrefixField, form.tapeField, form.commentField,
                form.sceneField, form.projectField,    form.takeField};
    for (CustomUIField* field : qAsConst(customFields))
        if (field->widget())
            tabOrder.append(field->widget());
}

void Fields::FieldsPrivate::loadFromConfiguration()
{
    // The editors are filled by code from here on, and that must not come back as edits by the
    // user.
    disconnectFields();
    // Without a configuration the form is emptied and its fields stay unconnected, as there is
    // nowhere to store an edit.
    if (!configuration) {
        project.clear();
        clipName.clear();
        scene.clear();
        tape.clear();
        comment.clear();
        take.clear();
        for (QLineEdit* edit : lineEdits())
            edit->setText(QString());
        clipNameEditor->setTokens(defaultClipNameTokens());
        tokens = clipNameEditor->tokens();
        for (CustomUIField* field : qAsConst(customFields))
            field->setValue(QVariant());
        return;
    }
    QList<StringToken> chosen = templateClipNameTokens();
    const JobOutputData stored = configuration->commonOutputData(0);
    // Stored values are kept only when their tokens have the kinds and order of the template's. A
    // stored name of one free text does not fit a template of free text and counter, so the
    // template's tokens are used.
    if (!stored.clipNameTokens.isEmpty() && sameTokenKinds(stored.clipNameTokens, chosen)) {
        chosen = stored.clipNameTokens;
        qCDebug(lcPanels) << "values:" << tokenValueTexts(chosen);
    }
    // Code run from updateClipName may delete this object or the configuration. The guard has to
    // be tested first, since configuration is itself a member of the object that may be gone.
    QPointer<FieldsPrivate> guard(this);
    configuration->updateClipName(chosen);
    if (!guard || !configuration)
        return;
    // Read a second time, because updateClipName may have changed the name and tokens fetched
    // above.
    const JobOutputData data = configuration->commonOutputData(0);
    project = data.project;
    clipName = data.clipName;
    scene = data.scene;
    tape = data.tape;
    comment = data.comment;
    take = data.take;
    form.projectField->setText(project);
    clipNameEditor->setText(clipName, tokenValueTexts(data.clipNameTokens));
    clipNameEditor->setTokens(chosen);
    tokens = clipNameEditor->tokens();
    showTypedClipName();
    form.sceneField->setText(scene);
    restoreTapeFields(tape);
    form.commentField->setText(comment);
    form.takeField->setText(take);
    for (CustomUIField* field : qAsConst(customFields))
        field->setValue(data.customValue(field->dbKey()));
    // The marks are worked out from what the editors hold, so this waits until they are filled.
    onRequiredFieldsChanged();
    updateCustomWarnings();
    connectFields();
}

QString Fields::FieldsPrivate::makeAutoName(bool withCodec) const
{
    // Other kinds of configuration have no channel or source to name, so the result is empty.
    auto* capture = qobject_cast<CaptureConfiguration*>(configuration.data());
    if (!capture)
        return QString();
    const QString date = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd"));
    if (withCodec)
        return QStringLiteral("%1_%2").arg(date, capture->outputFormat(0).displayName());
    // The date is bound, never spliced into the statement.
    const int count = executeSingleIntResultQuery(
        QStringLiteral("SELECT COUNT(*) FROM corvanel.clip_meta_data WHERE ( LOCATE( ?, clipname ) = 1 )"),
        QStringLiteral("corvanel"), {date});
    const Source source = capture->source();
    // The count takes in all clips whose name begins with the date, whatever their channel. On
    // channel 2 with 14 such clips the name is the date, _CH2_, the source, the standard and _14;
    // with none it ends in _0. Source and standard go in through one arg call, so a percent marker
    // in the source name is not filled with the standard.
    return QStringLiteral("%1_CH%2_%3_%4_%5")
        .arg(date)
        .arg(capture->channelNumber())
        .arg(source.displayName(), videoStandardName(source.format()))
        .arg(count);
}

void Fields::FieldsPrivate::applyAutoName(const QString& name)
{
    // The text is set by code, so the marks and the storing are called directly instead of being
    // left to the editor's edit signal.
    clipNameEditor->setText(name, QStringList());
    tokens = clipNameEditor->tokens();
    onRequiredFieldsChanged();
    clipNameFieldEdited();
}

void Fields::FieldsPrivate::onAutoname()
{
    applyAutoName(makeAutoName(false));
}

void Fields::FieldsPrivate::onAutonameWithCodec()
{
    applyAutoName(makeAutoName(true));
}

void Fields::FieldsPrivate::onConfigurationChanged(Channel::Configuration::Field f)
{
    qCDebug(lcPanels) << "\nIngestFields::onConfigurationChanged:" << f;
    switch (f) {
    case Channel::Configuration::SERVER_CONNECTION:
    case Channel::Configuration::CONTROL_STATE: {
        // The fields are locked while a recording runs and when the configuration is gone.
        const bool disabled = !configuration || configuration->isRecording();
        clipNameEditor->setDisabled(disabled);
        for (QLineEdit* edit : lineEdits())
            edit->setDisabled(disabled);
        for (CustomUIField* field : qAsConst(customFields))
            field->setEnabled(!disabled);
        break;
    }
    case Channel::Configuration::OUTPUT_FORMAT:
        onRequiredFieldsChanged();
        break;
    case Channel::Configuration::JOBS:
        loadFromConfiguration();
        break;
    case Channel::Configuration::METADATA:
        // The load sets clipName to the stored name, so the call after it writes only if the
        // editor shows something else, for instance because showTypedClipName put a field's text
        // into a metadata token.
        loadFromConfiguration();
        clipNameFieldEdited();
        break;
    default:
        break;
    }
}

void Fields::FieldsPrivate::updatePrefixFields(QString prefix, QString text, QLineEdit* prefixField,
                                               QLineEdit* textField)
{
    // With the prefix A_, the tape A_001 is split into A_ and 001. An empty prefix matches any
    // text, so the prefix field is cleared and the whole tape goes into textField.
    if (text.startsWith(prefix)) {
        prefixField->setText(prefix);
        text = text.mid(prefix.size());
    } else if (text.isEmpty()) {
        // No tape is stored, so the kept prefix is shown alone, ready for the next one.
        prefixField->setText(prefix);
    }
    textField->setText(text);
}

void Fields::FieldsPrivate::restoreTapeFields(QString storedTape)
{
    // The tape is stored as one string; the prefix kept in the settings tells where to split it.
    const QString prefix
        = configuration ? configuration->setting(fieldsTapePrefixKey, QString()).toString() : QString();
    updatePrefixFields(prefix, storedTape, form.tapePrefixField, form.tapeField);
}

bool Fields::FieldsPrivate::needsWarning(QString text, Search::Field f)
{
    if (!text.isEmpty() || !configuration)
        return false;
    return configuration->isFieldRequired(int(f));
}

void Fields::FieldsPrivate::onFieldChanged()
{
    onRequiredFieldsChanged();
}

void Fields::FieldsPrivate::onRequiredFieldsChanged()
{
    // An empty clip name is marked whatever the configuration requires; the other fields go
    // through needsWarning.
    setAttention(clipNameEditor, clipNameEditor->text().trimmed().isEmpty());
    // Both tape fields make up one value, so text in either of them clears the mark on both.
    const bool tapeMissing = needsWarning(composedTape(), Search::TAPE);
    setAttention(form.tapePrefixField, tapeMissing);
    setAttention(form.tapeField, tapeMissing);
    setAttention(form.projectField, needsWarning(form.projectField->text().trimmed(), Search::PROJECT));
    setAttention(form.sceneField, needsWarning(form.sceneField->text().trimmed(), Search::SCENE));
    setAttention(form.takeField, needsWarning(form.takeField->text().trimmed(), Search::TAKE));
    setAttention(form.commentField, needsWarning(form.commentField->text().trimmed(), Search::COMMENTS));
}

void Fields::FieldsPrivate::updateCustomWarnings()
{
    if (!configuration)
        return;
    const JobOutputData data = configuration->commonOutputData(0);
    for (CustomUIField* field : qAsConst(customFields)) {
        if (!field->field().isRequired() || !field->widget())
            continue;
        const QVariant value = field->value();
        // Both the editor and the stored data must have a value, so the mark goes away only after
        // the edit has been written.
        const bool filled
            = value.isValid() && !data.customValue(field->dbKey()).isNull() && field->field().data().hasValue(value);
        setAttention(field->widget(), !filled);
    }
}

void Fields::FieldsPrivate::rememberCompletion(QLineEdit* field, QStringList& list)
{
    const QString text = field->text().trimmed();
    if (list.contains(text))
        return;
    list.append(text);
    // QCompleter copies the list into a model of its own, so a text added later needs a new
    // completer.
    auto* completer = new QCompleter(list, this);
    completer->setCompletionMode(QCompleter::InlineCompletion);
    field->setCompleter(completer);
}

void Fields::FieldsPrivate::storeText(QLineEdit* field, QString& cache, const QString& key, QStringList& completions)
{
    if (!configuration)
        return;
    const QString text = field->text().trimmed();
    // editingFinished can come twice for one edit, on Return and again when the focus leaves; the
    // second one ends here.
    if (text == cache)
        return;
    // Set before the configuration is told, so code run from within that call already finds the
    // new text.
    cache = text;
    configuration->setOutputMetaData(key, text, false);
    rememberCompletion(field, completions);
    showTypedClipName();
}

// The name of the clip queued next, or of the queued jobs chosen, as the job gets it: the template's
// metadata tokens take what the fields hold (the job's own clip fills only the tokens left empty).
void Fields::FieldsPrivate::showTypedClipName()
{
    if (!configuration)
        return;
    const JobOutputData data = configuration->commonOutputData(0);
    QList<StringToken> shown = clipNameEditor->tokens();
    bool changed = false;
    for (StringToken& token : shown) {
        if (token.type() != StringToken::Metadata)
            continue;
        const std::optional<QString> typed = typedFieldValue(data, token);
        // An empty field leaves the token's present value alone, and an equal value does not count
        // as a change.
        if (!typed || typed->isEmpty() || *typed == token.valueText())
            continue;
        token.setValue(*typed);
        changed = true;
    }
    if (!changed)
        return;
    clipNameEditor->setTokens(shown);
    // Keeps the comparison list equal to what the editor shows. Only the display changes here;
    // nothing is written to the configuration.
    tokens = clipNameEditor->tokens();
}

void Fields::FieldsPrivate::projectFieldEdited()
{
    storeText(form.projectField, project, QStringLiteral("project"), projects);
}

void Fields::FieldsPrivate::sceneFieldEdited()
{
    storeText(form.sceneField, scene, QStringLiteral("scene"), scenes);
}

void Fields::FieldsPrivate::commentFieldEdited()
{
    storeText(form.commentField, comment, QStringLiteral("comment"), comments);
}

void Fields::FieldsPrivate::takeFieldEdited()
{
    storeText(form.takeField, take, QStringLiteral("take"), takes);
}

QString Fields::FieldsPrivate::composedTape() const
{
    // Each half is trimmed before joining, so a prefix of A_ with a trailing space and a tape of
    // 001 give A_001.
    return QString(form.tapePrefixField->text().trimmed() + form.tapeField->text().trimmed()).trimmed();
}

void Fields::FieldsPrivate::tapeFieldEdited()
{
    if (!configuration)
        return;
    const QString composed = composedTape();
    // Compared as a whole: A with _1 and A_ with 1 are the same tape, so moving the split writes
    // nothing.
    if (composed == tape)
        return;
    tape = composed;
    configuration->setOutputMetaData(QStringLiteral("tape"), composed, false);
    rememberCompletion(form.tapeField, tapes);
    showTypedClipName();
}

void Fields::FieldsPrivate::tapePrefixFieldEdited()
{
    if (!configuration)
        return;
    // Saved even when the composed tape stays the same, because restoreTapeFields splits by this
    // setting.
    configuration->setSetting(fieldsTapePrefixKey, form.tapePrefixField->text().trimmed());
    const QString composed = composedTape();
    if (composed == tape)
        return;
    tape = composed;
    configuration->setOutputMetaData(QStringLiteral("tape"), composed, false);
    rememberCompletion(form.tapePrefixField, tapePrefixes);
    showTypedClipName();
}

void Fields::FieldsPrivate::clipNameFieldEdited()
{
    qCDebug(lcPanels) << "\nIngestFields::clipNameFieldEdited";
    // Taken before tokens is overwritten; the loop at the end needs the state before the edit.
    const QList<StringToken> old = tokens;
    const QList<StringToken> now = clipNameEditor->tokens();
    tokens = now;
    if (!configuration)
        return;
    const QString name = clipNameEditor->text().trimmed();
    if (name == clipName)
        return;
    clipName = name;
    const QList<JobPtr> jobs = configuration->configurationJobs();
    const bool singleFreeText = now.size() == 1 && now.first().type() == StringToken::FreeText;
    bool hasCounter = false;
    for (const StringToken& token : now)
        hasCounter = hasCounter || token.type() == StringToken::AutoIncrement;
    // Several jobs can have names that differ in some tokens, and writing one whole name would
    // make them alike, so only the edited token is passed on. The same goes for a single job still
    // being configured whose name has a counter. A lone free-text token is the entire name and is
    // written whole.
    const bool perToken
        = (jobs.size() > 1 && !singleFreeText) || (jobs.size() == 1 && jobs.first()->isConfiguring() && hasCounter);
    if (!perToken) {
        configuration->setClipName(name, now);
        return;
    }
    // Tokens are matched by position, which works only for lists of equal length; otherwise no
    // token is passed on.
    if (old.size() != now.size())
        return;
    for (int i = 0; i < old.size(); ++i) {
        const StringToken::Type type = old.at(i).type();
        // Counters and metadata tokens are skipped. If free text Day1 with counter 003 becomes
        // Day2 with 003, only token 0 is passed on.
        if (type != StringToken::FreeText && type != StringToken::List && type != StringToken::Number)
            continue;
        if (old.at(i).valueText() == now.at(i).valueText())
            continue;
        qCDebug(lcPanels) << "change at position" << i << "from" << old.at(i).valueText() << "to"
                          << now.at(i).valueText();
        configuration->bumpClipNameToken(i, now.at(i));
    }
}

void Fields::FieldsPrivate::onCustomFieldEdited()
{
    auto* field = qobject_cast<CustomUIField*>(sender());
    // sender() is null when the slot is not run by a signal, and a field that is no longer in the
    // list is ignored.
    if (!field || !customFields.contains(field))
        return;
    // Stored first, because updateCustomWarnings and showTypedClipName both read the data back
    // from the configuration.
    if (configuration)
        configuration->setOutputMetaData(field->dbKey(), field->value(), true);
    updateCustomWarnings();
    showTypedClipName();
}

} // namespace Ingest

#include "IngestFields.moc"
