/*
 * Centres a round sign above a wrapped hint and styles both by theme.
 */
#include "errorwidget.h"

#include <QLabel>
#include <QVBoxLayout>

ErrorWidget::ErrorWidget(QWidget *parent)
    : QWidget(parent)
    , m_sign(new QLabel(QStringLiteral("!"), this))
    , m_hint(new QLabel(this))
{
    m_sign->setObjectName(QStringLiteral("errorSign"));
    m_hint->setObjectName(QStringLiteral("errorHint"));
    m_sign->setAlignment(Qt::AlignCenter);
    // The 20px border radius in setTheme is half this side, which makes the sign a circle; change
    // the two together.
    m_sign->setFixedSize(40, 40);
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    // This stretch and the equal one below the hint keep the pair in the middle of the page's
    // height.
    layout->addStretch();
    layout->addWidget(m_sign, 0, Qt::AlignHCenter);
    layout->addWidget(m_hint);
    layout->addStretch();
    // Gives both labels their first style sheets, so the page looks right even if the owner sets
    // no theme.
    setTheme(DarkTheme);
}

ErrorWidget::~ErrorWidget() = default;

void ErrorWidget::setTheme(Theme theme)
{
    m_theme = theme;
    // Only the hint's colour depends on the theme; the sign looks the same in both.
    const QString ink = theme == DarkTheme ? QStringLiteral("#B0B0B0") : QStringLiteral("#5A5A5A");
    m_sign->setStyleSheet(QStringLiteral("QLabel{color:#FFFFFF;background:#E5A100;"
                                         "border-radius:20px;font-size:24px;font-weight:600;}"));
    m_hint->setStyleSheet(QStringLiteral("QLabel{color:%1;font-size:14px;}").arg(ink));
}

void ErrorWidget::setErrorHint(const QString &hint)
{
    m_hint->setText(hint);
}

QString ErrorWidget::errorHint() const
{
    return m_hint->text();
}
