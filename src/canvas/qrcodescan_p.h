#pragma once

#include <QPixmap>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

// Finds the QR code of the pictures the image views show, once per
// picture. Searching a large photo at full size takes long, so a view
// starts the search when it shows a picture (prepare), off the GUI thread,
// and the context menu only waits for the answer (text). A picture is
// known by its file's path, size and time of change, or by the pixmap's
// cache key; the last few are kept. GUI thread only; the searches run in
// Qt's global thread pool on copies of the pictures.
class QrCodeScan
{
public:
    static QrCodeScan &instance();

    void prepare(const QString &imagePath);
    void prepare(const QPixmap &pixmap);
    // The decoded text, empty when the picture holds no code. Waits for a
    // search that is under way; searches here when none was prepared.
    QString text(const QString &imagePath);
    QString text(const QPixmap &pixmap);

    // Drops every answer; searches under way finish unseen.
    void clear() { m_entries.clear(); }

private:
    // One search's answer, handed from the pool's thread under a lock of
    // our own (the thread sanitizer sees through it, unlike Qt's futures).
    struct Answer
    {
        std::mutex mutex;
        std::condition_variable ready;
        bool done = false;
        QString text;

        void set(QString value);
        QString wait();
    };
    struct Entry
    {
        QString key;
        std::shared_ptr<Answer> answer;
    };
    using Search = std::function<QString()>;

    static QString keyOf(const QString &imagePath);
    static QString keyOf(const QPixmap &pixmap);
    Entry *find(const QString &key);
    void launch(const QString &key, Search search);
    QString answer(const QString &key, const Search &search);
    std::shared_ptr<Answer> keep(const QString &key);

    std::deque<Entry> m_entries;
};
