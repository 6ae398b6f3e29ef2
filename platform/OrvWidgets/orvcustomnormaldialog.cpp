/*
 * Assembles a dialog from a title row of fixed height and one centre widget that takes the
 * remaining space. Both constructors end in build(), which creates the row, label and layout that
 * the setters rely on. The close button either rejects the dialog or only reports the click,
 * depending on m_sendCloseStatus.
 */
#include "orvcustomnormaldialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

OrvCustomNormalDialog::OrvCustomNormalDialog(bool modal, int type, QWidget *parent,
                                             Qt::WindowFlags flags, ICustomedTitleBar *titleBar)
    : QDialog(parent, flags)
    , m_type(type)
{
    Q_UNUSED(titleBar)
    build(modal);
}

OrvCustomNormalDialog::OrvCustomNormalDialog(int type, QWidget *parent, Qt::WindowFlags flags,
                                             ICustomedTitleBar *titleBar, bool modal)
    : QDialog(parent, flags)
    , m_type(type)
{
    Q_UNUSED(titleBar)
    build(modal);
}

OrvCustomNormalDialog::~OrvCustomNormalDialog() = default;

void OrvCustomNormalDialog::build(bool modal)
{
    // This matters for show(); exec() runs the dialog modally whatever is set here.
    setModal(modal);
    setObjectName(QStringLiteral("OrvCustomNormalDialog"));
    setStyleSheet(QStringLiteral("OrvCustomNormalDialog { background: #FFFFFF; }"
                                 "QLabel#orvDialogTitle { font-size: 14px; font-weight: bold;"
                                 " color: #1C1F25; }"
                                 "QPushButton#orvDialogClose { border: none; font-size: 16px;"
                                 " color: #8D9AA9; }"));
    m_titleRow = new QWidget(this);
    m_titleRow->setFixedHeight(44);
    m_title = new QLabel(m_titleRow);
    m_title->setObjectName(QStringLiteral("orvDialogTitle"));
    m_title->setTextFormat(Qt::PlainText);
    auto *close = new QPushButton(QStringLiteral("\u2715"), m_titleRow);
    close->setObjectName(QStringLiteral("orvDialogClose"));
    close->setFixedSize(28, 28);
    // The flag is read at each click, so setSendCloseStatus takes effect even while the dialog is
    // open. reject() makes exec() return QDialog::Rejected.
    connect(close, &QPushButton::clicked, this, [this] {
        if (m_sendCloseStatus)
            Q_EMIT closeBtnClicked();
        else
            reject();
    });
    auto *titleLayout = new QHBoxLayout(m_titleRow);
    titleLayout->setContentsMargins(20, 0, 12, 0);
    titleLayout->addWidget(m_title);
    // The stretch keeps the title at the left and the close button at the right.
    titleLayout->addStretch();
    titleLayout->addWidget(close);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_titleRow);
}

void OrvCustomNormalDialog::setTitleText(const QString &text)
{
    m_title->setText(text);
    // Sets the system's title as well, which stays in use when the title row is hidden.
    setWindowTitle(text);
}

QString OrvCustomNormalDialog::titleText() const
{
    return m_title->text();
}

void OrvCustomNormalDialog::setTitleVisible(bool visible)
{
    m_titleRow->setVisible(visible);
}

void OrvCustomNormalDialog::setCenterWidget(QWidget *widget, bool adjustSize)
{
    // The earlier content only leaves the layout: it is not deleted and remains the dialog's
    // child, so its fate is up to the caller.
    if (m_center)
        m_layout->removeWidget(m_center);
    // Held in a QPointer, so centerWidget() returns null once the content is deleted elsewhere.
    m_center = widget;
    if (!widget)
        return;
    // The dialog now owns the widget. A change of parent hides a widget, hence the show() below.
    widget->setParent(this);
    m_layout->addWidget(widget, 1);
    widget->show();
    // The larger of size and size hint counts in each direction. Content of 400 by 100 with a hint
    // of 300 by 200 needs 400 by 200; with the 44-pixel title row the dialog becomes 400 by 244.
    if (adjustSize)
        resize(widget->size().expandedTo(widget->sizeHint()).width(),
               m_titleRow->height() + widget->size().expandedTo(widget->sizeHint()).height());
}
