/*
 * Serves pictures for people and clusters from two hash tables and falls back to a drawn default
 * when no entry exists. The setters only store; the change signals are left to whoever fills the
 * tables. Each default is drawn on the first miss of its kind and reused from then on, also after
 * clear().
 */
#include "avatarmanager.h"

#include <QColor>
#include <QPainter>

namespace {

// A plain figure on a coloured ground, made once the first time a default
// is asked for (pixmaps need the application object).
QPixmap defaultPicture(const QColor &ground, bool person)
{
    QPixmap picture(72, 72);
    picture.fill(ground);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 220));
    if (person) {
        painter.drawEllipse(QRectF(24, 14, 24, 24));
        // The ellipse reaches down to y 82 (42 + 40) on a picture 72 high, so its lower end is cut
        // off and it reads as shoulders.
        painter.drawEllipse(QRectF(12, 42, 48, 40));
    } else {
        painter.drawRoundedRect(QRectF(18, 22, 36, 28), 4, 4);
        // Starts at y 50, where the shape above ends (22 + 28). The fill is translucent, so an
        // overlap would show as a brighter band.
        painter.drawRect(QRectF(30, 50, 12, 6));
    }
    return picture;
}

} // namespace

AvatarManager &AvatarManager::instance()
{
    static AvatarManager manager;
    return manager;
}

AvatarManager::AvatarManager()
{
    OrvEngine::registerEngineMetaTypes();
}

QPixmap AvatarManager::getUserAvatar(quint64 uid) const
{
    // Tests for the entry, not for its content: a null pixmap that was set is returned as it is,
    // without the default.
    const auto it = m_userAvatars.constFind(uid);
    if (it != m_userAvatars.constEnd())
        return *it;
    static const QPixmap person = defaultPicture(QColor(0x8D, 0x9A, 0xA9), true);
    return person;
}

QPixmap AvatarManager::getClusterAvatar(const OrvEngine::ClusterID &cluster,
                                        bool publicCourse) const
{
    // The flag is part of the key. A picture set for the cluster with publicCourse false is not
    // found when true is asked for; that gives the default.
    const auto it = m_clusterAvatars.constFind({ cluster, publicCourse });
    if (it != m_clusterAvatars.constEnd())
        return *it;
    static const QPixmap group = defaultPicture(QColor(0x4F, 0xB2, 0x8E), false);
    return group;
}

void AvatarManager::setUserAvatar(quint64 uid, const QPixmap &avatar)
{
    m_userAvatars.insert(uid, avatar);
}

void AvatarManager::setClusterAvatar(const OrvEngine::ClusterID &cluster, bool publicCourse,
                                     const QPixmap &avatar)
{
    m_clusterAvatars.insert({ cluster, publicCourse }, avatar);
}

void AvatarManager::clear()
{
    m_userAvatars.clear();
    m_clusterAvatars.clear();
}
