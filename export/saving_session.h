// Saving sessions: a stream of video frames and audio blocks turned into one or more output files.
// A pull session runs one worker thread that owns its writer and pulls samples through the caller's
// callbacks; a push session is fed by the caller on its own thread. Both cut the output into
// numbered parts when the volume needs it and keep the list of files they wrote.
#pragma once

#include "export/media_writer.h"
#include "export/output_split.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace encodrix {

using WriterMaker = std::function<CMediaWriter*(const tagSAVE_SETTING_EX&, win::HRESULT*)>;

// What a session is built on: the writer factory and the output volume.
struct SessionServices {
    WriterMaker makeWriter;
    VolumeFacts volume;
};
SessionServices DefaultSessionServices();

class SavingSession;

// The pull worker: its own copies of the setting and start record, the split state, and the
// cooperative stop and pause flags it checks between samples.
class SavingWorker {
public:
    SavingWorker(SavingSession& owner, const tagSAVE_START_INFO& start);
    ~SavingWorker();

    void Start();
    // Asks the thread to end (its end code becomes 1) and waits for it; true once it has ended.
    // Asked from one of the session's callbacks (on the worker thread itself), the thread ends as
    // soon as the callback returns.
    bool Stop();
    bool OnWorkerThread() const;
    void Pause();
    void Resume();
    bool Running() const { return m_running; }
    // Sets the thread's scheduling priority from a platform thread priority (-15 idle .. 15 time
    // critical); 0, or E_FAIL when the thread has not started.
    win::HRESULT SetPriority(int priority);

    tagSAVE_SETTING_EX setting;
    tagSAVE_START_INFO start;
    bool split = false;
    int partCount = 0;
    std::uint64_t partStartFree = 0;

private:
    friend class SavingSession;
    void run();
    void requestStop();
    // Waits while paused; false when a stop was asked for.
    bool waitWhilePaused();

    SavingSession& m_owner;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<int> m_threadId{0};
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_paused = false;
};

class SavingSession {
public:
    explicit SavingSession(SessionServices services = DefaultSessionServices());
    ~SavingSession();

    // Frees the session (stopping its worker). Asked from one of its own callbacks, the release
    // waits until the callback returns: the worker stops (a pull callback's session ends as
    // stopped, its output deleted), calls nothing more, and frees the session. True when freed
    // at once.
    bool Release();

    // Pull mode: starts the worker; 0 or E_FAIL.
    win::HRESULT StartPull(const tagSAVE_START_INFO& info);
    // Push mode: creates the writer; the factory's result, or -1 when the volume is full.
    win::HRESULT StartPush(const tagSAVE_START_INFO& info);

    bool StopWorker();
    SavingWorker* Worker() const { return m_worker.get(); }
    bool Pause();
    bool Resume();
    int LastEndCode() const { return m_lastEndCode; }
    bool HasWorkerThreadEnded() const { return !m_worker || !m_worker->Running(); }

    // Push calls.
    win::HRESULT GetSampleRequirement(int* need);
    win::HRESULT UpdateAudio(const void* data, std::uint32_t bytes);
    win::HRESULT UpdateVideo(MapDib* frame);
    win::HRESULT UpdateAudioWithBuffer(const void* data, std::uint32_t bytes, void** out, std::uint32_t* outBytes);
    win::HRESULT End(bool discard);
    CMediaWriter* Writer() const { return m_writer.get(); }

    // The saved-file list (owned by the session).
    tagSAVED_FILE_INFO* Files() const { return m_files; }
    int FileCount() const;
    const tagSAVED_FILE_INFO* FileAt(int index) const;
    void ClearFiles();

private:
    friend class SavingWorker;
    void appendFile(const std::string& path, std::uint32_t start, std::uint32_t stop);
    void deleteOutputs(const std::string& current);
    // The part check before a push: 1 nothing to do, 0 a new part began, negative a failure.
    win::HRESULT splitCheck();
    // The worker thread's body; returns the end code.
    int runPull(SavingWorker& worker);

    SessionServices m_services;
    std::unique_ptr<SavingWorker> m_worker;
    SaveStateProc m_state = nullptr;
    void* m_user = nullptr;
    std::atomic<int> m_lastEndCode{SaveNoWriter};
    std::atomic<bool> m_releaseRequested{false};
    tagSAVED_FILE_INFO* m_files = nullptr;
    std::unique_ptr<CMediaWriter> m_writer;
    std::string m_originalPath;
};

// A manual-reset event a caller signals to cancel a synchronous save.
struct SaveCancelEvent {
    std::atomic<bool> signalled{false};
};

// Called every 10 ms while a synchronous save waits, to keep the caller's messages flowing.
using SaveMessagePump = void (*)(void* user);

// The synchronous save: runs a pull session and waits for it; the end code, or -4.
int SaveSynchronously(const tagSAVE_START_INFO* info, tagSAVED_FILE_INFO** files, SaveCancelEvent* cancel,
                      const SessionServices& services = DefaultSessionServices());
void SetSaveMessagePump(SaveMessagePump pump, void* user);

}  // namespace encodrix
