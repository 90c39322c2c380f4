/*
 * Turns each refused save into one line of text and adds it to a notice box. show fetches the
 * custom field names, describe joins what was refused, why and what is shown now, and advice picks
 * the closing sentence from the status.
 */
#include "browser/shell/RefusedSaveNotice.h"

#include "assets/custom/CustomUI.h"
#include "browser/shell/NoticeBox.h"

#include <QtCore/QLatin1Char>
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
                           tr("Each line names what the server does not have, why, and what to do about it."));
    connect(Services::RefusedSaves::instance(), &Services::RefusedSaves::refused, this, &RefusedSaveNotice::show);
}

RefusedSaveNotice::~RefusedSaveNotice() = default;

QString RefusedSaveNotice::describe(const Services::RefusedSave& save, const QMap<QString, QString>& customNames)
{
    QStringList fields = save.fields;
    // A key without a name is shown as itself: with field Title and keys k1 and k2, where only k1
    // is named, as Mood, the list is Title, Mood, k2.
    for (const QString& key : save.customKeys)
        fields.append(customNames.value(key, key));
    QString line;
    if (fields.isEmpty()) {
        // A new record: the item itself.
        QString item = save.item;
        if (!item.isEmpty())
            item[0] = item.at(0).toUpper();
        line = tr("%1 was not saved: %2.").arg(item, save.reason);
    } else {
        // All three texts go into one arg call, so a %1 inside a field name or item is kept as
        // text rather than replaced.
        line = tr("%1 of %2 was not saved: %3.").arg(fields.join(tr(", ")), save.item, save.reason);
    }
    const QString shown = save.shownAsStored ? tr("It shows what the server holds again.")
                                             : tr("It shows what you entered, which is stored nowhere.");
    return line + QLatin1Char(' ') + shown + QLatin1Char(' ') + advice(save.status);
}

QString RefusedSaveNotice::advice(int status)
{
    // 408 and 429 join 0 and the 5xx codes because the same change may pass later: 503 advises
    // repeating it as it is, while 400 falls to the last answer and asks for another value.
    if (status == 0 || status == 408 || status == 429 || status >= 500)
        return tr("Repeat the change once the server answers again.");
    if (status == 404 || status == 410)
        return tr("It was removed elsewhere: the change cannot be kept.");
    if (status == 409 || status == 412)
        return tr("Open it again to see the server's version, then repeat the change.");
    if (status == 413)
        return tr("Ask your administrator how large the server takes it.");
    return tr("Repeat the change with another value; if it is refused again, ask your administrator.");
}

void RefusedSaveNotice::show(const Services::RefusedSave& save)
{
    // Main thread: the template's names of the custom fields.
    d->box->add(describe(save, CustomUI::instance()->fieldNames(save.customKind)));
}
