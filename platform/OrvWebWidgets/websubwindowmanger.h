#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class WebSubWindow;

// The open sub windows, found by the address they were opened for.
class WebSubWindowManger : public QObject
{
    Q_OBJECT
public:
    static WebSubWindowManger *instance();

    // The open window for url, or null. byPath compares only the path
    // (scheme, host and path, no query or fragment); otherwise the whole
    // address must match. The text is unused here.
    QPointer<WebSubWindow> getWebSubWindow(const QString &url, bool byPath,
                                           const QString &text = QString());
    QList<QPointer<WebSubWindow>> windows() const;

    void addWindow(WebSubWindow *window);

private:
    WebSubWindowManger() = default;

    QList<QPointer<WebSubWindow>> m_windows;
};
