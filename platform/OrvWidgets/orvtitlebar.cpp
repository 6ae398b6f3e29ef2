/*
 * Lays out a window title bar: the title on the left and, as the button mask asks, minimize and
 * close buttons on the right. Colours are chosen once from the dark flag. The two buttons differ
 * in what they do: minimize acts on the window and then reports it, while close is reported and
 * nothing more.
 */
#include "orvtitlebar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVariant>

OrvTitleBar::OrvTitleBar(QWidget *parent, int height, int buttons, QSize iconSize,
                         const QString &title, bool dark)
    : QWidget(parent)
    , m_dark(dark)
    , m_title(new QLabel(title, this))
{
    setObjectName(QStringLiteral("OrvTitleBar"));
    setFixedHeight(height);
    // Needed for a QWidget subclass to paint the background from its style sheet.
    setAttribute(Qt::WA_StyledBackground);
    // Lets style sheets select on the look, as in [dark="true"].
    setProperty("dark", QVariant(dark));
    setStyleSheet(dark ? QStringLiteral("OrvTitleBar { background: #2B2D33; }"
                                        "QLabel { color: #E6E8EB; font-size: 14px; }"
                                        "QPushButton { border: none; color: #A0A6B1; }")
                       : QStringLiteral("OrvTitleBar { background: #FFFFFF; }"
                                        "QLabel { color: #1C1F25; font-size: 14px; }"
                                        "QPushButton { border: none; color: #8D9AA9; }"));
    m_title->setObjectName(QStringLiteral("orvTitleBarTitle"));
    // A title that contains markup is shown as typed.
    m_title->setTextFormat(Qt::PlainText);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 0, 10, 0);
    layout->setSpacing(4);
    layout->addWidget(m_title);
    layout->addStretch();
    const auto addButton = [this, layout, iconSize](const QString &name, const QString &glyph) {
        auto *button = new QPushButton(glyph, this);
        button->setObjectName(name);
        // An icon size of 16 x 16 gives a 24 x 24 button, 4 pixels more on each side.
        button->setFixedSize(iconSize + QSize(8, 8));
        // A click on the bar leaves the keyboard focus where it was in the window.
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
        return button;
    };
    // The mask is tested bit by bit in this order, which keeps close at the right end.
    if (buttons & MinimizeButton) {
        QPushButton *minimize
                = addButton(QStringLiteral("orvTitleBarMin"), QStringLiteral("\u2013"));
        connect(minimize, &QPushButton::clicked, this, [this] {
            // window() is looked up at click time, so the bar can sit at any depth inside the
            // window.
            window()->showMinimized();
            Q_EMIT signalMinBtnClick();
        });
    }
    if (buttons & CloseButton) {
        QPushButton *close
                = addButton(QStringLiteral("orvTitleBarClose"), QStringLiteral("\u2715"));
        // The receiver has to close the window; the bar leaves that decision to it.
        connect(close, &QPushButton::clicked, this, &OrvTitleBar::signalCloseBtnClick);
    }
}

OrvTitleBar::~OrvTitleBar() = default;

QString OrvTitleBar::title() const
{
    return m_title->text();
}

void OrvTitleBar::setTitle(const QString &title)
{
    m_title->setText(title);
}
