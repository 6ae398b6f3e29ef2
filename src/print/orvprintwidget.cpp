/*
 * Takes one print job from start to outcome. A PDF is rendered by the worker on its own thread, an
 * image skips the worker, and both arrive in onPrint, which stores the pages and speeds up the
 * bar. The bar is more than display: the step that reaches 100 in onUpdateProgress calls print,
 * which runs the dialog and paints. The paced and the completion timers both advance m_progress,
 * on the window's thread.
 */
#include "print/orvprintwidget.h"

#include "hub/textbyid.h"
#include "print/orvprint.h"
#include "print/printlogging_p.h"
#include "print/printpages_p.h"

#include "ui_orvprintwidget.h"

#include <QPointer>
#include <QPrinter>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QtMath>

namespace {

// Each step adds one percent, so the paced schedule alone stops at 69 and never starts the
// printing.
constexpr int kPacedSteps = 69;
constexpr quint64 kPacedSpanMs = 840000;
constexpr int kImageHandOverMs = 1500;
constexpr int kCompletionMs = 2000;

} // namespace

// The worker is created without a parent, because Qt does not move an object that has one to
// another thread.
OrvPrintWidget::OrvPrintWidget(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui_OrvPrintWidget)
    , m_print(new OrvPrint)
    , m_thread(new QThread(this))
{
    m_ui->setupUi(this);
    m_ui->horizontalSlider->setStyleSheet(QStringLiteral(
            "QSlider::groove:horizontal {background-color: #E8E8E8;border-radius: 2px;height: "
            "4px;}QSlider::handle:horizontal {background: #009265;width: 8px;border-radius: "
            "2px;}QSlider::sub-page:horizontal {background: #009265;border-top-left-radius: "
            "2px;border-bottom-left-radius: 2px;}"));
    m_ui->horizontalSlider->setEnabled(false);
    connect(m_ui->btn_cancelPrint, &QPushButton::clicked, this, &OrvPrintWidget::signalCancelPrint);
    setFixedSize(352, 132);
    // The icon is the label's style-sheet image; Designer's placeholder
    // text would cover it.
    m_ui->label->setText(QString());
    m_ui->label_3->setText(QString());
    m_ui->label_3->setStyleSheet(QStringLiteral("border:0px;"));
    m_ui->stackedWidget->setCurrentWidget(m_ui->printingWidget);

    m_print->moveToThread(m_thread);
    // The worker goes with its thread, in that thread, and reads this
    // window as it goes (Qt disconnects it from our signals). The window
    // waits for that on the promise: QThread::wait alone returns through
    // Qt's own futexes once the thread has ended, an order the thread
    // sanitizer cannot see.
    auto gone = std::make_shared<std::promise<void>>();
    m_workerGone = gone->get_future();
    connect(m_thread, &QThread::finished, m_print, [print = m_print, gone] {
        // The worker is deleted before the promise is set, so the destructor's wait ends only once
        // it is gone.
        delete print;
        gone->set_value();
    });
    connect(this, &OrvPrintWidget::signalLoadPdf, m_print, &OrvPrint::onLoadPdf);
    connect(this, &OrvPrintWidget::signalLoadPng, this, &OrvPrintWidget::onLoadPng);
    connect(this, &OrvPrintWidget::signalAnalysisPdf, m_print, &OrvPrint::onAnalysisPdf);
    connect(m_print, &OrvPrint::signalPrintStatus, this, &OrvPrintWidget::onPrintStatus);
    connect(m_print, &OrvPrint::signalPrint, this, &OrvPrintWidget::onPrint, Qt::QueuedConnection);
    m_thread->start(QThread::InheritPriority);

    m_ui->label_2->setText(textById("ID_Printing_preparation"));
    m_ui->btn_cancelPrint->setText(textById("ID_Cancel_Printing"));
    m_ui->label_4->setText(textById("ID_Printing_Error"));
    m_ui->btn_cancelPrint->setObjectName(QStringLiteral("btn_cancelPrint"));
}

OrvPrintWidget::~OrvPrintWidget()
{
    // The stop flag comes first: quit takes effect only when the worker returns to its event loop,
    // which would otherwise be after the last page. m_ui is deleted last, when the worker can no
    // longer read this window.
    if (m_thread->isRunning()) {
        m_print->setStopAnalysisPdf(true);
        m_thread->quit();
        m_workerGone.wait();
        m_thread->wait();
    }
    delete m_ui;
}

void OrvPrintWidget::startPrint(QImage image)
{
    // With this window as context, the timer's call is dropped if the window is destroyed first.
    QTimer::singleShot(kImageHandOverMs, this, [this, image] { onPrint({ image }); });
}

void OrvPrintWidget::startPrint(QUrl url)
{
    Q_EMIT signalLoadPdf(url);
}

void OrvPrintWidget::startPrintTimer()
{
    // Quick at first, ever slower: without pages the bar creeps to 69 %
    // over 14 minutes.
    QList<quint64> times;
    // Delays grow with the fourth power of the step and are scaled so that the last falls at
    // 840000 ms. Step 1 comes at 0 ms, step 10 at 370 ms and step 35 after about 56 seconds.
    for (int i = 1; i <= kPacedSteps; ++i)
        times.append(quint64(std::pow(16.0 * i, 4.0)));
    const quint64 divisor = times.last() / kPacedSpanMs;
    for (quint64 t : qAsConst(times))
        m_delays.append(t / divisor);
    for (quint64 delay : qAsConst(m_delays)) {
        QTimer::singleShot(int(delay), this, [this] {
            // Paced steps left over after the bar is full must do nothing, since another
            // onUpdateProgress at 100 would print again.
            if (m_progress == 100.0)
                return;
            onUpdateProgress();
        });
    }
}

void OrvPrintWidget::stopPrintTimer()
{
    // Nothing sets this back. Pending steps still fire, but onUpdateProgress and print return at
    // once.
    m_stopped = true;
}

void OrvPrintWidget::onUpdateProgress()
{
    if (m_stopped)
        return;
    m_progress = qMin(m_progress + 1.0, 100.0);
    setCurrentProgress(m_progress, 100.0);
    if (int(m_progress) == 100) {
        // Stopped before print, because the dialog runs an event loop in which further ticks would
        // start a second print.
        if (m_timer && m_timer->isActive())
            m_timer->stop();
        print(m_images);
    }
}

void OrvPrintWidget::setCurrentProgress(double value, double maximum)
{
    // The maximum goes first, as the slider clamps a value to its current range.
    m_ui->horizontalSlider->setMaximum(int(maximum));
    m_ui->horizontalSlider->setValue(int(value));
    m_ui->label_5->setText(QString::number(value) + QLatin1Char('%'));
}

void OrvPrintWidget::onPrint(QList<QImage> images)
{
    // Stored before the bar is hurried, because its last step prints from m_images.
    m_images = std::move(images);
    compliteConvert();
}

void OrvPrintWidget::compliteConvert()
{
    // Spreads the remaining percent over two seconds: at 31 there are 69 steps of 2000 / 69 = 28
    // ms. The exit at zero also prevents a division by zero.
    const int missing = int(100.0 - m_progress);
    if (missing <= 0)
        return;
    if (!m_timer)
        m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &OrvPrintWidget::onUpdateProgress);
    m_timer->start(kCompletionMs / missing);
}

int OrvPrintWidget::getPrinterOrientation(QList<QImage> images)
{
    // The first page decides for the whole job; a square page or an empty list gives portrait.
    return !images.isEmpty() && images.first().width() > images.first().height() ? 1 : 0;
}

void OrvPrintWidget::print(QList<QImage> images)
{
    if (m_stopped)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(getPrinterOrientation(images) ? QPageLayout::Landscape
                                                             : QPageLayout::Portrait);
    printer.setResolution(300);
    // The window may be destroyed while the dialog is open, so no member is touched before this
    // guard is checked.
    const QPointer<OrvPrintWidget> guard(this);
    const PrintPages::DialogAnswer answer = PrintPages::runDialog(printer);
    if (!guard)
        return;
    if (answer == PrintPages::DialogAnswer::NoPrinter) {
        Q_EMIT signalErrorPrint();
        return;
    }
    if (answer == PrintPages::DialogAnswer::Rejected) {
        Q_EMIT signalCancelPrint();
        return;
    }
    // QPrinter reports 0 for both ends when no range was chosen.
    const QPair<int, int> range
            = PrintPages::pageRange(printer.fromPage(), printer.toPage(), images.size());
    // Success is reported once the printer takes the painting, so that a
    // printer that cannot be painted on is reported as the error it is.
    const bool painted = PrintPages::paint(printer, images, range.first, range.second,
                                           [this] { Q_EMIT signalSucessPrint(); });
    if (!painted)
        Q_EMIT signalErrorPrint();
}

void OrvPrintWidget::onPrintStatus(bool sucess, QString error)
{
    // OrvPrint sends this signal only with false; its pages arrive through signalPrint instead.
    // The error text is logged, not shown.
    if (sucess) {
        setCurrentProgress(100.0, 100.0);
        Q_EMIT signalSucessPrint();
        return;
    }
    qCInfo(lcPrint).noquote() << "onPrintStatus---->" << error;
    setPrintFailed();
}

// Emits no outcome signal itself. The button changes its text and name but stays connected to
// signalCancelPrint, so acknowledging the failure is reported as a cancel.
void OrvPrintWidget::setPrintFailed()
{
    m_ui->btn_cancelPrint->setText(textById("ID_Iknow"));
    m_ui->btn_cancelPrint->setObjectName(QStringLiteral("btn_iKnow"));
    // The style sheet picks the filled look by the new name.
    m_ui->btn_cancelPrint->style()->unpolish(m_ui->btn_cancelPrint);
    m_ui->btn_cancelPrint->style()->polish(m_ui->btn_cancelPrint);
    m_ui->stackedWidget->setCurrentWidget(m_ui->printFailedWidget);
}

void OrvPrintWidget::onLoadPng(QImage image)
{
    Q_UNUSED(image)
}
