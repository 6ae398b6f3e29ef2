#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

// While it lives, the links the code hands to the desktop under these
// schemes come here instead of the system's browser or file manager.
class DesktopLinks : public QObject
{
    Q_OBJECT
public:
    explicit DesktopLinks(const QStringList &schemes);
    ~DesktopLinks() override;

    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }

private:
    const QStringList m_schemes;
};
