#include "ProgramSession.h"

#include "testing/peers/PeerDatabase.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonValue>
#include <QtCore/QLatin1Char>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtCore/QRegularExpressionMatch>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>
#include <QtTest/QTest>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace AppTest {

namespace {

// A cluster starts in well under a minute on a quiet machine; a loaded one (a parallel build beside
// the tests) has taken more than two.
constexpr int clusterStartMs = 300000;

// The export lines of start-cluster's program.env as name and value.
QMap<QString, QString> readClusterExports(const QString& path)
{
    // A file that can't be opened gives an empty map, which startCluster() notices by the missing
    // CONSUL_HTTP_ADDR.
    QMap<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    // The value is matched greedily up to the last quote of the line, because a quote inside it is
    // written the shell's way, as '\''. So export NAME='it'\''s' is captured as it'\''s and stored
    // as it's.
    static const QRegularExpression line(QStringLiteral("^export ([A-Z_]+)='(.*)'$"));
    for (const QString& text : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            values.insert(match.captured(1), match.captured(2).replace(QStringLiteral("'\\''"), QStringLiteral("'")));
    }
    return values;
}

} // namespace

// The condition is tested before the clock, so it is tried at least once even with a timeout of 0.
// The time limit is not exact: a slow condition is never interrupted, and the pause of 200 ms may
// run past the end. QTest::qWait keeps the event loop going meanwhile, so process states and
// signals move on while a test waits.
bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(200);
    }
    return true;
}

int pixelsIn(const QImage& screen, const QRect& place, const std::function<bool(const QColor&)>& accepted)
{
    int count = 0;
    // Clipping keeps pixelColor() inside the picture. On a screen 1280 wide, a place of 20x10 at
    // 1270,0 is counted over 10 columns and 10 rows. A place wholly outside leaves an empty
    // rectangle, whose right is less than its left, so the loops don't run and the count is 0.
    const QRect inside = place.intersected(screen.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += accepted(screen.pixelColor(x, y)) ? 1 : 0;
    return count;
}

// The result runs from 0 for pictures equal in grey to 255. Pictures of different sizes, or null
// ones, count as wholly different, which also keeps the division below from a zero. In a 2x2
// picture where one pixel differs by 100, the mean is 25.
double meanGreyDifference(const QImage& one, const QImage& other)
{
    if (one.size() != other.size() || one.isNull())
        return 255;
    qint64 sum = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x)
            sum += std::abs(qGray(one.pixel(x, y)) - qGray(other.pixel(x, y)));
    // The width is widened before multiplying, so the product of the sides is computed in 64 bits
    // like the sum.
    return double(sum) / (qint64(one.width()) * one.height());
}

// QRect(10, 20, 300, 40) reads "10,20 300x40".
QString placeText(const QRect& place)
{
    return QStringLiteral("%1,%2 %3x%4").arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height());
}

// The text is escaped, so brackets or dots in it match themselves; what follows it in the searched
// string is free.
QRegularExpression startingWith(const QString& text)
{
    return QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(text));
}

// Returns the tool's exit code, or -1 when it did not start, crashed or ran out of time, so
// callers need to compare with 0 alone. The output holds standard output and error together, and a
// message is added to it for a tool that didn't end or didn't run.
int runTool(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
            QString* output, int timeoutMs)
{
    ChildProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(timeoutMs);
    // waitForFinished() also returns false for a tool that never started; the state tells that
    // case from one that is still running and has to be killed.
    const bool timedOut = !finished && process.state() != QProcess::NotRunning;
    if (timedOut) {
        process.killGroup();
        // Waits for the killed tool to be gone, so that what it wrote before is read below.
        process.waitForFinished(10000);
    }
    // What a tool that ran out of time said so far tells why.
    const QString said = QString::fromLocal8Bit(process.readAll());
    if (timedOut) {
        const QString message = QStringLiteral("%1 %2 did not end within %3 s and was killed")
                                    .arg(program, arguments.join(QLatin1Char(' ')))
                                    .arg(timeoutMs / 1000);
        if (output)
            *output = said + QLatin1Char('\n') + message;
        // As a failed check, which a test that expects it can mark so.
        if (QTest::currentTestFunction())
            QTest::qVerify(false, "the tool ended in time",
                           qPrintable(message + QStringLiteral("; it said: ") + said.right(2000)), __FILE__, __LINE__);
        else
            qWarning().noquote() << message;
        // Exit codes on this platform are 0 to 255, so -1 can't be mistaken for one of the tool's
        // own.
        return -1;
    }
    if (output)
        *output = finished ? said : said + QStringLiteral("\n%1 did not run: %2").arg(program, process.errorString());
    return finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

ProgramSession::ProgramSession()
{
    // Notes the time at which the program ends, however it ends, for programEnd() to report.
    QObject::connect(&m_program, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished),
                     [this] { m_programEndedAt = QTime::currentTime(); });
}

// The order matters: the program goes first, while its display and cluster still serve it, so that
// it can quit in an orderly way. The watch is told last, so a test that is killed during this
// clean-up still leaves it on duty.
ProgramSession::~ProgramSession()
{
    if (m_program.state() != QProcess::NotRunning) {
        m_program.terminate();
        if (!m_program.waitForFinished(10000)) {
            m_program.kill();
            m_program.waitForFinished();
        }
    }
    if (m_display.state() != QProcess::NotRunning) {
        m_display.terminate();
        m_display.waitForFinished(5000);
    }
    // The flag is also set when the cluster's start failed, so a half-started one is stopped too.
    if (m_clusterStarted)
        runTool(QStringLiteral(RIZIVE_SOURCE_DIR "/testing/cluster/stop-cluster"), {m_cluster},
                QProcessEnvironment::systemEnvironment());
    // All is stopped: the watch ends without a word.
    tellWatch("ended");
    if (m_watch >= 0)
        ::close(m_watch);
    m_watch = -1;
    // A failed test keeps its folder for reading afterwards. Stacks are appended, because
    // crashStacks() deletes the cores it has read and an earlier call's text may already be in the
    // file.
    if (m_failed) {
        // A crash no failed test read yet.
        const QString stacks = crashStacks();
        QFile stackFile(m_folder.filePath(QStringLiteral("stacks.txt")));
        if (!stacks.isEmpty() && stackFile.open(QIODevice::Append))
            stackFile.write(stacks.toUtf8());
        m_folder.setAutoRemove(false);
        qInfo() << "kept" << m_folder.path();
    }
}

bool ProgramSession::start()
{
    // On the CI machine a missing tool fails the test, since a skip there could go unnoticed;
    // elsewhere the test is skipped. Either way the session doesn't start.
    const bool underCi = qEnvironmentVariable("CI") == QLatin1String("true");
    for (const char* tool : {"Xvfb", "xdotool"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) {
            if (underCi)
                QTest::qFail(qPrintable(QStringLiteral("%1 is missing (scripts/setup installs it)").arg(tool)),
                             __FILE__, __LINE__);
            else
                QTest::qSkip("Xvfb or xdotool is missing (scripts/setup installs them)", __FILE__, __LINE__);
            return false;
        }
    }
    if (!m_folder.isValid()) {
        QTest::qFail("no temporary folder", __FILE__, __LINE__);
        return false;
    }
    // The base for all that follows: startCluster() adds the cluster's exports to it and
    // startDisplay() adds DISPLAY.
    m_environment = QProcessEnvironment::systemEnvironment();
    m_cluster = m_folder.filePath(QStringLiteral("cluster"));
    // Comes before the cluster, the display and the program, so that a test cut short at a later
    // step is already watched. startWatch() leaves errno as the failing call set it, for the
    // message here.
    if (!startWatch()) {
        QTest::qFail(qPrintable(QStringLiteral("no watch over the session: ") + qt_error_string(errno)), __FILE__,
                     __LINE__);
        return false;
    }
    // Connected before either process starts, since the watch learns of a process through its
    // started signal.
    watchProcess(m_display);
    watchProcess(m_program);
    if (!startCluster())
        return false;
    if (!startDisplay()) {
        QTest::qFail("no X server", __FILE__, __LINE__);
        return false;
    }
    return true;
}

// The watch runs apart from the test (a session of its own, the child of no process of the test's), so
// that ctest's ending of a timed-out test's processes leaves it to do its work. It learns of the test's end
// when its end of the socket closes, which the kernel does however the test ends.
bool ProgramSession::startWatch()
{
    // SOCK_CLOEXEC keeps both ends out of the programs the test starts later. A copy of the test's
    // end held open in one of them would hide the test's end from the watch.
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    const QByteArray log = QFile::encodeName(m_folder.filePath(QStringLiteral("end-session.log")));
    const int logFile = ::open(log.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    // The script's name and arguments are laid out before the fork, because allocating memory in
    // the child isn't allowed there.
    QByteArray script(RIZIVE_SOURCE_DIR "/tests/app/end-session");
    QByteArray cluster = QFile::encodeName(m_cluster);
    char* const argv[] = {script.data(), cluster.data(), nullptr};
    // A log that can't be opened is handled as a failed fork, so both share the clean-up below.
    const pid_t child = logFile < 0 ? -1 : fork();
    if (child == 0) {
        // Between fork and exec: only calls that are safe there. Nothing of the test's stays open in the
        // watch (ctest's output least of all).
        setsid();
        // The middle process leaves at once, so the watch is orphaned and adopted by the system,
        // and the test's waitpid() below returns without waiting for the watch itself.
        if (fork() != 0)
            _exit(0);
        // The three standard descriptors are set before everything from 3 upwards is closed, the
        // originals of the copies included. dup2() clears close-on-exec on the copies, so they
        // survive execv().
        dup2(ends[1], STDIN_FILENO);
        dup2(logFile, STDOUT_FILENO);
        dup2(logFile, STDERR_FILENO);
        close_range(3, ~0U, 0);
        execv(argv[0], argv);
        _exit(127);
    }
    // Saved before the calls to close(), which may change errno.
    const int error = errno;
    ::close(ends[1]);
    if (logFile >= 0)
        ::close(logFile);
    if (child < 0) {
        ::close(ends[0]);
        errno = error;
        return false;
    }
    // Collects the middle process, which would otherwise stay as a zombie for the length of the
    // test.
    waitpid(child, nullptr, 0);
    m_watch = ends[0];
    return true;
}

// One message is one line: "group" or "gone" with a number, or "ended" from the destructor.
// Without an open watch nothing is sent. A failed send is a warning and doesn't fail the test.
void ProgramSession::tellWatch(const QByteArray& line)
{
    if (m_watch < 0)
        return;
    const QByteArray text = line + '\n';
    // A watch that is gone must not take the test with it (SIGPIPE).
    if (::send(m_watch, text.constData(), size_t(text.size()), MSG_NOSIGNAL) != text.size())
        qWarning().noquote() << "the session's watch is gone:" << qt_error_string(errno);
}

void ProgramSession::watchProcess(QProcess& process)
{
    // A process that ended has no id any more: the one it started with is kept.
    const auto group = std::make_shared<qint64>(0);
    // Both handlers share the number, so a process started with id 4242 is told as "group 4242"
    // and later as "gone 4242". A QProcess started again, as the display and the program may be,
    // stores its new id here and gets a pair of messages of its own.
    QObject::connect(&process, &QProcess::started, &process, [this, &process, group] {
        *group = process.processId();
        tellWatch("group " + QByteArray::number(*group));
    });
    QObject::connect(&process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), &process,
                     [this, group] { tellWatch("gone " + QByteArray::number(*group)); });
}

// Also serves restartCluster(), where the fresh exports overwrite those of the same names from the
// earlier start.
bool ProgramSession::startCluster()
{
    QProcessEnvironment clusterEnvironment = QProcessEnvironment::systemEnvironment();
    clusterEnvironment.insert(QStringLiteral("RIZIVE_BUILD_DIR"), QStringLiteral(RIZIVE_BUILD_DIR));
    QString output;
    const int started
        = runTool(QStringLiteral(RIZIVE_SOURCE_DIR "/testing/cluster/start-cluster"),
                  {QStringLiteral("--background"), m_cluster}, clusterEnvironment, &output, clusterStartMs);
    // Set before the result is checked, so that the destructor also cleans up after a start that
    // failed halfway.
    m_clusterStarted = true;
    const QMap<QString, QString> exports = readClusterExports(m_cluster + QStringLiteral("/program.env"));
    // Success needs both the tool's exit code 0 and a usable program.env; the tool's output is the
    // reason given otherwise.
    if (started != 0 || !exports.contains(QStringLiteral("CONSUL_HTTP_ADDR"))) {
        QTest::qFail(qPrintable(output), __FILE__, __LINE__);
        return false;
    }
    for (auto it = exports.cbegin(); it != exports.cend(); ++it)
        m_environment.insert(it.key(), it.value());
    return true;
}

// The caller stops the program first and starts it again afterwards, as the running one would lose
// its servers; a program still running fails the test. The cluster comes back on the same folder,
// and the display stays up throughout.
bool ProgramSession::restartCluster()
{
    if (isProgramRunning()) {
        QTest::qFail("the program still runs on the cluster", __FILE__, __LINE__);
        return false;
    }
    QString output;
    if (runTool(QStringLiteral(RIZIVE_SOURCE_DIR "/testing/cluster/stop-cluster"), {m_cluster},
                QProcessEnvironment::systemEnvironment(), &output)
        != 0) {
        QTest::qFail(qPrintable(output), __FILE__, __LINE__);
        return false;
    }
    return startCluster();
}

// Acts on the session's own screen through the DISPLAY that startDisplay() put into the
// environment. The limit of 20 s also ends a --sync that waits for something that doesn't happen.
int ProgramSession::xdotool(const QStringList& arguments, QString* output) const
{
    return runTool(QStringLiteral("xdotool"), arguments, m_environment, output, 20000);
}

QString ProgramSession::mainWindow(int timeoutMs) const
{
    QString found;
    waitFor(
        [&] {
            // The anchors in the name keep the login dialog out, whose title ends with the same
            // words.
            return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                            QStringLiteral("^QUARN Rizive$")},
                           &found)
                == 0
                && !found.trimmed().isEmpty();
        },
        timeoutMs);
    // The search prints one window id on each line; the first is taken.
    return found.trimmed().section(QLatin1Char('\n'), 0, 0);
}

// A place has to hold both position and size, or the result is a null rectangle. "Position: -5,20"
// with "Geometry: 640x480" gives QRect(-5, 20, 640, 480); the position may be negative for a
// window that reaches over the edge.
QRect ProgramSession::windowPlace(const QString& window) const
{
    QString text;
    if (xdotool({QStringLiteral("getwindowgeometry"), window}, &text) != 0)
        return QRect();
    static const QRegularExpression position(QStringLiteral("Position: (-?\\d+),(-?\\d+)"));
    static const QRegularExpression size(QStringLiteral("Geometry: (\\d+)x(\\d+)"));
    const QRegularExpressionMatch at = position.match(text);
    const QRegularExpressionMatch sized = size.match(text);
    if (!at.hasMatch() || !sized.hasMatch())
        return QRect();
    return QRect(at.captured(1).toInt(), at.captured(2).toInt(), sized.captured(1).toInt(), sized.captured(2).toInt());
}

// Reads the whole file on each call, from the data folder that startAndLogIn() gives the program.
// A log not yet written is an empty list. Empty lines are dropped, so an index taken from an
// earlier call's size counts the same way in a later one as long as the log only grows.
QStringList ProgramSession::logLines() const
{
    QFile file(m_folder.filePath(QStringLiteral("data/Corvanel/Rizive/rizive.log")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Picks lines by their first three characters, so the further lines of a message that spans
// several are left out.
QStringList ProgramSession::warningLines(const QStringList& lines)
{
    QStringList warnings;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("(W)")) || line.startsWith(QLatin1String("(C)")))
            warnings.append(line);
    }
    return warnings;
}

// Takes the root window, which is the whole screen of the session with all windows on it.
bool ProgramSession::screenshot(const QString& path) const
{
    return runTool(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path}, m_environment,
                   nullptr, 30000)
        == 0;
}

// Read from the settings file under the environment's XDG_CONFIG_HOME at each call; a key that
// isn't there gives an empty string.
QString ProgramSession::metadataHost() const
{
    const QString settings
        = m_environment.value(QStringLiteral("XDG_CONFIG_HOME")) + QStringLiteral("/Corvanel/Rizive.ini");
    return QSettings(settings, QSettings::IniFormat).value(QStringLiteral("metadata-host")).toString();
}

Testing::PeerAddress ProgramSession::clusterDatabase() const
{
    Testing::PeerAddress address;
    QFile file(filePath(QStringLiteral("cluster/peers/env")));
    if (!file.open(QIODevice::ReadOnly))
        return address;
    // The multiline option lets ^ and $ match at each line of the file, which is searched as one
    // text. A line export RIZIVE_TEST_MYSQL_PORT='3307' sets the port to 3307; what the file
    // doesn't name keeps the value of a default PeerAddress.
    static const QRegularExpression line(QStringLiteral("^export RIZIVE_TEST_MYSQL_([A-Z]+)=(.*)$"),
                                         QRegularExpression::MultilineOption);
    auto matches = line.globalMatch(QString::fromUtf8(file.readAll()));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QString value = match.captured(2).remove(QLatin1Char('\''));
        if (match.captured(1) == QLatin1String("HOST"))
            address.host = value;
        else if (match.captured(1) == QLatin1String("PORT"))
            address.port = quint16(value.toUInt());
        else if (match.captured(1) == QLatin1String("USER"))
            address.user = value;
        else if (match.captured(1) == QLatin1String("PASSWORD"))
            address.password = value;
    }
    return address;
}

// Values go in through the query's question marks in their order; names of columns or tables can't
// be bound and belong in the SQL text. An empty list can mean no matching row, a failed query or
// no connection, and of these the last leaves a warning.
QList<QStringList> ProgramSession::clusterRows(const QString& sql, const QVariantList& values) const
{
    Testing::PeerDatabase database(clusterDatabase());
    QList<QStringList> result;
    if (!database.error().isEmpty()) {
        qWarning().noquote() << "the cluster's database:" << database.error();
        return result;
    }
    // Declared after the database, so that the query is destroyed before the connection it uses.
    QSqlQuery query(database.db());
    query.prepare(sql);
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        return result;
    while (query.next()) {
        QStringList columns;
        // Every column becomes text, and NULL becomes an empty string.
        for (int column = 0; column < query.record().count(); ++column)
            columns.append(query.value(column).toString());
        result.append(columns);
    }
    return result;
}

// Looks directly in the session's folder, not in the folders below it, and gives absolute paths.
QStringList ProgramSession::interchangeFiles() const
{
    QStringList found;
    const QDir folder(filePath(QString()));
    for (const QFileInfo& file :
         folder.entryInfoList({QStringLiteral("*.xml"), QStringLiteral("*.fcpxml")}, QDir::Files))
        found.append(file.absoluteFilePath());
    return found;
}

// Finds the settings by their place in the cluster's folder, where metadataHost() goes through
// XDG_CONFIG_HOME.
QString ProgramSession::filesHost() const
{
    const QSettings settings(filePath(QStringLiteral("cluster/config/Corvanel/Rizive.ini")), QSettings::IniFormat);
    return settings.value(QStringLiteral("files_http-host")).toString();
}

// A server that gives no good answer yields one entry that says so, so that a check for an empty
// list doesn't pass because the server is down.
QStringList ProgramSession::storedIngestJobIds() const
{
    const QString settings
        = m_environment.value(QStringLiteral("XDG_CONFIG_HOME")) + QStringLiteral("/Corvanel/Rizive.ini");
    const QString host = QSettings(settings, QSettings::IniFormat).value(QStringLiteral("ingest-host")).toString();
    QString body;
    // With -f an HTTP error ends curl with a code other than 0. With -s it prints no progress,
    // which would otherwise land in the body, since runTool() merges the two output channels.
    if (runTool(QStringLiteral("curl"), {QStringLiteral("-sf"), host + QStringLiteral("/ingest/jobs")}, m_environment,
                &body, 10000)
        != 0)
        return {QStringLiteral("(no answer)")};
    QStringList ids;
    for (const QJsonValue& id : QJsonDocument::fromJson(body.toUtf8()).array())
        ids.append(id.toString());
    return ids;
}

QImage ProgramSession::fetchedPicture(const QString& url) const
{
    const QString path = filePath(QStringLiteral("fetched.png"));
    // Removes the picture of an earlier call, so that what is loaded below comes from this one.
    QFile::remove(path);
    if (runTool(QStringLiteral("curl"), {QStringLiteral("-sf"), QStringLiteral("-o"), path, url}, m_environment,
                nullptr, 10000)
        != 0)
        return QImage();
    // Loaded into memory here, so the next call may replace the file. Data that is no picture
    // gives a null image, as a failed fetch does.
    return QImage(path);
}

// The path is put behind the host as it stands. A failed request gives an empty document, for
// which isObject() is false.
QJsonDocument ProgramSession::storedJson(const QString& path) const
{
    QString body;
    const int code = runTool(QStringLiteral("curl"),
                             {QStringLiteral("-sf"), QStringLiteral("-H"), QStringLiteral("Accept: application/json"),
                              metadataHost() + path},
                             m_environment, &body, 10000);
    return code == 0 ? QJsonDocument::fromJson(body.toUtf8()) : QJsonDocument();
}

// Asks for each id from 1 to lastId in a request of its own and leaves out those without an
// object. With lastId 3 and no object 2, the map has the keys 1 and 3.
QMap<int, QJsonObject> ProgramSession::storedObjects(const QString& collection, int lastId) const
{
    QMap<int, QJsonObject> objects;
    for (int id = 1; id <= lastId; ++id) {
        const QJsonDocument object = storedJson(QStringLiteral("%1/%2").arg(collection).arg(id));
        if (object.isObject())
            objects.insert(id, object.object());
    }
    return objects;
}

// Xvfb takes its display number by its lock file in the machine's /tmp, which every X server on the
// machine sees: chosen by -displayfd it would be the first number whose listening sockets are free, and
// those of a network namespace of the test's own are always free, so that every session there would be
// ":0", and a test that looks for the processes of its display by their DISPLAY would find the others'.
// The numbers are taken at random far above those that -displayfd and scripts/test choose. Without
// -noreset the server starts over whenever its last client leaves (a probe here, or one of the test's
// xdotool calls), so that the program's own connection could meet the server between two lives.
bool ProgramSession::startDisplay()
{
    // Separate channels let the warning below quote the server's error output alone.
    m_display.setProcessChannelMode(QProcess::SeparateChannels);
    const int first = QRandomGenerator::global()->bounded(800);
    for (int attempt = 0; attempt < 40; ++attempt) {
        // The numbers run from 200 to 999 and wrap round: with first at 795, the attempt 7 gives
        // 200 + 802 % 800 = 202. At most 40 numbers are tried.
        const int number = 200 + (first + attempt) % 800;
        const QString lockFile = QStringLiteral("/tmp/.X%1-lock").arg(number);
        // A quick way past numbers plainly in use. Another server can still take the number after
        // this look, which is why ours() has the last word.
        if (QFileInfo::exists(lockFile) || QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
            continue;
        m_display.start(QStringLiteral("Xvfb"),
                        {QStringLiteral(":%1").arg(number), QStringLiteral("-noreset"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("1280x1024x24")});
        if (!m_display.waitForStarted(5000))
            return false;
        // Set before the probe, because xdotool() finds the server through it. A later attempt
        // overwrites it.
        m_environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(number));
        // Ours once it answers and its lock file names it; another server that took the number first
        // makes it quit.
        const auto ours = [&] {
            // The lock file holds the server's process id padded with blanks, hence the trimming.
            QFile lock(lockFile);
            return lock.open(QIODevice::ReadOnly) && lock.readAll().trimmed().toLongLong() == m_display.processId();
        };
        bool serving = false;
        waitFor(
            [&] {
                // Returning true ends the wait early when the server has quit; serving stays
                // false, and the loop goes on to the next number.
                if (m_display.state() != QProcess::Running)
                    return true;
                // An answer alone could come from another server on that number, so the lock must
                // name ours. The state is looked at last, as the server may quit during the probe.
                serving = xdotool({QStringLiteral("getdisplaygeometry")}) == 0 && ours()
                    && m_display.state() == QProcess::Running;
                return serving;
            },
            30000);
        if (serving)
            return true;
        // A server that still runs after 30 s without serving is a trouble that another number
        // wouldn't cure, so the search stops here.
        if (m_display.state() != QProcess::NotRunning) {
            qWarning().noquote() << "Xvfb on" << m_environment.value(QStringLiteral("DISPLAY"))
                                 << "serves no client:" << m_display.readAllStandardError().right(2000);
            return false;
        }
    }
    qWarning() << "no free X display number for Xvfb";
    return false;
}

// The environment is built in layers, each overwriting the one before: the session's, the settings
// made here, m_programEnvironment, then the additions. So a test that sets ALSOFT_DRIVERS in
// either of the last two replaces the silent output chosen here.
bool ProgramSession::startAndLogIn(const QProcessEnvironment& additions, SessionBus bus)
{
    QProcessEnvironment environment = m_environment;
    environment.insert(QStringLiteral("HOME"), m_folder.path());
    environment.insert(QStringLiteral("TMPDIR"), m_folder.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_folder.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    if (bus == SessionBus::Inherited) {
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS")));
    } else {
        // Removing the address isn't enough, as D-Bus libraries also look for a bus in the runtime
        // folder. The program therefore gets an empty one of its own, open to its owner alone as
        // the XDG rules for that folder ask.
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        const QString runtime = m_folder.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    }
    // A test machine has no sound card: sound goes to the audio library's silent output.
    environment.insert(QStringLiteral("ALSOFT_DRIVERS"), QStringLiteral("null"));
    for (const QString& name : m_programEnvironment.keys())
        environment.insert(name, m_programEnvironment.value(name));
    for (const QString& name : additions.keys())
        environment.insert(name, additions.value(name));
    m_program.setProcessEnvironment(environment);
    m_program.setProcessChannelMode(QProcess::ForwardedChannels);
    // A program that crashes leaves its core in the session's folder for the failure's stacks.
    m_program.setWorkingDirectory(m_folder.path());
    // The shell lifts the core size limit and then becomes the program by exec, so m_program's
    // process id and the signals sent to it are the program's. The program's path is $0 and the
    // arguments are "$@", which need no quoting of their own.
    m_program.start(QStringLiteral("/bin/sh"),
                    QStringList{QStringLiteral("-c"),
                                QStringLiteral("ulimit -c unlimited 2>/dev/null; exec \"$0\" \"$@\""),
                                QStringLiteral(RIZIVE_PROGRAM)}
                        + m_arguments);
    if (!m_program.waitForStarted(10000)) {
        QTest::qFail("the program did not start", __FILE__, __LINE__);
        return false;
    }

    QString window;
    if (!waitFor(
            [&] {
                window.clear();
                // Only once it shows: focusing a window that is not mapped yet fails.
                return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                QStringLiteral("^Login - QUARN Rizive$")},
                               &window)
                    == 0
                    && !window.trimmed().isEmpty();
            },
            60000)) {
        QTest::qFail("no login dialog", __FILE__, __LINE__);
        return false;
    }
    window = window.trimmed().split(QLatin1Char('\n')).constFirst();
    // A test's own step at the dialog runs here, while it shows and before a key is typed into it.
    if (m_atLoginDialog)
        m_atLoginDialog();
    // The dialog opens with the focus in the user name: its text is replaced, Tab moves on to the
    // password, and Return logs in.
    bool typed = xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}) == 0;
    QTest::qWait(1000);
    // Both fields get the same text. Selecting all and deleting first clears what a field may
    // already hold. Tab follows the first field alone, and after a failed step nothing more is
    // typed.
    for (int field = 0; field < 2 && typed; ++field) {
        typed = xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+a"),
                         QStringLiteral("BackSpace")})
                == 0
            && xdotool(
                   {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"), QStringLiteral("demo")})
                == 0;
        if (field == 0 && typed)
            typed = xdotool({QStringLiteral("key"), QStringLiteral("Tab")}) == 0;
    }
    if (!typed || xdotool({QStringLiteral("key"), QStringLiteral("Return")}) != 0) {
        QTest::qFail("xdotool could not type the login", __FILE__, __LINE__);
        return false;
    }

    // Logged in once the window that names the user is up.
    if (!waitFor(
            [&] { return logLines().join(QLatin1Char('\n')).contains(QLatin1String("StartUp: databases available")); },
            60000)) {
        // The last 40 lines of the log serve as the reason; qMax() keeps the start at 0 for a
        // shorter log.
        QTest::qFail(qPrintable(logLines().mid(qMax(0, logLines().size() - 40)).join(QLatin1Char('\n'))), __FILE__,
                     __LINE__);
        return false;
    }
    return true;
}

// Gives three pairs, each the option followed by the path of one card's folder, as separate
// arguments.
QStringList ProgramSession::demoCardArguments() const
{
    QStringList arguments;
    for (const char* card : {"demo", "demo-p2a", "demo-p2b"})
        arguments << QStringLiteral("--fakedevices")
                  << filePath(QStringLiteral("cluster/cards/")) + QLatin1String(card);
    return arguments;
}

// The state is asked first, because exit status and code mean something only once the program has
// ended. A program that had to be killed by stopProgram() reads as killed or crashed as well.
QString ProgramSession::programEnd() const
{
    if (m_program.state() != QProcess::NotRunning)
        return QStringLiteral("running");
    if (m_program.exitStatus() == QProcess::CrashExit)
        return QStringLiteral("killed or crashed at %1: %2")
            .arg(m_programEndedAt.toString(Qt::ISODateWithMs), m_program.errorString());
    return QStringLiteral("ended at %1 with exit code %2")
        .arg(m_programEndedAt.toString(Qt::ISODateWithMs))
        .arg(m_program.exitCode());
}

// Each core is read once and then deleted, so a second call returns only the stacks of crashes
// since the first.
QString ProgramSession::crashStacks()
{
    QString stacks;
    const QDir folder(m_folder.path());
    // The kernel may add a suffix such as the process id to the name, so both forms are looked for
    // in the folder the program was started in.
    for (const QString& core : folder.entryList({QStringLiteral("core"), QStringLiteral("core.*")}, QDir::Files)) {
        QString output;
        runTool(QStringLiteral("gdb"),
                {QStringLiteral("-batch"), QStringLiteral("-ex"), QStringLiteral("thread apply all bt"),
                 QStringLiteral(RIZIVE_PROGRAM), folder.filePath(core)},
                m_environment, &output, 120000);
        stacks += output;
        // Hundreds of megabytes, of no use once read.
        QFile::remove(folder.filePath(core));
    }
    return stacks;
}

// True when the program is not running already or ends by itself within 30 s of being asked,
// whatever its exit code. False when a signal ended it or it had to be killed, so a hang at
// quitting fails the test that checks this.
bool ProgramSession::stopProgram()
{
    if (m_program.state() == QProcess::NotRunning)
        return true;
    m_program.terminate();
    if (m_program.waitForFinished(30000))
        return m_program.exitStatus() == QProcess::NormalExit;
    m_program.kill();
    m_program.waitForFinished();
    return false;
}

} // namespace AppTest
