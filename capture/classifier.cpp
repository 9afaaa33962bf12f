/*
 * Loads the classifier library on demand and wraps its functions so that callers need not know
 * whether it is there. Each call goes through bound(), which reloads when the outside library
 * folder has changed, and then tests the function pointer before using it. ClassifyDevice builds
 * on Ask and turns a series of yes-or-no answers into one device kind.
 */
#include "capture/classifier.h"

#include "capture/capture_log.h"
#include "capture/outside_libraries.h"

#include <array>
#include <memory>

namespace capture {
namespace classifier {
namespace {

// The classifier's entry of each question, in the order of Question.
constexpr const char* kQuestionSymbols[] = {
    "GrabworksTakesAudio",   "GrabworksIsDigitalTuner", "GrabworksIsAnalogCapture", "GrabworksIsAnalogTuner",
    "GrabworksIsHybridTuner", "GrabworksIsDvCamcorder",  "GrabworksIsHdvCamcorder",  "GrabworksUsesCrossbarAudio",
};

// `questions` is indexed by the value of Question, so the symbol table must keep the enum's order:
// AnalogTuner is 3 and uses the fourth symbol. A new question needs its symbol at the matching
// position.
struct Classifier {
    modules::Library library;
    std::array<grabworks::NameQuestionFn, std::size(kQuestionSymbols)> questions{};
    grabworks::NamesMatchFn matchVideoNames = nullptr;
    grabworks::NamesMatchFn matchAudioNames = nullptr;
    grabworks::RecordMatchFn matchVideoRecord = nullptr;
    grabworks::SetFlagFn setFlag = nullptr;

    // Each function is looked up separately, so a null entry affects only the calls that use it.
    Classifier() : library(LoadOutsideLibrary(grabworks::kLibraryFile))
    {
        for (std::size_t i = 0; i < questions.size(); ++i)
            questions[i] = library.function<grabworks::NameQuestionFn>(kQuestionSymbols[i]);
        matchVideoNames = library.function<grabworks::NamesMatchFn>("GrabworksMatchVideoNames");
        matchAudioNames = library.function<grabworks::NamesMatchFn>("GrabworksMatchAudioNames");
        matchVideoRecord = library.function<grabworks::RecordMatchFn>("GrabworksMatchVideoRecord");
        setFlag = library.function<grabworks::SetFlagFn>("GrabworksSetFlag");
        if (!library) qCWarning(lcCapture) << "the device classifier is missing: no device can be classified or matched";
    }
    // The destructor closes the library, so copying is deleted: two copies would both close it.
    ~Classifier() { library.close(); }
    Classifier(const Classifier&) = delete;
    Classifier& operator=(const Classifier&) = delete;
};

// Bound at first use and kept, until the outside libraries come from another folder.
const Classifier& bound()
{
    static std::unique_ptr<Classifier> classifier;
    static QString folder;
    // An object whose library failed to load is kept too, so the load is not retried and the
    // warning not repeated until the folder changes. The new object is built before the old one is
    // destroyed. A reference from an earlier call is invalid after such a change, so callers fetch
    // what they need each time.
    if (!classifier || folder != OutsideLibraryFolder()) {
        folder = OutsideLibraryFolder();
        classifier = std::make_unique<Classifier>();
    }
    return *classifier;
}

}  // namespace

bool Ask(Question question, const char16_t* name)
{
    // A null entry means no, as does a zero from the library; any other value means yes.
    const auto entry = bound().questions[static_cast<std::size_t>(question)];
    return entry && entry(name) != 0;
}

bool MatchVideoNames(const char16_t* name, const char16_t* displayName, const char16_t* secondName)
{
    const auto match = bound().matchVideoNames;
    return match && match(name, displayName, secondName) != 0;
}

bool MatchAudioNames(const char16_t* name, const char16_t* displayName, const char16_t* secondName)
{
    const auto match = bound().matchAudioNames;
    return match && match(name, displayName, secondName) != 0;
}

bool MatchVideoRecord(const char16_t* name, const shutterbox::VideoDeviceInfo* record)
{
    const auto match = bound().matchVideoRecord;
    return match && match(name, record) != 0;
}

std::uint32_t SetFlag(std::uint32_t flags, std::uint32_t bit, bool on)
{
    // Without the library function the flags come back unchanged, whatever `bit` and `on` say.
    const auto set = bound().setFlag;
    return set ? set(flags, bit, on ? 1 : 0) : flags;
}

}  // namespace classifier

DeviceKind ClassifyDevice(const char16_t* name)
{
    using classifier::Ask;
    using classifier::Question;
    // The first yes decides, so the order matters: a name that counts as both HDV and DV becomes
    // HDV. With no classifier every question fails and the result is a webcam.
    if (Ask(Question::DigitalTuner, name)) return kKindDigitalTuner;
    if (Ask(Question::AnalogTuner, name)) return kKindAnalogTuner;
    if (Ask(Question::HdvCamcorder, name)) return kKindHdvCamcorder;
    if (Ask(Question::DvCamcorder, name)) return kKindDvCamcorder;
    if (Ask(Question::AnalogCapture, name)) return kKindAnalogCapture;
    return kKindWebcam;
}

}  // namespace capture
