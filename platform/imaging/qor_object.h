// Counted objects of the imaging platform. Whoever creates or copies an object owns one reference
// and releases it; the object is deleted with its last reference.
#pragma once

#include "platform/imaging/qor_types.h"

#include <atomic>
#include <utility>

namespace Canvora {

class QorObject {
public:
    QorObject(const QorObject&) = delete;
    QorObject& operator=(const QorObject&) = delete;

    QorType type() const { return m_type; }
    void Retain() { m_references.fetch_add(1, std::memory_order_relaxed); }
    void Release();

protected:
    explicit QorObject(QorType type) : m_type(type) {}
    virtual ~QorObject() = default;

private:
    friend QorObject* Qor0CopyObject(const QorObject* object);
    // A new object equal to this one, or null for types that cannot be copied.
    virtual QorObject* Clone() const { return nullptr; }

    const QorType m_type;
    std::atomic<int> m_references{1};
};

// A new object of the given type code, or null for an unknown code.
QorObject* Qor0CreateObj(std::uint32_t type);
void Qor0Retain(QorObject* object);
// Null is ignored.
void Qor0Release(QorObject* object);
// A copy with one reference, or null.
QorObject* Qor0CopyObject(const QorObject* object);

// The object as T when its type code says it is one, else null.
template <class T>
T* QorCast(QorObject* object)
{
    return object && object->type() == T::kType ? static_cast<T*>(object) : nullptr;
}

// Holds one reference and releases it when it goes, for code that must release on every path.
template <class T>
class QorRef {
public:
    QorRef() = default;
    explicit QorRef(T* adopted) : m_object(adopted) {}
    QorRef(const QorRef&) = delete;
    QorRef& operator=(const QorRef&) = delete;
    QorRef(QorRef&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    QorRef& operator=(QorRef&& other) noexcept
    {
        reset(std::exchange(other.m_object, nullptr));
        return *this;
    }
    ~QorRef() { reset(); }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    // Hands the reference to the caller.
    T* release() { return std::exchange(m_object, nullptr); }
    void reset(T* adopted = nullptr)
    {
        if (m_object) m_object->Release();
        m_object = adopted;
    }

private:
    T* m_object = nullptr;
};

}  // namespace Canvora
