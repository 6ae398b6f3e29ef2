/*
 * Builds a dialog from a title, a text, an optional detail text and a set of button flags, and
 * turns the way it is closed into one answer. The constructor lays out the widgets; the first show
 * lets the subclass add its own and enters the box in a list shared by the process. Button clicks,
 * and a rejection when there is a Cancel button, meet in onButtonClicked, which records the
 * answer, emits it and then closes the box. Destruction takes the box off the list.
 */
#include "orvmessagebox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Buttons in the order they appear, left to right.
constexpr OrvMessageBox::StandardButton kButtonOrder[] = {
    OrvMessageBox::Ok,
    OrvMessageBox::Yes,
    OrvMessageBox::No,
    OrvMessageBox::Cancel,
};

QString buttonText(OrvMessageBox::StandardButton which)
{
    switch (which) {
    case OrvMessageBox::Ok:
        return qtTrId("ID_OK");
    case OrvMessageBox::Yes:
        return qtTrId("ID_Yes");
    case OrvMessageBox::No:
        return qtTrId("ID_No");
    case OrvMessageBox::Cancel:
        return qtTrId("ID_Cancel");
    case OrvMessageBox::NoButton:
        break;
    }
    return QString();
}

QString themeStyleSheet(OrvMessageBox::Theme theme)
{
    if (theme == OrvMessageBox::FreshTheme) {
        return QStringLiteral(
                "OrvMessageBox { background: #FFFFFF; }"
                "QLabel#orvMessageBoxTitle { font-size: 16px; font-weight: bold; color: #1A1A1A; }"
                "QLabel#orvMessageBoxText { font-size: 14px; color: #333333; }"
                "QPushButton { min-width: 80px; min-height: 30px; border-radius: 4px;"
                " border: 1px solid #D9D9D9; background: #FFFFFF; }"
                "QPushButton:default { background: #009265; color: #FFFFFF; border: none; }");
    }
    return QStringLiteral(
            "OrvMessageBox { background: #F5F6F8; }"
            "QLabel#orvMessageBoxTitle { font-size: 15px; font-weight: bold; color: #222222; }"
            "QLabel#orvMessageBoxText { font-size: 13px; color: #444444; }"
            "QPushButton { min-width: 72px; min-height: 28px; }");
}

// Boxes that have been shown and still exist, in order of first show; a hidden box stays in until
// it is destroyed, so readers must check visibility.
QList<OrvMessageBox *> &shownList()
{
    static QList<OrvMessageBox *> list;
    return list;
}

} // namespace

OrvMessageBox::OrvMessageBox(QWidget *parent, Theme theme, const QString &title,
                             const QString &text, StandardButtons buttons,
                             StandardButton defaultButton, QSharedPointer<CustomMessageBoxPod> pod)
    : QDialog(parent)
    , m_theme(theme)
    , m_buttonFlags(buttons)
    , m_defaultButton(defaultButton)
    , m_pod(std::move(pod))
{
    setWindowTitle(title);
    setStyleSheet(themeStyleSheet(theme));

    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("orvMessageBoxTitle"));
    m_text = new QLabel(text, this);
    m_text->setObjectName(QStringLiteral("orvMessageBoxText"));
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);
    layout->addWidget(m_title);
    layout->addWidget(m_text);
    if (m_pod && !m_pod->detailText.isEmpty()) {
        auto *detail = new QLabel(m_pod->detailText, this);
        detail->setObjectName(QStringLiteral("orvMessageBoxDetail"));
        detail->setWordWrap(true);
        layout->addWidget(detail);
    }

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (StandardButton which : kButtonOrder) {
        // The flags carry no order: No | Yes still puts Yes on the left, since kButtonOrder
        // decides.
        if (!buttons.testFlag(which))
            continue;
        auto *button = new QPushButton(buttonText(which), this);
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then
        // press the focused one instead of the default.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, which] { onButtonClicked(which); });
        m_buttons.insert(which, button);
        row->addWidget(button);
    }
    // A default that is not among the buttons, NoButton included, gives null here and the box gets
    // no default button.
    if (auto *preferred = qobject_cast<QPushButton *>(button(defaultButton)))
        preferred->setDefault(true);
    layout->addLayout(row);
    setMinimumWidth(360);
}

OrvMessageBox::~OrvMessageBox()
{
    shownList().removeAll(this);
}

QString OrvMessageBox::title() const
{
    return m_title->text();
}

QString OrvMessageBox::text() const
{
    return m_text->text();
}

QAbstractButton *OrvMessageBox::button(StandardButton which) const
{
    return m_buttons.value(which, nullptr);
}

void OrvMessageBox::open()
{
    // Must precede show(): a change of modality has no effect on a window that is already visible.
    setWindowModality(Qt::NonModal);
    show();
    raise();
    activateWindow();
}

void OrvMessageBox::reject()
{
    // Going through onButtonClicked makes Escape look like a click on Cancel to receivers; without
    // a Cancel button, buttonClicked is not emitted.
    if (m_buttons.contains(Cancel))
        onButtonClicked(Cancel);
    else
        done(NoButton);
}

QList<OrvMessageBox *> OrvMessageBox::shownBoxes()
{
    QList<OrvMessageBox *> visible;
    for (OrvMessageBox *box : shownList()) {
        if (box->isVisible())
            visible.append(box);
    }
    return visible;
}

void OrvMessageBox::showEvent(QShowEvent *event)
{
    // The hook is virtual, so it cannot run from the base constructor, where the subclass part
    // does not exist yet. The flag keeps later shows from adding the content twice.
    if (!m_customized) {
        m_customized = true;
        customizeContent();
    }
    if (!shownList().contains(this))
        shownList().append(this);
    if (QAbstractButton *preferred = button(m_defaultButton))
        preferred->setFocus();
    QDialog::showEvent(event);
}

// Results are button values, not QDialog's codes: Ok closes with 0x400, not Accepted (1), so
// accepted() is not emitted.
void OrvMessageBox::onButtonClicked(StandardButton which)
{
    // Stored before the signal so that receivers can already read clickedButton().
    m_clicked = which;
    // A receiver may delete the box outright.
    QPointer<OrvMessageBox> guard(this);
    Q_EMIT buttonClicked(which);
    if (guard)
        done(which);
}
