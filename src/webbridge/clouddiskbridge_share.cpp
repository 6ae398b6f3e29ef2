// Sharing the cloud-disk page's entries into chats: the entry's kind and
// origin pick the share tool's operation; online documents go to the
// courseware module.

#include "clouddiskbridge.h"

#include "webbridgelogging.h"

#include "jsonvalues/jsonnumbers_p.h"
#include "jsonvalues/jsontext_p.h"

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

QVariant read(const QJsonObject &entry, const char *key)
{
    return entry.value(QLatin1String(key)).toVariant();
}

// The alias flag is a flag, not a number to check: 1 as a number or a text,
// or true, as a variant reads them; anything else is no alias.
bool aliasFlag(const QJsonValue &value)
{
    return value.isBool() ? value.toBool() : JsonNumbers::read<int>(value).value_or(0) == 1;
}

void logBadEntry()
{
    qCInfo(lcWebBridge) << "share entry with a bad number: nothing shared";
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
    // A text of digits reads as its number and a missing key as 0.
    JsonNumbers::ObjectReader numbers(entry);
    const int fileType = numbers.number<int>("fileType");
    const QString fileName = read(entry, "userFileName").toString();
    const quint64 userFileId = numbers.number<quint64>("userFileId");
    const quint64 fileId = numbers.number<quint64>("fileId");
    const int fileSource = numbers.number<int>("fileSource");
    const int referenceType = numbers.number<int>("referenceType");
    const qint64 sid = numbers.number<qint64>("sid");
    const qint64 orgDiskId = numbers.number<qint64>("orgDiskId");
    const bool alias = aliasFlag(entry.value(QLatin1String("alias")));
    const bool isShare = read(entry, "isShare").toBool();
    if (!numbers.ok()) {
        logBadEntry();
        return false;
    }
    const QString ids = QString::number(userFileId);
    const bool engineFlag = m_fromType == WebSubWindowBridge::FromNone;

    if (QFileInfo(fileName).suffix() == QLatin1String("ydoc") && (!withKey || isShare)) {
        if (auto *courseware = Extension::instance()->getObject<ICoursewareMgr>())
            // Written again with every digit of its ids.
            courseware->shareYdoc(JsonText::text(entry), engineFlag, m_courseId);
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
        JsonNumbers::ObjectReader numbers(value.toObject());
        fileSource = numbers.number<int>("fileSource");
        orgDiskId = numbers.number<qint64>("orgDiskId");
        sid = numbers.number<qint64>("sid");
        ids += QString::number(numbers.number<quint64>("userFileId")) + QLatin1Char(',');
        if (!numbers.ok()) {
            logBadEntry();
            return false;
        }
    }
    ids.chop(1);
    // The last entry decides where all of them live.
    if (fileSource == OrganisationSource)
        return ShareToChatTool::instance()->shareCloudFile(quint64(sid), quint64(orgDiskId), ids,
                                                           {}, false, webView());
    return ShareToChatTool::instance()->shareCloudFile(ids, nullptr);
}
