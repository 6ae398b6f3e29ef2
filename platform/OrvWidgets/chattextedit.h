#pragma once

#include <QString>
#include <QTextEdit>

// The chat input box of the client's chat window. The library uses only
// its rule for which files are pictures.
class ChatTextEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit ChatTextEdit(QWidget *parent = nullptr);
    ~ChatTextEdit() override;

    // A picture by its name's extension (png, jpg, jpeg, gif, bmp, webp, in
    // any case), which the chats show as an image rather than a file.
    static bool filterImage(const QString &fileName);
};
