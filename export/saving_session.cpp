/*
 * Runs a save in one of two modes. In pull mode a worker thread loops in runPull, where a writer
 * fetches samples through the caller's callbacks. In push mode the caller's thread delivers the
 * samples, and splitCheck moves on to the next part between them. Both modes get their writers and
 * volume answers from SessionServices and list completed parts in m_files. A new start stops the
 * previous worker first. SaveSynchronously wraps pull mode and polls until the worker ends.
 */
#include "export/saving_session.h"

#include "export/output_file.h"
#include "export/writer_factory.h"
#include "platform/win/utf16.h"

#include <QString>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace encodrix {
namespace {

// Read from the writer's own setting, which splitCheck updates after a file switch, so this names
// the part being written.
std::string writerPath(const CMediaWriter& writer)
{
    return FileSystemPath(writer.Setting().body.path);
}

bool setPath(tagSAVE_SETTING_EX& setting, const std::string& path)
{
    return win::CopyToField(setting.body.path, 260, QString::fromStdString(path));
}

// The setting of a later part: its path, and durations shortened by what earlier parts saved.
tagSAVE_SETTING_EX partSetting(const tagSAVE_SETTING_EX& original, const std::string& path, std::int64_t offsetMs)
{
    tagSAVE_SETTING_EX setting = original;
    setPath(setting, path);
    // Zero means the stream is absent and stays zero. With 200,000 ms already saved, 600,000
    // becomes 400,000; a stream shorter than the offset is held at 0 instead of wrapping round as
    // an unsigned value.
    for (std::uint32_t* duration : {&setting.body.videoDurationMs, &setting.body.audioDurationMs})
        if (*duration > 0) *duration = std::uint32_t(std::max<std::int64_t>(0, std::int64_t(*duration) - offsetMs));
    return setting;
}

// Guards the pump and its user pointer together, so a reader never pairs one with the other's
// older value.
std::mutex g_pumpMutex;
SaveMessagePump g_pump = nullptr;
void* g_pumpUser = nullptr;

}  // namespace

SessionServices DefaultSessionServices()
{
    return {[](const tagSAVE_SETTING_EX& setting, win::HRESULT* hr) { return CreateWriter(&setting, hr); },
            SystemVolumeFacts()};
}

// --- worker -----------------------------------------------------------------------------------------

SavingWorker::SavingWorker(SavingSession& owner, const tagSAVE_START_INFO& info)
    : setting(CopySaveSetting(*info.pSaveSetting)), start(info), m_owner(owner)
{
    // The copied start record still points at the caller's setting; from here on it points at the
    // worker's own copy.
    start.pSaveSetting = &setting;
    split = owner.m_services.volume.mustSplit(FileSystemPath(setting.body.path));
}

SavingWorker::~SavingWorker()
{
    Stop();
}

void SavingWorker::Start()
{
    // Set before the thread exists; set afterwards, it could overwrite the false stored by a
    // thread that ended at once.
    m_running = true;
    std::lock_guard lock(m_mutex);  // the thread reads m_thread only under the lock
    m_thread = std::thread([this] { run(); });
}

// run() stores the id when it begins and puts back 0 when it ends normally; no real thread has id
// 0, so an idle worker matches no caller.
bool SavingWorker::OnWorkerThread() const
{
    return m_threadId == int(::gettid());
}

void SavingWorker::requestStop()
{
    {
        // The flag changes under the lock, so a paused worker cannot miss it between testing its
        // condition and going to sleep.
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
}

// Called from another thread, this returns after the worker has ended; called from the worker
// itself, it only leaves the request, since a thread cannot join itself.
bool SavingWorker::Stop()
{
    // Asked from one of the session's callbacks: the worker ends once the callback returns.
    if (OnWorkerThread()) {
        requestStop();
        return true;
    }
    {
        std::lock_guard lock(m_mutex);
        // Nothing to join: the thread was never started, as in push mode, or has already been
        // joined.
        if (!m_thread.joinable()) return true;
    }
    requestStop();
    // Joined without holding the lock, which the worker needs in waitWhilePaused to see the
    // request and finish.
    m_thread.join();
    m_running = false;
    return true;
}

// Takes effect before the next step; a PullStep under way runs to its end.
void SavingWorker::Pause()
{
    std::lock_guard lock(m_mutex);
    m_paused = true;
}

void SavingWorker::Resume()
{
    {
        std::lock_guard lock(m_mutex);
        m_paused = false;
    }
    m_wake.notify_all();
}

bool SavingWorker::waitWhilePaused()
{
    std::unique_lock lock(m_mutex);
    // A stop also ends the wait, so a paused worker can be stopped without being resumed; the
    // result is false in that case.
    m_wake.wait(lock, [this] { return !m_paused || m_stop; });
    return !m_stop;
}

// Priority 2 becomes nice -10 and -2 becomes 10, while 15 would give -75 and is held at -20. Fails
// when no worker thread is running.
win::HRESULT SavingWorker::SetPriority(int priority)
{
    const int tid = m_threadId;
    if (tid == 0) return win::E_FAIL;
    // Each step of the platform's scale is five steps of nice; raising above normal may need rights
    // the process does not have, and then the thread keeps its priority.
    ::setpriority(PRIO_PROCESS, id_t(tid), std::clamp(-priority * 5, -20, 19));
    return 0;
}

void SavingWorker::run()
{
    m_threadId = int(::gettid());
    const int code = m_owner.runPull(*this);
    // Stored before the state callback, so the callback can already read the end code.
    m_owner.m_lastEndCode = code;
    // A session released from one of its callbacks calls nothing more.
    if (m_owner.m_state && !m_owner.m_releaseRequested) m_owner.m_state(code, m_owner.m_user);
    // Tested again because the state callback itself may have released the session.
    if (m_owner.m_releaseRequested) {
        // Released from a callback: the session (and this worker) go now, from this thread, which
        // then ends on its own.
        {
            std::lock_guard lock(m_mutex);
            // Deleting the owner destroys this worker and its std::thread, and destroying a
            // joinable thread object ends the program, so it is detached first.
            m_thread.detach();
        }
        m_running = false;
        delete &m_owner;
        // The worker was destroyed with its owner, so no member may be touched after the delete.
        return;
    }
    m_threadId = 0;
    m_running = false;
}

// --- session ----------------------------------------------------------------------------------------

SavingSession::SavingSession(SessionServices services) : m_services(std::move(services)) {}

SavingSession::~SavingSession()
{
    // The worker is stopped before anything it uses goes.
    m_worker.reset();
    ClearFiles();
}

// The session must come from new, because it deletes itself. True means it is gone; false means
// the call came from a callback, and the worker thread deletes the session once runPull has
// returned.
bool SavingSession::Release()
{
    if (m_worker && m_worker->OnWorkerThread()) {
        m_releaseRequested = true;
        m_worker->Stop();
        return false;
    }
    delete this;
    return true;
}

win::HRESULT SavingSession::StartPull(const tagSAVE_START_INFO& info)
{
    if (m_worker && !m_worker->Stop()) return win::E_FAIL;
    // Holds until the new worker stores its own code.
    m_lastEndCode = SaveNoWriter;
    m_worker = std::make_unique<SavingWorker>(*this, info);
    // Set before Start, because the new thread reads both.
    m_state = info.pfnState;
    m_user = info.user;
    m_worker->Start();
    return win::S_OK;
}

win::HRESULT SavingSession::StartPush(const tagSAVE_START_INFO& info)
{
    if (m_worker && !m_worker->Stop()) return win::E_FAIL;
    ClearFiles();
    // The worker is never started in push mode; it only holds the setting copy, the split flag and
    // the part counter for splitCheck.
    m_worker = std::make_unique<SavingWorker>(*this, info);
    m_state = nullptr;
    m_user = info.user;
    m_originalPath = FileSystemPath(m_worker->setting.body.path);
    win::HRESULT hr = win::E_FAIL;
    m_writer.reset(m_services.makeWriter(m_worker->setting, &hr));
    if (m_writer) {
        const auto free = CheckFreeSpace(m_services.volume, m_originalPath);
        m_worker->partStartFree = free.value_or(0);
        // SaveDiskFull is negative, so the test below treats it like any failed result.
        hr = free ? hr : SaveDiskFull;
    }
    if (win::Failed(hr)) {
        // Discarding also removes the file the writer may already have created.
        if (m_writer) End(true);
        m_worker.reset();
    }
    return hr;
}

bool SavingSession::StopWorker()
{
    return !m_worker || m_worker->Stop();
}

bool SavingSession::Pause()
{
    if (m_worker && m_worker->Running()) m_worker->Pause();
    return true;
}

bool SavingSession::Resume()
{
    if (m_worker) m_worker->Resume();
    return true;
}

// Each pass of the outer loop writes one part with a fresh writer, and the inner loop steps that
// writer until it finishes, fails, is stopped or may be cut. If the first part ends after 200,000
// ms, the second starts with that time offset and durations shorter by as much.
int SavingSession::runPull(SavingWorker& worker)
{
    ClearFiles();
    const std::string original = FileSystemPath(worker.setting.body.path);
    std::int64_t offsetMs = 0;
    for (;;) {
        const std::string path = worker.partCount > 0 ? NumberedPartPath(original, worker.partCount) : original;
        const tagSAVE_SETTING_EX local = partSetting(worker.setting, path, offsetMs);
        win::HRESULT hr = win::E_FAIL;
        std::unique_ptr<CMediaWriter> writer(m_services.makeWriter(local, &hr));
        // When this happens on a later part, the files and list entries of the earlier parts stay.
        if (!writer) return SaveNoWriter;
        writer->SetPullCallbacks(worker.start.pfnVideoFrame, worker.start.pfnAudio, worker.start.pfnMapDib,
                                 worker.start.user);
        writer->SetTimeOffset(int(offsetMs));
        const auto free = CheckFreeSpace(m_services.volume, path);
        if (!free) {
            // Before the part's first sample: the parts before it stay, its own empty file goes.
            writer.reset();
            RemoveFile(path);
            return SaveDiskFull;
        }
        worker.partStartFree = *free;

        int code = SaveFinished;
        bool finished = false, nextPart = false;
        for (;;) {
            if (!worker.waitWhilePaused()) {
                code = SaveStopped;
                break;
            }
            const PullResult step = writer->PullStep();
            // A stop that arrives during the step outranks its result, even when that step
            // finished the save.
            if (worker.m_stop) {
                code = SaveStopped;
                break;
            }
            if (!CheckFreeSpace(m_services.volume, path)) {
                code = SaveDiskFull;
                break;
            }
            if (step == PullVideoFailed || step == PullAudioFailed) {
                code = step == PullVideoFailed ? SaveVideoMissing : SaveAudioMissing;
                break;
            }
            // Tested before the split, so a save that ends just at the size limit does not open
            // another part.
            if (step == PullFinished) {
                finished = true;
                break;
            }
            // Past the size limit the part keeps growing until the writer reaches a cut point.
            if (worker.split && !PartBelowLimit(m_services.volume, path) && writer->IsCutPoint()) {
                nextPart = true;
                break;
            }
        }
        // A part counts only once its file is complete; one that cannot be completed (a full
        // volume, a failed write) goes, and the parts before it stay.
        const std::int64_t length = writer->ClockMs();
        const bool closed = writer->Close();
        writer.reset();
        // A failed close matters only for a part meant to be kept; a stopped or failed one keeps
        // its own code.
        if ((finished || nextPart) && !closed) code = SaveDiskFull;
        if (code == SaveFinished) {
            appendFile(path, 0, std::uint32_t(length));
            ++worker.partCount;
            if (nextPart) {
                offsetMs += length;
                continue;
            }
        }
        // A full disk costs only the current part. A stop or a missing sample removes the earlier
        // parts too and empties the list.
        if (code == SaveDiskFull) {
            RemoveFile(path);
        } else if (code != SaveFinished) {
            deleteOutputs(path);
        }
        return code;
    }
}

// Called before push-mode work. Returns 1 when the current file stays in use, 0 after a move to a
// new part, and a negative code on failure; a result that is not negative guarantees that m_writer
// is set.
win::HRESULT SavingSession::splitCheck()
{
    if (!m_writer) return win::E_FAIL;
    // Taken now, because a successful switch overwrites the path in the writer's setting.
    const std::string oldPath = writerPath(*m_writer);
    if (!CheckFreeSpace(m_services.volume, oldPath)) return SaveDiskFull;
    if (!m_worker || !m_worker->split || PartBelowLimit(m_services.volume, oldPath) || !m_writer->IsCutPoint())
        return 1;
    const std::string newPath = NumberedPartPath(m_originalPath, m_worker->partCount++);
    const auto clock = std::uint32_t(m_writer->ClockMs());
    const std::u16string newPath16 = win::ToU16String(QString::fromStdString(newPath));
    // A writer that can change files keeps running. Otherwise it is closed and a new writer is
    // made for the next part.
    const win::HRESULT switched = m_writer->SwitchFile(newPath16.c_str());
    if (win::Succeeded(switched)) {
        appendFile(oldPath, std::uint32_t(m_writer->TimeOffset()), clock);
        m_writer->SetTimeOffset(int(clock));
        m_writer->BeginPart();
        // Keeps writerPath right for the next check and for End.
        setPath(m_writer->Setting(), newPath);
    } else {
        const std::int64_t offset = m_writer->TimeOffset() + std::int64_t(clock);
        // A part that cannot be completed goes, and the session has no writer any more.
        const bool closed = switched != kOutputIncomplete && m_writer->Close();
        m_writer.reset();
        if (!closed) {
            RemoveFile(oldPath);
            return SaveDiskFull;
        }
        appendFile(oldPath, 0, clock);
        win::HRESULT hr = win::E_FAIL;
        m_writer.reset(m_services.makeWriter(partSetting(m_worker->setting, newPath, offset), &hr));
        if (!m_writer) return SaveNoWriter;
        m_writer->SetTimeOffset(int(offset));
    }
    const auto free = CheckFreeSpace(m_services.volume, newPath);
    // The new writer stays in place, so the caller can still call End.
    if (!free) return SaveDiskFull;
    m_worker->partStartFree = *free;
    return 0;
}

win::HRESULT SavingSession::GetSampleRequirement(int* need)
{
    if (!need) return win::E_FAIL;
    const win::HRESULT split = splitCheck();
    if (split < 0) return split;
    *need = m_writer->SampleNeed();
    return 0;
}

win::HRESULT SavingSession::UpdateAudio(const void* data, std::uint32_t bytes)
{
    if (!data) return win::E_FAIL;
    // The split comes before the write, so this block goes whole into the new part.
    const win::HRESULT split = splitCheck();
    if (split < 0) return split;
    return m_writer->WriteAudio(data, bytes) ? 0 : win::E_FAIL;
}

// Makes no split or free-space check; in push mode those happen in GetSampleRequirement and
// UpdateAudio.
win::HRESULT SavingSession::UpdateVideo(MapDib* frame)
{
    if (!frame || !frame->object || !m_writer) return win::E_FAIL;
    return m_writer->WriteMapDib(frame, 1) ? 0 : win::E_FAIL;
}

win::HRESULT SavingSession::UpdateAudioWithBuffer(const void* data, std::uint32_t bytes, void** out,
                                                  std::uint32_t* outBytes)
{
    if (!data || !bytes || !out || !outBytes || !m_writer) return win::E_FAIL;
    return m_writer->WriteAudioBuffer(data, bytes, out, outBytes) ? 0 : win::E_FAIL;
}

// Ends a push save. Discarding deletes every part written so far, while a failed close removes
// only the last one and leaves the earlier parts listed.
win::HRESULT SavingSession::End(bool discard)
{
    if (!m_writer) return win::E_FAIL;
    // Path and clock are read while the writer still exists; both are needed after it is gone.
    const std::string path = writerPath(*m_writer);
    const auto clock = std::uint32_t(m_writer->ClockMs());
    // A file that cannot be completed is not a saved file: it goes, and the end reports it.
    const bool closed = discard || m_writer->Close();
    m_writer.reset();
    win::HRESULT result = 0;
    if (discard) {
        deleteOutputs(path);
    } else if (!closed) {
        RemoveFile(path);
        result = SaveDiskFull;
    } else {
        appendFile(path, 0, clock);
    }
    m_worker.reset();
    return result;
}

// Adds at the end, so the list keeps the order of writing. The session owns the nodes until
// ClearFiles.
void SavingSession::appendFile(const std::string& path, std::uint32_t start, std::uint32_t stop)
{
    auto* node = new tagSAVED_FILE_INFO{};
    win::CopyToField(node->path, 260, QString::fromStdString(path));
    node->start = start;
    node->stop = stop;
    // Walking the links rather than the nodes lets an empty list take the same path.
    tagSAVED_FILE_INFO** tail = &m_files;
    while (*tail) tail = &(*tail)->next;
    *tail = node;
}

void SavingSession::deleteOutputs(const std::string& current)
{
    // The current part is not in the list yet, so it is removed separately.
    RemoveFile(current);
    for (const tagSAVED_FILE_INFO* node = m_files; node; node = node->next) RemoveFile(FileSystemPath(node->path));
    ClearFiles();
}

void SavingSession::ClearFiles()
{
    while (m_files) {
        tagSAVED_FILE_INFO* next = m_files->next;
        delete m_files;
        m_files = next;
    }
}

int SavingSession::FileCount() const
{
    int count = 0;
    for (const tagSAVED_FILE_INFO* node = m_files; node; node = node->next) ++count;
    return count;
}

const tagSAVED_FILE_INFO* SavingSession::FileAt(int index) const
{
    const tagSAVED_FILE_INFO* node = m_files;
    for (int i = 0; node && i < index; ++i) node = node->next;
    // An index past the end has already run the node to null; a negative one is caught here.
    return index >= 0 ? node : nullptr;
}

// --- synchronous save -------------------------------------------------------------------------------

namespace {

// The copy of the last synchronous save's list, valid until the next synchronous save.
std::mutex g_savedFilesMutex;
// Callers receive a pointer into this list and must not free it.
tagSAVED_FILE_INFO* g_savedFiles = nullptr;

void freeList(tagSAVED_FILE_INFO*& head)
{
    while (head) {
        tagSAVED_FILE_INFO* next = head->next;
        delete head;
        head = next;
    }
}

}  // namespace

void SetSaveMessagePump(SaveMessagePump pump, void* user)
{
    std::lock_guard lock(g_pumpMutex);
    g_pump = pump;
    g_pumpUser = user;
}

// Runs a pull save on a local session and blocks until its worker ends or the cancel event is
// signalled. The two early returns before the session is created leave the previous list
// untouched.
int SaveSynchronously(const tagSAVE_START_INFO* info, tagSAVED_FILE_INFO** files, SaveCancelEvent* cancel,
                      const SessionServices& services)
{
    // Checked on a full-size copy, because the caller's record may be shorter than the fields
    // being tested.
    if (!info || !info->pSaveSetting || !IsSaveSettingValid(CopySaveSetting(*info->pSaveSetting))) return SaveNoWriter;
    SaveCancelEvent ownEvent;
    // The local event is never signalled, so without a caller's event only the worker's end leaves
    // the loop.
    if (!cancel) cancel = &ownEvent;
    if (cancel->signalled) return SaveStopped;

    SavingSession session(services);
    {
        std::lock_guard lock(g_savedFilesMutex);
        freeList(g_savedFiles);
    }
    if (win::Failed(session.StartPull(*info))) return SaveNoWriter;
    while (!session.HasWorkerThreadEnded() && !cancel->signalled) {
        SaveMessagePump pump;
        void* user;
        {
            std::lock_guard lock(g_pumpMutex);
            pump = g_pump;
            user = g_pumpUser;
        }
        // Called with the lock released, so the pump may itself call SetSaveMessagePump without a
        // deadlock.
        if (pump) pump(user);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Joins the thread even when it has already ended, so the list and the end code are final
    // before they are read.
    session.StopWorker();
    if (files) {
        std::lock_guard lock(g_savedFilesMutex);
        tagSAVED_FILE_INFO** tail = &g_savedFiles;
        // Copied node by node, because the session frees its own list when this function returns.
        for (const tagSAVED_FILE_INFO* node = session.Files(); node; node = node->next) {
            *tail = new tagSAVED_FILE_INFO(*node);
            (*tail)->next = nullptr;
            tail = &(*tail)->next;
        }
        *files = g_savedFiles;
    }
    return session.LastEndCode();
}

}  // namespace encodrix
