#pragma once

#include <QtCore/QObject>

class NoticeBox;
class QWidget;

// Tells the user, in a box over the window that does not take the keyboard, while the system messages'
// broker is away (what other users change does not reach the window meanwhile) or refused the login; the
// box goes when the messages are back.
class MessagesAwayNotice : public QObject
{
    Q_OBJECT

public:
    explicit MessagesAwayNotice(QWidget* window);

private:
    NoticeBox* m_box;
};
