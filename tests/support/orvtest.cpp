/*
 * Supplies the process set-up, settings isolation, HTTP bookkeeping and image or label readers
 * that test programs share. prepareEnvironment() has to run before the application object is built
 * and prepareApplication() after it; the latter also makes the first settings folder. The HTTP
 * helpers look at the replies that are children of the shared network manager, and the colour
 * helpers build on meanColor().
 */
#include "orvtest.h"

#include "orvhttpmanager.h"
#include "orvsettings.h"
#include "orvtranslations.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cmath>
#include <memory>
#include <thread>
#include <unistd.h>

namespace OrvTest {

namespace {

// Empty until resetSettings() fills it. Being static, it lasts until the process exits, when
// QTemporaryDir deletes the folder with all settings under it.
std::unique_ptr<QTemporaryDir> &settingsRoot()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

int g_resetCount = 0;

} // namespace

void abortHttpRequests()
{
    // findChildren() returns a list of its own, so replies leaving the manager do not upset the
    // loop.
    for (QNetworkReply *reply : OrvHttpManager::networkManager()->findChildren<QNetworkReply *>())
        reply->abort();
}

bool httpRequestsDone()
{
    // A reply deletes itself once its handler ran.
    return OrvHttpManager::networkManager()->findChildren<QNetworkReply *>().isEmpty();
}

void prepareEnvironment()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // A backend already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    // Chromium refuses to start its sandbox as root; users never run as root.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

void prepareApplication(QApplication &app)
{
    app.setApplicationName(QStringLiteral("OrvCommonTests"));
    app.setOrganizationName(QStringLiteral("OrvCommon"));
    OrvTranslations::install(&app);
    resetSettings();
}

QString settingsDirectory()
{
    return OrvSettings::storageDirectory();
}

void resetSettings()
{
    auto &root = settingsRoot();
    if (!root)
        root = std::make_unique<QTemporaryDir>();
    // The counter gives each call a new path (settings-1, then settings-2), so nothing an earlier
    // case wrote is found.
    const QString dir = root->filePath(QStringLiteral("settings-%1").arg(++g_resetCount));
    QDir().mkpath(dir);
    OrvSettings::setStorageDirectory(dir);
}

QString dataPath(const QString &fileName)
{
    const QString dir = qEnvironmentVariable("ORV_TEST_DATA_DIR");
    return fileName.isEmpty() ? dir : QDir(dir).filePath(fileName);
}

QString mediaPath(const QString &fileName)
{
    return QDir(qEnvironmentVariable("ORV_TEST_MEDIA_DIR")).filePath(fileName);
}

QColor meanColor(const QImage &image)
{
    if (image.isNull())
        return QColor();
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // The middle half each way: 320x240 samples x 80 to 239 and y 60 to 179. qMax() keeps at least
    // one pixel of a tiny image, so n is not 0 in the division.
    const QRect centre(rgb.width() / 4, rgb.height() / 4, qMax(1, rgb.width() / 2),
                       qMax(1, rgb.height() / 2));
    qint64 r = 0, g = 0, b = 0, n = 0;
    for (int y = centre.top(); y <= centre.bottom(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = centre.left(); x <= centre.right(); ++x, ++n) {
            r += qRed(line[x]);
            g += qGreen(line[x]);
            b += qBlue(line[x]);
        }
    }
    return QColor(int(r / n), int(g / n), int(b / n));
}

QString colorName(const QImage &image)
{
    if (image.isNull())
        return QStringLiteral("null");
    const QColor c = meanColor(image);
    // The green clip is the web colour green, half as bright as the others.
    const auto only = [](int channel, int other1, int other2) {
        // Web green (0, 128, 0) passes, as 128 is above 100.
        return channel > 100 && other1 < 60 && other2 < 60;
    };
    if (only(c.red(), c.green(), c.blue()))
        return QStringLiteral("red");
    if (only(c.green(), c.red(), c.blue()))
        return QStringLiteral("green");
    if (only(c.blue(), c.red(), c.green()))
        return QStringLiteral("blue");
    return QStringLiteral("mixed");
}

int rampFrameNumber(const QImage &image)
{
    // One frame raises the grey by 2550 / 219, about 11.64: a green of 35 gives 3.006, so frame 3.
    // A null image reads as frame 0.
    return int(std::lround(meanColor(image).green() * 219.0 / 2550.0));
}

QString shownText(const QLabel *label)
{
    const Qt::TextFormat format = label->textFormat();
    const bool rich = format == Qt::RichText || format == Qt::MarkdownText
            || (format == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (!rich)
        return label->text();
    QTextDocument document;
    if (format == Qt::MarkdownText)
        document.setMarkdown(label->text());
    else
        document.setHtml(label->text());
    return document.toPlainText();
}

bool waitBusily(const std::atomic<bool> &done)
{
    const QDeadlineTimer deadline(5000);
    while (!done.load(std::memory_order_relaxed) && !deadline.hasExpired())
        std::this_thread::yield();
    // Read once more, so a flag set just as the time ran out still counts.
    return done.load(std::memory_order_relaxed);
}

} // namespace OrvTest
