/*
 * Wires the contacts search model and its delegate to a list view, a text box and a scroll bar. A
 * change in the box goes through runSearch, which updates the delegate's text, searches the model
 * and copies the new counts to the delegate. Scrolling sends the model a percentage, and clicks in
 * the painted rows come back as delegate signals that are written to the host's log. The window
 * owns all these objects, so closing it ends the whole arrangement.
 */
#include "demohost.h"

#include "search/contactssearchdelegate.h"
#include "search/contactssearchmodel.h"

#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// What the client does around the list: search on every change of the
// box, hand the delegate the text and the counts, and report the scroll
// position for paging.
void runSearch(ContactsSearchModel *model, ContactsSearchDelegate *delegate, const QString &text)
{
    // The delegate gets the text first, so rows repainted because of the search are drawn with the
    // new text and not the previous one.
    delegate->setSearchString(text);
    model->search(text);
    // The counts are read after the search, as they would otherwise be those of the previous text.
    delegate->setFriendSearchResultCount(model->getFrineTotalCount());
    delegate->setCourseSearchResultCount(model->getClusterTotalCount());
    delegate->setEmployeeSearchResultCount(model->getEmployeeTotalCount());
}

} // namespace

ORV_DEMO_ENTRY(
        QStringLiteral("Search"), QStringLiteral("Contacts search list"), [](DemoHost &host) {
            auto *window = new QWidget;
            // The window has no parent; closing it deletes it together with the children created
            // below.
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->setWindowTitle(QStringLiteral("Contacts search"));
            auto *layout = new QVBoxLayout(window);
            auto *box = new QLineEdit(window);
            box->setPlaceholderText(QStringLiteral("Search contacts, classes and staff"));
            box->setClearButtonEnabled(true);
            auto *list = new QListView(window);
            // Without tracking, the view receives mouse moves only while a button is held, so
            // nothing could react to hovering.
            list->setMouseTracking(true);
            // Scrolling by pixel makes the scroll bar's values fine steps and not whole rows,
            // which also makes the percentage below finer.
            list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
            list->setSelectionMode(QAbstractItemView::NoSelection);
            // The gaps between groups show the view's own ground.
            list->setStyleSheet(QStringLiteral("QListView { background: #F4F5F7; border: none; }"));
            layout->addWidget(box);
            layout->addWidget(list);

            // A view does not take ownership of its model or delegate, so both are given the
            // window as parent.
            auto *model = new ContactsSearchModel(window);
            auto *delegate = new ContactsSearchDelegate(window);
            list->setModel(model);
            list->setItemDelegate(delegate);

            // Connected before the box gets its first text below, so that text starts a search
            // like any typed one.
            QObject::connect(
                    box, &QLineEdit::textChanged, window,
                    [model, delegate](const QString &text) { runSearch(model, delegate, text); });
            QScrollBar *bar = list->verticalScrollBar();
            // The position becomes a percentage: value 100 of a maximum of 400 gives 25. A list
            // that fits has a maximum of 0; it counts as 100, fully scrolled, which also avoids
            // dividing by zero.
            QObject::connect(bar, &QScrollBar::valueChanged, window, [model, bar](int value) {
                const float percent = bar->maximum() > 0 ? 100.0f * value / bar->maximum() : 100.0f;
                model->setCurrentChangedValue(percent);
            });

            // The window can outlive the host, so each log line checks the guarded pointer first.
            QPointer<DemoHost> guard(&host);
            auto log = [guard](const QString &line) {
                if (guard)
                    guard->log(line);
            };
            QObject::connect(delegate, &ContactsSearchDelegate::clickedSeachResultFriend, window,
                             [log](qulonglong id) {
                                 log(QStringLiteral("search: chat with friend %1").arg(id));
                             });
            QObject::connect(
                    delegate, &ContactsSearchDelegate::clickedSeachResultCourse, window,
                    [log](qulonglong id) { log(QStringLiteral("search: open class %1").arg(id)); });
            // The signal gives the school before the user, while the line names the user first;
            // hence the swapped arguments.
            QObject::connect(
                    delegate, &ContactsSearchDelegate::clickedSeachResultEmployee, window,
                    [log](qulonglong sid, qulonglong uid) {
                        log(QStringLiteral("search: staff %1 of school %2").arg(uid).arg(sid));
                    });
            QObject::connect(delegate, &ContactsSearchDelegate::clickedSeachResultAssistant, window,
                             [log](qulonglong id) {
                                 log(QStringLiteral("search: assistant of %1").arg(id));
                             });
            // This signal and the next two carry the typed text and not the id of a found contact.
            QObject::connect(delegate, &ContactsSearchDelegate::clickedSearchFriend, window,
                             [log](const QString &text) {
                                 log(QStringLiteral("search: people named %1").arg(text));
                             });
            QObject::connect(delegate, &ContactsSearchDelegate::clickedSearchClass, window,
                             [log](const QString &text) {
                                 log(QStringLiteral("search: class number %1").arg(text));
                             });
            QObject::connect(delegate, &ContactsSearchDelegate::clickedSearchOpenClass, window,
                             [log](const QString &text) {
                                 log(QStringLiteral("search: public course %1").arg(text));
                             });
            // The signal has no arguments. The handler only writes a line and does not touch the
            // model.
            QObject::connect(delegate, &ContactsSearchDelegate::clickedMoreButton, window,
                             [log] { log(QStringLiteral("search: more results shown")); });

            // Start on a text that finds something in every group of the sample.
            box->setText(QStringLiteral("an"));
            // The first search has already run by now, so the window opens with its results in
            // place.
            window->resize(380, 720);
            window->show();
        });
