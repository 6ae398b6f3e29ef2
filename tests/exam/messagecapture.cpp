/*
 * Joins Qt's message handler chain for its lifetime and copies each text before passing the
 * message on. Qt's handler is a plain function without a user pointer, so it finds the object
 * through one global atomic pointer; two captures must not overlap.
 */
#include "messagecapture.h"

#include <atomic>

namespace {
std::atomic<MessageCapture *> g_capture { nullptr };
}

MessageCapture::MessageCapture()
{
    // Set before the handler is installed, so the first message already finds its capture.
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
    std::lock_guard<std::mutex> lock(m_mutex);
    QStringList messages;
    for (const std::string &message : m_messages)
        messages.append(QString::fromStdString(message));
    return messages;
}

int MessageCapture::count(const QString &text) const
{
    // Counts whole messages equal to the text, not those containing it.
    const std::string wanted = text.toStdString();
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(std::count(m_messages.cbegin(), m_messages.cend(), wanted));
}

void MessageCapture::handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    MessageCapture *capture = g_capture;
    if (!capture)
        return;
    {
        const std::string line = text.toStdString();
        std::lock_guard<std::mutex> lock(capture->m_mutex);
        capture->m_messages.push_back(line);
    }
    if (capture->m_previous)
        capture->m_previous(type, context, text);
}
