// The external capture program, for the tests and the sample host.
//
// Command line: the launch token (checked against the client's setting)
// and the client's application-data folder. Standard input: "start:%1|%2|%3|%4"
// (largest size, -1 for none; auto capture; hide-classroom button) and
// "cancel", with no
// terminator. Standard output: "isCapturing:N" and "finished:CODE".
//
// Environment:
//   ORV_SETTINGS_DIR   the client's settings folder (where the token is)
//   PRSCRN_SCRIPT      file whose first line says what the next capture does:
//                        succeed [colour]  picture to the clipboard and the
//                                          result file, then result 0
//                        nofile [colour]   picture to the clipboard only, result 0
//                        onechunk [colour] as succeed, but the idle status and
//                                          the result go out in one write
//                        cancel            result 1
//                        share, cloud      picture saved, result 2 or 4
//                        nothing           result 3
//                        hide              result 5
//                        hang              waits for "cancel", then result 1
//                        statusonly        goes busy and idle again, no result
//                        crash             dies while capturing
//                        exit1             exits with code 1 while capturing
//   PRSCRN_JOURNAL     file the program appends what it saw to (never the token)

#include "orvsettings.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>

#include <cstdlib>
#include <unistd.h>

namespace {

void journal(const QString &line)
{
    const QString path = qEnvironmentVariable("PRSCRN_JOURNAL");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (file.open(QIODevice::Append | QIODevice::Text))
        QTextStream(&file) << line << '\n';
}

void say(const QByteArray &text)
{
    ::write(STDOUT_FILENO, text.constData(), size_t(text.size()));
}

QStringList script()
{
    QFile file(qEnvironmentVariable("PRSCRN_SCRIPT"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return { QStringLiteral("succeed") };
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    return line.isEmpty() ? QStringList { QStringLiteral("succeed") }
                          : line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

class Capturer : public QObject
{
public:
    void command(const QString &text)
    {
        journal(QStringLiteral("command:") + text);
        if (text == QLatin1String("cancel")) {
            if (m_capturing)
                finish(1);
            return;
        }
        if (m_capturing)
            return;
        const QStringList steps = script();
        const QString mode = steps.first();
        const QColor colour(steps.value(1, QStringLiteral("green")));
        m_capturing = true;
        say("isCapturing:1\r\n");
        if (mode == QLatin1String("crash")) {
            std::abort();
        } else if (mode == QLatin1String("exit1")) {
            std::exit(1);
        } else if (mode == QLatin1String("hang")) {
            return;
        }
        QTimer::singleShot(0, this, [this, mode, colour] { run(mode, colour); });
    }

private:
    void run(const QString &mode, const QColor &colour)
    {
        if (mode == QLatin1String("statusonly")) {
            m_capturing = false;
            say("isCapturing:0\r\n");
        } else if (mode == QLatin1String("cancel")) {
            finish(1);
        } else if (mode == QLatin1String("nothing")) {
            finish(3);
        } else if (mode == QLatin1String("hide")) {
            finish(5);
        } else if (mode == QLatin1String("share") || mode == QLatin1String("cloud")) {
            picture(colour, true);
            finish(mode == QLatin1String("share") ? 2 : 4);
        } else if (mode == QLatin1String("onechunk")) {
            picture(colour, true);
            m_capturing = false;
            say("isCapturing:0\r\nfinished:0\r\n");
        } else {
            picture(colour, mode != QLatin1String("nofile"));
            finish(0);
        }
    }

    void picture(const QColor &colour, bool toFile)
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(colour);
        QGuiApplication::clipboard()->setImage(image);
        if (toFile) {
            const QString path = QStandardPaths::writableLocation(QStandardPaths::TempLocation)
                    + QStringLiteral("/prScrnImage.jpg");
            QFile::remove(path);
            image.save(path, "JPG", 100);
        }
    }

    void finish(int code)
    {
        m_capturing = false;
        say(QStringLiteral("finished:%1\r\n").arg(code).toUtf8());
    }

    bool m_capturing = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString settingsDir = qEnvironmentVariable("ORV_SETTINGS_DIR");
    if (!settingsDir.isEmpty())
        OrvSettings::setStorageDirectory(settingsDir);

    const QStringList args = app.arguments().mid(1);
    journal(QStringLiteral("arguments:%1").arg(args.size()));
    const bool tokenOk
            = args.size() == 2 && args.at(0) == OrvSettings::instance()->getPrScrnLaunchToken();
    journal(QStringLiteral("token:") + (tokenOk ? QLatin1String("ok") : QLatin1String("bad")));
    journal(QStringLiteral("appdata:") + args.value(1));
    journal(QStringLiteral("compat:")
            + (qEnvironmentVariableIsSet("__COMPAT_LAYER") ? QLatin1String("present")
                                                           : QLatin1String("absent")));
    if (!tokenOk)
        return 2;

    Capturer capturer;
    QString pending;
    // Commands come without a terminator; a start command is complete once
    // its last field has arrived.
    static const QRegularExpression commandPattern(
            QStringLiteral("^(start:-?\\d+\\|-?\\d+\\|[01]\\|[01]|cancel)"));
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[512];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof(buffer));
        if (n <= 0) {
            app.quit();
            return;
        }
        pending += QString::fromUtf8(buffer, int(n));
        for (;;) {
            const QRegularExpressionMatch match = commandPattern.match(pending);
            if (!match.hasMatch())
                break;
            pending.remove(0, match.capturedLength());
            capturer.command(match.captured(1));
        }
    });
    return app.exec();
}
