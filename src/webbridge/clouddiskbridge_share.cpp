// Sharing the cloud-disk page's entries into chats: the entry's kind and
// origin pick the share tool's operation; online documents go to the
// courseware module.

#include "clouddiskbridge.h"

#include "webbridgelogging.h"

#include "extension.h"
#include "icoursewaremgr.h"
#include "orvwebview.h"
#include "share/sharetochattool.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <QVariant>

namespace {

constexpr int ShareDeferralMs = 10;
constexpr int OrganisationSource = 8;
constexpr int ReferenceSource = 6;
constexpr int SharedReference = 6;

// Values read through a variant, so a JSON text of digits reads as its
// number; a missing key reads as 0.
QVariant read(const QJsonObject &entry, const char *key)
{
    return entry.value(QLatin1String(key)).toVariant();
}

} // namespace

void CloudDiskBridge::shareFiles(const QString &fileInfos)
{
    qCInfo(lcWebBridge) << "CloudDiskBridge::shareFiles" << fileInfos;
    QTimer::singleShot(ShareDeferralMs, this,
                       [this, fileInfos] { shareEntries(fileInfos, QString(), false); });
}

void CloudDiskBridge::shareFilesWithCbk(const QString &fileInfos, QString cbKey)
{
    qCInfo(lcWebBridge) << "CloudDiskBridge::shareFilesWithCbk" << fileInfos << cbKey;
    QTimer::singleShot(ShareDeferralMs, this,
                       [this, fileInfos, cbKey] { shareEntries(fileInfos, cbKey, true); });
}

void CloudDiskBridge::shareEntries(const QString &fileInfos, const QString &cbKey, bool withKey)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(fileInfos.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        qCInfo(lcWebBridge) << "parse json error!";
        return;
    }
    const QJsonArray entries = document.array();
    // The picker runs inside the tool's call: the page, and this bridge with
    // it, may be gone when it returns.
    const QPointer<CloudDiskBridge> guard(this);
    const bool shared = entries.size() == 1 ? shareOne(entries.first().toObject(), withKey)
                                            : shareSeveral(entries);
    if (shared && withKey && guard)
        runCallBack(cbKey);
}

bool CloudDiskBridge::shareOne(const QJsonObject &entry, bool withKey)
{
    const int fileType = read(entry, "fileType").toInt();
    const QString fileName = read(entry, "userFileName").toString();
    const quint64 userFileId = read(entry, "userFileId").toULongLong();
    const quint64 fileId = read(entry, "fileId").toULongLong();
    const int fileSource = read(entry, "fileSource").toInt();
    const int referenceType = read(entry, "referenceType").toInt();
    const qint64 sid = read(entry, "sid").toLongLong();
    const qint64 orgDiskId = read(entry, "orgDiskId").toLongLong();
    const bool alias = read(entry, "alias").toInt() == 1;
    const bool isShare = read(entry, "isShare").toBool();
    const QString ids = QString::number(userFileId);
    const bool engineFlag = m_fromType == WebSubWindowBridge::FromNone;

    if (QFileInfo(fileName).suffix() == QLatin1String("ydoc") && (!withKey || isShare)) {
        if (auto *courseware = Extension::instance()->getObject<ICoursewareMgr>())
            courseware->shareYdoc(
                    QString::fromUtf8(QJsonDocument(entry).toJson(QJsonDocument::Compact)),
                    engineFlag, m_courseId);
        // The courseware module shares on its own; the page hears nothing.
        return false;
    }

    ShareToChatTool *tool = ShareToChatTool::instance();
    QWidget *view = webView();
    const auto organisation = [&] {
        return tool->shareCloudFile(quint64(sid), quint64(orgDiskId), ids, {}, false, view);
    };
    const auto ownFile = [&] {
        return tool->shareCloudFile(userFileId, view, engineFlag, m_courseId, false, {}, alias, 0);
    };
    switch (fileType) {
    case 2:
        return fileSource == OrganisationSource
                ? organisation()
                : tool->shareCloudHomework(userFileId, view, false, 0);
    case 3:
        return tool->shareCloudExam(userFileId, 1, view);
    case 1:
        return tool->shareNewCloudExam(userFileId, 2, view, engineFlag, m_courseId);
    default:
        break;
    }
    if (fileSource == ReferenceSource) {
        if (referenceType == SharedReference)
            return tool->shareImCloudFile(fileId, view, false, {}, alias, 0);
        if (referenceType == OrganisationSource)
            return organisation();
        return ownFile();
    }
    return fileSource == OrganisationSource ? organisation() : ownFile();
}

bool CloudDiskBridge::shareSeveral(const QJsonArray &entries)
{
    QString ids;
    int fileSource = 0;
    qint64 orgDiskId = 0;
    qint64 sid = 0;
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        fileSource = read(entry, "fileSource").toInt();
        orgDiskId = read(entry, "orgDiskId").toLongLong();
        sid = read(entry, "sid").toLongLong();
        ids += QString::number(read(entry, "userFileId").toULongLong()) + QLatin1Char(',');
    }
    ids.chop(1);
    // The last entry decides where all of them live.
    if (fileSource == OrganisationSource)
        return ShareToChatTool::instance()->shareCloudFile(quint64(sid), quint64(orgDiskId), ids,
                                                           {}, false, webView());
    return ShareToChatTool::instance()->shareCloudFile(ids, nullptr);
}
