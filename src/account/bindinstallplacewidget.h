#pragma once

#include "orvcommon_export.h"

#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>

class OrvClustomNormalWidget;
class OrvListWidget;
class OrvSearchLineEdit;
class QComboBox;
class QCustomComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;
class QVBoxLayout;
class TextListItemDelegate;

namespace Ui {
class BindInstallPlaceWidget;
}

// The dialog that registers where this computer is installed, for the
// large classroom screens: one of the user's schools with a campus, stage,
// grade and class of it, or an organisation with a grade and class or a
// free-text address. It shows what the server holds for this machine,
// posts the new registration on Finish and closes once the server took
// it. It deletes itself when it closes.
class ORVCOMMON_EXPORT BindInstallPlaceWidget : public QDialog
{
    Q_OBJECT
public:
    enum InitType {
        // Shown at first start: closing always asks first.
        InitAtFirstStart = 0,
        // Opened by the user: closing without a change asks nothing.
        InitFromSettings = 1,
    };

    explicit BindInstallPlaceWidget(InitType initType, QWidget *parent = nullptr);
    ~BindInstallPlaceWidget() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private Q_SLOTS:
    void onGetSchoolListResult(QJsonArray jsonDataArray, int networkError, int errorNo,
                               QString errorString);
    void onGetSchoolInfo(QJsonArray jsonDataArray, int networkError, int errorNo,
                         QString errorString);
    void onGetPlaceInfo(QJsonObject jsonObj, int networkError, int errorNo, QString errorString);
    void onSetPlaceInfo(int networkError, int errorNo, QString errorString);
    void updateFinishBtnState();
    void initSubUi();
    void savePlaceInfo();
    void clearUnSerchedUi();

private:
    // The one request of a kind whose reply the dialog still waits on. A
    // newer request of that kind, or a choice that makes it moot, leaves
    // the older reply unawaited, and it is dropped when it comes: a slow
    // reply must not overwrite what a later choice shows.
    class AwaitedReply
    {
    public:
        quint64 expect() { return m_awaited = ++m_sent; }
        void forget() { m_awaited = 0; }
        // True once, for the reply of the request still awaited.
        bool take(quint64 request)
        {
            if (request == 0 || request != m_awaited)
                return false;
            m_awaited = 0;
            return true;
        }

    private:
        quint64 m_sent = 0;
        quint64 m_awaited = 0;
    };

    void getMySchoolList();
    void getPlaceInfo();
    void getSchoolInfoWithId(qint64 schoolId);
    void getSchoolListWithName(const QString &schoolName);
    void bindPlaceInfo();
    bool hasBinded();

    void initUnSearchedState();
    void setSearchedModel();
    void setUnSearchedModel();
    void updateSchoolListView();

    void initContent();
    QCustomComboBox *createList(QWidget *parent, bool styledView = true);
    void onSchoolBoxChanged(int index);
    void onLevelChanged(QComboBox *list, int index);
    void onOrgTypeChanged(int index);
    void onManualLevelChanged(QComboBox *list, int index);
    void onSearchTextChanged(const QString &text);
    void onSearchFocusIn();
    void onSearchFocusOut();
    void onSearchTimeout();
    void onResultClicked(qint64 schoolId);
    // A school the user took (from the box, a result row or the name
    // match): it ends a restore and any search, and its tree is the one
    // the dialog waits for.
    void chooseSchool(qint64 schoolId, const QString &schoolName);
    void matchSchoolName();
    void updateOrgTypeFinishState();
    void buildInstallStation();
    void onCloseClicked();
    // Posts to a path of the client's server with the dialog as context;
    // the reply's data, error number and text go to handler. With awaited,
    // the request becomes the one of its kind the dialog waits on, and its
    // reply is dropped once it is not.
    void postRequest(const QString &path, const QVariantMap &params,
                     const std::function<void(const QJsonValue &data, int networkError, int errorNo,
                                              const QString &errorString)> &handler,
                     AwaitedReply *awaited = nullptr);

    std::unique_ptr<Ui::BindInstallPlaceWidget> m_ui;

    // The registration.
    qint64 m_selectedSchoolId = 0;
    QString m_selectedSchoolName;
    int m_schoolType = 1;
    bool m_hasCampus = true;
    QString m_installStation;
    QString m_installStationJson;
    qint64 m_campusId = 0;
    QString m_campusName;
    qint64 m_stageId = 0;
    QString m_stageName;
    qint64 m_gradeId = 0;
    QString m_gradeName;
    qint64 m_classId = 0;
    QString m_className;
    bool m_searched = false;
    InitType m_initType;
    bool m_restoring = false;
    // As the server held it when the dialog opened.
    qint64 m_loadedSchoolId = 0;
    QString m_loadedSchoolName;
    int m_loadedSchoolType = 1;
    QString m_loadedInstallStation;
    QString m_loadedInstallStationJson;
    AwaitedReply m_awaitedPlace;
    AwaitedReply m_awaitedTree;
    AwaitedReply m_awaitedSearch;

    // The chosen school's department tree and the last search's schools,
    // by id.
    QMap<qint64, QList<qint64>> m_campusStages;
    QMap<qint64, QList<qint64>> m_stageGrades;
    QMap<qint64, QList<qint64>> m_gradeClasses;
    QMap<qint64, QString> m_searchResults;
    QMap<qint64, QString> m_campusNames;
    QMap<qint64, QString> m_stageNames;
    QMap<qint64, QString> m_gradeNames;
    QMap<qint64, QString> m_classNames;

    QVBoxLayout *m_contentLayout = nullptr;
    OrvSearchLineEdit *m_searchEdit = nullptr;
    QCustomComboBox *m_schoolBox = nullptr;
    OrvClustomNormalWidget *m_resultPanel = nullptr;
    OrvListWidget *m_resultList = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_campusRow = nullptr;
    QCustomComboBox *m_campusList = nullptr;
    QCustomComboBox *m_stageList = nullptr;
    QCustomComboBox *m_gradeList = nullptr;
    QCustomComboBox *m_classList = nullptr;
    QCustomComboBox *m_orgTypeList = nullptr;
    QCustomComboBox *m_manualGradeList = nullptr;
    QCustomComboBox *m_manualClassList = nullptr;
    QLabel *m_levelLabel = nullptr;
    QWidget *m_gradeClassRow = nullptr;
    QLineEdit *m_addressEdit = nullptr;
    QTimer *m_searchTimer = nullptr;
    QPushButton *m_finishBtn = nullptr;
    QPushButton *m_secondBtn = nullptr;
    TextListItemDelegate *m_delegate = nullptr;
};
