/*
 * Keeps one current Model behind a QPointer and creates its parts on first request.
 */
#include "model.h"

namespace {

QPointer<Model> &current()
{
    static QPointer<Model> model;
    return model;
}

} // namespace

QPointer<Model> Model::getInstance()
{
    return current();
}

Model *Model::open()
{
    if (!current())
        current() = new Model;
    return current();
}

void Model::close()
{
    // Deleting clears the QPointer, so getInstance then returns null and open makes a new model.
    // With no model this does nothing.
    delete current().data();
}

Model::~Model() = default;

bool Model::isStudentOrPublicStudent(quint64 uid) const
{
    Q_UNUSED(uid)
    return m_student;
}

CommandClassroomState *Model::makeClassroomState()
{
    if (!m_state)
        m_state = std::make_unique<CommandClassroomState>();
    return m_state.get();
}

Organization *Model::makeOrganization()
{
    if (!m_organization)
        m_organization = std::make_unique<Organization>();
    return m_organization.get();
}

bool Model::getCommonTrackParams(QVariantMap &params) const
{
    // Entries already in params survive unless a track parameter has the same key, which replaces
    // them.
    for (auto it = m_trackParams.cbegin(); it != m_trackParams.cend(); ++it)
        params.insert(it.key(), it.value());
    return !m_trackParams.isEmpty();
}
