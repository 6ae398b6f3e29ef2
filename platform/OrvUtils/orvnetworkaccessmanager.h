#pragma once

#include <QNetworkAccessManager>
#include <QSet>
#include <QString>

// The client's network access manager. Addresses on its white list are
// downloaded with the user's credentials; the list only grows.
class OrvNetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT
public:
    explicit OrvNetworkAccessManager(QObject *parent = nullptr);
    ~OrvNetworkAccessManager() override;

    static void addWhilteUrl(const QString &url);
    static bool isWhiteUrl(const QString &url);
    static QSet<QString> whiteUrls();
    // Tests start from an empty list.
    static void clearWhiteUrls();
};
