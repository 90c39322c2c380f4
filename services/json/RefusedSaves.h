#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace Services {

// An edit the server refused for good: what was edited, which of its fields, and why, in words.
struct RefusedSave
{
    // What the user edited, as the program shows it: a clip's name, "log entry 3 of demo-clip-01".
    QString item;
    // The fields not saved, in words ("Comment", "Out").
    QStringList fields;
    // Custom fields not saved, by their database keys, and the record kind they extend (0 assets, 1 log
    // entries, 2 markers): whoever shows the refusal gives them their names in the template.
    QStringList customKeys;
    int customKind = 0;
    // Why, in words (Services::failureInWords).
    QString reason;
    // The server's answer (an HTTP status; 0 when it could not be reached, 408 when it did not answer in
    // time, -1 not known), which decides what the user is told to do.
    int status = -1;
    // The program shows what the server holds again, not what the user entered.
    bool shownAsStored = false;
};

// Where every save path tells of an edit the server refused for good (Services::isPermanentRefusal),
// once it has ended its retries: the main window shows the user what was not saved. Any thread may
// report; refused() is emitted on the main thread.
class RefusedSaves : public QObject
{
    Q_OBJECT

public:
    // The process-wide hub, made on first use and living on the application's thread.
    static RefusedSaves* instance();

    // Logs the refusal and emits refused() on the hub's thread; any thread.
    static void report(const RefusedSave& save);
    // After a failed save on the calling thread: when its service's last answer was a permanent refusal,
    // reports it with the reason and status filled in and answers true (the save must not be sent again); false
    // when it failed in passing and may be retried.
    static bool reportIfPermanent(RefusedSave save);
    // Whether the calling thread's last service failure was a refusal for good.
    static bool lastFailureIsPermanent();
    // The thread's last service failure as a save's reason and status.
    static void fillLastFailure(RefusedSave& save);

signals:
    void refused(const Services::RefusedSave& save);

private:
    RefusedSaves();
};

} // namespace Services

Q_DECLARE_METATYPE(Services::RefusedSave)
