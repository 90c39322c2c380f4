/*
 * Keeps the registry of keyboard commands: when the singleton is built, each row of a built-in
 * table becomes a QAction and a ShortCut entry, and commands added later go through the same
 * registration. Registration starts from the default keys and lays the user's stored keys over
 * them, so Settings must be usable before the first call to instance(). Later key changes go to
 * the entry and its action together, and stay in Settings only while they differ from the
 * defaults. Tool bars exist here purely as id lists in Settings, resolved against the entries on
 * each read.
 */
#include "playback/shortcuts/ShortCuts.h"

#include "core/settings/Settings.h"
#include "playback/PlaybackLogging.h"

#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QAction>

// The command pictures are compiled into this library; a static library's resources need registering.
static void initShortCutPictures()
{
    // The macro declares an external function and cannot be used inside a namespace, so this
    // helper stands outside the anonymous one. It has to run before the first icon path is opened.
    Q_INIT_RESOURCE(shortcuts);
}

namespace {

Key shortCutsGroupKey()
{
    // A function-local static registers the key on first use, so no order among static
    // initialisers matters.
    static const Key key = registerSettingsKey("shortcuts");
    return key;
}

Key toolbarsKey()
{
    // toolbarKey() builds the per-bar keys from this key's name.
    static const Key key = Key::join(shortCutsGroupKey(), registerSettingsKey("toolbars"));
    return key;
}

// The id becomes part of the settings path: "playback/stop" is stored under
// "shortcuts/playback/stop". An id must not start with "toolbars/", since "toolbars/1" would share
// its key with the list of tool bar 1.
Key entryKey(const QString& id)
{
    return registerSettingsKey(shortCutsGroupKey().name() + QLatin1Char('/') + id);
}

Key toolbarKey(int toolbar)
{
    return registerSettingsKey(toolbarsKey().name() + QLatin1Char('/') + QString::number(toolbar));
}

// The portable texts of the non-empty sequences, in order: the stored form of a key list.
QVariantList storedKeys(const QList<QKeySequence>& keys)
{
    QVariantList list;
    for (const QKeySequence& key : keys) {
        // A list holding nothing but empty sequences is stored as an empty list, which
        // registerEntry() reads as "the user removed the keys", unlike a missing value.
        if (!key.isEmpty())
            list.append(key.toString(QKeySequence::PortableText));
    }
    return list;
}

// The user's keys of an entry as a list, or an invalid value when there are none or the value is no list.
// The local INI store gives a string list back as such, but a list of one element as a plain string; the
// database store keeps the list as it was written.
QVariant storedKeyList(Key key)
{
    const QVariant stored = Settings::instance()->value(key);
    switch (stored.userType()) {
    case QMetaType::QVariantList:
        return stored;
    case QMetaType::QStringList:
        return QVariant(stored.toList());
    case QMetaType::QString:
        return QVariant(QVariantList{stored});
    // The caller takes the invalid result as "no user keys" and leaves the defaults in force.
    default:
        return QVariant();
    }
}

// Qt reads a name it does not know as Qt::Key_unknown: the text did not parse.
bool hasUnknownKey(const QKeySequence& sequence)
{
    for (int i = 0; i < sequence.count(); ++i) {
        // Each element carries its modifiers in the high bits, so they are masked off before
        // comparing. Ctrl with an unknown key is 0x04000000 + 0x01ffffff = 0x05ffffff and would
        // not match Qt::Key_unknown (0x01ffffff) as it stands.
        if ((sequence[i] & ~int(Qt::KeyboardModifierMask)) == Qt::Key_unknown)
            return true;
    }
    return false;
}

// One row of the built-in table, in untranslated form. The constructor of ShortCutsPrivate turns
// it into an action and an entry.
struct BuiltInShortCut
{
    // Also the settings path and the name used in stored tool bar lists: changing an id cuts the
    // command off from the keys and tool bar places a user has saved for it.
    const char* id;
    // Marked for translation in the "ShortCuts" context and translated at registration through
    // ShortCuts::tr(), so the two contexts have to agree.
    const char* text;
    const char* description;
    // Alternatives, not a chord: each number is a complete key combination that triggers the
    // command by itself.
    QList<int> keys;
    // Path of the normal picture; the active one is expected at the same path with "_on" appended.
    const char* icon;
    // Passed on inverted, as the entry's editable flag.
    bool reserved;
};

// Plain ints, so that modifier plus key adds up to the single combined code that QKeySequence
// takes.
constexpr int ctrl = Qt::CTRL;
constexpr int shift = Qt::SHIFT;

// Registration order; the first key is the primary one.
const QList<BuiltInShortCut>& builtInShortCuts()
{
    // Built on the first call and then shared by reference. The order of the rows is also the
    // order in which shortCuts() lists the commands.
    static const QList<BuiltInShortCut> table = {
        {"playback/toggle_play",
         QT_TRANSLATE_NOOP("ShortCuts", "Toggle play"),
         QT_TRANSLATE_NOOP("ShortCuts", "Play/pause the playback"),
         {ctrl + Qt::Key_Space, Qt::Key_Space},
         ":/icons/icon_play",
         false},
        {"playback/rewind",
         QT_TRANSLATE_NOOP("ShortCuts", "Rewind"),
         "",
         {ctrl + Qt::Key_Comma, Qt::Key_Comma},
         ":/icons/icon_rewind",
         false},
        {"playback/ffwd",
         QT_TRANSLATE_NOOP("ShortCuts", "Fast forward"),
         "",
         {ctrl + Qt::Key_Period, Qt::Key_Period},
         ":/icons/icon_ff",
         false},
        {"playback/step_forwd",
         QT_TRANSLATE_NOOP("ShortCuts", "Step forward"),
         QT_TRANSLATE_NOOP("ShortCuts", "Step forward a single frame"),
         {Qt::Key_Right, ctrl + Qt::Key_Right},
         ":/icons/icon_step_f",
         false},
        {"playback/step_backwd",
         QT_TRANSLATE_NOOP("ShortCuts", "Step backward"),
         QT_TRANSLATE_NOOP("ShortCuts", "Step backwards a single frame"),
         {Qt::Key_Left, ctrl + Qt::Key_Left},
         ":/icons/icon_step_b",
         false},
        {"playback/step_forwd_x12",
         QT_TRANSLATE_NOOP("ShortCuts", "Step forward(x12)"),
         QT_TRANSLATE_NOOP("ShortCuts", "Step forwards 12 frames"),
         {shift + Qt::Key_Right, ctrl + shift + Qt::Key_Right},
         ":/icons/icon_step_f12",
         false},
        {"playback/step_backwd_x12",
         QT_TRANSLATE_NOOP("ShortCuts", "Step backward(x12)"),
         QT_TRANSLATE_NOOP("ShortCuts", "Step backwards 12 frames"),
         {shift + Qt::Key_Left, ctrl + shift + Qt::Key_Left},
         ":/icons/icon_step_b12",
         false},
        {"playback/jog_backwd",
         QT_TRANSLATE_NOOP("ShortCuts", "Jog backward"),
         "",
         {ctrl + Qt::Key_J, Qt::Key_J},
         ":/icons/icon_jog_b",
         false},
        {"playback/stop",
         QT_TRANSLATE_NOOP("ShortCuts", "Stop"),
         "",
         {ctrl + Qt::Key_K, Qt::Key_K},
         ":/icons/icon_stop",
         false},
        {"playback/jog_forwd",
         QT_TRANSLATE_NOOP("ShortCuts", "Jog forward"),
         "",
         {Qt::Key_L},
         ":/icons/icon_jog_f",
         false},
        {"playback/toggle_aspect_ratio",
         QT_TRANSLATE_NOOP("ShortCuts", "Cycle Aspect Ratio"),
         QT_TRANSLATE_NOOP("ShortCuts", "Cycle between native, 4:3 and 16:9 aspect ratio"),
         {ctrl + shift + Qt::Key_W},
         ":/icons/icon_actside",
         false},
        {"logging/next_log_entry",
         QT_TRANSLATE_NOOP("ShortCuts", "Next Log Entry"),
         "",
         {ctrl + Qt::Key_Slash, Qt::Key_F11},
         ":/icons/icon_log_next",
         false},
        {"logging/previous_log_entry",
         QT_TRANSLATE_NOOP("ShortCuts", "Previous Log Entry"),
         "",
         {shift + Qt::Key_F11},
         ":/icons/icon_log_prev",
         false},
        {"logging/set_rating_to_1",
         QT_TRANSLATE_NOOP("ShortCuts", "Set Rating to 1"),
         "",
         {Qt::Key_F1},
         ":/icons/icon_rating_1",
         false},
        {"logging/set_rating_to_2",
         QT_TRANSLATE_NOOP("ShortCuts", "Set Rating to 2"),
         "",
         {Qt::Key_F2},
         ":/icons/icon_rating_2",
         false},
        {"logging/set_rating_to_3",
         QT_TRANSLATE_NOOP("ShortCuts", "Set Rating to 3"),
         "",
         {Qt::Key_F3},
         ":/icons/icon_rating_3",
         false},
        {"logging/set_rating_to_4",
         QT_TRANSLATE_NOOP("ShortCuts", "Set Rating to 4"),
         "",
         {Qt::Key_F4},
         ":/icons/icon_rating_4",
         false},
        {"logging/set_rating_to_5",
         QT_TRANSLATE_NOOP("ShortCuts", "Set Rating to 5"),
         "",
         {Qt::Key_F5},
         ":/icons/icon_rating_5",
         false},
        {"logging/edit_comment",
         QT_TRANSLATE_NOOP("ShortCuts", "Edit comment"),
         "",
         {ctrl + Qt::Key_E},
         ":/icons/icon_comment",
         false},
        {"logging/set_poster_frame",
         QT_TRANSLATE_NOOP("ShortCuts", "Set poster frame"),
         "",
         {Qt::Key_T},
         ":/icons/icon_frame",
         false},
        {"misc/toggle_full_screen",
         QT_TRANSLATE_NOOP("ShortCuts", "Toggle Full Screen"),
         "",
         {ctrl + Qt::Key_D},
         ":/icons/icon_fullscreen",
         true},
        {"misc/search",
         QT_TRANSLATE_NOOP("ShortCuts", "Search"),
         "",
         {ctrl + shift + Qt::Key_S},
         ":/icons/icon_search",
         false},
        {"misc/undo",
         QT_TRANSLATE_NOOP("ShortCuts", "Undo"),
         QT_TRANSLATE_NOOP("ShortCuts", "Reverts the last action"),
         {ctrl + Qt::Key_Z},
         ":/icons/icon_undo",
         false},
        {"misc/redo",
         QT_TRANSLATE_NOOP("ShortCuts", "Redo"),
         QT_TRANSLATE_NOOP("ShortCuts", "Repeats last reverted action"),
         {ctrl + Qt::Key_Y},
         ":/icons/icon_redo",
         false},
        {"misc/quit", QT_TRANSLATE_NOOP("ShortCuts", "Quit"), "", {ctrl + Qt::Key_Q}, ":/icons/icon_quit", true},
        {"marks/mark_in_point",
         QT_TRANSLATE_NOOP("ShortCuts", "Mark In Point"),
         QT_TRANSLATE_NOOP("ShortCuts", "Sets the 'Mark In' point for the current clip"),
         {ctrl + Qt::Key_I, Qt::Key_I},
         ":/icons/icon_markin",
         false},
        {"marks/clear_mark_in_point",
         QT_TRANSLATE_NOOP("ShortCuts", "Clear Mark In Point"),
         "",
         {shift + Qt::Key_I, ctrl + shift + Qt::Key_I},
         ":/icons/icon_clearmarkin",
         false},
        {"marks/goto_mark_in_point",
         QT_TRANSLATE_NOOP("ShortCuts", "Go to Mark In Point"),
         "",
         {Qt::Key_Q},
         ":/icons/icon_gotomarkin",
         false},
        {"marks/mark_out_point",
         QT_TRANSLATE_NOOP("ShortCuts", "Mark Out Point"),
         QT_TRANSLATE_NOOP("ShortCuts", "Sets the 'Mark Out' point for the current clip"),
         {ctrl + Qt::Key_O, Qt::Key_O},
         ":/icons/icon_markout",
         false},
        {"marks/clear_mark_out_point",
         QT_TRANSLATE_NOOP("ShortCuts", "Clear Mark Out Point"),
         "",
         {shift + Qt::Key_O, ctrl + shift + Qt::Key_O},
         ":/icons/icon_clearmarkout",
         false},
        {"marks/goto_mark_out_point",
         QT_TRANSLATE_NOOP("ShortCuts", "Go to Mark Out Point"),
         "",
         {Qt::Key_W},
         ":/icons/icon_gotomarkout",
         false},
        {"logging/set_in_point",
         QT_TRANSLATE_NOOP("ShortCuts", "Set in Point"),
         "",
         {Qt::Key_F9},
         ":/icons/icon_setin",
         false},
        {"logging/create_in_point",
         QT_TRANSLATE_NOOP("ShortCuts", "Create in Point"),
         "",
         {ctrl + Qt::Key_F9},
         ":/icons/icon_createin",
         false},
        {"logging/clear_in_point",
         QT_TRANSLATE_NOOP("ShortCuts", "Clear in Point"),
         "",
         {shift + Qt::Key_F9},
         ":/icons/icon_clearin",
         false},
        {"logging/set_out_point",
         QT_TRANSLATE_NOOP("ShortCuts", "Set out point"),
         "",
         {Qt::Key_F10},
         ":/icons/icon_setout",
         false},
        {"logging/clear_out_point",
         QT_TRANSLATE_NOOP("ShortCuts", "Clear out point"),
         "",
         {shift + Qt::Key_F10, ctrl + shift + Qt::Key_F10},
         ":/icons/icon_clearout",
         false},
        {"logging/clear_in_out_points",
         QT_TRANSLATE_NOOP("ShortCuts", "Remove log entry"),
         "",
         {shift + Qt::Key_C, ctrl + shift + Qt::Key_C},
         ":/icons/icon_log_del",
         false},
        {"markers/set_marker",
         QT_TRANSLATE_NOOP("ShortCuts", "Add Marker"),
         "",
         {ctrl + Qt::Key_M, Qt::Key_M},
         ":/icons/icon_setmarker",
         false},
        {"markers/clear_marker",
         QT_TRANSLATE_NOOP("ShortCuts", "Clear Marker"),
         "",
         {shift + Qt::Key_M, ctrl + shift + Qt::Key_M},
         ":/icons/icon_clearmarker",
         false},
        {"markers/next_marker",
         QT_TRANSLATE_NOOP("ShortCuts", "Next Marker"),
         "",
         {ctrl + Qt::Key_BracketRight, Qt::Key_BracketRight},
         ":/icons/icon_marker_next",
         false},
        {"markers/previous_marker",
         QT_TRANSLATE_NOOP("ShortCuts", "Previous Marker"),
         "",
         {ctrl + Qt::Key_BracketLeft, Qt::Key_BracketLeft},
         ":/icons/icon_marker_prev",
         false},
        {"settings", QT_TRANSLATE_NOOP("ShortCuts", "Settings"), "", {ctrl + shift + Qt::Key_K}, ":/icons/cogs", true},
        {"misc/refresh",
         QT_TRANSLATE_NOOP("ShortCuts", "Refresh"),
         "",
         {ctrl + Qt::Key_R},
         ":/icons/icon_refresh",
         false},
        {"misc/increase_icon_size",
         QT_TRANSLATE_NOOP("ShortCuts", "Increase Icon Size"),
         "",
         {ctrl + Qt::Key_Plus},
         ":/icons/icon_sizeicon_plus",
         false},
        {"misc/decrease_icon_size",
         QT_TRANSLATE_NOOP("ShortCuts", "Decrease Icon Size"),
         "",
         {ctrl + Qt::Key_Minus},
         ":/icons/icon_sizeicon_minus",
         false},
    };
    return table;
}

} // namespace

// Holds the entries and owns their actions. It is a QObject so that it can be the parent of the
// QActions: deleting the ShortCuts object deletes this child, and that deletes the actions.
class ShortCuts::ShortCutsPrivate : public QObject
{
public:
    explicit ShortCutsPrivate(ShortCuts* owner)
        : QObject(owner)
    {
        initShortCutPictures();
        for (const BuiltInShortCut& builtIn : builtInShortCuts()) {
            QList<QKeySequence> keys;
            // One sequence per number: {Ctrl+K, K} for "playback/stop" gives two sequences, either
            // of which stops playback.
            for (int key : builtIn.keys)
                keys.append(QKeySequence(key));
            // For ":/icons/icon_play" the active picture is ":/icons/icon_play_on" and the normal
            // one the path itself. No selected picture is given.
            const QString normal = QLatin1String(builtIn.icon);
            const QIcon icon = createIcon(normal + QLatin1String("_on"), normal);
            // An empty description bypasses tr() and is stored as a null string.
            QAction* action = registerEntry(QString::fromLatin1(builtIn.id), ShortCuts::tr(builtIn.text),
                                            builtIn.description[0] ? ShortCuts::tr(builtIn.description) : QString(),
                                            icon, keys, !builtIn.reserved);
            // Actions repeat by default while their key is held down; here that would trigger the
            // marker command again and again from one long press.
            if (qstrcmp(builtIn.id, "markers/set_marker") == 0)
                action->setAutoRepeat(false);
        }
    }

    // Returns the new action, never null. It does not look for an earlier entry with the same id.
    QAction* registerEntry(const QString& id, const QString& text, const QString& description, const QIcon& icon,
                           const QList<QKeySequence>& keys, bool editable);

    // Linear search that stops at the first match, so if an id was registered twice, the later
    // entry cannot be reached by id. Gives -1 when nothing matches.
    int indexOf(const QString& id) const
    {
        for (int i = 0; i < entries.size(); ++i) {
            if (entries.at(i).id == id)
                return i;
        }
        return -1;
    }

    // The first entry with the id when it is valid, else null.
    ShortCut* validEntry(const QString& id)
    {
        // The pointer leads into the list and holds only until entries are added or removed, so
        // use it at once and don't keep it. The non-const access also detaches the list from
        // copies handed out by shortCuts(), which therefore don't see the change.
        const int i = indexOf(id);
        return i >= 0 && entries.at(i).isValid() ? &entries[i] : nullptr;
    }

    void storeToolbar(int toolbar, const QStringList& ids)
    {
        // An empty tool bar has no setting at all; toolbarShortCuts() returns an empty list for a
        // missing value.
        if (ids.isEmpty())
            Settings::instance()->remove(toolbarKey(toolbar));
        else
            Settings::instance()->setValue(toolbarKey(toolbar), ids);
    }

    // In registration order. Removing an entry shifts the indexes behind it, so an index from
    // indexOf() must not outlive a removal.
    QList<ShortCut> entries;
};

// Gives the action its default keys first and then looks for stored ones. Without a stored value
// the defaults stay, an empty list leaves the command without keys, and any other list replaces
// the defaults as a whole: a stored "Ctrl+K" for "playback/stop" means that K alone no longer
// triggers it.
QAction* ShortCuts::ShortCutsPrivate::registerEntry(const QString& id, const QString& text, const QString& description,
                                                    const QIcon& icon, const QList<QKeySequence>& keys, bool editable)
{
    // A missing icon is merely logged; the command is registered and works without a picture.
    if (icon.isNull())
        qCDebug(Playback::lcShortCuts).noquote() << "No icon for shortcut action:" << id;
    auto* action = new QAction(this);
    action->setText(text);
    action->setIcon(icon);

    ShortCut entry;
    entry.id = id;
    entry.text = text;
    entry.description = description;
    entry.editable = editable;
    entry.action = action;
    entry.keys = keys;
    // The defaults are kept beside the keys in force because setShortCut() compares with them to
    // choose between storing and clearing the setting.
    entry.defaultKeys = keys;
    action->setShortcuts(keys);

    Settings* settings = Settings::instance();
    const Key key = entryKey(id);
    const QVariant stored = storedKeyList(key);
    if (stored.isValid()) {
        const QVariantList elements = stored.toList();
        // An empty list is a decision of the user and must not fall back to the defaults, hence
        // the separate branch.
        if (elements.isEmpty()) {
            action->setShortcuts(QList<QKeySequence>());
            entry.keys.clear();
            qCDebug(Playback::lcShortCuts) << "ShortCuts: user shortcut for:" << id << "(removed)";
        } else {
            QList<QKeySequence> userKeys;
            for (const QVariant& element : elements) {
                // An element can be a key sequence itself or its portable text. Elements of other
                // types are skipped without a message.
                if (element.userType() == QMetaType::QKeySequence) {
                    const QKeySequence sequence = element.value<QKeySequence>();
                    if (!sequence.isEmpty())
                        userKeys.append(sequence);
                } else if (element.userType() == QMetaType::QString) {
                    // Has to be the format that storedKeys() writes. Portable text does not vary
                    // with the user's language or platform, so stored keys can be read back under
                    // another one.
                    const QKeySequence sequence
                        = QKeySequence::fromString(element.toString(), QKeySequence::PortableText);
                    // Unparsable text is dropped and logged, cut to 64 characters, while the
                    // remaining elements keep their order.
                    if (!sequence.isEmpty() && !hasUnknownKey(sequence))
                        userKeys.append(sequence);
                    else
                        qCWarning(Playback::lcShortCuts)
                            << "failed to construct key sequence from string:" << element.toString().left(64);
                }
            }
            qCDebug(Playback::lcShortCuts) << "ShortCuts: user shortcut for:" << id << userKeys;
            // Order counts, since the first key is the primary one: stored {K, Ctrl+K} differs
            // from the default {Ctrl+K, K} and is kept. On a match the action already has the
            // right keys, so just the redundant setting is removed and the command follows the
            // defaults again.
            if (!ShortCut::keysEqual(userKeys, entry.defaultKeys)) {
                action->setShortcuts(userKeys);
                entry.keys = userKeys;
            } else {
                qCDebug(Playback::lcShortCuts) << "ShortCuts: user shortcut matches default. clearing setting.";
                settings->remove(key);
            }
        }
    }
    // The list takes a copy, so the entry has to be complete, user keys included, before this
    // point.
    entries.append(entry);
    return action;
}

ShortCuts* ShortCuts::instance()
{
    // The first call creates QActions and QPixmaps and so needs the application object and the GUI
    // thread. A static pointer, unlike a static object, runs no destructor at exit, when the
    // application object may already be gone.
    static ShortCuts* registry = new ShortCuts;
    return registry;
}

ShortCuts::ShortCuts(QObject* parent)
    : QObject(parent)
{
    // d is set only after the whole built-in table has been registered, so code run by that
    // constructor must not call ShortCuts members that use d. createIcon() and tr() are static and
    // can be called.
    d = new ShortCutsPrivate(this);
}

ShortCuts::~ShortCuts() = default;

// An unknown id is logged and gives null, so callers that use ids from outside the table have to
// check the result.
QAction* ShortCuts::action(const QString& id) const
{
    const int i = d->indexOf(id);
    if (i < 0) {
        qCWarning(Playback::lcShortCuts).noquote() << "Could not find a shortcut defined for " + id;
        return nullptr;
    }
    return d->entries.at(i).action;
}

// Matches by pointer, not by text or keys. A null or foreign action gives the default entry, whose
// isValid() is false.
ShortCut ShortCuts::shortCutForAction(const QAction* action) const
{
    if (action) {
        for (const ShortCut& entry : d->entries) {
            if (entry.action == action)
                return entry;
        }
    }
    return ShortCut();
}

// A snapshot: changing an entry in it does not touch the registry, but its action pointers are the
// live ones and dangle once removeShortCut() has deleted the action.
QList<ShortCut> ShortCuts::shortCuts() const
{
    return d->entries;
}

// The given keys become the command's defaults, and keys the user stored for this id in an earlier
// run take effect at once. The command starts out editable.
bool ShortCuts::addShortCut(const QString& id, const QString& text, const QString& description, const QIcon& icon,
                            const QList<QKeySequence>& keys)
{
    return d->registerEntry(id, text, description, icon, keys, true) != nullptr;
}

bool ShortCuts::addShortCut(const QString& id, const QString& text, const QString& description, const QIcon& icon,
                            const QKeySequence& key)
{
    // Wrapping the key in a list selects the other overload. An empty key makes a list of one
    // empty sequence, which keysEqual() does not treat as equal to an empty list.
    return addShortCut(id, text, description, icon, QList<QKeySequence>{key});
}

// Builds an icon from up to three pictures. An empty path is skipped silently and an unreadable
// one with a warning; if none loads, the result is a null icon, which registerEntry() reports.
QIcon ShortCuts::createIcon(const QString& activePath, const QString& normalPath, const QString& selectedPath)
{
    QIcon icon;
    const auto addImage = [&icon](const QString& path, QIcon::Mode mode) {
        if (path.isEmpty())
            return;
        // Loaded as an image first so that a missing or undecodable file shows up as null before
        // anything is added to the icon.
        const QImage image(path);
        if (image.isNull()) {
            qCWarning(Playback::lcShortCuts).noquote() << "Icon: " + path + " not found!";
            return;
        }
        icon.addPixmap(QPixmap::fromImage(image), mode, QIcon::Off);
    };
    addImage(normalPath, QIcon::Normal);
    addImage(activePath, QIcon::Active);
    addImage(selectedPath, QIcon::Selected);
    return icon;
}

// Replaces the keys and the descriptive parts of an existing command; an unknown id is ignored.
// Settings are touched only if the keys differ from those in force.
void ShortCuts::setShortCut(const QString& id, const QString& text, const QString& description, const QIcon& icon,
                            const QList<QKeySequence>& keys)
{
    ShortCut* entry = d->validEntry(id);
    if (!entry)
        return;
    // Must be worked out before the entry's keys are overwritten below, or the comparison would
    // find them equal each time.
    const bool changed = !ShortCut::keysEqual(keys, entry->keys);
    if (changed)
        qCDebug(Playback::lcShortCuts) << "ShortCuts: changing shortcuts for" << id << "from" << entry->keys << "to"
                                       << keys;
    entry->keys = keys;
    entry->text = text;
    entry->description = description;
    entry->action->setIcon(icon);
    entry->action->setShortcuts(keys);
    // A new text or icon alone does not write a setting.
    if (!changed)
        return;
    // With defaults {Ctrl+K, K}, setting {K} stores a list with "K", setting no keys stores an
    // empty list, and setting {Ctrl+K, K} again removes the setting.
    if (!ShortCut::keysEqual(entry->keys, entry->defaultKeys)) {
        qCDebug(Playback::lcShortCuts) << "ShortCuts: saving new shortcuts for" << id << entry->keys;
        Settings::instance()->setValue(entryKey(id), storedKeys(entry->keys));
    } else {
        qCDebug(Playback::lcShortCuts) << "ShortCuts: clearing shortcuts for" << id << "restoring default of"
                                       << entry->defaultKeys;
        Settings::instance()->remove(entryKey(id));
    }
}

// Settings are left alone: if the id is registered again, the user's keys come back, and until
// then tool bars listing it skip it when read.
void ShortCuts::removeShortCut(const QString& id)
{
    const int i = d->indexOf(id);
    if (i < 0 || !d->entries.at(i).isValid())
        return;
    // Deleting the action also takes it out of the widgets it was added to. It comes before the
    // removal because the entry holds the pointer needed for it.
    delete d->entries.at(i).action;
    d->entries.removeAt(i);
}

// Changes the flag for this run only; nothing is stored. An unknown id is ignored.
void ShortCuts::setReserved(const QString& id, bool reserved)
{
    const int i = d->indexOf(id);
    if (i >= 0)
        d->entries[i].editable = !reserved;
}

// Consulted by addToToolbar(), not when a list is read, so a command already in a stored list
// stays there after being disallowed.
void ShortCuts::setToolbarAllowed(const QString& id, bool allowed)
{
    const int i = d->indexOf(id);
    if (i >= 0)
        d->entries[i].toolbarAllowed = allowed;
}

// Returns copies of the entries in stored order. Ids that match no valid entry are left out of the
// result, but reading does not change the stored list.
QList<ShortCut> ShortCuts::toolbarShortCuts(int toolbar) const
{
    const QVariant stored = Settings::instance()->value(toolbarKey(toolbar));
    QList<ShortCut> list;
    // A list of one id may come back from the local store as a plain string.
    if (stored.userType() != QMetaType::QStringList && stored.userType() != QMetaType::QVariantList
        && stored.userType() != QMetaType::QString)
        return list;
    // toStringList() turns a plain string into a list of one, so the three accepted types share
    // this loop.
    for (const QString& id : stored.toStringList()) {
        const int i = d->indexOf(id);
        if (i >= 0 && d->entries.at(i).isValid())
            list.append(d->entries.at(i));
    }
    return list;
}

// Puts the command at the end of the bar; one already listed moves there instead of appearing
// twice. Adding a to [a, b, c] gives [b, c, a].
void ShortCuts::addToToolbar(int toolbar, const QString& id)
{
    const ShortCut* entry = d->validEntry(id);
    if (!entry || !entry->toolbarAllowed)
        return;
    QStringList ids;
    // The new list is built from the resolved entries, so storing it drops ids that are not
    // registered at this moment. Commands added with addShortCut() should therefore be registered
    // before a tool bar is edited.
    for (const ShortCut& listed : toolbarShortCuts(toolbar)) {
        if (listed.id != id)
            ids.append(listed.id);
    }
    ids.append(id);
    d->storeToolbar(toolbar, ids);
}

// An id without a valid entry returns early and leaves the stored list as it is. Taking out the
// last command removes the setting, through storeToolbar().
void ShortCuts::removeFromToolbar(int toolbar, const QString& id)
{
    if (!d->validEntry(id))
        return;
    QStringList ids;
    for (const ShortCut& listed : toolbarShortCuts(toolbar)) {
        if (listed.id != id)
            ids.append(listed.id);
    }
    d->storeToolbar(toolbar, ids);
}

// The commands themselves stay registered; just the bar's list goes, whether or not its ids are
// known.
void ShortCuts::clearToolbar(int toolbar)
{
    Settings::instance()->remove(toolbarKey(toolbar));
}
