/*
 * Translates the handler's awayChanged signal into a notice box over the window: false closes the
 * box, true adds one line, chosen by what isLoginRefused answers at that moment.
 */
#include "browser/shell/MessagesAwayNotice.h"

#include "browser/shell/NoticeBox.h"
#include "services/messages/SystemMessageHandler.h"

#include <QtWidgets/QWidget>

MessagesAwayNotice::MessagesAwayNotice(QWidget* window)
    : QObject(window)
    , m_box(new NoticeBox(window, tr("System messages away"),
                          tr("What other users change shows here again once they are back; Rizive reconnects by "
                             "itself.")))
{
    SystemMessageHandler* messages = SystemMessageHandler::systemMessages();
    // If the cause changes while the box shows, the new line joins the old one, because add keeps
    // earlier lines until the box closes.
    connect(messages, &SystemMessageHandler::awayChanged, this, [this, messages](bool away) {
        if (!away)
            m_box->close();
        else if (messages->isLoginRefused())
            m_box->add(tr("The system message server refused Rizive's login; ask your administrator to check its "
                          "account. Rizive tries again every few minutes."));
        else
            m_box->add(tr("The system message server is not answering."));
    });
}
