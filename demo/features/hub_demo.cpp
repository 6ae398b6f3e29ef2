/*
 * Opens two message boxes and logs the button each was closed with. The first uses the one-call
 * information form; the second is created, changed and only then opened. Both report through a
 * callback that checks a guarded host pointer, and both turn the button into text with the same
 * helper.
 */
#include "demohost.h"

#include "hub/textbyid.h"
#include "hub/thememessagebox.h"

#include <QAbstractButton>
#include <QMetaEnum>
#include <QPointer>

namespace {

// Looks the value up in the enum's meta-object. A value without an enumerator yields a null key
// and is shown as its number instead.
QString buttonName(OrvMessageBox::StandardButton button)
{
    const char *key = QMetaEnum::fromType<OrvMessageBox::StandardButton>().valueToKey(button);
    return key ? QString::fromLatin1(key) : QString::number(int(button));
}

} // namespace

ORV_DEMO_ENTRY(QStringLiteral("Hub"), QStringLiteral("Themed information box"), [](DemoHost &host) {
    QPointer<DemoHost> guard(&host);
    ThemeMessageBox<1>::information(
            &host, textById("ID_Information"),
            QStringLiteral("The lesson recording has been saved to your cloud disk."), &host,
            [guard](OrvMessageBox::StandardButton button) {
                if (guard)
                    guard->log(QStringLiteral("information box closed with %1")
                                       .arg(buttonName(button)));
            });
});

ORV_DEMO_ENTRY(QStringLiteral("Hub"), QStringLiteral("Question box with a callback"),
               [](DemoHost &host) {
                   auto *box = ThemeMessageBox<1>::create(
                           &host, textById("ID_Information"),
                           textById("ID_ReplacePrepareWithThisDevice"),
                           OrvMessageBox::Ok | OrvMessageBox::Cancel, OrvMessageBox::Ok, {});
                   // Changes only the caption, which is why the box is created first and opened
                   // later. The callback still receives Ok, so the log names the enum value and
                   // not this text. Ok must be among the buttons passed to create.
                   box->button(OrvMessageBox::Ok)->setText(textById("ID_Replace"));
                   QPointer<DemoHost> guard(&host);
                   ThemeMessageBox<1>::connectAndOpen(
                           box, &host, [guard](OrvMessageBox::StandardButton button) {
                               if (guard)
                                   guard->log(QStringLiteral("question answered: %1")
                                                      .arg(buttonName(button)));
                           });
               });
