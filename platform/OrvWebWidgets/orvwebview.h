#pragma once

#include "qcefwebview.h"

#include <QString>

// The client's web view: a browser-control view with a theme, the classroom
// context of its page and the objects its page may call.
class OrvWebView : public QCefWebView
{
    Q_OBJECT
public:
    enum Theme {
        Light = 0, // the messaging and launcher windows
        Dark = 1, // classrooms
    };
    Q_ENUM(Theme)

    explicit OrvWebView(QWidget *parent = nullptr);
    ~OrvWebView() override;

    // Before the page loads: the page finds object under name.
    void registerObject(QObject *object, const QString &name);
    // The address is the native side's own; the text is unused here.
    void load(const QUrl &url, const QString &text = QString());
    using QCefWebView::load;
    bool isLoadedFinished() const;

    void setOpenLinkPolicy(int policy);
    void setTheme(Theme theme);
    Theme theme() const { return m_theme; }
    void setCourseId(const QString &courseId) { m_courseId = courseId; }
    QString courseId() const { return m_courseId; }
    void setSchoolId(const QString &schoolId) { m_schoolId = schoolId; }
    QString schoolId() const { return m_schoolId; }

    // The top band of that height stands for the window's title bar.
    void captureNonClientArea(int height, const QString &text = QString());
    int nonClientAreaHeight() const { return m_nonClientHeight; }

Q_SIGNALS:
    void themeChanged(OrvWebView::Theme theme);

private:
    Theme m_theme = Light;
    QString m_courseId;
    QString m_schoolId;
    int m_nonClientHeight = 0;
};
