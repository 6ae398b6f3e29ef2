// Board files, micro-lectures, the update prompt of lesson packages and
// web pages shared in the classroom, asked for by the cloud-disk page.

#include "clouddiskbridge.h"

#include "clouddownloads.h"
#include "pageanswer.h"
#include "webbridgelogging.h"

#include "hub/imsignalobject.h"
#include "hub/textbyid.h"
#include "hub/thememessagebox.h"
#include "jsonvalues/jsonnumbers_p.h"

#include "clientenums.h"
#include "coreengine.h"
#include "extension.h"
#include "icoursewaremgr.h"
#include "ipptmgr.h"
#include "orvutilsupdate.h"
#include "orvutilsurl.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QUrl>
#include <QVariant>

// The request's folder and source go to the courseware module, which makes the file; this method
// only reads and checks the numbers. Without that module the call ends with nothing made.
void CloudDiskBridge::createKsb(QString json)
{
    qCInfo(lcWebBridge) << "CloudDiskBridge::createKsb";
    bool ok = false;
    const QJsonObject request = PageAnswer::parseObject(json, &ok);
    if (!ok)
        return;
    JsonNumbers::ObjectReader numbers(request);
    const qint64 folderId = numbers.number<qint64>("folderId");
    const int fileSource = numbers.number<int>("fileSource");
    qint64 orgDiskId = 0;
    qint64 sid = 0;
    // The organisation's ids are read for source 8 alone, so a malformed orgDiskId or sid cannot
    // stop a request from another source; those pass on 0 for both.
    if (fileSource == 8) {
        orgDiskId = numbers.number<qint64>("orgDiskId");
        sid = numbers.number<qint64>("sid");
    }
    // The reader remembers a failed read, so this one test after the last of them covers every
    // number read above.
    if (!numbers.ok()) {
        qCInfo(lcWebBridge) << "board file asked for with a bad number: nothing made";
        return;
    }
    if (auto *courseware = Extension::instance()->getObject<ICoursewareMgr>())
        courseware->buildKsb(m_fromType == WebSubWindowBridge::FromNone, m_courseId, folderId,
                             fileSource, orgDiskId, int(sid));
}

// Builds the address of the target folder, leaves it with the hub and then starts the classroom.
// Unreadable JSON does not stop the start: the address handed over is then empty.
void CloudDiskBridge::createMicrolecture(const QString &info)
{
    qCInfo(lcWebBridge) << "CloudDiskBridge::createMicrolecture" << info;
    QString address;
    bool ok = false;
    const QJsonObject request = PageAnswer::parseObject(info, &ok);
    if (ok) {
        // The id is expected as text: "42" gives 42 and a path ending in /doc/42. A JSON number, a
        // missing key or text that is no number gives 0, and the address then keeps the path
        // without an id.
        const quint64 folderId = request.value(QStringLiteral("folderId")).toString().toULongLong();
        QUrl url(OrvUtils::urlSplicing({ OrvEngine::CoreEngine::instance()->getWebBaseUrl(),
                                         QStringLiteral("/client/cloud/cs/im/doc") }),
                 QUrl::TolerantMode);
        // setPath replaces the whole path instead of adding to it, so the fixed part is written
        // out again before the id.
        if (folderId != 0)
            url.setPath(QStringLiteral("/client/cloud/cs/im/doc/") + QString::number(folderId),
                        QUrl::DecodedMode);
        address = url.toString();
    }
    qCInfo(lcWebBridge) << address;
    ImSignalObject *hub = ImSignalObject::instance();
    // The address is set before the two signals below, so whoever receives them already finds it
    // on the hub.
    hub->setMicrolectureInfoData(QUrl(address));
    emit hub->signalStartupLocalClassroom(0, 0, 0,
                                          textById("ID_ChatMessageMicrolectureInvite_Microlecture"),
                                          RoomTypeMicrolecture, QSharedPointer<OpaqueCommonPod>());
    emit hub->showMicrolectureUi();
}

void CloudDiskBridge::openYdpx(QString pkgInfos)
{
    Q_UNUSED(pkgInfos)
    needUpdate(textById("ID_NeedUpdate_For_PreLessonPkg_Old"));
}

// Asks for the upgrade information first and then shows the box; the reply can arrive while the
// box runs its loop, and onUpdateChoice reads the package address it left in m_upgradeUrl.
void CloudDiskBridge::needUpdate(const QString &text)
{
    OrvEngine::CoreEngine *core = OrvEngine::CoreEngine::instance();
    // The connection is kept in a member because Qt::UniqueConnection does not work with lambdas;
    // without this test each prompt would add one more handler.
    if (!m_upgradeInfoConnection) {
        m_upgradeInfoConnection
                = connect(core, &OrvEngine::CoreEngine::finishGetUpgradeInfo, this,
                          [this](quint64, const QString &, const QString &packageUrl,
                                 const QString &, const QString &) { m_upgradeUrl = packageUrl; });
    }
    core->requestGetUpgradeInfo();

    const auto buttons = OrvMessageBox::Ok | OrvMessageBox::Cancel;
    // The two theme boxes are different types, so both are cast to their common base to fit one
    // conditional expression.
    OrvMessageBox *box = clouddiskInClassroom()
            ? static_cast<OrvMessageBox *>(ThemeMessageBox<0>::create(
                    nullptr, textById("ID_Upgrade"), text, buttons, OrvMessageBox::Ok, {}))
            : static_cast<OrvMessageBox *>(ThemeMessageBox<1>::create(
                    nullptr, textById("ID_Upgrade"), text, buttons, OrvMessageBox::Ok, {}));
    if (QAbstractButton *ok = box->button(OrvMessageBox::Ok))
        ok->setText(textById("ID_Upgradenow_immediately"));
    if (QAbstractButton *cancel = box->button(OrvMessageBox::Cancel))
        cancel->setText(textById("ID_UpgradeLater"));
    connect(box, &OrvMessageBox::buttonClicked, this,
            [this](OrvMessageBox::StandardButton button) { onUpdateChoice(button); });
    box->exec();
}

// Starts the update for Ok and does nothing for another button. The client quits only once the
// update program was started; each earlier return leaves it running.
void CloudDiskBridge::onUpdateChoice(int button)
{
    if (button != OrvMessageBox::Ok)
        return;
    OrvEngine::CoreEngine *core = OrvEngine::CoreEngine::instance();
    if (m_upgradeUrl.isEmpty()) {
        qCInfo(lcWebBridge) << "update asked for before the package is known: not started";
        return;
    }
    // Only the package's path is taken, joined as text to the web base, so
    // whatever the upgrade information names, the package comes from there.
    const QString package = CloudDownloads::joinOnHost(
            core->getWebBaseUrl(), QUrl::fromUserInput(m_upgradeUrl).path(QUrl::FullyDecoded));
    if (package.isEmpty()) {
        qCInfo(lcWebBridge) << "update package outside the web base: not started";
        return;
    }
    if (!OrvUtils::callUpdateProgram(QCoreApplication::applicationVersion(), package,
                                     core->currentAccount(), QString()))
        return;
    OrvUtils::killWillBeUpdatedProcess();
    QCoreApplication::exit(0);
}

void CloudDiskBridge::openUrlShareInClassroom(QString requestData, QString cbKey)
{
    auto *ppt = Extension::instance()->getObject<IPptMgr>();
    if (!ppt) {
        qCInfo(lcWebBridge) << "IPptMgr is nullptr";
        return;
    }
    // Repeated calls keep a single connection, so one signal from the module hides the page once.
    connect(ppt, &IPptMgr::hideCloudDisk, this, &CloudDiskBridge::hideCloudDisk,
            Qt::UniqueConnection);
    ppt->openUrlShare(requestData, 1, cbKey);
    // Hides the page at once, without waiting for the module's own signal connected above.
    emit hideCloudDisk();
}

void CloudDiskBridge::closeUrlShareInClassroom(QString cbKey)
{
    auto *ppt = Extension::instance()->getObject<IPptMgr>();
    if (!ppt) {
        qCInfo(lcWebBridge) << "IPptMgr is nullptr";
        return;
    }
    connect(ppt, &IPptMgr::hideCloudDisk, this, &CloudDiskBridge::hideCloudDisk,
            Qt::UniqueConnection);
    ppt->closeUrlShare(cbKey);
    emit hideCloudDisk();
}
