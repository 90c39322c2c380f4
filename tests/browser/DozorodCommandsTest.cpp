/*
 * Runs the Shell functions behind the window's commands against real widgets and checks the text,
 * clipboard, font sizes, call counts and combo box entries they leave. The log and marker panels
 * are built once in initTestCase and reached through Panel::current(), so the zoom and refresh
 * tests depend on that setup and share the panels' state. The other widgets are built inside each
 * test and never shown: a function is handed its starting widget directly, so no keyboard focus is
 * needed. A test with a _data companion runs once for each row added there.
 */
#include "browser/logging/view/LoggingPanel.h"
#include "browser/markers/view/MarkersPanel.h"
#include "browser/shell/DozorodCommandSupport.h"
#include "testing/TestRegistry.h"
#include "testing/cluster/TemporarySettings.h"
#include "widgets/general/AbstractRefreshInterface.h"
#include "widgets/zoom/AbstractTextZoomInterface.h"

#include <QtGui/QClipboard>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace DozorodCommandsTests {

// A frame whose text size the zoom commands change, as the browser's panes take the interface.
class ZoomFrame : public QWidget, public AbstractTextZoomInterface
{
public:
    explicit ZoomFrame(QWidget* parent)
        : QWidget(parent)
    {
        // The frame is its own zoom target, so a step taken here changes the font that the test
        // measures on the frame.
        zoomWidget = this;
        // QFont::pixelSize() returns -1 for a font sized in points, so a size in pixels is needed
        // for the differences measured later to mean anything.
        setStyleSheet(QStringLiteral("font-size: 11px;"));
    }
};

// A pane that counts refresh requests and answers as told.
class CountingPane : public QWidget, public AbstractRefreshInterface
{
    Q_OBJECT
    Q_INTERFACES(AbstractRefreshInterface)

public:
    CountingPane(QWidget* parent, bool handles)
        : QWidget(parent)
        , m_handles(handles)
    {}
    bool refresh() override
    {
        // Counted before answering, so a pane that was asked and declined can be told from one
        // that the walk never reached.
        ++calls;
        return m_handles;
    }
    int calls = 0;

private:
    bool m_handles;
};

// The size the zoom steps last set through the style sheet.
int pixelSizeOf(QWidget* widget)
{
    // A style sheet's font reaches font() only when the widget is polished, which normally happens
    // on showing. These widgets stay hidden, so without this call the size read could be the one
    // before the style sheet.
    widget->ensurePolished();
    return widget->font().pixelSize();
}

CustomMetaDataConfigurationBasicDetails templateDetails(int id, const QString& name)
{
    CustomMetaDataConfigurationBasicDetails details;
    details.id = id;
    details.name = name;
    return details;
}

QStringList boxTexts(const QComboBox& box)
{
    // Keeps the box's own order, so comparing the result checks the sorting and the leading "None"
    // entry as well as the names.
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts << box.itemText(i);
    return texts;
}

} // namespace DozorodCommandsTests

using namespace DozorodCommandsTests;

// The main window's commands that act on the focus widget and the toolbar: the timecode typed into
// text fields through the clipboard, the text-zoom and refresh walks up from the focus (with the log
// and marker panels offscreen), and the template chooser's contents and selection.
class DozorodCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Made before the panels and kept in a member, so it is in place while they are built and
        // during every test function.
        m_settings = std::make_unique<Testing::TemporarySettings>();
        // The process's panels, never freed, as the main window's.
        m_loggingWidget = (new Logging::Panel)->page();
        // Later tests dereference current() unchecked. A failure in initTestCase makes Qt Test
        // skip them, so they don't run into a null panel.
        QVERIFY(Logging::Panel::current());
        m_markersPage = (new Markers::Panel)->page();
        QVERIFY(Markers::Panel::current());
        // Zoom steps go from a size in pixels.
        Logging::Panel::current()->tableView()->setStyleSheet(QStringLiteral("font-size: 11px;"));
        Markers::Panel::current()->tableView()->setStyleSheet(QStringLiteral("font-size: 11px;"));
    }

    void insertTimecodeGoesToTextFieldsOnly_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("expectedText");
        QTest::addColumn<QString>("expectedClipboard");
        // The fields hold "ab|cd" with the cursor at the bar.
        QTest::newRow("line edit, 25 fps") << "line"
                                           << "25"
                                           << "ab10:00:05:12cd"
                                           << "10:00:05:12";
        // Drop-frame time puts ';' before the frames, where the 25 fps row has ':'.
        QTest::newRow("text edit, 29.97 drop") << "text"
                                               << "2997df"
                                               << "ab10:00:05;12cd"
                                               << "10:00:05;12";
        // At 50 fps two frames share one displayed number: frame 25 = 2 * 12 + 1 is shown as 12,
        // and the remainder 1 marks the second field, written with '.' before the frames.
        QTest::newRow("plain text edit, 50 fps second field") << "plain"
                                                              << "50"
                                                              << "ab10:00:05.12cd"
                                                              << "10:00:05.12";
        // The time is valid here, so the paste is attempted and must be refused with the clipboard
        // still holding "kept". The expected text is empty because the reader for a button returns
        // an empty string, not its label.
        QTest::newRow("button gets nothing") << "button"
                                             << "25" << QString() << "kept";
        // "null" matches none of the rates, so the time stays default-constructed and the paste is
        // never called.
        QTest::newRow("null time does nothing") << "line"
                                                << "null"
                                                << "abcd"
                                                << "kept";
    }
    void insertTimecodeGoesToTextFieldsOnly()
    {
        QFETCH(QString, widget);
        QFETCH(QString, rate);
        QFETCH(QString, expectedText);
        QFETCH(QString, expectedClipboard);
        Media::Timecode time;
        if (rate == "25")
            time = Media::Timecode(10, 0, 5, 12, Media::FrameRate(25, 1, false));
        else if (rate == "2997df")
            time = Media::Timecode(10, 0, 5, 12, Media::FrameRate(30000, 1001, true));
        else if (rate == "50")
            time = Media::Timecode(10, 0, 5, 25, Media::FrameRate(50, 1, false));
        // The clipboard outlives a row, so it is reset to a known marker; otherwise text from an
        // earlier row could satisfy or spoil the comparison.
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));

        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        QWidget* target = nullptr;
        std::function<QString()> text;
        if (widget == "line") {
            auto* line = new QLineEdit(QStringLiteral("abcd"));
            line->setCursorPosition(2);
            target = line;
            text = [line] { return line->text(); };
        } else if (widget == "text" || widget == "plain") {
            QTextCursor cursor;
            if (widget == "text") {
                auto* edit = new QTextEdit;
                edit->setPlainText(QStringLiteral("abcd"));
                cursor = edit->textCursor();
                cursor.setPosition(2);
                // textCursor() returns a copy, so moving it has no effect on the field until it is
                // set back.
                edit->setTextCursor(cursor);
                target = edit;
                text = [edit] { return edit->toPlainText(); };
            } else {
                auto* edit = new QPlainTextEdit(QStringLiteral("abcd"));
                cursor = edit->textCursor();
                cursor.setPosition(2);
                edit->setTextCursor(cursor);
                target = edit;
                text = [edit] { return edit->toPlainText(); };
            }
        } else {
            target = new QPushButton(QStringLiteral("abcd"));
            text = [] { return QString(); };
        }
        // The layout gives the target its parent, so the window on the stack deletes it at the end
        // of the row. The reader holds a bare pointer to it and must be called before then.
        layout->addWidget(target);
        const QString typed = Shell::insertedTimecodeText(time);
        // Empty text is the sign for a null time and must appear for no other time; the paste
        // below relies on it.
        QCOMPARE(typed.isEmpty(), time.isNull());
        if (!typed.isEmpty())
            QCOMPARE(Shell::pasteIntoTextWidget(target, typed), widget != "button");
        QCOMPARE(text(), expectedText);
        QCOMPARE(QGuiApplication::clipboard()->text(), expectedClipboard);
    }

    // Each step is one pixel, at the first taker on the way up from the focus; an excluded pane is
    // passed by, and a walk that finds no taker changes nothing.
    void zoomWalksUpToTheFirstTaker_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("excluded");
        QTest::addColumn<bool>("zoomIn");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<int>("logTableChange");
        QTest::addColumn<int>("markerTableChange");
        QTest::addColumn<int>("frameChange");
        QTest::newRow("log table, in") << "logTable" << false << true << true << 1 << 0 << 0;
        QTest::newRow("log table, out") << "logTable" << false << false << true << -1 << 0 << 0;
        QTest::newRow("marker table, out") << "markerTable" << false << false << true << 0 << -1 << 0;
        // The frame sits inside the log page, so a walk that went on after the frame took the step
        // would also change the log table. The expected 0 there proves that it stops.
        QTest::newRow("pane inside the log page, in") << "frameChild" << false << true << true << 0 << 0 << 1;
        QTest::newRow("excluded pane passes on to the log panel")
            << "frameChild" << true << true << true << 1 << 0 << 0;
        QTest::newRow("no taker") << "loose" << false << true << false << 0 << 0 << 0;
    }
    void zoomWalksUpToTheFirstTaker()
    {
        QFETCH(QString, focus);
        QFETCH(bool, excluded);
        QFETCH(bool, zoomIn);
        QFETCH(bool, handled);
        QFETCH(int, logTableChange);
        QFETCH(int, markerTableChange);
        QFETCH(int, frameChange);
        QTableView* logTable = Logging::Panel::current()->tableView();
        QTableView* markerTable = Markers::Panel::current()->tableView();
        // Parented to the shared log page to put it on the walk's path. Deleting it at the end of
        // the row takes it off that page again, so later rows and tests don't meet it.
        auto frame = std::make_unique<ZoomFrame>(m_loggingWidget);
        frame->zoomExcluded = excluded;
        auto* frameChild = new QLineEdit(frame.get());
        // A separate top-level widget without a zoom interface or a parent, so the walk from its
        // child runs out.
        QWidget loose;
        auto* looseChild = new QLineEdit(&loose);
        QWidget* start = focus == "logTable" ? static_cast<QWidget*>(logTable)
            : focus == "markerTable"         ? static_cast<QWidget*>(markerTable)
            : focus == "frameChild"          ? static_cast<QWidget*>(frameChild)
                                             : static_cast<QWidget*>(looseChild);
        // The panels keep their size from row to row, so only differences are compared. For
        // example, the first row takes the log table from 11 to 12 pixels and the second brings it
        // back to 11.
        const int logBefore = pixelSizeOf(logTable);
        const int markersBefore = pixelSizeOf(markerTable);
        const int frameBefore = pixelSizeOf(frame.get());
        QCOMPARE(Shell::zoomTextAround(start, zoomIn ? Shell::TextZoom::In : Shell::TextZoom::Out), handled);
        QCOMPARE(pixelSizeOf(logTable) - logBefore, logTableChange);
        QCOMPARE(pixelSizeOf(markerTable) - markersBefore, markerTableChange);
        QCOMPARE(pixelSizeOf(frame.get()) - frameBefore, frameChange);
        // A null start, as when nothing has the focus, must be reported as not handled.
        QVERIFY(!Shell::zoomTextAround(nullptr, Shell::TextZoom::In));
    }

    // The walk stops at the first pane that refreshed; one that declines passes the request on.
    void refreshWalksUpToTheFirstPaneThatRefreshes()
    {
        QWidget top;
        auto* outer = new CountingPane(&top, true);
        auto* inner = new CountingPane(outer, false);
        auto* field = new QLineEdit(inner);
        // From the field the walk asks inner, which declines, and then outer, which accepts, so
        // both counters become 1.
        QVERIFY(Shell::refreshAround(field));
        QCOMPARE(inner->calls, 1);
        QCOMPARE(outer->calls, 1);
        // The starting widget is asked too, and the walk never goes down: outer rises to 2 while
        // inner stays at 1.
        QVERIFY(Shell::refreshAround(outer));
        QCOMPARE(inner->calls, 1);
        QCOMPARE(outer->calls, 2);
        auto* declining = new CountingPane(&top, false);
        // Above this pane is only a plain widget, so its refusal ends in false. The accepting
        // outer pane is a sibling, not an ancestor, and isn't asked.
        QVERIFY(!Shell::refreshAround(new QLineEdit(declining)));
        QCOMPARE(declining->calls, 1);
        // The log page's widget stands for the log panel, which refreshes.
        QVERIFY(Shell::refreshAround(Logging::Panel::current()->tableView()));
        QVERIFY(Shell::refreshAround(Markers::Panel::current()->tableView()));
    }

    void templateBoxListsNoneThenTemplatesByName_data()
    {
        // Each template as "id:name".
        QTest::addColumn<QStringList>("templates");
        QTest::addColumn<int>("currentId");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("selected");
        const QStringList three{"7:b", "3:A", "9:a"};
        QTest::newRow("none available") << QStringList() << 0 << QStringList{"None Available"} << "None Available";
        // The names arrive as b, A, a and must come out by character code: A (65), a (97), b (98).
        // Id 9 belongs to "a", so that entry is selected.
        QTest::newRow("case-sensitive order, current selected")
            << three << 9 << QStringList{"None", "A", "a", "b"} << "a";
        QTest::newRow("unknown current id selects the first")
            << three << 42 << QStringList{"None", "A", "a", "b"} << "None";
    }
    void templateBoxListsNoneThenTemplatesByName()
    {
        QFETCH(QStringList, templates);
        QFETCH(int, currentId);
        QFETCH(QStringList, texts);
        QFETCH(QString, selected);
        QList<CustomMetaDataConfigurationBasicDetails> details;
        for (const QString& entry : templates)
            details << templateDetails(entry.section(':', 0, 0).toInt(), entry.section(':', 1));
        QComboBox box;
        // An entry left from before, which shows that filling replaces the contents and doesn't
        // append to them.
        box.addItem(QStringLiteral("stale"));
        Shell::fillTemplateBox(&box, details, currentId);
        QCOMPARE(boxTexts(box), texts);
        QCOMPARE(box.currentText(), selected);
        // The "None" and "None Available" entries both read back as id 0; only the row that
        // selects "a" gives 9.
        QCOMPARE(Shell::templateIdInBox(&box), selected == "a" ? 9 : 0);
        QCOMPARE(box.itemData(0).toString(), QString());
    }

    // A template changed elsewhere moves the selection without announcing it as the user's choice.
    void selectionFollowsWithoutSignals()
    {
        QComboBox box;
        Shell::fillTemplateBox(&box, {templateDetails(7, "b"), templateDetails(3, "A")}, 0);
        // The spies are attached after the filling, so only signals from the selections below are
        // counted.
        QSignalSpy activated(&box, qOverload<int>(&QComboBox::activated));
        QSignalSpy changed(&box, qOverload<int>(&QComboBox::currentIndexChanged));
        Shell::selectTemplateInBox(&box, 7);
        QCOMPARE(box.currentText(), QStringLiteral("b"));
        QCOMPARE(Shell::templateIdInBox(&box), 7);
        // An id without an entry falls back to the first one, index 0, here away from "b".
        Shell::selectTemplateInBox(&box, 99);
        QCOMPARE(box.currentIndex(), 0);
        QCOMPARE(activated.count(), 0);
        // QComboBox emits currentIndexChanged for changes made in code as well, and the index did
        // change twice, so zero shows that the signals were held back.
        QCOMPARE(changed.count(), 0);
        // The blocking must end with the call, or the user's next choice would go unheard.
        QVERIFY(!box.signalsBlocked());
    }

private:
    std::unique_ptr<Testing::TemporarySettings> m_settings;
    // Belongs to the log panel, which is never freed, so the bare pointer stays valid for every
    // row that parents a frame to it.
    QWidget* m_loggingWidget = nullptr;
    QWidget* m_markersPage = nullptr;
};

RIZIVE_TEST(DozorodCommandsTest)
#include "DozorodCommandsTest.moc"
