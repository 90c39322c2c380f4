#pragma once

#include "AccessibleProgram.h"
#include "ProgramSession.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>

namespace AppTest {

// What every session test of the real program shares: its session (the stand-in cluster and the
// display), the program driven through the accessibility bus once one is started, and the end of the
// class and of each case. A failed case keeps the session's folder, with the program's traces and a
// screenshot once there is a program; the class's end stops the program, then the session.
class SessionTest : public QObject
{
    Q_OBJECT

protected:
    // Starts the session's cluster and display.
    bool startSession();
    // Starts the accessibility bus of the program to come.
    bool startBus();
    // Starts the program on the bus with the logging rules and logs in (AccessibleProgram::startProgram).
    // A failed start keeps its traces here: no cleanup follows a failed initTestCase.
    bool startProgramOnBus(const QString& loggingRules = QString(), const std::function<void()>& atLoginDialog = {});

    // Whether the program's session has the test program's shared keyring (Testing::KeyringDaemon).
    enum class Keyring { Shared, None };
    // Starts the session, the keyring, the bus and the program on it logging its window's routing steps
    // (by which openDemoClip knows a clip open): the start of the tests that work on demo clips.
    bool startRoutingSession(Keyring keyring = Keyring::Shared);

    std::unique_ptr<ProgramSession> m_session;
    std::unique_ptr<AccessibleProgram> m_program;

private slots:
    void cleanupTestCase();
    void cleanup();
};

} // namespace AppTest
