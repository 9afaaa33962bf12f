// The container and control interfaces of embedded controls: what a container hands a control
// (client site, in-place site, property-notification sink, dispatch sinks) and what it asks of a
// control (object, in-place object, view, dispatch, quick activation, persistence, connection
// points, class information). Only the operations this system calls or answers are declared.
#pragma once

#include "platform/dshow/com.h"

#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <cstdint>

namespace dshow {

using win::RECT;
using win::SIZE;
using win::UINT;
using DISPID = std::int32_t;
using LCID = DWORD;
using OLE_COLOR = DWORD;
// A window message's parameters and result.
using MessageWord = std::intptr_t;

// The fields of a dispatch argument and result that controls exchange with their container.
enum VarType : WORD { VT_EMPTY = 0, VT_I4 = 3, VT_BSTR = 8, VT_BOOL = 11 };
// `vt` says which member counts. The members don't share storage, and bstrVal is a bare pointer
// that this struct never frees.
struct VARIANT {
    WORD vt = VT_EMPTY;
    LONG lVal = 0;
    std::int16_t boolVal = 0;  // -1 true, 0 false
    const char16_t* bstrVal = nullptr;
};

// Arguments stand in reverse: for f(a, b), rgvarg[0] is b and rgvarg[1] is a. Named ones come
// first, with their ids in rgdispidNamedArgs.
struct DISPPARAMS {
    VARIANT* rgvarg = nullptr;
    DISPID* rgdispidNamedArgs = nullptr;
    UINT cArgs = 0;
    UINT cNamedArgs = 0;
};

inline constexpr WORD DISPATCH_METHOD = 1;
inline constexpr WORD DISPATCH_PROPERTYGET = 2;
inline constexpr WORD DISPATCH_PROPERTYPUT = 4;
// A property put passes its new value as a named argument with this id, so cNamedArgs is 1 even
// when the property takes no index.
inline constexpr DISPID DISPID_PROPERTYPUT = -3;

struct ITypeInfo;

struct IDispatch : IUnknown {
    static constexpr IID iid = Guid("00020400-0000-0000-C000-000000000046");
    using BaseInterface = IUnknown;
    virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
    virtual HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) = 0;
    // names[0] is the member and any further names are its parameters; `ids` gets one entry for
    // each of the `count` names.
    virtual HRESULT GetIDsOfNames(const IID& iid, const char16_t** names, UINT count, LCID locale, DISPID* ids) = 0;
    // `exception` and `argumentError` may be null; this layer passes no exception record.
    virtual HRESULT Invoke(DISPID id, const IID& iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                           void* exception, UINT* argumentError) = 0;
};

// Type information: a class's implemented interfaces and their flags.
struct TYPEATTR {
    GUID guid{};
    // Bounds the index for GetRefTypeOfImplType and GetImplTypeFlags: a value of 2 allows 0 and 1.
    WORD cImplTypes = 0;
};
// Bits that combine: a class's default event interface carries FDEFAULT and FSOURCE, 1 | 2 = 3.
inline constexpr int IMPLTYPEFLAG_FDEFAULT = 1;
inline constexpr int IMPLTYPEFLAG_FSOURCE = 2;
inline constexpr int IMPLTYPEFLAG_FRESTRICTED = 4;

struct ITypeInfo : IUnknown {
    static constexpr IID iid = Guid("00020401-0000-0000-C000-000000000046");
    using BaseInterface = IUnknown;
    // The record stays the type information's own and must go back through ReleaseTypeAttr on the
    // same object.
    virtual HRESULT GetTypeAttr(TYPEATTR** attributes) = 0;
    virtual void ReleaseTypeAttr(TYPEATTR* attributes) = 0;
    // `reference` is only a handle; GetRefTypeInfo on the same object turns it into the
    // interface's type information.
    virtual HRESULT GetRefTypeOfImplType(UINT index, DWORD* reference) = 0;
    virtual HRESULT GetImplTypeFlags(UINT index, int* flags) = 0;
    virtual HRESULT GetRefTypeInfo(DWORD reference, ITypeInfo** info) = 0;
};

struct IProvideClassInfo : IUnknown {
    static constexpr IID iid = Guid("B196B283-BAB4-101A-B69C-00AA00341D07");
    using BaseInterface = IUnknown;
    virtual HRESULT GetClassInfo(ITypeInfo** info) = 0;
};

// Asks GetGUID for the default event interface's id directly, sparing the walk over the class's
// implemented types.
inline constexpr DWORD GUIDKIND_DEFAULT_SOURCE_DISP_IID = 1;
struct IProvideClassInfo2 : IProvideClassInfo {
    static constexpr IID iid = Guid("A6BC3AC0-DBAA-11CE-9DE3-00AA004BB851");
    using BaseInterface = IProvideClassInfo;
    virtual HRESULT GetGUID(DWORD kind, GUID* guid) = 0;
};

// A read-only or read-write byte stream.
struct IStream : IUnknown {
    static constexpr IID iid = Guid("0000000C-0000-0000-C000-000000000046");
    using BaseInterface = IUnknown;
    // May deliver fewer bytes than asked near the end of the stream, so go by `read`, not by the
    // result alone.
    virtual HRESULT Read(void* buffer, ULONG bytes, ULONG* read) = 0;
    virtual HRESULT Write(const void* buffer, ULONG bytes, ULONG* written) = 0;
};
inline constexpr HRESULT STG_E_ACCESSDENIED = static_cast<HRESULT>(0x80030005u);

// A new control gets one of the two calls, Load with saved state or InitNew without it, not both.
struct IPersistStreamInit : IUnknown {
    static constexpr IID iid = Guid("7FD52380-4E07-101B-AE2D-08002B2EC713");
    using BaseInterface = IUnknown;
    virtual HRESULT Load(IStream* stream) = 0;
    virtual HRESULT InitNew() = 0;
};

struct IOleClientSite : IUnknown {
    static constexpr IID iid = Guid("00000118-0000-0000-C000-000000000046");
    using BaseInterface = IUnknown;
    virtual HRESULT SaveObject() = 0;
    virtual HRESULT GetMoniker(DWORD assign, DWORD which, IUnknown** moniker) = 0;
    virtual HRESULT GetContainer(IUnknown** container) = 0;
    virtual HRESULT ShowObject() = 0;
    virtual HRESULT OnShowWindow(BOOL show) = 0;
    virtual HRESULT RequestNewObjectLayout() = 0;
};

struct IPropertyNotifySink : IUnknown {
    static constexpr IID iid = Guid("9BFBBC02-EFF1-101A-84ED-00AA00341D07");
    using BaseInterface = IUnknown;
    virtual HRESULT OnChanged(DISPID id) = 0;
    // Asked before a change, whereas OnChanged comes after it; S_FALSE forbids the change.
    virtual HRESULT OnRequestEdit(DISPID id) = 0;
};

struct IOleWindow : IUnknown {
    static constexpr IID iid = Guid("00000114-0000-0000-C000-000000000046");
    using BaseInterface = IUnknown;
    // A control that is active without a window of its own has none to give and answers with a
    // failure.
    virtual HRESULT GetWindow(QWidget** window) = 0;
    virtual HRESULT ContextSensitiveHelp(BOOL enter) = 0;
};

struct OLEINPLACEFRAMEINFO {
    UINT cb = sizeof(OLEINPLACEFRAMEINFO);
    BOOL fMDIApp = FALSE;
    QWidget* hwndFrame = nullptr;
    void* haccel = nullptr;
    UINT cAccelEntries = 0;
};

struct IOleInPlaceSite : IOleWindow {
    static constexpr IID iid = Guid("00000119-0000-0000-C000-000000000046");
    using BaseInterface = IOleWindow;
    // S_FALSE refuses, though it passes as success. A control that goes on calls
    // OnInPlaceActivate, then OnUIActivate if it takes the user interface, and undoes them in
    // reverse order.
    virtual HRESULT CanInPlaceActivate() = 0;
    virtual HRESULT OnInPlaceActivate() = 0;
    virtual HRESULT OnUIActivate() = 0;
    // `frame` and `document` receive the in-place frame and document window, or null.
    virtual HRESULT GetWindowContext(IUnknown** frame, IUnknown** document, RECT* position, RECT* clip,
                                     OLEINPLACEFRAMEINFO* frameInfo) = 0;
    virtual HRESULT Scroll(SIZE extent) = 0;
    virtual HRESULT OnUIDeactivate(BOOL undoable) = 0;
    virtual HRESULT OnInPlaceDeactivate() = 0;
    virtual HRESULT DiscardUndoState() = 0;
    virtual HRESULT DeactivateAndUndo() = 0;
    // The control only asks here; it moves when the container answers with
    // IOleInPlaceObject::SetObjectRects.
    virtual HRESULT OnPosRectChange(const RECT* position) = 0;
};

struct IOleInPlaceSiteEx : IOleInPlaceSite {
    static constexpr IID iid = Guid("9C2CAD80-3424-11CF-B670-00AA004CD6D8");
    using BaseInterface = IOleInPlaceSite;
    virtual HRESULT OnInPlaceActivateEx(BOOL* noRedraw, DWORD flags) = 0;
    virtual HRESULT OnInPlaceDeactivateEx(BOOL noRedraw) = 0;
    virtual HRESULT RequestUIActivate() = 0;
};

struct IOleInPlaceSiteWindowless : IOleInPlaceSiteEx {
    static constexpr IID iid = Guid("922EADA0-3424-11CF-B670-00AA004CD6D8");
    using BaseInterface = IOleInPlaceSiteEx;
    virtual HRESULT CanWindowlessActivate() = 0;
    // The container's window is the one that really has capture and focus, so a windowless control
    // asks here: S_OK means the control holds it, S_FALSE that it does not.
    virtual HRESULT GetCapture() = 0;
    virtual HRESULT SetCapture(BOOL capture) = 0;
    virtual HRESULT GetFocus() = 0;
    virtual HRESULT SetFocus(BOOL focus) = 0;
    // The device context is a painter on the window's surface, valid until ReleaseDC.
    virtual HRESULT GetDC(const RECT* rect, DWORD flags, QPainter** dc) = 0;
    virtual HRESULT ReleaseDC(QPainter* dc) = 0;
    virtual HRESULT InvalidateRect(const RECT* rect, BOOL erase) = 0;
    virtual HRESULT InvalidateRgn(const QRegion* region, BOOL erase) = 0;
    virtual HRESULT ScrollRect(int dx, int dy, const RECT* scroll, const RECT* clip) = 0;
    virtual HRESULT AdjustRect(RECT* rect) = 0;
    // S_FALSE says that the message was not handled, so `result` carries no answer.
    virtual HRESULT OnDefWindowMessage(UINT message, MessageWord wParam, MessageWord lParam, MessageWord* result) = 0;
};

inline constexpr DWORD DVASPECT_CONTENT = 1;
// Predefined verbs are zero or negative, leaving positive numbers to each control's own verbs.
inline constexpr LONG OLEIVERB_INPLACEACTIVATE = -5;
inline constexpr DWORD OLECLOSE_NOSAVE = 1;

// The id is the Windows one, but methods are left out and windows are QWidget pointers, so the
// virtual table doesn't match: a binary Windows control can't be called through this declaration.
struct IOleObject : IUnknown {
    static constexpr IID iid = Guid("00000112-0000-0000-C000-000000000046");
    using BaseInterface = IUnknown;
    virtual HRESULT SetClientSite(IOleClientSite* site) = 0;
    virtual HRESULT Close(DWORD saveOption) = 0;
    // `message` is the message that started the verb, or null.
    virtual HRESULT DoVerb(LONG verb, const void* message, IOleClientSite* site, LONG index, QWidget* parent,
                           const RECT* position) = 0;
    // OLE measures extents in hundredths of a millimetre, not pixels: 96 pixels at 96 dpi are 25.4
    // mm, or 2540.
    virtual HRESULT SetExtent(DWORD aspect, SIZE* extent) = 0;
    virtual HRESULT GetExtent(DWORD aspect, SIZE* extent) = 0;
};

struct IOleInPlaceObject : IOleWindow {
    static constexpr IID iid = Guid("00000113-0000-0000-C000-000000000046");
    using BaseInterface = IOleWindow;
    virtual HRESULT InPlaceDeactivate() = 0;
    virtual HRESULT UIDeactivate() = 0;
    virtual HRESULT SetObjectRects(const RECT* position, const RECT* clip) = 0;
    virtual HRESULT ReactivateAndUndo() = 0;
};

struct IOleInPlaceObjectWindowless : IOleInPlaceObject {
    static constexpr IID iid = Guid("1C2056CC-5EF4-101B-8BC8-00AA003E3B29");
    using BaseInterface = IOleInPlaceObject;
    // Brings a windowless control its input, since the container's window is the one that receives
    // the messages. S_FALSE leaves the message to the container's default handling.
    virtual HRESULT OnWindowMessage(UINT message, MessageWord wParam, MessageWord lParam, MessageWord* result) = 0;
    virtual HRESULT GetDropTarget(IUnknown** target) = 0;
};

// Continues a long drawing while it answers nonzero.
using ViewContinue = int (*)(MessageWord value);

struct IViewObject : IUnknown {
    static constexpr IID iid = Guid("0000010D-0000-0000-C000-000000000046");
    using BaseInterface = IUnknown;
    // `proceed` may be null; otherwise the control calls it now and then while drawing, handing
    // back proceedValue unchanged.
    virtual HRESULT Draw(DWORD aspect, LONG index, void* aspectInfo, void* targetDevice, QPainter* targetDc,
                         QPainter* drawDc, const RECT* bounds, const RECT* windowBounds, ViewContinue proceed,
                         MessageWord proceedValue) = 0;
    // Keep freezeId: Unfreeze needs it to lift this particular freeze.
    virtual HRESULT Freeze(DWORD aspect, LONG index, void* aspectInfo, DWORD* freezeId) = 0;
    virtual HRESULT Unfreeze(DWORD freezeId) = 0;
};

// Quick activation: the container's record in, the control's answers out.
inline constexpr DWORD QACONTAINER_SHOWHATCHING = 0x1;
inline constexpr DWORD QACONTAINER_SHOWGRABHANDLES = 0x2;
// These bits are joined in dwAmbientFlags: user mode with mnemonics is 0x4 | 0x80 = 0x84. Without
// this bit the container is in design mode.
inline constexpr DWORD QACONTAINER_USERMODE = 0x4;
inline constexpr DWORD QACONTAINER_DISPLAYASDEFAULT = 0x8;
inline constexpr DWORD QACONTAINER_UIDEAD = 0x10;
inline constexpr DWORD QACONTAINER_AUTOCLIP = 0x20;
inline constexpr DWORD QACONTAINER_MESSAGEREFLECT = 0x40;
inline constexpr DWORD QACONTAINER_SUPPORTSMNEMONICS = 0x80;

// The interface pointers are borrowed from the container: a control that keeps one past
// QuickActivate must AddRef it.
struct QACONTAINER {
    ULONG cbSize = sizeof(QACONTAINER);
    IOleClientSite* pClientSite = nullptr;
    IUnknown* pAdviseSink = nullptr;
    IPropertyNotifySink* pPropertyNotifySink = nullptr;
    IUnknown* pUnkEventSink = nullptr;
    DWORD dwAmbientFlags = 0;
    // The byte order is 0x00BBGGRR, so 0x000000FF is red; a top byte of 0x80 makes the low bits a
    // system colour index instead.
    OLE_COLOR colorFore = 0;
    OLE_COLOR colorBack = 0;
    IUnknown* pFont = nullptr;
    IUnknown* pUndoMgr = nullptr;
    DWORD dwAppearance = 0;
    LONG lcid = 0;
    void* hpal = nullptr;
    IUnknown* pBindHost = nullptr;
    IUnknown* pOleControlSite = nullptr;
    IUnknown* pServiceProvider = nullptr;
};

struct QACONTROL {
    ULONG cbSize = sizeof(QACONTROL);
    DWORD dwMiscStatus = 0;
    DWORD dwViewStatus = 0;
    // This cookie and the next belong to the sinks given in pUnkEventSink and pPropertyNotifySink;
    // the container later passes them to Unadvise, just like cookies from Advise.
    DWORD dwEventCookie = 0;
    DWORD dwPropNotifyCookie = 0;
    DWORD dwPointerActivationPolicy = 0;
};

struct IQuickActivate : IUnknown {
    static constexpr IID iid = Guid("CF51ED10-62FE-11CF-BF86-00A0C9034836");
    using BaseInterface = IUnknown;
    // One call stands in for SetClientSite and the separate Advise calls. It loads no saved state,
    // so Load or InitNew still has to follow.
    virtual HRESULT QuickActivate(QACONTAINER* container, QACONTROL* control) = 0;
};

struct IConnectionPoint : IUnknown {
    static constexpr IID iid = Guid("B196B286-BAB4-101A-B69C-00AA00341D07");
    using BaseInterface = IUnknown;
    // The connection point holds a reference to `sink` until Unadvise gets the cookie back;
    // skipping that can keep control and container alive through each other.
    virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
    virtual HRESULT Unadvise(DWORD cookie) = 0;
};

struct IConnectionPointContainer : IUnknown {
    static constexpr IID iid = Guid("B196B284-BAB4-101A-B69C-00AA00341D07");
    using BaseInterface = IUnknown;
    // `iid` names an interface the control calls out on, not one it implements.
    virtual HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** point) = 0;
};

}  // namespace dshow
