/*
 * Looks up the previous and next image of a chat in the message database singleton, from a set
 * that init stores afresh before each data row. Neighbours follow msgTime, not localID, and stay
 * within one chat and one type.
 */
#include "orvtest.h"

#include "databaseengine.h"

using namespace OrvEngine;

// Neighbours in the message database: the image windows page through a
// chat's images with them.
class tst_DataBaseEngine : public QObject
{
    Q_OBJECT

private:
    QList<ChatMsgPtr> m_chat;

    ChatMsgPtr add(quint64 localId, quint32 time, int type,
                   const ClusterID &cluster = ClusterID(5, ClusterTypeUser))
    {
        auto msg = std::make_shared<ChatMsg>();
        msg->localID = localId;
        msg->msgTime = time;
        msg->type = type;
        msg->clusterID = cluster;
        DataBaseEngine::instance()->addMsg(msg);
        return msg;
    }

private Q_SLOTS:
    void init()
    {
        DataBaseEngine::instance()->clear();
        // In a chat of five messages, the images are 1, 3 and 5; 4 went to
        // another chat; 6 was stored late with an earlier time.
        m_chat = { add(1, 100, ChatMsgTypeImage), add(2, 200, ChatMsgTypeText),
                   add(3, 300, ChatMsgTypeImage), add(5, 500, ChatMsgTypeImage),
                   add(6, 250, ChatMsgTypeImage) };
        // Time 400 lies between images 3 and 5 of the tested chat, so a lookup that ignored the
        // cluster would return this one.
        add(4, 400, ChatMsgTypeImage, ClusterID(9, ClusterTypeClass));
    }

    void neighbours_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("previous");
        QTest::addColumn<int>("next");

        // Zero stands for no neighbour. Times 100, 250, 300 and 500 put the images in the order 1,
        // 6, 3, 5.
        QTest::newRow("first") << 1 << 0 << 6;
        QTest::newRow("late one, by its time") << 6 << 1 << 3;
        QTest::newRow("middle") << 3 << 6 << 5;
        QTest::newRow("last") << 5 << 3 << 0;
        QTest::newRow("not stored") << 42 << 0 << 0;
    }

    void neighbours()
    {
        QFETCH(int, at);
        QFETCH(int, previous);
        QFETCH(int, next);

        // The probe has an id and a cluster but no time set, so the lookup has to take the time
        // from the stored message.
        auto msg = std::make_shared<ChatMsg>();
        msg->localID = quint64(at);
        msg->clusterID = ClusterID(5, ClusterTypeUser);
        ChatMsgPtr found = msg;
        DataBaseEngine *db = DataBaseEngine::instance();
        // A miss must reset found. It starts as the probe, and in the row "last" it holds message
        // 3 when getNextMsg finds nothing.
        QCOMPARE(db->getPreviousMsg(msg->clusterID, msg, ChatMsgTypeImage, found), previous != 0);
        QCOMPARE(found ? int(found->localID) : 0, previous);
        QCOMPARE(db->getNextMsg(msg->clusterID, msg, ChatMsgTypeImage, found), next != 0);
        QCOMPARE(found ? int(found->localID) : 0, next);
    }
};

ORV_TEST_MAIN(tst_DataBaseEngine)

#include "tst_databaseengine.moc"
