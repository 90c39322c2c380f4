#include "core/process/GlDrivers.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QDrag>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <cstdio>

// A drag source for the program's session tests: "rizive-drag-files FILE..." shows a small window in the
// screen's bottom right corner titled "Rizive drag source"; pressed, it drags the files as a file manager
// drags them (their URLs), and it ends a few seconds after the drop (the target reads the files then), with 0 when a
// window took the files and 1 when none did.
namespace {

constexpr int dataServedMs = 4000;

class DragSource : public QLabel
{
public:
    explicit DragSource(const QList<QUrl>& urls)
        : QLabel(QStringLiteral("drag me"))
        , m_urls(urls)
    {
        setWindowTitle(QStringLiteral("Rizive drag source"));
        setAlignment(Qt::AlignCenter);
        setGeometry(1130, 944, 140, 70);
    }

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* data = new QMimeData;
        data->setUrls(m_urls);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        std::fprintf(stdout, "dropped: %d\n", int(done));
        std::fflush(stdout);
        // The drag ends when the drop is sent, but the window it went to asks for the files after that:
        // the source stays until it has been asked (Qt answers from the drag's data while it runs).
        QTimer::singleShot(done == Qt::IgnoreAction ? 0 : dataServedMs,
                           [done] { QCoreApplication::exit(done == Qt::IgnoreAction ? 1 : 0); });
    }

private:
    QList<QUrl> m_urls;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QList<QUrl> urls;
    for (const QString& path : QCoreApplication::arguments().mid(1))
        urls.append(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    if (urls.isEmpty()) {
        std::fprintf(stderr, "usage: rizive-drag-files FILE...\n");
        return 2;
    }
    DragSource source(urls);
    source.show();
    const int status = QApplication::exec();
#if defined(__SANITIZE_ADDRESS__)
    // The leak check at exit names the GL driver's own state only while the driver is still loaded.
    Core::keepGlDriversLoaded();
#endif
    return status;
}
