#pragma once

#include "ProgramSession.h"
#include "testing/a11y/AccessibleTree.h"

#include <QtCore/QProcess>
#include <QtCore/QRect>
#include <QtCore/QStringList>
#include <QtGui/QImage>

#include <memory>

namespace AppTest {

// The widgets of the real program of a ProgramSession, read as assistive technologies read them (AT-SPI,
// on a session bus of the test's own) and worked with the mouse and keys (xdotool). With
// RIZIVE_PANEL_SHOTS set, every screenshot is also saved there.
class ProgramWidgets
{
public:
    explicit ProgramWidgets(ProgramSession& session);
    ~ProgramWidgets();

    // Starts the session bus and connects to its accessibility bus; false (the test failed) when not.
    bool start();
    // Starts the program with these additions (the bus and the accessibility switch are added), logs in
    // and waits for the main window and its accessibility tree; false (the test failed) when not.
    bool startProgram(const QProcessEnvironment& additions = QProcessEnvironment());

    Testing::AccessibleTree& tree() const { return *m_tree; }
    const Testing::AccessibleObject& program() const { return m_program; }

    // The objects' tree as text: roles, names, and the first rows of tables.
    QString describe(const Testing::AccessibleObject& from, int depth = 0) const;
    // What the screen shows, saved in the session's folder under the name.
    QImage screenshot(const QString& name) const;
    // After a failure: a screenshot, the program's stacks and its accessibility tree in the session's
    // folder, which is kept.
    void keepFailure() const;

    bool click(const QRect& place, int times = 1) const;
    bool keys(const QStringList& names) const;
    // Types the text into the focused widget.
    bool type(const QString& text) const;

    // The first showing table whose column headers are these; null when none shows within 20 s.
    Testing::AccessibleObject waitForTable(const QStringList& headers) const;
    // Shows the page of the tab of the name, pressing the tab as a keyboard user does; false when no
    // such tab comes up within 30 s.
    bool choosePage(const QString& name) const;
    // Clicks the part of the cell that its table shows; false when it shows none of it.
    bool clickCell(const Testing::AccessibleObject& table, int row, int column, int times = 1) const;
    // The place of the first showing row of a tree or table whose first or second cell reads the text.
    QRect waitForRow(const QString& text, int timeoutMs = 20000) const;

private:
    ProgramSession& m_session;
    QProcess m_bus;
    QString m_busAddress;
    std::unique_ptr<Testing::AccessibleTree> m_tree;
    Testing::AccessibleObject m_program;
};

} // namespace AppTest
