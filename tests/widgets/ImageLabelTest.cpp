#include "widgets/general/ImageLabel.h"

#include "testing/TestRegistry.h"
#include "testing/media/FfmpegFixtures.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QMimeData>
#include <QtCore/QPoint>
#include <QtCore/QScopeGuard>
#include <QtCore/QSize>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtTest/QTest>
#include <QtWidgets/QFileDialog>

namespace ImageLabelTests {

// ffmpeg's colours pass through YUV: a channel may be off by a little.
bool nearColour(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) <= 4 && qAbs(a.green() - b.green()) <= 4 && qAbs(a.blue() - b.blue()) <= 4;
}

class ImageLabelTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir folder;
    QString redWide;
    QString blueSmall;
    QString notAPicture;

    // A drag over the label with that data; whether the label took it.
    bool dragEnters(ImageLabel& label, QMimeData* data)
    {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        enter.setAccepted(false);
        QApplication::sendEvent(&label, &enter);
        return enter.isAccepted();
    }

    void drop(ImageLabel& label, QMimeData* data)
    {
        QDropEvent event(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&label, &event);
    }

    QMimeData* urls(const QStringList& paths)
    {
        auto* data = new QMimeData;
        QList<QUrl> list;
        for (const QString& path : paths)
            list.append(QUrl::fromLocalFile(path));
        data->setUrls(list);
        return data;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        QString error;
        redWide = folder.filePath(QStringLiteral("red.png"));
        blueSmall = folder.filePath(QStringLiteral("blue.png"));
        QVERIFY2(Testing::FfmpegFixtures::make(redWide, {"-f", "lavfi", "-i", "color=c=red:s=80x40", "-frames:v", "1"},
                                               &error),
                 qPrintable(error));
        QVERIFY2(Testing::FfmpegFixtures::make(blueSmall,
                                               {"-f", "lavfi", "-i", "color=c=blue:s=20x10", "-frames:v", "1"}, &error),
                 qPrintable(error));
        notAPicture = folder.filePath(QStringLiteral("broken.png"));
        QFile broken(notAPicture);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(40, '\x7f'));
    }

    void droppedFiles_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QSize>("shown"); // invalid: nothing taken
        QTest::addColumn<QColor>("colour");
        QTest::newRow("wide picture, fitted to the width") << QStringList{redWide} << QSize(100, 50) << QColor(Qt::red);
        QTest::newRow("small picture, scaled up") << QStringList{blueSmall} << QSize(100, 50) << QColor(Qt::blue);
        QTest::newRow("first missing, second a picture")
            << QStringList{folder.filePath(QStringLiteral("gone.png")), blueSmall} << QSize(100, 50)
            << QColor(Qt::blue);
        QTest::newRow("unloadable, then a picture")
            << QStringList{notAPicture, redWide} << QSize(100, 50) << QColor(Qt::red);
        QTest::newRow("nothing loads") << QStringList{notAPicture, folder.filePath(QStringLiteral("gone.png"))}
                                       << QSize() << QColor();
    }

    void droppedFiles()
    {
        QFETCH(QStringList, files);
        QFETCH(QSize, shown);
        QFETCH(QColor, colour);
        ImageLabel label;
        label.resize(100, 80);
        QPixmap stored(10, 10);
        stored.fill(Qt::green);
        label.setImage(stored);
        QVERIFY(label.changedImage().isNull());
        std::unique_ptr<QMimeData> data(urls(files));
        QVERIFY(dragEnters(label, data.get()));
        drop(label, data.get());
        if (!shown.isValid()) {
            QVERIFY(label.changedImage().isNull());
            QCOMPARE(label.image().size(), QSize(10, 10));
            return;
        }
        QCOMPARE(label.changedImage().size(), shown);
        // Drawn centred: 15 rows above and below the 100 x 50 picture.
        const QImage image = label.grab().toImage();
        QVERIFY(nearColour(image.pixelColor(50, 40), colour));
        QVERIFY(!nearColour(image.pixelColor(50, 5), colour));
        QVERIFY(nearColour(image.pixelColor(50, 16), colour));
        // setImage forgets the user's choice.
        label.setImage(stored);
        QVERIFY(label.changedImage().isNull());
    }

    void droppedImageData()
    {
        ImageLabel label;
        label.resize(40, 40);
        QImage picture(20, 20, QImage::Format_RGB32);
        picture.fill(Qt::yellow);
        QMimeData data;
        data.setImageData(picture);
        QVERIFY(dragEnters(label, &data));
        drop(label, &data);
        QCOMPARE(label.changedImage().size(), QSize(40, 40));
        QCOMPARE(label.grab().toImage().pixelColor(20, 20), QColor(Qt::yellow));
    }

    void refusedDrags()
    {
        ImageLabel label;
        QMimeData text;
        text.setText(QStringLiteral("not a picture"));
        QVERIFY(!dragEnters(label, &text));
        QMimeData remote;
        remote.setUrls({QUrl(QStringLiteral("https://example.invalid/p.png"))});
        QVERIFY(!dragEnters(label, &remote));
        label.setEnabled(false);
        std::unique_ptr<QMimeData> files(urls({redWide}));
        QVERIFY(!dragEnters(label, files.get()));
        drop(label, files.get());
        QVERIFY(label.changedImage().isNull());
    }

    void setImageIsDrawnAtItsOwnSize()
    {
        ImageLabel label;
        label.resize(40, 20);
        label.setImage(QPixmap(redWide));
        QCOMPARE(label.image().size(), QSize(80, 40));
        // Centred and clipped: x from -20, y from -10.
        const QImage image = label.grab().toImage();
        QVERIFY(nearColour(image.pixelColor(0, 0), Qt::red));
        QVERIFY(nearColour(image.pixelColor(39, 19), Qt::red));
    }

    void fileDialog_data()
    {
        QTest::addColumn<bool>("choose");
        QTest::newRow("chosen") << true;
        QTest::newRow("cancelled") << false;
    }

    void fileDialog()
    {
        QFETCH(bool, choose);
        // A desktop folder of the test's own, named the way the desktop names it.
        const QString desktop = folder.filePath(QStringLiteral("Desk"));
        QVERIFY(QDir().mkpath(desktop));
        QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("config"))));
        QFile dirs(folder.filePath(QStringLiteral("config/user-dirs.dirs")));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DESKTOP_DIR=\"" + desktop.toUtf8() + "\"\n");
        dirs.close();
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", folder.filePath(QStringLiteral("config")).toUtf8());
        const auto restore = qScopeGuard([&] {
            if (oldConfig.isEmpty())
                qunsetenv("XDG_CONFIG_HOME");
            else
                qputenv("XDG_CONFIG_HOME", oldConfig);
        });
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), desktop);
        ImageLabel label;
        label.resize(100, 80);
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        QString directory;
        QString filter;
        QString title;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            directory = dialog->directory().absolutePath();
            filter = dialog->nameFilters().join(QLatin1Char(';'));
            title = dialog->windowTitle();
            if (choose) {
                dialog->selectFile(redWide);
                QMetaObject::invokeMethod(dialog, "accept");
            } else {
                dialog->reject();
            }
        });
        QTest::mouseClick(&label, Qt::LeftButton);
        QCOMPARE(title, QStringLiteral("Open File"));
        QCOMPARE(filter, QStringLiteral("Images (*.png *.jpg *.jpeg)"));
        QCOMPARE(directory, desktop);
        QCOMPARE(label.changedImage().size(), choose ? QSize(100, 50) : QSize(0, 0));
    }
};

} // namespace ImageLabelTests

using ImageLabelTests::ImageLabelTest;
RIZIVE_TEST(ImageLabelTest)
#include "ImageLabelTest.moc"
