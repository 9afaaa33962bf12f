// Counted start-up and shut-down of the engine.
#include "engine/engine_startup.h"

#include "engine/evr_helper.h"
#include "engine/import_library.h"
#include "engine/isdb_key.h"
#include "engine/lorvanta.h"
#include "pixelmap/rastrum.h"

#include <atomic>
#include <cstddef>

namespace {

std::atomic<int> g_startCount{0};
// Set at the end of the first start-up and cleared by the last shut-down; this flag, not the
// count, decides whether MIInitialize does the work or only counts.
std::atomic<bool> g_started{false};

// The version word the record names, when both halves are given.
bool versionWordOf(const MI_INIT_INFO& info, win::DWORD& word)
{
    if (info.versionHi == 0 || info.versionLo == 0) return false;
    // The high half goes into the upper 16 bits: 10 and 3 give 0x000A0003.
    word = (info.versionHi << 16) | info.versionLo;
    return true;
}

}  // namespace

std::mutex& EngineLock()
{
    static std::mutex lock;
    return lock;
}

int EngineStartCount()
{
    return g_startCount.load();
}

extern "C" {

win::HRESULT MIInitialize(const MI_INIT_INFO* info)
{
    if (g_started) {
        ++g_startCount;
        return win::S_OK;
    }
    DDrawInit(nullptr, 0);
    Importer().dsoundTest();
    MI_INIT_INFO record;
    record.cbSize = 0;
    if (info) record = *info;
    win::DWORD versionWord = 0;
    const bool hasVersion = versionWordOf(record, versionWord);
    BindEvrHelper();
    // The extra value is passed on only when the stated size covers the whole record; a smaller
    // size, or no record at all, gives 0.
    const int extra = record.cbSize >= sizeof(MI_INIT_INFO) ? record.extra : 0;
    Importer().initialize(reinterpret_cast<void*>(record.callback), record.flags, hasVersion ? &versionWord : nullptr,
                          extra);
    g_started = true;
    ++g_startCount;
    return win::S_OK;
}

win::HRESULT MIUnInitialize()
{
    int count = g_startCount.load();
    do {
        // The exchange succeeds only if the count is still the value tested here, and otherwise
        // reloads it for another test, so parallel shut-downs cannot take it below 0.
        if (count <= 0) return win::S_OK;  // no start-up to match
    } while (!g_startCount.compare_exchange_weak(count, count - 1));
    // count still holds the value before the decrement: after two start-ups the first shut-down
    // sees 2 and stops here, the second sees 1 and releases.
    if (count != 1) return win::S_OK;
    FreeIsdbKeyCopy();
    QuickTimeEnd();
    g_started = false;
    UnbindEvrHelper();
    return win::S_OK;
}

}  // extern "C"
