/*
 * Keeps one process-wide set of object addresses, with a mutex held around each lookup or change.
 */
#include "platform/ingestor/object_registry.h"

#include <mutex>
#include <unordered_set>

namespace ingestor {
namespace {

struct Registry {
    std::mutex lock;
    std::unordered_set<CStreamSource*> objects;
};

Registry& registry()
{
    // Built on the first call, so it does not depend on the order in which other static objects
    // are constructed.
    static Registry instance;
    return instance;
}

}  // namespace

void RegisterObject(CStreamSource* object)
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    r.objects.insert(object);
}

bool UnregisterObject(CStreamSource* object)
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    return r.objects.erase(object) > 0;
}

bool IsRegisteredObject(CStreamSource* object)
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    // Only the address is compared; the object behind it is not read.
    return r.objects.count(object) > 0;
}

}  // namespace ingestor
