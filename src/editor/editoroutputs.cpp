#include "editor/editoroutputs_p.h"

#include "editor/editorlogging_p.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

EditorOutputs::EditorOutputs() = default;
EditorOutputs::~EditorOutputs() = default;

QString EditorOutputs::bareName(const QString &name)
{
    // A name from a chat or the server may carry folders of either kind.
    QString bare = name.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1).trimmed();
    bare.remove(QRegularExpression(QStringLiteral("[\\x00-\\x1f]")));
    if (bare.isEmpty() || bare == QLatin1String(".") || bare == QLatin1String(".."))
        return QStringLiteral("%1_%2.jpg")
                .arg(QStringLiteral("Veltra"),
                     QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    return bare;
}

QString EditorOutputs::root() const
{
    return m_root ? m_root->path() : QString();
}

QString EditorOutputs::nextPath(const QString &name)
{
    if (!m_root || !m_root->isValid()) {
        // Qt answers an empty path for a temporary folder that is not there;
        // the template would then name a folder at the root.
        const QString temp = QDir::tempPath();
        if (temp.isEmpty() || !QFileInfo(temp).isDir()) {
            qCWarning(lcEditor) << "no temporary folder to write to";
            return QString();
        }
        m_root = std::make_unique<QTemporaryDir>(temp + QStringLiteral("/orv-editor-XXXXXX"));
        if (!m_root->isValid()) {
            qCWarning(lcEditor) << "cannot make a private folder:" << m_root->errorString();
            m_root.reset();
            return QString();
        }
    }
    const QString folder = QStringLiteral("%1/%2").arg(m_root->path()).arg(++m_count);
    if (!QDir().mkdir(folder)) {
        qCWarning(lcEditor) << "cannot make" << folder;
        return QString();
    }
    return folder + QLatin1Char('/') + bareName(name);
}
