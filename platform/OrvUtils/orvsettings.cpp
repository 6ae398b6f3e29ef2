#include "orvsettings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <map>

namespace {

struct Registry
{
    QString directory;
    // Owned here so every store is written out when the process ends.
    std::map<QString, std::unique_ptr<OrvSettings>> stores;
};

Registry &registry()
{
    static Registry r;
    return r;
}

const QString kUserGroup = QStringLiteral("user");
const QString kBackgroundGroup = QStringLiteral("background");
const QString kUiLocaleKey = QStringLiteral("uiLocaleLang");

bool isBareNameCharacter(QChar c, bool first)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_')
            || c == QLatin1Char('-') || (!first && c == QLatin1Char('.'));
}

// The file of a user key's store, always directly inside the settings
// folder: a key such as "1001" is its own name; any other key (a separator,
// "..", a leading dot, anything outside [A-Za-z0-9_.-]) is percent-encoded
// whole, dots included, so it can neither climb out of the folder nor take
// the name of a bare key (those never hold '%').
QString storeBaseName(const QString &userKey)
{
    if (userKey.isEmpty())
        return QStringLiteral("current");
    bool bare = true;
    for (int i = 0; i < userKey.size() && bare; ++i)
        bare = isBareNameCharacter(userKey.at(i), i == 0);
    if (bare)
        return userKey;
    QString encoded;
    for (const char byte : userKey.toUtf8()) {
        const QChar c = QLatin1Char(byte);
        if (c != QLatin1Char('.') && isBareNameCharacter(c, false) && byte > 0)
            encoded += c;
        else
            encoded += QStringLiteral("%%1").arg(uchar(byte), 2, 16, QLatin1Char('0')).toUpper();
    }
    return encoded;
}

} // namespace

OrvSettings *OrvSettings::instance(const QString &userKey)
{
    Registry &r = registry();
    auto it = r.stores.find(userKey);
    if (it != r.stores.end())
        return it->second.get();

    const QString dir = storageDirectory();
    QDir().mkpath(dir);
    std::unique_ptr<OrvSettings> store(new OrvSettings(
            userKey, QDir(dir).filePath(storeBaseName(userKey) + QStringLiteral(".ini"))));
    return r.stores.emplace(userKey, std::move(store)).first->second.get();
}

void OrvSettings::setStorageDirectory(const QString &directory)
{
    Registry &r = registry();
    r.stores.clear();
    r.directory = directory;
}

QString OrvSettings::storageDirectory()
{
    Registry &r = registry();
    if (r.directory.isEmpty()) {
        r.directory = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
                + QStringLiteral("/settings");
    }
    return r.directory;
}

OrvSettings::OrvSettings(const QString &userKey, const QString &fileName)
    : m_userKey(userKey)
    , m_settings(std::make_unique<QSettings>(fileName, QSettings::IniFormat))
{ }

QVariant OrvSettings::getSetting(const QString &key, const QVariant &defaultValue) const
{
    return m_settings->value(kUserGroup + QLatin1Char('/') + key, defaultValue);
}

void OrvSettings::setSetting(const QString &key, const QVariant &value)
{
    m_settings->setValue(kUserGroup + QLatin1Char('/') + key, value);
    Q_EMIT settingChanged(key, value);
}

void OrvSettings::removeSetting(const QString &key)
{
    m_settings->remove(kUserGroup + QLatin1Char('/') + key);
}

QVariant OrvSettings::getBackgroundConfig(const QString &key, const QVariant &defaultValue) const
{
    return m_settings->value(kBackgroundGroup + QLatin1Char('/') + key, defaultValue);
}

void OrvSettings::setBackgroundConfig(const QString &key, const QVariant &value)
{
    m_settings->setValue(kBackgroundGroup + QLatin1Char('/') + key, value);
}

QString OrvSettings::getSaveAsFilesPath() const
{
    const QString saved = getSetting(QStringLiteral("saveAsFilesPath")).toString();
    if (saved.isEmpty())
        return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QFileInfo info(saved);
    return info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

void OrvSettings::setSaveAsFilesPath(const QString &path)
{
    setSetting(QStringLiteral("saveAsFilesPath"), path);
}

bool OrvSettings::getDpiAdaptFlag() const
{
    return getBackgroundConfig(QStringLiteral("dpiAdaptFlag"), false).toBool();
}

void OrvSettings::setDpiAdaptFlag(bool adapted)
{
    setBackgroundConfig(QStringLiteral("dpiAdaptFlag"), adapted);
}

QString OrvSettings::getPrScrnLaunchToken() const
{
    return getBackgroundConfig(QStringLiteral("prScrnLaunchToken"),
                               QStringLiteral("6F1C2A9E0B4D47E8A35C91D2E7B08F43"))
            .toString();
}

void OrvSettings::setPrScrnLaunchToken(const QString &token)
{
    setBackgroundConfig(QStringLiteral("prScrnLaunchToken"), token);
}

QString OrvSettings::getUploadFilesPath() const
{
    const QString saved = getSetting(QStringLiteral("uploadFilesPath")).toString();
    if (saved.isEmpty())
        return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QFileInfo info(saved);
    return info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

void OrvSettings::setUploadFilesPath(const QString &path)
{
    setSetting(QStringLiteral("uploadFilesPath"), path);
}

void OrvSettings::sync()
{
    m_settings->sync();
}

QLocale OrvSettings::getUiLocaleLang() const
{
    const QString name = getSetting(kUiLocaleKey).toString();
    const QLocale locale = name.isEmpty() ? QLocale::system() : QLocale(name);
    return QLocale(locale.language(), QLocale::AnyCountry);
}

void OrvSettings::setUiLocaleLang(const QLocale &locale)
{
    setSetting(kUiLocaleKey, locale.name());
}
