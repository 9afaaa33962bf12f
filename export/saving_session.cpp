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
    for (std::uint32_t* duration : {&setting.body.videoDurationMs, &setting.body.audioDurationMs})
        if (*duration > 0) *duration = std::uint32_t(std::max<std::int64_t>(0, std::int64_t(*duration) - offsetMs));
    return setting;
}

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
    start.pSaveSetting = &setting;
    split = owner.m_services.volume.mustSplit(FileSystemPath(setting.body.path));
}

SavingWorker::~SavingWorker()
{
    Stop();
}

void SavingWorker::Start()
{
    m_running = true;
    m_thread = std::thread([this] { run(); });
}

bool SavingWorker::Stop()
{
    if (!m_thread.joinable()) return true;
    if (m_thread.get_id() == std::this_thread::get_id()) return false;  // asked from the state callback
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
    m_running = false;
    return true;
}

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
    m_wake.wait(lock, [this] { return !m_paused || m_stop; });
    return !m_stop;
}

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
    m_owner.m_lastEndCode = code;
    if (m_owner.m_state) m_owner.m_state(code, m_owner.m_user);
    m_running = false;
}

// --- session ----------------------------------------------------------------------------------------

SavingSession::SavingSession(SessionServices services) : m_services(std::move(services)) {}

SavingSession::~SavingSession()
{
    ClearFiles();
    m_worker.reset();
}

win::HRESULT SavingSession::StartPull(const tagSAVE_START_INFO& info)
{
    if (m_worker && !m_worker->Stop()) return win::E_FAIL;
    m_lastEndCode = SaveNoWriter;
    m_worker = std::make_unique<SavingWorker>(*this, info);
    m_state = info.pfnState;
    m_user = info.user;
    m_worker->Start();
    return win::S_OK;
}

win::HRESULT SavingSession::StartPush(const tagSAVE_START_INFO& info)
{
    if (m_worker && !m_worker->Stop()) return win::E_FAIL;
    ClearFiles();
    m_worker = std::make_unique<SavingWorker>(*this, info);
    m_state = nullptr;
    m_user = info.user;
    m_originalPath = FileSystemPath(m_worker->setting.body.path);
    win::HRESULT hr = win::E_FAIL;
    m_writer.reset(m_services.makeWriter(m_worker->setting, &hr));
    if (m_writer) {
        const auto free = CheckFreeSpace(m_services.volume, m_originalPath);
        m_worker->partStartFree = free.value_or(0);
        hr = free ? hr : SaveDiskFull;
    }
    if (win::Failed(hr)) {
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
        if (!writer) return SaveNoWriter;
        writer->SetPullCallbacks(worker.start.pfnVideoFrame, worker.start.pfnAudio, worker.start.pfnMapDib,
                                 worker.start.user);
        writer->SetTimeOffset(int(offsetMs));
        const auto free = CheckFreeSpace(m_services.volume, path);
        if (!free) return SaveDiskFull;  // before the part's first sample: nothing is deleted
        worker.partStartFree = *free;

        int code = SaveFinished;
        bool nextPart = false;
        for (;;) {
            if (!worker.waitWhilePaused()) {
                code = SaveStopped;
                break;
            }
            const PullResult step = writer->PullStep();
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
            if (step == PullFinished) {
                appendFile(path, 0, std::uint32_t(writer->ClockMs()));
                ++worker.partCount;
                break;
            }
            if (worker.split && !PartBelowLimit(m_services.volume, path) && writer->IsCutPoint()) {
                const std::int64_t length = writer->ClockMs();
                appendFile(path, 0, std::uint32_t(length));
                ++worker.partCount;
                offsetMs += length;
                nextPart = true;
                break;
            }
        }
        writer.reset();
        if (nextPart) continue;
        if (code == SaveDiskFull) {
            // Parts already complete are kept; only the incomplete file goes.
            std::remove(path.c_str());
        } else if (code != SaveFinished) {
            deleteOutputs(path);
        }
        return code;
    }
}

win::HRESULT SavingSession::splitCheck()
{
    if (!m_writer) return win::E_FAIL;
    const std::string oldPath = writerPath(*m_writer);
    if (!CheckFreeSpace(m_services.volume, oldPath)) return SaveDiskFull;
    if (!m_worker || !m_worker->split || PartBelowLimit(m_services.volume, oldPath) || !m_writer->IsCutPoint())
        return 1;
    const std::string newPath = NumberedPartPath(m_originalPath, m_worker->partCount++);
    const auto clock = std::uint32_t(m_writer->ClockMs());
    const std::u16string newPath16 = win::ToU16String(QString::fromStdString(newPath));
    if (win::Succeeded(m_writer->SwitchFile(newPath16.c_str()))) {
        appendFile(oldPath, std::uint32_t(m_writer->TimeOffset()), clock);
        m_writer->SetTimeOffset(int(clock));
        setPath(m_writer->Setting(), newPath);
    } else {
        appendFile(oldPath, 0, clock);
        const std::int64_t offset = m_writer->TimeOffset() + std::int64_t(clock);
        m_writer.reset();
        win::HRESULT hr = win::E_FAIL;
        m_writer.reset(m_services.makeWriter(partSetting(m_worker->setting, newPath, offset), &hr));
        if (!m_writer) return SaveNoWriter;
        m_writer->SetTimeOffset(int(offset));
    }
    const auto free = CheckFreeSpace(m_services.volume, newPath);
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
    const win::HRESULT split = splitCheck();
    if (split < 0) return split;
    return m_writer->WriteAudio(data, bytes) ? 0 : win::E_FAIL;
}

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

win::HRESULT SavingSession::End(bool discard)
{
    if (!m_writer) return win::E_FAIL;
    const std::string path = writerPath(*m_writer);
    const auto clock = std::uint32_t(m_writer->ClockMs());
    m_writer.reset();
    if (discard)
        deleteOutputs(path);
    else
        appendFile(path, 0, clock);
    m_worker.reset();
    return 0;
}

void SavingSession::appendFile(const std::string& path, std::uint32_t start, std::uint32_t stop)
{
    auto* node = new tagSAVED_FILE_INFO{};
    win::CopyToField(node->path, 260, QString::fromStdString(path));
    node->start = start;
    node->stop = stop;
    tagSAVED_FILE_INFO** tail = &m_files;
    while (*tail) tail = &(*tail)->next;
    *tail = node;
}

void SavingSession::deleteOutputs(const std::string& current)
{
    std::remove(current.c_str());
    for (const tagSAVED_FILE_INFO* node = m_files; node; node = node->next)
        std::remove(FileSystemPath(node->path).c_str());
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
    return index >= 0 ? node : nullptr;
}

// --- synchronous save -------------------------------------------------------------------------------

namespace {

// The copy of the last synchronous save's list, valid until the next synchronous save.
std::mutex g_savedFilesMutex;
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

int SaveSynchronously(const tagSAVE_START_INFO* info, tagSAVED_FILE_INFO** files, SaveCancelEvent* cancel,
                      const SessionServices& services)
{
    if (!info || !info->pSaveSetting || !IsSaveSettingValid(CopySaveSetting(*info->pSaveSetting))) return SaveNoWriter;
    SaveCancelEvent ownEvent;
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
        if (pump) pump(user);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    session.StopWorker();
    if (files) {
        std::lock_guard lock(g_savedFilesMutex);
        tagSAVED_FILE_INFO** tail = &g_savedFiles;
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
