#include "AccessibleProgram.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QRegularExpression>
#include <QtCore/QRegularExpressionMatch>
#include <QtTest/QTest>

#include <algorithm>

namespace AppTest {

AccessibleProgram::AccessibleProgram(ProgramSession& session)
    : m_session(session)
{}

AccessibleProgram::~AccessibleProgram()
{
    stop();
}

bool AccessibleProgram::startBus()
{
    // The accessibility bus starts on this bus when the program asks for it.
    QProcessEnvironment busEnvironment = m_session.environment();
    busEnvironment.insert(QStringLiteral("HOME"), m_session.filePath(QStringLiteral("bus-home")));
    busEnvironment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    QDir().mkpath(m_session.filePath(QStringLiteral("bus-home")));
    m_bus.setProcessEnvironment(busEnvironment);
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!m_bus.waitForStarted(5000)
        || !waitFor([&] { return m_bus.canReadLine() || m_bus.state() != QProcess::Running; }, 10000)) {
        QTest::qFail("no session bus", __FILE__, __LINE__);
        return false;
    }
    m_busAddress = QString::fromLocal8Bit(m_bus.readLine()).trimmed();
    m_tree = std::make_unique<Testing::AccessibleTree>(m_busAddress);
    if (m_busAddress.isEmpty() || !m_tree->isConnected()) {
        QTest::qFail(qPrintable(QStringLiteral("no accessibility tree: ") + m_tree->errorString()), __FILE__, __LINE__);
        return false;
    }
    return true;
}

bool AccessibleProgram::startProgram(const QString& loggingRules)
{
    QProcessEnvironment additions;
    additions.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    additions.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    if (!loggingRules.isEmpty())
        additions.insert(QStringLiteral("QT_LOGGING_RULES"), loggingRules);
    if (!m_session.startAndLogIn(additions))
        return false;
    // The main window is read once it shows: the accessibility bridge answers from the moment the
    // program starts, but the window's widgets are only complete then. On a loaded machine the program
    // has taken more than half a minute to appear on the accessibility bus.
    if (!waitFor(
            [&] {
                QString found;
                return m_session.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                          QStringLiteral("--name"), QStringLiteral("^QUARN Rizive$")},
                                         &found)
                    == 0
                    && !found.trimmed().isEmpty();
            },
            120000)) {
        QTest::qFail("the main window does not show", __FILE__, __LINE__);
        return false;
    }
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

void AccessibleProgram::stop()
{
    m_tree.reset();
    m_session.stopProgram();
    if (m_bus.state() != QProcess::NotRunning) {
        m_bus.terminate();
        m_bus.waitForFinished(5000);
    }
}

void AccessibleProgram::keepFailure()
{
    m_session.keepFolder();
    screenshot(QStringLiteral("failed"));
    QString stacks;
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
    QFile tree(m_session.filePath(QStringLiteral("accessible-tree.txt")));
    if (m_tree && tree.open(QIODevice::WriteOnly))
        tree.write(describe(m_program).toUtf8());
}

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

QImage AccessibleProgram::screenshot(const QString& name) const
{
    const QString path = m_session.filePath(name + QStringLiteral(".png"));
    m_session.screenshot(path);
    const QString shots = qEnvironmentVariable("RIZIVE_PANEL_SHOTS");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        QFile::remove(QDir(shots).filePath(name + QStringLiteral(".png")));
        QFile::copy(path, QDir(shots).filePath(name + QStringLiteral(".png")));
    }
    return QImage(path);
}

bool AccessibleProgram::click(const QRect& place, int times) const
{
    if (place.isEmpty())
        return false;
    const QPoint centre = place.center();
    return m_session.xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(centre.x()),
                              QString::number(centre.y())})
        == 0
        && m_session.xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(times),
                              QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")})
        == 0;
}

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

bool AccessibleProgram::click(const Testing::AccessibleObject& object, int times) const
{
    return !object.isNull() && click(m_tree->extents(object), times);
}

bool AccessibleProgram::clickCell(const Testing::AccessibleObject& table, int row, int column, int times) const
{
    return click(m_tree->extents(m_tree->cell(table, row, column)).intersected(m_tree->extents(table)), times);
}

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

bool AccessibleProgram::waitForState(const Testing::AccessibleObject& object, const QString& state, bool in,
                                     int timeoutMs) const
{
    return waitFor([&] { return m_tree->hasState(object, state) == in; }, timeoutMs);
}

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

bool AccessibleProgram::openDemoClip(const QString& name) const
{
    if (!choosePage(QStringLiteral("Media Spaces")))
        return false;
    QRect clip = waitForRow(name, 2000);
    if (clip.isEmpty()) {
        QRect space = waitForRow(QStringLiteral("Demo media"), 2000);
        if (space.isEmpty()) {
            if (!expandRow(QStringLiteral("Local Directory Mediaspace")))
                return false;
            space = waitForRow(QStringLiteral("Demo media"));
        }
        if (!click(space, 2))
            return false;
        clip = waitForRow(name);
    }
    const QString opened = QStringLiteral("Dozorod::setPreviewClip \"%1\"").arg(name);
    return click(clip, 2)
        && waitFor([&] { return m_session.logLines().join(QLatin1Char('\n')).contains(opened); }, 20000);
}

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

QString AccessibleProgram::stripTime(const Testing::AccessibleObject& strip, const QString& label) const
{
    const QString prefix = label + QLatin1Char(' ');
    for (const QString& part : m_tree->name(strip).split(QStringLiteral(", "))) {
        if (part.startsWith(prefix))
            return part.mid(prefix.size());
    }
    return QString();
}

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

bool AccessibleProgram::choosePage(const QString& name) const
{
    return waitFor(
        [&] {
            const QList<Testing::AccessibleObject> tabs = m_tree->findAll(m_program, QStringLiteral("page tab"), name);
            return !tabs.isEmpty() && m_tree->doAction(tabs.constFirst(), QStringLiteral("Press"));
        },
        30000);
}

QRect AccessibleProgram::waitForRow(const QString& text, int timeoutMs) const
{
    const Testing::AccessibleObject cell = waitForCell(text, timeoutMs);
    return cell.isNull() ? QRect() : m_tree->extents(cell);
}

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

QString AccessibleProgram::labelTexts(const Testing::AccessibleObject& window) const
{
    QStringList texts;
    for (const Testing::AccessibleObject& label : m_tree->findAll(window, QStringLiteral("label")))
        texts.append(m_tree->name(label));
    return texts.join(QLatin1Char('\n'));
}

} // namespace AppTest
