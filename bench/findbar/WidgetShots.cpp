#include "WidgetShots.h"

#include "playback/shortcuts/ShortCuts.h"
#include "records/storage/StorageKinds.h"
#include "testing/TemporaryFolder.h"
#include "testing/ingest/StandInIngestServer.h"
#include "widgets/servertree/ServerDirTree.h"
#include "widgets/style/CorvanelStyle.h"
#include "widgets/text/SearchableTextEdit.h"
#include "widgets/text/WrappingTextEdit.h"
#include "widgets/toolbar/QuarnToolbar.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <cstdio>

namespace {

void installApplicationLook()
{
    QApplication::setStyle(new CorvanelStyle);
    QFile sheet(QStringLiteral(RIZIVE_SOURCE_DIR "/app/style/style.qss"));
    if (sheet.open(QIODevice::ReadOnly))
        qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
}

// A word mark standing in for the program's logo.
QPixmap shotLogo(Qt::Orientation orientation)
{
    QPixmap logo(120, 28);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(255, 122, 26));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(1, 3, 22, 22), 5, 5);
    painter.setPen(QColor(220, 224, 230));
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(16);
    painter.setFont(font);
    painter.drawText(QRect(30, 0, 90, 28), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Rizive"));
    painter.end();
    if (orientation == Qt::Horizontal)
        return logo;
    return logo.transformed(QTransform().rotate(90));
}

bool saveShot(QWidget* widget, const QString& path)
{
    widget->show();
    if (!QTest::qWaitForWindowExposed(widget))
        std::printf("window not exposed\n");
    QTest::qWait(200);
    const bool saved = widget->grab().save(path);
    std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(path));
    return saved;
}

} // namespace

int saveWidgetShots(const QString& folder)
{
    installApplicationLook();
    QDir().mkpath(folder);

    // A media space on a stand-in ingest server, with a few folders.
    Testing::TemporaryFolder temporary;
    const QString root = temporary.filePath(QStringLiteral("space"));
    for (const char* path : {"Interviews/2026-12-01", "Interviews/2026-12-08", "Rushes/Camera A", "Rushes/Camera B",
                             "Graphics", "Archive"})
        QDir(root).mkpath(QLatin1String(path));
    Testing::StandInIngestServer ingest;
    ingest.setDirectoryRoot(QStringLiteral("nfs@Projects"), root);
    if (!ingest.start())
        return 1;
    Quarn::MediaSpaceData space;
    space.setName(QStringLiteral("Projects"));
    space.setStorageKind(Records::StorageNfs);

    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Choose Folder"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* tree = new ServerDirTree;
    tree->setMediaSpace(space);
    tree->setPort(ingest.port());
    tree->setHost(QHostAddress(QHostAddress::LocalHost));
    tree->setSelected(QHostAddress(QHostAddress::LocalHost), QStringLiteral("/Rushes/Camera B"));
    layout->addWidget(tree);
    auto* makeRow = new QHBoxLayout;
    auto* name = new QLineEdit(QStringLiteral("Camera C"));
    makeRow->addWidget(name);
    makeRow->addWidget(new QPushButton(QStringLiteral("Make Folder")));
    layout->addLayout(makeRow);
    auto* notes = new SearchableTextEdit;
    notes->setText(QStringLiteral("Take 1: wide shot of the studio, sound check.\nTake 2: close-up, the second "
                                  "take was cut short by noise.\nTake 3 (best take): interview, 1.5 minutes."));
    notes->onClose();
    QTest::keyClicks(notes->findChild<QLineEdit*>(QStringLiteral("findField")), QStringLiteral("take"));
    layout->addWidget(notes);
    dialog.resize(460, 560);
    bool saved = saveShot(&dialog, folder + QStringLiteral("/folder-dialog.png"));

    for (Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        QuarnToolbar bar(nullptr, 0);
        bar.setObjectName(QStringLiteral("Shortcuts"));
        bar.setOrientation(orientation);
        bar.setLogo(shotLogo(Qt::Horizontal), Qt::Horizontal);
        bar.setLogo(shotLogo(Qt::Vertical), Qt::Vertical);
        for (const char* id : {"playback/rewind", "playback/toggle_play", "playback/ffwd", "playback/stop",
                               "playback/step_backwd", "playback/step_forwd"})
            bar.addUserAction(ShortCuts::instance()->action(QLatin1String(id)));
        bar.resize(orientation == Qt::Horizontal ? QSize(860, 36) : QSize(40, 420));
        saved = saveShot(&bar,
                         folder
                             + (orientation == Qt::Horizontal ? QStringLiteral("/toolbar-horizontal.png")
                                                              : QStringLiteral("/toolbar-vertical.png")))
            && saved;
    }
    return saved ? 0 : 1;
}
