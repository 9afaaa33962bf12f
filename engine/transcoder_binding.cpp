// The outside transcoder library, bound by name at run time.
#include "engine/transcoder.h"

#include "platform/modules/modules.h"

#include <mutex>

namespace {

// The enumerators index both kEntryNames and Binding::entries, so a new entry goes before
// kEntryCount and its name takes the same position in the list below.
enum TranscoderEntry { NewTranscoder, CloseTranscoder, Preview, Transcode, StopTranscode, kEntryCount };

constexpr const char* kEntryNames[kEntryCount] = {"NewTranscoder", "CloseTranscoder", "Preview", "Transcode",
                                                  "StopTranscode"};

struct Binding {
    std::mutex lock;
    modules::Library library;
    void* entries[kEntryCount] = {};
};

Binding& binding()
{
    static Binding theBinding;
    return theBinding;
}

// Calls entry E with the values when it is bound, else answers `missing`.
template <TranscoderEntry E, typename... Values>
int call(int missing, Values... values)
{
    // The lock covers only the lookup. The call itself runs after the lock is given back, so
    // JNXStopTranscode can get through while JNXTranscode is still running on another thread.
    void* entry = nullptr;
    {
        Binding& b = binding();
        std::lock_guard lock(b.lock);
        entry = b.entries[E];
    }
    using Fn = int (*)(Values...);
    // The function type is built from the argument types, so the wrappers below must pass exactly
    // the number and width of values that the library's entry expects.
    return entry ? reinterpret_cast<Fn>(entry)(values...) : missing;
}

}  // namespace

extern "C" {

int JNXInitialize()
{
    Binding& b = binding();
    std::lock_guard lock(b.lock);
    if (b.library) return 1;
    b.library = modules::LoadOurLibrary(QString::fromLatin1(kTranscoderLibrary));
    if (!b.library) return 0;
    int found = 0;
    // A name that does not resolve leaves a null slot, and call() then answers the missing value
    // for that entry alone. With four of the five found the answer is 0, although the library
    // stays loaded.
    for (int i = 0; i < kEntryCount; ++i) {
        b.entries[i] = b.library.resolve(kEntryNames[i]);
        if (b.entries[i]) ++found;
    }
    return found == kEntryCount ? 1 : 0;
}

int JNXUnInitialize()
{
    Binding& b = binding();
    std::lock_guard lock(b.lock);
    // The slots are cleared under the same lock that call() reads them with, and before the
    // library closes, so no later lookup finds an address inside a closed library.
    for (void*& entry : b.entries) entry = nullptr;
    if (!b.library) return 0;
    b.library.close();
    return 1;
}

int JNXNewTranscoder(TranscoderValue a, TranscoderValue b, TranscoderValue c, TranscoderValue d)
{
    return call<NewTranscoder>(-1, a, b, c, d);
}

int JNXTranscode(TranscoderValue transcoder)
{
    return call<Transcode>(0, transcoder);
}

int JNXPreview(TranscoderValue a, TranscoderValue b, TranscoderValue c, TranscoderValue d, TranscoderValue e,
               TranscoderValue f, TranscoderValue g)
{
    return call<Preview>(0, a, b, c, d, e, f, g);
}

int JNXCloseTranscoder(TranscoderValue transcoder)
{
    return call<CloseTranscoder>(0, transcoder);
}

int JNXStopTranscode(TranscoderValue transcoder)
{
    return call<StopTranscode>(0, transcoder);
}

}  // extern "C"
