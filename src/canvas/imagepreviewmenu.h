#pragma once

#include "orvcommon_export.h"

#include <QFlags>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QString>

class QWidget;

// The right-click menu of every image view. A view makes one, with itself
// as parent, connects the signals to its own actions and hands over the
// image on each right-click; the menu copies the image and reads QR codes
// itself and leaves the rest to the view through its signals.
class ORVCOMMON_EXPORT ImagePreviewMenu : public QObject
{
    Q_OBJECT
public:
    // The action set of a showing, by the view that asks (the values are
    // what the views pass and must not change).
    enum PARENT_TYPE {
        CHAT_IMAGE = 0, // a chat image's file, from the chat preview
        CLOUD_FILE = 1, // a cloud-disk file in the preview
        CANVAS = 2,
        CANVAS_DELETABLE = 3,
        NOTE_IMAGE = 4,
        SCHEDULE_IMAGE = 5,
        CANVAS_LOCAL = 6, // a canvas or a preview of a local picture
        CLOUD_FILE_SHARED = 7, // a cloud-disk file that the client shares itself
    };

    enum MenuEntry {
        CopyEntry = 0x01,
        SaveAsEntry = 0x02,
        TransmitEntry = 0x04,
        SaveToCloudEntry = 0x08,
        IdentifyQRCodeEntry = 0x10,
        EditEntry = 0x20,
        DeleteEntry = 0x40,
    };
    Q_DECLARE_FLAGS(MenuEntries, MenuEntry)

    // The parent, when it is a widget, also parents the message boxes.
    explicit ImagePreviewMenu(QObject *parent = nullptr);
    ~ImagePreviewMenu() override;

    // pos is a global screen position. The ids are those of the image's
    // cloud share, 0 when it has none.
    void ShowMenuByPath(QString imgPath, const QPoint &pos, PARENT_TYPE type, quint64 shareId = 0,
                        quint64 shareUid = 0);
    // text: the cloud file's address for CLOUD_FILE, else empty.
    void ShowMenuByPixmap(const QPixmap &pixmap, const QPoint &pos, PARENT_TYPE type,
                          quint64 shareId = 0, quint64 shareUid = 0,
                          const QString &text = QString());

    // Entries that following showings leave out whatever their type
    // offers, for actions the view refuses (no right to the file, no real
    // picture yet).
    void setWithheldEntries(MenuEntries entries) { m_withheld = entries; }
    MenuEntries withheldEntries() const { return m_withheld; }

Q_SIGNALS:
    void doCopy();
    void doSave();
    void doShare();
    void doEdit();
    void doDelete();
    void signal_saveToCloud();

private Q_SLOTS:
    void onMenuActionCopy();
    void onMenuActionSave();
    void onMenuActionTransmit();
    void onMenuActionEdit();
    void onMenuActionDelete();
    void onMenuActionIdentifyQRCode();
    void onMenuActionSaveToCloud();
    // Copies the shown file to fileName.
    void onSaveImage(QString fileName);

private:
    void ShowMenu(const QPoint &pos, PARENT_TYPE type);
    bool isHaveQRCode();
    void showInformation(const QString &text);

    PARENT_TYPE m_parentType = CHAT_IMAGE;
    QString m_qrCodeText;
    QString m_imagePath;
    QPixmap m_pixmap;
    QWidget *m_parentWidget = nullptr;
    bool m_isPath = false;
    quint64 m_shareId = 0;
    quint64 m_shareUid = 0;
    QString m_extraText;
    QString m_copyText;
    QString m_saveAsText;
    QString m_transmitText;
    QString m_saveToCloudText;
    QString m_identifyQRCodeText;
    QString m_editText;
    QString m_deleteText;
    MenuEntries m_withheld;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ImagePreviewMenu::MenuEntries)
