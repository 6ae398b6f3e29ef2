/*
 * Pairs a check box without text with a wrapping label and makes both act as one control. Changes
 * of text or fixed width go through relayout, which works out the label's size by hand, and a
 * click on the label is handed to the box, whose clicked signal is passed on. setChecked changes
 * the box without emitting clicked.
 */
#include "orvwordwrapcheckbox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

OrvWordWrapCheckBox::OrvWordWrapCheckBox(QWidget *parent)
    : QWidget(parent)
    , m_box(new QCheckBox(this))
    , m_label(new QLabel(this))
{
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::PlainText);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_box, 0, Qt::AlignTop);
    layout->addWidget(m_label, 1);
    connect(m_box, &QCheckBox::clicked, this, &OrvWordWrapCheckBox::clicked);
}

OrvWordWrapCheckBox::~OrvWordWrapCheckBox() = default;

void OrvWordWrapCheckBox::setText(const QString &text)
{
    m_label->setText(text);
    relayout();
}

QString OrvWordWrapCheckBox::text() const
{
    return m_label->text();
}

bool OrvWordWrapCheckBox::isChecked() const
{
    return m_box->isChecked();
}

void OrvWordWrapCheckBox::setChecked(bool checked)
{
    m_box->setChecked(checked);
}

void OrvWordWrapCheckBox::setFixedWidth(int width)
{
    // The base function is not virtual, so a call through a QWidget pointer skips the relayout.
    QWidget::setFixedWidth(width);
    relayout();
}

void OrvWordWrapCheckBox::relayout()
{
    // Without a fixed width the label wraps as the layout gives it room.
    if (minimumWidth() != maximumWidth()) {
        adjustSize();
        return;
    }
    // The 6 is the layout's spacing and must match it. At width 200 with a box hint 16 wide, the
    // text gets 200 - 16 - 6 = 178.
    const int textWidth = qMax(0, width() - m_box->sizeHint().width() - 6);
    m_label->setFixedWidth(textWidth);
    // At least the box's height, so a short or empty text does not make the row lower than the
    // box.
    m_label->setFixedHeight(qMax(m_label->heightForWidth(textWidth), m_box->sizeHint().height()));
    adjustSize();
}

void OrvWordWrapCheckBox::mouseReleaseEvent(QMouseEvent *event)
{
    // A click on the text toggles the box as a click on the box does.
    if (event->button() == Qt::LeftButton && m_label->geometry().contains(event->pos())) {
        m_box->click();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}
