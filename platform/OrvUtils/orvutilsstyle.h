#pragma once

class QWidget;

namespace OrvUtils {

// Applies the style sheet again, after a dynamic property it selects on
// has changed.
void repolish(QWidget *widget);

} // namespace OrvUtils
