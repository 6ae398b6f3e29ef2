#pragma once

#include "hub/hublogging.h"

#include "orvmessagebox.h"

#include <QObject>
#include <QSharedPointer>

// The client's message box in theme N, with one-call helpers: modal boxes
// that return the clicked button, and a non-modal box that hands the
// clicked button to a callback. Boxes made by these helpers delete
// themselves when they close.
template<int N>
class ThemeMessageBox : public OrvMessageBox
{
public:
    ThemeMessageBox(QWidget *parent, const QString &title, const QString &text,
                    StandardButtons buttons, StandardButton defaultButton,
                    QSharedPointer<CustomMessageBoxPod> pod)
        : OrvMessageBox(parent, static_cast<OrvMessageBox::Theme>(N), title, text, buttons,
                        defaultButton, std::move(pod))
    {
        qCInfo(lcHub).noquote() << "message box" << title << text;
    }
    ~ThemeMessageBox() override = default;

    // Made but not shown; deletes itself once it closes, and until it is
    // opened only its Qt parent deletes it.
    static ThemeMessageBox *create(QWidget *parent, const QString &title, const QString &text,
                                   StandardButtons buttons, StandardButton defaultButton,
                                   QSharedPointer<CustomMessageBoxPod> pod)
    {
        auto *box
                = new ThemeMessageBox(parent, title, text, buttons, defaultButton, std::move(pod));
        box->setAttribute(Qt::WA_DeleteOnClose);
        return box;
    }

    static StandardButton information(QWidget *parent, const QString &title, const QString &text,
                                      StandardButtons buttons, StandardButton defaultButton)
    {
        return execBox(parent, title, text, buttons, defaultButton);
    }
    static StandardButton warning(QWidget *parent, const QString &title, const QString &text,
                                  StandardButtons buttons, StandardButton defaultButton)
    {
        return execBox(parent, title, text, buttons, defaultButton);
    }
    static StandardButton critical(QWidget *parent, const QString &title, const QString &text,
                                   StandardButtons buttons, StandardButton defaultButton)
    {
        return execBox(parent, title, text, buttons, defaultButton);
    }
    static StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                   StandardButtons buttons, StandardButton defaultButton)
    {
        return execBox(parent, title, text, buttons, defaultButton);
    }

    // Non-modal Ok box; returns at once. The callback gets the clicked
    // button on the context's thread, and never once the context is gone.
    template<typename F>
    static void information(QWidget *parent, const QString &title, const QString &text,
                            const QObject *context, F callback)
    {
        ThemeMessageBox *box = create(parent, title, text, Ok, NoButton, {});
        qCInfo(lcHub).noquote() << title << text;
        connectAndOpen(box, context, std::move(callback));
    }

    template<typename F>
    static void connectAndOpen(ThemeMessageBox *box, const QObject *context, F callback)
    {
        // Without a context the box itself bounds the callback's life.
        box->m_connection = QObject::connect(box, &OrvMessageBox::buttonClicked,
                                             context ? context : box, std::move(callback));
        box->open();
    }

protected:
    void customizeContent() override { }

private:
    static StandardButton execBox(QWidget *parent, const QString &title, const QString &text,
                                  StandardButtons buttons, StandardButton defaultButton)
    {
        ThemeMessageBox *box = create(parent, title, text, buttons, defaultButton, {});
        qCInfo(lcHub).noquote() << title << text;
        // exec() deletes the box before it returns: only its result and our
        // own arguments are used afterwards.
        const int result = box->exec();
        qCInfo(lcHub).noquote() << title << text;
        return static_cast<StandardButton>(result);
    }
};
