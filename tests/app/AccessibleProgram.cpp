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
        text += QString(depth * 2, QLatin1Char(' ')) + role + QStringLiteral(" \"") + m_tree->name(child)
            + QStringLiteral("\" %1,%2 %3x%4\n").arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height());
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

bool AccessibleProgram::clickCell(const Testing::AccessibleObject& table, int row, int column, int times) const
{
    return click(m_tree->extents(m_tree->cell(table, row, column)).intersected(m_tree->extents(table)), times);
}

Testing::AccessibleObject AccessibleProgram::waitForTable(const QStringList& headers, int timeoutMs) const
{
    Testing::AccessibleObject found;
    waitFor(
        [&] {
            for (const Testing::AccessibleObject& table : m_tree->findAll(m_program, QStringLiteral("table"))) {
                if (!m_tree->extents(table).isEmpty() && m_tree->rowCount(table) > 0
                    && m_tree->columnHeaders(table).mid(0, headers.size()) == headers) {
                    found = table;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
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
    const Testing::AccessibleObject name
        = waitForObject(QStringLiteral("label"),
                        QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(label) + QLatin1Char('$')));
    if (name.isNull())
        return false;
    const QRect beside = m_tree->extents(name);
    QRect field;
    for (const Testing::AccessibleObject& each : m_tree->findAll(m_program, QStringLiteral("text"))) {
        const QRect place = m_tree->extents(each);
        if (!place.isEmpty() && place.left() > beside.right() && qAbs(place.center().y() - beside.center().y()) < 8
            && (field.isEmpty() || place.left() < field.left()))
            field = place;
    }
    return click(field) && type(text) && keys({QStringLiteral("Return")});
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
    QRect place;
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
                                place = m_tree->extents(cell);
                                return true;
                            }
                        }
                    }
                }
            }
            return false;
        },
        timeoutMs);
    return place;
}

} // namespace AppTest
