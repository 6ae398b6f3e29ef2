#pragma once

class QCoreApplication;

namespace OrvTranslations {

// Loads every embedded catalogue into the application, once. Returns the
// number of catalogues installed by this call.
int install(QCoreApplication *app);

} // namespace OrvTranslations
