/*
 * Exports a small fixed model to HTML and to text and compares both with golden files.
 * exportModel() builds the input and goldenText() loads the expected output, filling in what
 * depends on the system's locale, while exports() blanks the picture links that a golden file
 * can't know. Further tests cover a null model and a picture that can't be saved. The last one
 * starts this program again as a child process, because the removal of the export folder can be
 * seen only after a process has ended.
 */
#include "widgets/export/RowExport.h"

#include "testing/TestRegistry.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QLocale>
#include <QtCore/QModelIndexList>
#include <QtCore/QPair>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QRegularExpression>
#include <QtCore/QTime>
#include <QtCore/QUrl>
#include <QtGui/QStandardItemModel>
#include <QtTest/QTest>

#include <cstdio>

namespace RowExportTestData {

using Cells = QList<QPair<int, int>>;

// Row n of the date column holds this plus n days, so 4, 5 and 6 March 2026; goldenText() computes
// the same dates from it.
const QDateTime capturedAt(QDate(2026, 3, 4), QTime(5, 6, 7));

// Three rows: names with pictures (one of them a pixmap), markup and a text of three lines, sizes of
// 20 and 21 characters, a date without a header, and a picture-only column.
std::unique_ptr<QStandardItemModel> exportModel()
{
    auto model = std::make_unique<QStandardItemModel>(3, 4);
    // The third label is set to an empty text on purpose: a section without any label would answer
    // with its number, here 3.
    model->setHorizontalHeaderLabels({"Name", "Size", "", "Picture"});
    // The pictures differ in size and colour, and each is filled because a new QImage has
    // uninitialised pixels.
    QImage red(8, 6, QImage::Format_RGB32);
    red.fill(Qt::red);
    QImage blue(4, 4, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QImage green(2, 3, QImage::Format_RGB32);
    green.fill(Qt::green);

    // Holds the characters that HTML must escape and one outside ASCII, which shows whether the
    // file is written as UTF-8.
    model->setData(model->index(0, 0), QStringLiteral("a<b>&\"c\" é"));
    model->setData(model->index(0, 0), red, Qt::DecorationRole);
    // The middle line is empty, so two line breaks follow each other.
    model->setData(model->index(1, 0), QStringLiteral("one\n\ntwo"));
    model->setData(model->index(2, 0), QStringLiteral("x"));
    model->setData(model->index(2, 0), QPixmap::fromImage(blue), Qt::DecorationRole);

    // The texts count 7 + 1 + 6 + 1 + 5 = 20 and 10 + 1 + 10 = 21 characters; the third value is a
    // number, not a string.
    model->setData(model->index(0, 1), QStringLiteral("exactly twenty chars"));
    model->setData(model->index(1, 1), QStringLiteral("twenty-one characters"));
    model->setData(model->index(2, 1), 42);

    for (int row = 0; row < 3; ++row)
        model->setData(model->index(row, 2), capturedAt.addDays(row));

    model->setData(model->index(0, 3), green, Qt::DecorationRole);
    return model;
}

// A missing file gives a text that names it, so the comparison fails with a readable reason
// instead of against an empty string.
QString goldenText(const QString& name)
{
    QFile file(QFINDTESTDATA("data/rowexport/" + name));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("missing golden file ") + name;
    QString text = QString::fromUtf8(file.readAll());
    // The long date format differs between system locales, so the golden files hold placeholders.
    // "{captured+1}" becomes 5 March 2026, 05:06:07, as this system writes it.
    for (int day = 0; day < 3; ++day)
        text.replace(QStringLiteral("{captured+%1}").arg(day),
                     QLocale::system().toString(capturedAt.addDays(day), QLocale::LongFormat));
    return text;
}

} // namespace RowExportTestData

using namespace RowExportTestData;

// Lets Qt Test keep the type in a QVariant for its data table. It has to stand outside any
// namespace and before the first use, and the alias keeps the comma of QPair<int, int> out of the
// macro's arguments.
Q_DECLARE_METATYPE(RowExportTestData::Cells)

// Rows of a model exported to HTML and text, against golden files: columns and rows in the order of
// the selection, split picture columns, line breaks, headers, escaping, and pictures in files of
// their own inside one folder of the run that goes when the program ends.
class RowExportTest : public QObject
{
    Q_OBJECT

private slots:
    void exports_data()
    {
        QTest::addColumn<bool>("whole");
        QTest::addColumn<Cells>("cells");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("withPictures");
        QTest::addColumn<QString>("golden");
        QTest::addColumn<int>("pictures");

        // The cells are ignored when "whole" is set. The three pictures are at (0, 0), (2, 0) and
        // (0, 3).
        QTest::newRow("the whole model with pictures and a title")
            << true << Cells() << "Rushes <day 1> & more" << true << "whole" << 3;
        // (0, 1) comes twice, and (5, 0) and (0, 9) lie outside the 3 by 4 model, so
        // model->index() gives invalid indexes for them; the export has to cope with both.
        QTest::newRow("a selection right to left, without pictures")
            << false << Cells{{2, 1}, {2, 0}, {0, 1}, {0, 0}, {0, 1}, {5, 0}, {0, 9}} << "" << false << "selection"
            << 0;
        // Two pictures, from (0, 3) and (0, 0); the cell (1, 0) has text only.
        QTest::newRow("a selection with pictures")
            << false << Cells{{1, 0}, {0, 3}, {0, 0}} << "" << true << "pictures" << 2;
        QTest::newRow("a column without a header") << false << Cells{{0, 2}, {1, 2}} << "" << true << "headerless" << 0;
        QTest::newRow("an empty selection") << false << Cells() << "" << true << "empty" << 0;
    }
    void exports()
    {
        QFETCH(bool, whole);
        QFETCH(Cells, cells);
        QFETCH(QString, title);
        QFETCH(bool, withPictures);
        QFETCH(QString, golden);
        QFETCH(int, pictures);
        const std::unique_ptr<QStandardItemModel> model = exportModel();
        // No list at all means the whole model, while a list that is present but empty means an
        // empty selection; the two must not be mixed up.
        std::optional<QModelIndexList> indexes;
        if (!whole) {
            indexes = QModelIndexList();
            for (const auto& cell : cells)
                indexes->append(model->index(cell.first, cell.second));
        }

        const QString path = exportToHTMLFile(model.get(), indexes, title, withPictures);
        QVERIFY(!path.isEmpty());
        QCOMPARE(QFileInfo(path).absolutePath(), rowExportFolder());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString html = QString::fromUtf8(file.readAll());

        // Each picture is a PNG file of the run's folder that holds the cell's picture.
        const QRegularExpression source(QStringLiteral("src=\"(file://[^\"]+)\""));
        // One colour is added per picture link found, so the size of this list is the number of
        // pictures in the HTML.
        QList<QColor> colours;
        for (auto match = source.globalMatch(html); match.hasNext();) {
            const QString local = QUrl(match.next().captured(1)).toLocalFile();
            QCOMPARE(QFileInfo(local).absolutePath(), rowExportFolder());
            QVERIFY(local.endsWith(QLatin1String(".png")));
            // Naming the format makes the load fail if the file holds anything but PNG data.
            const QImage picture(local, "PNG");
            QVERIFY(!picture.isNull());
            colours.append(picture.pixelColor(0, 0));
        }
        QCOMPARE(colours.size(), pictures);
        // The picture's path differs from run to run, so it is replaced before the comparison, and
        // only after the loop above has followed the links.
        html.replace(source, QStringLiteral("src=\"{picture}\""));
        QCOMPARE(html, goldenText(golden + ".html"));
        QCOMPARE(exportToText(model.get(), indexes), goldenText(golden + ".txt"));
    }

    // Without a model both exports return an empty string, and no path is reported.
    void nullModel()
    {
        QCOMPARE(exportToHTMLFile(nullptr), QString());
        QCOMPARE(exportToText(nullptr), QString());
    }

    // A picture that cannot be written as PNG (wider than the format's writer allows) gets no "img",
    // and leaves no file; the row's text is still exported.
    void pictureThatFailsToSave()
    {
        QStandardItemModel model(1, 1);
        // A single row of 1000001 pixels at 4 bytes each takes about 4 MB, so the image itself can
        // be created; it is one pixel past libpng's default width limit of 1000000.
        QImage tooWide(1000001, 1, QImage::Format_RGB32);
        QVERIFY(!tooWide.isNull());
        tooWide.fill(Qt::white);
        model.setData(model.index(0, 0), QStringLiteral("wide"));
        model.setData(model.index(0, 0), tooWide, Qt::DecorationRole);
        // Other tests of the run may have left files in the folder, so the listings before and
        // after are compared; both are sorted by name.
        const QStringList before = QDir(rowExportFolder()).entryList(QDir::Files);
        // Must come before the export. An expected message that never arrives fails the test, so
        // these lines also check that the warnings are given.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("libpng warning")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("failed to save a picture")));
        const QString path = exportToHTMLFile(&model);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray html = file.readAll();
        QVERIFY(!html.contains("<img"));
        // The picture's cell stays in the row, empty, so that the text keeps its column.
        QVERIFY(html.contains("<td/>"));
        QVERIFY(html.contains("<td>wide</td>"));
        QStringList after = QDir(rowExportFolder()).entryList(QDir::Files);
        // The HTML file is the one new file allowed.
        after.removeAll(QFileInfo(path).fileName());
        QCOMPARE(after, before);
    }

    // The exports of a run go with it: the drag that took them is over when the program ends.
    void folderRemovedAtExit()
    {
        // The variable marks the child process. The child exports, prints the path and returns,
        // where otherwise it would start a child of its own without end.
        if (qEnvironmentVariableIsSet("RIZIVE_ROW_EXPORT_CHILD")) {
            const std::unique_ptr<QStandardItemModel> model = exportModel();
            std::printf("%s\n", qPrintable(exportToHTMLFile(model.get())));
            std::fflush(stdout);
            return;
        }
        QProcess child;
        // Starts from a copy of the current environment, because setProcessEnvironment() replaces
        // the whole of it.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("RIZIVE_ROW_EXPORT_CHILD"), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        // Runs this same program, limited to this class and this function.
        child.start(QCoreApplication::applicationFilePath(), {"RowExportTest", "folderRemovedAtExit"});
        // Also false if the child could not be started.
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);
        const QStringList lines = QString::fromLocal8Bit(child.readAllStandardOutput()).split(QLatin1Char('\n'));
        // The child's output has the test framework's lines as well, so the path is picked out by
        // its ending.
        const auto written = std::find_if(lines.cbegin(), lines.cend(),
                                          [](const QString& line) { return line.endsWith(QLatin1String(".html")); });
        QVERIFY(written != lines.cend());
        // A relative path would be looked up in this process's working directory and could make
        // the two checks below pass for nothing.
        QVERIFY(QFileInfo(*written).isAbsolute());
        QVERIFY(!QFileInfo::exists(*written));
        QVERIFY(!QFileInfo::exists(QFileInfo(*written).absolutePath()));
    }
};

// The name registered here is the one the child process is started with.
RIZIVE_TEST(RowExportTest)
#include "RowExportTest.moc"
