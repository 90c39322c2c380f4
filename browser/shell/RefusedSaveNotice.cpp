#include "browser/shell/RefusedSaveNotice.h"

#include "assets/custom/CustomUI.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QWidget>

RefusedSaveNotice::RefusedSaveNotice(QWidget* window)
    : QObject(window)
    , m_window(window)
{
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
    if (m_box && m_lines.contains(line))
        return;
    if (!m_box) {
        m_lines.clear();
        m_box = new QMessageBox(QMessageBox::Warning, tr("Not saved"), QString(), QMessageBox::Ok, m_window);
        m_box->setAttribute(Qt::WA_DeleteOnClose);
        m_box->setAccessibleName(tr("Not saved"));
        m_box->setInformativeText(tr("The program still shows what you entered, but the server does not have it. "
                                     "Open the item again and repeat the change; if it is refused again, ask "
                                     "your administrator."));
        if (QAbstractButton* ok = m_box->button(QMessageBox::Ok))
            ok->setToolTip(tr("Close this message"));
        // Edits go on while it shows.
        m_box->setWindowModality(Qt::NonModal);
    }
    m_lines.append(line);
    m_box->setText(m_lines.join(QLatin1Char('\n')));
    m_box->show();
    m_box->raise();
}
