#include "browser/shell/RefusedSaveNotice.h"

#include "assets/custom/CustomUI.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QWidget>

class RefusedSaveNotice::RefusedSaveNoticePrivate
{
public:
    QWidget* window = nullptr;
    // The box that shows, and the refusals it lists.
    QPointer<QMessageBox> box;
    QStringList lines;
};

RefusedSaveNotice::RefusedSaveNotice(QWidget* window)
    : QObject(window)
    , d(std::make_unique<RefusedSaveNoticePrivate>())
{
    d->window = window;
    connect(Services::RefusedSaves::instance(), &Services::RefusedSaves::refused, this, &RefusedSaveNotice::show);
}

RefusedSaveNotice::~RefusedSaveNotice() = default;

QString RefusedSaveNotice::describe(const Services::RefusedSave& save, const QMap<QString, QString>& customNames)
{
    QStringList fields = save.fields;
    for (const QString& key : save.customKeys)
        fields.append(customNames.value(key, key));
    if (fields.isEmpty()) {
        // A new record: the item itself.
        QString item = save.item;
        if (!item.isEmpty())
            item[0] = item.at(0).toUpper();
        return tr("%1 was not saved: %2.").arg(item, save.reason);
    }
    return tr("%1 of %2 was not saved: %3.").arg(fields.join(tr(", ")), save.item, save.reason);
}

void RefusedSaveNotice::show(const Services::RefusedSave& save)
{
    // Main thread: the template's names of the custom fields.
    const QMap<QString, QString> names = CustomUI::instance()->fieldNames(save.customKind);
    const QString line = describe(save, names);
    if (d->box && d->lines.contains(line))
        return;
    if (!d->box) {
        d->lines.clear();
        d->box = new QMessageBox(QMessageBox::Warning, tr("Not saved"), QString(), QMessageBox::Ok, d->window);
        d->box->setAttribute(Qt::WA_DeleteOnClose);
        d->box->setAccessibleName(tr("Not saved"));
        // Names from the server are shown as they are, never as markup.
        d->box->setTextFormat(Qt::PlainText);
        d->box->setInformativeText(tr("The program still shows what you entered, but the server does not have it. "
                                      "Open the item again and repeat the change; if it is refused again, ask "
                                      "your administrator."));
        if (QAbstractButton* ok = d->box->button(QMessageBox::Ok))
            ok->setToolTip(tr("Close this message"));
        // Edits go on while it shows.
        d->box->setWindowModality(Qt::NonModal);
    }
    d->lines.append(line);
    d->box->setText(d->lines.join(QLatin1Char('\n')));
    d->box->show();
    d->box->raise();
}
