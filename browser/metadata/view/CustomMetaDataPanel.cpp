/*
 * Builds an editing form from the configured custom fields and keeps it in step with the asset's
 * record. onTemplateChanged discards the editors and lays out new ones group by group;
 * onAssetChanged loads the stored values into them, and onCustomFieldEdited writes a user's change
 * back to the asset. The editors' valueChanged signals are disconnected during loading, so that a
 * loaded value is not taken for an edit. Warnings for required fields are judged by the stored
 * values, not by what the editors show.
 */
#include "browser/metadata/view/CustomMetaDataPanel.h"

#include "assets/asset/Asset.h"
#include "assets/custom/CustomField.h"
#include "assets/custom/CustomUI.h"
#include "assets/sequence/Sequence.h"
#include "browser/BrowserLogging.h"
#include "browser/metadata/view/PanelContents.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"
#include "logentries/undo/QuarnSignals.h"
#include "records/asset/AssetData.h"
#include "records/custom/CustomMetaDataUIGroupData.h"
#include "rpc/session/AdminSession.h"
#include "widgets/general/WarningIcon.h"
#include "widgets/metadata/CustomUIStackedWidget.h"
#include "widgets/metadata/CustomUIWidget.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace CustomMetaData {

namespace {

const Key customFieldsRtlTrayKey = registerSettingsKey("mediabrowser/custom-fields-rtl-tray");
// Fields of this type are the ones that may grow in height; see the size policies in
// addCustomFieldGroup.
const int mapValueType = QMetaType::QVariantMap;

} // namespace

class Panel::PanelPrivate : public QObject
{
    Q_OBJECT

public:
    explicit PanelPrivate(Panel* panel)
        : QObject(panel)
        , panel(panel)
    {}

    void buildForm();
    void addCustomFieldGroup(const Quarn::CustomMetaDataGroupItem& group);
    void setAsset(const Quarn::AssetPtr& newAsset);
    bool hasValidAsset() const { return asset && asset->isValid(); }
    // A sequence keeps no asset record of its own (its record is a shared empty one): nothing to edit.
    bool isSequence() const { return qobject_cast<Quarn::Sequence*>(asset.data()) != nullptr; }
    // Combines the caller's wish with what the asset allows, so a panel set to editable still
    // locks its editors without a valid asset or for a sequence. Anything that changes one of
    // these inputs has to call applyReadOnly or rebuild the editors.
    bool editorsReadOnly() const { return readOnly || !hasValidAsset() || isSequence(); }
    void applyReadOnly();
    void updateWarnings();
    QVariant storedValue(const CustomUIStackedWidget* editor) const;
    void connectEditors(bool connected);

public slots:
    void onCustomFieldEdited();
    void onAssetChanged(Quarn::Field field = Quarn::Field());
    void onTemplateChanged();

public:
    bool readOnly = false;
    Panel* panel;
    bool rightToLeft = false;
    bool commentSearch = false;
    Quarn::AssetPtr asset;
    QList<CustomUIStackedWidget*> editors;
    QList<QWidget*> labels;
    // Has entries for required fields only. The keys are pointers from editors, so both must be
    // cleared together.
    QMap<CustomUIStackedWidget*, WarningIcon*> warningIcons;
    QLabel* label = nullptr;
    QGridLayout* innerLayout = nullptr;
    bool hiddenForNoFields = false;
};

// Called once, from the constructor. The label and innerLayout live as long as the form; rebuilds
// merely empty the layout.
void Panel::PanelPrivate::buildForm()
{
    innerLayout = new QGridLayout();
    label = Browser::buildTrayPanelForm(panel, QStringLiteral("CustomMetaDataTray"), QStringLiteral("TextLabel"),
                                        innerLayout);
    label->hide();
}

void Panel::PanelPrivate::onTemplateChanged()
{
    qDeleteAll(editors);
    editors.clear();
    qDeleteAll(labels);
    labels.clear();
    // Its keys are the editors deleted above, and updateWarnings, which runs further down, would
    // follow them.
    warningIcons.clear();
    Browser::emptyPanelLayout(innerLayout);
    label->hide();

    const Quarn::CustomConfiguration configuration = CustomUI::instance()->currentConfiguration();
    if (configuration.isValid()) {
        const QList<Quarn::CustomMetaDataFieldData> fields = configuration.fields(0);
        if (!fields.isEmpty()) {
            for (const Quarn::CustomMetaDataGroupItem& group :
                 Quarn::arrangeCustomFieldGroups(fields, configuration.groups()))
                addCustomFieldGroup(group);
        }
    }
    // Fills the free cells with expanding spacers so that the groups keep their places: with
    // groups at (0,0) and (1,1), the cells (0,1) and (1,0) get one. QGridLayout does not lower its
    // row and column counts when items are removed, so cells left from a larger configuration are
    // filled too.
    for (int row = 0; row < innerLayout->rowCount(); ++row) {
        for (int column = 0; column < innerLayout->columnCount(); ++column) {
            if (innerLayout->itemAtPosition(row, column)) {
                qCDebug(Browser::lcMetadataDialogs) << "item at" << row << column;
                continue;
            }
            innerLayout->addItem(new QSpacerItem(100, 100, QSizePolicy::Expanding, QSizePolicy::Expanding), row,
                                 column);
        }
    }
    // The new editors are still empty; this loads the current asset's values and sets the
    // warnings.
    onAssetChanged();
    Browser::showPanelWhen(panel, !editors.isEmpty(), &hiddenForNoFields);
    panel->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
}

// Lays out one group as a grid with the header in row 0 and the fields below it. A field takes a
// pair of columns, the label in the even one and the editor in the odd one, so pair 1 uses columns
// 2 and 3.
void Panel::PanelPrivate::addCustomFieldGroup(const Quarn::CustomMetaDataGroupItem& group)
{
    auto* grid = new QGridLayout();
    grid->setSpacing(6);
    auto* header = new QLabel(group.group.name(), panel);
    header->setObjectName(QStringLiteral("group_header"));
    grid->addWidget(header, 0, 0, 1, 2);
    labels.append(header);

    bool hasMapField = false;
    int currentRow = -1;
    int currentPair = -1;
    for (const Quarn::CustomMetaDataFieldData& definition : group.fields) {
        const Quarn::CustomField field(definition);
        CustomUIStackedWidget* editor = CustomUIStackedWidget::createForField(field, commentSearch);
        if (!editor) {
            qCWarning(Browser::lcMetadataDialogs)
                << "CustomMetaDataPage::addCustomFieldGroup - no widget for custom field" << field.name();
            continue;
        }
        const bool mapField = definition.type() == mapValueType;
        hasMapField = hasMapField || mapField;
        if (QWidget* editing = editor->editor() ? editor->editor()->widget() : nullptr) {
            editing->setSizePolicy(QSizePolicy::Minimum,
                                   mapField ? QSizePolicy::MinimumExpanding : QSizePolicy::Minimum);
            editing->setMinimumHeight(16);
        }
        const int r = qMax(0, definition.uiGroupRow());
        const int c = qMax(0, definition.uiGroupColumn());
        // Stays in the row if the field names the current one, otherwise starts the next. Fields
        // at (0,0), (0,1) and (1,0) land in row 0 pair 0, row 0 pair 1 and row 1 pair 0. Fields
        // without a position count as (0,0): the sum is 0 for the second of them, which forces a
        // new row, so they stack one below the other. The pair is counted up, not taken from the
        // configured column.
        if (r + c + currentPair + currentRow != 0 && currentRow == r) {
            ++currentPair;
        } else {
            ++currentRow;
            currentPair = 0;
        }
        if (definition.showLabel()) {
            auto* fieldLabel = new QLabel(
                rightToLeft ? QStringLiteral(":%1").arg(field.name()) : QStringLiteral("%1:").arg(field.name()), panel);
            fieldLabel->setWordWrap(true);
            fieldLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            labels.append(fieldLabel);
            grid->addWidget(fieldLabel, currentRow + 1, 2 * currentPair);
        }
        grid->addWidget(editor, currentRow + 1, 2 * currentPair + 1);
        // Needed here because a template change rebuilds the editors without a call to
        // applyReadOnly afterwards.
        editor->setReadOnly(editorsReadOnly());
        connect(editor, &CustomUIStackedWidget::valueChanged, this, &PanelPrivate::onCustomFieldEdited);
        editors.append(editor);
        if (definition.isRequired()) {
            // Without a text page the icon has nothing to watch; the "attention" property shows it.
            auto* icon = new WarningIcon(editor->valueLabel());
            icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            // With no value label to go with, the icon is tied to the editor's destruction, so a
            // rebuild does not leave it behind.
            if (!editor->valueLabel())
                connect(editor, &QObject::destroyed, icon, &QObject::deleteLater);
            warningIcons.insert(editor, icon);
        }
    }
    auto* box = new QVBoxLayout();
    // With a map field in the group the spacer gives up its claim to extra height, which then goes
    // to the map's editor.
    box->addLayout(grid);
    box->addItem(new QSpacerItem(0, 0, QSizePolicy::MinimumExpanding,
                                 hasMapField ? QSizePolicy::Minimum : QSizePolicy::MinimumExpanding));
    innerLayout->addLayout(box, group.row, group.column, 1, 1);
}

// Gives an invalid QVariant without a valid asset, which onAssetChanged passes to the editor as
// its value. The record is read under its lock and the value returned as a copy, so callers need
// no lock to use it.
QVariant Panel::PanelPrivate::storedValue(const CustomUIStackedWidget* editor) const
{
    if (!hasValidAsset())
        return QVariant();
    QMutexLocker locker(asset->recordLock());
    return asset->assetData().customValue(editor->field().dbKey());
}

void Panel::PanelPrivate::connectEditors(bool connected)
{
    for (CustomUIStackedWidget* editor : qAsConst(editors)) {
        // UniqueConnection keeps an editor that is already connected from getting a second
        // connection, with which one edit would be handled twice.
        if (connected)
            connect(editor, &CustomUIStackedWidget::valueChanged, this, &PanelPrivate::onCustomFieldEdited,
                    Qt::UniqueConnection);
        else
            disconnect(editor, &CustomUIStackedWidget::valueChanged, this, &PanelPrivate::onCustomFieldEdited);
    }
}

void Panel::PanelPrivate::onAssetChanged(Quarn::Field)
{
    // Without this, setValue could raise valueChanged and onCustomFieldEdited would store the
    // loaded value as a user's edit. All editors are reloaded whichever field has changed.
    connectEditors(false);
    for (CustomUIStackedWidget* editor : qAsConst(editors))
        editor->setValue(storedValue(editor));
    updateWarnings();
    connectEditors(true);
}

void Panel::PanelPrivate::updateWarnings()
{
    for (auto it = warningIcons.constBegin(); it != warningIcons.constEnd(); ++it) {
        CustomUIStackedWidget* editor = it.key();
        // Without a valid asset no field counts as missing, so an empty panel shows no warnings.
        const bool filled = !hasValidAsset() || editor->field().data().hasValue(storedValue(editor));
        it.value()->setText(filled ? QString()
                                   : QCoreApplication::translate("CustomMetaData::Panel::PanelPrivate",
                                                                 "Required field has not been completed"));
        if (!editor->valueLabel() && editor->editor() && editor->editor()->widget()) {
            QWidget* widget = editor->editor()->widget();
            widget->setProperty("attention", !filled);
            // Any sheet of its own makes the style read the property again.
            widget->setStyleSheet(QStringLiteral("foo"));
        }
    }
}

void Panel::PanelPrivate::onCustomFieldEdited()
{
    qCDebug(Browser::lcMetadataDialogs) << "\ncustomFieldEdited:";
    auto* editor = qobject_cast<CustomUIStackedWidget*>(sender());
    if (!editor)
        return;
    // Accepts signals from editors of the current form only. For a sequence the value is not
    // stored, as its record is shared.
    if (editors.contains(editor) && hasValidAsset()) {
        qCDebug(Browser::lcMetadataDialogs) << "field:" << editor->field().name() << "value:" << editor->value();
        if (!isSequence())
            asset->setCustomValue(editor->field().dbKey(), editor->value(), Quarn::SourceUser);
    }
    // Comes after the value has been stored, because the check reads the record and not the
    // editor.
    updateWarnings();
}

void Panel::PanelPrivate::applyReadOnly()
{
    for (CustomUIStackedWidget* editor : qAsConst(editors))
        editor->setReadOnly(editorsReadOnly());
}

void Panel::PanelPrivate::setAsset(const Quarn::AssetPtr& newAsset)
{
    // The old asset is disconnected before the pointer is replaced, and the new one is in place
    // before the rebuild, since the editors take their values and read-only state from it.
    if (asset)
        asset->disconnectValueChanged(this, SLOT(onAssetChanged(Quarn::Field)));
    asset = newAsset;
    if (asset)
        asset->connectValueChanged(this, SLOT(onAssetChanged(Quarn::Field)));
    onTemplateChanged();
    applyReadOnly();
    onAssetChanged();
}

Panel::Panel(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , d(new PanelPrivate(this))
{
    // Both settings are read once, and before setAsset below, which creates the first editors and
    // labels with them. buildForm must precede it too, as the rebuild uses innerLayout and label.
    d->rightToLeft = Settings::instance()->value(customFieldsRtlTrayKey, false).toBool();
    d->commentSearch = Admin::Server::instance().canSearchComments();
    d->buildForm();
    // With d as context object the connection ends when d is destroyed, so the lambda cannot run
    // on a deleted panel.
    connect(QuarnSignals::instance(), &QuarnSignals::signalTemplateChanged, d, [this] { d->onTemplateChanged(); });
    d->setAsset(Quarn::AssetPtr());
    zoomWidget = this;
}

Panel::~Panel()
{
    // The asset may outlive the panel, so the connection is cut while d still exists.
    if (d->asset)
        d->asset->disconnectValueChanged(d, SLOT(onAssetChanged(Quarn::Field)));
}

void Panel::setReadOnly(bool readOnly)
{
    d->readOnly = readOnly;
    d->applyReadOnly();
}

bool Panel::isReadOnly() const
{
    return d->readOnly;
}

// The pointers hold until the next setAsset or template change, both of which delete the editors.
QList<CustomUIStackedWidget*> Panel::editors() const
{
    return d->editors;
}

WarningIcon* Panel::warningIcon(CustomUIStackedWidget* editor) const
{
    // Null for an editor whose field is not required, or one that is not part of the current form.
    return d->warningIcons.value(editor);
}

void Panel::setAsset(const Quarn::AssetPtr& asset)
{
    d->setAsset(asset);
}

} // namespace CustomMetaData

#include "CustomMetaDataPanel.moc"
