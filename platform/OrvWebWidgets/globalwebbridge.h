#pragma once

#include "orvwebbridge.h"

#include <QJsonObject>
#include <QString>

// Base of the bridges of the client's main pages: downloads, class jumps,
// links, generic page messages and notices pushed to the page. The
// operations here only log; a bridge that can act overrides them.
class GlobalWebBridge : public OrvWebBridge
{
    Q_OBJECT
public:
    // Owned by the view until given another parent.
    explicit GlobalWebBridge(OrvWebView *view);
    ~GlobalWebBridge() override;

    // Notices to the page; it receives them through its orvClientAPI
    // (commonNotice(type, data), updateStorageState(data)) when it has one.
    void commonNotice(const QString &type, const QJsonObject &data);
    void updateStorageState(const QJsonObject &storage);

public Q_SLOTS:
    virtual void downloadFilesWithCbk(const QString &fileInfos, QString cbKey);
    virtual void downloadFiles(const QString &fileInfos);
    virtual void jumpToClass(const quint64 &classId);
    virtual void openFileByUrl(const QString &url);
    // A page's generic message; true when a bridge handled it.
    bool postMessage(const QString &message);

Q_SIGNALS:
    // Carried to the page by the channel itself, never as script text.
    void signalCommonNotice(const QString &type, const QJsonObject &data);
    void signalStorageStateChanged(const QJsonObject &storage);

protected:
    GlobalWebBridge(OrvWebView *view, QObject *parent);
    virtual bool postMessageImpl(const QString &message);
};
