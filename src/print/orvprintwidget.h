#pragma once

#include "orvcommon_export.h"

#include <QImage>
#include <QList>
#include <QUrl>
#include <QWidget>

#include <future>

class OrvPrint;
class QThread;
class QTimer;
class Ui_OrvPrintWidget;

// The small window between a print command and the system print dialog:
// a progress bar that creeps on a fixed schedule while the pages are made
// ready and finishes quickly once they are, then the print dialog and one
// page per image. It prints one image, or the pages of a PDF document that
// its worker renders on a thread this window owns. The outcome comes as
// signalSucessPrint, signalCancelPrint or signalErrorPrint.
class ORVCOMMON_EXPORT OrvPrintWidget : public QWidget
{
    Q_OBJECT
public:
    explicit OrvPrintWidget(QWidget *parent = nullptr);
    ~OrvPrintWidget() override;

    // Prints image, handed over after 1500 ms.
    void startPrint(QImage image);
    // Prints the pages of the PDF document at url.
    void startPrint(QUrl url);
    // The paced progress; once per window, right after startPrint.
    void startPrintTimer();
    // From now on nothing more happens: no progress, no printing.
    void stopPrintTimer();
    void setPrintFailed();
    void setCurrentProgress(double value, double maximum);
    void onUpdateProgress();
    // Finishes the bar in about two seconds.
    void compliteConvert();
    void print(QList<QImage> images);
    // 1 (landscape) when the first image is wider than high, else 0.
    int getPrinterOrientation(QList<QImage> images);

Q_SIGNALS:
    // The printer took the pages (the painting has begun).
    void signalSucessPrint();
    // The user gave up: the print dialog or the window's button.
    void signalCancelPrint();
    // There is no printer, or it cannot be painted on.
    void signalErrorPrint();
    void signalLoadPdf(QUrl url);
    void signalAnalysisPdf();
    void signalLoadPng(QImage image);

public Q_SLOTS:
    void onPrintStatus(bool sucess, QString error);
    void onPrint(QList<QImage> images);
    void onLoadPng(QImage image);

private:
    friend class PrintProbe;

    Ui_OrvPrintWidget *m_ui;
    double m_progress = 0.0;
    QList<quint64> m_delays;
    OrvPrint *m_print;
    QThread *m_thread;
    std::future<void> m_workerGone;
    QTimer *m_timer = nullptr;
    QList<QImage> m_images;
    bool m_stopped = false;
};
