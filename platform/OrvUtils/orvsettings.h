#pragma once

#include "teenmodeconfig.h"

#include <QLocale>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

// Per-user settings of the client. Each user key has its own store; the
// empty key is the store of whoever is logged in. Background configuration
// is kept apart from user-facing settings so that server-pushed switches
// never collide with a user's own choices.
class OrvSettings : public QObject
{
    Q_OBJECT
public:
    static OrvSettings *instance(const QString &userKey = QString());

    // Folder that holds every store; the client picks it at start-up and
    // tests point it at a temporary folder. Drops the stores opened so far.
    static void setStorageDirectory(const QString &directory);
    static QString storageDirectory();

    QVariant getSetting(const QString &key, const QVariant &defaultValue = QVariant()) const;
    void setSetting(const QString &key, const QVariant &value);
    void removeSetting(const QString &key);

    QVariant getBackgroundConfig(const QString &key,
                                 const QVariant &defaultValue = QVariant()) const;
    void setBackgroundConfig(const QString &key, const QVariant &value);

    // The language the client's interface is shown in (the user's choice,
    // else the system's), with no country.
    QLocale getUiLocaleLang() const;
    void setUiLocaleLang(const QLocale &locale);

    // Where the user last saved a file through a save-as dialog: the folder
    // of the path given to setSaveAsFilesPath (a folder or a file in it),
    // the pictures folder before the first save.
    QString getSaveAsFilesPath() const;
    void setSaveAsFilesPath(const QString &path);

    // Whether the client runs with Windows' DPI adaptation (its
    // compatibility layer) rather than scaling itself.
    bool getDpiAdaptFlag() const;
    void setDpiAdaptFlag(bool adapted);

    // The token the client starts its external capture program with; both
    // read it from here. Never log it.
    QString getPrScrnLaunchToken() const;
    void setPrScrnLaunchToken(const QString &token);

    // Teen mode as the client last heard from the server: whether it is on,
    // and which features it restricts. Never its password.
    bool isEnabledTeenModeConfig(TeenModeConfig config) const;
    void setEnabledTeenModeConfig(TeenModeConfig config, bool enabled);

    // Where the user last picked a file to upload or insert: the folder of
    // the path given to setUploadFilesPath, the pictures folder before.
    QString getUploadFilesPath() const;
    void setUploadFilesPath(const QString &path);

    QString userKey() const { return m_userKey; }
    // Writes pending changes to disk.
    void sync();

Q_SIGNALS:
    void settingChanged(const QString &key, const QVariant &value);
    // The client's global capture shortcut was pressed.
    void screenShotShortcutSignal();

private:
    explicit OrvSettings(const QString &userKey, const QString &fileName);

    QString m_userKey;
    std::unique_ptr<QSettings> m_settings;
};
