#include "cloudfolderselectwebbridge.h"

#include "cloudfolderselectbasewidget.h"
#include "cloudfolderselectwidget.h"
#include "cloudpickerlogging_p.h"

#include "jsonvalues/jsonnumbers_p.h"
#include "jsonvalues/jsontext_p.h"

#include "orvutilsjson.h"

#include <QJsonArray>
#include <QStringList>
#include <QVariant>

#include <cmath>

namespace {

// The ids joined by "," as JSON numbers, so the text is always valid JSON
// whatever the page sent: each id as the number it is (the text 007 is 7),
// with every digit; a fraction as JSON writes it; anything else, and a
// whole number too large to have been read exactly, left out.
QString categoryIdList(const QJsonArray &categoryIds)
{
    QStringList ids;
    for (const QJsonValue &id : categoryIds) {
        if (id.isString()) {
            if (const std::optional<quint64> number = JsonNumbers::read<quint64>(id)) {
                ids << QString::number(*number);
                continue;
            }
        } else if (id.isDouble()) {
            const std::optional<qint64> number
                    = JsonNumbers::read<qint64>(id, 0, JsonNumbers::Digits::Refused);
            const double value = id.toDouble();
            if (number) {
                ids << QString::number(*number);
                continue;
            }
            if (std::isfinite(value) && std::trunc(value) != value) {
                ids << JsonText::text(value);
                continue;
            }
        }
        qCInfo(lcCloudPicker) << "category id left out:" << id;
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

    // Read as an array, not through a variant list: that would turn every
    // number into a double.
    const QString ids = categoryIdList(data.value(QStringLiteral("categoryIds")).toArray());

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
