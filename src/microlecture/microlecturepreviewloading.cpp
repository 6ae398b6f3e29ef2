/*
 * Plays the loading animation by copying every new movie frame into a label, scaled to the label's
 * current size with its proportions kept.
 */
#include "microlecture/microlecturepreviewloading.h"

#include "ui_microlecturepreviewloading.h"

#include <QMovie>

MicrolecturePreviewLoading::MicrolecturePreviewLoading(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::MicrolecturePreviewLoading)
{
    ui->setupUi(this);
    m_movie = new QMovie(this);
    connect(m_movie, &QMovie::frameChanged, this, [this] {
        ui->label->setPixmap(
                m_movie->currentPixmap().scaled(ui->label->width(), ui->label->height(),
                                                Qt::KeepAspectRatio, Qt::SmoothTransformation));
    });
    m_movie->setFileName(QStringLiteral(":/homework/images/homework/orvloading.gif"));
    m_movie->start();
}

MicrolecturePreviewLoading::~MicrolecturePreviewLoading()
{
    // The generated ui object has no parent to free it; the movie goes with this widget.
    delete ui;
}
