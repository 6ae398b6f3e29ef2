#include "messagecapture.h"

#include <QMutexLocker>

#include <atomic>

namespace {
std::atomic<MessageCapture *> g_capture { nullptr };
}

MessageCapture::MessageCapture()
{
    g_capture = this;
    m_previous = qInstallMessageHandler(&MessageCapture::handler);
}

MessageCapture::~MessageCapture()
{
    qInstallMessageHandler(m_previous);
    g_capture = nullptr;
}

QStringList MessageCapture::messages() const
{
    QMutexLocker locker(&m_mutex);
    return m_messages;
}

int MessageCapture::count(const QString &text) const
{
    QMutexLocker locker(&m_mutex);
    return int(std::count(m_messages.cbegin(), m_messages.cend(), text));
}

void MessageCapture::handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    MessageCapture *capture = g_capture;
    if (!capture)
        return;
    {
        QMutexLocker locker(&capture->m_mutex);
        capture->m_messages.append(text);
    }
    if (capture->m_previous)
        capture->m_previous(type, context, text);
}
