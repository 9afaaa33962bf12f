/*
 * Hosts a Flash control without a window of its own inside a QWidget. CFlashHost creates the
 * control when it is constructed but activates it on first need, when a movie is loaded,
 * rectangles are set or Activate is called; until then playback calls do nothing and queries
 * answer 0. Commands go to the control by dispatch id, while the control calls back through small
 * site and sink objects embedded in the host. Capture, focus and repaint requests go to the outer
 * site if one is set, otherwise to the widget. Close undoes the activation, and the last Release
 * calls it.
 */
#include "engine/player/flash_host.h"

#include "engine/media_conversion.h"
#include "engine/player/flash_properties.h"
#include "platform/dshow/class_objects.h"
#include "platform/dshow/interfaces.h"
#include "platform/dshow/ole.h"

#include <QImage>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace player {

namespace {

using namespace dshow;

// In pixels. Used for activation when no usable position is given, and for the area reported by
// GetWindowContext.
constexpr SIZE kDefaultSize{800, 600};
// Members are called by number without asking the control for their names, so these ids must agree
// with the control's type library.
constexpr DISPID kDispidMovie = 102;
constexpr DISPID kDispidPlay = 112;
constexpr DISPID kDispidStop = 113;
constexpr DISPID kDispidTotalFrames = 124;
constexpr DISPID kDispidGotoFrame = 127;
constexpr DISPID kDispidCurrentFrame = 128;
constexpr DISPID kDispidIsPlaying = 129;
constexpr DWORD kAmbientFlags =
    QACONTAINER_USERMODE | QACONTAINER_AUTOCLIP | QACONTAINER_MESSAGEREFLECT | QACONTAINER_SUPPORTSMNEMONICS;
constexpr OLE_COLOR kBackground = 0xEDE9EB;
constexpr LONG kLocale = 2052;
constexpr int kHimetricPerInch = 2540;

constexpr UINT kWmSetCursor = 0x20;
constexpr UINT kWmMouseMove = 0x200;
constexpr UINT kWmLButtonDown = 0x201;
constexpr UINT kWmLButtonUp = 0x202;
constexpr UINT kWmLButtonDblClk = 0x203;
constexpr UINT kWmChar = 0x102;
constexpr UINT kWmDeadChar = 0x103;
constexpr int kHtClient = 1;

LONG MulDiv(LONG a, LONG b, LONG c) { return LONG(conversion::MulDiv(a, b, c)); }

// The messages the control is offered: mouse and character input, and the cursor over the client area.
bool OfferedToControl(UINT message, MessageWord lParam)
{
    switch (message) {
    // The low word of lParam is the hit-test code: 0x02010001 gives 1 and is offered, 0x02010002
    // gives 2 and is not.
    case kWmSetCursor: return (lParam & 0xFFFF) == kHtClient;
    case kWmChar:
    case kWmDeadChar:
    case kWmMouseMove:
    case kWmLButtonDown:
    case kWmLButtonUp:
    case kWmLButtonDblClk: return true;
    default: return false;
    }
}

// A read-only stream over constant bytes.
class ConstantStream final : public ComObject<IStream> {
public:
    // Keeps a pointer and copies nothing, so the bytes must outlive the stream.
    ConstantStream(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    HRESULT Read(void* buffer, ULONG bytes, ULONG* read) override
    {
        if (!buffer && bytes) return E_POINTER;
        // Bounded by what is left: with 100 bytes in all and the position at 90, a request for 20
        // copies 10, moves the position to 100 and answers S_FALSE.
        const std::size_t count = std::min<std::size_t>(bytes, m_size - m_position);
        if (count) std::memcpy(buffer, m_data + m_position, count);
        m_position += count;
        if (read) *read = ULONG(count);
        return count == bytes ? S_OK : S_FALSE;
    }
    HRESULT Write(const void*, ULONG, ULONG*) override { return STG_E_ACCESSDENIED; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};

// Declared ahead because the parts point to the host while the host holds them by value; part
// methods that use the host are defined after its class.
class CFlashHost;

// The container's interfaces live inside the host and do not count references: only the host does.
template <class I>
class HostPart : public I {
public:
    explicit HostPart(CFlashHost* host) : m_host(host) {}
    // The constant answers mean a control's AddRef and Release calls cannot destroy a part or keep
    // the host alive. The host therefore has to detach the control before it goes.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 0; }

protected:
    CFlashHost* m_host;
};

class ClientSite final : public HostPart<IOleClientSite> {
public:
    using HostPart::HostPart;
    HRESULT QueryInterface(const IID& iid, void** out) override;
    HRESULT SaveObject() override { return E_NOTIMPL; }
    HRESULT GetMoniker(DWORD, DWORD, IUnknown**) override { return E_NOTIMPL; }
    HRESULT GetContainer(IUnknown** container) override
    {
        if (container) *container = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT ShowObject() override { return S_OK; }
    HRESULT OnShowWindow(BOOL) override { return S_OK; }
    HRESULT RequestNewObjectLayout() override { return E_NOTIMPL; }
};

class PropertyNotifySink final : public HostPart<IPropertyNotifySink> {
public:
    using HostPart::HostPart;
    // This sink has an identity of its own and does not lead to the site interfaces.
    HRESULT QueryInterface(const IID& iid, void** out) override
    {
        if (!out) return E_POINTER;
        const bool answered = iid == IUnknown::iid || iid == IPropertyNotifySink::iid;
        *out = answered ? static_cast<IPropertyNotifySink*>(this) : nullptr;
        return answered ? S_OK : E_NOINTERFACE;
    }
    HRESULT OnChanged(DISPID) override { return S_OK; }
    HRESULT OnRequestEdit(DISPID) override { return S_OK; }
};

// The events sink and the ambient properties: every call accepted and left to the control's defaults.
class IgnoringDispatch : public HostPart<IDispatch> {
public:
    using HostPart::HostPart;
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(const IID&, const char16_t**, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // The result variant is not written, so a control asking for an ambient property gets S_OK and
    // keeps whatever its variant held.
    HRESULT Invoke(DISPID, const IID&, LCID, WORD, DISPPARAMS*, VARIANT*, void*, UINT*) override { return S_OK; }
};

// Belongs to the site's identity: its QueryInterface also reaches the client site and the in-place
// site.
class AmbientDispatch final : public IgnoringDispatch {
public:
    using IgnoringDispatch::IgnoringDispatch;
    HRESULT QueryInterface(const IID& iid, void** out) override;
};

// Kept apart from the ambient dispatch because it must also answer to the control's own events
// interface, which is known only at run time.
class EventSink final : public IgnoringDispatch {
public:
    using IgnoringDispatch::IgnoringDispatch;
    HRESULT QueryInterface(const IID& iid, void** out) override;
};

// Because windowless activation is accepted, the control has no window to take input or paint on;
// it reaches the mouse, the focus and a drawing surface through this site.
class InPlaceSite final : public HostPart<IOleInPlaceSiteWindowless> {
public:
    using HostPart::HostPart;
    HRESULT QueryInterface(const IID& iid, void** out) override;
    HRESULT GetWindow(QWidget** window) override;
    HRESULT ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT CanInPlaceActivate() override { return S_OK; }
    HRESULT OnInPlaceActivate() override { return S_OK; }
    HRESULT OnUIActivate() override { return S_OK; }
    HRESULT GetWindowContext(IUnknown** frame, IUnknown** document, RECT* position, RECT* clip,
                             OLEINPLACEFRAMEINFO* frameInfo) override;
    HRESULT Scroll(SIZE) override { return S_FALSE; }
    HRESULT OnUIDeactivate(BOOL) override { return S_OK; }
    HRESULT OnInPlaceDeactivate() override { return S_OK; }
    HRESULT DiscardUndoState() override { return S_OK; }
    HRESULT DeactivateAndUndo() override { return S_OK; }
    HRESULT OnPosRectChange(const RECT*) override { return S_OK; }
    HRESULT OnInPlaceActivateEx(BOOL* noRedraw, DWORD) override
    {
        // FALSE tells the control that it has to redraw itself after activation.
        if (noRedraw) *noRedraw = FALSE;
        return S_OK;
    }
    HRESULT OnInPlaceDeactivateEx(BOOL) override { return S_OK; }
    HRESULT RequestUIActivate() override { return S_OK; }
    HRESULT CanWindowlessActivate() override { return S_OK; }
    HRESULT GetCapture() override;
    HRESULT SetCapture(BOOL capture) override;
    HRESULT GetFocus() override;
    HRESULT SetFocus(BOOL focus) override;
    HRESULT GetDC(const RECT* rect, DWORD flags, QPainter** dc) override;
    HRESULT ReleaseDC(QPainter* dc) override;
    HRESULT InvalidateRect(const RECT* rect, BOOL erase) override;
    HRESULT InvalidateRgn(const QRegion* region, BOOL erase) override;
    HRESULT ScrollRect(int, int, const RECT*, const RECT*) override { return S_OK; }
    HRESULT AdjustRect(RECT*) override { return S_OK; }
    HRESULT OnDefWindowMessage(UINT message, MessageWord wParam, MessageWord lParam, MessageWord* result) override;
};

class CFlashHost final : public Implements<IFlashHost> {
public:
    // Construction succeeds even if the control cannot be created; m_control then stays null and
    // the methods turn into no-ops or failures.
    explicit CFlashHost(QWidget* window) : m_window(window) { CreateControl(); }

    ULONG Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0) {
            // The last reference closes the control before the host goes.
            Close();
            delete this;
        }
        return left;
    }
    ULONG AddRef() override { return ++m_refs; }

    int GetTotalFrames() override
    {
        if (!m_active) return 0;
        // m_active implies a control: ActivateAt sets it only when there is one, and m_control is
        // not reset after construction. Testing the flag alone is therefore enough here and in the
        // playback methods below.
        return Call(kDispidTotalFrames, DISPATCH_PROPERTYGET).lVal;
    }
    int GetCurrentFrame() override
    {
        if (!m_active) return 0;
        return Call(kDispidCurrentFrame, DISPATCH_METHOD).lVal;
    }
    void GotoFrame(int frame) override
    {
        if (!m_active) return;
        VARIANT argument;
        argument.vt = VT_I4;
        argument.lVal = frame;
        DISPPARAMS params;
        params.rgvarg = &argument;
        params.cArgs = 1;
        Invoke(kDispidGotoFrame, DISPATCH_METHOD, params);
    }
    // A first call with a rectangle at the origin activates the control at that size: {0, 0, 640,
    // 480} gives 640 by 480. Other positions lead to the default size, and on an active control
    // ActivateAt returns at once. The rectangles are passed on in each case.
    void SetObjectRects(const RECT* position, const RECT* clip) override
    {
        if (!m_control) return;
        if (!m_active && position && position->left == 0 && position->top == 0) {
            ActivateAt(SIZE{position->right, position->bottom});
        } else {
            ActivateAt(kDefaultSize);
        }
        if (auto inPlace = m_control.as<IOleInPlaceObjectWindowless>()) inPlace->SetObjectRects(position, clip);
    }
    void LoadMovie(const char16_t* path) override
    {
        if (!m_control) return;
        // Activation comes first because it loads the built-in properties; the movie is then set
        // on a control already in its initial state.
        ActivateAt(kDefaultSize);
        // The argument only points into this string, which must live until Invoke returns. A null
        // path is sent as an empty string.
        const std::u16string movie = path ? path : u"";
        VARIANT argument;
        argument.vt = VT_BSTR;
        argument.bstrVal = movie.c_str();
        // Automation requires the new value of a property put to be a named argument with this id.
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params;
        params.rgvarg = &argument;
        params.rgdispidNamedArgs = &named;
        params.cArgs = 1;
        params.cNamedArgs = 1;
        Invoke(kDispidMovie, DISPATCH_PROPERTYPUT, params);
    }
    void LoadMovieA(const char* path) override
    {
        // Unlike LoadMovie, a null path is ignored here and does not activate the control.
        if (!path) return;
        const std::u16string wide = QString::fromLocal8Bit(path).toStdU16String();
        LoadMovie(wide.c_str());
    }
    void Play() override
    {
        if (m_active) Call(kDispidPlay, DISPATCH_METHOD);
    }
    void Stop() override
    {
        if (m_active) Call(kDispidStop, DISPATCH_METHOD);
    }
    int IsPlaying() override
    {
        if (!m_active) return 0;
        const VARIANT result = Call(kDispidIsPlaying, DISPATCH_METHOD);
        // Only the low byte is returned, so an automation TRUE, stored as -1, comes out as 255.
        // Callers should test for nonzero and not compare with 1.
        return (result.vt == VT_BOOL ? result.boolVal : result.lVal) & 0xFF;
    }
    HRESULT Draw(std::uint32_t aspect, int index, void* aspectInfo, void* targetDevice, QPainter* targetDc,
                 QPainter* drawDc, const RECT* bounds, const RECT* windowBounds, DrawContinue proceed,
                 Word proceedValue) override
    {
        auto view = ActiveView();
        if (!view) return E_FAIL;
        return view->Draw(aspect, index, aspectInfo, targetDevice, targetDc, drawDc, bounds, windowBounds, proceed,
                          proceedValue);
    }
    HRESULT Freeze(std::uint32_t aspect, int index, void* aspectInfo, std::uint32_t* freezeId) override
    {
        auto view = ActiveView();
        return view ? view->Freeze(aspect, index, aspectInfo, freezeId) : E_FAIL;
    }
    HRESULT Unfreeze(std::uint32_t freezeId) override
    {
        auto view = ActiveView();
        return view ? view->Unfreeze(freezeId) : E_FAIL;
    }
    HRESULT OnWindowMessage(int message, Word wParam, Word lParam, Word* result) override
    {
        // S_FALSE tells the window that the message was not taken and still needs its ordinary
        // handling.
        if (!m_control || !m_active || !OfferedToControl(UINT(message), lParam)) return S_FALSE;
        auto inPlace = m_control.as<IOleInPlaceObjectWindowless>();
        if (!inPlace) return S_FALSE;
        return inPlace->OnWindowMessage(UINT(message), wParam, lParam, result);
    }

    HRESULT SetOuterSite(IFlashHostSite* site) override
    {
        if (site == m_outerSite.get()) return S_OK;
        if (m_outerSite) {
            // The member is emptied before the callback, so a site that calls SetOuterSite from
            // OnHostDetached finds no site in place. The local reference keeps the old site alive
            // until the callback returns.
            ComPtr<IFlashHostSite> previous = std::move(m_outerSite);
            previous->OnHostDetached(this);
        }
        // The detached site may have set another one meanwhile: that one stays.
        if (!m_outerSite && site) {
            // Stored before the callback, so that requests made from OnHostAttached already reach
            // the new site.
            m_outerSite = ComPtr<IFlashHostSite>(site);
            site->OnHostAttached(this);
        }
        return S_OK;
    }
    void Activate() override { ActivateAt(kDefaultSize); }

    void Close() override
    {
        // A control that was never activated has nothing to undo; the host's destructor simply
        // releases it.
        if (!m_control || !m_active) return;
        // Cleared first, so that a nested Close made while the control shuts down returns at once.
        m_active = false;
        // The sinks are disconnected before deactivation, and the client site is taken away before
        // the control is closed. m_control itself is kept, so a later ActivateAt can activate it
        // again.
        if (auto points = m_control.as<IConnectionPointContainer>()) {
            Unadvise(*points, m_eventsIid, m_eventCookie);
            Unadvise(*points, IPropertyNotifySink::iid, m_notifyCookie);
        }
        if (auto inPlace = m_control.as<IOleInPlaceObject>()) inPlace->InPlaceDeactivate();
        m_control->SetClientSite(nullptr);
        m_control->Close(OLECLOSE_NOSAVE);
    }

    // The answer shared by the client site, the ambient dispatch and the in-place site.
    HRESULT QuerySite(const IID& iid, void** out)
    {
        // IUnknown gives the same pointer whichever of the three parts is asked, as COM identity
        // demands. No reference is added, because the parts do not count them.
        if (!out) return E_POINTER;
        if (iid == IUnknown::iid || iid == IOleClientSite::iid) {
            *out = static_cast<IOleClientSite*>(&m_clientSite);
        } else if (iid == IDispatch::iid) {
            *out = static_cast<IDispatch*>(&m_ambient);
        } else if (iid == IOleInPlaceSite::iid || iid == IOleInPlaceSiteEx::iid ||
                   iid == IOleInPlaceSiteWindowless::iid) {
            *out = static_cast<IOleInPlaceSiteWindowless*>(&m_inPlaceSite);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        return S_OK;
    }
    HRESULT QueryEvents(const IID& iid, void** out)
    {
        if (!out) return E_POINTER;
        // m_eventsIid is GUID_NULL when no events interface was found; the extra test keeps a
        // request for the null id from matching it.
        const bool answered = iid == IUnknown::iid || iid == IDispatch::iid || (iid == m_eventsIid && iid != GUID_NULL);
        *out = answered ? static_cast<IDispatch*>(&m_events) : nullptr;
        return answered ? S_OK : E_NOINTERFACE;
    }

    QWidget* window() const { return m_window; }
    IFlashHostSite* outerSite() const { return m_outerSite.get(); }
    bool& captured() { return m_captured; }
    bool& focused() { return m_focused; }
    // The surface the control paints on between GetDC and ReleaseDC.
    QImage& surface() { return m_surface; }
    std::unique_ptr<QPainter>& surfacePainter() { return m_surfacePainter; }

private:
    // Private, so the host can be destroyed only through Release and cannot be placed on the
    // stack.
    ~CFlashHost() override = default;

    void CreateControl()
    {
        ComPtr<IClassFactory> factory;
        if (Failed(GetClassObject(kFlashControlClass, IClassFactory::iid, factory.putVoid())) || !factory) return;
        if (Failed(factory->CreateInstance(nullptr, IOleObject::iid, m_control.putVoid()))) m_control.reset();
        // Looked up now because QueryEvents has to recognise this id when the control connects its
        // events during activation.
        if (m_control) m_eventsIid = DefaultEventsInterface();
    }

    // Asks the control directly for its default event interface and, if that gives nothing,
    // searches the class's type information. GUID_NULL means none was found.
    GUID DefaultEventsInterface() const
    {
        GUID id{};
        if (auto info2 = m_control.as<IProvideClassInfo2>())
            if (Succeeded(info2->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &id)) && id != GUID_NULL) return id;
        auto info = m_control.as<IProvideClassInfo>();
        ComPtr<ITypeInfo> classInfo;
        if (!info || Failed(info->GetClassInfo(classInfo.put())) || !classInfo) return GUID_NULL;
        TYPEATTR* classAttributes = nullptr;
        if (Failed(classInfo->GetTypeAttr(&classAttributes)) || !classAttributes) return GUID_NULL;
        // Copied out because the attributes are no longer valid once released; the guid below is
        // copied for the same reason.
        const UINT count = classAttributes->cImplTypes;
        classInfo->ReleaseTypeAttr(classAttributes);
        // The default flag is 1, source 2 and restricted 4. An entry with flags 3 is accepted; 2,
        // a source that is not the default, and 7, a restricted one, are skipped.
        constexpr int kWanted = IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE;
        for (UINT i = 0; i < count; ++i) {
            int flags = 0;
            if (Failed(classInfo->GetImplTypeFlags(i, &flags)) ||
                (flags & (kWanted | IMPLTYPEFLAG_FRESTRICTED)) != kWanted)
                continue;
            DWORD reference = 0;
            ComPtr<ITypeInfo> implemented;
            TYPEATTR* attributes = nullptr;
            if (Failed(classInfo->GetRefTypeOfImplType(i, &reference)) ||
                Failed(classInfo->GetRefTypeInfo(reference, implemented.put())) || !implemented ||
                Failed(implemented->GetTypeAttr(&attributes)) || !attributes)
                continue;
            id = attributes->guid;
            implemented->ReleaseTypeAttr(attributes);
            return id;
        }
        return GUID_NULL;
    }

    void ActivateAt(SIZE size)
    {
        // Makes activation happen once until Close clears the flag, so callers may ask for it
        // freely and a later size has no effect.
        if (!m_control || m_active) return;
        // Set before the first call into the control, so that a nested activation request returns
        // at once.
        m_active = true;
        // Quick activation hands over the site, both sinks and the ambient values in one call. The
        // cookies it returns are what Close needs to disconnect the sinks.
        if (auto quick = m_control.as<IQuickActivate>()) {
            QACONTAINER container;
            container.pClientSite = &m_clientSite;
            container.pPropertyNotifySink = &m_notifySink;
            container.pUnkEventSink = static_cast<IDispatch*>(&m_events);
            container.dwAmbientFlags = kAmbientFlags;
            container.colorFore = 0;
            container.colorBack = kBackground;
            container.dwAppearance = 1;
            container.lcid = kLocale;
            QACONTROL control;
            if (Succeeded(quick->QuickActivate(&container, &control))) {
                m_miscStatus = control.dwMiscStatus;
                m_eventCookie = control.dwEventCookie;
                m_notifyCookie = control.dwPropNotifyCookie;
            }
        }
        // The built-in properties are loaded before the extent is set and the control is
        // activated, so both act on the loaded state.
        if (auto persist = m_control.as<IPersistStreamInit>()) {
            const auto& properties = FlashBuiltInProperties();
            ComPtr<IStream> stream(new ConstantStream(properties.data(), properties.size()));
            persist->Load(stream.get());
        }
        const int dpiX = m_window->logicalDpiX();
        const int dpiY = m_window->logicalDpiY();
        // OLE extents are in hundredths of a millimetre, 2540 to the inch. At 96 dpi a height of
        // 600 pixels becomes 600 * 2540 / 96 = 15875, and the conversion below turns 15875 back
        // into 600.
        SIZE extent{MulDiv(size.cx, kHimetricPerInch, dpiX), MulDiv(size.cy, kHimetricPerInch, dpiY)};
        if (Failed(m_control->SetExtent(DVASPECT_CONTENT, &extent))) return;
        // A control that takes the extent but cannot report it back is placed at the asked size.
        RECT position{0, 0, size.cx, size.cy};
        if (Succeeded(m_control->GetExtent(DVASPECT_CONTENT, &extent)))
            position = RECT{0, 0, MulDiv(extent.cx, dpiX, kHimetricPerInch), MulDiv(extent.cy, dpiY, kHimetricPerInch)};
        // The position is in pixels again, taken from the extent the control reported, which may
        // differ from the one requested.
        m_control->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &m_clientSite, 0, m_window, &position);
    }

    VARIANT Call(DISPID id, WORD flags)
    {
        DISPPARAMS none;
        return Invoke(id, flags, none);
    }
    VARIANT Invoke(DISPID id, WORD flags, DISPPARAMS& params)
    {
        VARIANT result;
        // The dispatch call's own result is dropped: a caller sees a failure only as a variant
        // that was not filled.
        if (auto dispatch = m_control.as<IDispatch>())
            dispatch->Invoke(id, GUID_NULL, 0, flags, &params, &result, nullptr, nullptr);
        return result;
    }

    ComPtr<IViewObject> ActiveView() const
    {
        // Drawing needs an active control; the callers turn the null pointer into E_FAIL.
        if (!m_control || !m_active) return nullptr;
        return m_control.as<IViewObject>();
    }

    static void Unadvise(IConnectionPointContainer& points, const IID& iid, DWORD cookie)
    {
        ComPtr<IConnectionPoint> point;
        if (Succeeded(points.FindConnectionPoint(iid, point.put())) && point) point->Unadvise(cookie);
    }

    // Starts at zero; CreateFlashHost takes the first reference.
    std::atomic<ULONG> m_refs{0};
    ClientSite m_clientSite{this};
    PropertyNotifySink m_notifySink{this};
    EventSink m_events{this};
    AmbientDispatch m_ambient{this};
    InPlaceSite m_inPlaceSite{this};
    // Declared after the parts and so destroyed before them: the control is released while the
    // site and sinks it may still call exist.
    ComPtr<IOleObject> m_control;
    ComPtr<IFlashHostSite> m_outerSite;
    GUID m_eventsIid{};
    bool m_captured = false;
    bool m_focused = false;
    bool m_active = false;
    // Not owned. The widget must outlive the host, which uses it for activation, input and
    // repaints.
    QWidget* m_window;
    DWORD m_miscStatus = 0;
    DWORD m_eventCookie = 0;
    DWORD m_notifyCookie = 0;
    // The painter must stay declared after the image, because members are destroyed in reverse
    // order and a QPainter has to end before its paint device goes.
    QImage m_surface;
    std::unique_ptr<QPainter> m_surfacePainter;
};

HRESULT ClientSite::QueryInterface(const IID& iid, void** out) { return m_host->QuerySite(iid, out); }
HRESULT AmbientDispatch::QueryInterface(const IID& iid, void** out) { return m_host->QuerySite(iid, out); }
HRESULT InPlaceSite::QueryInterface(const IID& iid, void** out) { return m_host->QuerySite(iid, out); }
HRESULT EventSink::QueryInterface(const IID& iid, void** out) { return m_host->QueryEvents(iid, out); }

HRESULT InPlaceSite::GetWindow(QWidget** window)
{
    if (!window) return E_POINTER;
    *window = m_host->window();
    return *window ? S_OK : E_FAIL;
}

HRESULT InPlaceSite::GetWindowContext(IUnknown** frame, IUnknown** document, RECT* position, RECT* clip,
                                      OLEINPLACEFRAMEINFO* frameInfo)
{
    // There is no frame or document window to negotiate menus and toolbars with.
    if (frame) *frame = nullptr;
    if (document) *document = nullptr;
    const QRect client = m_host->window()->rect();
    // The area has the default size whatever the widget measures: a client origin of 0, 0 gives
    // {0, 0, 800, 600}.
    const RECT area{client.left(), client.top(), client.left() + kDefaultSize.cx, client.top() + kDefaultSize.cy};
    if (position) *position = area;
    if (clip) *clip = area;
    if (frameInfo) {
        // The caller fills in `cb`, so it is saved across the reset of the structure.
        const UINT size = frameInfo->cb;
        *frameInfo = OLEINPLACEFRAMEINFO{};
        frameInfo->cb = size;
    }
    return S_OK;
}

// Takes or gives up something the host holds for the control (the mouse capture, the focus).
template <class Take, class Give>
HRESULT Hold(bool& held, BOOL set, Take take, Give give)
{
    // Acts on changes only: a second request to take does nothing, and one release undoes any
    // number of them. Giving up something not held leaves the widget untouched.
    if (set && !held) {
        take();
        held = true;
    } else if (!set && held) {
        give();
        held = false;
    }
    return S_OK;
}

HRESULT InPlaceSite::GetCapture()
{
    // The outer site is asked first here and in the capture, focus and invalidation methods below;
    // the host's own flags count only without one.
    if (auto* outer = m_host->outerSite()) return outer->GetCapture();
    return m_host->captured() ? S_OK : S_FALSE;
}

HRESULT InPlaceSite::SetCapture(BOOL capture)
{
    if (auto* outer = m_host->outerSite()) return outer->SetCapture(capture);
    QWidget* window = m_host->window();
    return Hold(m_host->captured(), capture, [window] { window->grabMouse(); }, [window] { window->releaseMouse(); });
}

HRESULT InPlaceSite::GetFocus()
{
    if (auto* outer = m_host->outerSite()) return outer->GetFocus();
    return m_host->focused() ? S_OK : S_FALSE;
}

HRESULT InPlaceSite::SetFocus(BOOL focus)
{
    if (auto* outer = m_host->outerSite()) return outer->SetFocus(focus);
    QWidget* window = m_host->window();
    return Hold(m_host->focused(), focus, [window] { window->setFocus(); }, [window] { window->clearFocus(); });
}

// Painting happens only in a paint event here, so the control's device context is a surface of the
// window's size; releasing it asks the window to repaint.
HRESULT InPlaceSite::GetDC(const RECT*, DWORD, QPainter** dc)
{
    if (!dc) return E_POINTER;
    *dc = nullptr;
    // One painter at a time: a second GetDC before ReleaseDC fails. This also keeps the image from
    // being replaced while it is being painted on.
    if (m_host->surfacePainter()) return E_FAIL;
    QImage& surface = m_host->surface();
    // At least one pixel each way, because an empty widget would give a null image, on which a
    // painter cannot begin.
    const QSize size = m_host->window()->size().expandedTo(QSize(1, 1));
    // The image is replaced only when the widget's size has changed; otherwise the earlier picture
    // stays and the control paints over it.
    if (surface.size() != size) surface = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_host->surfacePainter() = std::make_unique<QPainter>(&surface);
    *dc = m_host->surfacePainter().get();
    return S_OK;
}

HRESULT InPlaceSite::ReleaseDC(QPainter* dc)
{
    // Null is rejected separately because, with no painter out, it would equal the stored pointer.
    if (!dc || dc != m_host->surfacePainter().get()) return E_INVALIDARG;
    m_host->surfacePainter().reset();
    m_host->window()->update();
    return S_OK;
}

HRESULT InPlaceSite::InvalidateRect(const RECT* rect, BOOL erase)
{
    if (auto* outer = m_host->outerSite()) return outer->InvalidateRect(rect, erase);
    // A RECT excludes its right and bottom edges while a QRect built from two points includes the
    // second one. {0, 0, 10, 10} therefore becomes the points (0, 0) and (9, 9), an area of 10 by
    // 10. A null rectangle means the whole widget.
    if (rect)
        m_host->window()->update(QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1)));
    else
        m_host->window()->update();
    return S_OK;
}

HRESULT InPlaceSite::InvalidateRgn(const QRegion* region, BOOL erase)
{
    if (auto* outer = m_host->outerSite()) return outer->InvalidateRgn(region, erase);
    if (region)
        m_host->window()->update(*region);
    else
        m_host->window()->update();
    return S_OK;
}

// The window's default procedure handles none of the control's messages: the answer is 0.
HRESULT InPlaceSite::OnDefWindowMessage(UINT, MessageWord, MessageWord, MessageWord* result)
{
    if (result) *result = 0;
    return S_OK;
}

}  // namespace

int CreateFlashHost(QWidget* window, IFlashHost** out)
{
    // Returns 1 for a missing argument and 0 otherwise. Zero does not promise a host: `*out` is
    // null if the allocation failed, so callers must check the pointer as well. A host that is
    // returned carries one reference, which the caller must release.
    if (!window || !out) return 1;
    auto* host = new (std::nothrow) CFlashHost(window);
    if (host) host->AddRef();
    *out = host;
    return 0;
}

}  // namespace player
