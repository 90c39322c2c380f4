#pragma once

#include "services/json/RefusedSaves.h"

#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

class QWidget;

// Tells the user of the edits the server refused for good (Services::RefusedSaves): one warning box over
// the window names each item, its fields and why. Refusals that come while it shows join it.
class RefusedSaveNotice : public QObject
{
    Q_OBJECT

public:
    explicit RefusedSaveNotice(QWidget* window);
    ~RefusedSaveNotice() override;

    // One refusal in words, the custom keys named by `customNames` (database key to field name; a key
    // it lacks stands as it is): "Location of demo-clip-01 was not saved: the server no longer has it.",
    // then what the program shows of it and what the user can do; a refusal without fields is of a new
    // record, the item itself.
    static QString describe(const Services::RefusedSave& save, const QMap<QString, QString>& customNames);
    // What the user can do after a failure of the status (RefusedSave::status).
    static QString advice(int status);

private:
    void show(const Services::RefusedSave& save);

    class RefusedSaveNoticePrivate;
    std::unique_ptr<RefusedSaveNoticePrivate> d;
};
