/*
 * Defines the logging category that Qt filter rules address as orv.contacts.
 */
#include "contacts/contactslogging_p.h"

Q_LOGGING_CATEGORY(lcContacts, "orv.contacts")
