/*
 * Adds theme and title-band state to the browser view and forwards object registration, link
 * policy and load state to its page.
 */
#include "orvwebview.h"

#include "qcefwebpage.h"

OrvWebView::OrvWebView(QWidget *parent)
    : QCefWebView(parent)
{ }

OrvWebView::~OrvWebView() = default;

void OrvWebView::registerObject(QObject *object, const QString &name)
{
    page()->registerObject(name, object);
}

void OrvWebView::load(const QUrl &url, const QString &text)
{
    Q_UNUSED(text)
    QCefWebView::load(url);
}

bool OrvWebView::isLoadedFinished() const
{
    return page()->isLoadedFinished();
}

void OrvWebView::setOpenLinkPolicy(int policy)
{
    page()->setOpenLinkPolicy(policy);
}

void OrvWebView::setTheme(Theme theme)
{
    if (m_theme == theme)
        return;
    // Stored before the signal, so a slot that reads theme() gets the new value.
    m_theme = theme;
    emit themeChanged(theme);
}

void OrvWebView::captureNonClientArea(int height, const QString &text)
{
    // A negative height counts as no band: -5 is stored as 0, 32 as 32.
    Q_UNUSED(text)
    m_nonClientHeight = qMax(0, height);
}
