/*
 * Shows one asset's technical metadata in four tables that share a single Model, each through its
 * own FilteredModel. The form (widgets and layouts) and the asset (model and proxies) are replaced
 * independently: setMode rebuilds the form over the current model, setAsset rebuilds the model
 * under the current form. Both finish with setUpProxies and then sizeViews, since the sizes depend
 * on the proxies' row counts. Changes of the asset arrive in onAssetChanged and are passed on as
 * dataChanged; toggled display modes arrive in onDataChanged and are stored in the settings, from
 * which setAsset restores them.
 */
#include "browser/metadata/view/AssetMetaDataPanel.h"

#include "browser/BrowserLogging.h"
#include "browser/metadata/AssetMetaDataModel.h"
#include "browser/metadata/view/AssetMetaDataModelItemDelegate.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"
#include "rpc/session/AdminSession.h"
#include "widgets/general/ControlTexts.h"
#include "widgets/views/EditTableView.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <tuple>

namespace AssetMetaData {

namespace {

// onDataChanged writes these keys and setAsset reads them back. Both places pair a key with a
// model row, and the pairs must agree.
const Key durationAsTimecodeKey = registerSettingsKey("meta-data/duration-as-timecode");
const Key inOutAsTimecodeKey = registerSettingsKey("meta-data/in-out-as-timecode");
const Key rateAsFieldsKey = registerSettingsKey("meta-data/rate-as-fields");

// PanelPrivate::mode starts at 0, which is neither of these, so the first setMode call gets past
// its check for an unchanged mode and builds a form.
const int panelMode = 1;
const int trayMode = 2;

// The context has to be the one named in the QT_TRANSLATE_NOOP entries below; the headings use the
// same source texts as those entries and so share their translations.
QString trPanelForm(const char* text)
{
    return QCoreApplication::translate("AssetMetaDataPanel", text);
}

// The tables by object name, as a screen reader calls them, with their tool tips: the tray's form shows no
// headings.
const std::pair<const char*, Widgets::ControlTexts> metaDataViewTexts[] = {
    {"fileTableView",
     {QT_TRANSLATE_NOOP("AssetMetaDataPanel", "File Information"),
      QT_TRANSLATE_NOOP("AssetMetaDataPanel",
                        "The asset's name, project, tape, scene, take, dates, places and status; "
                        "double-click a name, project, tape, scene or take to change it")}},
    {"videoAudioTableView",
     {QT_TRANSLATE_NOOP("AssetMetaDataPanel", "Video and Audio"),
      QT_TRANSLATE_NOOP("AssetMetaDataPanel", "The formats of the asset's picture and sound")}},
    {"timecodeTableView",
     {QT_TRANSLATE_NOOP("AssetMetaDataPanel", "Timecode"),
      QT_TRANSLATE_NOOP("AssetMetaDataPanel",
                        "The asset's start and end timecodes, its marked in and out and their "
                        "durations; click a duration or the rate to switch its form")}},
    {"otherTableView",
     {QT_TRANSLATE_NOOP("AssetMetaDataPanel", "Other"),
      QT_TRANSLATE_NOOP("AssetMetaDataPanel", "The asset's comment; double-click it to change it")}},
};

EditTableView* makeMetaDataView(QWidget* parent, const char* name)
{
    auto* view = new EditTableView(parent);
    // The object name is also the key into metaDataViewTexts. A view whose name has no entry there
    // is still created, but without accessible name and tool tip.
    view->setObjectName(QLatin1String(name));
    for (const auto& [objectName, texts] : metaDataViewTexts) {
        if (qstrcmp(objectName, name) == 0)
            Widgets::applyControlTexts(view, "AssetMetaDataPanel", texts);
    }
    return view;
}

// The panel form: two rows of two tables, each under its heading.
class PanelUIWrapper : public UIWrapper
{
public:
    // Needs a panel without a layout, because Qt refuses to install a second one; setMode clears
    // the old one first. The widgets become children of the panel and the wrapper merely points to
    // them, so destroying the wrapper removes nothing from the screen.
    explicit PanelUIWrapper(QWidget* panel)
    {
        // A name the panel already has is kept, whether it was set from outside or by the form
        // built before.
        if (panel->objectName().isEmpty())
            panel->setObjectName(QStringLiteral("AssetMetaDataPanel"));
        panel->resize(584, 526);
        auto* vboxLayout = new QVBoxLayout(panel);
        vboxLayout->setObjectName(QStringLiteral("vboxLayout"));
        auto* hboxLayout = new QHBoxLayout();
        hboxLayout->setObjectName(QStringLiteral("hboxLayout"));
        auto* hboxLayout1 = new QHBoxLayout();
        hboxLayout1->setObjectName(QStringLiteral("hboxLayout1"));
        file = addTable(panel, hboxLayout, "vboxLayout1", "fileTableLabel", "File Information", "fileTableView");
        videoAudio
            = addTable(panel, hboxLayout, "vboxLayout2", "audioTableLabel", "Video and Audio", "videoAudioTableView");
        timecode = addTable(panel, hboxLayout1, "vboxLayout3", "timecodeTableLabel", "Timecode", "timecodeTableView");
        other = addTable(panel, hboxLayout1, "vboxLayout4", "otherTableLabel", "Other", "otherTableView");
        vboxLayout->addLayout(hboxLayout);
        vboxLayout->addLayout(hboxLayout1);
        // The expanding spacer takes the surplus height, so the tables stay together at the top.
        vboxLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    }

    EditTableView* fileTableView() const override { return file; }
    EditTableView* videoAudioTableView() const override { return videoAudio; }
    EditTableView* timecodeTableView() const override { return timecode; }
    EditTableView* otherTableView() const override { return other; }

private:
    // The label and view are given the panel as parent explicitly, because the row they go into is
    // not attached to the panel's layout until all four tables exist.
    static EditTableView* addTable(QWidget* panel, QHBoxLayout* row, const char* boxName, const char* labelName,
                                   const char* heading, const char* viewName)
    {
        auto* box = new QVBoxLayout();
        box->setObjectName(QLatin1String(boxName));
        auto* label = new QLabel(panel);
        label->setObjectName(QLatin1String(labelName));
        label->setIndent(4);
        label->setText(trPanelForm(heading));
        auto* view = makeMetaDataView(panel, viewName);
        // The vertical Minimum policy keeps the table from shrinking below its size hint; the real
        // minimum, which depends on the row count, follows in sizeViews.
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Minimum);
        policy.setHorizontalStretch(0);
        policy.setVerticalStretch(0);
        view->setSizePolicy(policy);
        view->setFrameShape(QFrame::NoFrame);
        view->setFrameShadow(QFrame::Plain);
        box->addWidget(label);
        box->addWidget(view);
        row->addLayout(box);
        return view;
    }

    EditTableView* file = nullptr;
    EditTableView* videoAudio = nullptr;
    EditTableView* timecode = nullptr;
    EditTableView* other = nullptr;
};

// The tray form: three columns without headings above a thin separator.
class TrayUIWrapper : public UIWrapper
{
public:
    // Puts all tables into one inner frame; the panel's own layout has no margins, so the spacing
    // around the fields comes from the frame's grid alone. As with the panel form, the panel must
    // have no layout yet.
    explicit TrayUIWrapper(QWidget* panel)
    {
        if (panel->objectName().isEmpty())
            panel->setObjectName(QStringLiteral("AssetMetaDataTray"));
        panel->resize(735, 526);
        panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        auto* horizontalLayout = new QHBoxLayout(panel);
        horizontalLayout->setObjectName(QStringLiteral("panelLayout"));
        horizontalLayout->setContentsMargins(0, 0, 0, 0);
        auto* frame = new QFrame(panel);
        frame->setObjectName(QStringLiteral("fieldsFrame"));
        frame->setFrameShape(QFrame::NoFrame);
        frame->setFrameShadow(QFrame::Plain);
        auto* gridLayout = new QGridLayout(frame);
        gridLayout->setObjectName(QStringLiteral("fieldsLayout"));
        gridLayout->setVerticalSpacing(0);
        gridLayout->setContentsMargins(10, 0, 10, 10);

        file = trayView(frame, "fileTableView", QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
        videoAudio
            = trayView(frame, "videoAudioTableView", QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
        timecode = trayView(frame, "timecodeTableView", QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
        other = trayView(frame, "otherTableView", QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);

        auto* fileBox = column("vBoxLayout_file", {file}, QSizePolicy::Expanding);
        auto* videoBox = column("vBoxLayout_video", {videoAudio}, QSizePolicy::Expanding);
        // Four tables share three columns: the comment table sits below the timecodes. If
        // sizeViews hides one of the two, the other moves up, as a hidden widget takes no room in
        // its layout.
        auto* timecodeBox = column("vBoxLayout_timecode", {timecode, other}, QSizePolicy::MinimumExpanding);
        gridLayout->addLayout(fileBox, 0, 0);
        gridLayout->addLayout(videoBox, 0, 1);
        gridLayout->addLayout(timecodeBox, 0, 2);

        auto* separator = new QFrame(frame);
        separator->setObjectName(QStringLiteral("separator_frame"));
        separator->setMinimumSize(0, 2);
        // Just the height is limited: the maximum width is Qt's largest widget size, so the line
        // can stretch over the three columns it spans.
        separator->setMaximumSize(16777215, 2);
        separator->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        separator->setFrameShape(QFrame::NoFrame);
        separator->setLineWidth(0);
        gridLayout->addWidget(separator, 1, 0, 1, 3);
        horizontalLayout->addWidget(frame);
    }

    EditTableView* fileTableView() const override { return file; }
    EditTableView* videoAudioTableView() const override { return videoAudio; }
    EditTableView* timecodeTableView() const override { return timecode; }
    EditTableView* otherTableView() const override { return other; }

private:
    // Starts with a tiny minimum of 10 by 10, which sizeViews replaces once the rows are known;
    // the equal stretch of 1 gives no view precedence in width.
    static EditTableView* trayView(QWidget* frame, const char* name, QSizePolicy::Policy horizontal,
                                   QSizePolicy::Policy vertical)
    {
        auto* view = makeMetaDataView(frame, name);
        view->setMinimumSize(10, 10);
        QSizePolicy policy(horizontal, vertical);
        policy.setHorizontalStretch(1);
        view->setSizePolicy(policy);
        return view;
    }

    // The closing spacer pushes the views to the top of the column, and spacerPolicy sets how
    // strongly it claims the height that remains.
    static QVBoxLayout* column(const char* name, const QList<EditTableView*>& views, QSizePolicy::Policy spacerPolicy)
    {
        auto* box = new QVBoxLayout();
        box->setObjectName(QLatin1String(name));
        box->setSpacing(5);
        for (EditTableView* view : views)
            box->addWidget(view);
        box->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, spacerPolicy));
        return box;
    }

    EditTableView* file = nullptr;
    EditTableView* videoAudio = nullptr;
    EditTableView* timecode = nullptr;
    EditTableView* other = nullptr;
};

bool commentSearchEnabled()
{
    return Admin::Server::instance().canSearchComments();
}

} // namespace

UIWrapper::~UIWrapper() = default;

// The order is a contract: setUpProxies pairs these views by position with its list of table
// filters, so a change here must be made there as well.
QList<EditTableView*> UIWrapper::tableViews() const
{
    return {fileTableView(), videoAudioTableView(), timecodeTableView(), otherTableView()};
}

// onAssetChanged asks this before refreshing the cells, so that an open editor keeps its text.
bool UIWrapper::isEditing() const
{
    for (EditTableView* view : tableViews()) {
        if (view && view->isEditing())
            return true;
    }
    return false;
}

// Being a QObject lets it receive the asset's signals and own the model and the delegates. As a
// child of the panel it is deleted by the QWidget base destructor, after the body of ~Panel has
// run.
class Panel::PanelPrivate : public QObject
{
    Q_OBJECT

public:
    // commentSearch is read once, so the delegates, the proxies and the comment's row span agree
    // for the whole life of the panel, even when the form is rebuilt.
    explicit PanelPrivate(Panel* panel)
        : QObject(panel)
        , panel(panel)
        , commentSearch(commentSearchEnabled())
    {}

    void buildForm();
    void setUpProxies();
    void sizeViews();

public slots:
    void onAssetChanged(Quarn::Field field);
    void onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);

public:
    AssetEntry entry;
    // Holds pointers to the views, not the views themselves; resetting it leaves the widgets to be
    // deleted separately.
    std::unique_ptr<UIWrapper> form;
    Panel* panel;
    // Replaced on each setAsset and kept across setMode. Null until the first setAsset call, which
    // is why other methods test it.
    Model* model = nullptr;
    int mode = 0;
    bool readOnly = false;
    bool commentSearch = false;
};

void Panel::PanelPrivate::buildForm()
{
    if (mode == panelMode)
        form = std::make_unique<PanelUIWrapper>(panel);
    else
        form = std::make_unique<TrayUIWrapper>(panel);
    for (EditTableView* view : form->tableViews()) {
        view->setShowGrid(false);
        view->verticalHeader()->hide();
        view->horizontalHeader()->hide();
        // Rows as high as the text: the style's minimum section size would otherwise win.
        const int rowHeight = view->fontMetrics().height() + 2;
        view->verticalHeader()->setMinimumSectionSize(rowHeight);
        view->verticalHeader()->setDefaultSectionSize(rowHeight);
        view->horizontalHeader()->setDefaultSectionSize(120);
        // Columns keep their default width of 120 and the last one takes what is left, so labels
        // stay narrow while values grow with the table.
        view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->horizontalHeader()->setStretchLastSection(true);
        view->setSelectionBehavior(QAbstractItemView::SelectItems);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setWordWrap(true);
        // A view does not own its delegate. The parent here is PanelPrivate, which outlives the
        // form, so setMode has to delete the delegates itself.
        view->setItemDelegate(new AssetMetaDataModelItemDelegate(this, commentSearch));
    }
}

void Panel::PanelPrivate::setUpProxies()
{
    if (!form)
        return;
    const QList<EditTableView*> views = form->tableViews();
    // Listed in the order of tableViews(). The second entry joins two flags, so that one view
    // shows both the picture and the sound rows.
    const int tables[] = {FilteredModel::FileTable, FilteredModel::VideoTable | FilteredModel::AudioTable,
                          FilteredModel::TimecodeTable, FilteredModel::OtherTable};
    // The view is the proxy's parent, so a proxy goes away with its view when the form changes.
    // setModel does not delete the model it replaces; setAsset therefore removes the old proxies
    // before it gets here.
    for (int i = 0; i < views.size(); ++i)
        views[i]->setModel(new FilteredModel(model, tables[i], commentSearch, views[i]));
    // The comment's label and value fill the other table, the spacer rows lying under them.
    const int commentRows = commentSearch ? 5 : 3;
    EditTableView* other = form->otherTableView();
    // An empty table has no cell at row 0 that a span could start from.
    if (other->model()->rowCount() > 0) {
        other->setSpan(0, 0, commentRows, 1);
        other->setSpan(0, 1, commentRows, 1);
    }
}

// Gives tables their minimum size from their row and column counts and hides those without rows.
// It has to run after setUpProxies, since the counts come from the proxies.
void Panel::PanelPrivate::sizeViews()
{
    if (!form)
        return;
    for (EditTableView* view : form->tableViews()) {
        const int rows = view->model() ? view->model()->rowCount() : 0;
        if (rows == 0) {
            view->hide();
            continue;
        }
        view->show();
        const int rowHeight = view->verticalHeader()->defaultSectionSize();
        const int columns = view->model()->columnCount();
        // With a font height of 16 a row is 18 high, so a table of 10 rows and 2 columns needs at
        // least 2 * 120 + 4 = 244 by 10 * 18 + 4 = 184 pixels.
        view->setMinimumSize(columns * view->horizontalHeader()->defaultSectionSize() + 4, rows * rowHeight + 4);
        view->setShowGrid(true);
        if (mode == trayMode) {
            view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
            // Equals the minimum height set above, so a tray table has exactly the height of its
            // rows and leaves the rest to the column's spacer.
            view->setMaximumHeight(rows * rowHeight + 4);
        }
    }
}

// Stores a toggled display mode. The cell at topLeft alone decides the row and the state, which
// suits the single-cell signals that onAssetChanged emits. Only Checked counts as on; rows without
// a display mode are ignored.
void Panel::PanelPrivate::onDataChanged(const QModelIndex& topLeft, const QModelIndex&)
{
    const int item = Model::itemNumber(topLeft);
    const bool on = topLeft.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    if (item == Model::RowDuration) {
        qCDebug(Browser::lcMetadataDialogs) << "show timecode duration:" << on;
        Settings::instance()->setValue(durationAsTimecodeKey, on);
    } else if (item == Model::RowInOut) {
        qCDebug(Browser::lcMetadataDialogs) << "show in out duration:" << on;
        Settings::instance()->setValue(inOutAsTimecodeKey, on);
    } else if (item == Model::RowFrameRate) {
        qCDebug(Browser::lcMetadataDialogs) << "show field rate:" << on;
        Settings::instance()->setValue(rateAsFieldsKey, on);
    }
}

void Panel::PanelPrivate::onAssetChanged(Quarn::Field)
{
    // A dataChanged signal makes a view reload the open editor of that cell through setEditorData,
    // which would overwrite what the user is typing. So nothing is refreshed while any table is
    // being edited.
    if (!model || (form && form->isEditing()))
        return;
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            // The model is told to announce its cells one by one whichever field has changed; the
            // proxies forward the signal and the views fetch the values again.
            emit model->dataChanged(index, index);
        }
    }
}

Panel::Panel(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , d(new PanelPrivate(this))
{
    // The form comes first: setAsset fills whatever form exists. The empty entry then gives the
    // tables a model, so the labels appear before an asset is chosen.
    setMode(trayMode);
    setAsset(AssetEntry());
    zoomWidget = this;
}

Panel::~Panel()
{
    // Disconnects while d still exists. The slot text must match the one used for connecting,
    // since string-based connections are found by their signature.
    d->entry.disconnectValueChanged(d, SLOT(onAssetChanged(Quarn::Field)));
}

void Panel::setMode(int mode)
{
    if (mode == d->mode)
        return;
    d->mode = mode;
    if (d->form) {
        // The delegates are children of PanelPrivate, not of the views, and would pile up with
        // every switch of the mode if they were left.
        for (EditTableView* view : d->form->tableViews())
            delete view->itemDelegate();
        d->form.reset();
    }
    // Searches anew after each deletion, because a deleted widget takes its own children along and
    // a list collected beforehand would hold pointers to them. PanelPrivate is no QWidget, so it
    // is not found and survives.
    while (QWidget* child = findChild<QWidget*>()) {
        delete child;
    }
    // The old layout has to go before buildForm, as a widget accepts a new layout only when it has
    // none.
    delete layout();
    d->buildForm();
    d->setUpProxies();
    d->sizeViews();
}

int Panel::mode() const
{
    return d->mode;
}

void Panel::setReadOnly(bool readOnly)
{
    // Remembered here as well as in the model, so that setAsset can pass it on to the next model.
    d->readOnly = readOnly;
    if (d->model)
        d->model->setReadOnly(readOnly);
}

bool Panel::isReadOnly() const
{
    return d->readOnly;
}

const AssetEntry& Panel::asset() const
{
    // The static entry gives the returned reference something to refer to while there is no model.
    static const AssetEntry empty;
    return d->model ? d->model->asset() : empty;
}

QList<EditTableView*> Panel::tableViews() const
{
    return d->form ? d->form->tableViews() : QList<EditTableView*>();
}

void Panel::setAsset(const AssetEntry& asset)
{
    if (d->form) {
        // Takes things down from the outside in: the view lets go of its proxy, the proxy is
        // deleted, then the model. No view or proxy is left pointing to a deleted source.
        for (EditTableView* view : d->form->tableViews()) {
            QAbstractItemModel* proxy = view->model();
            view->setModel(nullptr);
            delete proxy;
        }
    }
    delete d->model;
    d->model = nullptr;

    // Must happen before entry is overwritten, or the former asset would go on reporting its
    // changes to this panel.
    d->entry.disconnectValueChanged(d, SLOT(onAssetChanged(Quarn::Field)));
    d->entry = asset;
    d->entry.connectValueChanged(d, SLOT(onAssetChanged(Quarn::Field)));

    d->model = new Model(d);
    d->model->setReadOnly(d->readOnly);
    d->model->setAsset(asset);
    Settings* settings = Settings::instance();
    // The marks' length is a logger's timecode: rounded to seconds it hides the frames.
    const std::tuple<Key, int, bool> modes[] = {{durationAsTimecodeKey, Model::RowDuration, false},
                                                {inOutAsTimecodeKey, Model::RowInOut, true},
                                                {rateAsFieldsKey, Model::RowFrameRate, false}};
    // Runs before onDataChanged is connected, so loading the stored modes does not write them back
    // to the settings. With nothing stored, duration and rate start off and in-out starts on.
    for (const auto& [key, row, byDefault] : modes)
        d->model->setData(d->model->index(row, 1), settings->value(key, byDefault).toBool(), Qt::CheckStateRole);
    connect(d->model, &QAbstractItemModel::dataChanged, d, &PanelPrivate::onDataChanged);
    d->setUpProxies();
    d->sizeViews();
}

} // namespace AssetMetaData

#include "AssetMetaDataPanel.moc"
