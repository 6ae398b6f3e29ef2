#pragma once

#include "orvcommon_export.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>
#include <thread>

struct ExamImageUplaodTasksState;

// A small pool that runs the upload jobs of one exam on plain threads, at
// most three at a time, in the order they were added. A job is identified
// by a task id (the image's index); the pool knows nothing of images.
//
// A job's entry stays in the pool while it runs and leaves when the job
// returns, so the next waiting job starts then: a job need not (and should
// not) delete itself. The threads are detached and share the pool's state,
// so destroying the pool neither stops nor waits for them.
class ORVCOMMON_EXPORT ExamImageUplaodTasks : public QObject
{
    Q_OBJECT
public:
    using Task = std::function<void()>;

    explicit ExamImageUplaodTasks(QObject *parent = nullptr);
    ~ExamImageUplaodTasks() override;

    // Replaces any entry of that id (as deleteTask), then queues the job at
    // the end. Starts nothing: call checkTasks next. A replaced job that is
    // still running goes on; the new entry waits until it has returned, so
    // two jobs of one id never run together.
    void addTask(int taskId, const Task &task);
    // Removes the entry of that id. A running job is not stopped, but its
    // place among the three is free at once.
    void deleteTask(int taskId);
    // Starts waiting jobs, oldest first, while fewer than three run.
    void checkTasks();
    // Entries waiting or running.
    int taskCount();

    // The threads of started jobs whose entries have gone, in that order.
    QList<std::thread::id> wasteThreads();
    void addWasteThread(std::thread::id id);

private:
    std::shared_ptr<ExamImageUplaodTasksState> m_state;
};
