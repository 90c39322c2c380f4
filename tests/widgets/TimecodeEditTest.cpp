/*
 * Drives a TimecodeEdit through real key presses, pastes, focus changes and direct calls, then
 * compares its text, value and signals with expected timecodes. The table-driven tests take rows
 * of plain strings and numbers, turn rate names and colon-separated texts into media values with
 * two helpers, and set up the editor before acting on it. Tests that depend on focus share a small
 * window with a second field and must wait until it is active before sending keys. Signal spies
 * are attached after the starting value is set, so they count just what the tested action causes.
 */
#include "widgets/time/TimecodeEdit.h"

#include "testing/TestRegistry.h"

#include <QtCore/QLatin1Char>
#include <QtCore/QRegularExpression>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeySequence>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace TimecodeEditTests {

const Media::FrameRate pal(25, 1, false);
// Numerator, denominator and the drop-frame flag: 30000/1001 is about 29.97 frames a second,
// counted with frame numbers 00 to 29. The numbers 00 and 01 are skipped at the start of a minute
// unless the minute divides by ten.
const Media::FrameRate ntscDrop(30000, 1001, true);
// About 59.94 frames a second, numbered 00 to 59. Twice as many numbers are skipped as at 29.97,
// so 00 to 03 are absent at the start of a dropped minute.
const Media::FrameRate ntscDrop60(60000, 1001, true);

// Maps the "rate" column of the tables to a rate. The names must match exactly, and whatever is
// not one of the two drop-frame names gives 25 fps, so a row with a new rate needs its own branch
// here first.
Media::FrameRate rateNamed(const QString& name)
{
    if (name == QLatin1String("29.97 DF"))
        return ntscDrop;
    if (name == QLatin1String("59.94 DF"))
        return ntscDrop60;
    return pal;
}

// Splits at colons only and reads four parts by position, so the text must have the form
// "10:01:00:02". Shorthand such as "24", an empty string or a semicolon before the frames has to
// be dealt with by the caller, since at() requires an index that exists.
Media::Timecode timecodeOf(const QString& text, const Media::FrameRate& rate)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    return Media::Timecode(parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2).toInt(), parts.at(3).toInt(), rate);
}

// The editor with a second field to take the focus, shown and focused.
struct FocusedEdit
{
    // Declared before the two fields because members are constructed in this order and both take
    // this window as parent. The window also deletes them, so the raw pointers are valid only as
    // long as this struct lives.
    QWidget window;
    TimecodeEdit* edit = new TimecodeEdit(&window);
    QLineEdit* other = new QLineEdit(&window);

    FocusedEdit()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        // The focus request takes effect once the window is active, which may happen only after
        // the constructor has returned; ready() does the waiting.
        edit->setFocus(Qt::OtherFocusReason);
    }
    // Has to succeed before any key is sent or focus is checked, as a widget has the keyboard
    // focus only in an active window. Returns false if activation times out or the focus went
    // elsewhere.
    bool ready() { return QTest::qWaitForWindowActive(&window) && edit->hasFocus(); }
};

// Qt Test runs the private slots as tests, and a slot ending in "_data" supplies the rows for the
// slot it is named after. QFETCH looks a column up by name and type, so a renamed or retyped
// column must be changed in both slots.
class TimecodeEditTest : public QObject
{
    Q_OBJECT

private slots:
    // Fix-up brings typed frames within the rate, drop-frame numbers included.
    void fixup_data()
    {
        QTest::addColumn<QString>("rate");
        // The mode travels as a plain int and is cast back to TimecodeEdit::Mode in the test; the
        // rows with 1 are the duration ones.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("wraps");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("fixed");
        // Minute 1 is a dropped minute, so 10:01:00:00 is not a number of this rate and moves up
        // to the first that is, 02. The next two rows show the limits of the rule: minute 10 keeps
        // 00, and so does second 1 of minute 1.
        QTest::newRow("29.97 dropped minute") << "29.97 DF" << 0 << false << "10:01:00:00"
                                              << "10:01:00:02";
        QTest::newRow("29.97 tenth minute") << "29.97 DF" << 0 << false << "10:10:00:00"
                                            << "10:10:00:00";
        QTest::newRow("29.97 second 1 keeps 00") << "29.97 DF" << 0 << false << "10:01:01:00"
                                                 << "10:01:01:00";
        QTest::newRow("29.97 frame 1 clamps up") << "29.97 DF" << 0 << false << "10:01:00:01"
                                                 << "10:01:00:02";
        // With wrapping, a frame below the lowest one goes round to the highest: 01 lies under 02
        // and becomes 29, where the row above clamps it to 02.
        QTest::newRow("29.97 frame 1 wraps") << "29.97 DF" << 0 << true << "10:01:00:01"
                                             << "10:01:00:29";
        QTest::newRow("29.97 frame 30") << "29.97 DF" << 0 << false << "10:01:05:30"
                                        << "10:01:05:29";
        // The same text as in the first row, but a duration is a length and not a position, so 00
        // stays.
        QTest::newRow("29.97 duration drops nothing") << "29.97 DF" << 1 << false << "10:01:00:00"
                                                      << "10:01:00:00";
        QTest::newRow("59.94 dropped minute") << "59.94 DF" << 0 << false << "10:01:00:00"
                                              << "10:01:00:04";
        QTest::newRow("59.94 frame 59") << "59.94 DF" << 0 << false << "10:02:00:59"
                                        << "10:02:00:59";
        QTest::newRow("25 clamps 30") << "25" << 0 << false << "01:00:00:30"
                                      << "01:00:00:24";
        QTest::newRow("25 wraps 30") << "25" << 0 << true << "01:00:00:30"
                                     << "01:00:00:00";
        QTest::newRow("25 keeps 24") << "25" << 0 << false << "01:00:00:24"
                                     << "01:00:00:24";
        // 999 counts as a step below zero, not as a frame that is too high. It therefore ends at
        // the opposite limit from the 30 above: 00 when clamped, 24 when wrapped.
        QTest::newRow("25 stepped below 0") << "25" << 0 << false << "01:00:00:999"
                                            << "01:00:00:00";
        QTest::newRow("25 stepped below 0 wraps") << "25" << 0 << true << "01:00:00:999"
                                                  << "01:00:00:24";
    }
    void fixup()
    {
        QFETCH(QString, rate);
        QFETCH(int, mode);
        QFETCH(bool, wraps);
        QFETCH(QString, typed);
        QFETCH(QString, fixed);
        TimecodeEdit edit;
        edit.setMode(TimecodeEdit::Mode(mode));
        edit.setWrapping(wraps);
        // A timecode built from the rate alone is enough to give the editor the rate that the
        // fix-up works with.
        edit.setTimecode(Media::Timecode(rateNamed(rate)));
        QString text = typed;
        // The text is corrected in place, and the editor's own value has to follow it, which is
        // why both are compared below.
        edit.fixup(text);
        QCOMPARE(text, fixed);
        QCOMPARE(edit.timecode(), timecodeOf(fixed, rateNamed(rate)));
        // A text that is not four sections is left to the time edit.
        QString other = QStringLiteral("10:00");
        int pos = 0;
        QCOMPARE(edit.validate(other, pos), QValidator::Invalid);
    }

    // Stepping a section with the keys: the frames stay within the rate; in DURATION mode the hours
    // step into and out of the full day.
    void stepping_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("wraps");
        QTest::addColumn<QString>("start"); // "24" for the full day
        // Sections count from 0 for the hours to 3 for the frames.
        QTest::addColumn<int>("section");
        // The sign picks the key and the size the number of presses: -8 is eight times Down.
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("shown"); // "24" for the full day, else the timecode
        QTest::newRow("25 frames up clamps") << "25" << 0 << false << "10:00:00:24" << 3 << 1 << "10:00:00:24";
        QTest::newRow("25 frames up wraps") << "25" << 0 << true << "10:00:00:24" << 3 << 1 << "10:00:00:00";
        QTest::newRow("25 frames down wraps") << "25" << 0 << true << "10:00:00:00" << 3 << -1 << "10:00:00:24";
        QTest::newRow("25 frames down stops") << "25" << 0 << false << "10:00:00:00" << 3 << -1 << "10:00:00:00";
        QTest::newRow("25 seconds up") << "25" << 0 << false << "10:00:05:12" << 2 << 3 << "10:00:08:12";
        // One minute up from 10:00:00:00 would give 10:01:00:00, which this rate lacks, so the
        // frames move to 02 along with the minute.
        QTest::newRow("29.97 minutes onto a dropped minute")
            << "29.97 DF" << 0 << false << "10:00:00:00" << 1 << 1 << "10:01:00:02";
        // 02 is the lowest frame here, so Down has nowhere to go without wrapping; with it, the
        // next row goes to 29.
        QTest::newRow("29.97 frames down at dropped minute")
            << "29.97 DF" << 0 << false << "10:01:00:02" << 3 << -1 << "10:01:00:02";
        QTest::newRow("29.97 frames down wraps")
            << "29.97 DF" << 0 << true << "10:01:00:02" << 3 << -1 << "10:01:00:29";
        // Eight presses go from minute 9 to minute 1, again a dropped minute, where the first
        // frame at this rate is 04.
        QTest::newRow("59.94 minutes onto a dropped minute")
            << "59.94 DF" << 0 << false << "10:09:00:00" << 1 << -8 << "10:01:00:04";
        // The full day has no minutes beside it, so the 10 minutes are lost when the hours reach
        // 24. The next row gets there from the other side, from hour 0 downwards, although
        // wrapping is off in both.
        QTest::newRow("duration hours up from 23") << "25" << 1 << false << "23:10:00:00" << 0 << 1 << "24";
        QTest::newRow("duration hours down from 0") << "25" << 1 << false << "00:10:00:00" << 0 << -1 << "24";
        // Leaving the full day by another section than the hours starts from zero hours: minutes
        // down give 00:59:00:00, minutes up 00:01:00:00. The frames go down to 24 in the same way,
        // without wrapping being set.
        QTest::newRow("duration minutes down from day") << "25" << 1 << false << "24" << 1 << -1 << "00:59:00:00";
        QTest::newRow("duration minutes up from day") << "25" << 1 << false << "24" << 1 << 1 << "00:01:00:00";
        QTest::newRow("duration frames down from day") << "25" << 1 << false << "24" << 3 << -1 << "00:00:00:24";
        // In the hours the full day sits between 23 and 0, so Up leads to 00:00:00:00 and Down to
        // 23:00:00:00.
        QTest::newRow("duration hours up from day") << "25" << 1 << false << "24" << 0 << 1 << "00:00:00:00";
        QTest::newRow("duration hours down from day") << "25" << 1 << false << "24" << 0 << -1 << "23:00:00:00";
        QTest::newRow("duration seconds up") << "25" << 1 << false << "01:00:00:00" << 2 << 1 << "01:00:01:00";
    }
    void stepping()
    {
        QFETCH(QString, rate);
        QFETCH(int, mode);
        QFETCH(bool, wraps);
        QFETCH(QString, start);
        QFETCH(int, section);
        QFETCH(int, steps);
        QFETCH(QString, shown);
        const Media::FrameRate fr = rateNamed(rate);
        TimecodeEdit edit;
        edit.setMode(TimecodeEdit::Mode(mode));
        edit.setWrapping(wraps);
        // "24" is no text that timecodeOf() can split. The full day is set through its last frame
        // instead, which at 25 fps is 23:59:59:24, as the frame numbers end one below the rounded
        // rate.
        if (start == QLatin1String("24"))
            edit.setDuration(Media::Timecode(23, 59, 59, fr.roundedFps() - 1, fr));
        else
            edit.setTimecode(timecodeOf(start, fr));
        // As a click into the section puts the cursor there (the full day's text is no time to
        // place sections by).
        edit.setCurrentSectionIndex(section);
        // A section takes two digits and a separator, three characters in all, so this lands
        // between its digits: section 2 gives position 7, the middle of "05" in "10:00:05:12".
        edit.findChild<QLineEdit*>()->setCursorPosition(3 * section + 1);
        QSignalSpy changed(&edit, &TimecodeEdit::timecodeChanged);
        for (int i = 0; i < qAbs(steps); ++i)
            QTest::keyClick(&edit, steps > 0 ? Qt::Key_Up : Qt::Key_Down);
        // The full day needs its text checked too, because the duration read back is the last
        // frame, 23:59:59:24, and not the 24:00:00:00 on display.
        if (shown == QLatin1String("24")) {
            QCOMPARE(edit.text(), QStringLiteral("24:00:00:00"));
            QCOMPARE(edit.duration(), Media::Timecode(23, 59, 59, fr.roundedFps() - 1, fr));
        } else {
            QCOMPARE(edit.timecode(), timecodeOf(shown, fr));
        }
        // Every reported value is one the rate has.
        for (const QList<QVariant>& arguments : changed)
            QVERIFY(arguments.at(0).value<Media::Timecode>().isLegal());
    }

    // A duration is shown as the length of a range whose last frame it is, and read back so.
    void durations_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("lastFrame"); // empty: null
        QTest::addColumn<QString>("shownText");
        QTest::addColumn<QString>("readBack"); // empty: null
        // Frames 0 to 249 make 250 frames, so the last frame 00:00:09:24 is shown as the length
        // 00:00:10:00, one frame more.
        QTest::newRow("ten seconds") << "25"
                                     << "00:00:09:24"
                                     << "00:00:10:00"
                                     << "00:00:09:24";
        // Frame 0 alone is already a length of one frame. That leaves the text 00:00:00:00 free to
        // mean no duration, as the last row expects.
        QTest::newRow("one frame") << "25"
                                   << "00:00:00:00"
                                   << "00:00:00:01"
                                   << "00:00:00:00";
        QTest::newRow("whole day") << "25"
                                   << "23:59:59:24"
                                   << "24:00:00:00"
                                   << "23:59:59:24";
        QTest::newRow("day less a frame") << "25"
                                          << "23:59:59:23"
                                          << "23:59:59:24"
                                          << "23:59:59:23";
        // 00:00:59:29 is frame 1799, so the length is 1800 frames. Number 1800 at this rate is
        // written 00:01:00:02, since 00 and 01 are skipped in minute 1.
        QTest::newRow("drop frame minute") << "29.97 DF"
                                           << "00:00:59:29"
                                           << "00:01:00:02"
                                           << "00:00:59:29";
        QTest::newRow("whole day 29.97") << "29.97 DF"
                                         << "23:59:59:29"
                                         << "24:00:00:00"
                                         << "23:59:59:29";
        QTest::newRow("none") << "25"
                              << ""
                              << "00:00:00:00"
                              << "";
    }
    void durations()
    {
        QFETCH(QString, rate);
        QFETCH(QString, lastFrame);
        QFETCH(QString, shownText);
        QFETCH(QString, readBack);
        const Media::FrameRate fr = rateNamed(rate);
        TimecodeEdit edit;
        edit.setMode(TimecodeEdit::DURATION);
        // Gives the editor a rate and a value other than the expected ones. The null duration of
        // the last row brings no rate of its own, so the final check shows that the editor keeps
        // the one set here.
        edit.setTimecode(Media::Timecode(5, 0, 0, 0, fr));
        edit.setDuration(lastFrame.isEmpty() ? Media::Timecode() : timecodeOf(lastFrame, fr));
        QCOMPARE(edit.text(), shownText);
        QCOMPARE(edit.duration(), readBack.isEmpty() ? Media::Timecode() : timecodeOf(readBack, fr));
        QCOMPARE(edit.frameRate(), fr);
    }

    // The full day survives the field being committed and left.
    void fullDayCommitted()
    {
        FocusedEdit focused;
        QVERIFY(focused.ready());
        TimecodeEdit* edit = focused.edit;
        edit->setMode(TimecodeEdit::DURATION);
        edit->setDuration(Media::Timecode(23, 59, 59, 24, pal));
        QTest::keyClick(edit, Qt::Key_Return);
        // Tab goes through the sections, then out of the field.
        for (int i = 0; i < 4 && edit->hasFocus(); ++i)
            QTest::keyClick(edit, Qt::Key_Tab);
        QVERIFY(!edit->hasFocus());
        QCOMPARE(edit->text(), QStringLiteral("24:00:00:00"));
        QCOMPARE(edit->duration(), Media::Timecode(23, 59, 59, 24, pal));
        // A shorter duration must replace the full day afterwards, so the editor may not hold on
        // to 24:00:00:00 once it has been committed.
        edit->setDuration(Media::Timecode(1, 0, 0, 0, pal));
        QCOMPARE(edit->duration(), Media::Timecode(1, 0, 0, 0, pal));
    }

    // The duration calls are refused outside DURATION mode.
    void durationCallsInTimecodeMode()
    {
        // No mode is set, so this also relies on a new editor not starting in DURATION mode.
        TimecodeEdit edit;
        edit.setTimecode(Media::Timecode(1, 2, 3, 4, pal));
        // An expected message has to be announced before the call that prints it, and the test
        // fails if it does not come. The refused setter must leave 01:02:03:04 untouched, and the
        // refused getter returns null.
        QTest::ignoreMessage(QtWarningMsg, "Called TimecodeEdit::setDuration() for non DURATION mode");
        edit.setDuration(Media::Timecode(5, 0, 0, 0, pal));
        QTest::ignoreMessage(QtWarningMsg, "Called TimecodeEdit::duration() for non DURATION mode");
        QVERIFY(edit.duration().isNull());
        QCOMPARE(edit.timecode(), Media::Timecode(1, 2, 3, 4, pal));
    }

    // A new rate keeps the numbers it has; the stored rate changes nothing.
    void frameRates()
    {
        TimecodeEdit edit;
        // A new editor is not null: it starts with the value that 25 fps alone gives.
        QCOMPARE(edit.timecode(), Media::Timecode(pal));
        edit.setTimecode(Media::Timecode(10, 0, 0, 24, pal));
        // This spy is not cleared between the steps, so the counts 0, 1 and 2 below are running
        // totals.
        QSignalSpy changed(&edit, &TimecodeEdit::timecodeChanged);
        edit.setFrameRate(pal);
        QCOMPARE(changed.count(), 0);
        edit.setFrameRate(ntscDrop);
        QCOMPARE(edit.timecode(), Media::Timecode(10, 0, 0, 24, ntscDrop));
        QCOMPARE(changed.count(), 1); // the same numbers at another rate are another value
        // At 24 fps the frames end at 23, so 10:00:00:24 cannot be carried over. The attempt
        // prints this warning, matched by its beginning only, and the editor falls back to the
        // value made from the rate alone.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Timecode::CTOR: invalid initial values")));
        edit.setFrameRate(Media::FrameRate(24, 1, false));
        QCOMPARE(edit.timecode(), Media::Timecode(Media::FrameRate(24, 1, false)));
        QCOMPARE(changed.count(), 2);
        edit.setTimecode(Media::Timecode());
        QVERIFY(edit.timecode().isNull());
        // A null value has no numbers to keep, so setting a rate turns it into the starting value
        // of that rate.
        edit.setFrameRate(pal);
        QCOMPARE(edit.timecode(), Media::Timecode(pal));
    }

    // Two digits fill a section and move on; Backspace in an empty section goes back one.
    void typing_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("keys"); // digits and letters; '<' is Backspace
        QTest::addColumn<int>("endSection");
        QTest::newRow("two digits in hours") << 0 << "12" << 1;
        // The letter breaks up the pair: 1 and 2 do not count as two digits in a row, and the
        // cursor stays in the hours.
        QTest::newRow("letter between digits") << 0 << "1a2" << 0;
        // The frames are the last section, so there is nothing to move on to and the index stays
        // 3.
        QTest::newRow("two digits in frames") << 3 << "12" << 3;
        QTest::newRow("four digits") << 0 << "1234" << 2;
        // A single Backspace in a full section stays there, as the last row shows; three of them
        // empty the minutes and step back to the hours. From the hours there is no section to go
        // back to.
        QTest::newRow("backspace in emptied minutes") << 1 << "<<<" << 0;
        QTest::newRow("backspace in emptied hours") << 0 << "<<<" << 0;
        QTest::newRow("backspace in full minutes") << 1 << "<" << 1;
    }
    void typing()
    {
        QFETCH(int, section);
        QFETCH(QString, keys);
        QFETCH(int, endSection);
        FocusedEdit focused;
        QVERIFY(focused.ready());
        focused.edit->setTimecode(Media::Timecode(10, 20, 30, 12, pal));
        focused.edit->setCurrentSectionIndex(section);
        // Selects the section's digits, so that the first key replaces or deletes them instead of
        // being inserted beside them.
        focused.edit->setSelectedSection(focused.edit->currentSection());
        for (QChar key : keys) {
            if (key == QLatin1Char('<'))
                QTest::keyClick(focused.edit, Qt::Key_Backspace);
            else
                QTest::keyClick(focused.edit, key.toLatin1());
        }
        QCOMPARE(focused.edit->currentSectionIndex(), endSection);
    }

    // Typing hours and minutes then Return reports the typed time.
    void typedEntry()
    {
        FocusedEdit focused;
        QVERIFY(focused.ready());
        TimecodeEdit* edit = focused.edit;
        edit->setTimecode(Media::Timecode(0, 0, 0, 0, pal));
        edit->setCurrentSectionIndex(0);
        edit->setSelectedSection(QDateTimeEdit::HourSection);
        QSignalSpy edited(edit, &TimecodeEdit::timecodeEdited);
        QTest::keyClicks(edit, QStringLiteral("1122"));
        QTest::keyClick(edit, Qt::Key_Return);
        // The four digits on their own report nothing as edited; the single signal belongs to
        // Return. Seconds and frames remain 00, as the typing ends after the minutes.
        QCOMPARE(edited.count(), 1);
        QCOMPARE(edited.at(0).at(0).value<Media::Timecode>(), Media::Timecode(11, 22, 0, 0, pal));
    }

    // A time typed from the hours, with or without its separators, or pasted, reads as typed: a
    // separator typed where two digits already moved on adds no second move.
    void typedForms_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("expected");
        QTest::newRow("colons") << "25"
                                << "01:00:03:24" << false << "01:00:03:24";
        QTest::newRow("digits") << "25"
                                << "01000324" << false << "01:00:03:24";
        // The expected text keeps a colon before the frames because timecodeOf() splits at nothing
        // else.
        QTest::newRow("semicolon before the frames") << "29.97 DF"
                                                     << "10:10:03;24" << false << "10:10:03:24";
        // Here a separator does move on, since one digit has not filled the section: "1:" gives
        // hour 01 and goes to the minutes.
        QTest::newRow("single digits with colons") << "25"
                                                   << "1:2:3:4" << false << "01:02:03:04";
        QTest::newRow("pasted with colons") << "25"
                                            << "01:00:03:24" << true << "01:00:03:24";
        QTest::newRow("pasted drop frame") << "29.97 DF"
                                           << "10:10:03;24" << true << "10:10:03:24";
        QTest::newRow("pasted digits") << "25"
                                       << "01000324" << true << "01:00:03:24";
        // Blanks in front and a line break behind, as copied text often has, must not keep the
        // time from being read.
        QTest::newRow("pasted with blanks") << "25"
                                            << " 01:00:03:24\n"
                                            << true << "01:00:03:24";
        // The expected time is the one the test sets before pasting, so the two must be changed
        // together.
        QTest::newRow("pasted nonsense keeps the time") << "25"
                                                        << "soon" << true << "10:20:30:12";
    }
    void typedForms()
    {
        QFETCH(QString, rate);
        QFETCH(QString, typed);
        QFETCH(bool, pasted);
        QFETCH(QString, expected);
        FocusedEdit focused;
        QVERIFY(focused.ready());
        TimecodeEdit* edit = focused.edit;
        edit->setTimecode(Media::Timecode(10, 20, 30, 12, rateNamed(rate)));
        edit->setCurrentSectionIndex(0);
        edit->setSelectedSection(QDateTimeEdit::HourSection);
        QSignalSpy edited(edit, &TimecodeEdit::timecodeEdited);
        if (pasted) {
            QGuiApplication::clipboard()->setText(typed);
            // The standard key is used because the shortcut for pasting depends on the platform.
            // The text comes from the application's clipboard, whose former content is
            // overwritten.
            QTest::keySequence(edit, QKeySequence::Paste);
        } else {
            for (const QChar key : typed) {
                // As a keyboard types them: the Shift of a ":" is a key press of its own.
                if (key == QLatin1Char(':'))
                    QTest::keyPress(edit, Qt::Key_Shift);
                QTest::keyClick(edit, key.toLatin1(), key == QLatin1Char(':') ? Qt::ShiftModifier : Qt::NoModifier);
                if (key == QLatin1Char(':'))
                    QTest::keyRelease(edit, Qt::Key_Shift);
            }
        }
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(edit->timecode(), timecodeOf(expected, rateNamed(rate)));
        // One report per entry, typed or pasted. Return is expected to commit even after the
        // nonsense row, where the time is still the old one.
        QCOMPARE(edited.size(), 1);
        QCOMPARE(edited.at(0).at(0).value<Media::Timecode>(), timecodeOf(expected, rateNamed(rate)));
    }

    // Leaving with Tab commits; the mouse taking the focus elsewhere does not.
    void focusLoss()
    {
        FocusedEdit focused;
        QVERIFY(focused.ready());
        focused.edit->setTimecode(Media::Timecode(1, 0, 0, 0, pal));
        QSignalSpy edited(focused.edit, &TimecodeEdit::timecodeEdited);
        // The focus reason is what counts here: the editor loses the focus just as with Tab, but
        // must not report an edit.
        focused.other->setFocus(Qt::MouseFocusReason);
        QVERIFY(focused.other->hasFocus());
        QCOMPARE(edited.count(), 0);
        focused.edit->setFocus(Qt::MouseFocusReason);
        // Tab moves through the sections first, then out of the field.
        focused.edit->setCurrentSectionIndex(2);
        QTest::keyClick(focused.edit, Qt::Key_Tab);
        QVERIFY(focused.edit->hasFocus());
        QCOMPARE(focused.edit->currentSectionIndex(), 3);
        QTest::keyClick(focused.edit, Qt::Key_Tab);
        QVERIFY(focused.other->hasFocus());
        // Nothing was typed, yet leaving with Tab reports the value once, so the signal marks a
        // commit and not a change.
        QCOMPARE(edited.count(), 1);
        QCOMPARE(edited.at(0).at(0).value<Media::Timecode>(), Media::Timecode(1, 0, 0, 0, pal));
    }
};

} // namespace TimecodeEditTests

using TimecodeEditTests::TimecodeEditTest;
// Stands outside the namespace, so the using declaration above is needed for the short class name.
// The moc output is included after the class because a Q_OBJECT class defined in a source file
// needs its full definition visible there.
RIZIVE_TEST(TimecodeEditTest)
#include "TimecodeEditTest.moc"
