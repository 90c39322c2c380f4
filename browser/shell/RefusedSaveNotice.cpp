#include "browser/shell/RefusedSaveNotice.h"

#include "assets/custom/CustomUI.h"
#include "browser/shell/NoticeBox.h"

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

class RefusedSaveNotice::RefusedSaveNoticePrivate
{
public:
    NoticeBox* box = nullptr;
};

RefusedSaveNotice::RefusedSaveNotice(QWidget* window)
    : QObject(window)
    , d(std::make_unique<RefusedSaveNoticePrivate>())
{
    d->box = new NoticeBox(window, tr("Not saved"),
                           tr("The program still shows what you entered, but the server does not have it. "
                              "Open the item again and repeat the change; if it is refused again, ask "
                              "your administrator."));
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
    d->box->add(describe(save, CustomUI::instance()->fieldNames(save.customKind)));
}
