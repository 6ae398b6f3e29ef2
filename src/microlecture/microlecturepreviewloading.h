#pragma once

#include <QWidget>

class QMovie;

namespace Ui {
class MicrolecturePreviewLoading;
}

// The player form's loading page: the client's loading animation in an
// 80 x 80 label, running for the life of the page.
class MicrolecturePreviewLoading : public QWidget
{
    Q_OBJECT
public:
    explicit MicrolecturePreviewLoading(QWidget *parent = nullptr);
    ~MicrolecturePreviewLoading() override;

private:
    Ui::MicrolecturePreviewLoading *ui;
    QMovie *m_movie;
};
