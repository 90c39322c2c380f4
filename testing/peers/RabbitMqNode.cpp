#include "testing/peers/RabbitMqNode.h"

#include "testing/peers/PeersScripts.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QDir>
#include <QtCore/QIODevice>
#include <QtTest/QTest>

namespace Testing {

namespace {

const int rabbitMqNodeStepTimeoutMs = 180000;

} // namespace

class RabbitMqNode::Impl
{
public:
    bool run(const QString& command);
    bool readAddress();

    QTemporaryDir folder{QDir::tempPath() + QStringLiteral("/rizive-node.XXXXXX")};
    PeerAddress address;
    bool running = false;
};

bool RabbitMqNode::Impl::run(const QString& command)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral(RIZIVE_PEERS_DIR "/rabbitmq-node"), {command, folder.path()});
    const bool finished
        = QTest::qWaitFor([&] { return script.state() == QProcess::NotRunning; }, rabbitMqNodeStepTimeoutMs);
    if (!finished) {
        qWarning() << "RabbitMqNode:" << command << "did not finish within" << rabbitMqNodeStepTimeoutMs << "ms";
        script.kill();
        script.waitForFinished(5000);
        return false;
    }
    if (script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
        qWarning().noquote() << "RabbitMqNode:" << command << "failed:" << script.readAll();
        return false;
    }
    return true;
}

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
    if (d->running)
        stop();
}

bool RabbitMqNode::start()
{
    if (!d->folder.isValid() || !d->run(QStringLiteral("start")))
        return false;
    d->running = true;
    return d->readAddress();
}

bool RabbitMqNode::stop()
{
    d->running = false;
    return d->run(QStringLiteral("stop"));
}

bool RabbitMqNode::resume()
{
    d->running = true;
    return d->run(QStringLiteral("resume"));
}

PeerAddress RabbitMqNode::address() const
{
    return d->address;
}

} // namespace Testing
