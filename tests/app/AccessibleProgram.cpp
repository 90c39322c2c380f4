/*
 * Works a running program from outside as a user would: it finds windows, controls and rows in the
 * accessibility tree on a session bus it starts itself, and drives pointer and keys with xdotool
 * at the places the tree gives. startBus comes before startProgram, which passes the bus address
 * to the program and sets m_program, the root most lookups start from. The waiting lookups poll
 * and hand back a null object or an empty rectangle when time runs out. click refuses both, so
 * steps are chained with && and the first that fails ends the chain. Coordinates are the screen's,
 * read at the moment of the lookup.
 */
#include "AccessibleProgram.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QRegularExpression>
#include <QtCore/QRegularExpressionMatch>
#include <QtTest/QTest>

#include <algorithm>

namespace {

// The roles of the objects a user works, as Qt's bridge names them (a spin box is "spin box" there, not
// AT-SPI's "spin button"): each needs a name a screen reader can say and a tool tip. Scroll bars are left
// out: a screen reader says them by their orientation and value, and keys scroll their views.
const QStringList workedRoles{
    QStringLiteral("push button"),   QStringLiteral("toggle button"), QStringLiteral("check box"),
    QStringLiteral("radio button"),  QStringLiteral("combo box"),     QStringLiteral("text"),
    QStringLiteral("password text"), QStringLiteral("spin box"),      QStringLiteral("slider"),
    QStringLiteral("page tab"),      QStringLiteral("table"),         QStringLiteral("tree table"),
    QStringLiteral("tree"),          QStringLiteral("list"),          QStringLiteral("dial"),
    QStringLiteral("menu item")};

// The views where collectUnsaid stops going down. They are all among workedRoles too, so the view
// itself is still checked for a name and a tool tip.
const QStringList modelViewRoles{QStringLiteral("table"), QStringLiteral("tree table"), QStringLiteral("tree"),
                                 QStringLiteral("list")};

// Adds the showing worked objects below `from` that lack a name or a tool tip to `unsaid`.
//
// Qt's AT-SPI bridge has no tool tip of its own: it reads a widget's tool tip as the object's Description
// when the widget has no accessible description (QAccessibleWidget::text), a tab's as its tab's. An item
// view's Description is only its accessible description (QAccessibleTable::text), so a view says its tool
// tip there too. A control whose description says a state (a channel's "Recording") hides its tool tip
// from the bus; the description then stands for it.
void collectUnsaid(const Testing::AccessibleTree& tree, const Testing::AccessibleObject& from,
                   const QStringList& ancestors, QStringList* unsaid)
{
    // One word character is enough to count as said, so "" and "..." both count as lacking.
    // Without the Unicode properties option \w matches ASCII letters, digits and the underscore.
    static const QRegularExpression word(QStringLiteral("\\w"));
    // Overlap with this area is enough, so an object partly off the screen is still checked. One
    // wholly beyond it is skipped with everything below it, because the skip comes before the
    // descent.
    const QRect screen(0, 0, 1280, 1024);
    for (const Testing::AccessibleObject& child : tree.children(from)) {
        const QRect place = tree.extents(child);
        // Hidden pages and their controls have no place.
        if (place.isEmpty() || !screen.intersects(place))
            continue;
        // Both states are asked for. An object that lacks either is left out together with its
        // children.
        const QStringList states = tree.states(child);
        if (!states.contains(QLatin1String("showing")) || !states.contains(QLatin1String("visible")))
            continue;
        const QString role = tree.roleName(child);
        const QString name = tree.name(child);
        // The check does not end the walk: a worked control that is not one of the model views has
        // its own children visited as well, and each of those may add a line.
        if (workedRoles.contains(role)) {
            QStringList lacks;
            if (!word.match(name).hasMatch())
                lacks << QStringLiteral("name");
            if (!word.match(tree.description(child)).hasMatch())
                lacks << QStringLiteral("tool tip");
            // An unnamed push button without a description, 24 by 24 at 10,20 in a frame called
            // Rizive, gives: no name, no tool tip: push button "" at 10,20 24x24 in frame
            // "Rizive". The object the walk began at is not part of the path, since the ancestors
            // start out empty.
            if (!lacks.isEmpty())
                unsaid->append(QStringLiteral("no %1: %2 \"%3\" at %4,%5 %6x%7 in %8")
                                   .arg(lacks.join(QStringLiteral(", no ")), role, name)
                                   .arg(place.x())
                                   .arg(place.y())
                                   .arg(place.width())
                                   .arg(place.height())
                                   .arg(ancestors.join(QStringLiteral(" > "))));
        }
        // A view's cells are its rows' texts, read through the table.
        if (!modelViewRoles.contains(role))
            collectUnsaid(tree, child, ancestors + QStringList{role + QStringLiteral(" \"") + name + QLatin1Char('"')},
                          unsaid);
    }
}

} // namespace

namespace AppTest {

// The list is built on the first call and lives until the process ends, so callers may keep the
// reference.
const QStringList& pressedRoles()
{
    static const QStringList roles{QStringLiteral("push button"), QStringLiteral("toggle button"),
                                   QStringLiteral("check box"),   QStringLiteral("radio button"),
                                   QStringLiteral("combo box"),   QStringLiteral("text"),
                                   QStringLiteral("spin box"),    QStringLiteral("slider")};
    return roles;
}

// Records a test failure unless the list is empty, and returns the verdict so that the caller can
// stop. `where` is put into the sentence as it stands: two entries with "outside the window" read
// "2 controls outside the window, the first ...".
bool expectNoneOutside(const QString& mode, const QString& where, const QStringList& outside)
{
    // A failure's message is cut short: each control is a line of its own.
    for (const QString& line : outside)
        qInfo().noquote() << mode << where << ":" << line;
    // QVERIFY would return without a value, which a function returning bool cannot do, so the
    // function behind the macro is called. The message is built on success too, hence value(0),
    // which gives an empty string for an empty list where first() may not be called.
    return QTest::qVerify(outside.isEmpty(), "outside.isEmpty()",
                          qPrintable(QStringLiteral("%1: %2 controls %3, the first %4")
                                         .arg(mode)
                                         .arg(outside.size())
                                         .arg(where, outside.value(0))),
                          __FILE__, __LINE__);
}

// The session is kept by reference and must outlive this object, as the destructor still stops the
// program through it. The bus process is handed to the session before it is started, as dragFiles
// does with its drag source.
AccessibleProgram::AccessibleProgram(ProgramSession& session)
    : m_session(session)
{
    m_session.watchProcess(m_bus);
}

// Ends program and bus also when a test returned early. After an earlier stop() the tree is
// already null and the bus not running, so those steps have nothing left to do.
AccessibleProgram::~AccessibleProgram()
{
    stop();
}

// Starts the bus and connects the tree to it. Each failure is recorded as a test failure here, so
// the caller just has to return on false.
bool AccessibleProgram::startBus()
{
    // The accessibility bus starts on this bus when the program asks for it.
    QProcessEnvironment busEnvironment = m_session.environment();
    // Services the bus starts inherit its environment. They get a home of their own among the
    // session's files and no runtime folder of the desktop the tests run on.
    busEnvironment.insert(QStringLiteral("HOME"), m_session.filePath(QStringLiteral("bus-home")));
    busEnvironment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    QDir().mkpath(m_session.filePath(QStringLiteral("bus-home")));
    m_bus.setProcessEnvironment(busEnvironment);
    // With --nofork the daemon stays the child that m_bus stands for, so its state can be read and
    // terminate() reaches it. --print-address=1 writes the address as a line on standard output,
    // which is read below.
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    // The wait also ends when the daemon exits, so a bus that dies at once does not cost the full
    // ten seconds. Its output then has no line, the address stays empty, and the check after the
    // tree is made reports it.
    if (!m_bus.waitForStarted(5000)
        || !waitFor([&] { return m_bus.canReadLine() || m_bus.state() != QProcess::Running; }, 10000)) {
        QTest::qFail("no session bus", __FILE__, __LINE__);
        return false;
    }
    m_busAddress = QString::fromLocal8Bit(m_bus.readLine()).trimmed();
    // Made even for an empty address, because the failure message below takes its reason from the
    // tree.
    m_tree = std::make_unique<Testing::AccessibleTree>(m_busAddress);
    if (m_busAddress.isEmpty() || !m_tree->isConnected()) {
        QTest::qFail(qPrintable(QStringLiteral("no accessibility tree: ") + m_tree->errorString()), __FILE__, __LINE__);
        return false;
    }
    return true;
}

// Starts the program on the bus made by startBus and logs in. It returns true once the main window
// shows and m_program is found. `atLoginDialog`, when given, is for work on the login dialog,
// which exists before there is a main window.
bool AccessibleProgram::startProgram(const QString& loggingRules, const std::function<void()>& atLoginDialog)
{
    if (atLoginDialog) {
        // The hook has to be set before startAndLogIn, which does not return until the login is
        // over. It sets m_program itself, so the callback can already use the lookups.
        m_session.setAtLoginDialog([this, atLoginDialog] {
            // The program joins the bus with its first window.
            if (waitFor(
                    [&] {
                        m_program = m_tree->application(QStringLiteral("Rizive"));
                        return !m_program.isNull();
                    },
                    120000))
                atLoginDialog();
            else
                QTest::qFail("the login dialog is not on the accessibility bus", __FILE__, __LINE__);
        });
    }
    // The address sends the program to this bus instead of the desktop's. The second variable
    // makes Qt switch its accessibility bridge on although no screen reader has announced itself.
    QProcessEnvironment additions;
    additions.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    additions.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    if (!loggingRules.isEmpty())
        additions.insert(QStringLiteral("QT_LOGGING_RULES"), loggingRules);
    const bool loggedIn = m_session.startAndLogIn(additions);
    // Taken off before the result is looked at, so that neither a failed nor a good login leaves
    // the session holding a callback into this object.
    m_session.setAtLoginDialog({});
    if (!loggedIn)
        return false;
    // The main window is read once it shows: the accessibility bridge answers from the moment the
    // program starts, but the window's widgets are only complete then. On a loaded machine the program
    // has taken more than half a minute to appear on the accessibility bus.
    if (m_session.mainWindow(120000).isEmpty()) {
        QTest::qFail("the main window does not show", __FILE__, __LINE__);
        return false;
    }
    // Looked up anew even if the login hook has set m_program, and this is the one lookup when no
    // hook was given.
    if (!waitFor(
            [&] {
                m_program = m_tree->application(QStringLiteral("Rizive"));
                return !m_program.isNull();
            },
            120000)) {
        QTest::qFail("the program is not on the accessibility bus", __FILE__, __LINE__);
        return false;
    }
    return true;
}

// Taken down in the reverse of the order of starting: the tree lets go of the bus, then the
// program ends, and the bus they both used goes last. The lookups use m_tree without a check, so
// none may be called after this until startBus has run again.
void AccessibleProgram::stop()
{
    m_tree.reset();
    m_session.stopProgram();
    if (m_bus.state() != QProcess::NotRunning) {
        m_bus.terminate();
        m_bus.waitForFinished(5000);
    }
}

// Keeps what is needed to understand a failed test: the session's folder, a picture, the stacks
// and the accessibility tree. It has to run before stop(), which drops the tree and ends the
// program.
void AccessibleProgram::keepFailure()
{
    m_session.keepFolder();
    screenshot(QStringLiteral("failed"));
    QString stacks;
    // A program that still runs may be hanging, so gdb attaches to it and prints the stacks of all
    // threads; in batch mode it lets go again at the end. For a program that has ended the session
    // is asked for the stacks of its crash.
    if (m_session.isProgramRunning())
        runTool(QStringLiteral("gdb"),
                {QStringLiteral("-p"), QString::number(m_session.programId()), QStringLiteral("-batch"),
                 QStringLiteral("-ex"), QStringLiteral("thread apply all bt")},
                m_session.environment(), &stacks, 60000);
    else
        stacks = m_session.crashStacks();
    stacks.prepend(
        QStringLiteral("%1: program %2\n").arg(QLatin1String(QTest::currentTestFunction()), m_session.programEnd()));
    // Each failed test function adds its own; the first has the crash's stacks.
    QFile stackFile(m_session.filePath(QStringLiteral("stacks.txt")));
    if (stackFile.open(QIODevice::Append))
        stackFile.write(stacks.toUtf8());
    // Written afresh each time, so the file holds the tree of the last failure while the stacks
    // add up. It is skipped when there is no tree, as after a failed start or a stop().
    QFile tree(m_session.filePath(QStringLiteral("accessible-tree.txt")));
    if (m_tree && tree.open(QIODevice::WriteOnly))
        tree.write(describe(m_program).toUtf8());
}

// Writes the objects below `from`, not `from` itself, one to a line and two spaces deeper per
// level. At depth 1 a focused button gives: push button "Play" 10,20 24x24 [focused], after two
// spaces. Nothing is filtered by place or state, so hidden pages are listed too.
QString AccessibleProgram::describe(const Testing::AccessibleObject& from, int depth) const
{
    QString text;
    for (const Testing::AccessibleObject& child : m_tree->children(from)) {
        const QString role = m_tree->roleName(child);
        const QRect place = m_tree->extents(child);
        QString line = QString(depth * 2, QLatin1Char(' ')) + role + QStringLiteral(" \"") + m_tree->name(child)
            + QStringLiteral("\" %1,%2 %3x%4").arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height());
        for (const QString& state : m_tree->states(child)) {
            if (state == QLatin1String("checked") || state == QLatin1String("pressed")
                || state == QLatin1String("focused"))
                line += QStringLiteral(" [%1]").arg(state);
        }
        text += line + QLatin1Char('\n');
        // Tables are written as rows of text, the first 20 at most, instead of going down into
        // their cells. Other objects are followed to depth 40, which bounds the recursion should
        // the tree be very deep or lead back into itself.
        if (role == QLatin1String("table") || role == QLatin1String("tree table")) {
            for (int row = 0; row < m_tree->rowCount(child) && row < 20; ++row)
                text += QString(depth * 2 + 2, QLatin1Char(' '))
                    + m_tree->rowTexts(child, row).join(QStringLiteral(" | ")) + QLatin1Char('\n');
        } else if (depth < 40) {
            text += describe(child, depth + 1);
        }
    }
    return text;
}

// The picture goes to the session's folder under `name`, so a second one of the same name takes
// the same path. The returned image is null when the file cannot be read.
QImage AccessibleProgram::screenshot(const QString& name) const
{
    const QString path = m_session.filePath(name + QStringLiteral(".png"));
    m_session.screenshot(path);
    const QString shots = qEnvironmentVariable("RIZIVE_PANEL_SHOTS");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        // QFile::copy does not replace an existing file, so the picture of an earlier run is
        // removed first.
        QFile::remove(QDir(shots).filePath(name + QStringLiteral(".png")));
        QFile::copy(path, QDir(shots).filePath(name + QStringLiteral(".png")));
    }
    return QImage(path);
}

// An empty function tests false, so the overload below skips its wait and lets go after the last
// move.
bool AccessibleProgram::drag(const QPoint& from, const QPoint& to) const
{
    return drag(from, to, std::function<bool()>());
}

// With --sync xdotool returns after the pointer has moved, so a press sent next lands at the new
// place and not at the old one.
bool AccessibleProgram::moveTo(const QPoint& at) const
{
    return m_session.xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                              QString::number(at.y())})
        == 0;
}

// Leaves the button down when it succeeds: the caller has to send the mouseup.
bool AccessibleProgram::pressAt(const QPoint& at) const
{
    return moveTo(at) && m_session.xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}) == 0;
}

// Drags with the left button and, when `whileHeld` is given, lets go once it holds or after ten
// seconds. It returns true if the condition held and the release was sent.
bool AccessibleProgram::drag(const QPoint& from, const QPoint& to, const std::function<bool()>& whileHeld) const
{
    const auto move = [this](const QPoint& at) { return moveTo(at); };
    if (!pressAt(from))
        return false;
    for (int step = 1; step <= 10; ++step) {
        QTest::qWait(60);
        // Multiplying before dividing puts the tenth step exactly on `to`. From 100,100 to 200,150
        // the first step is 110,105. The small moves with pauses let the program recognise a drag
        // and see the pointer cross its windows.
        move(from + (to - from) * step / 10);
    }
    QTest::qWait(300);
    move(to);
    QTest::qWait(300);
    bool held = true;
    if (whileHeld) {
        int nudge = 0;
        held = waitFor(
            [&] {
                // A pointer at rest sends no motion, so each poll moves it by a pixel: the first
                // to one right of `to`, the second back, and so on. What the program shows on a
                // drag move is thus brought up to date while the condition is awaited.
                move(to + QPoint(++nudge % 2, 0));
                return whileHeld();
            },
            10000);
    }
    // The release stands before `held` so that it is sent even when the condition never came true;
    // a button left down would spoil the steps that follow.
    return m_session.xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}) == 0 && held;
}

// Makes the Asset Details dock taller unless it is already above 250 pixels. Without such a dock
// nothing happens.
void AccessibleProgram::growTray() const
{
    const QList<Testing::AccessibleObject> docks
        = m_tree->findAll(m_program, QStringLiteral("frame"), QStringLiteral("Asset Details"));
    if (docks.isEmpty())
        return;
    const QRect dock = m_tree->extents(docks.constFirst());
    if (dock.height() > 250)
        return;
    // The grip is two pixels above the dock's top, just outside it. For a top at 800 the pointer
    // goes from 798 to 550, so the dock grows by up to 248 pixels, as far as the layout lets it.
    drag(QPoint(dock.center().x(), dock.top() - 2), QPoint(dock.center().x(), dock.top() - 250));
    QTest::qWait(500);
}

// The one place where an empty rectangle becomes a failure, which lets callers pass on what a
// lookup returned without testing it. Two clicks 80 milliseconds apart count as a double click.
bool AccessibleProgram::click(const QRect& place, int times, int button) const
{
    if (place.isEmpty())
        return false;
    const QPoint centre = place.center();
    return m_session.xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(centre.x()),
                              QString::number(centre.y())})
        == 0
        && m_session.xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(times),
                              QStringLiteral("--delay"), QStringLiteral("80"), QString::number(button)})
        == 0;
}

// The names are those xdotool knows, with modifiers joined by a plus, such as ctrl+a. They go to
// whatever has the focus, so callers click first where that matters. The pause lets the program
// act on one key before the next.
bool AccessibleProgram::keys(const QStringList& names) const
{
    for (const QString& name : names) {
        if (m_session.xdotool({QStringLiteral("key"), name}) != 0)
            return false;
        QTest::qWait(150);
    }
    return true;
}

bool AccessibleProgram::type(const QString& text) const
{
    return m_session.xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"), text}) == 0;
}

// The null test comes first, so the tree is not asked for the place of an object that was not
// found.
bool AccessibleProgram::click(const Testing::AccessibleObject& object, int times) const
{
    return !object.isNull() && click(m_tree->extents(object), times);
}

// The cell is cut to the table's area, since a cell at the edge may reach past it. With a table
// ending at y 399 and a cell from 390 to 429, the middle would be 409, outside; the cut cell is
// clicked at 394. A cell scrolled out altogether leaves nothing and the click fails.
bool AccessibleProgram::clickCell(const Testing::AccessibleObject& table, int row, int column, int times,
                                  int button) const
{
    return click(m_tree->extents(m_tree->cell(table, row, column)).intersected(m_tree->extents(table)), times, button);
}

// Each poll searches the tree afresh, so a control made in the meantime is found. Of several
// matches the first that has a place is taken, in the order findAll gives them.
Testing::AccessibleObject AccessibleProgram::waitForControl(const QString& role, const QString& name,
                                                            int timeoutMs) const
{
    Testing::AccessibleObject found;
    waitFor(
        [&] {
            for (const Testing::AccessibleObject& object : m_tree->findAll(m_program, role, name)) {
                // Controls on hidden pages still say they are showing; they have no place.
                if (!m_tree->extents(object).isEmpty()) {
                    found = object;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

QStringList AccessibleProgram::states(const Testing::AccessibleObject& object) const
{
    return m_tree->states(object);
}

bool AccessibleProgram::isChecked(const Testing::AccessibleObject& object) const
{
    return m_tree->hasState(object, QStringLiteral("checked"));
}

// With `in` false it waits for the state to go away. It returns false when the time runs out
// either way.
bool AccessibleProgram::waitForState(const Testing::AccessibleObject& object, const QString& state, bool in,
                                     int timeoutMs) const
{
    return waitFor([&] { return m_tree->hasState(object, state) == in; }, timeoutMs);
}

// Finds a table by its columns: the given headers must all be there, in whatever order and among
// others. Tables without rows are passed over, so this also waits for the first row to arrive.
Testing::AccessibleObject AccessibleProgram::waitForTable(const QStringList& headers, int timeoutMs) const
{
    Testing::AccessibleObject found;
    waitFor(
        [&] {
            for (const Testing::AccessibleObject& table : m_tree->findAll(m_program, QStringLiteral("table"))) {
                if (m_tree->extents(table).isEmpty() || m_tree->rowCount(table) == 0)
                    continue;
                const QStringList shown = m_tree->columnHeaders(table);
                if (std::all_of(headers.cbegin(), headers.cend(),
                                [&](const QString& header) { return shown.contains(header); })) {
                    found = table;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

int AccessibleProgram::columnOf(const Testing::AccessibleObject& table, const QString& header) const
{
    return m_tree->columnHeaders(table).indexOf(header);
}

// An unknown header gives the same empty string as an empty cell; columnOf tells them apart by
// returning -1.
QString AccessibleProgram::cellText(const Testing::AccessibleObject& table, int row, const QString& header) const
{
    const int column = columnOf(table, header);
    return column < 0 ? QString() : m_tree->name(m_tree->cell(table, row, column));
}

bool AccessibleProgram::expandRow(const QString& text) const
{
    // Right would be the player's step command; "+" opens a tree's branch.
    return click(waitForRow(text)) && keys({QStringLiteral("plus")});
}

// Goes on from whatever an earlier step left open: the clip's row may show already, or the space's
// row, or just the closed branch above it. The first two looks wait two seconds, since finding
// nothing there is normal; the later ones use the default time, as by then the row has to come.
QRect AccessibleProgram::showDemoMediaRow(const QString& name) const
{
    if (!choosePage(QStringLiteral("Media Spaces")))
        return QRect();
    const QRect clip = waitForRow(name, 2000);
    if (!clip.isEmpty())
        return clip;
    QRect space = waitForRow(QStringLiteral("Demo media"), 2000);
    if (space.isEmpty()) {
        if (!expandRow(QStringLiteral("Local Directory Mediaspace")))
            return QRect();
        space = waitForRow(QStringLiteral("Demo media"));
    }
    return click(space, 2) ? waitForRow(name) : QRect();
}

// The double click alone does not prove that the clip opened, so the program's log is watched for
// the line that names it. The closing quote is part of the search: demo-clip-01 does not match a
// line about demo-clip-011.
bool AccessibleProgram::openDemoClip(const QString& name) const
{
    const QRect clip = showDemoMediaRow(name);
    if (clip.isEmpty())
        return false;
    const QString opened = QStringLiteral("Dozorod::setPreviewClip \"%1\"").arg(name);
    return click(clip, 2)
        && waitFor([&] { return m_session.logLines().join(QLatin1Char('\n')).contains(opened); }, 20000);
}

// True means that the row was found and Return was sent. Unlike openDemoClip it does not wait for
// the sequence to open, so callers wait for what they need next.
bool AccessibleProgram::openDemoSequence(const QString& name) const
{
    if (!choosePage(QStringLiteral("Projects")))
        return false;
    QRect sequence = waitForRow(name, 2000);
    if (sequence.isEmpty()) {
        if (!expandRow(QStringLiteral("Edits")))
            return false;
        sequence = waitForRow(name);
    }
    return click(sequence) && keys({QStringLiteral("Return")});
}

// The strip is known by its text alone: a label with a place whose name starts with "In ".
// stripTime takes that same text apart.
Testing::AccessibleObject AccessibleProgram::waitForTimeStrip(int timeoutMs) const
{
    Testing::AccessibleObject found;
    waitFor(
        [&] {
            for (const Testing::AccessibleObject& label : m_tree->findAll(m_program, QStringLiteral("label"))) {
                if (m_tree->name(label).startsWith(QLatin1String("In ")) && !m_tree->extents(label).isEmpty()) {
                    found = label;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

// For a strip named "In 00:00:01:00, Out 00:00:05:00" the label Out gives 00:00:05:00. The space
// in the prefix keeps In from matching a longer word that begins with it. A label that is not
// there gives an empty string.
QString AccessibleProgram::stripTime(const Testing::AccessibleObject& strip, const QString& label) const
{
    const QString prefix = label + QLatin1Char(' ');
    for (const QString& part : m_tree->name(strip).split(QStringLiteral(", "))) {
        if (part.startsWith(prefix))
            return part.mid(prefix.size());
    }
    return QString();
}

// Checks what lies below `from`; a control passed as `from` is not checked itself.
QStringList AccessibleProgram::unsaidControls(const Testing::AccessibleObject& from) const
{
    QStringList unsaid;
    collectUnsaid(*m_tree, from, {}, &unsaid);
    return unsaid;
}

// A null `from` stands for the whole program. The picture is taken before the check, so there is
// one of each view whether it passes or not.
bool AccessibleProgram::expectControlsSaid(const QString& view, const Testing::AccessibleObject& from) const
{
    screenshot(view);
    const QStringList unsaid = unsaidControls(from.isNull() ? m_program : from);
    // A failure's message is cut short: each control is a line of its own.
    for (const QString& line : unsaid)
        qInfo().noquote() << view << line;
    if (unsaid.isEmpty())
        return true;
    QTest::qFail(
        qPrintable(QStringLiteral("%1: %2 controls without a name or a tool tip").arg(view).arg(unsaid.size())),
        __FILE__, __LINE__);
    return false;
}

// Windows are the direct children of the program in the tree, so a control with the same name
// deeper down is not taken for one. An empty role accepts whatever kind of window has the title.
Testing::AccessibleObject AccessibleProgram::waitForWindow(const QString& role, const QString& title,
                                                           int timeoutMs) const
{
    Testing::AccessibleObject found;
    waitFor(
        [&] {
            for (const Testing::AccessibleObject& window : m_tree->children(m_program)) {
                if ((role.isEmpty() || m_tree->roleName(window) == role) && m_tree->name(window) == title
                    && !m_tree->extents(window).isEmpty()) {
                    found = window;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

// A window still in the tree but without a place counts as gone. One that has not opened yet does
// too, so call this after the window was seen.
bool AccessibleProgram::waitForWindowGone(const QString& role, const QString& title, int timeoutMs) const
{
    return waitFor(
        [&] {
            for (const Testing::AccessibleObject& window : m_tree->children(m_program)) {
                if ((role.isEmpty() || m_tree->roleName(window) == role) && m_tree->name(window) == title
                    && !m_tree->extents(window).isEmpty())
                    return false;
            }
            return true;
        },
        timeoutMs);
}

// Walks a menu that is already open, one name per level. For two names, Down focuses an item, the
// first name is clicked among that item's siblings, and the next Down lands in the submenu this
// opened, where the second name is looked for.
bool AccessibleProgram::chooseMenu(const QStringList& path) const
{
    // Comes before the first Down, as the loop learns which menu is open from the focus that key
    // moves.
    if (!m_tree->watchFocus()) {
        QTest::qFail(qPrintable(m_tree->errorString()), __FILE__, __LINE__);
        return false;
    }
    for (const QString& name : path) {
        // The menu open last (a submenu once its item was chosen) is found by its item that Down focuses.
        const Testing::AccessibleObject before = m_tree->focused();
        Testing::AccessibleObject item;
        // The focus may still be on the item of the level before, so the new item must differ in
        // path from the one focused before the key, and must be a menu item.
        if (!keys({QStringLiteral("Down")})
            || !waitFor(
                [&] {
                    item = m_tree->focused();
                    return !item.isNull() && item.path != before.path
                        && m_tree->roleName(item) == QLatin1String("menu item");
                },
                10000))
            return false;
        // Searching below the item's parent keeps to the menu that is open; an item of the same
        // name in another menu is not clicked.
        const QList<Testing::AccessibleObject> chosen
            = m_tree->findAll(m_tree->parent(item), QStringLiteral("menu item"), name);
        if (chosen.isEmpty() || !click(chosen.constFirst()))
            return false;
        QTest::qWait(500);
    }
    return true;
}

// Drops files on `target` from a second program, so that they come in from outside as from a file
// manager. True needs the pointer's steps to have worked and the source to have ended by itself
// with code 0.
bool AccessibleProgram::dragFiles(const QStringList& paths, const QRect& target) const
{
    if (target.isEmpty())
        return false;
    ChildProcess source;
    m_session.watchProcess(source);
    QProcessEnvironment environment = m_session.environment();
    // xdotool finds and works X11 windows, so the source has to open its window through xcb.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    source.setProcessEnvironment(environment);
    source.start(QStringLiteral(RIZIVE_BUILD_DIR "/testing/drag/rizive-drag-files"), paths);
    if (!source.waitForStarted(10000))
        return false;
    // The anchors ask for the whole title, and the output is read as well because it must hold a
    // window's number.
    const auto shown = [&] {
        QString found;
        return m_session.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                  QStringLiteral("^Rizive drag source$")},
                                 &found)
            == 0
            && !found.trimmed().isEmpty();
    };
    // The source's window sits in the screen's bottom right corner (testing/drag/main.cpp); the drag moves
    // in steps, as a hand does, so that the program sees it enter and cross its windows.
    const QPoint from(1200, 979);
    const QPoint to = target.center();
    bool dragged = waitFor(shown, 20000)
        && m_session.xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(from.x()),
                              QString::number(from.y())})
            == 0
        && m_session.xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}) == 0;
    // A failed move ends the loop and stays in `dragged`. Going from 1200,979 to 600,379 each step
    // is 30 pixels left and 30 up.
    for (int step = 1; dragged && step <= 20; ++step) {
        const QPoint at = from + (to - from) * step / 20;
        dragged
            = m_session.xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}) == 0;
        QTest::qWait(60);
    }
    QTest::qWait(300);
    dragged = dragged && m_session.xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}) == 0;
    const bool ended = waitFor([&] { return source.state() == QProcess::NotRunning; }, 20000);
    // A source that has not ended after 20 seconds is killed and waited for, so that its window is
    // not left over the program in later steps.
    if (!ended) {
        source.kill();
        source.waitForFinished(5000);
    }
    // The exit code means something only after a normal exit, so the status is asked first.
    const bool dropped = dragged && ended && source.exitStatus() == QProcess::NormalExit && source.exitCode() == 0;
    if (!dropped)
        qInfo().noquote() << "the drag source" << (ended ? QStringLiteral("ended") : QStringLiteral("hung"))
                          << source.exitCode() << source.readAllStandardOutput() << source.readAllStandardError();
    return dropped;
}

// The pattern is tried on the object's name and on its text, so a label and the contents of a
// field can both be found. It may match anywhere in them unless it has anchors.
Testing::AccessibleObject AccessibleProgram::waitForObject(const QString& role, const QRegularExpression& pattern,
                                                           int timeoutMs) const
{
    Testing::AccessibleObject found;
    waitFor(
        [&] {
            for (const Testing::AccessibleObject& object : m_tree->findAll(m_program, role)) {
                if (m_tree->extents(object).isEmpty())
                    continue;
                if (pattern.match(m_tree->name(object)).hasMatch() || pattern.match(m_tree->text(object)).hasMatch()) {
                    found = object;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

bool AccessibleProgram::fillField(const QString& label, const QString& text) const
{
    // A field takes its name from the label that is its buddy, as a screen reader reads it.
    return click(waitForControl(QStringLiteral("text"), label)) && type(text) && keys({QStringLiteral("Return")});
}

// Holds a row in mid-drag until `condition` is true, for up to a minute, and returns whether it
// became so. This is about what shows during a drag; the drop itself is not part of the result.
bool AccessibleProgram::dragRowOut(const QString& row, const std::function<bool()>& condition) const
{
    const QRect place = waitForRow(row);
    if (place.isEmpty())
        return false;
    // The row chosen first, as the user's press on it does.
    if (!click(place))
        return false;
    const QPoint from = place.center();
    if (m_session.xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(from.x()),
                           QString::number(from.y())})
            != 0
        || m_session.xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}) != 0)
        return false;
    for (int step = 1; step <= 10; ++step) {
        // The pointer goes right and up out of the row: from 300,400 it ends at 700,300 after ten
        // steps.
        m_session.xdotool({QStringLiteral("mousemove"), QString::number(from.x() + step * 40),
                           QString::number(from.y() - step * 10)});
        QTest::qWait(100);
    }
    const bool held = waitFor(condition, 60000);
    // Taken before the release, while the drag still shows. The row "Demo media" gives
    // drag-Demo-media. The name is copied first because replace changes the string it is called
    // on.
    screenshot(QStringLiteral("drag-") + QString(row).replace(QLatin1Char(' '), QLatin1Char('-')));
    m_session.xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    keys({QStringLiteral("Escape")});
    return held;
}

// A slower drag than drag(), with a rest after the press and no condition to wait for. True says
// the press and the release were sent, not that something was dropped.
bool AccessibleProgram::dragInSteps(const QPoint& from, const QPoint& to) const
{
    if (!pressAt(from))
        return false;
    // The press selects what is under it first, which the window may take a moment to show.
    QTest::qWait(500);
    for (int step = 1; step <= 12; ++step) {
        moveTo(from + (to - from) * step / 12);
        QTest::qWait(100);
    }
    QTest::qWait(300);
    return m_session.xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}) == 0;
}

QRect AccessibleProgram::showCardClip(const QString& cardRow, const QString& clip) const
{
    if (!keys({QStringLiteral("alt+f")}) || !choosePage(QStringLiteral("Devices")))
        return QRect();
    if (!click(waitForRow(cardRow), 2) || waitForRow(clip).isEmpty())
        return QRect();
    // The card's pictures come in after its rows, and the rows settle where they show.
    QTest::qWait(3000);
    // Asked for again because the place found before the pause may no longer be the row's once the
    // pictures are in.
    return waitForRow(clip);
}

// Looks once and does not wait; a null object means no such table now. Unlike waitForTable it
// wants these four headers first and in this order, compared without outer spaces. With `withRows`
// false an empty queue is accepted too.
Testing::AccessibleObject AccessibleProgram::queueTable(bool withRows) const
{
    const QStringList headers{QStringLiteral("Status"), QStringLiteral("Thumbnail"), QStringLiteral("Device"),
                              QStringLiteral("Clip Name")};
    for (const Testing::AccessibleObject& table : m_tree->findAll(m_program, QStringLiteral("table"))) {
        QStringList shown = m_tree->columnHeaders(table).mid(0, headers.size());
        for (QString& header : shown)
            header = header.trimmed();
        if (!m_tree->extents(table).isEmpty() && (!withRows || m_tree->rowCount(table) > 0) && shown == headers)
            return table;
    }
    return {};
}

bool AccessibleProgram::dragOntoQueue(const QRect& row) const
{
    const QList<Testing::AccessibleObject> tabs
        = m_tree->findAll(m_program, QStringLiteral("page tab"), QStringLiteral("Queue"));
    if (row.isEmpty() || tabs.isEmpty())
        return false;
    const QRect tab = m_tree->extents(tabs.constFirst());
    // The drop point is 200 pixels below the tab, in the page under it, which also works for an
    // empty queue. A tab 80 by 24 at 900,600 gives 939,823.
    return dragInSteps(row.center(), QPoint(tab.center().x(), tab.bottom() + 200));
}

// Selects what the field holds before typing, so the new text takes its place; fillField types
// into the field as the click left it.
bool AccessibleProgram::replaceField(const QString& label, const QString& text) const
{
    return click(waitForControl(QStringLiteral("text"), label)) && keys({QStringLiteral("ctrl+a")}) && type(text)
        && keys({QStringLiteral("Return")});
}

Testing::AccessibleObject AccessibleProgram::channelButton() const
{
    return waitForControl(QStringLiteral("check box"), QStringLiteral("Channel 1"));
}

// Recording is read from the button's description, which says the channel's state, and not from
// whether the box is checked.
bool AccessibleProgram::isRecording() const
{
    return m_tree->description(channelButton()).contains(QLatin1String("Recording"));
}

// The text is read before the button is pressed, since the box is gone afterwards. An empty string
// means that no such box came in time. The first button is pressed through its accessible action,
// so the pointer need not reach it.
QString AccessibleProgram::closeNotSaved(int timeoutMs) const
{
    const Testing::AccessibleObject box = waitForWindow(QStringLiteral("Not saved"), timeoutMs);
    if (box.isNull())
        return QString();
    const QString text = labelTexts(box);
    const QList<Testing::AccessibleObject> buttons = m_tree->findAll(box, QStringLiteral("push button"));
    if (!buttons.isEmpty())
        m_tree->doAction(buttons.constFirst(), QStringLiteral("Press"));
    waitForWindowGone(QString(), QStringLiteral("Not saved"), 10000);
    return text;
}

bool AccessibleProgram::openCurrentTimeEditor(const Testing::AccessibleObject& strip) const
{
    const QRect place = m_tree->extents(strip);
    // The times sit on one line 23 pixels below the strip's top.
    for (int x = place.right() - 20; x > place.center().x(); x -= 12) {
        if (!click(QRect(x, place.top() + 23, 1, 1)))
            return false;
        if (!waitForControl(QString(), QStringLiteral("Go to time"), 600).isNull())
            return true;
    }
    return false;
}

bool AccessibleProgram::openLogging(const QString& clip) const
{
    return openDemoClip(clip) && keys({QStringLiteral("F8")});
}

Testing::AccessibleObject AccessibleProgram::waitForLogList(int timeoutMs) const
{
    return waitForTable({QStringLiteral("No."), QStringLiteral("Name"), QStringLiteral("In"), QStringLiteral("Out")},
                        timeoutMs);
}

// An empty list and no list both give 0, because waitForTable passes over tables without rows. For
// an empty list the whole timeout goes by first.
int AccessibleProgram::logRows(int timeoutMs) const
{
    const Testing::AccessibleObject list = waitForLogList(timeoutMs);
    return list.isNull() ? 0 : m_tree->rowCount(list);
}

// Gives the places of the showing objects of a role from left to right, so that callers can index
// them. It looks once, without waiting.
QList<QRect> AccessibleProgram::placesOf(const QString& role, const std::function<bool(const QRect&)>& accepted) const
{
    QList<QRect> places;
    for (const Testing::AccessibleObject& object : m_tree->findAll(m_program, role)) {
        const QRect place = m_tree->extents(object);
        if (!place.isEmpty() && accepted(place))
            places.append(place);
    }
    std::sort(places.begin(), places.end(), [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
    return places;
}

// Presses the tab through its accessible action and tries again until that works. True does not
// yet mean that the page's contents are there, so callers go on to wait for a row.
bool AccessibleProgram::choosePage(const QString& name) const
{
    return waitFor(
        [&] {
            const QList<Testing::AccessibleObject> tabs = m_tree->findAll(m_program, QStringLiteral("page tab"), name);
            return !tabs.isEmpty() && m_tree->doAction(tabs.constFirst(), QStringLiteral("Press"));
        },
        30000);
}

// Returns the place of the cell with this text, not of the whole row. It is a snapshot: after the
// view scrolls or fills, it has to be asked for again.
QRect AccessibleProgram::waitForRow(const QString& text, int timeoutMs) const
{
    const Testing::AccessibleObject cell = waitForCell(text, timeoutMs);
    return cell.isNull() ? QRect() : m_tree->extents(cell);
}

// The text must match exactly, and the first match wins, with tree tables looked through before
// tables, trees and lists. Just the first two columns are read, which keeps a poll over a long
// view shorter.
Testing::AccessibleObject AccessibleProgram::waitForCell(const QString& text, int timeoutMs) const
{
    Testing::AccessibleObject found;
    waitFor(
        [&] {
            for (const QString& role : {QStringLiteral("tree table"), QStringLiteral("table"), QStringLiteral("tree"),
                                        QStringLiteral("list")}) {
                for (const Testing::AccessibleObject& view : m_tree->findAll(m_program, role)) {
                    // Views on hidden pages still say they are showing; they have no place.
                    if (m_tree->extents(view).isEmpty())
                        continue;
                    for (int row = 0; row < m_tree->rowCount(view); ++row) {
                        for (int column = 0; column < qMin(2, m_tree->columnCount(view)); ++column) {
                            const Testing::AccessibleObject cell = m_tree->cell(view, row, column);
                            if (m_tree->name(cell) == text) {
                                found = cell;
                                return true;
                            }
                        }
                    }
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

// As the overload with a role, but any kind of window with this title will do.
Testing::AccessibleObject AccessibleProgram::waitForWindow(const QString& title, int timeoutMs) const
{
    Testing::AccessibleObject found;
    waitFor(
        [&] {
            for (const Testing::AccessibleObject& window : m_tree->children(m_program))
                if (m_tree->name(window) == title && !m_tree->extents(window).isEmpty()) {
                    found = window;
                    return true;
                }
            return false;
        },
        timeoutMs);
    return found;
}

// One line for each label, in the order findAll gives them, so that a test can look for a sentence
// in the whole message.
QString AccessibleProgram::labelTexts(const Testing::AccessibleObject& window) const
{
    QStringList texts;
    for (const Testing::AccessibleObject& label : m_tree->findAll(window, QStringLiteral("label")))
        texts.append(m_tree->name(label));
    return texts.join(QLatin1Char('\n'));
}

} // namespace AppTest
