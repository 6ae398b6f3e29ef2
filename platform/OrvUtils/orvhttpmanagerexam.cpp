/*
 * Uploads exam answer files as multipart forms and asks for QR code pages and short links. The
 * upload builds the whole form in memory and passes it to post, while the other two send small
 * JSON bodies through postJson. A file that cannot be opened never reaches the network; its error
 * reply is made here and delivered through the event loop.
 */
#include "orvhttpmanager.h"

#include "orvutilsthread.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace {

// One text part of the form. The blank line ends the part's headers, and the closing line break
// belongs to the next boundary, not to the value.
QByteArray formField(const QByteArray &boundary, const QByteArray &name, const QByteArray &value)
{
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n"
            + value + "\r\n";
}

// "name" of a form part header: quotes and line breaks in a file name would
// end the header early.
QByteArray safeFileName(const QString &path)
{
    QByteArray name = QFileInfo(path).fileName().toUtf8();
    // A name such as a"b.pdf becomes a_b.pdf. Replacing single bytes cannot split a UTF-8
    // character, as all bytes of a multi-byte one are 0x80 or above.
    for (char &c : name) {
        if (c == '"' || c == '\r' || c == '\n')
            c = '_';
    }
    return name;
}

} // namespace

void OrvHttpManager::requestUploadExamFileData(const QString &filePath,
                                               const ResponseCallback &callback,
                                               const ProgressCallback &progress, bool original,
                                               const QString &label,
                                               const QSharedPointer<CommonPostParamPod> &pod)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        // Still exactly one callback, on the GUI thread, as for a sent request.
        auto reply = QSharedPointer<ResponsePod>::create();
        reply->path = QStringLiteral("/nas/api/exam/uploadFile");
        reply->param = pod;
        reply->errorNo = -1;
        reply->errorString = QStringLiteral("cannot read %1: %2").arg(filePath, file.errorString());
        if (QCoreApplication *app = QCoreApplication::instance()) {
            // Queued even when called on the GUI thread, so the callback does not run inside the
            // caller's own call. The context is checked when the callback is due, since it may go
            // away while this waits.
            OrvUtils::invokeQueued(app, [reply, pod, callback] {
                if (callback && !(pod && pod->contextGone()))
                    callback(reply);
            });
        }
        return;
    }
    // 32 random hex digits, new for each upload, so the boundary will practically never occur
    // inside the file's own bytes, where it would cut the part short.
    const QByteArray boundary = QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray body = formField(boundary, "label", label.toUtf8())
            + formField(boundary, "original", original ? "1" : "0");
    // The two dashes after the last boundary end the form; without them a server would take the
    // body as incomplete.
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\""
            + safeFileName(filePath) + "\"\r\nContent-Type: application/octet-stream\r\n\r\n"
            + file.readAll() + "\r\n--" + boundary + "--\r\n";
    post(urlForPath(QStringLiteral("/nas/api/exam/uploadFile")),
         "multipart/form-data; boundary=" + boundary, body, callback, pod, progress);
}

void OrvHttpManager::requestGetQRCode(CommonPodsNs::RequestQRCodeTag tag, const QString &appendix,
                                      const ResponseCallback &callback,
                                      const QSharedPointer<CommonPostParamPod> &pod)
{
    // The tag goes as its enum number, so renumbering RequestQRCodeTag would change what the
    // server receives.
    postJson(QStringLiteral("/coreapi/app/getQRCode"),
             { { QStringLiteral("tag"), int(tag) }, { QStringLiteral("appendix"), appendix } },
             callback, pod);
}

void OrvHttpManager::requstLurlTransToSurl(const QString &lurl, const ResponseCallback &callback,
                                           const QSharedPointer<CommonPostParamPod> &pod)
{
    postJson(QStringLiteral("/coreapi/app/lurlTransToSurl"), { { QStringLiteral("lurl"), lurl } },
             callback, pod);
}
