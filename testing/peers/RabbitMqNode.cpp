/*
 * Drives a broker through an outside script, one process for each start, stop or resume, with a
 * temporary folder as the script's second argument. launch() begins a step and finish() waits for
 * it while events are handled; a successful start is followed by reading the address from the
 * folder's env file. The running flag and the pending start tell the destructor what is left to
 * wait for and to stop.
 */
#include "testing/peers/RabbitMqNode.h"

#include "testing/peers/PeersScripts.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

namespace Testing {

namespace {

// Three minutes for each step, after which its script is killed.
const int rabbitMqNodeStepTimeoutMs = 180000;

} // namespace

class RabbitMqNode::Impl
{
public:
    std::unique_ptr<QProcess> launch(const QString& command);
    bool finish(QProcess& script, const QString& command);
    // The temporary pointer from launch() lives until the end of the full expression, so the
    // process exists for as long as finish() uses it.
    bool run(const QString& command) { return finish(*launch(command), command); }
    bool readAddress();

    // Removed with its contents when the object goes, so the destructor has to stop the server
    // before its members are destroyed.
    QTemporaryDir folder{QDir::tempPath() + QStringLiteral("/rizive-node.XXXXXX")};
    PeerAddress address;
    bool running = false;
    // A start begun by beginStart() that nobody has waited for yet.
    std::unique_ptr<QProcess> pendingStart;
};

std::unique_ptr<QProcess> RabbitMqNode::Impl::launch(const QString& command)
{
    auto script = std::make_unique<QProcess>();
    // Puts the error output into the same stream, so that readAll() in finish() reports both.
    script->setProcessChannelMode(QProcess::MergedChannels);
    script->start(QStringLiteral(RIZIVE_PEERS_DIR "/rabbitmq-node"), {command, folder.path()});
    return script;
}

bool RabbitMqNode::Impl::finish(QProcess& script, const QString& command)
{
    const bool finished
        = QTest::qWaitFor([&] { return script.state() == QProcess::NotRunning; }, rabbitMqNodeStepTimeoutMs);
    if (!finished) {
        qWarning() << "RabbitMqNode:" << command << "did not finish within" << rabbitMqNodeStepTimeoutMs << "ms";
        script.kill();
        // Waits for the killed process to end, as kill() itself returns at once.
        script.waitForFinished(5000);
        return false;
    }
    if (script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
        qWarning().noquote() << "RabbitMqNode:" << command << "failed:" << script.readAll();
        return false;
    }
    return true;
}

// Takes the lines with the expected prefix and ignores the rest: "export
// RIZIVE_TEST_AMQP_PORT=5673" gives the name PORT and the value 5673. The split is at the first
// equals sign, so a password may contain more of them. False when the file cannot be opened or the
// host or port is missing.
bool RabbitMqNode::Impl::readAddress()
{
    QFile env(folder.filePath(QStringLiteral("env")));
    if (!env.open(QIODevice::ReadOnly))
        return false;
    const QByteArray prefix("export RIZIVE_TEST_AMQP_");
    const QList<QByteArray> lines = env.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const int equals = line.indexOf('=');
        if (!line.startsWith(prefix) || equals < 0)
            continue;
        const QByteArray name = line.mid(prefix.size(), equals - prefix.size());
        const QString value = QString::fromUtf8(line.mid(equals + 1));
        if (name == "HOST")
            address.host = value;
        else if (name == "PORT")
            address.port = quint16(value.toUInt());
        else if (name == "USER")
            address.user = value;
        else if (name == "PASSWORD")
            address.password = value;
    }
    return address.isValid();
}

RabbitMqNode::RabbitMqNode()
    : d(std::make_unique<Impl>())
{}

RabbitMqNode::~RabbitMqNode()
{
    // A start nobody waited for is finished first. Destroying its QProcess would kill the script
    // halfway, and the running flag that leads to the stop below would never be set.
    if (d->pendingStart)
        start();
    if (d->running)
        stop();
}

void RabbitMqNode::beginStart()
{
    // A second call while a start is pending does nothing.
    if (d->folder.isValid() && !d->pendingStart)
        d->pendingStart = d->launch(QStringLiteral("start"));
}

bool RabbitMqNode::start()
{
    if (!d->folder.isValid())
        return false;
    // Takes over the pending start or launches a new one. The move leaves pendingStart null, so
    // the destructor does not wait for it again.
    const std::unique_ptr<QProcess> script
        = d->pendingStart ? std::move(d->pendingStart) : d->launch(QStringLiteral("start"));
    if (!d->finish(*script, QStringLiteral("start")))
        return false;
    // Set before the address is read, so that the destructor stops the server even when the env
    // file is no use.
    d->running = true;
    return d->readAddress();
}

bool RabbitMqNode::stop()
{
    // Cleared whether or not the script succeeds, so the destructor does not try a failed stop
    // again.
    d->running = false;
    return d->run(QStringLiteral("stop"));
}

bool RabbitMqNode::resume()
{
    // Set before the script runs, so the destructor stops the server even after a resume that
    // reported failure.
    d->running = true;
    return d->run(QStringLiteral("resume"));
}

PeerAddress RabbitMqNode::address() const
{
    return d->address;
}

} // namespace Testing
