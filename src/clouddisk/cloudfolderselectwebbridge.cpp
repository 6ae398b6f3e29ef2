/*
 * Carries what a page reports to the picker that is the bridge's Qt parent. A folder choice or a
 * cancel goes to the base picker class; a selectCategory message is parsed here, its ids are put
 * into one bracketed text, and only CloudFolderSelectWidget accepts it.
 */
#include "cloudfolderselectwebbridge.h"

#include "clouddisklogging.h"
#include "cloudfolderselectbasewidget.h"
#include "cloudfolderselectwidget.h"

#include "orvutilsjson.h"

#include <QJsonArray>
#include <QVariant>

CloudFolderSelectWebBridge::CloudFolderSelectWebBridge(OrvWebView *view, QObject *parent)
    : GlobalWebBridge(view)
{
    // The base constructor is given only the view, so the parent is set here; the casts of
    // parent() below depend on it.
    setParent(parent);
}

CloudFolderSelectWebBridge::~CloudFolderSelectWebBridge() = default;

void CloudFolderSelectWebBridge::selectFolder(qlonglong folderId)
{
    if (auto *picker = qobject_cast<CloudFolderSelectBaseWidget *>(parent()))
        picker->selectFolder(folderId);
}

void CloudFolderSelectWebBridge::cancel()
{
    if (auto *picker = qobject_cast<CloudFolderSelectBaseWidget *>(parent()))
        picker->cancel();
}

bool CloudFolderSelectWebBridge::postMessageImpl(const QString &message)
{
    const QJsonObject object = OrvUtils::stringToJsonObject(message);
    const QString type = object.value(QStringLiteral("type")).toVariant().toString();
    const QJsonObject data = object.value(QStringLiteral("data")).toObject();
    if (type != QLatin1String("selectCategory"))
        return false;

    QString ids;
    const QJsonArray categoryIds = QJsonArray::fromVariantList(
            data.value(QStringLiteral("categoryIds")).toVariant().toList());
    for (const QJsonValue &id : categoryIds)
        ids += id.toString() + QLatin1Char(',');
    // Drops the comma after the last id: "12" and "34" give "12,34," and then "12,34". On an empty
    // text chop does nothing, so no ids end up as "[]".
    ids.chop(1);

    // Only the question-bank picker keeps categories; the others have no
    // use for them and say the message was not theirs.
    auto *picker = qobject_cast<CloudFolderSelectWidget *>(parent());
    if (!picker) {
        qCInfo(lcCloudDisk) << "categories chosen in a picker without categories";
        return false;
    }
    picker->setSelectedCategoryIds(QStringLiteral("[%1]").arg(ids));
    return true;
}
