/*
 * Turns engine callbacks that carry no context into Qt events for the right page. A pair of
 * functions is compiled for each slot, and the slot number built into them indexes a shared table
 * of pages. One mutex guards binding, release and posting, so these may happen on different
 * threads.
 */
#include "camera/page_callbacks.h"

#include "camera/page_messages.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>

#include <array>
#include <utility>

namespace pagecallbacks {

namespace {

struct Table {
    QMutex mutex;
    std::array<QObject*, kSlots> pages{};
};

Table& TheTable()
{
    static Table table;
    return table;
}

// Posts the event to the page of the slot, under the lock that Release takes.
template <class MakeEvent>
void PostToSlot(int slot, MakeEvent makeEvent)
{
    Table& table = TheTable();
    QMutexLocker lock(&table.mutex);
    // The event is made only if the slot has a page. postEvent takes ownership and merely queues
    // it, so the page handles it in its own thread, after the callback.
    if (QObject* page = table.pages[slot]) QCoreApplication::postEvent(page, makeEvent());
}

template <int Slot>
std::int32_t StillImage(const std::uint8_t* image, std::uint32_t length)
{
    PostToSlot(Slot, [&] { return new StillImageEvent(image, length); });
    return 0;
}

template <int Slot>
std::int32_t EngineEvent(std::int32_t event, std::uintptr_t, std::uintptr_t, std::uintptr_t, std::uintptr_t)
{
    if (event == shutterbox::kEventDeviceLost)
        PostToSlot(Slot, [] { return new QEvent(pagemessage::Type(pagemessage::kDeviceLost)); });
    return 0;
}

// Expands 0 to kSlots - 1 into one pair each. Entry n holds the functions compiled for slot n,
// which Acquire relies on.
template <std::size_t... Slot>
constexpr auto MakeCallbacks(std::index_sequence<Slot...>)
{
    return std::array<std::pair<shutterbox::StillImageCallback, shutterbox::EngineEventCallback>, kSlots>{
        std::pair{&StillImage<int(Slot)>, &EngineEvent<int(Slot)>}...};
}

constexpr auto kCallbacks = MakeCallbacks(std::make_index_sequence<kSlots>{});

}  // namespace

Callbacks Acquire(QObject* page)
{
    Table& table = TheTable();
    QMutexLocker lock(&table.mutex);
    for (int slot = 0; slot < kSlots; ++slot) {
        if (table.pages[slot]) continue;
        table.pages[slot] = page;
        return {slot, kCallbacks[slot].first, kCallbacks[slot].second};
    }
    return {};
}

void Release(int slot)
{
    // Also accepts the -1 of an Acquire that found no free slot.
    if (slot < 0 || slot >= kSlots) return;
    Table& table = TheTable();
    QMutexLocker lock(&table.mutex);
    table.pages[slot] = nullptr;
}

}  // namespace pagecallbacks
