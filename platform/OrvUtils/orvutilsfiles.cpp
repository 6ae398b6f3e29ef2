#include "orvutilsfiles.h"

#include <QFile>
#include <QFileInfo>
#include <QtDebug>

namespace OrvUtils {

bool deleteFiles(const std::vector<QString> &files)
{
    bool allGone = true;
    for (const QString &file : files) {
        if (file.isEmpty() || !QFileInfo::exists(file))
            continue;
        QFile target(file);
        if (!target.remove()) {
            qWarning().noquote() << "cannot delete" << file << target.errorString();
            allGone = false;
        }
    }
    return allGone;
}

} // namespace OrvUtils
