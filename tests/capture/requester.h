#pragma once

#include <QList>
#include <QObject>
#include <QPixmap>

// A requester of captures as the front end's callers are: it names its
// slot by signature and keeps every picture it is handed.
class Requester : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *member = "1onGrabFinished(const QPixmap &)";
    QList<QPixmap> pictures;

public Q_SLOTS:
    void onGrabFinished(const QPixmap &picture) { pictures.append(picture); }
};
