/*
 * Runs a real UserButton and its details dialog against a local metadata service and checks the
 * face shown, the requests sent and the time taken. A test makes the service, gives the button a
 * user record through setUser and waits for the picture fetch. For the dialog it queues a step
 * with whenDialogOpens and then clicks; the click does not return until that step has closed the
 * dialog, so the results are noted in local variables and checked afterwards. One test replaces
 * the files service with a server that stays silent, to show that neither face nor dialog waits
 * for it.
 */
#include "browser/shell/UserButton.h"

#include "browser/shell/UserDetailsDialog.h"
#include "browser/shell/UserPictureFetch.h"
#include "records/base/ResourceLocation.h"
#include "testing/TestRegistry.h"
#include "testing/services/ServicePlacement.h"
#include "testing/services/StandInMetadataClient.h"
#include "widgets/general/ImageLabel.h"

#include <QtCore/QBuffer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QIODevice>
#include <QtCore/QJsonDocument>
#include <QtCore/QLatin1Char>
#include <QtCore/QMimeData>
#include <QtCore/QPoint>
#include <QtCore/QPointF>
#include <QtCore/QRegularExpression>
#include <QtCore/QSemaphore>
#include <QtCore/QSize>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QDropEvent>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <functional>
#include <memory>

namespace UserButtonTests {

// The request paths and picture names in the tests, such as /users/7 and user-7.png, spell this id
// out and have to change with it.
const int userId = 7;

// Encodes in memory: the buffer writes straight into the byte array. The fill is needed because a
// new QImage holds undefined pixels.
QByteArray pngOf(const QSize& size, const QColor& colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A user record as the metadata service gives it.
Quarn::UserData serviceUser(const QString& fullName, const QString& picturePath)
{
    QVariantMap json{{QStringLiteral("user_id"), userId},
                     {QStringLiteral("username"), QStringLiteral("ann")},
                     {QStringLiteral("fullname"), fullName},
                     {QStringLiteral("email"), QStringLiteral("ann@example.org")},
                     {QStringLiteral("status"), QStringLiteral("in the edit suite")}};
    // Without a picture the key is left out altogether, not sent as an empty string.
    if (!picturePath.isEmpty())
        json.insert(QStringLiteral("thumbnail"), picturePath);
    Quarn::UserData user;
    user.fromJSON(json);
    // The record has to start with no field marked as changed, so that a mark found later comes
    // from the button or the dialog.
    user.clearSetFields();
    return user;
}

// The metadata service, which also serves the pictures, with a user's picture in place.
struct UserService : Testing::StandInMetadataClient
{
    // The files service is placed on the same server that answers the metadata requests. Picture
    // uploads and record updates therefore land in one request list, in the order they were made.
    UserService()
        : files(Quarn::Service::FilesHttp, standIn, Testing::ServicePlacement::Scheme::ClientsOwn)
    {}

    Testing::ServicePlacement files;

    // The name is the one the user record carries as its thumbnail. The tests look at the size of
    // the result, not at this colour.
    void servePicture(const QString& name, const QSize& size)
    {
        standIn.answerBytes("GET", QLatin1Char('/') + ResourceLocation::filePath(ResourceLocation::Images, name), 200,
                            pngOf(size, Qt::darkCyan), "image/png");
    }
    // The requests that change something.
    QList<Testing::StandInRequest> changes() const
    {
        QList<Testing::StandInRequest> found;
        for (const Testing::StandInRequest& request : standIn.requests())
            if (request.method != "GET")
                found.append(request);
        return found;
    }
};

// Runs `step` on the dialog once the button has opened it.
void whenDialogOpens(const std::function<void(UserDetailsDialog*)>& step)
{
    // The click that opens the dialog blocks in the dialog's own event loop, so this has to be
    // called before it; the timer then fires inside that loop. The step has to close the dialog,
    // or the click would not return. The function is captured by value because the caller's
    // argument is gone by then.
    QTimer::singleShot(0, [step] {
        // The cast gives null both when no widget is modal and when the modal widget is of another
        // type.
        auto* dialog = qobject_cast<UserDetailsDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            // The dialog may need another turn of the loop to become the modal widget.
            whenDialogOpens(step);
            return;
        }
        step(dialog);
    });
}

// click() runs the connected handlers before it returns, so the caller can look at once whether
// the dialog has closed.
void pressOk(UserDetailsDialog* dialog)
{
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

// Sends the two events of a drag directly to the label, enter before drop as in a real one.
// sendEvent is synchronous, so the mime data may live on the stack.
void dropPicture(UserDetailsDialog* dialog, const QImage& picture)
{
    auto* label = dialog->findChild<ImageLabel*>(QStringLiteral("label_thumbnail"));
    QMimeData data;
    data.setImageData(picture);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(label, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(label, &drop);
}

// A server on a thread of its own that takes each connection and answers nothing, letting go of it after
// three seconds: a slow files server, whatever the test's own thread does meanwhile.
class HoldingServer : public QThread
{
public:
    // Waits until run() has stored the port, so that port() is valid as soon as the object is
    // built.
    HoldingServer()
    {
        start();
        m_ready.acquire();
    }
    // Ends the event loop in run() and waits for the thread, so the members are not destroyed
    // while it still uses them.
    ~HoldingServer() override
    {
        quit();
        wait();
    }
    // Needs no lock: the thread writes the port before it releases the semaphore, and the
    // constructor returns after acquiring it.
    quint16 port() const { return m_port; }

protected:
    void run() override
    {
        // Created here and not as a member, so that the server and its sockets belong to this
        // thread and are served by its event loop.
        QTcpServer server;
        // With no port given the system picks a free one. If listening fails the port stays 0,
        // which the test checks for.
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
            // One signal may stand for several waiting connections, hence the loop until none is
            // left. The socket is also the timer's context, so the timer does not fire on a socket
            // that is already destroyed.
            while (QTcpSocket* socket = server.nextPendingConnection())
                QTimer::singleShot(3000, socket, [socket] { socket->abort(); });
        });
        m_port = server.serverPort();
        m_ready.release();
        exec();
    }

private:
    // Starts without a permit, which is what makes the constructor wait.
    QSemaphore m_ready;
    quint16 m_port = 0;
};

} // namespace UserButtonTests

// The user button against the stand-in metadata service: its face, and the details dialog sending
// only what the user changed.
class UserButtonTest : public QObject
{
    Q_OBJECT

private slots:
    // The expected icon sizes follow from a limit of 20 by 18 with the shape kept; 20 by 18 itself
    // is the default picture.
    void face_data()
    {
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QSize>("picture"); // served under the user's picture path; invalid for none
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSize>("icon");
        QTest::newRow("display name") << "Ann Example" << QSize() << "Ann Example" << QSize(20, 18);
        QTest::newRow("no display name: the user name") << "" << QSize() << "ann" << QSize(20, 18);
        // The width sets the scale: 20/200 is 0.1 and 18/100 is 0.18, and the smaller one gives 20
        // by 10.
        QTest::newRow("a wide picture is scaled down") << "Ann" << QSize(200, 100) << "Ann" << QSize(20, 10);
        // Here the height sets it: 18/60 is 0.3, which gives 9 by 18.
        QTest::newRow("a tall picture is scaled down") << "Ann" << QSize(30, 60) << "Ann" << QSize(9, 18);
        // Already within the limit, and it must not be enlarged.
        QTest::newRow("a small picture is kept") << "Ann" << QSize(16, 16) << "Ann" << QSize(16, 16);
        // A size of -2 by -2 is as invalid as the default QSize but can be told apart from it: the
        // user has a picture path that the service does not answer.
        QTest::newRow("a picture that cannot be fetched") << "Ann" << QSize(-2, -2) << "Ann" << QSize(20, 18);
    }

    void face()
    {
        QFETCH(QString, fullName);
        QFETCH(QSize, picture);
        QFETCH(QString, text);
        QFETCH(QSize, icon);
        UserButtonTests::UserService service;
        QString path;
        // Three cases: a valid size is served, -2 by -2 gives a path with nothing behind it, and a
        // default QSize leaves the path empty so that no fetch is expected.
        if (picture.isValid()) {
            path = QStringLiteral("user-7.png");
            service.servePicture(path, picture);
        } else if (picture == QSize(-2, -2)) {
            path = QStringLiteral("missing.png");
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^UserPictureFetch: no picture")));
        }
        UserButton button;
        // Connected before setUser, which starts the fetch, so that the signal cannot be missed.
        QSignalSpy fetched(button.findChild<UserPictureFetch*>(), &UserPictureFetch::fetched);
        button.setUser(UserButtonTests::serviceUser(fullName, path));
        // Checked before the wait: the name has to show without the picture having arrived. The
        // signal waited for next also comes when a fetch fails.
        QCOMPARE(button.text(), text);
        if (!path.isEmpty())
            QVERIFY(fetched.wait(10000));
        QCOMPARE(button.icon().availableSizes(), QList<QSize>{icon});
        // A picture fetched for the face is no change of the record.
        QVERIFY(!button.user().hasSetFields());
        QVERIFY(service.changes().isEmpty());
    }

    // OK sends what changed and nothing else; a refused update keeps the dialog open.
    void dialog_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("putStatus");
        QTest::addColumn<QStringList>("sent"); // method and path of each changing request
        QTest::addColumn<QVariantMap>("body"); // the PUT's JSON
        QTest::addColumn<QString>("buttonText");
        QTest::newRow("no change sends nothing") << "" << 200 << QStringList() << QVariantMap() << "Ann Example";
        QTest::newRow("blanks only are no change")
            << "blanks" << 200 << QStringList() << QVariantMap() << "Ann Example";
        QTest::newRow("a new display name")
            << "name" << 200 << QStringList{"PUT /users/7"}
            << QVariantMap{{QStringLiteral("fullname"), QStringLiteral("Ann B. Example")}} << "Ann B. Example";
        // The upload has to come before the update of the record. The empty map means that the
        // fields of the PUT are not compared for this row.
        QTest::newRow("a new picture is uploaded")
            << "picture" << 200 << QStringList{"POST /thumbnail/user/7", "PUT /users/7"} << QVariantMap()
            << "Ann Example";
        // The button has to go on showing the old name, since the service did not take the new
        // one.
        QTest::newRow("a refused update keeps the dialog open")
            << "name" << 403 << QStringList{"PUT /users/7"}
            << QVariantMap{{QStringLiteral("fullname"), QStringLiteral("Ann B. Example")}} << "Ann Example";
    }

    void dialog()
    {
        QFETCH(QString, edit);
        QFETCH(int, putStatus);
        QFETCH(QStringList, sent);
        QFETCH(QVariantMap, body);
        QFETCH(QString, buttonText);
        UserButtonTests::UserService service;
        service.servePicture(QStringLiteral("user-7.png"), QSize(40, 40));
        service.standIn.answer("PUT", QStringLiteral("/users/7"), QVariantMap(),
                               Testing::StandInMetadataService::Body::Json, putStatus);
        // The answer to an upload is the name the picture got; it has to turn up in the button's
        // user record further down.
        service.standIn.answer("POST", QStringLiteral("/thumbnail/user/7"), QStringLiteral("new-7.png"));
        UserButton button;
        button.setUser(UserButtonTests::serviceUser(QStringLiteral("Ann Example"), QStringLiteral("user-7.png")));
        // Both flags are set inside the step and checked after the click, because a failing
        // QVERIFY in the lambda would leave the lambda and not the test. checkedFields stays false
        // if the step does not run.
        bool stayedOpen = false;
        bool checkedFields = false;
        // Capturing by reference works because the step runs during the click below, while these
        // locals exist.
        UserButtonTests::whenDialogOpens([&](UserDetailsDialog* dialog) {
            auto* userName = dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit_userName"));
            auto* password = dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit_password"));
            auto* confirm = dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit_confirm_password"));
            auto* displayName = dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit_displayName"));
            auto* status = dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit_status"));
            // The picture comes while the dialog is open.
            auto* label = dialog->findChild<ImageLabel*>(QStringLiteral("label_thumbnail"));
            const bool pictured = QTest::qWaitFor([label] { return !label->image().isNull(); }, 10000);
            // Describes the dialog before any edit: user name and both password fields are
            // disabled, the password shows a placeholder, and name and status come from the
            // record.
            checkedFields = pictured && userName->text() == "ann" && !userName->isEnabled() && !password->isEnabled()
                && !confirm->isEnabled() && password->echoMode() == QLineEdit::Password
                && password->text() == UserDetailsDialog::passwordPlaceholder() && confirm->text().size() == 12
                && displayName->text() == "Ann Example" && status->text() == "in the edit suite"
                && !label->image().isNull();
            if (edit == "blanks") {
                // Blanks are added around the name and after the status; trimmed, both equal the
                // old values and nothing may be sent.
                displayName->setText(QStringLiteral("  Ann Example "));
                status->setText(status->text() + QStringLiteral("   "));
            } else if (edit == "name") {
                // setText does not emit textEdited, so a real key press comes first. The blank at
                // the end of the new name must not reach the service.
                QTest::keyClicks(displayName, QStringLiteral(" "));
                displayName->setText(QStringLiteral("Ann B. Example "));
            } else if (edit == "picture") {
                // Larger than the upload limit and 4 to 3 in shape, so that both the scaling and
                // the kept proportions can be checked.
                QImage picture(400, 300, QImage::Format_RGB32);
                picture.fill(Qt::red);
                UserButtonTests::dropPicture(dialog, picture);
            }
            // Has to be announced before OK is pressed. It is limited to the refused case because
            // QTest fails a test whose expected message does not come.
            if (putStatus != 200)
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^SyncHttp::syncPut:")));
            UserButtonTests::pressOk(dialog);
            stayedOpen = dialog->isVisible();
            // A refused update leaves the dialog open, and it has to be closed here for the click
            // to return.
            if (stayedOpen)
                dialog->reject();
        });
        QTest::mouseClick(&button, Qt::LeftButton);
        QVERIFY(checkedFields);
        QCOMPARE(stayedOpen, putStatus != 200);
        QStringList requests;
        for (const Testing::StandInRequest& request : service.changes())
            requests.append(QString::fromLatin1(request.method + ' ' + request.path()));
        QCOMPARE(requests, sent);
        // The rows without an expected body skip this, including the picture row, which does send
        // a PUT.
        if (!body.isEmpty()) {
            const QVariantMap put = QJsonDocument::fromJson(service.changes().last().body).toVariant().toMap();
            // Compares the expected fields, then makes sure that the untouched user name and email
            // were left out.
            for (auto it = body.cbegin(); it != body.cend(); ++it)
                QCOMPARE(put.value(it.key()), it.value());
            QVERIFY(!put.contains(QStringLiteral("username")));
            QVERIFY(!put.contains(QStringLiteral("email")));
        }
        if (edit == "picture") {
            // The upload is the dropped picture, its shape kept, within 177 pixels.
            const QImage uploaded = QImage::fromData(service.changes().first().body, "PNG");
            QVERIFY(!uploaded.isNull());
            QVERIFY(uploaded.width() <= 177 && uploaded.height() <= 177);
            // Width to height has to be exactly 4 to 3: 176 by 132 gives 528 on both sides, while
            // 177 by 133 would give 531 and 532.
            QCOMPARE(uploaded.width() * 3, uploaded.height() * 4);
            QCOMPARE(uploaded.pixelColor(uploaded.width() / 2, uploaded.height() / 2), QColor(Qt::red));
            QCOMPARE(button.user().thumbnail(), QStringLiteral("new-7.png"));
            // The 4 to 3 picture fits 20 by 18 as 20 by 15; the old square one would give 18 by
            // 18. No answer is set up for new-7.png, so the face cannot depend on fetching it.
            QCOMPARE(button.icon().availableSizes(), QList<QSize>{QSize(20, 15)});
        }
        QCOMPARE(button.text(), buttonText);
        // Holds after a refused update too: the rejected name must not stay behind as a pending
        // change in the button's record.
        QVERIFY(!button.user().hasSetFields());
    }

    // A files server that takes the connection and does not answer holds back neither the button's face
    // nor its dialog: the dialog opens at once and says that its picture is on its way. The server lets go
    // after a few seconds, so that a client that waited for it shows as slow without waiting as long.
    void slowFilesServerHoldsNothingBack()
    {
        UserButtonTests::HoldingServer holding;
        QVERIFY(holding.port() > 0);
        // Directs the files service to the silent server's port. It is held by pointer so that it
        // can be ended in the middle of the test.
        auto files = std::make_unique<Testing::ServicePlacement>(Quarn::Service::FilesHttp, int(holding.port()));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^UserPictureFetch: no picture")));
        UserButton button;
        QSignalSpy given(button.findChild<UserPictureFetch*>(), &UserPictureFetch::fetched);
        QElapsedTimer clock;
        clock.start();
        button.setUser(UserButtonTests::serviceUser(QStringLiteral("Ann Example"), QStringLiteral("user-7.png")));
        // Taken straight after setUser. A fetch that blocked would show up here as about three
        // seconds, well above the limit of 1000 ms.
        const qint64 faceMs = clock.elapsed();
        QString loading;
        QString loadingName;
        // Stays at -1 if the step does not run, which the check below reports as a failure.
        qint64 openedMs = -1;
        UserButtonTests::whenDialogOpens([&](UserDetailsDialog* dialog) {
            openedMs = clock.elapsed();
            const ImageLabel* picture = dialog->findChild<ImageLabel*>(QStringLiteral("label_thumbnail"));
            // The texts are copied because they are compared after the dialog has closed.
            loading = picture->text();
            loadingName = picture->accessibleName();
            dialog->reject();
        });
        // Restarted so that openedMs counts from the click and not from setUser.
        clock.restart();
        QTest::mouseClick(&button, Qt::LeftButton);
        files.reset();
        QVERIFY2(faceMs < 1000, qPrintable(QString::number(faceMs)));
        QVERIFY2(openedMs >= 0 && openedMs < 1000, qPrintable(QString::number(openedMs)));
        QCOMPARE(loading, QStringLiteral("Loading the picture…"));
        QCOMPARE(loadingName, QStringLiteral("Loading the picture…"));
        // The button's own fetch gives up with the server, which leaves it with the default picture.
        QVERIFY(!given.isEmpty() || given.wait(30000));
        // The failed fetch leaves the default size, as in the face_data row for a picture that
        // cannot be fetched.
        QCOMPARE(button.icon().availableSizes(), QList<QSize>{QSize(20, 18)});
    }

    // Without a user loaded the button opens nothing.
    void noUserNoDialog()
    {
        UserButton button;
        // No step is queued to close a dialog, since the click has to return by itself.
        QTest::mouseClick(&button, Qt::LeftButton);
        QVERIFY(!QApplication::activeModalWidget());
    }
};

// As the test class is defined in this source file, its moc output is included after it.
RIZIVE_TEST(UserButtonTest)
#include "UserButtonTest.moc"
