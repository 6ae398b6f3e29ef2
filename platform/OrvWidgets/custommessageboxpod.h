#pragma once

#include <QMetaType>
#include <QSharedPointer>
#include <QString>

// Extra content of a message box beyond its title, text and buttons.
struct CustomMessageBoxPod
{
    // Shown in smaller type under the main text when not empty.
    QString detailText;
};

Q_DECLARE_METATYPE(QSharedPointer<CustomMessageBoxPod>)
