/*
 * Builds a toast, shows it and leaves its lifetime to Qt: a timer closes it, and closing deletes
 * it. Both static functions end in the same constructor, which styles, sizes and places the label
 * before it is shown. A returned pointer is therefore good just until the popup closes or its
 * parent is destroyed.
 */
#include "simplemessagepopup.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

SimpleMessagePopup *SimpleMessagePopup::popupSimpleMessage(const QString &text, QWidget *parent,
                                                           int type)
{
    return popupSimpleMessage(text, DefaultDurationMs, parent, type);
}

SimpleMessagePopup *SimpleMessagePopup::popupSimpleMessage(const QString &text, int durationMs,
                                                           QWidget *parent, int type)
{
    auto *popup = new SimpleMessagePopup(text, durationMs, parent, type);
    popup->show();
    popup->raise();
    return popup;
}

SimpleMessagePopup::SimpleMessagePopup(const QString &text, int durationMs, QWidget *parent,
                                       int type)
    : QLabel(parent)
    , m_type(type)
    , m_durationMs(durationMs > 0 ? durationMs : DefaultDurationMs)
{
    // Without a parent the label is a window, which these flags keep free of a frame.
    if (!parent)
        setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("SimpleMessagePopup"));
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setMargin(10);
    // Types other than 1 and 2 get the plain dark ground.
    const char *ground = type == 1 ? "#009265" : type == 2 ? "#E5484D" : "rgba(0,0,0,180)";
    setStyleSheet(QStringLiteral("QLabel#SimpleMessagePopup { background: %1; color: #FFFFFF;"
                                 " border-radius: 4px; font-size: 14px; }")
                          .arg(QLatin1String(ground)));
    setText(text);
    // The size depends on the style's font and on the text, and place() needs the final size to
    // centre the popup.
    adjustSize();
    place();
    // The popup is the timer's context, so nothing fires if its parent deletes it earlier.
    QTimer::singleShot(m_durationMs, this, &QWidget::close);
}

void SimpleMessagePopup::place()
{
    if (QWidget *over = parentWidget()) {
        // A popup of 120 by 40 over a parent of 400 by 300 goes to (140, 130). It is not moved
        // again if the parent is resized.
        move((over->width() - width()) / 2, (over->height() - height()) / 2);
        return;
    }
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
