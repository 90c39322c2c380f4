/*
 * Keeps a list of lines beside one message box and builds the box's text from that list. The box
 * is made on demand and deletes itself when closed, so the guarded pointer tells add whether to
 * extend the present box or start a new one.
 */
#include "browser/shell/NoticeBox.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QWidget>

class NoticeBox::NoticeBoxPrivate
{
public:
    QWidget* window = nullptr;
    QString title;
    QString advice;
    // The box that shows, and the lines it lists.
    QPointer<QMessageBox> box;
    QStringList lines;
};

NoticeBox::NoticeBox(QWidget* window, const QString& title, const QString& advice)
    : QObject(window)
    , d(std::make_unique<NoticeBoxPrivate>())
{
    d->window = window;
    d->title = title;
    d->advice = advice;
}

NoticeBox::~NoticeBox() = default;

void NoticeBox::add(const QString& line)
{
    // A repeat is dropped only while a box exists; once the user has closed it, the same line must
    // open a new one.
    if (d->box && d->lines.contains(line))
        return;
    if (!d->box) {
        // The user closing the box leaves its lines in the list, so they are dropped before a new
        // box starts.
        d->lines.clear();
        d->box = new QMessageBox(QMessageBox::Warning, d->title, QString(), QMessageBox::Ok, d->window);
        d->box->setAttribute(Qt::WA_DeleteOnClose);
        d->box->setAccessibleName(d->title);
        d->box->setTextFormat(Qt::PlainText);
        d->box->setInformativeText(d->advice);
        if (QAbstractButton* ok = d->box->button(QMessageBox::Ok))
            ok->setToolTip(tr("Close this message"));
        d->box->setWindowModality(Qt::NonModal);
        // A notice never takes the keyboard from what the user types.
        d->box->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    d->lines.append(line);
    d->box->setText(d->lines.join(QLatin1Char('\n')));
    d->box->show();
    d->box->raise();
}

void NoticeBox::close()
{
    if (d->box)
        d->box->close();
    d->lines.clear();
}

void NoticeBox::remove(const QString& line)
{
    // removeAll returns the number of entries taken out, so an unknown line leaves the box
    // untouched.
    if (!d->box || !d->lines.removeAll(line))
        return;
    if (d->lines.isEmpty()) {
        d->box->close();
        return;
    }
    d->box->setText(d->lines.join(QLatin1Char('\n')));
}
