#pragma once

#include <QMutex>
#include <QStringList>
#include <QtGlobal>

// While it lives, keeps every log message of any thread (and passes it on
// to the handler before it, so Qt Test still sees it).
class MessageCapture
{
public:
    MessageCapture();
    ~MessageCapture();

    QStringList messages() const;
    int count(const QString &text) const;

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &text);

    mutable QMutex m_mutex;
    QStringList m_messages;
    QtMessageHandler m_previous = nullptr;
};
