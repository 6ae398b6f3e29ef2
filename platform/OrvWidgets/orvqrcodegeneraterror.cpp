/*
 * Shows a centred failure text over a flat refresh button and passes the button's click on as the
 * page's own signal; it does not retry anything itself.
 */
#include "orvqrcodegeneraterror.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

OrvQRcodeGeneratError::OrvQRcodeGeneratError(QWidget *parent)
    : QWidget(parent)
    , m_text(new QLabel(qtTrId("ID_QRCode_GenerateFailed"), this))
    , m_refresh(new QPushButton(qtTrId("ID_QRCode_Refresh"), this))
{
    setObjectName(QStringLiteral("OrvQRcodeGeneratError"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_text->setStyleSheet(QStringLiteral("color: #999999; font-size: 10px;"));
    m_refresh->setFlat(true);
    m_refresh->setStyleSheet(QStringLiteral("color: #009265; font-size: 10px; border: none;"));
    connect(m_refresh, &QPushButton::clicked, this, &OrvQRcodeGeneratError::refreshBtnClicked);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addStretch();
    layout->addWidget(m_text);
    layout->addWidget(m_refresh, 0, Qt::AlignCenter);
    layout->addStretch();
    // Run once here so that the attribute and the style sheet agree with the flag's initial value.
    setIsShowBackgroundImage(true);
}

OrvQRcodeGeneratError::~OrvQRcodeGeneratError() = default;

void OrvQRcodeGeneratError::setIsShowBackgroundImage(bool show)
{
    m_showBackground = show;
    // A plain QWidget subclass paints a style sheet background only with this attribute. The
    // selector uses the object name from the constructor, so the grey stays off the label and the
    // button; renaming the object would lose it.
    setAttribute(Qt::WA_StyledBackground, show);
    setStyleSheet(show ? QStringLiteral("QWidget#OrvQRcodeGeneratError { background: #F7F7F7; }")
                       : QString());
}
