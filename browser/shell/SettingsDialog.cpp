/*
 * Builds, fills and stores the program's settings dialog: a set of tabs above one row with reset,
 * version and OK/Cancel. The constructor runs build, then load, then connects the signals, so
 * filling the controls sets off none of the slots. Until OK, choices live in the widgets, the
 * shortcut sandbox and selectedNle; accept runs apply, which writes them through Settings and
 * hands several of them to setters as well, while Cancel skips apply. A new setting needs its
 * control made in a build method and the same key used in load and in apply.
 */
#include "browser/shell/SettingsDialog.h"

#include "browser/shell/ShortCutEditor.h"
#include "browser/shell/TimelineSettings.h"
#include "core/logging/Logging.h"
#include "core/settings/Settings.h"
#include "core/util/BuildInfo.h"
#include "ingest/config/ConversionSettings.h"
#include "interchange/DragSettings.h"
#include "interchange/InterchangeFormatChoice.h"
#include "interchange/NleLabelColours.h"
#include "logentries/markers/MarkerDefaults.h"
#include "media/format/AspectRatio.h"
#include "playback/PlaybackSettings.h"
#include "playback/cache/ProxyCacheSettings.h"
#include "playback/shortcuts/ShortCutsSandbox.h"
#include "services/metadata/QuarnAPI.h"
#include "widgets/colour/ColorButton.h"
#include "widgets/general/ControlTexts.h"
#include "widgets/toolbar/QuarnToolbar.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <iterator>
#include <utility>

namespace {

// The texts are the names the values are stored under, so changing one makes the dialog read and
// write a different entry and the user's earlier choice no longer shows. The keys are registered
// during static initialisation, before any dialog exists.
const Key loggingEnabledKey = registerSettingsKey("logging");
const Key autoRefreshKey = registerSettingsKey("mediabrowser/auto-refresh-file-list");
const Key autoRefreshIntervalKey = registerSettingsKey("mediabrowser/auto-refresh-interval");
const Key pagedResultsKey = registerSettingsKey("mediabrowser/paged-search-results");
const Key pagedResultsSizeKey = registerSettingsKey("mediabrowser/paged-search-results-size");
const Key customFieldsFirstSettingKey = registerSettingsKey("mediabrowser/custom-fields-first");
const Key customFieldsFirstTrayKey = registerSettingsKey("mediabrowser/custom-fields-first-tray");
const Key customFieldsRtlTrayKey = registerSettingsKey("mediabrowser/custom-fields-rtl-tray");
const Key searchTimeoutKey = registerSettingsKey("mediabrowser/search-timeout");
const Key autoRefreshScanIngestKey = registerSettingsKey("mediabrowser/auto-refresh-scan-ingest");
const Key mixedContainersKey = registerSettingsKey("mediabrowser/sequence-allow-mixed-containers");
const Key markerColourSettingKey = registerSettingsKey("mediabrowser/marker-color");
const Key markerTextSettingKey = registerSettingsKey("mediabrowser/marker-text");
const Key defaultTabKey = registerSettingsKey("mediabrowser/tab");
const Key unlockSequencesKey = registerSettingsKey("unlock-sequences-on-logout");
const Key pruneOnlineClipsKey = registerSettingsKey("vaulk/prune-online-clips-from-restore");
const Key preferRestoreMasterKey = registerSettingsKey("vaulk/prefer-restore-master");
const Key preferRestoreWholeClipKey = registerSettingsKey("vaulk/prefer-restore-whole-clip");

// The dialog's own fallbacks, used by load and by onReset. The interval is in milliseconds, as it
// is stored, while its spin box counts seconds; the search timeout is in seconds in both places.
constexpr int defaultIntervalMs = 30000;
constexpr int defaultPageSize = 100;
constexpr int defaultSearchTimeoutS = 60;
// The number behind the "X" entry of the version list, and the version load falls back to when
// none is stored.
constexpr int newestInterchangeVersion = 10;

using Level = Settings::Level;

// The result is forced to bool by QVariant: an invalid fallback comes out as false, and so do the
// stored texts "false" and "0".
bool boolSetting(Key key, const QVariant& fallback, Level level = Level::Current)
{
    return Settings::instance()->value(key, fallback, level).toBool();
}

// Called only from apply, between beginTransaction and endTransaction, so that the values of one
// OK are written as a group.
void storeSetting(Key key, const QVariant& value, Level level = Level::Current)
{
    Settings::instance()->setValue(key, value, level);
}

// What "Reset to Defaults" shows: the key's registered default, else the dialog's own default.
QVariant resetValue(Key key, const QVariant& fallback)
{
    const QVariant registered = Settings::instance()->registeredDefault(key);
    // The test is for validity, not truth: a registered default of false or 0 is valid and wins
    // over the fallback.
    return registered.isValid() ? registered : fallback;
}

// A stored display ratio of any type; what cannot be read is the null ratio.
Media::AspectRatio storedAspectRatio(const QVariant& stored)
{
    // A value that already has the ratio's own type, the form apply stores, is taken as it is;
    // going through text is only for the other forms.
    if (stored.userType() == qMetaTypeId<Media::AspectRatio>())
        return stored.value<Media::AspectRatio>();
    // Text may come back as a string or as raw bytes, and toString covers both. Any other type,
    // such as a plain number or an invalid value, falls through to the null ratio at the end.
    if (stored.userType() == QMetaType::QString || stored.userType() == QMetaType::QByteArray) {
        const QString text = stored.toString().trimmed();
        // Only text with a colon is parsed: " 4:3 " is trimmed and read as 4:3, while "1.78" gives
        // the null ratio. The null text is tested by itself, so it is caught whether or not it
        // holds a colon.
        if (text == Media::AspectRatio::nullText() || !text.contains(QLatin1Char(':')))
            return Media::AspectRatio();
        return Media::AspectRatio::fromString(text);
    }
    return Media::AspectRatio();
}

// Picks the entry whose hidden data equals the value, not the one whose shown text does, so
// translated captions do not matter. findData gives -1 when nothing matches, and the fallback
// index is used then. The value should have the type the items were added with, which is why
// callers convert with toInt or toString first.
void selectItemData(QComboBox* combo, const QVariant& data, int fallbackIndex)
{
    const int found = combo->findData(data);
    combo->setCurrentIndex(found >= 0 ? found : fallbackIndex);
}

} // namespace

class SettingsDialog::SettingsDialogPrivate : public QObject
{
    Q_OBJECT

public:
    explicit SettingsDialogPrivate(SettingsDialog* dialog, QuarnToolbar* shortCutToolbar);

    void build();
    QWidget* buildOptionsTab();
    QWidget* buildNleTab();
    QWidget* buildIngestTab();
    void load();
    void apply();
    void explainControls();
    // Makes a check box with an object name and leaves it to the caller to put it in a layout.
    QCheckBox* checkBox(const QString& text, const char* name, QWidget* parent);

public slots:
    void onAutoRefreshChanged();
    void onPagedResultsChanged();
    void onRiziveLogs();
    void onNLEChanged(int id);
    void onReset();

public:
    SettingsDialog* q;
    // Guarded, so it turns null if the tool bar is destroyed while the dialog still exists.
    QPointer<QuarnToolbar> toolbar;
    // Holds the shortcut edits until apply; null until load has run, and replaced each time load
    // runs.
    ShortCutsSandbox* sandbox = nullptr;
    // Filled by load, not by buildNleTab. The id of each button in the group is the application id
    // that gets stored.
    QButtonGroup nleButtons;
    // The application id apply writes. It is kept apart from the group's checked button because a
    // stored id may have no button at all.
    int selectedNle = 0;

    QTabWidget* tabs = nullptr;
    ShortCutEditor* shortCutEditor = nullptr;
    QLabel* versionLabel = nullptr;
    QPushButton* resetButton = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    // Options
    QCheckBox* logging = nullptr;
    QPushButton* openLogs = nullptr;
    QCheckBox* proxyFileCache = nullptr;
    QCheckBox* autoRefresh = nullptr;
    // Kept as a member, unlike most row labels, because it is greyed together with its spin box.
    QLabel* intervalLabel = nullptr;
    QSpinBox* interval = nullptr;
    QCheckBox* pagedResults = nullptr;
    // Greyed together with the page size, so it too has to be reachable after the build.
    QLabel* pageSizeLabel = nullptr;
    QSpinBox* pageSize = nullptr;
    QCheckBox* customFieldsFirst = nullptr;
    QCheckBox* customFieldsFirstTray = nullptr;
    QCheckBox* customFieldsRtlTray = nullptr;
    QSpinBox* searchTimeout = nullptr;
    QCheckBox* autoRefreshScanIngest = nullptr;
    QCheckBox* mixedContainers = nullptr;
    QCheckBox* showLogEntries = nullptr;
    QCheckBox* showMarkers = nullptr;
    ColorButton* markerColour = nullptr;
    QLineEdit* markerText = nullptr;
    QComboBox* defaultTab = nullptr;
    QComboBox* aspectRatio = nullptr;
    QCheckBox* unlockSequences = nullptr;
    // Shows the opposite of the stored setting, which says whether online clips are pruned; load
    // and apply both negate it.
    QCheckBox* includeOnline = nullptr;
    QCheckBox* preferMaster = nullptr;
    QCheckBox* preferWholeClip = nullptr;

    // NLE
    QCheckBox* allowExternalDrags = nullptr;
    QComboBox* fcpVersion = nullptr;
    QCheckBox* anamorphic = nullptr;
    QCheckBox* groupClips = nullptr;
    // The radio buttons in display order, kept so that load can put them into the button group.
    QList<QRadioButton*> nleRadios;

    // Ingest
    QCheckBox* allowUpScaling = nullptr;
    QCheckBox* allowDownScaling = nullptr;
    QCheckBox* allowIpConvert = nullptr;
};

// Stores the pointers and sets up the button group only. No widget exists until build is called,
// so nothing else here may be used before that.
SettingsDialog::SettingsDialogPrivate::SettingsDialogPrivate(SettingsDialog* dialog, QuarnToolbar* shortCutToolbar)
    : QObject(dialog)
    , q(dialog)
    , toolbar(shortCutToolbar)
{
    nleButtons.setExclusive(true);
}

QCheckBox* SettingsDialog::SettingsDialogPrivate::checkBox(const QString& text, const char* name, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// Creates the whole widget tree without any values; load supplies those. The tab widget has to be
// made first, because the methods that build the pages use it as the parent of their pages.
void SettingsDialog::SettingsDialogPrivate::build()
{
    q->setWindowTitle(SettingsDialog::tr("Settings"));
    auto* layout = new QVBoxLayout(q);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(4);
    // The layout fixes the dialog at its size hint, so the user cannot resize it and it follows
    // the content when that changes.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    tabs = new QTabWidget(q);
    tabs->setObjectName(QStringLiteral("settingsTabs"));
    auto* shortCutPage = new QWidget(tabs);
    auto* shortCutLayout = new QVBoxLayout(shortCutPage);
    shortCutLayout->setContentsMargins(4, 4, 4, 4);
    shortCutEditor = new ShortCutEditor(shortCutPage);
    shortCutLayout->addWidget(shortCutEditor);
    // The order of these calls sets the tab indexes: 0 shortcuts, 1 options, 2 NLE, 3 ingest. The
    // tool tips in explainControls, the starting tab below and callers of setCurrentTab depend on
    // it.
    tabs->addTab(shortCutPage, SettingsDialog::tr("Shortcuts"));
    tabs->addTab(buildOptionsTab(), SettingsDialog::tr("Options"));
    tabs->addTab(buildNleTab(), SettingsDialog::tr("NLE"));
    tabs->addTab(buildIngestTab(), SettingsDialog::tr("Ingest"));
    layout->addWidget(tabs);

    auto* bottom = new QHBoxLayout;
    resetButton = new QPushButton(SettingsDialog::tr("Reset to Defaults"), q);
    resetButton->setObjectName(QStringLiteral("resetButton"));
    versionLabel = new QLabel(q);
    versionLabel->setObjectName(QStringLiteral("versionLabel"));
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, q);
    buttonBox->setObjectName(QStringLiteral("dialogButtons"));
    bottom->addWidget(resetButton);
    bottom->addStretch();
    bottom->addWidget(versionLabel);
    bottom->addStretch();
    bottom->addWidget(buttonBox);
    layout->addLayout(bottom);
    // Has to come after all pages and the bottom row are made, since it uses their widget
    // pointers, including the OK button of the button box.
    explainControls();
    // The dialog opens on the options page rather than on the first tab.
    tabs->setCurrentIndex(1);
}

// Every control's tool tip, and the tabs'; the texts the logging rows show once the log's folder is known
// (load) and the Vaulk rows' own stay.
void SettingsDialog::SettingsDialogPrivate::explainControls()
{
    // One text per tab, in the order build adds them. The macro only marks the texts for
    // translation; tr in the loop below looks them up when the dialog is made.
    const char* const tabTips[] = {
        QT_TRANSLATE_NOOP("SettingsDialog", "The keys of the program's commands and its tool bar"),
        QT_TRANSLATE_NOOP("SettingsDialog", "How the browser, searches, the timeline and restores behave"),
        QT_TRANSLATE_NOOP("SettingsDialog", "How clips are handed to editing applications"),
        QT_TRANSLATE_NOOP("SettingsDialog", "Which recording formats ingest offers"),
    };
    // Bounded by both the tabs and the texts: a tab added without a text simply gets no tool tip,
    // and a text without a tab is not used.
    for (int tab = 0; tab < tabs->count() && tab < int(std::size(tabTips)); ++tab)
        tabs->setTabToolTip(tab, SettingsDialog::tr(tabTips[tab]));

    // Pairs each control with its texts. The ranges named in the tool tips, 5 to 300, 10 to 500
    // and 30 to 500, repeat the setRange calls in buildOptionsTab, so a change to a range has to
    // be made in both places.
    const std::pair<QWidget*, Widgets::ControlTexts> explained[] = {
        {logging, {nullptr, QT_TRANSLATE_NOOP("SettingsDialog", "Write what the program does to its log")}},
        {openLogs, {nullptr, QT_TRANSLATE_NOOP("SettingsDialog", "Open the folder of the program's log")}},
        {proxyFileCache,
         {nullptr,
          QT_TRANSLATE_NOOP("SettingsDialog",
                            "Keep the proxy files played on this computer, so that they "
                            "play again without a download")}},
        {autoRefresh,
         {nullptr,
          QT_TRANSLATE_NOOP("SettingsDialog",
                            "Run the shown search again every few seconds, so that its "
                            "results follow the library")}},
        {interval,
         {nullptr, QT_TRANSLATE_NOOP("SettingsDialog", "Seconds between two runs of a refreshed search, 5 to 300")}},
        {pagedResults, {nullptr, QT_TRANSLATE_NOOP("SettingsDialog", "Show the results of a search a page at a time")}},
        {pageSize, {nullptr, QT_TRANSLATE_NOOP("SettingsDialog", "Results on one page, 10 to 500")}},
        {customFieldsFirst,
         {nullptr,
          QT_TRANSLATE_NOOP("SettingsDialog",
                            "List the custom fields before the standard ones where a "
                            "search's fields are chosen")}},
        {customFieldsFirstTray,
         {nullptr,
          QT_TRANSLATE_NOOP("SettingsDialog",
                            "Show the custom fields before the standard ones in the "
                            "metadata panel")}},
        {customFieldsRtlTray,
         {nullptr,
          QT_TRANSLATE_NOOP("SettingsDialog",
                            "Lay the custom fields of the metadata panel out from right "
                            "to left")}},
        {searchTimeout,
         {nullptr, QT_TRANSLATE_NOOP("SettingsDialog", "Seconds a search may take before it is given up, 30 to 500")}},
        {autoRefreshScanIngest,
         {nullptr,
          QT_TRANSLATE_NOOP("SettingsDialog",
                            "Run the shown search again while clips are scanned or "
                            "ingested")}},
        {mixedContainers,
         {nullptr,
          QT_TRANSLATE_NOOP("SettingsDialog",
                            "Let a sequence hold MXF clips beside clips of other file "
                            "types")}},
        {showLogEntries,
         {nullptr,
          QT_TRANSLATE_NOOP("SettingsDialog",
                            "Show the log entries of the clip in the player on its "
                            "timeline")}},
        {showMarkers,
         {nullptr, QT_TRANSLATE_NOOP("SettingsDialog", "Show the markers of the clip in the player on its timeline")}},
        {markerColour,
         {QT_TRANSLATE_NOOP("SettingsDialog", "Default marker colour"),
          QT_TRANSLATE_NOOP("SettingsDialog", "The colour a new marker gets: press to choose another")}},
        {markerText, {nullptr, QT_TRANSLATE_NOOP("SettingsDialog", "The text a new marker gets")}},
        {defaultTab,
         {nullptr, QT_TRANSLATE_NOOP("SettingsDialog", "The page of the browser shown when the program starts")}},
        {aspectRatio,
         {nullptr,
          QT_TRANSLATE_NOOP("SettingsDialog",
                            "The shape pictures are shown in; Native shows each clip in "
                            "its own")}},
        {unlockSequences,
         {nullptr, QT_TRANSLATE_NOOP("SettingsDialog", "Unlock the sequences you hold locked when you log out")}},
        {allowExternalDrags,
         {nullptr, QT_TRANSLATE_NOOP("SettingsDialog", "Let clips be dragged from the program into other programs")}},
        {fcpVersion,
         {nullptr,
          QT_TRANSLATE_NOOP("SettingsDialog",
                            "The version of Final Cut Pro that clips dragged to it are "
                            "written for")}},
        {anamorphic,
         {nullptr,
          QT_TRANSLATE_NOOP("SettingsDialog",
                            "Mark a file dragged to Final Cut Pro as anamorphic, a wide "
                            "picture squeezed into a narrow frame")}},
        {groupClips,
         {nullptr,
          QT_TRANSLATE_NOOP("SettingsDialog",
                            "Make a group clip of the clips of one recording when they are "
                            "dragged to an editing application")}},
        {allowUpScaling,
         {nullptr,
          QT_TRANSLATE_NOOP("SettingsDialog",
                            "Offer recording formats with a larger picture than the "
                            "source's")}},
        {allowDownScaling,
         {nullptr,
          QT_TRANSLATE_NOOP("SettingsDialog",
                            "Offer recording formats with a smaller picture than the "
                            "source's")}},
        {allowIpConvert,
         {nullptr,
          QT_TRANSLATE_NOOP("SettingsDialog",
                            "Offer recording formats that turn interlaced pictures into "
                            "progressive ones or back")}},
        {resetButton,
         {nullptr,
          QT_TRANSLATE_NOOP("SettingsDialog",
                            "Set the controls back to their defaults; nothing is stored "
                            "before OK")}},
        {buttonBox->button(QDialogButtonBox::Ok),
         {nullptr, QT_TRANSLATE_NOOP("SettingsDialog", "Store the settings and close the dialog")}},
    };
    // The context handed over has to be the one the texts above are marked with, or their
    // translations would not be found.
    for (const auto& [control, texts] : explained)
        Widgets::applyControlTexts(control, "SettingsDialog", texts);
}

// Makes the options page and sets the member pointers of its controls; build adds the returned
// page to the tabs. Values, list entries and the greyed state come from load.
QWidget* SettingsDialog::SettingsDialogPrivate::buildOptionsTab()
{
    auto* page = new QWidget(tabs);
    page->setObjectName(QStringLiteral("tab_options"));
    auto* layout = new QVBoxLayout(page);

    auto* loggingRow = new QHBoxLayout;
    logging = checkBox(SettingsDialog::tr("Enable logging"), "checkBox_logging", page);
    openLogs = new QPushButton(SettingsDialog::tr("Open Logs"), page);
    openLogs->setObjectName(QStringLiteral("pushButton_openLogs"));
    loggingRow->addWidget(logging);
    loggingRow->addWidget(openLogs);
    loggingRow->addStretch();
    layout->addLayout(loggingRow);

    proxyFileCache = checkBox(SettingsDialog::tr("Enable proxy file cache"), "checkBox_proxyFileCache", page);
    layout->addWidget(proxyFileCache);
    autoRefresh = checkBox(SettingsDialog::tr("Auto refresh searches"), "checkBox_autoRefresh", page);
    layout->addWidget(autoRefresh);
    auto* intervalRow = new QHBoxLayout;
    intervalLabel = new QLabel(SettingsDialog::tr("Refresh every:"), page);
    interval = new QSpinBox(page);
    interval->setObjectName(QStringLiteral("spinBox_refreshInterval"));
    // The spin box also clamps values set by code: a stored interval of 2000 ms is read as 2 and
    // shown as 5, and the next OK then writes 5000.
    interval->setRange(5, 300);
    interval->setSuffix(SettingsDialog::tr(" s"));
    // The buddy ties the label to its field, which lets assistive tools name the field by the
    // label's text.
    intervalLabel->setBuddy(interval);
    intervalRow->addWidget(intervalLabel);
    intervalRow->addWidget(interval);
    intervalRow->addStretch();
    layout->addLayout(intervalRow);

    pagedResults = checkBox(SettingsDialog::tr("Paged search results"), "checkBox_pagedResults", page);
    layout->addWidget(pagedResults);
    auto* pageRow = new QHBoxLayout;
    pageSizeLabel = new QLabel(SettingsDialog::tr("Results per page"), page);
    pageSize = new QSpinBox(page);
    pageSize->setObjectName(QStringLiteral("spinBox_pageSize"));
    // The step of 10 applies to the arrows only; a number such as 25 can still be typed and is
    // stored as typed.
    pageSize->setRange(10, 500);
    pageSize->setSingleStep(10);
    pageSizeLabel->setBuddy(pageSize);
    pageRow->addWidget(pageSizeLabel);
    pageRow->addWidget(pageSize);
    pageRow->addStretch();
    layout->addLayout(pageRow);

    customFieldsFirst = checkBox(SettingsDialog::tr("Custom fields shown first"), "checkBox_customFieldsFirst", page);
    customFieldsFirstTray = checkBox(SettingsDialog::tr("Custom fields shown first in metadata panel"),
                                     "checkBox_customFieldsFirstTray", page);
    customFieldsRtlTray = checkBox(SettingsDialog::tr("Custom fields layed out right-to-left in metadata panel"),
                                   "checkBox_customFieldsRtlTray", page);
    layout->addWidget(customFieldsFirst);
    layout->addWidget(customFieldsFirstTray);
    layout->addWidget(customFieldsRtlTray);

    auto* timeoutRow = new QHBoxLayout;
    searchTimeout = new QSpinBox(page);
    searchTimeout->setObjectName(QStringLiteral("spinBox_searchTimeout"));
    searchTimeout->setRange(30, 500);
    searchTimeout->setSingleStep(10);
    searchTimeout->setSuffix(SettingsDialog::tr(" s"));
    auto* timeoutLabel = new QLabel(SettingsDialog::tr("Search timeout:"), page);
    timeoutLabel->setBuddy(searchTimeout);
    timeoutRow->addWidget(timeoutLabel);
    timeoutRow->addWidget(searchTimeout);
    timeoutRow->addStretch();
    layout->addLayout(timeoutRow);

    autoRefreshScanIngest = checkBox(SettingsDialog::tr("Auto refresh searches during scan and ingest"),
                                     "checkBox_autoRefreshScanIngest", page);
    mixedContainers = checkBox(SettingsDialog::tr("Allow mixing of mxf with other containers within the same sequence"),
                               "checkBox_mixedContainers", page);
    showLogEntries = checkBox(SettingsDialog::tr("Show log entries on timeline"), "checkBox_showLogEntries", page);
    showMarkers = checkBox(SettingsDialog::tr("Show markers on timeline"), "checkBox_showMarkers", page);
    for (QCheckBox* box : {autoRefreshScanIngest, mixedContainers, showLogEntries, showMarkers})
        layout->addWidget(box);

    auto* markerGrid = new QGridLayout;
    // Makes a right-aligned label for the grid and ties it to its field. The field has to exist
    // already, which is why the three controls are created before the first addWidget call.
    const auto rightLabel = [page](const QString& text, QWidget* buddy) {
        auto* label = new QLabel(text, page);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(buddy);
        return label;
    };
    markerColour = new ColorButton(page);
    markerColour->setObjectName(QStringLiteral("colorButton_marker"));
    markerColour->setMaximumSize(24, 24);
    markerText = new QLineEdit(page);
    markerText->setObjectName(QStringLiteral("lineEdit_markerText"));
    defaultTab = new QComboBox(page);
    defaultTab->setObjectName(QStringLiteral("comboBox_defaultTab"));
    markerGrid->addWidget(rightLabel(SettingsDialog::tr("Default Marker Colour:"), markerColour), 0, 0);
    markerGrid->addWidget(markerColour, 0, 1, Qt::AlignLeft);
    markerGrid->addWidget(rightLabel(SettingsDialog::tr("Default Marker Text:"), markerText), 1, 0);
    markerGrid->addWidget(markerText, 1, 1);
    markerGrid->addWidget(rightLabel(SettingsDialog::tr("Default Tab:"), defaultTab), 2, 0);
    markerGrid->addWidget(defaultTab, 2, 1);
    layout->addLayout(markerGrid);

    auto* aspectRow = new QHBoxLayout;
    aspectRatio = new QComboBox(page);
    aspectRatio->setObjectName(QStringLiteral("comboBox_aspectRatio"));
    // The trailing spaces are part of the text that translations are looked up by, so trimming
    // them here would also lose the translated label.
    auto* aspectLabel = new QLabel(SettingsDialog::tr("Display Aspect Ratio:      "), page);
    aspectLabel->setBuddy(aspectRatio);
    aspectRow->addWidget(aspectLabel);
    aspectRow->addWidget(aspectRatio);
    aspectRow->addStretch();
    layout->addLayout(aspectRow);

    unlockSequences = checkBox(SettingsDialog::tr("Unlock sequences on logout"), "checkBox_unlockSequences", page);
    includeOnline
        = checkBox(SettingsDialog::tr("Include Online assets in Vaulk restore jobs"), "checkBox_includeOnline", page);
    includeOnline->setToolTip(
        SettingsDialog::tr("Set to true to include Online files when creating Vaulk jobs from Assets or Sequences.  By "
                           "including Online files you can use Vaulk restore jobs to organise file from mixed Archive "
                           "and Online locations into a single location."));
    preferMaster = checkBox(SettingsDialog::tr("Restore Highest Quality originals from Vaulk"),
                            "checkBox_preferRestoreMaster", page);
    preferMaster->setToolTip(SettingsDialog::tr("Set to true to restore the Highest Quality Master Clip"));
    preferWholeClip = checkBox(SettingsDialog::tr("Always restore whole clips from Vaulk"),
                               "checkBox_preferRestoreWholeClip", page);
    preferWholeClip->setToolTip(
        SettingsDialog::tr("Set to true to restore whole clips and not attempt to do partial file restores."));
    for (QCheckBox* box : {unlockSequences, includeOnline, preferMaster, preferWholeClip})
        layout->addWidget(box);
    layout->addStretch();
    return page;
}

// Makes the page for handing clips to editing applications. The radio buttons are only created and
// listed here; load puts them into the button group and fills the version list.
QWidget* SettingsDialog::SettingsDialogPrivate::buildNleTab()
{
    auto* page = new QWidget(tabs);
    page->setObjectName(QStringLiteral("tab_nle"));
    auto* layout = new QVBoxLayout(page);
    allowExternalDrags = checkBox(SettingsDialog::tr("Allow external drags"), "checkBox_allowExternalDrags", page);
    layout->addWidget(allowExternalDrags);
    layout->addWidget(new QLabel(SettingsDialog::tr("Preferred NLE:"), page));
    // The ids are stored as the user's preference and passed to nleLabelColoursFor and
    // setPreferredNle, so they must stay fixed even if the order changes. They are not positions:
    // the first row has id 4 and the last has id 0, which stands for no preference.
    const struct
    {
        const char* text;
        int id;
        const char* toolTip;
    } kinds[] = {
        {QT_TRANSLATE_NOOP("SettingsDialog", "Cutloom"), 4,
         QT_TRANSLATE_NOOP("SettingsDialog", "Hand clips over in the form Cutloom reads, with its label colours")},
        {QT_TRANSLATE_NOOP("SettingsDialog", "Media Composer"), 1,
         QT_TRANSLATE_NOOP("SettingsDialog",
                           "Hand clips over in the form Media Composer reads, with its label colours")},
        {QT_TRANSLATE_NOOP("SettingsDialog", "Final Cut Pro"), 2,
         QT_TRANSLATE_NOOP("SettingsDialog",
                           "Hand clips over in the form Final Cut Pro reads, with its label colours")},
        {QT_TRANSLATE_NOOP("SettingsDialog", "Adobe Premiere Pro"), 8,
         QT_TRANSLATE_NOOP("SettingsDialog",
                           "Hand clips over in the form Adobe Premiere Pro reads, with its label colours")},
        {QT_TRANSLATE_NOOP("SettingsDialog", "No preference"), 0,
         QT_TRANSLATE_NOOP("SettingsDialog", "Hand clips over in the common form, with the common label colours")},
    };
    auto* radios = new QVBoxLayout;
    radios->setContentsMargins(8, 0, 0, 0);
    for (const auto& kind : kinds) {
        auto* radio = new QRadioButton(SettingsDialog::tr(kind.text), page);
        // The object name is made from the id and not from the position, so the first radio button
        // is "radioButton_nle4".
        radio->setObjectName(QStringLiteral("radioButton_nle%1").arg(kind.id));
        // Carries the id to load, which reads it back when it adds the button to the group.
        radio->setProperty("nleId", kind.id);
        radio->setToolTip(SettingsDialog::tr(kind.toolTip));
        radios->addWidget(radio);
        nleRadios.append(radio);
    }
    layout->addLayout(radios);
    layout->addWidget(new QLabel(SettingsDialog::tr("FCP Options:"), page));
    auto* versionRow = new QHBoxLayout;
    fcpVersion = new QComboBox(page);
    fcpVersion->setObjectName(QStringLiteral("comboBox_fcpVersion"));
    fcpVersion->setEditable(false);
    auto* fcpVersionLabel = new QLabel(SettingsDialog::tr("FCP Version:"), page);
    fcpVersionLabel->setBuddy(fcpVersion);
    versionRow->addWidget(fcpVersionLabel);
    versionRow->addWidget(fcpVersion);
    versionRow->addStretch();
    layout->addLayout(versionRow);
    anamorphic
        = checkBox(SettingsDialog::tr("Set anamorphic flag when dragging file to FCP"), "checkBox_anamorphic", page);
    layout->addWidget(anamorphic);
    layout->addWidget(new QLabel(SettingsDialog::tr("Group Clips:"), page));
    groupClips
        = checkBox(SettingsDialog::tr("Always create group clips when dragging to NLE"), "checkBox_groupClips", page);
    layout->addWidget(groupClips);
    layout->addStretch();
    return page;
}

// Makes the page with the conversion options; load and apply go through the keys of
// Ingest::ConversionSettings for all of them.
QWidget* SettingsDialog::SettingsDialogPrivate::buildIngestTab()
{
    auto* page = new QWidget(tabs);
    page->setObjectName(QStringLiteral("tab_ingest"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(SettingsDialog::tr("Ingest Options:"), page));
    allowUpScaling = checkBox(SettingsDialog::tr("Allow upscaling"), "checkBox_allowUpScaling", page);
    allowDownScaling = checkBox(SettingsDialog::tr("Allow downscaling"), "checkBox_allowDownScaling", page);
    allowIpConvert
        = checkBox(SettingsDialog::tr("Allow interlaced/progressive conversion"), "checkBox_allowIpConvert", page);
    for (QCheckBox* box : {allowUpScaling, allowDownScaling, allowIpConvert})
        layout->addWidget(box);
    layout->addStretch();
    return page;
}

// Fills the controls from the settings. It runs before the constructor connects any signals, so it
// has to set the dependent greyed states and selectedNle itself. Lists are cleared before they are
// filled, so running it again would not double their entries.
void SettingsDialog::SettingsDialogPrivate::load()
{
    // Deleting a null pointer does nothing, so the first run is fine. After a deletion the editor
    // has to get the new sandbox at once, as the next lines do, because the old one is gone.
    delete sandbox;
    sandbox = new ShortCutsSandbox(toolbar.data(), this);
    shortCutEditor->initialize(sandbox, toolbar);

    Settings* settings = Settings::instance();
    logging->setChecked(boolSetting(loggingEnabledKey, true, Level::Local));
    const QList<QDir> folders = Util::logFolders();
    // With a folder known, its path replaces the general tool tips set by explainControls, so load
    // has to run after build. With no folder the general texts stay.
    if (!folders.isEmpty()) {
        const QString tip = SettingsDialog::tr("Log Location: %1").arg(folders.first().path());
        logging->setToolTip(tip);
        openLogs->setToolTip(tip);
    }

    proxyFileCache->setChecked(boolSetting(Cache::ProxyCacheSettings::fileCacheEnabled(), true, Level::Local));
    anamorphic->setChecked(boolSetting(fcpDragAnamorphicKey, QVariant()));
    groupClips->setChecked(boolSetting(dragGroupKey, false));
    // The fallback is the value the program is using now, not a constant. The leading :: is needed
    // because the check box member of the same name hides the free function.
    allowExternalDrags->setChecked(boolSetting(allowExternalDragsKey, ::allowExternalDrags()));
    showLogEntries->setChecked(boolSetting(showLogEntriesKey, true, Level::Database));
    showMarkers->setChecked(boolSetting(showMarkersKey, true, Level::Database));

    // One value sets the box, the spin box and the label together, since onPagedResultsChanged is
    // not connected yet. The refresh rows below are done in the same way.
    const bool paged = boolSetting(pagedResultsKey, false);
    pagedResults->setChecked(paged);
    pageSize->setEnabled(paged);
    pageSizeLabel->setEnabled(paged);
    pageSize->setValue(settings->value(pagedResultsSizeKey, defaultPageSize).toInt());
    searchTimeout->setValue(settings->value(searchTimeoutKey, defaultSearchTimeoutS).toInt());

    customFieldsFirst->setChecked(boolSetting(customFieldsFirstSettingKey, false));
    customFieldsFirstTray->setChecked(boolSetting(customFieldsFirstTrayKey, false));
    customFieldsRtlTray->setChecked(boolSetting(customFieldsRtlTrayKey, false));
    mixedContainers->setChecked(boolSetting(mixedContainersKey, false));

    const bool refreshing = boolSetting(autoRefreshKey, false);
    autoRefresh->setChecked(refreshing);
    interval->setEnabled(refreshing);
    intervalLabel->setEnabled(refreshing);
    // Stored milliseconds become whole seconds by integer division: 30000 shows as 30, and 7500
    // shows as 7, which the next OK writes back as 7000.
    interval->setValue(settings->value(autoRefreshIntervalKey, defaultIntervalMs).toInt() / 1000);
    autoRefreshScanIngest->setChecked(boolSetting(autoRefreshScanIngestKey, false));

    fcpVersion->clear();
    fcpVersion->addItem(QStringLiteral("5"), 5);
    fcpVersion->addItem(QStringLiteral("6"), 6);
    fcpVersion->addItem(QStringLiteral("7"), 7);
    fcpVersion->addItem(QStringLiteral("X"), newestInterchangeVersion);
    // A stored 6 selects the second entry. A number not in the list, such as 8, falls back to the
    // last entry, "X".
    selectItemData(fcpVersion, settings->value(fcpVersionNleKey, newestInterchangeVersion, Level::Local).toInt(),
                   fcpVersion->count() - 1);

    markerText->setText(Markers::defaultMarkerText());
    markerColour->setColors(nleLabelColours());
    markerColour->setColor(Markers::defaultMarkerColour());

    aspectRatio->clear();
    // The data of each entry is the ratio as text, so it can be compared with toRatioString here
    // and parsed again by apply. The caption of the last entry is translated, its data is not.
    aspectRatio->addItem(QStringLiteral("16:9"), QStringLiteral("16:9"));
    aspectRatio->addItem(QStringLiteral("4:3"), QStringLiteral("4:3"));
    aspectRatio->addItem(SettingsDialog::tr("Native"), Media::AspectRatio::nullText());
    selectItemData(aspectRatio,
                   storedAspectRatio(settings->value(Playback::SettingsKeys::displayAspectRatio())).toRatioString(), 0);

    // Empties the group before refilling it. buttons() returns a copy of the list, so removing
    // while looping over it is allowed; on the first run the group is empty and the loop does
    // nothing.
    for (QAbstractButton* button : nleButtons.buttons())
        nleButtons.removeButton(button);
    for (QRadioButton* radio : qAsConst(nleRadios))
        nleButtons.addButton(radio, radio->property("nleId").toInt());
    selectedNle = settings->value(preferredNleKey, 0).toInt();
    // With no button of that id none is checked; OK still writes the id read.
    nleButtons.setExclusive(false);
    // An exclusive group refuses to uncheck its checked button, so it is made non-exclusive for
    // this loop. With a stored 8 only the button of id 8 ends up checked; with a stored 3 every
    // button is unchecked, while selectedNle stays 3.
    for (QAbstractButton* button : nleButtons.buttons())
        button->setChecked(nleButtons.id(button) == selectedNle);
    nleButtons.setExclusive(true);

    defaultTab->clear();
    // The first text is shown and translated; the second is what gets stored, so it has to stay
    // the same in every language. A stored "search" selects index 4, and an unknown name selects
    // index 0.
    const std::pair<const char*, const char*> tabNames[] = {
        {QT_TRANSLATE_NOOP("SettingsDialog", "Media Spaces"), "media spaces"},
        {QT_TRANSLATE_NOOP("SettingsDialog", "Devices"), "devices"},
        {QT_TRANSLATE_NOOP("SettingsDialog", "Local"), "local"},
        {QT_TRANSLATE_NOOP("SettingsDialog", "Projects"), "projects"},
        {QT_TRANSLATE_NOOP("SettingsDialog", "Search"), "search"},
        {QT_TRANSLATE_NOOP("SettingsDialog", "Vaulk"), "vaulk"},
    };
    for (const auto& tab : tabNames)
        defaultTab->addItem(SettingsDialog::tr(tab.first), QString::fromLatin1(tab.second));
    selectItemData(defaultTab, settings->value(defaultTabKey, QStringLiteral("media spaces")).toString(), 0);

    allowUpScaling->setChecked(boolSetting(Ingest::ConversionSettings::allowUpScaling(), QVariant()));
    allowDownScaling->setChecked(boolSetting(Ingest::ConversionSettings::allowDownScaling(), QVariant()));
    allowIpConvert->setChecked(boolSetting(Ingest::ConversionSettings::allowIpConvert(), QVariant()));
    unlockSequences->setChecked(boolSetting(unlockSequencesKey, false));
    // Negated, because the box asks what to include and the setting says what to leave out: with
    // nothing pruned, the box is checked.
    includeOnline->setChecked(!boolSetting(pruneOnlineClipsKey, false));
    preferMaster->setChecked(boolSetting(preferRestoreMasterKey, false));
    preferWholeClip->setChecked(boolSetting(preferRestoreWholeClipKey, false));
}

// Writes what the controls hold, whether or not it was changed. Where a setter is called beside
// storeSetting, both get the same value, so that the stored and the running setting agree; keep
// such pairs together.
void SettingsDialog::SettingsDialogPrivate::apply()
{
    // Applies the shortcut edits first, outside the transaction opened below. The check covers the
    // case that load has not run.
    if (sandbox)
        sandbox->apply();
    Settings* settings = Settings::instance();
    // Nothing between this call and endTransaction returns early; a return added there would leave
    // the transaction open.
    settings->beginTransaction();
    storeSetting(loggingEnabledKey, logging->isChecked(), Level::Local);
    storeSetting(Cache::ProxyCacheSettings::fileCacheEnabled(), proxyFileCache->isChecked(), Level::Local);
    storeSetting(fcpDragAnamorphicKey, anamorphic->isChecked());
    storeSetting(dragGroupKey, groupClips->isChecked());
    storeSetting(allowExternalDragsKey, allowExternalDrags->isChecked());
    storeSetting(showLogEntriesKey, showLogEntries->isChecked(), Level::Database);
    storeSetting(showMarkersKey, showMarkers->isChecked(), Level::Database);
    storeSetting(customFieldsFirstSettingKey, customFieldsFirst->isChecked(), Level::Database);
    storeSetting(customFieldsFirstTrayKey, customFieldsFirstTray->isChecked(), Level::Database);
    storeSetting(customFieldsRtlTrayKey, customFieldsRtlTray->isChecked(), Level::Database);

    setFcpDragAnamorphic(anamorphic->isChecked());
    setDragGroup(groupClips->isChecked());
    setAllowExternalDrags(allowExternalDrags->isChecked());

    // Takes the entry's data, not its caption: "X" gives 10.
    const int version = fcpVersion->currentData().toInt();
    setInterchangeVersion(version);
    storeSetting(fcpVersionNleKey, version, Level::Local);

    storeSetting(Ingest::ConversionSettings::allowUpScaling(), allowUpScaling->isChecked());
    storeSetting(Ingest::ConversionSettings::allowDownScaling(), allowDownScaling->isChecked());
    storeSetting(Ingest::ConversionSettings::allowIpConvert(), allowIpConvert->isChecked());
    storeSetting(autoRefreshKey, autoRefresh->isChecked());
    // Back from seconds to milliseconds, the reverse of the division in load: 30 is stored as
    // 30000.
    storeSetting(autoRefreshIntervalKey, interval->value() * 1000);
    storeSetting(autoRefreshScanIngestKey, autoRefreshScanIngest->isChecked());
    storeSetting(pagedResultsKey, pagedResults->isChecked());
    storeSetting(pagedResultsSizeKey, pageSize->value());
    storeSetting(searchTimeoutKey, searchTimeout->value());
    // Gets the number of seconds as shown, without the scaling the refresh interval needs.
    QuarnAPI::setTimeout(searchTimeout->value());

    storeSetting(mixedContainersKey, mixedContainers->isChecked());
    // Uses selectedNle instead of the group's checkedId, which is -1 when no button is checked. A
    // stored id without a button thus survives an OK unchanged.
    storeSetting(preferredNleKey, selectedNle);
    setPreferredNle(selectedNle);

    // A colour outside the palette offered has no cell in the grid: the colour shown stays.
    const QColor colour = markerColour->color().isValid() ? markerColour->color() : markerColour->shownColor();
    storeSetting(markerColourSettingKey, colour);
    Markers::setDefaultMarkerColour(colour);

    // Text of spaces only becomes empty and is stored like that; there is no fallback to another
    // text here.
    const QString text = markerText->text().trimmed();
    storeSetting(markerTextSettingKey, text);
    Markers::setDefaultMarkerText(text);

    const Media::AspectRatio ratio = Media::AspectRatio::fromString(aspectRatio->currentData().toString(), true);
    // Stored as a ratio value and not as text; storedAspectRatio accepts both forms when it is
    // read.
    storeSetting(Playback::SettingsKeys::displayAspectRatio(), QVariant::fromValue(ratio));

    const QString tab = defaultTab->currentData().toString();
    // With no entry selected the data is invalid and turns into empty text; the stored tab is then
    // left as it was.
    if (!tab.isEmpty())
        storeSetting(defaultTabKey, tab);

    storeSetting(unlockSequencesKey, unlockSequences->isChecked());
    // Negated again, to match load: a checked box stores false.
    storeSetting(pruneOnlineClipsKey, !includeOnline->isChecked());
    storeSetting(preferRestoreMasterKey, preferMaster->isChecked());
    storeSetting(preferRestoreWholeClipKey, preferWholeClip->isChecked());
    settings->endTransaction();
}

// Reads the box itself and ignores the state the signal carries, so onReset can also call it
// directly.
void SettingsDialog::SettingsDialogPrivate::onAutoRefreshChanged()
{
    interval->setEnabled(autoRefresh->isChecked());
    intervalLabel->setEnabled(autoRefresh->isChecked());
}

// The counterpart of onAutoRefreshChanged for the page size row, called by the signal and by
// onReset in the same way.
void SettingsDialog::SettingsDialogPrivate::onPagedResultsChanged()
{
    pageSize->setEnabled(pagedResults->isChecked());
    pageSizeLabel->setEnabled(pagedResults->isChecked());
}

// Opens the first log folder with the desktop's own program, and shows its path in a message box
// if that fails. With no log folder it returns without a message.
void SettingsDialog::SettingsDialogPrivate::onRiziveLogs()
{
    const QList<QDir> folders = Util::logFolders();
    if (folders.isEmpty())
        return;
    // Native separators make the path look as the user knows it in the message;
    // QUrl::fromLocalFile accepts them too, so one string serves both uses.
    const QString folder = QDir::toNativeSeparators(folders.first().absolutePath());
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        return;
    // Nothing on this desktop opens folders: the user still learns where the logs are.
    QMessageBox box(QMessageBox::Information, SettingsDialog::tr("Rizive Logs"),
                    SettingsDialog::tr("The log files are in the folder\n%1\n\nNo program that shows folders was "
                                       "found on this computer; open the folder with a file manager or a terminal.")
                        .arg(folder),
                    QMessageBox::Ok, q);
    // Lets the user select and copy the path, since the box asks them to open the folder by hand.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
}

// The id is the one load gave the button in the group. It is connected to idClicked, which fires
// on clicks and not on setChecked, so load and onReset have to set selectedNle themselves.
void SettingsDialog::SettingsDialogPrivate::onNLEChanged(int id)
{
    // Only the palette follows the choice: the program's preferred application changes on OK.
    markerColour->setColors(nleLabelColoursFor(id));
    selectedNle = id;
}

// Changes the controls and selectedNle; the settings are written only when OK runs apply, so
// Cancel after a reset keeps the stored values.
void SettingsDialog::SettingsDialogPrivate::onReset()
{
    shortCutEditor->reset();
    // Takes the key's registered default if there is one; the bool given is only used when there
    // is none.
    const auto resetBox
        = [](QCheckBox* box, Key key, bool fallback) { box->setChecked(resetValue(key, fallback).toBool()); };
    resetBox(logging, loggingEnabledKey, true);
    resetBox(proxyFileCache, Cache::ProxyCacheSettings::fileCacheEnabled(), true);
    resetBox(allowExternalDrags, allowExternalDragsKey, true);
    resetBox(anamorphic, fcpDragAnamorphicKey, false);
    resetBox(groupClips, dragGroupKey, false);
    resetBox(pagedResults, pagedResultsKey, false);
    resetBox(autoRefresh, autoRefreshKey, false);
    resetBox(autoRefreshScanIngest, autoRefreshScanIngestKey, false);
    resetBox(allowUpScaling, Ingest::ConversionSettings::allowUpScaling(), false);
    resetBox(allowDownScaling, Ingest::ConversionSettings::allowDownScaling(), false);
    resetBox(allowIpConvert, Ingest::ConversionSettings::allowIpConvert(), false);
    resetBox(unlockSequences, unlockSequencesKey, false);

    pageSize->setValue(resetValue(pagedResultsSizeKey, defaultPageSize).toInt());
    // The default is in milliseconds like the stored value, so 30000 becomes 30 here.
    interval->setValue(resetValue(autoRefreshIntervalKey, defaultIntervalMs).toInt() / 1000);
    // setChecked signals only when the state changes. Calling both slots directly leaves the spin
    // boxes and labels matching their boxes in either case.
    onPagedResultsChanged();
    onAutoRefreshChanged();

    // The last entry is "X", the same one load falls back to.
    fcpVersion->setCurrentIndex(fcpVersion->count() - 1);
    markerText->setText(Markers::defaultMarkerText());
    markerColour->setColors(nleLabelColours());
    markerColour->setColor(Markers::defaultMarkerColour());

    // Set by hand, since checking the button from code does not emit idClicked. The group is
    // exclusive again by now, so checking the button of id 0 unchecks the one checked before.
    selectedNle = 0;
    if (QAbstractButton* none = nleButtons.button(0))
        none->setChecked(true);

    // With no registered default the null ratio is used, wrapped so that storedAspectRatio takes
    // its first branch. If the resulting text matches no entry, the last one, the native ratio, is
    // selected.
    selectItemData(aspectRatio,
                   storedAspectRatio(resetValue(Playback::SettingsKeys::displayAspectRatio(),
                                                QVariant::fromValue(Media::AspectRatio())))
                       .toRatioString(),
                   aspectRatio->count() - 1);
    // Index 0 is the entry stored as "media spaces", which is also the fallback in load.
    defaultTab->setCurrentIndex(0);
}

// The order matters: load needs the widgets from build, and the connections come last so that
// setting the initial values does not call the slots.
SettingsDialog::SettingsDialog(QWidget* parent, QuarnToolbar* toolbar, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , d(new SettingsDialogPrivate(this, toolbar))
{
    d->build();
    d->load();
    // Both texts go into one arg call, which replaces the placeholders in a single pass, so a
    // percent sign in the first text is not taken for a placeholder.
    d->versionLabel->setText(tr("v%1 (%2)").arg(Util::releaseVersion().toString(), Util::buildIdentifier()));
    connect(d->autoRefresh, &QCheckBox::stateChanged, d, &SettingsDialogPrivate::onAutoRefreshChanged);
    connect(d->pagedResults, &QCheckBox::stateChanged, d, &SettingsDialogPrivate::onPagedResultsChanged);
    connect(&d->nleButtons, &QButtonGroup::idClicked, d, &SettingsDialogPrivate::onNLEChanged);
    connect(d->openLogs, &QPushButton::clicked, d, &SettingsDialogPrivate::onRiziveLogs);
    connect(d->resetButton, &QPushButton::clicked, d, &SettingsDialogPrivate::onReset);
    // The button box goes through this class's accept, so OK stores the settings before the dialog
    // closes; reject closes it without calling apply.
    connect(d->buttonBox, &QDialogButtonBox::accepted, this, &SettingsDialog::accept);
    connect(d->buttonBox, &QDialogButtonBox::rejected, this, &SettingsDialog::reject);
    setMinimumSize(200, 200);
    adjustSize();
}

// Needs no delete for the private object, which goes with the dialog as its QObject child.
SettingsDialog::~SettingsDialog() = default;

// The index follows the order in which build adds the tabs, 0 for shortcuts to 3 for ingest, so a
// caller that keeps it depends on that order.
int SettingsDialog::currentTab() const
{
    return d->tabs->currentIndex();
}

// Overrides the options page that build selects; it uses the same indexes as currentTab.
void SettingsDialog::setCurrentTab(int index)
{
    d->tabs->setCurrentIndex(index);
}

// Applies first and closes second, so the new settings are in place by the time the accepted
// signal is sent or exec returns to the caller.
void SettingsDialog::accept()
{
    d->apply();
    QDialog::accept();
}

#include "SettingsDialog.moc"
