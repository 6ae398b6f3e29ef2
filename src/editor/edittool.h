#pragma once

#include "boardtypes.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class EditorOutputs;
class EraserMenu;
class FontBoxInIm;
class ImageViewer;
class SaveToCloudDiskWidget;
class QWidget;

// The picture editor's tool driver: it turns the window's commands into
// tools of the annotation board, starts the board's picture capture,
// inserts local pictures, and writes the edited picture to a file, the
// clipboard, a chat or the cloud disk. It owns no widgets; the window owns
// it.
class EditTool : public QObject
{
    Q_OBJECT
public:
    EditTool(QWidget *window, ImageViewer *viewer);
    ~EditTool() override;

    void setImageName(const QString &name);
    void setPenBox(FontBoxInIm *box);
    void setEraserMenu(EraserMenu *menu);
    void setTextBox(FontBoxInIm *box);
    void setShotMenu(QWidget *menu);
    void setSelectMenu(QWidget *menu);

    void selectTool();
    void frameSelect();
    void freeSelect();
    void penTool(FontBoxInIm *box);
    void eraserTool(EraserMenu *menu);
    void eraserTypeChanged(EraserType type);
    void textTool(FontBoxInIm *box);
    void textFontSizeChanged();
    void deleteSelected();

    void shot();
    void menuShot();
    void menuShotWithHide();

    bool hasPainterContent();
    void rotate();
    void loadImage();

    void saveAs();
    // Writes the edited picture to a new private file and returns its
    // path (empty when it could not be written).
    QString saveTempImage();
    void copyImage();
    void share();
    void saveToCloud();
    void addRecentOpen();

    QString temporaryFile() const { return m_tempFile; }
    bool isFrameSelection() const { return m_frameSelect; }

Q_SIGNALS:
    void saveSuccess();

public Q_SLOTS:
    void onSaveImage(QString fileName);
    void onShotFinished();
    void onShotCanceled();

private:
    void onUploaded(quint64 fileId);
    void saveFinally(const QString &fileName, const QString &written);
    void setTool(const class BoardToolBase &tool);

    QWidget *m_window;
    ImageViewer *m_viewer;
    QString m_imageName;
    QString m_tempFile;
    QPointer<SaveToCloudDiskWidget> m_uploadWidget;
    QPointer<FontBoxInIm> m_penBox;
    QPointer<EraserMenu> m_eraserMenu;
    QPointer<FontBoxInIm> m_textBox;
    QPointer<QWidget> m_shotMenu;
    QPointer<QWidget> m_selectMenu;
    bool m_hiddenForCapture = false;
    quint64 m_uploadedFileId = 0;
    bool m_frameSelect = true;
    std::unique_ptr<EditorOutputs> m_outputs;
};
