// The worker thread that runs the folder scanner over the user's Pictures, Videos and Music folders,
// in that order, at idle priority. Programs outside the library start it.
#pragma once

#include "library/import/search_folder.h"

#include <QThread>

#include <atomic>

class BackgroundSearch : public QThread {
    Q_OBJECT

public:
    // The thread has no parent; the argument is not used.
    explicit BackgroundSearch(QObject* parent = nullptr);
    // Stops the run and waits for it.
    ~BackgroundSearch() override;

    bool Start();
    // Ends the walk before its next file, skips the folders not yet walked, and waits for the thread.
    bool Stop();

protected:
    void run() override;

private:
    SearchFolder m_search;
    std::atomic<bool> m_stop{false};
};
