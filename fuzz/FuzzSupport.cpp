/*
 * Holds the process set-up that targets share, the table of targets by name and the reader that
 * cuts raw bytes into values. Registrations fill the table while static objects are constructed,
 * and findTarget looks names up afterwards. The reader moves one position forward through bytes it
 * does not own.
 */
#include "FuzzSupport.h"

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QLoggingCategory>

namespace {

void dropMessage(QtMsgType, const QMessageLogContext&, const QString&)
{}

} // namespace

// Set up once per process: a per-input application object or log line costs more than most inputs.
// Fatal messages still end the process after the handler.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Q_UNUSED(argc)
    Q_UNUSED(argv)
    qInstallMessageHandler(dropMessage);
    QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
    // QCoreApplication keeps a reference to argc and uses argv for its whole life, so these must
    // be static.
    static int appArgc = 1;
    static char appName[] = "fuzz";
    static char* appArgv[] = {appName, nullptr};
    // Never destroyed: inputs may leave objects that outlive a static destructor order.
    static auto* app = new QCoreApplication(appArgc, appArgv);
    Q_UNUSED(app)
    return 0;
}

namespace Fuzz {

namespace {

QHash<QByteArray, Target>& targets()
{
    // A local static is built on first use, so registrations in other source files can run in any
    // order.
    static QHash<QByteArray, Target> registered;
    return registered;
}

} // namespace

Target* findTarget(const char* name)
{
    const auto found = targets().find(name);
    return found == targets().end() ? nullptr : &found.value();
}

Registration::Registration(const char* name, TestOneInput testOneInput)
{
    // The two constructors may run in either order: whichever comes first creates the entry, with
    // the other pointer null.
    targets()[name].testOneInput = testOneInput;
}

Registration::Registration(const char* name, Initialize initialize)
{
    targets()[name].initialize = initialize;
}

QByteArray Input::field()
{
    const size_t start = m_at;
    while (m_at < m_size && m_data[m_at] != 0)
        ++m_at;
    const QByteArray text(reinterpret_cast<const char*>(m_data + start), int(m_at - start));
    if (m_at < m_size)
        ++m_at;
    return text;
}

QByteArray Input::rest()
{
    const size_t start = qMin(m_at, m_size);
    m_at = m_size;
    return QByteArray::fromRawData(reinterpret_cast<const char*>(m_data + start), int(m_size - start));
}

QList<QByteArray> Input::packets(int maxCount)
{
    const int count = 1 + choice(maxCount);
    QList<int> sizes;
    for (int i = 0; i < count; ++i)
        sizes.append(byte() << 8 | byte());
    const QByteArray bytes = rest();
    QList<QByteArray> packets;
    int at = 0;
    for (int i = 0; i < count; ++i) {
        // With sizes 4 and 100 for three packets over 10 bytes, the packets get 4, 6 and 0 bytes.
        const int size = i + 1 == count ? bytes.size() - at : qMin(sizes[i], bytes.size() - at);
        packets.append(QByteArray(bytes.constData() + at, size));
        at += size;
    }
    return packets;
}

} // namespace Fuzz
