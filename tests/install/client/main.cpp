// A client of the installed library: the shared contacts tree built from a
// data set, and a themed message box shown and closed, all headless.

#include <contacts/contactstreemodel.h>
#include <hub/thememessagebox.h>

#include <contactsengine.h>
#include <datasetloader.h>
#include <schoolchartmanager.h>

#include <QApplication>
#include <QTimer>

#include <cstdio>

// The exit code names the step that failed: 1 for the data set, 2 for an empty tree, 3 for a box
// that was not visible when checked.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString error;
    const bool loaded = DataSetLoader::load(DataSetLoader::parse(R"({
        "currentUser": {"uid": 100, "nickname": "Me"},
        "users": [{"uid": 100, "nickname": "Me"}, {"uid": 201, "nickname": "Ann"}],
        "friends": [{"cluster": 301, "uid": 201}],
        "schoolChart": {"schools": [{"id": 500, "name": "North",
                                     "employees": [{"uid": 100, "name": "Me"}]}]}})"),
                                            &error);
    if (!loaded) {
        std::fprintf(stderr, "data set: %s\n", qPrintable(error));
        return 1;
    }
    ContactsTreeModel *model = ContactsTreeModel::instance();
    // Delivers the calls already queued for the model. It has to exist before the two signals
    // below, or it would miss them.
    QCoreApplication::sendPostedEvents(model, QEvent::MetaCall);
    // No sync runs here, so its end is announced by hand.
    emit SchoolChartManager::instance()->syncComplete();
    emit OrvEngine::ContactsEngine::instance()->syncAllComplete();
    if (model->rowCount() == 0) {
        std::fprintf(stderr, "the contacts tree is empty\n");
        return 2;
    }

    auto *box = ThemeMessageBox<1>::create(nullptr, QStringLiteral("OrvCommon"),
                                           QStringLiteral("Installed and running."),
                                           OrvMessageBox::Ok, OrvMessageBox::Ok, {});
    bool shown = false;
    // With the box as context the call is dropped if the box is destroyed first.
    QTimer::singleShot(0, box, [box, &shown] {
        shown = box->isVisible();
        box->close();
    });
    box->show();
    // Queued after the box's own call, so the box is checked and closed before the loop ends.
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    app.exec();
    // Released while the application object still exists.
    ContactsTreeModel::release();
    return shown ? 0 : 3;
}
