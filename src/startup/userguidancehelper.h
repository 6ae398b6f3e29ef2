#pragma once

#include "orvcommon_export.h"

#include <QObject>
#include <QString>

// The new-user guide's shared values and its three steps: the client's
// guide emits the step signals ending in Item, and the helper opens the
// homework page, the class-notice editor or course creation through the
// hub, records the step and answers with the signal without Item.
class ORVCOMMON_EXPORT UserGuidanceHelper : public QObject
{
    Q_OBJECT
public:
    static UserGuidanceHelper *getInstance();

    // Values the guide's screens share; the helper only keeps them.
    void setWelcomes(const QString &welcomes) { m_welcomes = welcomes; }
    QString getWelcomes() const { return m_welcomes; }
    void setCourseId(qulonglong courseId) { m_courseId = courseId; }
    qulonglong getCourseId() const { return m_courseId; }
    void setPackageName(const QString &packageName) { m_packageName = packageName; }
    QString getPackageName() const { return m_packageName; }
    void setNeedProcess(bool needProcess) { m_needProcess = needProcess; }
    bool getNeedProcess() const { return m_needProcess; }
    void setHasSelectTeacher(bool hasSelectTeacher) { m_hasSelectTeacher = hasSelectTeacher; }
    bool getHasSelectTeacher() const { return m_hasSelectTeacher; }

Q_SIGNALS:
    void clickedNPCStep1();
    // url is the homework page's path under the web service.
    void clickedNPCStep1Item(QString url, qulonglong courseId);
    void clickedNPCStep2();
    void clickedNPCStep2Item(qulonglong courseId);
    void clickedNPCStep3();
    void clickedNPCStep3Item(qulonglong courseId);
    void closedUserGuidanceWidget();

private Q_SLOTS:
    void onClickedNPCStep1Item(QString url, qulonglong courseId);
    void onClickedNPCStep2Item(qulonglong courseId);
    void onClickedNPCStep3Item(qulonglong courseId);

private:
    UserGuidanceHelper();
    ~UserGuidanceHelper() override;

    void trackNPCGuide(int step);

    QString m_welcomes;
    qulonglong m_courseId = 0;
    QString m_packageName;
    bool m_needProcess = false;
    bool m_hasSelectTeacher = false;
};
