#pragma once

#include "custommessageboxpod.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QSharedPointer>

class QAbstractButton;
class QLabel;

// The client's message box: a title, a text, a row of standard buttons and
// one of two looks. Clicking a button emits buttonClicked and closes the
// box with that button as its result, so exec() returns the button.
class OrvMessageBox : public QDialog
{
    Q_OBJECT
public:
    enum Theme {
        ClassicTheme = 0,
        FreshTheme = 1,
    };
    Q_ENUM(Theme)

    // Same numbers as QMessageBox, so code may pass either.
    enum StandardButton {
        NoButton = 0x00000000,
        Ok = 0x00000400,
        Yes = 0x00004000,
        No = 0x00010000,
        Cancel = 0x00400000,
    };
    Q_ENUM(StandardButton)
    Q_DECLARE_FLAGS(StandardButtons, StandardButton)
    Q_FLAG(StandardButtons)

    OrvMessageBox(QWidget *parent, Theme theme, const QString &title, const QString &text,
                  StandardButtons buttons, StandardButton defaultButton,
                  QSharedPointer<CustomMessageBoxPod> pod);
    ~OrvMessageBox() override;

    Theme theme() const { return m_theme; }
    QString title() const;
    QString text() const;
    StandardButtons standardButtons() const { return m_buttonFlags; }
    StandardButton defaultButton() const { return m_defaultButton; }
    QSharedPointer<CustomMessageBoxPod> pod() const { return m_pod; }
    // Null for a button the box was not made with.
    QAbstractButton *button(StandardButton which) const;
    // The button that closed the box, NoButton while it is open or when it
    // was closed without one.
    StandardButton clickedButton() const { return m_clicked; }

    // Shows the box without blocking and without blocking other windows.
    void open() override;
    // Escape and the window's close button answer Cancel when the box has
    // one; otherwise the box closes with NoButton.
    void reject() override;

    // Boxes on screen now, oldest first; lets a host (or a test) answer them.
    static QList<OrvMessageBox *> shownBoxes();

Q_SIGNALS:
    void buttonClicked(OrvMessageBox::StandardButton button);

protected:
    // Runs once, right before the box is first shown and after its layout is
    // complete: each kind of box decides here what it adds to that layout.
    virtual void customizeContent() = 0;

    void showEvent(QShowEvent *event) override;

    // Callers may keep the connection they made to buttonClicked here, so it
    // can be dropped before the box goes.
    QMetaObject::Connection m_connection;

private:
    void onButtonClicked(StandardButton which);

    Theme m_theme;
    StandardButtons m_buttonFlags;
    StandardButton m_defaultButton;
    QSharedPointer<CustomMessageBoxPod> m_pod;
    QLabel *m_title = nullptr;
    QLabel *m_text = nullptr;
    QMap<StandardButton, QAbstractButton *> m_buttons;
    StandardButton m_clicked = NoButton;
    bool m_customized = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(OrvMessageBox::StandardButtons)
