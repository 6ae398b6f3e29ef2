#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

// While it lives, "mailto:" links that the code opens come here instead of
// the system's mail program; the subject and body read back decoded.
class MailCapture : public QObject
{
    Q_OBJECT
public:
    MailCapture();
    ~MailCapture() override;

    QList<QUrl> links() const { return m_links; }
    // Of the latest link; the query's "subject" and "Body" fully decoded.
    QString subject() const;
    QString body() const;

public Q_SLOTS:
    void openLink(const QUrl &link);

private:
    QList<QUrl> m_links;
};
