#pragma once

#include "orvcommon_export.h"

#include "orvwebview.h"
#include "websubwindowbridge.h"

#include <QPointer>
#include <QString>

class CloudDiskBridge;
class OrvReloadButton;

// The cloud-disk window: the cloud-disk web page of the messaging main
// window, the launcher, a classroom or a classroom's extended screen, with
// its page objects wired to the window's file actions, a reload toolbar
// over the page's top right corner, and the storage notices of the
// user's school.
class ORVCOMMON_EXPORT CloudDiskWebView : public OrvWebView
{
    Q_OBJECT
public:
    CloudDiskWebView(WebSubWindowBridge::FromType fromType, QWidget *parent);
    ~CloudDiskWebView() override;

    // Chooses and loads the page of the window's place (or nothing for a
    // place without one).
    void initUrl();
    bool isLoginSucess() const { return m_loggedIn; }
    void setLoginSuccess(bool loggedIn) { m_loggedIn = loggedIn; }
    void showGoodsId(QString goodsId);
    void showTestBank();
    void showCloudDiskUrl(const QString &url);
    void updateGemeotry(float scale);
    void renetConnectRestoreExtend(const QString &fileInfo, int index);

    // The path of the cloud-disk page last chosen; the page's reload key.
    QString pagePath() const { return m_pagePath; }
    QString reloadKey() const { return m_reloadKey; }
    QWidget *toolbar() const { return m_toolbar; }

public Q_SLOTS:
    void reloadCloudDisk();
    void refreshWebpage();
    void downloadFile(QString fileId, QString sourceUrl, QString fileName, QString iconBase64Data);
    // A shared cloud entry, or a homework ("type" 1), into chats the user
    // picks.
    void shareFile(QString data);
    // A shared question or paper by "shareId", else a question, paper or
    // link by its "content".
    void webShare(QString jsonStr);
    void openHomeworkSubWidget(QString url, QString size);
    void setHomeworkReloadMainWidgetCbKey(QString cbkey);
    void openExamSubWidget(QString url, QString size);
    void setExamReloadMainWidgetCbKey(QString cbkey);
    void openResourceCenterFolder(QString jsonStr);
    void dataDownload(QString urlPath);
    void exportFiles(QString jsonStr);

Q_SIGNALS:
    void imageShowRequested(QString imageData);
    void hideCloudDisk();
    void hideExtendCloudDisk();
    void signalOpenLocalFile();
    void sigOpenFiles(QString fileInfo, int index, QWidget *fromWidget);
    void sigOpenHomeworkByLauncher(QString url);
    void sigOpenExamByLauncher(QString url);
    void signalLogin();
    void signalReloadPage();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool inClassroom() const;
    void buildToolbar();
    void placeToolbar();
    void loadLauncher();
    // A local page: its address, with the login route while logged out.
    void loadLocalPage(const QString &path);
    void answerReloadKey();
    void onWebDataChanged(const QString &data);
    void onSchoolInfoChanged(quint64 sid);
    void forwardStorage(const QString &json, const QString &sid);

    WebSubWindowBridge::FromType m_fromType;
    QString m_pagePath;
    QWidget *m_toolbar = nullptr;
    OrvReloadButton *m_reloadButton = nullptr;
    QString m_reloadKey;
    bool m_loggedIn = false;
    float m_scale = 1.0f;
    CloudDiskBridge *m_mainBridge = nullptr;
};
