/*
 * Exercises the key/value table and its SubjectModel: numbering, the spare empty row, the four
 * buttons and moving rows by drag and drop. The order of rows is written as one string, so "abcd-"
 * means four filled rows followed by the empty one, and a move is judged by comparing strings.
 * Drops are handed straight to the model and also sent as events to the view, with the same result
 * expected. The last tests pass in malformed or foreign drag data and expect a refusal that leaves
 * the order unchanged.
 */
#include "widgets/tables/MetaDataTable.h"

#include "testing/TestRegistry.h"
#include "widgets/tables/SubjectModel.h"
#include "widgets/views/DropIndicatorTableView.h"

#include <QtCore/QDataStream>
#include <QtCore/QIODevice>
#include <QtCore/QMimeData>
#include <QtCore/QPair>
#include <QtCore/QPoint>
#include <QtCore/QRegularExpression>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>

namespace MetaDataTableTests {

using Subjects = QList<QPair<QString, QString>>;

// Makes one pair per letter, the subject as given and the value in upper case: "ab" gives (a, A)
// and (b, B). The differing case shows at once if the two columns are mixed up.
Subjects lettered(const QString& letters)
{
    Subjects rows;
    for (const QChar letter : letters)
        rows.append({QString(letter), QString(letter).toUpper()});
    return rows;
}

// The subjects of the model's rows, the empty ones as "-".
QString order(const SubjectModel& model)
{
    // Reads column 1, since column 0 holds the row number and column 2 the value.
    QString text;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QString subject = model.index(row, 1).data().toString();
        text += subject.isEmpty() ? QStringLiteral("-") : subject;
    }
    return text;
}

// Writes the layout used for dragged rows: a count, then that many row numbers, each a four-byte
// integer. {1, 2} is one row, number 2, in 8 bytes. The count is passed by hand so that a test can
// make it disagree with what follows.
QByteArray rowBytes(const QList<int>& values)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    for (int value : values)
        stream << value;
    return bytes;
}

// Plays a whole drag, in the order the view expects: enter, move, drop. The events go to the
// viewport, so the pointer is in its coordinates. The caller keeps ownership of the data, which
// only has to live until this returns.
void sendDrop(DropIndicatorTableView* view, QMimeData* data, const QPoint& pointer)
{
    QDragEnterEvent enter(pointer, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    QDragMoveEvent move(pointer, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    QDropEvent drop(pointer, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drop);
}

class MetaDataTableTest : public QObject
{
    Q_OBJECT

private slots:
    void formAndNumbers()
    {
        MetaDataTable table;
        QCOMPARE(table.objectName(), QStringLiteral("MetaDataTable"));
        QCOMPARE(table.model()->rowCount(), 0);
        QSignalSpy changed(&table, &MetaDataTable::dataChanged);
        // A new table has no rows at all; setting even an empty list brings in the spare row,
        // numbered 001. That row is shown but not reported by subjects().
        table.setSubject({});
        QCOMPARE(table.model()->rowCount(), 1);
        QCOMPARE(table.model()->index(0, 0).data().toString(), QStringLiteral("001"));
        QCOMPARE(table.subjects(), Subjects());

        table.setSubject(lettered(QStringLiteral("abc")));
        QCOMPARE(order(*table.model()), QStringLiteral("abc-"));
        QCOMPARE(table.model()->index(2, 0).data().toString(), QStringLiteral("003"));
        QCOMPARE(table.model()->index(1, 2).data(Qt::UserRole).toString(), QStringLiteral("B"));
        QCOMPARE(table.subjects(), lettered(QStringLiteral("abc")));
        // Filling the table from code twice has raised no signal.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(table.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Subject"));
        QVERIFY(!(table.model()->flags(table.model()->index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(table.model()->flags(table.model()->index(0, 2)) & Qt::ItemIsEditable);
        for (const char* name : {"pushButton_up", "pushButton_down", "pushButton_add", "pushButton_remove"}) {
            auto* button = table.findChild<QAbstractButton*>(QLatin1String(name));
            QVERIFY2(button, name);
            // The pictures are read as properties, so the generic button type is enough here.
            QVERIFY(!button->property("image").value<QPixmap>().isNull());
            QVERIFY(!button->property("hoverImage").value<QPixmap>().isNull());
            QVERIFY(!button->property("pressedImage").value<QPixmap>().isNull());
        }
    }

    void typingIntoTheEmptyRowAddsAnother()
    {
        MetaDataTable table;
        table.setSubject({});
        QSignalSpy changed(&table, &MetaDataTable::dataChanged);
        // Row 0 is the spare row. Once it gets a subject it counts as filled and a new empty row
        // follows, so the order goes from "-" to "x-".
        QVERIFY(table.model()->setData(table.model()->index(0, 1), QStringLiteral("x")));
        QCOMPARE(order(*table.model()), QStringLiteral("x-"));
        QCOMPARE(table.subjects(), Subjects({{QStringLiteral("x"), QString()}}));
        // The edit also adds a row, so the number of signals is left open and only their presence
        // is required.
        QVERIFY(changed.count() >= 1);
        // The number column is not written.
        QVERIFY(!table.model()->setData(table.model()->index(0, 0), QStringLiteral("9")));
    }

    void removingTheOnlyRowLeavesAnEmptyOne()
    {
        MetaDataTable table;
        table.setSubject({});
        // The button acts on the current row, so one has to be chosen first.
        table.tableView()->setCurrentIndex(table.model()->index(0, 1));
        QSignalSpy changed(&table, &MetaDataTable::dataChanged);
        QTest::mouseClick(table.findChild<QAbstractButton*>(QStringLiteral("pushButton_remove")), Qt::LeftButton);
        // The count alone would look the same if nothing had happened; the signal checked next
        // shows that the removal took place.
        QCOMPARE(table.model()->rowCount(), 1);
        QVERIFY(changed.count() >= 1);
    }

    // The rows are numbered 0 to 4, with the empty one at 4. For "up" from 2, c changes places
    // with b, giving "acbd-", and the current row follows it to 1. The empty row takes part like
    // the others: d moved down from 3 ends up below it, as "abc-d". After "remove" the current row
    // number stays, now holding the next subject.
    void buttons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("currentAfter");
        QTest::newRow("up") << "up" << 2 << "acbd-" << 1;
        QTest::newRow("up from the second") << "up" << 1 << "bacd-" << 0;
        QTest::newRow("first cannot go up") << "up" << 0 << "abcd-" << 0;
        QTest::newRow("down") << "down" << 1 << "acbd-" << 2;
        QTest::newRow("above the empty row") << "down" << 3 << "abc-d" << 4;
        QTest::newRow("last cannot go down") << "down" << 4 << "abcd-" << 4;
        QTest::newRow("add after current") << "add" << 1 << "ab-cd-" << 2;
        QTest::newRow("remove") << "remove" << 1 << "acd-" << 1;
    }

    void buttons()
    {
        QFETCH(QString, button);
        QFETCH(int, current);
        QFETCH(QString, expected);
        QFETCH(int, currentAfter);
        MetaDataTable table;
        table.setSubject(lettered(QStringLiteral("abcd")));
        table.tableView()->setCurrentIndex(table.model()->index(current, 1));
        QTest::mouseClick(table.findChild<QAbstractButton*>(QStringLiteral("pushButton_") + button), Qt::LeftButton);
        QCOMPARE(order(*table.model()), expected);
        QCOMPARE(table.tableView()->currentIndex().row(), currentAfter);
    }

    // A dragged row lands directly below the row it is dropped on: 3 onto 0 puts d after a, giving
    // "adbc-", and 0 onto 2 puts a after c, giving "bcad-". Dropped off the rows, it goes to the
    // top, so moving row 2 gives "cabd-".
    void moves_data()
    {
        QTest::addColumn<int>("dragged");
        QTest::addColumn<int>("onto"); // -1: between rows
        QTest::addColumn<QString>("expected");
        QTest::newRow("3 onto 0") << 3 << 0 << "adbc-";
        QTest::newRow("0 onto 2") << 0 << 2 << "bcad-";
        QTest::newRow("1 onto itself") << 1 << 1 << "abcd-";
        QTest::newRow("2 off the rows") << 2 << -1 << "cabd-";
        QTest::newRow("0 onto the empty row") << 0 << 4 << "bcd-a";
    }

    // Through the model, then through the view with the pointer on a row or between two.
    void moves()
    {
        QFETCH(int, dragged);
        QFETCH(int, onto);
        QFETCH(QString, expected);
        {
            SubjectModel model;
            model.setSubject(lettered(QStringLiteral("abcd")));
            // A view dragging whole rows passes one index per cell. Two cells of the same row are
            // given here, and the row must still move once.
            std::unique_ptr<QMimeData> data(model.mimeData({model.index(dragged, 0), model.index(dragged, 1)}));
            // Row and column -1 with a parent index mean a drop on that item. For onto = -1 the
            // index is invalid, which stands for a drop off the rows.
            QVERIFY(model.dropMimeData(data.get(), Qt::CopyAction, -1, -1, model.index(onto, 0)));
            QCOMPARE(order(model), expected);
        }

        MetaDataTable table;
        table.setSubject(lettered(QStringLiteral("abcd")));
        table.resize(400, 300);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        DropIndicatorTableView* view = table.tableView();
        SubjectModel* model = table.model();
        // The table drops on items; off them, below the rows, the drop has no parent row.
        const QPoint pointer
            = onto < 0 ? QPoint(100, view->viewport()->height() - 5) : view->visualRect(model->index(onto, 1)).center();
        // The data has to come from this same model, as rows dragged from another one are refused.
        std::unique_ptr<QMimeData> data(model->mimeData({model->index(dragged, 0)}));
        sendDrop(view, data.get(), pointer);
        QCOMPARE(order(*model), expected);
    }

    // Except for the first case, the data begins as the model's own, so the bytes alone give the
    // reason to refuse it. The model has five rows, the empty one included: a count of 6 is too
    // many and row 5 is the first that does not exist. In "truncated", a single byte stands where
    // a row number needs four.
    void hostileDrops_data()
    {
        QTest::addColumn<bool>("own");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("another program's data") << false << rowBytes({1, 2});
        QTest::newRow("count beyond the data") << true << rowBytes({3, 2});
        QTest::newRow("huge count") << true << rowBytes({0x7fffffff, 2});
        QTest::newRow("negative count") << true << rowBytes({-1, 2});
        QTest::newRow("count beyond the rows") << true << rowBytes({6, 0, 1, 2, 3, 4, 0});
        QTest::newRow("row beyond the model") << true << rowBytes({1, 5});
        QTest::newRow("negative row") << true << rowBytes({1, -3});
        QTest::newRow("truncated") << true << rowBytes({1}).append('\x01');
        QTest::newRow("no rows") << true << rowBytes({0});
        QTest::newRow("empty") << true << QByteArray();
    }

    void hostileDrops()
    {
        QFETCH(bool, own);
        QFETCH(QByteArray, bytes);
        SubjectModel model;
        model.setSubject(lettered(QStringLiteral("abcd")));
        std::unique_ptr<QMimeData> data(own ? model.mimeData({model.index(0, 0)}) : new QMimeData);
        // This replaces the bytes under the format while leaving whatever else mimeData() stored
        // in place.
        data->setData(QStringLiteral("application/internal-index"), bytes);
        // No rows is no move, and nothing to warn about.
        if (bytes != rowBytes({0}))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^SubjectModel::dropMimeData: "));
        // An expected message that never arrives fails the test too, so a refusal without a
        // warning is accepted only for a count of 0. The target row 0 is valid and cannot be the
        // cause of the refusal.
        QVERIFY(!model.dropMimeData(data.get(), Qt::CopyAction, -1, -1, model.index(0, 0)));
        QCOMPARE(order(model), QStringLiteral("abcd-"));
    }

    void anotherTablesRowsAreRefused()
    {
        SubjectModel mine;
        SubjectModel other;
        mine.setSubject(lettered(QStringLiteral("abcd")));
        other.setSubject(lettered(QStringLiteral("wxyz")));
        std::unique_ptr<QMimeData> data(other.mimeData({other.index(3, 0)}));
        // Row 3 exists in both models and the data is well formed, so only its origin can be the
        // ground for refusing it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^SubjectModel::dropMimeData: rows dragged from"));
        QVERIFY(!mine.dropMimeData(data.get(), Qt::CopyAction, -1, -1, mine.index(0, 0)));
        QCOMPARE(order(mine), QStringLiteral("abcd-"));
    }
};

} // namespace MetaDataTableTests

using MetaDataTableTests::MetaDataTableTest;
RIZIVE_TEST(MetaDataTableTest)
#include "MetaDataTableTest.moc"
