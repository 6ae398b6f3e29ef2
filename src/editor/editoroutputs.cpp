/*
 * Names the editor's output files and finds paths for them, falling back to a name made from the
 * time when the given one cleans down to nothing.
 */
#include "editor/editoroutputs_p.h"

#include "filenames/filenames_p.h"

#include <QDateTime>

namespace {

// Two calls within one second return the same name, so outputs are kept apart by their folders and
// not by this.
QString untitled()
{
    return QStringLiteral("%1_%2.jpg")
            .arg(QStringLiteral("Veltra"),
                 QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
}

} // namespace

EditorOutputs::EditorOutputs()
    : m_folder(QStringLiteral("orv-editor"))
{ }

EditorOutputs::~EditorOutputs() = default;

QString EditorOutputs::bareName(const QString &name)
{
    const QString bare = FileNames::safeName(name);
    return bare.isEmpty() ? untitled() : bare;
}

QString EditorOutputs::root() const
{
    return m_folder.root();
}

QString EditorOutputs::nextPath(const QString &name)
{
    return m_folder.nextPath(name, untitled());
}
