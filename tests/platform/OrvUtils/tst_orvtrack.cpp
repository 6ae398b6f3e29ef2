/*
 * Checks the recent events that the shared OrvTrack instance keeps: oldest first, one tracked
 * signal per call, and the earliest dropped beyond recentLimit(). The list outlives a test
 * function, so each test clears it first.
 */
#include "orvtest.h"
#include "orvtrack.h"

class tst_OrvTrack : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepsEventsInOrder();
    void keepsOnlyTheLatestEvents();
};

void tst_OrvTrack::keepsEventsInOrder()
{
    OrvTrack::instance()->clearRecentEvents();
    QSignalSpy spy(OrvTrack::instance(), &OrvTrack::tracked);
    OrvTrack::instance()->track(QStringLiteral("Setavatar"),
                                { { QStringLiteral("is_success"), true } });
    OrvTrack::instance()->track(QStringLiteral("Setnickname"));

    const QList<OrvTrackEvent> events = OrvTrack::instance()->recentEvents();
    QCOMPARE(events.size(), 2);
    QCOMPARE(events.at(0).name, QStringLiteral("Setavatar"));
    QCOMPARE(events.at(0).fields.value(QStringLiteral("is_success")), QVariant(true));
    QCOMPARE(events.at(1).name, QStringLiteral("Setnickname"));
    QCOMPARE(spy.count(), 2);
}

void tst_OrvTrack::keepsOnlyTheLatestEvents()
{
    OrvTrack::instance()->clearRecentEvents();
    // Five calls beyond the limit push out events 0 to 4. With a limit of 100, for example, 105
    // calls would leave 5 to 104.
    for (int i = 0; i < OrvTrack::recentLimit() + 5; ++i)
        OrvTrack::instance()->track(QString::number(i));
    const QList<OrvTrackEvent> events = OrvTrack::instance()->recentEvents();
    QCOMPARE(events.size(), OrvTrack::recentLimit());
    QCOMPARE(events.first().name, QStringLiteral("5"));
    QCOMPARE(events.last().name, QString::number(OrvTrack::recentLimit() + 4));
}

ORV_TEST_MAIN(tst_OrvTrack)
#include "tst_orvtrack.moc"
