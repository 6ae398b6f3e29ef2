#include "cloudfolderselectwebbridge.h"

#include "cloudfolderselectbasewidget.h"
#include "cloudfolderselectwidget.h"
#include "cloudpickerlogging_p.h"

#include "orvutilsjson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringList>
#include <QVariant>

#include <cmath>

namespace {

// The ids joined by "," as JSON numbers, so the text is always valid JSON
// whatever the page sent: digit texts unquoted, numbers as JSON writes
// them, anything else left out.
QString categoryIdList(const QJsonArray &categoryIds)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    QStringList ids;
    for (const QJsonValue &id : categoryIds) {
        if (id.isString() && digits.match(id.toString()).hasMatch()) {
            ids << id.toString();
        } else if (id.isDouble()) {
            const double number = id.toDouble();
            const bool whole
                    = std::abs(number) < 9007199254740992.0 && std::trunc(number) == number;
            ids << (whole ? QString::number(qint64(number))
                          : QString::fromUtf8(
                                    QJsonDocument(QJsonArray { id }).toJson(QJsonDocument::Compact))
                                    .mid(1)
                                    .chopped(1));
        } else {
            qCInfo(lcCloudPicker) << "category id left out:" << id;
        }
    }
    return ids.join(QLatin1Char(','));
}

} // namespace

CloudFolderSelectWebBridge::CloudFolderSelectWebBridge(OrvWebView *view, QObject *parent)
    : GlobalWebBridge(view)
{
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

    const QString ids = categoryIdList(QJsonArray::fromVariantList(
            data.value(QStringLiteral("categoryIds")).toVariant().toList()));

    // Only the question-bank picker keeps categories; the others have no
    // use for them and say the message was not theirs.
    auto *picker = qobject_cast<CloudFolderSelectWidget *>(parent());
    if (!picker) {
        qCInfo(lcCloudPicker) << "categories chosen in a picker without categories";
        return false;
    }
    picker->setSelectedCategoryIds(QStringLiteral("[%1]").arg(ids));
    return true;
}
