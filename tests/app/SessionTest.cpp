/*
 * Starts the session first, then the accessibility bus, then the program, and tears down in
 * reverse. startBus dereferences m_session and startProgramOnBus uses m_program, so neither may
 * run before its predecessor.
 */
#include "SessionTest.h"

#include "testing/cluster/KeyringDaemon.h"

#include <QtTest/QTest>

namespace AppTest {

bool SessionTest::startSession()
{
    m_session = std::make_unique<ProgramSession>();
    return m_session->start();
}

bool SessionTest::startBus()
{
    m_program = std::make_unique<AccessibleProgram>(*m_session);
    return m_program->startBus();
}

bool SessionTest::startProgramOnBus(const QString& loggingRules, const std::function<void()>& atLoginDialog)
{
    const bool started = m_program->startProgram(loggingRules, atLoginDialog);
    if (!started)
        m_program->keepFailure();
    return started;
}

bool SessionTest::startRoutingSession(Keyring keyring)
{
    // The chain stops at the first step that fails. With Keyring::None the shared daemon is not
    // even asked for.
    return startSession() && (keyring == Keyring::None || Testing::KeyringDaemon::shared()) && startBus()
        && startProgramOnBus(QStringLiteral("browser.shell.window.debug=true"));
}

void SessionTest::cleanupTestCase()
{
    m_program.reset();
    m_session.reset();
}

void SessionTest::cleanup()
{
    if (!QTest::currentTestFailed())
        return;
    if (m_program)
        m_program->keepFailure();
    else if (m_session)
        m_session->keepFolder();
}

} // namespace AppTest
