#pragma once

#include <QStringList>
#include <QtGlobal>

#include <mutex>
#include <string>
#include <vector>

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

    // Standard types only: the lines come from every thread, and the
    // thread sanitizer cannot follow Qt's shared data between them.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_messages;
    QtMessageHandler m_previous = nullptr;
};
