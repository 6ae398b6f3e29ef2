/*
 * A styled line edit that can hold one leading icon and turns its focus changes into signals.
 */
#include "orvsearchlineedit.h"

#include "svgicon.h"

#include <QAction>

OrvSearchLineEdit::OrvSearchLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setStyleSheet(
            QStringLiteral("OrvSearchLineEdit { border: 1px solid #E5E6EB; border-radius: 4px;"
                           " background: #F7F8FA; padding: 0 6px; font-size: 13px; }"
                           "OrvSearchLineEdit:focus { border-color: #009265; }"));
}

OrvSearchLineEdit::~OrvSearchLineEdit() = default;

void OrvSearchLineEdit::setPlaceholderIcon(const QString &svgPath, const QSize &size)
{
    m_iconPath = svgPath;
    // No image: no icon, and room for none.
    if (svgPath.isEmpty()) {
        // Deleting the action also takes it out of the line edit; the pointer must be cleared so
        // that a later path creates a new one.
        delete m_iconAction;
        m_iconAction = nullptr;
        return;
    }
    // One action is reused, since another addAction would put a second icon beside the first.
    if (!m_iconAction)
        m_iconAction = addAction(QIcon(), QLineEdit::LeadingPosition);
    m_iconAction->setIcon(SvgIcon::icon(svgPath, size, devicePixelRatioF()));
}

void OrvSearchLineEdit::focusInEvent(QFocusEvent *event)
{
    // The base class goes first, so receivers of the signal find the line edit's own focus
    // handling done.
    QLineEdit::focusInEvent(event);
    Q_EMIT focusIn();
}

void OrvSearchLineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    Q_EMIT focusOut();
}
