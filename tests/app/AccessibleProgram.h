#pragma once

#include "ProgramSession.h"
#include "testing/a11y/AccessibleTree.h"

#include <QtCore/QPoint>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QRect>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>

#include <functional>
#include <memory>

namespace AppTest {

// The roles of the controls a user presses, chooses or types into.
const QStringList& pressedRoles();
// Fails the test when a control of the mode's window lies outside where it should ("off the screen"),
// each such control a line of the log; true when none does.
bool expectNoneOutside(const QString& mode, const QString& where, const QStringList& outside);

// The program of a session read as assistive technologies read it (AT-SPI, on a session bus of the
// test's own) and worked with the mouse and keys (xdotool). With RIZIVE_PANEL_SHOTS set, screenshot()
// also saves its pictures there.
class AccessibleProgram
{
public:
    explicit AccessibleProgram(ProgramSession& session);
    ~AccessibleProgram();
    AccessibleProgram(const AccessibleProgram&) = delete;
    AccessibleProgram& operator=(const AccessibleProgram&) = delete;

    // Starts the session bus and connects to it; false (the test failed) when that did not work.
    bool startBus();
    // Starts the program on the bus with the logging rules (QT_LOGGING_RULES) added, logs the demo user
    // in and finds the main window in the tree; false (the test failed) when that did not happen. With
    // atLoginDialog, that runs once the login dialog is on the bus (program() then holds it), before the
    // login is typed.
    bool startProgram(const QString& loggingRules = QString(), const std::function<void()>& atLoginDialog = {});
    // Ends the program, the connection to the bus and the bus.
    void stop();
    // After a failure: keeps the session's folder with a picture of the screen, the program's stacks
    // and its accessibility tree.
    void keepFailure();

    Testing::AccessibleTree& tree() const { return *m_tree; }
    const Testing::AccessibleObject& program() const { return m_program; }
    // The tree under `from` as indented role and name lines, with the first rows of its tables.
    QString describe(const Testing::AccessibleObject& from, int depth = 0) const;

    // Saves what the screen shows as <name>.png in the session's folder and answers it.
    QImage screenshot(const QString& name) const;
    // Clicks the middle of the place with the mouse button (1 the left, 3 the right).
    bool click(const QRect& place, int times = 1, int button = 1) const;
    // Presses the left button at one place, moves to the other in steps and lets go there, as a user drags
    // a dock's edge or a row.
    bool drag(const QPoint& from, const QPoint& to) const;
    // The same drag, held at its end (the pointer nudged, as a hand rests) until the condition holds or
    // ten seconds passed, then let go; false when the condition did not come to hold.
    bool drag(const QPoint& from, const QPoint& to, const std::function<bool()>& whileHeld) const;
    bool keys(const QStringList& names) const;
    // Types the text into the focused widget.
    bool type(const QString& text) const;
    // Clicks the part of the cell that its table shows; false when it shows none of it.
    bool clickCell(const Testing::AccessibleObject& table, int row, int column, int times = 1, int button = 1) const;

    // Clicks the middle of the part of the object that shows; false when none of it shows.
    bool click(const Testing::AccessibleObject& object, int times = 1) const;

    // The first showing control of the role (of any role when the role is empty) whose accessible name
    // is the name, as a screen reader says it ("Play", "Channel 1"); null when none shows within the
    // time. Roles are AT-SPI's: "push button", "check box" (a checkable button), "page tab", "text", …
    Testing::AccessibleObject waitForControl(const QString& role, const QString& name, int timeoutMs = 20000) const;
    // The object's AT-SPI states ("checked", "pressed", "enabled", "focused", …).
    QStringList states(const Testing::AccessibleObject& object) const;
    bool isChecked(const Testing::AccessibleObject& object) const;
    // Waits until the object is in the state, or with `in` false out of it; false when it did not come
    // to be within the time.
    bool waitForState(const Testing::AccessibleObject& object, const QString& state, bool in = true,
                      int timeoutMs = 20000) const;

    // The showing controls a user works below `from` (buttons, boxes, fields, tabs, sliders, views) that a
    // screen reader cannot say in full: without a name of a word ("..." is none) or without a tool tip, each
    // as a line with what it lacks, its role, place and the names of the objects around it.
    QStringList unsaidControls(const Testing::AccessibleObject& from) const;
    // Saves the screen as "<view>.png" and fails the test, each unsaid control listed in the log, when a
    // showing control below `from` (the whole program when null) is unsaid; true when all are said.
    bool expectControlsSaid(const QString& view, const Testing::AccessibleObject& from = {}) const;

    // The showing window of the program of the role ("dialog", "frame"; any when empty) and the title; null
    // when none shows within the time.
    Testing::AccessibleObject waitForWindow(const QString& role, const QString& title, int timeoutMs = 20000) const;
    // Waits until no showing window of the program has the role (any when empty) and the title; false when
    // one still does.
    bool waitForWindowGone(const QString& role, const QString& title, int timeoutMs = 20000) const;
    // Chooses the items of the open menu and its submenus by their names, clicking each as a user does
    // (the menu is found by the item Down focuses: a popup is no window of the program's tree); false when
    // one does not show.
    bool chooseMenu(const QStringList& path) const;
    // Drags the files from a drag source of the test's own (testing/drag) onto the place, as a user drags
    // them from a file manager; false when the drag did not run to its end.
    bool dragFiles(const QStringList& paths, const QRect& target) const;
    // Presses the left button on the row, moves away in steps as a drag out of the window does and waits
    // there until the condition holds (the drag has asked for its files by then), with a screenshot "drag-"
    // and the row's name; then lets go outside any drop target and ends the drag. False when the row did
    // not show or the condition did not come within a minute.
    bool dragRowOut(const QString& row, const std::function<bool()>& condition) const;

    // The same drag as a user makes it over views that select on a press: held a moment at its start, then
    // moved in twelve steps and let go.
    bool dragInSteps(const QPoint& from, const QPoint& to) const;
    // Opens the card whose row on the Devices page (File Ingest mode) reads cardRow and answers the row of
    // its clip once the card's pictures are in and the rows settled; empty when a step found nothing.
    QRect showCardClip(const QString& cardRow, const QString& clip) const;
    // The Queue page's table once it shows (with rows when withRows); its headers are padded to their
    // columns' widths. Null when none shows.
    Testing::AccessibleObject queueTable(bool withRows = false) const;
    // Drags the row (dragInSteps) onto the Queue page, which shows its table below its tab; false when
    // there is no Queue tab or the drag failed.
    bool dragOntoQueue(const QRect& row) const;
    // Types the text over what the field that its label names holds, as a user does: a click into it, all
    // of it chosen, the text, Return. False when there is no such field.
    bool replaceField(const QString& label, const QString& text) const;
    // Ingest's button of channel 1, and whether it says the channel records.
    Testing::AccessibleObject channelButton() const;
    bool isRecording() const;
    // Closes the "Not saved" box, with its button, when it shows; its text, empty when none showed in the time.
    QString closeNotSaved(int timeoutMs) const;
    // Opens the demo clip (openDemoClip) and the logging pane over it (F8); false when either failed.
    bool openLogging(const QString& clip) const;
    // The logging pane's list of log entries once it shows with rows; null when it does not within the time.
    Testing::AccessibleObject waitForLogList(int timeoutMs = 20000) const;
    // The rows of that list; 0 while it shows none.
    int logRows(int timeoutMs = 2000) const;

    // Where the showing objects of the role that the test accepts are, left to right.
    QList<QRect> placesOf(const QString& role, const std::function<bool(const QRect&)>& accepted) const;
    // The first showing table with rows whose column headers include these; null when none shows within
    // the time.
    Testing::AccessibleObject waitForTable(const QStringList& headers, int timeoutMs = 20000) const;
    // The column of the table whose header reads the text; -1 when it has none.
    int columnOf(const Testing::AccessibleObject& table, const QString& header) const;
    // The text of the row's cell in the column of the header; empty when the table has no such column.
    QString cellText(const Testing::AccessibleObject& table, int row, const QString& header) const;
    // Shows the page of the tab of the name, pressing the tab as a keyboard user does (the tab bar may
    // have scrolled it out of sight); false when no such tab comes up within 30 s.
    bool choosePage(const QString& name) const;
    // The place of the first showing row of a tree or table whose first or second cell reads the text;
    // empty when none shows within the time.
    QRect waitForRow(const QString& text, int timeoutMs = 20000) const;
    // That row's cell itself, whose description says what its pictures show (a clip's status, a
    // sequence's lock); null when none shows within the time.
    Testing::AccessibleObject waitForCell(const QString& text, int timeoutMs = 20000) const;
    // Opens the branch of a tree whose first or second cell reads the text, as a keyboard user does (the
    // row chosen, then "+"); false when no such row shows.
    bool expandRow(const QString& text) const;
    // The row of the demo clip of the name in the asset view, as a user comes to it: the "Demo media" space
    // of the Media Spaces page (its branch under the local media spaces opened) chosen; empty when it does
    // not show.
    QRect showDemoMediaRow(const QString& name) const;
    // Opens the demo clip of the name in the player, as a user does: its row shown (showDemoMediaRow),
    // then double-clicked; false when the window's log does not show it opened (the program must log the
    // window's routing steps: "browser.shell.window.debug=true").
    bool openDemoClip(const QString& name) const;
    // Opens the demo project's stored sequence of the name from the Projects page ("Edits" opened, the
    // sequence chosen, Return); false when a step found nothing to work.
    bool openDemoSequence(const QString& name) const;
    // Makes the dock of the tray ("Asset Details") taller by its edge, so that a few rows of its tables show;
    // nothing when it is tall already.
    void growTray() const;
    // The showing time strip of the player, whose name says its times ("In 10:00:00:00, Duration ...,
    // Out ..., Current ..."); null when none shows within the time.
    Testing::AccessibleObject waitForTimeStrip(int timeoutMs = 20000) const;
    // Opens the editor of the time strip's current time with a click on it, as a user does: the current
    // time is the strip's last, at its right; false when no click opened it.
    bool openCurrentTimeEditor(const Testing::AccessibleObject& strip) const;
    // One time of the strip as it reads now, by its label ("In", "Duration", "Out", "Current"); empty
    // when the strip has none.
    QString stripTime(const Testing::AccessibleObject& strip, const QString& label) const;
    // The first showing object of the role whose name or text matches; null when none shows within the
    // time.
    Testing::AccessibleObject waitForObject(const QString& role, const QRegularExpression& pattern,
                                            int timeoutMs = 20000) const;
    // Types the text into the field that its label names (the label's whole text, "Scene:"), as a user
    // does: a click into it, the text, Return. False when there is no such field.
    bool fillField(const QString& label, const QString& text) const;
    // The showing window of the program whose name is the title (a message box over the main window);
    // null when none shows within the time.
    Testing::AccessibleObject waitForWindow(const QString& title, int timeoutMs = 20000) const;
    // The texts of the window's labels, one a line.
    QString labelTexts(const Testing::AccessibleObject& window) const;

private:
    // Moves the pointer there and waits until it is there.
    bool moveTo(const QPoint& at) const;
    // Presses the left button there.
    bool pressAt(const QPoint& at) const;

    ProgramSession& m_session;
    ChildProcess m_bus;
    QString m_busAddress;
    std::unique_ptr<Testing::AccessibleTree> m_tree;
    Testing::AccessibleObject m_program;
};

} // namespace AppTest
