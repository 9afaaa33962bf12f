// The Flash host with a fake Flash control registered under the control's class id: the answers of
// the container interfaces, the dispatch calls, the built-in property stream and the lifecycle.
#include "engine/player/flash_host.h"
#include "platform/dshow/class_objects.h"
#include "platform/dshow/interfaces.h"
#include "platform/dshow/ole.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace dshow;
using player::IFlashHost;

// The id of the fake control's events interface. The control names it through GetGUID or through
// its type information, and the host's event sink must then answer to it.
constexpr IID kEventsIid = Guid("6A3F0B2C-1D4E-4F5A-8B7C-9D0E1F2A3B4C");
// Two different cookies, so the log shows whether each connection was given up with its own: 21
// belongs to "events" and 22 to "notify".
constexpr DWORD kEventCookie = 21;
constexpr DWORD kNotifyCookie = 22;

// Writes the four edges, not a position and size: a 320 x 240 rectangle at 10,10 becomes
// "10,10,330,250".
std::string Rect(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// A connection point that only records its release. It writes to the log of the control that made
// it, so it must not outlive that control.
class FakePoint final : public ComObject<IConnectionPoint> {
public:
    FakePoint(std::vector<std::string>* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    // Not needed for connecting: the control already hands out both cookies in QuickActivate.
    HRESULT Advise(IUnknown*, DWORD*) override { return E_NOTIMPL; }
    HRESULT Unadvise(DWORD cookie) override
    {
        m_log->push_back("Unadvise " + m_name + " " + std::to_string(cookie));
        return S_OK;
    }

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

// Class type information: three implemented interfaces, of which only the last is the default
// source that is not restricted.
class FakeTypeInfo final : public ComObject<ITypeInfo> {
public:
    // The second argument is the number of implemented interfaces reported in the attributes. It
    // stays 0 for the infos that only carry an id.
    explicit FakeTypeInfo(GUID guid, WORD implemented = 0) : m_attributes{guid, implemented} {}
    // Lends a pointer to a member, valid while this object lives, which is why ReleaseTypeAttr has
    // nothing to free.
    HRESULT GetTypeAttr(TYPEATTR** attributes) override
    {
        *attributes = &m_attributes;
        return S_OK;
    }
    void ReleaseTypeAttr(TYPEATTR*) override {}
    // The reference is simply the index, so GetRefTypeInfo can tell from it which interface is
    // meant.
    HRESULT GetRefTypeOfImplType(UINT index, DWORD* reference) override
    {
        *reference = index;
        return S_OK;
    }
    HRESULT GetImplTypeFlags(UINT index, int* flags) override
    {
        // Index 0 is default and source but restricted, index 1 is default but no source, and
        // index 2 alone meets all the conditions. A search that skips one of the tests stops too
        // early. The index must stay below 3, the count that GetClassInfo reports.
        constexpr int kFlags[] = {IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE | IMPLTYPEFLAG_FRESTRICTED,
                                  IMPLTYPEFLAG_FDEFAULT, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE};
        *flags = kFlags[index];
        return S_OK;
    }
    HRESULT GetRefTypeInfo(DWORD reference, ITypeInfo** info) override
    {
        // The other interfaces get a different id, so a wrong choice by the host shows as an event
        // sink that does not answer kEventsIid.
        const GUID guid = reference == 2 ? kEventsIid : Guid("11111111-2222-3333-4444-555555555555");
        return ComPtr<ITypeInfo>(new FakeTypeInfo(guid)).copyTo(info);
    }

private:
    TYPEATTR m_attributes;
};

// Records every call of the host and calls back into the container the way a control does.
class FakeControl final
    : public ComObject<IOleObject, IOleInPlaceObjectWindowless, IViewObject, IDispatch, IQuickActivate,
                       IPersistStreamInit, IProvideClassInfo2, IConnectionPointContainer> {
public:
    // The calls in the order they arrive, as text. The tests compare whole lists, so a new entry
    // here changes their expectations.
    std::vector<std::string> log;
    // A copy of the record the host offers in QuickActivate. The tests use its pointers to call
    // the container as a control would.
    QACONTAINER container;
    std::vector<std::uint8_t> properties;
    // Makes SetExtent fail. It can be set on a control that exists already, since the extent is
    // only asked for on activation.
    bool refuseExtent = false;
    // Static because the control is created inside CreateFlashHost, before a test could reach an
    // instance to set it.
    static inline bool onlyClassInfo = false;  // no default source id: the host walks the type information

    // The log tells a site from null. The expected lifecycle holds only the null call, since the
    // site itself arrives in the QuickActivate record.
    HRESULT SetClientSite(IOleClientSite* site) override
    {
        log.push_back(site ? "SetClientSite" : "SetClientSite null");
        return S_OK;
    }
    HRESULT Close(DWORD save) override
    {
        log.push_back("Close " + std::to_string(save));
        return S_OK;
    }
    // Verb -5 is OLE's in-place activation. The control calls back into the site in the middle of
    // the call, so the site must be ready by then.
    HRESULT DoVerb(LONG verb, const void*, IOleClientSite* site, LONG, QWidget* parent, const RECT* position) override
    {
        // A windowless control asks its site whether it may go windowless and where it lives.
        ComPtr<IOleInPlaceSiteWindowless> inPlace = QueryAs<IOleInPlaceSiteWindowless>(site);
        QWidget* window = nullptr;
        // The order matters: a site without the windowless interface stops the chain before it is
        // used. The window reported must also be the parent passed in.
        const bool sane = inPlace && inPlace->CanWindowlessActivate() == S_OK &&
                          inPlace->GetWindow(&window) == S_OK && window == parent;
        // A failed check only adds text to the entry, which is enough to break the exact
        // comparison of the logs.
        log.push_back("DoVerb " + std::to_string(verb) + " " + Rect(*position) + (sane ? "" : " insane site"));
        return S_OK;
    }
    // Logs the request before it may refuse it, so a refused extent is still visible. Only an
    // accepted one is kept for GetExtent.
    HRESULT SetExtent(DWORD aspect, SIZE* extent) override
    {
        log.push_back("SetExtent " + std::to_string(aspect) + " " + std::to_string(extent->cx) + "x" +
                      std::to_string(extent->cy));
        if (refuseExtent) return E_FAIL;
        m_extent = *extent;
        return S_OK;
    }
    HRESULT GetExtent(DWORD, SIZE* extent) override
    {
        *extent = m_extent;
        return S_OK;
    }
    HRESULT GetWindow(QWidget**) override { return E_NOTIMPL; }
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT InPlaceDeactivate() override
    {
        log.push_back("InPlaceDeactivate");
        return S_OK;
    }
    HRESULT UIDeactivate() override { return S_OK; }
    HRESULT SetObjectRects(const RECT* position, const RECT* clip) override
    {
        log.push_back("SetObjectRects " + Rect(*position) + " " + Rect(*clip));
        return S_OK;
    }
    HRESULT ReactivateAndUndo() override { return S_OK; }
    // Answers 5, a value the host would not produce by itself, so a test can see that the
    // control's result reaches the caller.
    HRESULT OnWindowMessage(UINT message, MessageWord, MessageWord, MessageWord* result) override
    {
        log.push_back("OnWindowMessage " + std::to_string(message));
        *result = 5;
        return S_OK;
    }
    HRESULT GetDropTarget(IUnknown**) override { return E_NOTIMPL; }
    HRESULT Draw(DWORD aspect, LONG, void*, void*, QPainter*, QPainter*, const RECT* bounds, const RECT*, ViewContinue,
                 MessageWord) override
    {
        log.push_back("Draw " + std::to_string(aspect) + " " + Rect(*bounds));
        return S_OK;
    }
    // The id 7 must come back in Unfreeze, which shows that the host passes it on in both
    // directions.
    HRESULT Freeze(DWORD, LONG, void*, DWORD* id) override
    {
        log.push_back("Freeze");
        *id = 7;
        return S_OK;
    }
    HRESULT Unfreeze(DWORD id) override
    {
        log.push_back("Unfreeze " + std::to_string(id));
        return S_OK;
    }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(const IID&, const char16_t**, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // Turns the call into one line: id, flags, arguments, then the ids of named arguments. Loading
    // a movie gives: Invoke 102 flags 4 "movie.swf" named -3. Flags are 1 for a method, 2 for
    // reading a property and 4 for setting one, and -3 is the named id that OLE automation
    // requires when setting. The result is filled in on every call, so the host has to pass a
    // VARIANT even for Play.
    HRESULT Invoke(DISPID id, const IID& iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result, void*,
                   UINT*) override
    {
        std::string call = "Invoke " + std::to_string(id) + " flags " + std::to_string(flags);
        for (UINT i = 0; i < params->cArgs; ++i) {
            const VARIANT& v = params->rgvarg[i];
            // Only a BSTR is written in quotes. Everything else is shown through lVal, which suits
            // the integer argument of GotoFrame.
            call += v.vt == VT_BSTR ? " \"" + QString::fromStdU16String(v.bstrVal).toStdString() + "\""
                                    : " " + std::to_string(v.lVal);
        }
        for (UINT i = 0; i < params->cNamedArgs; ++i) call += " named " + std::to_string(params->rgdispidNamedArgs[i]);
        // Automation reserves the iid argument, which must be the null id. Like "insane site", the
        // extra text makes a wrong call fail the comparison.
        if (iid != GUID_NULL || locale != 0) call += " bad iid or locale";
        log.push_back(call);
        // Id 129 answers with the automation form of true, -1. The tests expect the host to hand
        // it on as 0xFF, the low byte of that value.
        if (id == 129) {
            result->vt = VT_BOOL;
            result->boolVal = -1;
        } else {
            result->vt = VT_I4;
            // Total frames (124) and the current frame (128) get different numbers, 42 and 9, so
            // mixing up the two ids is noticed.
            result->lVal = id == 124 ? 42 : 9;
        }
        return S_OK;
    }
    // Takes the container record and returns both cookies at once, in place of separate Advise
    // calls. The host must use these cookies when it closes.
    HRESULT QuickActivate(QACONTAINER* offered, QACONTROL* answer) override
    {
        log.push_back("QuickActivate");
        container = *offered;
        answer->dwMiscStatus = 0x20;
        answer->dwEventCookie = kEventCookie;
        answer->dwPropNotifyCookie = kNotifyCookie;
        return S_OK;
    }
    // Goes on until a read returns less than a full piece: 254 bytes arrive as 100, 100 and 54.
    // The stream must therefore report the bytes really read and not fill up the last piece.
    HRESULT Load(IStream* stream) override
    {
        // Reads in pieces larger than what is left at the end.
        std::uint8_t piece[100];
        ULONG read = 0;
        do {
            stream->Read(piece, sizeof piece, &read);
            properties.insert(properties.end(), piece, piece + read);
        } while (read == sizeof piece);
        log.push_back("Load " + std::to_string(properties.size()));
        return S_OK;
    }
    HRESULT InitNew() override { return S_OK; }
    // The count of 3 has to match the flag table in FakeTypeInfo.
    HRESULT GetClassInfo(ITypeInfo** info) override
    {
        return ComPtr<ITypeInfo>(new FakeTypeInfo(GUID_NULL, 3)).copyTo(info);
    }
    // With onlyClassInfo set it refuses, and the host has to fall back on GetClassInfo.
    HRESULT GetGUID(DWORD kind, GUID* guid) override
    {
        if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID || onlyClassInfo) return E_NOTIMPL;
        *guid = kEventsIid;
        return S_OK;
    }
    // Gives each connection point a name for the log. Any other id is refused, so a host that
    // looks for the wrong events interface gets no point to release.
    HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** point) override
    {
        const std::string name = iid == kEventsIid ? "events" : iid == IPropertyNotifySink::iid ? "notify" : "";
        if (name.empty()) return E_NOINTERFACE;
        return ComPtr<IConnectionPoint>(new FakePoint(&log, name)).copyTo(point);
    }

private:
    SIZE m_extent{};
};

class FakeControlClass final : public ComObject<IClassFactory> {
public:
    // Holds a reference to the control made last, so tests can look at it. The next CreateInstance
    // replaces it, so a test that makes several hosts must take its own reference.
    ComPtr<FakeControl> made;
    HRESULT CreateInstance(IUnknown*, const IID& iid, void** out) override
    {
        made = ComPtr<FakeControl>(new FakeControl);
        return static_cast<IOleObject*>(made.get())->QueryInterface(iid, out);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

// A host on a window with the fake control in place of the Flash control.
class FlashHostWithControl : public ::testing::Test {
protected:
    // Checks that creating the host already creates the control, and through the registered class
    // object: made would stay null if another control were used.
    void SetUp() override
    {
        window.resize(320, 240);
        ASSERT_EQ(player::CreateFlashHost(&window, &host), 0);
        ASSERT_TRUE(factory->made);
        // A plain pointer, kept alive by the reference in factory->made.
        control = factory->made.get();
    }
    // A test that releases the host itself must set the pointer to null, or it would be released a
    // second time here.
    void TearDown() override
    {
        if (host) host->Release();
    }
    // The extent in HIMETRIC that the host gives for a size in pixels, and the pixels it comes back as.
    LONG Himetric(LONG pixels, int dpi) const { return LONG((std::int64_t(pixels) * 2540 + dpi / 2) / dpi); }
    // Builds the expected log entry from the window's own resolution, so the tests hold on any
    // screen. At 96 dpi, 800 x 600 gives (800 * 2540 + 48) / 96 = 21167 and 15875 in the same way:
    // "SetExtent 1 21167x15875".
    std::string Extent(LONG cx, LONG cy) const
    {
        return "SetExtent 1 " + std::to_string(Himetric(cx, window.logicalDpiX())) + "x" +
               std::to_string(Himetric(cy, window.logicalDpiY()));
    }

    // Declared before the registration that uses it. Members are destroyed in reverse order, so
    // the class is withdrawn before the factory goes.
    ComPtr<FakeControlClass> factory{new FakeControlClass};
    ScopedClassObject registration{player::kFlashControlClass, ComPtr<IUnknown>(static_cast<IClassFactory*>(factory.get()))};
    QWidget window;
    IFlashHost* host = nullptr;
    FakeControl* control = nullptr;
};

// Create, activate, load, play, draw, close and release: the control sees these calls in order and
// nothing after the close.
TEST_F(FlashHostWithControl, LifecycleReachesTheControlInOrder)
{
    // The answer 0 is the host's own: the control would say 42, and the expected log has no call
    // 124.
    EXPECT_EQ(host->GetTotalFrames(), 0);  // not active yet: the control is not asked
    host->Activate();
    host->Activate();  // only once
    host->LoadMovie(u"movie.swf");
    host->Play();
    EXPECT_EQ(host->IsPlaying(), 0xFF);
    const RECT bounds{0, 0, 320, 240};
    EXPECT_EQ(host->Draw(1, -1, nullptr, nullptr, nullptr, nullptr, &bounds, nullptr, nullptr, 0), S_OK);
    std::uint32_t frozen = 0;
    EXPECT_EQ(host->Freeze(1, -1, nullptr, &frozen), S_OK);
    // Passing back the id just received must produce "Unfreeze 7" in the control.
    EXPECT_EQ(host->Unfreeze(frozen), S_OK);
    host->Close();
    // After the close this must not reach the control: the list below has a single "Invoke 112".
    host->Play();
    EXPECT_EQ(host->Draw(1, -1, nullptr, nullptr, nullptr, nullptr, &bounds, nullptr, nullptr, 0), E_FAIL);
    // Its own reference keeps the control, and with it the log, readable after the host has gone.
    ComPtr<FakeControl> keep(control);
    // The count of 0 shows that nothing else still holds the host, such as a site object or the
    // control.
    EXPECT_EQ(host->Release(), 0u);
    // Tells TearDown that there is nothing left to release.
    host = nullptr;
    // On closing, the connections go first, then in-place activation, then the site, and Close
    // comes last. One extent and one DoVerb stand for two calls of Activate. The size is 800 x 600
    // although the window is 320 x 240.
    const std::vector<std::string> expected{
        "QuickActivate", "Load 254", Extent(800, 600), "DoVerb -5 0,0,800,600",
        "Invoke 102 flags 4 \"movie.swf\" named -3", "Invoke 112 flags 1", "Invoke 129 flags 1", "Draw 1 0,0,320,240",
        "Freeze", "Unfreeze 7", "Unadvise events 21", "Unadvise notify 22", "InPlaceDeactivate",
        "SetClientSite null", "Close 1"};
    EXPECT_EQ(keep->log, expected);
    // The container record of the quick activation.
    EXPECT_EQ(keep->container.dwAmbientFlags, 0xE4u);
    EXPECT_EQ(keep->container.colorBack, 0xEDE9EBu);
    EXPECT_EQ(keep->container.colorFore, 0u);
    EXPECT_EQ(keep->container.dwAppearance, 1u);
    EXPECT_EQ(keep->container.lcid, 2052);
    // These pointers are only compared with null. The host is already released, so they must not
    // be followed.
    EXPECT_NE(keep->container.pClientSite, nullptr);
    EXPECT_NE(keep->container.pPropertyNotifySink, nullptr);
    EXPECT_NE(keep->container.pUnkEventSink, nullptr);
    EXPECT_EQ(keep->container.pAdviseSink, nullptr);
}

// The size of the first activation follows what started it; a refused extent leaves the control
// without in-place activation.
TEST_F(FlashHostWithControl, ActivationSize)
{
    struct Case {
        const char* name;
        std::function<void(IFlashHost*)> run;
        bool refuse;
        std::vector<std::string> expected;
    };
    // The first rectangle starts at 0,0 and measures 640 x 480, the second starts at 10,10 and
    // measures 320 x 240.
    const RECT origin{0, 0, 640, 480}, moved{10, 10, 330, 250};
    // Rectangles at the origin give their size to the activation, others leave it at 800 x 600. A
    // later SetObjectRects only passes its rectangles on and does not activate again. After a
    // refused extent there is no DoVerb and no second attempt, but the rectangles still reach the
    // control.
    const std::vector<Case> cases{
        {"rectangles at the origin", [&](IFlashHost* h) { h->SetObjectRects(&origin, &origin); h->SetObjectRects(&moved, &origin); }, false,
         {Extent(640, 480), "DoVerb -5 0,0,640,480", "SetObjectRects 0,0,640,480 0,0,640,480",
          "SetObjectRects 10,10,330,250 0,0,640,480"}},
        {"rectangles elsewhere", [&](IFlashHost* h) { h->SetObjectRects(&moved, &moved); }, false,
         {Extent(800, 600), "DoVerb -5 0,0,800,600", "SetObjectRects 10,10,330,250 10,10,330,250"}},
        {"refused extent", [&](IFlashHost* h) { h->Activate(); h->SetObjectRects(&origin, &origin); }, true,
         {Extent(800, 600), "SetObjectRects 0,0,640,480 0,0,640,480"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new host, because only the first activation chooses the size. The
        // fixture's own host is not touched.
        IFlashHost* fresh = nullptr;
        ASSERT_EQ(player::CreateFlashHost(&window, &fresh), 0);
        // Taken as a reference, since the next host replaces factory->made.
        ComPtr<FakeControl> made = factory->made;
        // Must be set before the case runs, because the extent is asked for during activation.
        made->refuseExtent = c.refuse;
        c.run(fresh);
        std::vector<std::string> seen(made->log.begin() + 2, made->log.end());  // after QuickActivate and Load
        EXPECT_EQ(seen, c.expected);
        fresh->Release();
    }
}

// Each operation reaches the control's dispatch by its id, with its flags and argument.
TEST_F(FlashHostWithControl, DispatchIds)
{
    host->Activate();
    // Drops the entries of creation and activation, so only the calls under test remain.
    control->log.clear();
    struct Case {
        std::function<int()> run;
        // Operations that return nothing are wrapped to return 0, so one comparison serves all the
        // cases.
        int answer;
        const char* call;
    };
    // Only the total frame count is read as a property, with flags 2; the current frame and the
    // playing state are method calls with flags 1. LoadMovieA takes narrow text, yet the control
    // must receive a BSTR, which the quotes in the entry prove.
    const std::vector<Case> cases{
        {[&] { return host->GetTotalFrames(); }, 42, "Invoke 124 flags 2"},
        {[&] { return host->GetCurrentFrame(); }, 9, "Invoke 128 flags 1"},
        {[&] { host->GotoFrame(17); return 0; }, 0, "Invoke 127 flags 1 17"},
        {[&] { host->Play(); return 0; }, 0, "Invoke 112 flags 1"},
        {[&] { host->Stop(); return 0; }, 0, "Invoke 113 flags 1"},
        {[&] { return host->IsPlaying(); }, 0xFF, "Invoke 129 flags 1"},
        {[&] { host->LoadMovieA("clip.swf"); return 0; }, 0, "Invoke 102 flags 4 \"clip.swf\" named -3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        control->log.clear();
        EXPECT_EQ(c.run(), c.answer);
        // The list must hold exactly this one entry, so an additional call to the control fails as
        // well.
        EXPECT_EQ(control->log, std::vector<std::string>{c.call});
    }
}

// Only mouse input, characters and the cursor over the client area reach the control.
TEST_F(FlashHostWithControl, OffersOnlyInputMessages)
{
    player::Word result = 0;
    // The same message, 0x201, is offered further down once the host is active, so only the
    // missing activation explains this refusal.
    EXPECT_EQ(host->OnWindowMessage(0x201, 0, 0, &result), S_FALSE);  // not active yet
    host->Activate();
    struct Case {
        int message;
        player::Word lParam;
        bool offered;
    };
    // These are Windows messages. For 0x20, the cursor message, the low word of lParam is the hit
    // test: 1 is the client area and is offered, 2 is the caption and is not. The high word is the
    // same in both rows, so it cannot decide. Characters (0x102, 0x103) pass but a key press
    // (0x100) does not, and of the buttons the left one passes while a press of the right one
    // (0x204) does not.
    const Case cases[] = {{0x20, 0x00020001, true}, {0x20, 0x00020002, false}, {0x102, 0, true}, {0x103, 0, true},
                          {0x200, 0, true},         {0x201, 0, true},          {0x202, 0, true}, {0x203, 0, true},
                          {0x100, 0, false},        {0x113, 0, false},         {0x204, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        control->log.clear();
        result = 0;
        EXPECT_EQ(host->OnWindowMessage(c.message, 0, c.lParam, &result), c.offered ? S_OK : S_FALSE);
        EXPECT_EQ(control->log.size(), c.offered ? 1u : 0u);
        // 5 comes from the control. For a message that is not offered, the 0 set before the call
        // must still be there.
        EXPECT_EQ(result, c.offered ? 5 : 0);
    }
}

// An outer site that answers with its own codes, to show which calls are handed on.
class AnsweringSite final : public ComObject<player::IFlashHostSite> {
public:
    // Each method has its own code, so a call handed to the wrong method is noticed. The codes are
    // positive and thus count as success.
    HRESULT InvalidateRect(const RECT*, int) override { return 0x101; }
    HRESULT InvalidateRgn(const QRegion*, int) override { return 0x102; }
    HRESULT GetCapture() override { return 0x103; }
    HRESULT SetCapture(int) override { return 0x104; }
    HRESULT GetFocus() override { return 0x105; }
    HRESULT SetFocus(int) override { return 0x106; }
    HRESULT OnHostAttached(player::IFlashHost*) override { return S_OK; }
    HRESULT OnHostDetached(player::IFlashHost*) override { return S_OK; }
};

// What the container's interfaces answer the control, alone and with an outer site.
TEST_F(FlashHostWithControl, ContainerAnswers)
{
    window.show();
    host->Activate();
    IOleClientSite* site = control->container.pClientSite;
    ASSERT_NE(site, nullptr);
    auto inPlace = QueryAs<IOleInPlaceSiteWindowless>(site);
    auto ambient = QueryAs<IDispatch>(site);
    IPropertyNotifySink* notify = control->container.pPropertyNotifySink;
    // The record holds a plain IUnknown. The cast relies on the event sink giving the same address
    // for IUnknown and IDispatch, which ContainerInterfaceQueries checks.
    auto* events = static_cast<IDispatch*>(control->container.pUnkEventSink);
    ASSERT_TRUE(inPlace && ambient);

    // Starts as a pointer that is not null and must not be followed, so the later check proves
    // that the container cleared it. noRedraw and result start with wrong values for the same
    // reason.
    IUnknown* unknown = reinterpret_cast<IUnknown*>(1);
    QWidget* shown = nullptr;
    BOOL noRedraw = TRUE;
    MessageWord result = 9;
    const RECT area{1, 2, 3, 4};
    const QRegion region(0, 0, 4, 4);
    struct Case {
        const char* name;
        std::function<HRESULT()> call;
        HRESULT answer;
        HRESULT withOuterSite;  // the same unless handed on
    };
    // The order of the rows matters: capture and focus are asked for before, while and after they
    // are held, and each answer depends on the row before it. With an outer site those rows, and
    // the two for invalidation, give the outer site's code instead, whatever the state.
    const std::vector<Case> cases{
        {"SaveObject", [&] { return site->SaveObject(); }, E_NOTIMPL, E_NOTIMPL},
        {"GetMoniker", [&] { return site->GetMoniker(0, 0, &unknown); }, E_NOTIMPL, E_NOTIMPL},
        {"RequestNewObjectLayout", [&] { return site->RequestNewObjectLayout(); }, E_NOTIMPL, E_NOTIMPL},
        {"GetContainer", [&] { return site->GetContainer(&unknown); }, E_NOINTERFACE, E_NOINTERFACE},
        {"ShowObject", [&] { return site->ShowObject(); }, S_OK, S_OK},
        {"OnShowWindow", [&] { return site->OnShowWindow(TRUE); }, S_OK, S_OK},
        {"OnChanged", [&] { return notify->OnChanged(1); }, S_OK, S_OK},
        {"OnRequestEdit", [&] { return notify->OnRequestEdit(1); }, S_OK, S_OK},
        {"ambient GetIDsOfNames", [&] { return ambient->GetIDsOfNames(GUID_NULL, nullptr, 0, 0, nullptr); }, E_NOTIMPL, E_NOTIMPL},
        {"ambient Invoke", [&] { return ambient->Invoke(-701, GUID_NULL, 0, 2, nullptr, nullptr, nullptr, nullptr); }, S_OK, S_OK},
        {"event GetTypeInfoCount", [&] { return events->GetTypeInfoCount(nullptr); }, E_NOTIMPL, E_NOTIMPL},
        {"event Invoke", [&] { return events->Invoke(1, GUID_NULL, 0, 1, nullptr, nullptr, nullptr, nullptr); }, S_OK, S_OK},
        {"GetWindow", [&] { return inPlace->GetWindow(&shown); }, S_OK, S_OK},
        {"ContextSensitiveHelp", [&] { return inPlace->ContextSensitiveHelp(TRUE); }, E_NOTIMPL, E_NOTIMPL},
        {"CanInPlaceActivate", [&] { return inPlace->CanInPlaceActivate(); }, S_OK, S_OK},
        {"Scroll", [&] { return inPlace->Scroll(SIZE{1, 1}); }, S_FALSE, S_FALSE},
        {"OnInPlaceActivateEx", [&] { return inPlace->OnInPlaceActivateEx(&noRedraw, 0); }, S_OK, S_OK},
        {"CanWindowlessActivate", [&] { return inPlace->CanWindowlessActivate(); }, S_OK, S_OK},
        {"AdjustRect", [&] { RECT r = area; return inPlace->AdjustRect(&r); }, S_OK, S_OK},
        {"GetCapture before", [&] { return inPlace->GetCapture(); }, S_FALSE, 0x103},
        {"SetCapture", [&] { return inPlace->SetCapture(TRUE); }, S_OK, 0x104},
        {"GetCapture held", [&] { return inPlace->GetCapture(); }, S_OK, 0x103},
        {"SetCapture clear", [&] { return inPlace->SetCapture(FALSE); }, S_OK, 0x104},
        {"GetCapture released", [&] { return inPlace->GetCapture(); }, S_FALSE, 0x103},
        {"SetFocus", [&] { return inPlace->SetFocus(TRUE); }, S_OK, 0x106},
        {"GetFocus held", [&] { return inPlace->GetFocus(); }, S_OK, 0x105},
        {"SetFocus clear", [&] { return inPlace->SetFocus(FALSE); }, S_OK, 0x106},
        {"GetFocus released", [&] { return inPlace->GetFocus(); }, S_FALSE, 0x105},
        {"InvalidateRect", [&] { return inPlace->InvalidateRect(&area, TRUE); }, S_OK, 0x101},
        {"InvalidateRgn", [&] { return inPlace->InvalidateRgn(&region, TRUE); }, S_OK, 0x102},
        {"OnDefWindowMessage", [&] { return inPlace->OnDefWindowMessage(0x200, 0, 0, &result); }, S_OK, S_OK},
    };
    // The first pass runs without an outer site, so the container answers from its own state.
    for (const Case& c : cases) EXPECT_EQ(c.call(), c.answer) << c.name;
    EXPECT_EQ(unknown, nullptr);
    EXPECT_EQ(shown, &window);
    EXPECT_EQ(noRedraw, FALSE);
    EXPECT_EQ(result, 0);

    ComPtr<AnsweringSite> outer(new AnsweringSite);
    ASSERT_EQ(host->SetOuterSite(outer.get()), S_OK);
    // The same calls again: the rows that are not handed on must answer exactly as before.
    for (const Case& c : cases) EXPECT_EQ(c.call(), c.withOuterSite) << c.name << " with an outer site";
    // Taken away again so that the checks below concern the container alone.
    host->SetOuterSite(nullptr);

    // The window context: no frame, no document, 800 x 600 from the client origin, frame info zeroed.
    IUnknown* frame = unknown = reinterpret_cast<IUnknown*>(1);
    RECT position{}, clip{};
    OLEINPLACEFRAMEINFO info;
    // These two fields get wrong values first, so finding them zero shows that the host wrote
    // them. The size field cb is not set by the caller either.
    info.fMDIApp = TRUE;
    info.cAccelEntries = 3;
    ASSERT_EQ(inPlace->GetWindowContext(&frame, &unknown, &position, &clip, &info), S_OK);
    EXPECT_EQ(frame, nullptr);
    EXPECT_EQ(unknown, nullptr);
    EXPECT_EQ(position, (RECT{0, 0, 800, 600}));
    // The clip is the full position, so nothing of the control is cut off.
    EXPECT_EQ(clip, position);
    EXPECT_EQ(info.cb, sizeof info);
    EXPECT_EQ(info.fMDIApp, FALSE);
    EXPECT_EQ(info.cAccelEntries, 0u);

    // The device context is good until released.
    QPainter* dc = nullptr;
    ASSERT_EQ(inPlace->GetDC(nullptr, 0, &dc), S_OK);
    ASSERT_NE(dc, nullptr);
    EXPECT_TRUE(dc->isActive());
    EXPECT_EQ(inPlace->ReleaseDC(dc), S_OK);
}

// Who answers which interface: the client site, ambient dispatch and in-place site share one answer.
TEST_F(FlashHostWithControl, ContainerInterfaceQueries)
{
    host->Activate();
    IOleClientSite* site = control->container.pClientSite;
    auto inPlace = QueryAs<IOleInPlaceSiteWindowless>(site);
    auto ambient = QueryAs<IDispatch>(site);
    IUnknown* notify = control->container.pPropertyNotifySink;
    IUnknown* events = control->container.pUnkEventSink;
    // Returns the address as a plain pointer, so that answers can be compared for identity, and
    // null if the interface is refused.
    const auto answer = [](IUnknown* asked, const IID& iid) {
        void* out = reinterpret_cast<void*>(1);
        const HRESULT hr = asked->QueryInterface(iid, &out);
        return Succeeded(hr) ? out : nullptr;
    };
    // The same object has a different address for each of its interface bases. Each cast to void*
    // therefore fixes the address that a query for that interface must return.
    void* siteAnswer = static_cast<IOleClientSite*>(site);
    void* inPlaceAnswer = static_cast<IOleInPlaceSiteWindowless*>(inPlace.get());
    void* ambientAnswer = static_cast<IDispatch*>(ambient.get());
    // Asks through each of the three interfaces. COM requires that a query for IUnknown gives the
    // same pointer whichever interface is asked, as this is how two pointers are recognised as one
    // object.
    for (IUnknown* asked : {static_cast<IUnknown*>(site), static_cast<IUnknown*>(ambient.get()),
                            static_cast<IUnknown*>(inPlace.get())}) {
        EXPECT_EQ(answer(asked, IUnknown::iid), siteAnswer);
        EXPECT_EQ(answer(asked, IOleClientSite::iid), siteAnswer);
        EXPECT_EQ(answer(asked, IDispatch::iid), ambientAnswer);
        // The three in-place interfaces extend one another, so one address serves them all.
        EXPECT_EQ(answer(asked, IOleInPlaceSite::iid), inPlaceAnswer);
        EXPECT_EQ(answer(asked, IOleInPlaceSiteEx::iid), inPlaceAnswer);
        EXPECT_EQ(answer(asked, IOleInPlaceSiteWindowless::iid), inPlaceAnswer);
        // The notification and event sinks are objects of their own: the site must not answer for
        // them, nor they for the site.
        EXPECT_EQ(answer(asked, IPropertyNotifySink::iid), nullptr);
        EXPECT_EQ(answer(asked, kEventsIid), nullptr);
    }
    EXPECT_EQ(answer(notify, IUnknown::iid), notify);
    EXPECT_EQ(answer(notify, IPropertyNotifySink::iid), notify);
    EXPECT_EQ(answer(notify, IOleClientSite::iid), nullptr);
    // One address for all three ids, including the events interface that the host learns only from
    // the control.
    for (const IID& iid : {IUnknown::iid, IDispatch::iid, kEventsIid}) EXPECT_EQ(answer(events, iid), events);
    EXPECT_EQ(answer(events, IOleClientSite::iid), nullptr);
    EXPECT_EQ(answer(events, IFlashHost::iid), nullptr);
    EXPECT_EQ(answer(host, IOleClientSite::iid), nullptr);
    ASSERT_EQ(answer(host, IFlashHost::iid), static_cast<void*>(host));
    // Gives back the reference added by the successful query just above. The fixture's own
    // reference is released in TearDown.
    host->Release();
}

// Without a default source id from the control, the events interface is the first implemented type
// that is default and source and not restricted: the event sink answers it and its connection is
// the one given up on close.
TEST(FlashHostEvents, FoundThroughTheClassTypeInformation)
{
    ComPtr<FakeControlClass> factory(new FakeControlClass);
    ScopedClassObject registration(player::kFlashControlClass, ComPtr<IUnknown>(static_cast<IClassFactory*>(factory.get())));
    // Must be set before the host is created, and is cleared right after, since a static flag
    // would otherwise carry over to the controls of other tests.
    FakeControl::onlyClassInfo = true;
    QWidget window;
    IFlashHost* host = nullptr;
    ASSERT_EQ(player::CreateFlashHost(&window, &host), 0);
    FakeControl::onlyClassInfo = false;
    host->Activate();
    // A reference of its own, so the log can be read after the close.
    ComPtr<FakeControl> control = factory->made;
    void* events = nullptr;
    // Succeeds only if the host went through the flags to index 2: the other two interfaces lead
    // to a different id.
    EXPECT_EQ(control->container.pUnkEventSink->QueryInterface(kEventsIid, &events), S_OK);
    host->Close();
    // Cookie 21 was returned by QuickActivate. Released on the point named "events", it shows that
    // the id found in the type information was also used to look up the connection.
    EXPECT_NE(std::find(control->log.begin(), control->log.end(), "Unadvise events 21"), control->log.end());
    host->Release();
}

// The control is initialised from the built-in properties: the header, then 19 typed values.
TEST_F(FlashHostWithControl, BuiltInPropertyStream)
{
    host->Activate();
    const std::vector<std::uint8_t>& bytes = control->properties;
    // Checked with ASSERT because the readers below index the bytes without checking the range.
    ASSERT_EQ(bytes.size(), 254u);
    std::size_t at = 0;
    // Reads a little-endian value and moves on: the bytes 00 03 give 0x300. The position advances
    // first, so the two bytes are then fetched from behind it.
    const auto u16 = [&] { at += 2; return unsigned(bytes[at - 2] | bytes[at - 1] << 8); };
    // The low half is read in a statement of its own. In a single expression the order of the two
    // reads would not be fixed, and the halves could change places.
    const auto u32 = [&] { const unsigned low = u16(); return low | u16() << 16; };
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "gUfU");
    at = 4;
    EXPECT_EQ(u32(), 0x300u);
    EXPECT_EQ(u32(), 15849u);
    EXPECT_EQ(u32(), 11880u);
    std::vector<std::string> values;
    // Each value is a 16-bit type followed by its data, with no padding, so a wrong length in one
    // value throws off the types of all that follow.
    while (at < bytes.size()) {
        const unsigned type = u16();
        // The types are those of OLE automation: 8 is a string, 11 a boolean and 13 an object.
        if (type == 8) {
            // The length is in bytes and includes the terminator. "High" has length 10: the loop
            // reads four units, at i = 0, 2, 4 and 6, and the fifth is the terminator, read below.
            const unsigned length = u32();
            std::string text;
            for (unsigned i = 0; i + 2 < length; i += 2) text += char(u16());
            values.push_back("s:" + text + (u16() == 0 ? "" : "!unterminated"));
        } else if (type == 11) {
            // Shown as an unsigned number, so the automation value for true, -1, appears as 65535.
            values.push_back("b:" + std::to_string(u16()));
        } else if (type == 13) {
            values.push_back(std::all_of(bytes.begin() + at, bytes.begin() + at + 16, [](auto b) { return b == 0; })
                                 ? "13:zero" : "13:data");
            at += 16;
        } else {
            // FAIL leaves the test at once. The length of an unknown type is not known, so the
            // rest could not be read.
            FAIL() << "type " << type << " at " << at;
        }
    }
    // The loop also ends if a value runs past the end, so this checks that the last one stops
    // exactly there.
    EXPECT_EQ(at, bytes.size());
    const std::vector<std::string> expected{
        "s:", "s:touming.swf", "s:touming.swf", "s:Transparent", "b:65535", "b:65535", "s:High", "s:", "b:65535",
        "s:", "s:always", "s:ShowAll", "b:0", "b:0", "s:", "s:", "s:", "13:zero", "b:1"};
    EXPECT_EQ(values, expected);
}

}  // namespace
