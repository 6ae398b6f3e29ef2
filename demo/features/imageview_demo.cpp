#include "demohost.h"

#include "hub/imsignalobject.h"
#include "imageview/imagepreviewmenu.h"

#include "orvutilsqrcode.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// A poster with a class invitation code, as a teacher would photograph one.
QPixmap posterWithCode(const QString &link)
{
    QImage poster(520, 360, QImage::Format_RGB32);
    poster.fill(QColor("#F4EBD0"));
    QPainter painter(&poster);
    painter.setPen(QColor("#3A3A3A"));
    QFont font = painter.font();
    font.setPixelSize(26);
    painter.setFont(font);
    painter.drawText(QRect(24, 24, 260, 120), Qt::TextWordWrap,
                     QStringLiteral("Grade 3, class 2\nScan to join"));
    const QImage code
            = QImage::fromData(OrvUtils::genQrCode(link, 1, Qt::black, QStringLiteral("#FFFFFF")));
    painter.drawImage(QRect(300, 100, 200, 200), code);
    return QPixmap::fromImage(poster);
}

// A picture that offers the image menu on a right-click, as a preview
// window of a cloud file does.
class MenuPictureWindow : public QWidget
{
public:
    explicit MenuPictureWindow(DemoHost &host)
        : m_host(&host)
        , m_picture(new QLabel(this))
        , m_menu(new ImagePreviewMenu(this))
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("Image context menu"));
        m_pixmap = posterWithCode(QStringLiteral("https://school.example/join?sn=C3-2"));
        m_picture->setPixmap(m_pixmap);
        auto *hint = new QLabel(
                QStringLiteral("Right-click the picture: copy it, or identify its QR code."), this);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(m_picture);
        layout->addWidget(hint);

        connect(m_menu, &ImagePreviewMenu::doSave, this, [this] { say("save as"); });
        connect(m_menu, &ImagePreviewMenu::doShare, this, [this] { say("forward"); });
        connect(m_menu, &ImagePreviewMenu::doEdit, this, [this] { say("edit"); });
        ImSignalObject *hub = ImSignalObject::instance();
        connect(hub, &ImSignalObject::menuSearchOpenClass, this,
                [this](const QString &sn) { say(QStringLiteral("open the class %1").arg(sn)); });
    }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        m_menu->ShowMenuByPixmap(m_pixmap, event->globalPos(), ImagePreviewMenu::CLOUD_FILE, 0, 0,
                                 QStringLiteral("https://cloud.example/files/poster.png"));
    }

private:
    void say(const QString &what)
    {
        if (m_host)
            m_host->log(QStringLiteral("image menu: %1").arg(what));
    }

    QPointer<DemoHost> m_host;
    QLabel *m_picture;
    ImagePreviewMenu *m_menu;
    QPixmap m_pixmap;
};

} // namespace

ORV_DEMO_ENTRY(QStringLiteral("Image viewing"), QStringLiteral("Image context menu"),
               [](DemoHost &host) { (new MenuPictureWindow(host))->show(); });
