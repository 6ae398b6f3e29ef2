/*
 * Registers itself as the desktop's handler for one scheme, stores each URL it receives, and
 * decodes the query of the newest on request.
 */
#include "mailcapture.h"

#include <QDesktopServices>
#include <QUrlQuery>

MailCapture::MailCapture()
{
    // Called by name, so openLink() must stay invokable with one QUrl.
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "openLink");
}

MailCapture::~MailCapture()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
}

void MailCapture::openLink(const QUrl &link)
{
    m_links << link;
}

QString MailCapture::subject() const
{
    return m_links.isEmpty()
            ? QString()
            : QUrlQuery(m_links.last())
                      .queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded);
}

QString MailCapture::body() const
{
    return m_links.isEmpty()
            ? QString()
            : QUrlQuery(m_links.last()).queryItemValue(QStringLiteral("Body"), QUrl::FullyDecoded);
}
