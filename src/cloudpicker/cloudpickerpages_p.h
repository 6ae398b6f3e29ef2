#pragma once

#include <QString>

class QTabWidget;

// What the folder and file pickers share: the look of their tabs and the
// loading of a tab's page the first time it becomes current.
namespace CloudPickerPages {

// Pages of the pickers keep their path below the web base address in
// this view property, and the text appended to it (may be empty) in the next.
extern const char CurrentUrlProperty[];
extern const char CustomQueryProperty[];

QString tabStyleSheet();
// Loads the page of tab index once: while its view has no address yet.
void loadPage(QTabWidget *tabs, int index);

} // namespace CloudPickerPages
