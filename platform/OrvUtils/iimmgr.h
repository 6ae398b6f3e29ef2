#pragma once

#include <QObject>

class QWidget;

// The messaging plug-in's manager, found in the plug-in pool.
class IImMgr : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The messaging main window; null while it has none.
    virtual QWidget *mainWindow() = 0;
};
