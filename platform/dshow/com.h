// The object model of the graph layer: interface ids, reference counting and interface queries,
// written once. An interface is a struct of pure virtual functions with a static `iid` and a
// `BaseInterface` it extends; an object lists the interfaces it implements in ComObject<...>.
#pragma once

#include "platform/win/guid.h"
#include "platform/win/types.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <utility>

namespace dshow {

using win::GUID;
using win::HRESULT;
using CLSID = win::GUID;
using IID = win::GUID;
using win::BOOL;
using win::BYTE;
using win::DWORD;
using win::LONG;
using win::WORD;
using ULONG = std::uint32_t;
using LONG_PTR = std::intptr_t;
#ifndef FALSE
inline constexpr BOOL FALSE = 0;
#endif
#ifndef TRUE
inline constexpr BOOL TRUE = 1;
#endif

// Times inside graphs: 100-nanosecond units.
using REFERENCE_TIME = std::int64_t;
inline constexpr REFERENCE_TIME kUnitsPerSecond = 10'000'000;
inline constexpr REFERENCE_TIME kUnitsPerMillisecond = 10'000;

using win::E_ABORT;
using win::E_FAIL;
using win::E_INVALIDARG;
using win::E_NOINTERFACE;
using win::E_NOTIMPL;
using win::E_OUTOFMEMORY;
using win::E_POINTER;
using win::E_ACCESSDENIED;
using win::E_UNEXPECTED;
using win::REGDB_E_CLASSNOTREG;
using win::Failed;
using win::S_FALSE;
using win::S_OK;
using win::Succeeded;

// Results of the graph layer, with the values the platform documents.
inline constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
inline constexpr HRESULT VFW_S_NO_MORE_ITEMS = 0x00040103;
inline constexpr HRESULT VFW_S_DUPLICATE_NAME = 0x0004022D;
inline constexpr HRESULT VFW_S_STATE_INTERMEDIATE = 0x00040237;
inline constexpr HRESULT VFW_S_PARTIAL_RENDER = 0x00040242;
inline constexpr HRESULT VFW_E_INVALIDMEDIATYPE = static_cast<HRESULT>(0x80040200u);
inline constexpr HRESULT VFW_E_NOT_CONNECTED = static_cast<HRESULT>(0x80040209u);
inline constexpr HRESULT VFW_E_NO_ALLOCATOR = static_cast<HRESULT>(0x8004020Au);
inline constexpr HRESULT VFW_E_NOT_COMMITTED = static_cast<HRESULT>(0x80040211u);
inline constexpr HRESULT VFW_E_SIZENOTSET = static_cast<HRESULT>(0x80040212u);
inline constexpr HRESULT VFW_E_ALREADY_CONNECTED = static_cast<HRESULT>(0x80040204u);
inline constexpr HRESULT VFW_E_NO_ACCEPTABLE_TYPES = static_cast<HRESULT>(0x80040207u);
inline constexpr HRESULT VFW_E_INVALID_DIRECTION = static_cast<HRESULT>(0x80040208u);
inline constexpr HRESULT VFW_E_NOT_FOUND = static_cast<HRESULT>(0x80040216u);
inline constexpr HRESULT VFW_E_CANNOT_CONNECT = static_cast<HRESULT>(0x80040217u);
inline constexpr HRESULT VFW_E_CANNOT_RENDER = static_cast<HRESULT>(0x80040218u);
inline constexpr HRESULT VFW_E_WRONG_STATE = static_cast<HRESULT>(0x80040227u);
inline constexpr HRESULT VFW_E_TYPE_NOT_ACCEPTED = static_cast<HRESULT>(0x8004022Au);
inline constexpr HRESULT VFW_E_NOT_STOPPED = static_cast<HRESULT>(0x80040224u);
inline constexpr HRESULT VFW_E_NOT_IN_GRAPH = static_cast<HRESULT>(0x8004025Fu);
inline constexpr HRESULT VFW_E_UNSUPPORTED_STREAM = static_cast<HRESULT>(0x80040265u);

namespace detail {

consteval unsigned HexDigit(char c)
{
    if (c >= '0' && c <= '9') return unsigned(c - '0');
    if (c >= 'a' && c <= 'f') return unsigned(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return unsigned(c - 'A' + 10);
    throw "not a hexadecimal digit";
}

consteval std::uint64_t HexField(const char* text, int first, int digits)
{
    std::uint64_t value = 0;
    for (int i = 0; i < digits; ++i) value = (value << 4) | HexDigit(text[first + i]);
    return value;
}

}  // namespace detail

// A GUID from its text "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", checked while compiling.
consteval GUID Guid(const char (&text)[37])
{
    if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') throw "malformed GUID";
    GUID g;
    g.Data1 = std::uint32_t(detail::HexField(text, 0, 8));
    g.Data2 = std::uint16_t(detail::HexField(text, 9, 4));
    g.Data3 = std::uint16_t(detail::HexField(text, 14, 4));
    g.Data4[0] = std::uint8_t(detail::HexField(text, 19, 2));
    g.Data4[1] = std::uint8_t(detail::HexField(text, 21, 2));
    for (int i = 0; i < 6; ++i) g.Data4[2 + i] = std::uint8_t(detail::HexField(text, 24 + 2 * i, 2));
    return g;
}

inline constexpr GUID GUID_NULL{};

struct IUnknown {
    static constexpr IID iid = Guid("00000000-0000-0000-C000-000000000046");
    virtual HRESULT QueryInterface(const IID& iid, void** out) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

// True when an object offering interface I answers a query for `iid`: I's own id or the id of an
// interface it extends.
template <class I>
constexpr bool InterfaceAnswers(const IID& iid)
{
    if constexpr (std::is_same_v<I, IUnknown>) {
        return false;
    } else {
        return iid == I::iid || InterfaceAnswers<typename I::BaseInterface>(iid);
    }
}

namespace detail {

// The first of the interfaces I, More... of `self` that answers `iid`, or null.
template <class Object, class I, class... More>
void* FindAmong(Object* self, const IID& iid)
{
    if (InterfaceAnswers<I>(iid)) return static_cast<I*>(self);
    if constexpr (sizeof...(More) > 0) {
        return FindAmong<Object, More...>(self, iid);
    } else {
        return nullptr;
    }
}

}  // namespace detail

// An owning interface pointer.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    ComPtr(T* p) : m_p(p)
    {
        if (m_p) m_p->AddRef();
    }
    ComPtr(const ComPtr& other) : ComPtr(other.m_p) {}
    ComPtr(ComPtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    ComPtr(const ComPtr<U>& other) : ComPtr(static_cast<T*>(other.get()))
    {
    }
    ~ComPtr() { reset(); }
    ComPtr& operator=(ComPtr other) noexcept
    {
        std::swap(m_p, other.m_p);
        return *this;
    }

    // Takes over a reference that the caller already holds.
    static ComPtr adopt(T* p)
    {
        ComPtr c;
        c.m_p = p;
        return c;
    }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }

    void reset()
    {
        if (T* p = std::exchange(m_p, nullptr)) p->Release();
    }
    // Gives up the reference to the caller.
    T* detach() { return std::exchange(m_p, nullptr); }
    // The address to receive a new reference through an out-parameter.
    T** put()
    {
        reset();
        return &m_p;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }
    // Hands a new reference to an out-parameter; E_POINTER for a null one.
    HRESULT copyTo(T** out) const
    {
        if (!out) return E_POINTER;
        *out = m_p;
        if (m_p) m_p->AddRef();
        return S_OK;
    }

    // The object's interface U, or null when it has none.
    template <class U>
    ComPtr<U> as() const
    {
        ComPtr<U> result;
        if (m_p) m_p->QueryInterface(U::iid, result.putVoid());
        return result;
    }

    friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.m_p == b.m_p; }
    friend bool operator==(const ComPtr& a, const T* b) { return a.m_p == b; }

private:
    T* m_p = nullptr;
};

// The interface U of any object, or null.
template <class U, class T>
ComPtr<U> QueryAs(T* object)
{
    ComPtr<U> result;
    if (object) object->QueryInterface(U::iid, result.putVoid());
    return result;
}

// QueryInterface over the listed interfaces; a class extends the list by overriding FindInterface.
// Reference counting is the derived class's.
template <class First, class... Rest>
class Implements : public First, public Rest... {
public:
    HRESULT QueryInterface(const IID& iid, void** out) override
    {
        if (!out) return E_POINTER;
        *out = FindInterface(iid);
        if (!*out) return E_NOINTERFACE;
        static_cast<First*>(this)->AddRef();
        return S_OK;
    }

protected:
    Implements() = default;
    virtual ~Implements() = default;

    virtual void* FindInterface(const IID& iid)
    {
        if (iid == IUnknown::iid) return static_cast<IUnknown*>(static_cast<First*>(this));
        return detail::FindAmong<Implements, First, Rest...>(this, iid);
    }
};

// An object with its own thread-safe reference count; it deletes itself at zero.
template <class... Interfaces>
class ComObject : public Implements<Interfaces...> {
public:
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0) delete this;
        return left;
    }

protected:
    ComObject() = default;

private:
    std::atomic<ULONG> m_refs{0};
};

// Adds interfaces to an object class: queries for them answer this object, counting goes to Base.
template <class Base, class... More>
class Extends : public Base, public More... {
public:
    using Base::Base;
    HRESULT QueryInterface(const IID& iid, void** out) override { return Base::QueryInterface(iid, out); }
    ULONG AddRef() override { return Base::AddRef(); }
    ULONG Release() override { return Base::Release(); }

protected:
    void* FindInterface(const IID& iid) override
    {
        if (void* found = detail::FindAmong<Extends, More...>(this, iid)) return found;
        return Base::FindInterface(iid);
    }
};

// A new object of class T held by a ComPtr to T.
template <class T, class... Args>
ComPtr<T> MakeObject(Args&&... args)
{
    return ComPtr<T>(new T(std::forward<Args>(args)...));
}

// The task allocator's blocks, freed by whoever receives them.
inline void* CoTaskMemAlloc(std::size_t bytes) { return std::malloc(bytes == 0 ? 1 : bytes); }
inline void CoTaskMemFree(void* block) { std::free(block); }

}  // namespace dshow
