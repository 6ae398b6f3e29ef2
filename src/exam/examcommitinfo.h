#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// One answer image of an exam, as the exam page knows it.
struct ImageInfo
{
    // The local file while not uploaded; the server's address once it is
    // ("imgUrl" for the page).
    QString address;
    // 1 still to upload, 2 uploaded, 3 upload failed.
    int status = 1;
    // The image's number within the exam, also its upload's task id.
    int index = 0;
    // Identifies the image within its question ("imageKey").
    QString key;
};
Q_DECLARE_METATYPE(ImageInfo)

struct QuestionList
{
    int questionId = 0;
    QList<ImageInfo> images;
};

// The images of the exam being edited, question by question: what the
// exam page is told after each upload.
struct CommitExamEditImgsInfo
{
    int examId = 0;
    // True while any image is still to upload or has failed.
    bool longTerm = false;
    QList<QuestionList> questions;
};
