/*
 * Drives the share tool and two invitation dialogs with sample data and logs each message the chat
 * engine reports as sent. The three share functions run through share(), which connects the log
 * before it asks for the contacts tree. The two invitations connect the log themselves, create
 * their dialog and let deliverLink hand it a link shortly afterwards. All of them work on the
 * program-wide engines, so the ids in the sample lesson, the listeners and the dialogs have to
 * match.
 */
#include "democontacts.h"
#include "demohost.h"

#include "invitation/meetingjoindialog.h"
#include "invitation/trialclassroomjoindialog.h"
#include "share/sharetochattool.h"

#include "chatengine.h"
#include "coreengine.h"
#include "courseengine.h"

#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace {

// Everything the chat engine is handed goes to the host's log, so the
// person trying the share sees what would go into each chat.
void logSends(DemoHost &host)
{
    // Remembers across calls which host is connected. Without it, each demo started would add a
    // connection and log every message once more.
    static QPointer<DemoHost> logged;
    if (logged == &host)
        return;
    // The pointer turns null when the host is destroyed, so a new host gets a connection of its
    // own.
    logged = &host;
    // The host is also the receiver, so the connection ends with it and the captured reference is
    // not used afterwards.
    QObject::connect(OrvEngine::ChatEngine::instance(), &OrvEngine::ChatEngine::chatMsgSent, &host,
                     [&host](const OrvEngine::SentChatMessage &message) {
                         host.log(QStringLiteral("chat engine: ") + message.describe());
                     });
}

void share(DemoHost &host, const std::function<void(DemoHost &)> &run)
{
    // The log is connected before the demo runs, so the first message is not missed.
    logSends(host);
    withContactsTree(host, run);
}

void shareText(DemoHost &host)
{
    ShareToChatTool::instance()->shareText(
            QStringLiteral("Homework for Friday: exercises 3 to 7 on page 42."), &host);
}

// A picture such as a capture or the image windows would hand over.
QString sampleImage()
{
    // RGB32 has no transparency, and a new QImage holds undefined pixels until it is filled.
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(QColor(0xE8, 0xF6, 0xF1));
    QPainter painter(&image);
    painter.setPen(QPen(QColor(0x00, 0x92, 0x65), 6));
    painter.drawEllipse(QPoint(160, 100), 60, 60);
    // The rectangle ends 10 pixels higher, at 190 of 200, which keeps the text off the lower edge.
    painter.drawText(image.rect().adjusted(0, 0, 0, -10), Qt::AlignBottom | Qt::AlignHCenter,
                     QStringLiteral("sample share"));
    // Painting is finished before the image is saved and returned.
    painter.end();
    // The time goes down to milliseconds, so pictures from separate runs get different names.
    const QString path
            = QDir::temp().filePath(QStringLiteral("orvdemo_%1.png")
                                            .arg(QDateTime::currentDateTime().toString(
                                                    QStringLiteral("yyyyMMddhhmmsszzz"))));
    image.save(path, "PNG");
    return path;
}

void shareImage(DemoHost &host)
{
    const QString path = sampleImage();
    // The result decides only the log line: false is reported as a cancelled share, true as a
    // picture handed over.
    const bool started = ShareToChatTool::instance()->shareLocalImageFile(path, &host);
    host.log(started ? QStringLiteral("image %1 handed over").arg(path)
                     : QStringLiteral("image share cancelled"));
}

void shareCard(DemoHost &host)
{
    // The uid is written as a string because a JSON number is commonly read as a double, which
    // loses digits above 2^53.
    auto *core = OrvEngine::CoreEngine::instance();
    const QJsonObject card { { QStringLiteral("uid"), QString::number(core->getUid()) },
                             { QStringLiteral("nickname"), core->getNickname() } };
    ShareToChatTool::instance()->shareNoAttachChatMsg(
            OrvEngine::ChatMsgTypeCard,
            QString::fromUtf8(QJsonDocument(card).toJson(QJsonDocument::Compact)), QString(), {},
            {}, &host);
}

// A meeting in Grade 7 Class 1 whose people are the class's teacher and
// two pupils; they are shown but cannot be picked for the card.
OrvEngine::LessonInfo sampleLesson()
{
    OrvEngine::LessonInfo lesson;
    lesson.classId = 90001;
    lesson.courseId = 30001;
    lesson.schoolId = 50001;
    lesson.name = QStringLiteral("Parents' evening");
    lesson.teacherUid = 10001;
    lesson.teacherName = QStringLiteral("Li Wei");
    // The start is in seconds since the epoch, so 3600 puts it one hour from now, however late the
    // demo is started.
    lesson.startTime = QDateTime::currentSecsSinceEpoch() + 3600;
    lesson.length = 60;
    // Besides returning the lesson, this stores its listeners in the course engine under the same
    // school, course and class ids. Change the ids in both places.
    OrvEngine::CourseEngine::instance()->setLessonListeners(50001, 30001, 90001,
                                                            { { 10301, 1 }, { 10302, 1 } });
    return lesson;
}

// The client hands the dialog its link once the server has made the
// temporary classroom; here a moment after the dialog shows.
template<typename Dialog>
void deliverLink(Dialog *dialog, const QString &id, const QString &link)
{
    // A template, as both dialog types offer the slot without this code needing a common base
    // class.
    const QPointer<Dialog> guard(dialog);
    // The dialog is the timer's context as well, so a dialog closed within the 300 ms gets no
    // link.
    QTimer::singleShot(300, dialog, [guard, id, link] {
        // The slot is found by name at run time. The compiler does not check it: a renamed slot or
        // another argument type makes the call fail, and the dialog stays without its link.
        if (guard)
            QMetaObject::invokeMethod(guard, "onGetMeetingClassUrl", Q_ARG(QString, id),
                                      Q_ARG(QString, link), Q_ARG(QString, QString()),
                                      Q_ARG(int, 0), Q_ARG(int, 1), Q_ARG(QString, QString()));
    });
}

void meetingInvitation(DemoHost &host)
{
    logSends(host);
    // The school and course passed here are the ones that sampleLesson() sets.
    auto *dialog = new MeetingJoinDialog(50001, 30001, sampleLesson(), false, &host);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    // Called after show(), so the dialog is first seen without a link.
    deliverLink(dialog, QStringLiteral("823 114 907"),
                QStringLiteral("https://meet.example.edu/j/823114907?from=desktop&lang=en"));
}

void trialInvitation(DemoHost &host)
{
    logSends(host);
    // The user name is set in the shared core engine before the dialog is created, so it is there
    // for the constructor.
    OrvEngine::CoreEngine::instance()->setUserName(QStringLiteral("liwei"));
    auto *dialog = new TrialClassroomJoinDialog(50001, 30001, 90001, QStringLiteral("Li Wei"),
                                                QDateTime::currentSecsSinceEpoch() + 3600, 45,
                                                false, &host);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    // The id is the class id given to the dialog above, here as text.
    deliverLink(dialog, QStringLiteral("90001"),
                QStringLiteral("https://trial.example.edu/c/90001?from=desktop&lang=en"));
}

} // namespace

ORV_DEMO_ENTRY(QStringLiteral("Share to chat"), QStringLiteral("Share a text"),
               [](DemoHost &host) { share(host, shareText); });
ORV_DEMO_ENTRY(QStringLiteral("Share to chat"), QStringLiteral("Share an image"),
               [](DemoHost &host) { share(host, shareImage); });
ORV_DEMO_ENTRY(QStringLiteral("Share to chat"), QStringLiteral("Share my contact card"),
               [](DemoHost &host) { share(host, shareCard); });
// The invitations skip share(), as they call logSends themselves.
ORV_DEMO_ENTRY(QStringLiteral("Share to chat"), QStringLiteral("Meeting invitation"),
               [](DemoHost &host) { withContactsTree(host, meetingInvitation); });
ORV_DEMO_ENTRY(QStringLiteral("Share to chat"), QStringLiteral("Trial classroom invitation"),
               [](DemoHost &host) { withContactsTree(host, trialInvitation); });
