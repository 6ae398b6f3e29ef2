/*
 * Collects the members of an invitation card in a map and writes them as JSON text; inserting a
 * key again replaces its value.
 */
#include "invitation/invitationcard_p.h"

#include "jsonvalues/jsontext_p.h"

void InvitationCardContent::insert(const QString &key, quint64 number)
{
    m_members.insert(key, number);
}

void InvitationCardContent::insert(const QString &key, qint64 number)
{
    m_members.insert(key, number);
}

void InvitationCardContent::insert(const QString &key, const QString &text)
{
    m_members.insert(key, text);
}

QString InvitationCardContent::toJson() const
{
    return JsonText::text(m_members);
}
