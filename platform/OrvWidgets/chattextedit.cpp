/*
 * Decides from a file's name alone whether it counts as a picture, without opening the file.
 */
#include "chattextedit.h"

#include <QFileInfo>

ChatTextEdit::ChatTextEdit(QWidget *parent)
    : QTextEdit(parent)
{ }

ChatTextEdit::~ChatTextEdit() = default;

bool ChatTextEdit::filterImage(const QString &fileName)
{
    static const QStringList pictures { QStringLiteral("png"),  QStringLiteral("jpg"),
                                        QStringLiteral("jpeg"), QStringLiteral("gif"),
                                        QStringLiteral("bmp"),  QStringLiteral("webp") };
    // suffix() is the part after the last dot: "a.tar.PNG" gives "png" and passes, a name without
    // a dot gives an empty suffix and fails.
    return pictures.contains(QFileInfo(fileName).suffix().toLower());
}
