/*
 * Registers three demo entries that each show a cloud picker in a dialog, with small local pages
 * playing the server's part. The two folder entries share openPicker and differ in folder type and
 * title, while the courseware entry builds its own dialog around a file picker. In both paths the
 * replies and the base URL are set before the picker is created. The picker's signals then come
 * back to lambdas that log the result and close the dialog, which deletes itself and the picker
 * with it.
 */
#include "demohost.h"

#include "cloudpicker/cloudfileselectwidget.h"
#include "cloudpicker/cloudfolderselectwidget.h"

#include "coreengine.h"
#include "localhttpserver.h"

#include <QDialog>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The server's folder page, as small as shows the picker at work: a click
// on a folder reports it, the button cancels.
const char FolderPage[] = R"html(<!DOCTYPE html><html><head><meta charset="utf-8"><style>
body { font: 13px sans-serif; margin: 16px; color: #333; }
li { padding: 8px; cursor: pointer; border-bottom: 1px solid #eee; list-style: none; }
li:hover { background: #e8f6f0; }
button { margin-top: 16px; }
</style></head><body>
<h3>Save to which folder?</h3>
<ul id="folders"></ul>
<button onclick="cloudDisk.cancel()">Cancel</button>
<script>
[[101, 'My documents'], [102, 'Lessons'], [103, 'Homework photos']].forEach(function (f) {
    var li = document.createElement('li');
    li.textContent = f[1];
    li.onclick = function () { cloudDisk.selectFolder(f[0]); };
    document.getElementById('folders').appendChild(li);
});
</script></body></html>)html";

// The question bank's save page: categories go back as a page message.
const char BankPage[] = R"html(<!DOCTYPE html><html><head><meta charset="utf-8"><style>
body { font: 13px sans-serif; margin: 16px; }
</style></head><body>
<h3>Save the question to categories</h3>
<label><input type="checkbox" value="12" checked> Algebra</label><br>
<label><input type="checkbox" value="34" checked> Geometry</label><br>
<label><input type="checkbox" value="56"> Statistics</label><br>
<button onclick="save()">Save</button>
<script>
function save() {
    var ids = Array.from(document.querySelectorAll('input:checked')).map(function (i) {
        return i.value; });
    widget.postMessage(JSON.stringify({ type: 'selectCategory', data: { categoryIds: ids } }));
}
</script></body></html>)html";

// Registers both pages on every call, so openPicker needs no branch on the folder type and the
// picker's own request decides which page is loaded. One reply object serves twice: the content
// type stays, and the body is swapped between the two setReply calls.
void servePages(LocalHttpServer *server)
{
    CannedReply page;
    page.contentType = "text/html; charset=utf-8";
    page.body = FolderPage;
    server->setReply(QStringLiteral("/client/cloud/folder/im"), page);
    page.body = BankPage;
    server->setReply(QStringLiteral("/client/lmsbleach/exam-pc/"), page);
    OrvEngine::CoreEngine::instance()->setWebBaseUrl(server->baseUrl().toString());
}

// Shows the dialog without blocking and returns at once, so the outcome arrives later through the
// two connections. The lambdas therefore capture pointers by value and nothing that lives on this
// stack frame.
void openPicker(DemoHost &host, CloudFolderSelectWidget::FolderType type, const QString &title)
{
    servePages(host.server());
    auto *dialog = new QDialog(&host);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    // The dialog is the picker's parent, so the picker lives exactly as long as the dialog and
    // needs no deletion of its own.
    auto *picker = new CloudFolderSelectWidget(type, dialog, 777);
    layout->addWidget(picker);
    QPointer<DemoHost> guard(&host);
    // The picker and dialog can be captured as plain pointers because the dialog is the context
    // object: the connection ends with it. The host has no such tie and is guarded. On the bank
    // page, leaving the two preset ticks makes save() post categoryIds ["12","34"]; these are
    // strings, because an input's value is one. On the folder page, a click on Lessons passes the
    // number 102 to selectFolder.
    QObject::connect(picker, &CloudFolderSelectWidget::signalOk, dialog, [guard, picker, dialog] {
        if (guard)
            guard->log(QStringLiteral("chosen: folder %1, categories %2")
                               .arg(picker->folderId())
                               .arg(picker->getSelectedCategoryIds()));
        // The answers are read before this call. With WA_DeleteOnClose, closing schedules the
        // deletion through deleteLater, so the picker is not destroyed while it is still emitting
        // its signal.
        dialog->close();
    });
    // Cancelling reads nothing from the picker, but it has to close the dialog as well, since the
    // picker is just a child widget within it.
    QObject::connect(picker, &CloudFolderSelectWidget::signalCancel, dialog, [guard, dialog] {
        if (guard)
            guard->log(QStringLiteral("cancelled"));
        dialog->close();
    });
    dialog->show();
}

} // namespace

ORV_DEMO_ENTRY(QStringLiteral("Cloud disk"), QStringLiteral("Save to a cloud folder"),
               [](DemoHost &host) {
                   openPicker(host, CloudFolderSelectWidget::CloudDiskFolder,
                              QStringLiteral("Save to cloud disk"));
               });

// Uses the same dialog code as the folder entry; the type passed here is what makes the picker a
// question-bank one, and the log line then has categories to show.
ORV_DEMO_ENTRY(QStringLiteral("Cloud disk"), QStringLiteral("Save a question to the question bank"),
               [](DemoHost &host) {
                   openPicker(host, CloudFolderSelectWidget::SaveTopicToBank,
                              QStringLiteral("Question bank"));
               });

namespace {

// The server's file page of the courseware picker: a click hands the file
// back to the client.
const char FilePage[] = R"html(<!DOCTYPE html><html><head><meta charset="utf-8"><style>
body { font: 13px sans-serif; margin: 16px; color: #333; }
li { padding: 8px; cursor: pointer; border-bottom: 1px solid #eee; list-style: none; }
li:hover { background: #e8f6f0; }
</style></head><body>
<h3>Pick a courseware file</h3>
<ul id="files"></ul>
<script>
[[201, 'Fractions.pptx'], [202, 'Map of Europe.png'], [203, 'Reading list.pdf']].forEach(function (f) {
    var li = document.createElement('li');
    li.textContent = f[1];
    li.onclick = function () {
        cloudDisk.selectFile(JSON.stringify([{ userFileId: f[0], userFileName: f[1] }]));
    };
    document.getElementById('files').appendChild(li);
});
</script></body></html>)html";

} // namespace

// Does not go through openPicker, because the file picker is another class with its own signal and
// result. There is no cancel connection: the dialog's close button ends it without a log line.
ORV_DEMO_ENTRY(
        QStringLiteral("Cloud disk"), QStringLiteral("Pick courseware from the cloud disk"),
        [](DemoHost &host) {
            CannedReply page;
            page.contentType = "text/html; charset=utf-8";
            page.body = FilePage;
            host.server()->setReply(QStringLiteral("/client/cloud/file/im"), page);
            OrvEngine::CoreEngine::instance()->setWebBaseUrl(host.server()->baseUrl().toString());
            auto *dialog = new QDialog(&host);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->setWindowTitle(QStringLiteral("Courseware"));
            auto *layout = new QVBoxLayout(dialog);
            // Zero margins let the web page reach the dialog's edges; the page brings its own 16
            // px margin.
            layout->setContentsMargins(0, 0, 0, 0);
            auto *picker = new CloudFileSelectWidget(dialog, QStringLiteral("?type=courseware"));
            layout->addWidget(picker);
            QPointer<DemoHost> guard(&host);
            // The signal is named through CloudFileSelectBaseWidget, and the connection works
            // because the picker converts to that class. A click on the first file sends a JSON
            // array with one object, userFileId 201 and userFileName "Fractions.pptx", so the
            // page's format leaves room for several files.
            QObject::connect(picker, &CloudFileSelectBaseWidget::clickBtnOk, dialog,
                             [guard, picker, dialog] {
                                 // params() is read before the close below, while the picker is
                                 // certain to exist.
                                 if (guard)
                                     guard->log(QStringLiteral("picked: ") + picker->params());
                                 dialog->close();
                             });
            dialog->show();
        });
