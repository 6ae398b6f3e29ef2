/*
 * Checks the signal hub ImSignalObject as its users see it. A table of signal spellings is
 * compared with the hub's meta-object in both directions, and default arguments are checked by
 * emitting without them. The other cases cover the small states the hub holds, the guidance texts
 * it keeps as JSON in OrvSettings and the profile events it passes to OrvTrack. Each case begins
 * with reset settings and an empty event list and ends by releasing the hub, so what must outlive
 * a release has to come back from the settings.
 */
#include "hub/imsignalobject.h"
#include "orvsettings.h"
#include "orvtest.h"
#include "orvtrack.h"

#include <QMetaMethod>
#include <QThread>

#include <functional>

using Emitter = std::function<void(ImSignalObject *)>;
// Lets a callable be a column in the data tables, so that each row brings its own call on the hub.
Q_DECLARE_METATYPE(Emitter)

namespace {

// One line per argument value, so a drifted default shows which one.
QString describe(const QVariant &value)
{
    // userType() also tells custom types apart. Their ids are handed out at run time, which is why
    // the cases below are an if chain and not a switch.
    const int type = value.userType();
    // The text form is id and type joined by an underscore: id 7 with ClusterTypeUser gives
    // ClusterID(7_1), a default ClusterID gives ClusterID(0_0).
    if (type == qMetaTypeId<OrvEngine::ClusterID>())
        return QStringLiteral("ClusterID(%1)").arg(value.value<OrvEngine::ClusterID>().toString());
    // For pointers only null or not null is shown, which is what a default argument can differ in.
    if (type == qMetaTypeId<QSharedPointer<OpaqueCommonPod>>())
        return value.value<QSharedPointer<OpaqueCommonPod>>() ? QStringLiteral("pod")
                                                              : QStringLiteral("null pod");
    if (type == qMetaTypeId<QSharedPointer<QVariant>>())
        return value.value<QSharedPointer<QVariant>>() ? QStringLiteral("var")
                                                       : QStringLiteral("null var");
    if (type == qMetaTypeId<QWidget *>())
        return value.value<QWidget *>() ? QStringLiteral("widget") : QStringLiteral("null widget");
    // The quotes make an empty string visible as "", where a value without a text form leaves
    // nothing between the commas.
    if (type == QMetaType::QString)
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    if (type == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Enums are shown as numbers, so a renumbered enum changes the line as well.
    if (type == qMetaTypeId<RoomType>())
        return QString::number(int(value.value<RoomType>()));
    if (type == qMetaTypeId<HelpWidgetType>())
        return QString::number(int(value.value<HelpWidgetType>()));
    // The items are joined with blanks because commas separate the arguments: a and b give [a b].
    if (type == qMetaTypeId<std::vector<QString>>()) {
        const auto list = value.value<std::vector<QString>>();
        return QLatin1Char('[') + QStringList(list.begin(), list.end()).join(QLatin1Char(' '))
                + QLatin1Char(']');
    }
    // Covers the integers. A type that QVariant cannot turn into text, such as QSize or a lesson
    // pointer, gives an empty string and so marks only its place in the line.
    return value.toString();
}

// Joins the arguments with plain commas, so the numbers 1, 2 and 0 become 1,2,0. The inner call
// picks the overload for a single value.
QString describe(const QList<QVariant> &arguments)
{
    QStringList parts;
    for (const QVariant &value : arguments)
        parts << describe(value);
    return parts.join(QLatin1Char(','));
}

QString storedGuidance()
{
    // Reads the raw text from the settings and not through the hub, so a test sees what a later
    // run would find.
    return OrvSettings::instance()->getSetting(QStringLiteral("UserGuidanceInfo")).toString();
}

void storeGuidance(const QString &text)
{
    // Has to come before the hub's first guidance call in a case, because each hub reads this text
    // only once.
    OrvSettings::instance()->setSetting(QStringLiteral("UserGuidanceInfo"), text);
}

} // namespace

// Connecting by name with SLOT() needs a real slot known to moc, which a lambda cannot give. This
// receiver notes how often, in which thread and with what value it was called.
class CreateGroupReceiver : public QObject
{
    Q_OBJECT
public:
    int count = 0;
    // The thread that ran the slot; it tells a queued call from one made directly in the emitting
    // thread.
    QThread *thread = nullptr;
    // A copy of the value and not the shared pointer, so it stays valid after the signal's
    // arguments are gone.
    QVariant id;

public Q_SLOTS:
    void onDoneCreateGroup(const QJsonObject &, const QSharedPointer<QVariant> &value)
    {
        ++count;
        thread = QThread::currentThread();
        // A null pointer is stored as an invalid QVariant and is not dereferenced.
        id = value ? *value : QVariant();
    }
};

class tst_ImSignalObject : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void declaresEverySignal_data();
    void declaresEverySignal();
    void declaresNoOtherSignal();
    void signalDefaults_data();
    void signalDefaults();
    void recentChatListIsFilledInPlace();
    void queuedByNameAcrossThreads();

    void releaseMakesAFreshHub();
    void lessonCountEmitsOnEveryCall();
    void screenSharingEmitsOnChange_data();
    void screenSharingEmitsOnChange();
    void sendChatFlags();
    void weChatCallBackFlags();
    void createdCourseInfo();
    void plainStores();
    void classroomWindowActivatedSlot();

    void guidanceSavedInAscendingIdOrder();
    void guidanceRoundTripsThroughRelease();
    void guidanceSaveBeforeLoadKeepsStoredTexts();
    void guidanceStoredValues_data();
    void guidanceStoredValues();
    void guidanceReadOncePerHub();
    void guidanceMissingIdLeavesOutputAlone();

    void profileTracking_data();
    void profileTracking();
};

// Runs before the first spy is made, because QSignalSpy looks up the argument types in its
// constructor. The name has to be spelled as in the signal's signature.
void tst_ImSignalObject::initTestCase()
{
    // The spy records arguments by type; the client's own code registers
    // this one where it connects by name.
    qRegisterMetaType<std::vector<QString>>("std::vector<QString>");
}

void tst_ImSignalObject::init()
{
    // No hub exists at this point, so the one made by the case finds no guidance text unless the
    // case stores some.
    OrvTest::resetSettings();
    // profileTracking expects exactly one event, so events from earlier cases must be gone.
    OrvTrack::instance()->clearRecentEvents();
}

void tst_ImSignalObject::cleanup()
{
    // The hub is one object for the whole process; without this, flags, counts and guidance texts
    // would carry over into the next case.
    ImSignalObject::release();
}

// The client connects by name: each row is a signal as the client spells
// it, with its parameter names, and how many trailing parameters have a
// default (each default yields a shorter signature the client may use).
namespace {

// One expected signal: the data for declaresEverySignal and, without the defaults, for
// declaresNoOtherSignal.
struct SignalRow
{
    // Name, types and parameter names in one string, which parse() takes apart again.
    QByteArray declaration;
    // Counted from the last parameter backwards, as in C++ only trailing parameters can have
    // defaults.
    int defaults;
};

// A signal added to the hub, renamed or given another default needs its row changed here too, or
// one of the two table cases fails.
QVector<SignalRow> buildSignalTable()
{
    QVector<SignalRow> rows;
    // Most signals have no defaults, so the count may be left out. parse() splits at each comma,
    // so a parameter type written here must not contain one.
    const auto row = [&rows](const QByteArray &declaration, int defaults = 0) {
        rows.append({ declaration, defaults });
    };

    // Classroom start and entry.
    row("signalStartupClassroom(qulonglong schoolId,qulonglong classId,qulonglong courseId,"
        "RoomType type,bool forceEnter,QString courseName,QSharedPointer<OpaqueCommonPod> pod,"
        "bool showDeviceCheckPage)",
        3);
    // The order is class, course, school, unlike the school, class, course of the row above. The
    // types are equal, so only the comparison of parameter names catches a swap.
    row("signalStartupLocalClassroom(qulonglong classId,qulonglong courseId,qulonglong schoolId,"
        "QString courseName,RoomType type,QSharedPointer<OpaqueCommonPod> weikePod)",
        1);
    row("signalGuestStartupClassroom(qulonglong schoolId,qulonglong classId,qulonglong courseId,"
        "QString Alias)");
    row("signalEnterClassroom(QSharedPointer<OrvEngine::SnapshotLesson> lesson,int fromType)");
    row("signalEnterPrepareClassroom(QSharedPointer<OrvEngine::SnapshotLesson> lesson,"
        "int fromType)");
    row("classroomWindowActivated()");
    row("signalLogOutClassroom()");
    row("signalLeaveClassroomLocal(qulonglong lessonId)");
    row("signalNotProcessEnterClassWidget()");
    row("openClassroomSetting()");

    // Start-up automation.
    row("signalAutoEnterClassroom()");
    row("signalAutoSearchPublicClassroom()");
    row("signalAutoSearchOpenCourse()");
    row("signalAutoSearchContact()");
    row("signalAutoOpenMicroLecture()");
    row("signalAutoShowGoodsId()");

    // Shell, windows, login and account.
    for (const char *name :
         { "imWindowActivated()", "signalShowMainWindow()", "signalHideLoginDialog()",
           "signalLogOut()", "signalHelpWidgetShow()", "hasLogined()", "hideLoginDlg()",
           "guestLoginSucceed()", "guestSearchMeetingStart()", "signalUserInfoWidgetActivated()",
           "signalCloseOtherQrCodeWidget()", "signalWeakPasswdClosed()",
           "signalSetPopupActivityActived()", "singalPopupWeChatScanFollow()", "telephoneChanged()",
           "signalBreakWaitUpgrade()", "singalShowCheckUpdate()" })
        row(name);
    row("hideImOnScreenshot(bool isHide)");
    row("hideDetachWindowOnScreenshot(OrvEngine::ClusterID id,bool isHide)");
    row("activeSubmodule(int submoduleIndex)");
    // A parameter without a name is allowed; parse() gives it an empty name, as the meta-object
    // does.
    row("unreadMessageChanged(int)");
    // With its only parameter defaulted, the signal can also be connected with an empty parameter
    // list.
    row("signalShowUserQRCodeWidget(int index)", 1);
    row("signalShowImMainWindowToolTip(QString messageString)");
    row("screenSharingStateChange(bool isScreenSharing)");
    row("signalSearchAddButtonChange(bool isNormal)");
    row("checkModifyPermissions(int errorNo,int networkError,bool isModify)");
    row("checkModifyPermissionsByEmail(int errorNo,int networkError,bool isModify)");

    // Chats and contacts.
    row("chatWith(OrvEngine::ClusterID id,bool bScroll,bool bOpenHomework,"
        "bool bCreateTempClassroom,bool bChat)",
        4);
    row("chatWithAndActive(OrvEngine::ClusterID id,int activeItem,bool forceReloadIfLmsTab)", 1);
    row("selectedWith(OrvEngine::ClusterID id)");
    row("showSingleChat(OrvEngine::ClusterID id)");
    row("closeSingleChat(OrvEngine::ClusterID id)");
    row("selectedNews()");
    row("selectedZoom(std::vector<QString> vecZoomDescs,int count,bool isGroupZoom,"
        "bool isClickSelect)",
        1);
    row("selectedAClassMember(OrvEngine::ClusterID id,qulonglong uid)");
    row("selectedSchoolTeacher(qulonglong sid,qulonglong uid)");
    row("signalContactsEmptyChanged(bool isEmpty)");
    row("signalViewPersonInfo(qulonglong personId,qulonglong courseId,QPoint globalPos)");
    row("signalGetRecentChatList()");
    // The reference is part of the signature. Receivers fill the caller's list through it, as
    // recentChatListIsFilledInPlace shows.
    row("signalRecentChatList(std::vector<OrvEngine::SessionPtr>& sessions)");
    row("sigImSyncSessionFinished()");
    row("signalCloseMessageToTop(OrvEngine::ClusterID clusterId,qulonglong messageId)");
    row("contactMainWidgetWaitStart(QString text)");
    row("contactMainWidgetWaitStop()");
    row("chatModuleDoubleClicked()");
    row("backlogModuleDoubleClicked()");
    row("signalUpdateTodoItem(qulonglong todoId)");

    // Classes, groups and notices.
    row("openClusterJoinWidget(OrvEngine::ClusterID id,int index,bool autoAction,bool isAccess)",
        3);
    row("gotoClusterManagement()");
    row("openClusterManagement()");
    row("signalOpenClassManagement(OrvEngine::ClusterID clusterId)");
    row("signalDrawerClusterInfoWidget(bool isForceClose,OrvEngine::ClusterID id,"
        "bool autoOpenClassManagement)",
        2);
    row("signalDrawerDetachClusterInfoWidget(OrvEngine::ClusterID id,"
        "bool autoOpenClassManagement)",
        1);
    row("signalViewClusterNoticeDetails(int fromPage,qulonglong contentId)");
    row("signalStudentConfirmdNotice(qulonglong contentId)");
    // All four parameters have defaults, so there is no shorter signature left that must be
    // absent.
    row("signalCreateClusterNotice(bool isEdit,qulonglong contentId,"
        "OrvEngine::ClusterID clusterId,QWidget* parent)",
        4);
    row("notAuthSchoolNoticeSignal()");
    // This id is a signed qlonglong, while the other class ids in the table are unsigned. A
    // connection by name has to use the signed type.
    row("sigCreateClassFinish(qlonglong classId)");
    row("signalOpenCreateGroupWindow(QJsonObject obj,QSharedPointer<QVariant> id,"
        "QWidget* parent)");
    row("signalDoneCreateGroup(QJsonObject res,QSharedPointer<QVariant> id)");
    row("signalPopupClusterHomepage(OrvEngine::ClusterID clusterId,QString url)");
    row("signalClusterHomepageTitleChanged(OrvEngine::ClusterID clusterId,QString title)");
    // Parameter names are compared letter for letter, so viewPermision must stay as the hub
    // declares it.
    row("signalSetTeachPlanVisible(OrvEngine::ClusterID id,int viewPermision)");
    row("signalSchoolInfoAbnormalPopup(qulonglong schoolId,qulonglong courseId,int triggerFrom,"
        "bool isPlayAnimation)",
        1);

    // Menu commands.
    for (const char *name : { "menuCreateFreeMeeting()", "menuFindCourse()", "menuCreateCourse()",
                              "menuCreateOpenClass()", "menuShowUserInfo()",
                              "menuRecordMicrolecture()", "prepareCourseModule()" })
        row(name);
    row("menuAddContacts(QString text,QString trackSourceText)", 2);
    row("menuSearchOpenCourse(QString text)", 1);
    row("menuSearchOpenCourseForUrlInvoke(QString text)", 1);
    row("menuSearchUserBySecretKey(QString text)", 1);
    row("menuShowGoodsId(QString text)", 1);
    row("menuSearchOpenClass(QString text,bool isAutoOrder)", 2);
    row("menuSearchLmsCourse(QString url,qulonglong conrseId,QSharedPointer<QVariant> var)", 1);
    row("menuOpenLocalFile(QString file)");
    row("menuOpenTeacherInFile(qulonglong fileId)");

    // Lesson cards.
    for (const char *name :
         { "signalViewClicked", "signalEvaluateClicked", "signalKeJianBanShuClicked" })
        row(QByteArray(name)
            + "(QSharedPointer<OrvEngine::SnapshotLesson> lesson,"
              "int fromType)");
    // These two take a further pod that may be left out, so they also have a signature without it,
    // equal in types to that of the three signals above.
    for (const char *name : { "signalStudyReportClicked", "signalPlaybackClicked" })
        row(QByteArray(name)
                    + "(QSharedPointer<OrvEngine::SnapshotLesson> lesson,"
                      "int fromType,QSharedPointer<OpaqueCommonPod> pod)",
            1);
    for (const char *name : { "signalInviteClicked", "signalNoteClicked", "signalWhiteboardClicked",
                              "signalEvaluationClicked" })
        row(QByteArray(name) + "(QSharedPointer<OrvEngine::SnapshotLesson> lesson)");
    row("signalLMSShowTip(qulonglong schoolId,qulonglong courseId)");
    row("lessonCountChanged(int count)");

    // Homework, exams and study activities.
    row("openHomework(qulonglong courseId,qulonglong hwId,qulonglong activityId,"
        "QString extraQuery)",
        2);
    row("openScore(qulonglong courseId,qulonglong hwId,qulonglong activityId,QString extraQuery)",
        2);
    row("openExam(qulonglong courseId,qulonglong examId,qulonglong activityId)", 1);
    row("openHomeworkSubWidget(QWidget* fromWidget,QString url,QSize size,qulonglong msgID,"
        "bool isTodo,bool isNeedShowTitleBar)",
        3);
    row("openExamSubWidget(QWidget* fromWidget,QString url,QSize size,qulonglong msgID,"
        "bool isTodo,bool isNeedShowTitleBar)",
        3);
    row("openNoticeSubWidget(QWidget* fromWidget,qulonglong contentId)");
    row("openStudyActivityWidget(QSharedPointer<OpenStudyActivityDetailFromToDoPod> pod)");
    row("refreshHomework()");
    row("refreshExam()");
    row("showTestBank()");

    // Micro-lectures and video tools.
    row("signalMergeVideoError(int errorNo)");
    row("signalMergeVideoFileFinish(QString dstVideoFile)");
    row("setMicrolectureInfo(int id,int duration,int collectionId,QString collectionName,"
        "QString videoFile,QString ksbFile)");
    row("createMicrolecture(int id,int duration,int collectionId,QString collectionName,"
        "QString videoPath,QString ksbFilePath,QImage coverImg,QWidget* parent)",
        1);
    row("saveDraft(int id,int duration,int collectionId,QString collectionName,"
        "QString draftName,QString videoPath,QString ksbFilePath,QImage coverImg)");
    row("closeMicrolectureClassroom(bool isDeleteTmpFile)");
    row("refreshMicrolecture()");
    row("completeDraftRecord(qulonglong id)");
    row("setCollectionInfo(int id,QString collectionName)");
    row("showMicrolectureUi()");
    row("signalMicrolectureUploadFinished(QString transactionId,QString fileId,"
        "QString pathInCos,QString fileName,qulonglong duration,qulonglong fileSizeInByte,"
        "QString lmsFileId,bool isCloseClassroom)");
    row("openMicrolectureSubWidget(int widgetType,QString url,QSize size,qulonglong msgID,"
        "QWidget* parent)",
        2);
    row("showMicrolecture(QString url,int tabType)", 2);
    row("splitVideoFileFinish(QString fileName)");
    row("clampVideoFileFinish(QString fileName)");
    row("clipGroupVideoFileFinish(QString fileName)");
    row("clipGroupVideoFileError(QString fileName,bool isBreaded)");
    row("clipGroupVideoFileProceValue(int value)");
    row("getFrameImageFinished(QImage image,double srcFrame,double frame)");

    // Cloud disk and web pages.
    row("signalRefreshCloudDisk()");
    row("switchToDiskCloud(QString url)");
    row("signalWebCallback(QString cbkey,QString responseData)");
    row("signalWeChatCallBackForLms(QString url,qulonglong sid,qulonglong courseId,"
        "QSharedPointer<QVariant> var)",
        1);
    row("signalCallWeChatCallBackForLms(qulonglong courseId)");
    row("signalSharedCardClicked(QString url,qulonglong sid,qulonglong courseId)");
    row("signalSharedLinkClicked(QString url,qulonglong sid,qulonglong courseId)");

    // Writing-pad keys.
    for (const char *name : { "signalNextWritePadSelect()", "signalBackWritePadSelect()",
                              "signalSureWritePadSelect()", "signalKeySelectWritePadSelect()",
                              "signalKeyDeleteWritePadSelect()", "signalKeyPenWritePadSelect()",
                              "signalKeyUndoWritePadSelect()", "signalKeyEraserWritePadSelect()",
                              "signalKeyCloudDiskWritePadSelect()", "signalKeyToolWritePadSelect()",
                              "signalKeyRosterWritePadSelect()", "singalCancelWritePadSelect()" })
        row(name);

    // Assistant and guidance.
    row("signalShowAssistantHelpWidget(HelpWidgetType widgetType,bool isByLink,"
        "QString webParam,QString title)",
        1);
    row("signalSendAssistantText(QString text,QString id)");
    row("signalAssistantRebotEvaluate(OrvEngine::ClusterID clusterId,qulonglong contentId,"
        "qulonglong msgId,int isUseful)");
    row("signalCloseUserGuidanceStudentWidget()");
    return rows;
}

// The table is built at the first call and then shared, so both table cases check against the same
// rows.
const QVector<SignalRow> &signalTable()
{
    static const QVector<SignalRow> rows = buildSignalTable();
    return rows;
}

} // namespace

namespace {

// A table row taken apart. The two lists run in step: entry i of types belongs to entry i of
// names.
struct Declaration
{
    QByteArray name;
    QList<QByteArray> types;
    // Unnamed parameters have an empty entry here, which keeps both lists the same length.
    QList<QByteArray> names;

    // Leaving out the last parameters gives the signature that a default argument creates:
    // openExam with one dropped becomes openExam(qulonglong,qulonglong).
    QByteArray signature(int dropped = 0) const
    {
        // dropped must not exceed the number of types. mid() reads a length of -1 as "to the end",
        // so one too many would give the full signature again.
        QList<QByteArray> kept = types.mid(0, types.size() - dropped);
        // Normalizing brings the text into the form that the lookup in the meta-object compares
        // with.
        return QMetaObject::normalizedSignature(name + '(' + kept.join(',') + ')');
    }
};

// Splits at the first bracket, then at the commas, then at the last blank of each parameter. It
// expects the closing bracket to be the last character and does not check for it.
Declaration parse(const QByteArray &declaration)
{
    Declaration result;
    const int open = declaration.indexOf('(');
    result.name = declaration.left(open);
    // Takes what stands between the brackets. For unreadMessageChanged(int) open is 20 and the
    // size 25, so 25 - 20 - 2 = 3 characters remain: int.
    const QByteArray inside = declaration.mid(open + 1, declaration.size() - open - 2);
    // Splitting an empty text still gives one empty piece, which would count as a parameter.
    if (inside.isEmpty())
        return result;
    for (const QByteArray &parameter : inside.split(',')) {
        // The last blank is the one before the name, so a type that contains blanks stays whole.
        // Without a blank the result is -1 and the text is all type.
        const int space = parameter.lastIndexOf(' ');
        result.types << QMetaObject::normalizedType(space < 0 ? parameter.constData()
                                                              : parameter.left(space).constData());
        // An unnamed parameter still adds an entry, so the list can be compared directly with
        // parameterNames().
        result.names << (space < 0 ? QByteArray() : parameter.mid(space + 1));
    }
    return result;
}

} // namespace

void tst_ImSignalObject::declaresEverySignal_data()
{
    QTest::addColumn<QByteArray>("declaration");
    QTest::addColumn<int>("defaults");
    // The declaration also serves as the row's name, so a failure shows the spelling concerned.
    for (const SignalRow &row : signalTable())
        QTest::newRow(row.declaration.constData()) << row.declaration << row.defaults;
}

void tst_ImSignalObject::declaresEverySignal()
{
    QFETCH(QByteArray, declaration);
    QFETCH(int, defaults);
    const QMetaObject &meta = ImSignalObject::staticMetaObject;
    const Declaration expected = parse(declaration);

    // The lookup uses name and types only, so the parameter names need their own comparison
    // further down.
    const int index = meta.indexOfSignal(expected.signature());
    // A missing signal gives -1, and the message then shows the signature that was looked for.
    QVERIFY2(index >= 0, expected.signature().constData());
    const QMetaMethod method = meta.method(index);
    QCOMPARE(method.methodType(), QMetaMethod::Signal);
    QCOMPARE(method.access(), QMetaMethod::Public);
    // Catches parameters of equal type that changed places, which the signature cannot show.
    QCOMPARE(method.parameterNames(), expected.names);

    // moc declares one shorter method for each default. signalStartupClassroom has 8 parameters
    // and 3 defaults, so the forms with 7, 6 and 5 must exist and the one with 4 must not.
    for (int dropped = 1; dropped <= defaults; ++dropped)
        QVERIFY2(meta.indexOfSignal(expected.signature(dropped)) >= 0,
                 expected.signature(dropped).constData());
    // One more would mean a default the client does not expect.
    if (defaults < expected.types.size())
        QVERIFY2(meta.indexOfSignal(expected.signature(defaults + 1)) < 0,
                 expected.signature(defaults + 1).constData());
}

void tst_ImSignalObject::declaresNoOtherSignal()
{
    // The opposite direction to declaresEverySignal: the hub may have no signal that the table
    // does not list.
    QSet<QByteArray> expected;
    for (const SignalRow &row : signalTable())
        expected.insert(parse(row.declaration).signature());
    // A set drops duplicates, so equal sizes show that no signature was entered twice.
    QCOMPARE(expected.size(), signalTable().size());

    const QMetaObject &meta = ImSignalObject::staticMetaObject;
    QSet<QByteArray> declared;
    // Starting at methodOffset() skips what QObject declares itself, such as destroyed().
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        // The shorter forms made for default arguments are marked as cloned. The table holds full
        // signatures only, so they would otherwise show up as extra signals.
        if (method.methodType() == QMetaMethod::Signal
            && !(method.attributes() & QMetaMethod::Cloned))
            declared.insert(method.methodSignature());
    }
    // Whether this check or the next one fails tells the side: here the hub has a signal that the
    // table lacks, there the table has one that the hub lacks.
    QCOMPARE(declared - expected, QSet<QByteArray>());
    QCOMPARE(expected - declared, QSet<QByteArray>());
}

// Callers leave trailing parameters out; the values they then get are part
// of the protocol as much as the names.
void tst_ImSignalObject::signalDefaults_data()
{
    // The full signature, already normalized, since the spy records the complete argument list
    // even when the emitter leaves some out.
    QTest::addColumn<QByteArray>("signature");
    // The call has to be compiled with its arguments missing, so each row brings a lambda instead
    // of a list of values.
    QTest::addColumn<Emitter>("emitter");
    QTest::addColumn<QString>("expected");

    // Shows as ClusterID(7_1) in the expected lines, which differs from the default
    // ClusterID(0_0).
    const OrvEngine::ClusterID id(7, OrvEngine::ClusterTypeUser);
    // The first five values are given; the empty name, the null pod and the final true for the
    // device check page are the defaults. The fourth value, 1, is RoomTypePrepareLesson.
    QTest::newRow("signalStartupClassroom")
            << QByteArray("signalStartupClassroom(qulonglong,qulonglong,qulonglong,RoomType,bool,"
                          "QString,QSharedPointer<OpaqueCommonPod>,bool)")
            << Emitter([](ImSignalObject *hub) {
                   Q_EMIT hub->signalStartupClassroom(1, 2, 3, RoomTypePrepareLesson, true);
               })
            << QStringLiteral("1,2,3,1,true,\"\",null pod,true");
    // The 2 is the room type given by the emitter; only the null pod at the end is a default.
    QTest::newRow("signalStartupLocalClassroom")
            << QByteArray("signalStartupLocalClassroom(qulonglong,qulonglong,qulonglong,QString,"
                          "RoomType,QSharedPointer<OpaqueCommonPod>)")
            << Emitter([](ImSignalObject *hub) {
                   Q_EMIT hub->signalStartupLocalClassroom(1, 2, 3, QStringLiteral("c"),
                                                           RoomTypeMicrolecture);
               })
            << QStringLiteral("1,2,3,\"c\",2,null pod");
    QTest::newRow("signalShowUserQRCodeWidget")
            << QByteArray("signalShowUserQRCodeWidget(int)")
            << Emitter([](ImSignalObject *hub) { Q_EMIT hub->signalShowUserQRCodeWidget(); })
            << QStringLiteral("0");
    // Only the id is given, so all four switches must default to false.
    QTest::newRow("chatWith") << QByteArray("chatWith(OrvEngine::ClusterID,bool,bool,bool,bool)")
                              << Emitter([id](ImSignalObject *hub) { Q_EMIT hub->chatWith(id); })
                              << QStringLiteral("ClusterID(7_1),false,false,false,false");
    QTest::newRow("chatWithAndActive")
            << QByteArray("chatWithAndActive(OrvEngine::ClusterID,int,bool)")
            << Emitter([id](ImSignalObject *hub) { Q_EMIT hub->chatWithAndActive(id, 4); })
            << QStringLiteral("ClusterID(7_1),4,false");
    // Three values are given and the last one, isClickSelect, defaults to true, unlike the
    // switches of chatWith.
    QTest::newRow("selectedZoom")
            << QByteArray("selectedZoom(std::vector<QString>,int,bool,bool)")
            << Emitter([](ImSignalObject *hub) {
                   Q_EMIT hub->selectedZoom({ QStringLiteral("a"), QStringLiteral("b") }, 2, true);
               })
            << QStringLiteral("[a b],2,true,true");
    QTest::newRow("openClusterJoinWidget")
            << QByteArray("openClusterJoinWidget(OrvEngine::ClusterID,int,bool,bool)")
            << Emitter([id](ImSignalObject *hub) { Q_EMIT hub->openClusterJoinWidget(id); })
            << QStringLiteral("ClusterID(7_1),0,false,false");
    // The omitted id must be the default ClusterID, shown as 0_0, and the management switch must
    // be off.
    QTest::newRow("signalDrawerClusterInfoWidget")
            << QByteArray("signalDrawerClusterInfoWidget(bool,OrvEngine::ClusterID,bool)")
            << Emitter([](ImSignalObject *hub) { Q_EMIT hub->signalDrawerClusterInfoWidget(true); })
            << QStringLiteral("true,ClusterID(0_0),false");
    QTest::newRow("signalDrawerDetachClusterInfoWidget")
            << QByteArray("signalDrawerDetachClusterInfoWidget(OrvEngine::ClusterID,bool)")
            << Emitter([id](ImSignalObject *hub) {
                   Q_EMIT hub->signalDrawerDetachClusterInfoWidget(id);
               })
            << QStringLiteral("ClusterID(7_1),false");
    // Emitted with no argument at all, so the whole line consists of defaults.
    QTest::newRow("signalCreateClusterNotice")
            << QByteArray(
                       "signalCreateClusterNotice(bool,qulonglong,OrvEngine::ClusterID,QWidget*)")
            << Emitter([](ImSignalObject *hub) { Q_EMIT hub->signalCreateClusterNotice(); })
            << QStringLiteral("false,0,ClusterID(0_0),null widget");
    // The animation is on unless the caller turns it off.
    QTest::newRow("signalSchoolInfoAbnormalPopup")
            << QByteArray("signalSchoolInfoAbnormalPopup(qulonglong,qulonglong,int,bool)")
            << Emitter([](ImSignalObject *hub) {
                   Q_EMIT hub->signalSchoolInfoAbnormalPopup(5, 6, 3);
               })
            << QStringLiteral("5,6,3,true");
    QTest::newRow("menuAddContacts")
            << QByteArray("menuAddContacts(QString,QString)")
            << Emitter([](ImSignalObject *hub) { Q_EMIT hub->menuAddContacts(); })
            << QStringLiteral("\"\",\"\"");
    QTest::newRow("menuSearchOpenClass")
            << QByteArray("menuSearchOpenClass(QString,bool)")
            << Emitter([](ImSignalObject *hub) { Q_EMIT hub->menuSearchOpenClass(); })
            << QStringLiteral("\"\",false");
    QTest::newRow("menuSearchLmsCourse")
            << QByteArray("menuSearchLmsCourse(QString,qulonglong,QSharedPointer<QVariant>)")
            << Emitter([](ImSignalObject *hub) {
                   Q_EMIT hub->menuSearchLmsCourse(QStringLiteral("u"), 9);
               })
            << QStringLiteral("\"u\",9,null var");
    // The line starts with a comma because the lesson pointer has no text form; its place stays
    // empty.
    QTest::newRow("signalPlaybackClicked")
            << QByteArray("signalPlaybackClicked(QSharedPointer<OrvEngine::SnapshotLesson>,int,"
                          "QSharedPointer<OpaqueCommonPod>)")
            << Emitter([](ImSignalObject *hub) { Q_EMIT hub->signalPlaybackClicked({}, 2); })
            << QStringLiteral(",2,null pod");
    QTest::newRow("openHomework")
            << QByteArray("openHomework(qulonglong,qulonglong,qulonglong,QString)")
            << Emitter([](ImSignalObject *hub) { Q_EMIT hub->openHomework(1, 2); })
            << QStringLiteral("1,2,0,\"\"");
    QTest::newRow("openExam") << QByteArray("openExam(qulonglong,qulonglong,qulonglong)")
                              << Emitter([](ImSignalObject *hub) { Q_EMIT hub->openExam(1, 2); })
                              << QStringLiteral("1,2,0");
    // Between the url and the 0 stands the QSize, which has no text form. The defaults are message
    // id 0, isTodo false and isNeedShowTitleBar true.
    QTest::newRow("openExamSubWidget")
            << QByteArray("openExamSubWidget(QWidget*,QString,QSize,qulonglong,bool,bool)")
            << Emitter([](ImSignalObject *hub) {
                   Q_EMIT hub->openExamSubWidget(nullptr, QStringLiteral("u"), QSize(1, 2));
               })
            << QStringLiteral("null widget,\"u\",,0,false,true");
    QTest::newRow("openMicrolectureSubWidget")
            << QByteArray("openMicrolectureSubWidget(int,QString,QSize,qulonglong,QWidget*)")
            << Emitter([](ImSignalObject *hub) {
                   Q_EMIT hub->openMicrolectureSubWidget(1, QStringLiteral("u"), QSize(1, 2));
               })
            << QStringLiteral("1,\"u\",,0,null widget");
    QTest::newRow("showMicrolecture")
            << QByteArray("showMicrolecture(QString,int)")
            << Emitter([](ImSignalObject *hub) { Q_EMIT hub->showMicrolecture(); })
            << QStringLiteral("\"\",0");
    QTest::newRow("signalWeChatCallBackForLms") << QByteArray(
            "signalWeChatCallBackForLms(QString,qulonglong,qulonglong,"
            "QSharedPointer<QVariant>)") << Emitter([](ImSignalObject *hub) {
        Q_EMIT hub->signalWeChatCallBackForLms(QStringLiteral("u"), 1, 2);
    }) << QStringLiteral("\"u\",1,2,null var");
    // The 1 is HelpWidgetTypeQuestion, and the title at the end is the only default.
    QTest::newRow("signalShowAssistantHelpWidget")
            << QByteArray("signalShowAssistantHelpWidget(HelpWidgetType,bool,QString,QString)")
            << Emitter([](ImSignalObject *hub) {
                   Q_EMIT hub->signalShowAssistantHelpWidget(HelpWidgetTypeQuestion, true,
                                                             QStringLiteral("p"));
               })
            << QStringLiteral("1,true,\"p\",\"\"");
}

void tst_ImSignalObject::signalDefaults()
{
    QFETCH(QByteArray, signature);
    QFETCH(Emitter, emitter);
    QFETCH(QString, expected);

    ImSignalObject *hub = ImSignalObject::instance();
    // The leading 2 is the code that the SIGNAL() macro puts before a signature; the string-based
    // constructor of the spy expects it.
    QSignalSpy spy(hub, QByteArray("2" + signature).constData());
    // The spy is invalid when the hub has no such signal, so a wrong signature in a row fails here
    // and not as a missing emission.
    QVERIFY(spy.isValid());
    emitter(hub);
    // Exactly one emission, so the emitter's call must not set off the same signal again.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(describe(spy.first()), expected);
}

void tst_ImSignalObject::recentChatListIsFilledInPlace()
{
    ImSignalObject *hub = ImSignalObject::instance();
    // Serves as the context object of the connection, which ends when the receiver leaves scope.
    QObject receiver;
    // Sender and receiver share a thread, so the lambda runs inside the emission and writes into
    // the caller's vector. A queued connection could not carry such a reference.
    connect(hub, &ImSignalObject::signalRecentChatList, &receiver,
            [](std::vector<OrvEngine::SessionPtr> &sessions) {
                auto session = std::make_shared<OrvEngine::Session>();
                session->clusterID = OrvEngine::ClusterID(11, OrvEngine::ClusterTypeGroup);
                sessions.push_back(session);
            });
    std::vector<OrvEngine::SessionPtr> sessions;
    Q_EMIT hub->signalRecentChatList(sessions);
    // Checked directly after the emission: the sender may use the list as soon as the signal
    // returns.
    QCOMPARE(sessions.size(), size_t(1));
    QCOMPARE(sessions.front()->clusterID, OrvEngine::ClusterID(11, OrvEngine::ClusterTypeGroup));
}

// A module that connects by name with a queued connection needs the type
// known by its spelled name when a worker thread emits.
void tst_ImSignalObject::queuedByNameAcrossThreads()
{
    ImSignalObject *hub = ImSignalObject::instance();
    CreateGroupReceiver receiver;
    // connect() by name finds out only at run time whether both signatures exist, so its result
    // must be checked.
    QVERIFY(connect(hub, SIGNAL(signalDoneCreateGroup(QJsonObject, QSharedPointer<QVariant>)),
                    &receiver, SLOT(onDoneCreateGroup(QJsonObject, QSharedPointer<QVariant>)),
                    Qt::QueuedConnection));
    // Emitting in the worker makes Qt store copies of the arguments for the receiver's thread, and
    // for that both types must be registered.
    QScopedPointer<QThread> worker(QThread::create([hub] {
        Q_EMIT hub->signalDoneCreateGroup(QJsonObject(),
                                          QSharedPointer<QVariant>::create(QStringLiteral("g1")));
    }));
    worker->start();
    // wait() blocks without running this thread's event loop, so the slot has not run yet. It also
    // makes sure that the thread has finished before the scoped pointer deletes it.
    QVERIFY(worker->wait(10000));
    // Only here does the event loop run and deliver the stored call.
    QTRY_COMPARE(receiver.count, 1);
    // The slot must have run in the receiver's thread and not in the worker that emitted.
    QCOMPARE(receiver.thread, QThread::currentThread());
    QCOMPARE(receiver.id.toString(), QStringLiteral("g1"));
}

void tst_ImSignalObject::releaseMakesAFreshHub()
{
    // Holds the pointer so that the next line can show that repeated calls give the same hub.
    ImSignalObject *hub = ImSignalObject::instance();
    QCOMPARE(ImSignalObject::instance(), hub);
    // Without a parent no other object deletes the hub, and release() ends its life.
    QVERIFY(!hub->parent());
    // Any value other than 0 will do; it makes the 0 at the end evidence of a new object.
    hub->setLessonCount(4);
    // Watches the deletion itself. Comparing addresses would not do, as a new hub may be placed
    // where the old one was.
    QPointer<ImSignalObject> guard(hub);

    ImSignalObject::release();
    QVERIFY(guard.isNull());
    ImSignalObject::release(); // a second release is harmless

    // instance() must work after a release and give a hub with its starting values.
    QCOMPARE(ImSignalObject::instance()->getLessonCount(), 0);
}

void tst_ImSignalObject::lessonCountEmitsOnEveryCall()
{
    ImSignalObject *hub = ImSignalObject::instance();
    QSignalSpy spy(hub, &ImSignalObject::lessonCountChanged);
    hub->setLessonCount(3);
    hub->setLessonCount(3);
    // Setting 3 twice emits twice: the count is announced at each call and not only on a change,
    // unlike the screen sharing state.
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toInt(), 3);
    QCOMPARE(hub->getLessonCount(), 3);
}

void tst_ImSignalObject::screenSharingEmitsOnChange_data()
{
    // The states are set one after the other on a fresh hub; the second column lists the values
    // that must be emitted.
    QTest::addColumn<QList<bool>>("states");
    QTest::addColumn<QList<bool>>("emitted");
    // A fresh hub is not sharing, so false changes nothing and stays silent.
    QTest::newRow("false on a fresh hub") << QList<bool> { false } << QList<bool> {};
    QTest::newRow("true twice") << QList<bool> { true, true } << QList<bool> { true };
    QTest::newRow("true then false") << QList<bool> { true, false } << QList<bool> { true, false };
    // The first true and the first false are changes; the repeated ones are not, so four calls
    // give two signals.
    QTest::newRow("true, true, false, false")
            << QList<bool> { true, true, false, false } << QList<bool> { true, false };
}

void tst_ImSignalObject::screenSharingEmitsOnChange()
{
    QFETCH(QList<bool>, states);
    QFETCH(QList<bool>, emitted);
    ImSignalObject *hub = ImSignalObject::instance();
    QSignalSpy spy(hub, &ImSignalObject::screenSharingStateChange);
    for (bool state : states)
        hub->setScreenSharingState(state);
    // Collects the emitted values in order, so a failure shows a wrong value as well as a wrong
    // number of signals.
    QList<bool> seen;
    for (const QList<QVariant> &arguments : qAsConst(spy))
        seen << arguments.at(0).toBool();
    QCOMPARE(seen, emitted);
    // The getter must follow the last call even when that call emitted nothing. last() needs a
    // list that is not empty, which each row provides.
    QCOMPARE(hub->isScreenSharing(), states.last());
}

void tst_ImSignalObject::sendChatFlags()
{
    ImSignalObject *hub = ImSignalObject::instance();
    // A fresh hub has no flag set.
    QVERIFY(!hub->testSendChatWith(ImSignalObject::SendChatFromCloudDisk));
    // Setting a flag adds it to those already there; after the two calls both must test true.
    hub->flagSendChatWith(ImSignalObject::SendChatFromCloudDisk);
    hub->flagSendChatWith(ImSignalObject::SendChatFromExam);
    QVERIFY(hub->testSendChatWith(ImSignalObject::SendChatFromCloudDisk));
    QVERIFY(hub->testSendChatWith(ImSignalObject::SendChatFromExam));
    QVERIFY(!hub->testSendChatWith(ImSignalObject::SendChatFromHomework));
    // Any bit in common is enough.
    QVERIFY(hub->testSendChatWith(ImSignalObject::SendChatFlag(
            ImSignalObject::SendChatFromHomework | ImSignalObject::SendChatFromExam)));

    // Clears all flags at once; the loop below then tests each declared flag by itself.
    hub->clearSendChatWidthFlag();
    // Walks through the enum by reflection, so a flag added later is checked without a change
    // here.
    const QMetaEnum flags = QMetaEnum::fromType<ImSignalObject::SendChatFlag>();
    for (int i = 0; i < flags.keyCount(); ++i) {
        const int value = flags.value(i);
        // Each flag must be exactly one bit, or setting one would also report another. value &
        // (value - 1) removes the lowest bit: 4 & 3 is 0, but 6 & 5 leaves 4.
        QVERIFY2(value != 0 && (value & (value - 1)) == 0, flags.key(i));
        QVERIFY(!hub->testSendChatWith(ImSignalObject::SendChatFlag(value)));
    }
}

void tst_ImSignalObject::weChatCallBackFlags()
{
    ImSignalObject *hub = ImSignalObject::instance();
    // Clearing an id that was never flagged must do no harm.
    hub->cleanWeChatCallBackForLmsFlags(5);
    QVERIFY(!hub->testWeChatCallBackForLmsFlags(5));
    hub->flagWeChatCallBackForLmsFlags(5);
    // Flagged a second time on purpose: the single clear below must be enough, so the hub
    // remembers ids and does not count calls.
    hub->flagWeChatCallBackForLmsFlags(5);
    hub->flagWeChatCallBackForLmsFlags(6);
    QVERIFY(hub->testWeChatCallBackForLmsFlags(5));
    hub->cleanWeChatCallBackForLmsFlags(5);
    QVERIFY(!hub->testWeChatCallBackForLmsFlags(5));
    // Clearing 5 must leave the flag of 6 in place.
    QVERIFY(hub->testWeChatCallBackForLmsFlags(6));
}

void tst_ImSignalObject::createdCourseInfo()
{
    ImSignalObject *hub = ImSignalObject::instance();
    // Both outputs start with values other than the defaults, so the checks below show that the
    // getter writes them even when no course was stored.
    quint64 courseId = 99;
    OrvEngine::ClusterID clusterId(1, OrvEngine::ClusterTypeUser);
    hub->getCreatedCourseInfo(courseId, clusterId);
    QCOMPARE(courseId, quint64(0));
    QCOMPARE(clusterId, OrvEngine::ClusterID());

    hub->setCreatedCourseInfo(42, OrvEngine::ClusterID(8, OrvEngine::ClusterTypeCourse));
    hub->getCreatedCourseInfo(courseId, clusterId);
    QCOMPARE(courseId, quint64(42));
    // Reading goes through the same two variables, so both must have been overwritten again.
    QCOMPARE(clusterId, OrvEngine::ClusterID(8, OrvEngine::ClusterTypeCourse));
}

void tst_ImSignalObject::plainStores()
{
    ImSignalObject *hub = ImSignalObject::instance();
    QVERIFY(!hub->isMultiSelecting());
    hub->setMultiSelectingState(true);
    QVERIFY(hub->isMultiSelecting());

    QVERIFY(!hub->getHuionSdkWidget());
    {
        QWidget pad;
        // The hub gets the address of a local widget. It is set back to null before the block
        // ends, so the hub does not keep a pointer to a destroyed widget.
        hub->setHuionSdkWidget(&pad);
        QCOMPARE(hub->getHuionSdkWidget(), &pad);
        hub->setHuionSdkWidget(nullptr);
    }

    // A fresh hub has no lecture data, shown by an empty url.
    QVERIFY(hub->getMicrolectureInfoData().isEmpty());
    const QUrl url(QStringLiteral("https://example.org/lecture?id=3"));
    hub->setMicrolectureInfoData(url);
    QCOMPARE(hub->getMicrolectureInfoData(), url);
}

void tst_ImSignalObject::classroomWindowActivatedSlot()
{
    ImSignalObject *hub = ImSignalObject::instance();
    QSignalSpy spy(hub, &ImSignalObject::classroomWindowActivated);
    // Called by name, as a string-based connection would reach it; invokeMethod returns false if
    // the slot does not exist.
    QVERIFY(QMetaObject::invokeMethod(hub, "onClassroomWindowActivated"));
    // The slot passes the call on as the classroomWindowActivated signal, once.
    QCOMPARE(spy.count(), 1);
}

void tst_ImSignalObject::guidanceSavedInAscendingIdOrder()
{
    ImSignalObject *hub = ImSignalObject::instance();
    // The larger id is saved first, so the order in the stored text cannot be the order of saving.
    // It is numeric too: sorted as text, "20" would come before "3".
    hub->saveUserGuidanceClusterInfo(20, QStringLiteral("Welcome to class twenty"));
    hub->saveUserGuidanceClusterInfo(3, QStringLiteral("欢迎"));
    // The whole text is compared, so indentation, the final line break, ids written as strings and
    // unescaped Chinese characters are all part of the stored form.
    QCOMPARE(storedGuidance(),
             QStringLiteral("[\n"
                            "    {\n"
                            "        \"clusterId\": \"3\",\n"
                            "        \"welcomes\": \"欢迎\"\n"
                            "    },\n"
                            "    {\n"
                            "        \"clusterId\": \"20\",\n"
                            "        \"welcomes\": \"Welcome to class twenty\"\n"
                            "    }\n"
                            "]\n"));

    // Saving an id again replaces its text.
    hub->saveUserGuidanceClusterInfo(20, QStringLiteral("again"));
    QString text;
    QVERIFY(hub->loadUserGuidanceClusterInfo(20, text));
    QCOMPARE(text, QStringLiteral("again"));
    // Still two entries: the second save for 20 replaced its text and did not add a duplicate.
    QCOMPARE(storedGuidance().count(QStringLiteral("clusterId")), 2);
}

void tst_ImSignalObject::guidanceRoundTripsThroughRelease()
{
    // This is 2^64 - 1, the largest quint64. As a JSON number read into a double it would lose
    // digits, so it can come back exactly only because ids are stored as strings.
    ImSignalObject::instance()->saveUserGuidanceClusterInfo(18446744073709551615ull,
                                                            QStringLiteral("largest id"));
    ImSignalObject::instance()->saveUserGuidanceClusterInfo(1, QStringLiteral("first"));
    // Deletes the hub with the texts it holds in memory, so the loads below depend on what was
    // saved.
    ImSignalObject::release();
    // The settings file is read afresh, not taken from memory.
    OrvSettings::instance()->sync();
    // Has to follow sync(), so that the texts are written out before the storage is set up again.
    OrvSettings::setStorageDirectory(OrvTest::settingsDirectory());

    QString text;
    QVERIFY(ImSignalObject::instance()->loadUserGuidanceClusterInfo(18446744073709551615ull, text));
    QCOMPARE(text, QStringLiteral("largest id"));
    QVERIFY(ImSignalObject::instance()->loadUserGuidanceClusterInfo(1, text));
    QCOMPARE(text, QStringLiteral("first"));
}

// Earlier runs stored texts for other classes; a save that comes before any
// load must keep them.
void tst_ImSignalObject::guidanceSaveBeforeLoadKeepsStoredTexts()
{
    // Stored before the hub is first used, which makes it look like a text from an earlier run.
    storeGuidance(
            QStringLiteral("[{\"clusterId\": \"5\", \"welcomes\": \"from an earlier run\"}]"));
    // The first call on this hub is a save. It has to read the stored entries before it writes, or
    // class 5 would be lost.
    ImSignalObject::instance()->saveUserGuidanceClusterInfo(7, QStringLiteral("new"));
    QVERIFY(storedGuidance().contains(QStringLiteral("from an earlier run")));

    // A new hub must find both entries in the settings; the old one could have answered from
    // memory.
    ImSignalObject::release();
    QString text;
    QVERIFY(ImSignalObject::instance()->loadUserGuidanceClusterInfo(5, text));
    QCOMPARE(text, QStringLiteral("from an earlier run"));
    QVERIFY(ImSignalObject::instance()->loadUserGuidanceClusterInfo(7, text));
    QCOMPARE(text, QStringLiteral("new"));
}

void tst_ImSignalObject::guidanceStoredValues_data()
{
    // An empty stored column means that the setting is not written at all.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<quint64>("clusterId");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("text");

    // No stored text is the state of a first run: the load reports false and leaves the output
    // empty.
    QTest::newRow("nothing stored") << QString() << quint64(1) << false << QString();
    // The text breaks off after the first field, so it cannot be parsed and must count as holding
    // no entries.
    QTest::newRow("not JSON") << QStringLiteral("[{\"clusterId\": \"1\",") << quint64(1) << false
                              << QString();
    // The entry itself is well formed but not inside an array, so it is not taken up.
    QTest::newRow("object, not array")
            << QStringLiteral("{\"clusterId\": \"1\", \"welcomes\": \"x\"}") << quint64(1) << false
            << QString();
    // The entry is kept and not skipped; its text is found under id 0.
    QTest::newRow("id that is no number counts as 0")
            << QStringLiteral("[{\"clusterId\": \"abc\", \"welcomes\": \"x\"}]") << quint64(0)
            << true << QStringLiteral("x");
    // Entries are taken in order, so the second text for id 4 replaces the first.
    QTest::newRow("later duplicate wins")
            << QStringLiteral("[{\"clusterId\": \"4\", \"welcomes\": \"first\"},"
                              " {\"clusterId\": \"4\", \"welcomes\": \"second\"}]")
            << quint64(4) << true << QStringLiteral("second");
    // Texts without line breaks and indentation must load as well as the form that the hub writes.
    QTest::newRow("compact form") << QStringLiteral("[{\"clusterId\":\"9\",\"welcomes\":\"n\"}]")
                                  << quint64(9) << true << QStringLiteral("n");
}

void tst_ImSignalObject::guidanceStoredValues()
{
    QFETCH(QString, stored);
    QFETCH(quint64, clusterId);
    QFETCH(bool, found);
    QFETCH(QString, text);

    if (!stored.isEmpty())
        storeGuidance(stored);
    ImSignalObject *hub = ImSignalObject::instance();
    QString loaded;
    // The result and the output are checked separately, since a load that finds nothing must leave
    // the empty string as it is.
    QCOMPARE(hub->loadUserGuidanceClusterInfo(clusterId, loaded), found);
    QCOMPARE(loaded, text);

    // Whatever was stored, texts saved during this run are found again.
    hub->saveUserGuidanceClusterInfo(77, QStringLiteral("this run"));
    // This holds for the unreadable rows too: text that cannot be parsed must not keep later saves
    // from working.
    QVERIFY(hub->loadUserGuidanceClusterInfo(77, loaded));
    QCOMPARE(loaded, QStringLiteral("this run"));
}

void tst_ImSignalObject::guidanceReadOncePerHub()
{
    // The old text must be in the settings before the hub's first load, which is the moment it
    // reads them.
    storeGuidance(QStringLiteral("[{\"clusterId\": \"1\", \"welcomes\": \"old\"}]"));
    ImSignalObject *hub = ImSignalObject::instance();
    QString text;
    QVERIFY(hub->loadUserGuidanceClusterInfo(1, text));

    // Changes the setting without going through the hub, as the next load is expected not to
    // notice it.
    storeGuidance(QStringLiteral("[{\"clusterId\": \"1\", \"welcomes\": \"changed\"}]"));
    QVERIFY(hub->loadUserGuidanceClusterInfo(1, text));
    // The hub answers from what it read at the first load, so a change to the setting stays unseen
    // until a release.
    QCOMPARE(text, QStringLiteral("old"));

    // Only a new hub reads the settings again and finds the changed text.
    ImSignalObject::release();
    QVERIFY(ImSignalObject::instance()->loadUserGuidanceClusterInfo(1, text));
    QCOMPARE(text, QStringLiteral("changed"));
}

void tst_ImSignalObject::guidanceMissingIdLeavesOutputAlone()
{
    ImSignalObject *hub = ImSignalObject::instance();
    // Without an entry the test would only repeat the "nothing stored" row; here texts exist, but
    // not for id 2.
    hub->saveUserGuidanceClusterInfo(1, QStringLiteral("one"));
    // A marker value: an unknown id must return false and must not empty the caller's string.
    QString text = QStringLiteral("untouched");
    QVERIFY(!hub->loadUserGuidanceClusterInfo(2, text));
    QCOMPARE(text, QStringLiteral("untouched"));
}

void tst_ImSignalObject::profileTracking_data()
{
    // Each row brings the call, the name of the event it must cause and the complete set of its
    // fields.
    QTest::addColumn<Emitter>("call");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QVariantMap>("fields");

    // On success there is no fail_reason field at all, not even an empty one.
    QTest::newRow("system avatar saved")
            << Emitter([](ImSignalObject *hub) { hub->trackSetAvatar(true, true, QString()); })
            << QStringLiteral("Setavatar")
            << QVariantMap { { QStringLiteral("setting_method"), QStringLiteral("系统生成默认") },
                             { QStringLiteral("is_success"), true } };
    // A failure adds fail_reason with the text that was passed in.
    QTest::newRow("uploaded avatar failed")
            << Emitter([](ImSignalObject *hub) {
                   hub->trackSetAvatar(false, false, QStringLiteral("too large"));
               })
            << QStringLiteral("Setavatar")
            << QVariantMap { { QStringLiteral("setting_method"), QStringLiteral("主动上传") },
                             { QStringLiteral("is_success"), false },
                             { QStringLiteral("fail_reason"), QStringLiteral("too large") } };
    // What decides is the failure and not the text: the field must be present even when the reason
    // is empty.
    QTest::newRow("failure with an empty reason still says why")
            << Emitter([](ImSignalObject *hub) { hub->trackSetAvatar(false, false, QString()); })
            << QStringLiteral("Setavatar")
            << QVariantMap { { QStringLiteral("setting_method"), QStringLiteral("主动上传") },
                             { QStringLiteral("is_success"), false },
                             { QStringLiteral("fail_reason"), QString() } };
    QTest::newRow("nickname saved")
            << Emitter([](ImSignalObject *hub) {
                   // A reason is passed although the nickname was saved, and it must not turn up
                   // in the event.
                   hub->trackSetNickName(true, QStringLiteral("ignored"));
               })
            << QStringLiteral("Setnickname")
            << QVariantMap { { QStringLiteral("setting_method"), QStringLiteral("主动") },
                             { QStringLiteral("is_success"), true } };
    QTest::newRow("nickname failed")
            << Emitter([](ImSignalObject *hub) {
                   hub->trackSetNickName(false, QStringLiteral("sensitive word"));
               })
            << QStringLiteral("Setnickname")
            << QVariantMap { { QStringLiteral("setting_method"), QStringLiteral("主动") },
                             { QStringLiteral("is_success"), false },
                             { QStringLiteral("fail_reason"), QStringLiteral("sensitive word") } };
}

void tst_ImSignalObject::profileTracking()
{
    QFETCH(Emitter, call);
    QFETCH(QString, event);
    QFETCH(QVariantMap, fields);

    call(ImSignalObject::instance());
    const QList<OrvTrackEvent> events = OrvTrack::instance()->recentEvents();
    // init() cleared the list, so the one event here comes from the row's call.
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.first().name, event);
    // Comparing the whole map also fails on a field too many, which is how a fail_reason on
    // success would be noticed.
    QCOMPARE(events.first().fields, fields);
    // Comparing QVariants may convert between types, so true could pass as equal to 1. The type is
    // therefore checked by itself.
    QCOMPARE(events.first().fields.value(QStringLiteral("is_success")).userType(),
             int(QMetaType::Bool));
}

ORV_TEST_MAIN(tst_ImSignalObject)
#include "tst_imsignalobject.moc"
