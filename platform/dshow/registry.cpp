/*
 * Finds filter classes by id, by media type or by category, and makes objects from them. Classes
 * come from two sources: a list in memory, filled by the built-in filters and by add, and entries
 * in the key store that name a module to load. The list is consulted first, and a hidden id blocks
 * both sources. One mutex guards the list and the hidden ids; it is not recursive, so key store
 * reads and calls to other locking methods happen after it is released. Module entries are read
 * afresh at each lookup, and their library is loaded when a filter is made.
 */
#include "platform/dshow/registry.h"

#include "platform/dshow/capture_graph_builder.h"
#include "platform/dshow/device_enumerator.h"
#include "platform/dshow/filter_graph.h"
#include "platform/modules/modules.h"
#include "platform/registry/registry.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <map>

namespace dshow {
namespace {

using GetClassObject = HRESULT (*)(const CLSID& clsid, const IID& iid, void** out);

// Both paths are made canonical, which resolves links and ".." and yields an empty string for a
// path that does not exist. The added slash keeps a sibling out: "/app/lib2/x.so" does not start
// with "/app/lib/".
bool InsideLibraryFolder(const QString& path)
{
    // A relative path would depend on the current directory of the process.
    if (!QFileInfo(path).isAbsolute()) return false;
    const QString folder = QDir(modules::LibraryFolder()).canonicalPath();
    const QString file = QFileInfo(path).canonicalFilePath();
    return !folder.isEmpty() && !file.isEmpty() && file.startsWith(folder + QLatin1Char('/'));
}

// Filter modules stay loaded once loaded: their objects may live anywhere.
GetClassObject ModuleEntry(const QString& path)
{
    // Guards the map, and also keeps two threads from loading the same path twice.
    static std::mutex mutex;
    static std::map<QString, modules::Library> loaded;
    std::lock_guard lock(mutex);
    auto it = loaded.find(path);
    if (it == loaded.end()) {
        modules::Library library = modules::LoadByPath(path);
        // A failed load is not remembered, so the next request tries again.
        if (!library) return nullptr;
        it = loaded.emplace(path, library).first;
    }
    return it->second.function<GetClassObject>("DllGetClassObject");
}

// Checks the folder again at creation, because the path comes from the key store and may have
// changed since registration. Null results from a path outside the folder, a failed load, a
// missing entry point or a factory that fails.
ComPtr<IBaseFilter> CreateFromModule(const QString& path, const CLSID& clsid)
{
    if (!InsideLibraryFolder(path)) return nullptr;
    const GetClassObject entry = ModuleEntry(path);
    ComPtr<IClassFactory> factory;
    if (!entry || Failed(entry(clsid, IClassFactory::iid, factory.putVoid())) || !factory) return nullptr;
    ComPtr<IBaseFilter> filter;
    factory->CreateInstance(nullptr, IBaseFilter::iid, filter.putVoid());
    return filter;
}

QString CategoryKey(const GUID& category)
{
    return ClassKey(category) + QStringLiteral("\\Instance");
}

// Rebuilds a class from its key; without a module path there is no class. Input types are not
// stored there, so they stay empty.
std::optional<FilterClass> ModuleClass(const CLSID& clsid)
{
    const QString key = ClassKey(clsid);
    const std::optional<QString> path = registry::ReadString(key + QStringLiteral("\\InprocServer32"), QString());
    if (!path || path->isEmpty()) return std::nullopt;
    FilterClass filterClass;
    filterClass.clsid = clsid;
    filterClass.name = registry::ReadString(key, QString(), QString());
    filterClass.merit = DWORD(registry::ReadInt(key, QStringLiteral("Merit"), MERIT_DO_NOT_USE));
    // The list is comma-separated, as RegisterFilterModuleClass writes it; text that does not
    // parse as a GUID is skipped.
    for (const QString& text : registry::ReadString(key, QStringLiteral("Categories"), QString()).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const std::optional<GUID> category = GUID::parse(text.toStdString())) filterClass.categories.push_back(*category);
    // The path is copied into the function, which may outlive this call. Nothing is loaded until
    // it runs.
    filterClass.create = [module = *path](const CLSID& id) { return CreateFromModule(module, id); };
    return filterClass;
}

// One match between any accepted pair and any offered type is enough. A class without input types
// fits nothing.
bool Fits(const FilterClass& filterClass, const std::vector<MediaType>& types)
{
    for (const PinTypes& accepted : filterClass.inputTypes) {
        for (const MediaType& type : types) {
            const bool major = accepted.first == GUID_NULL || accepted.first == type.majortype;
            const bool sub = accepted.second == GUID_NULL || accepted.second == type.subtype;
            if (major && sub) return true;
        }
    }
    return false;
}

}  // namespace

FilterRegistry& FilterRegistry::instance()
{
    static FilterRegistry registry;
    return registry;
}

// Gets the registry as an argument because instance() is still constructing it and must not be
// entered again from here.
FilterRegistry::FilterRegistry()
{
    RegisterBuiltInFilters(*this);
}

std::optional<FilterClass> FilterRegistry::find(const CLSID& clsid) const
{
    {
        // The scope ends before ModuleClass so that the key store is not read under the lock. The
        // class is returned as a copy, unaffected by later changes to the list.
        std::lock_guard lock(m_mutex);
        if (std::find(m_hidden.begin(), m_hidden.end(), clsid) != m_hidden.end()) return std::nullopt;
        for (const FilterClass& filterClass : m_classes)
            if (filterClass.clsid == clsid) return filterClass;
    }
    return ModuleClass(clsid);
}

// Looks through the list in memory alone, so classes known just from the key store are not
// offered.
std::vector<FilterClass> FilterRegistry::candidatesFor(const std::vector<MediaType>& types, bool renderers) const
{
    std::vector<FilterClass> found;
    {
        std::lock_guard lock(m_mutex);
        for (const FilterClass& filterClass : m_classes) {
            if (filterClass.merit <= MERIT_DO_NOT_USE || (filterClass.renderer && !renderers)) continue;
            if (std::find(m_hidden.begin(), m_hidden.end(), filterClass.clsid) != m_hidden.end()) continue;
            if (Fits(filterClass, types)) found.push_back(filterClass);
        }
    }
    // Stable, so classes of equal merit keep their order in the list.
    std::stable_sort(found.begin(), found.end(), [](const FilterClass& a, const FilterClass& b) { return a.merit > b.merit; });
    return found;
}

std::vector<FilterClass> FilterRegistry::inCategory(const GUID& category) const
{
    std::vector<FilterClass> found;
    std::vector<CLSID> listed;
    {
        std::lock_guard lock(m_mutex);
        for (const FilterClass& filterClass : m_classes) {
            const bool hidden = std::find(m_hidden.begin(), m_hidden.end(), filterClass.clsid) != m_hidden.end();
            const auto& categories = filterClass.categories;
            if (!hidden && std::find(categories.begin(), categories.end(), category) != categories.end()) {
                found.push_back(filterClass);
                listed.push_back(filterClass.clsid);
            }
        }
    }
    // Each value name under the category is a class id. The lock is free by now, as find takes it.
    for (const QString& text : registry::ValueNames(CategoryKey(category))) {
        const std::optional<CLSID> clsid = GUID::parse(text.toStdString());
        // A class already taken from the list is not added a second time from the key store.
        if (!clsid || std::find(listed.begin(), listed.end(), *clsid) != listed.end()) continue;
        // find returns nothing for a hidden class, which keeps hidden modules out as well.
        if (std::optional<FilterClass> filterClass = find(*clsid)) found.push_back(std::move(*filterClass));
    }
    return found;
}

// A class with the same id is replaced where it stands, keeping its place among equal merits.
// Adding also lifts any hiding.
void FilterRegistry::add(FilterClass filterClass)
{
    std::lock_guard lock(m_mutex);
    m_hidden.erase(std::remove(m_hidden.begin(), m_hidden.end(), filterClass.clsid), m_hidden.end());
    auto it = std::find_if(m_classes.begin(), m_classes.end(), [&](const FilterClass& c) { return c.clsid == filterClass.clsid; });
    if (it != m_classes.end()) {
        *it = std::move(filterClass);
    } else {
        m_classes.push_back(std::move(filterClass));
    }
}

// The list entry stays; the hidden id alone makes it absent, and works equally for a class from
// the key store.
void FilterRegistry::remove(const CLSID& clsid)
{
    std::lock_guard lock(m_mutex);
    if (std::find(m_hidden.begin(), m_hidden.end(), clsid) == m_hidden.end()) m_hidden.push_back(clsid);
}

FilterRegistry::Held FilterRegistry::held(const CLSID& clsid) const
{
    std::lock_guard lock(m_mutex);
    Held held;
    held.hidden = std::find(m_hidden.begin(), m_hidden.end(), clsid) != m_hidden.end();
    for (const FilterClass& filterClass : m_classes)
        if (filterClass.clsid == clsid) held.filterClass = filterClass;
    return held;
}

// Clears both the entry and the hiding before putting back what was held. A restored class goes to
// the end of the list, behind others of equal merit.
void FilterRegistry::restore(const CLSID& clsid, Held held)
{
    std::lock_guard lock(m_mutex);
    m_classes.erase(std::remove_if(m_classes.begin(), m_classes.end(), [&](const FilterClass& c) { return c.clsid == clsid; }),
                    m_classes.end());
    m_hidden.erase(std::remove(m_hidden.begin(), m_hidden.end(), clsid), m_hidden.end());
    if (held.filterClass) m_classes.push_back(std::move(*held.filterClass));
    if (held.hidden) m_hidden.push_back(clsid);
}

// The earlier state is captured before the body changes it. Nested objects for one id have to end
// in reverse order, or an older state is overwritten by a newer one.
ScopedFilterClass::ScopedFilterClass(const CLSID& clsid, std::optional<FilterClass> replacement)
    : m_clsid(clsid), m_previous(FilterRegistry::instance().held(clsid))
{
    if (replacement) {
        // The replacement has to carry the id it stands in for, or lookups and the later restore
        // would miss it.
        replacement->clsid = clsid;
        FilterRegistry::instance().add(std::move(*replacement));
    } else {
        FilterRegistry::instance().remove(clsid);
    }
}

ScopedFilterClass::~ScopedFilterClass()
{
    FilterRegistry::instance().restore(m_clsid, std::move(m_previous));
}

// `out` is null on every failure up to the interface query. The three fixed classes are tested
// before the registry, so add and remove have no effect on them here.
HRESULT CreateInstance(const CLSID& clsid, const IID& iid, void** out)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IUnknown> object;
    if (clsid == CLSID_FilterGraph) {
        object = ComPtr<IUnknown>(static_cast<IFilterGraph2*>(new FilterGraph()));
    } else if (clsid == CLSID_CaptureGraphBuilder2) {
        object = ComPtr<IUnknown>(new CaptureGraphBuilder());
    } else if (clsid == CLSID_SystemDeviceEnum) {
        object = ComPtr<IUnknown>(new SystemDeviceEnum());
    } else if (const std::optional<FilterClass> filterClass = FilterRegistry::instance().find(clsid)) {
        if (filterClass->create) object = filterClass->create(clsid);
    }
    // Covers an unknown id, a hidden class, one without a create function and one whose creation
    // failed.
    if (!object) return REGDB_E_CLASSNOTREG;
    return object->QueryInterface(iid, out);
}

QString ClassKey(const CLSID& clsid)
{
    return QStringLiteral("HKEY_CLASSES_ROOT\\CLSID\\") + QString::fromStdString(clsid.toString());
}

HRESULT RegisterFilterModuleClass(const FilterModuleClass& filterClass, const QString& modulePath)
{
    if (!InsideLibraryFolder(modulePath)) return E_INVALIDARG;
    const QString key = ClassKey(filterClass.clsid);
    QStringList categories;
    for (const GUID& category : filterClass.categories) categories << QString::fromStdString(category.toString());
    // The module path comes last: ModuleClass ignores a key without it, so a first registration is
    // not found before name, merit and categories are there. The first failed write skips the
    // rest, and what was written stays.
    bool written = registry::WriteString(key, QString(), filterClass.name) &&
                   registry::WriteInt(key, QStringLiteral("Merit"), filterClass.merit) &&
                   registry::WriteString(key, QStringLiteral("Categories"), categories.join(QLatin1Char(','))) &&
                   registry::WriteString(key + QStringLiteral("\\InprocServer32"), QString(), modulePath);
    // The category entry is named by the class id, which is what inCategory parses.
    for (const GUID& category : filterClass.categories)
        written = written && registry::WriteString(CategoryKey(category), QString::fromStdString(filterClass.clsid.toString()), filterClass.name);
    return written ? S_OK : E_FAIL;
}

HRESULT UnregisterFilterModuleClass(const CLSID& clsid)
{
    // The categories are read from the class key, so their entries have to go before the key
    // itself.
    if (const std::optional<FilterClass> filterClass = ModuleClass(clsid))
        for (const GUID& category : filterClass->categories)
            registry::DeleteValue(CategoryKey(category), QString::fromStdString(clsid.toString()));
    // S_FALSE still passes as success in COM, so a caller testing for failure alone does not see
    // that no key was deleted.
    return registry::DeleteKey(ClassKey(clsid)) ? S_OK : S_FALSE;
}

}  // namespace dshow
