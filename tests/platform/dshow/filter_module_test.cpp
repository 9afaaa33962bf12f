// Filter modules: a module registers its class in the key store and the layer loads it by class
// id from our own library folder, and from nowhere else.
#include "tests/platform/dshow/fake_filters.h"

#include "platform/modules/modules.h"
#include "platform/registry/registry.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

namespace dshowtest {
namespace {

constexpr CLSID kCopyFilter = Guid("14F96BBB-98C4-4FE1-8E0D-14830A6054ED");
constexpr CLSID kElsewhere = Guid("11A270A1-B991-4B5B-BBD2-79125DABA3A3");

using Entry = HRESULT (*)();

class FilterModuleTest : public testsupport::TempHomeTest {
protected:
    modules::Library module = modules::LoadOurLibrary(QStringLiteral("libdshow_test_filter_module.so"));
};

TEST_F(FilterModuleTest, RegistersItselfAndIsMadeByClassId)
{
    ASSERT_TRUE(module) << module.error.toStdString();
    ComPtr<IBaseFilter> filter;
    EXPECT_EQ(REGDB_E_CLASSNOTREG, CreateInstance(kCopyFilter, IBaseFilter::iid, filter.putVoid()));

    ASSERT_EQ(S_OK, module.function<Entry>("DllRegisterServer")());
    EXPECT_EQ(registry::ReadString(ClassKey(kCopyFilter) + QStringLiteral("\\InprocServer32"), QString()), module.path);
    filter = CreateInstance<IBaseFilter>(kCopyFilter);
    ASSERT_TRUE(filter);
    EXPECT_EQ(ClassIdOf(filter.get()), kCopyFilter);
    EXPECT_EQ(FilterRegistry::instance().find(kCopyFilter)->name, QStringLiteral("Test Copy Filter"));
    // Listed in the category it registered in, and made through its moniker.
    ComPtr<IEnumMoniker> listed;
    ASSERT_EQ(S_OK, CreateInstance<ICreateDevEnum>(CLSID_SystemDeviceEnum)->CreateClassEnumerator(CLSID_VideoCompressorCategory, listed.put(), 0));
    ComPtr<IMoniker> moniker;
    ASSERT_EQ(S_OK, listed->Next(1, moniker.put(), nullptr));
    ComPtr<IBaseFilter> made;
    ASSERT_EQ(S_OK, moniker->BindToObject(nullptr, nullptr, IBaseFilter::iid, made.putVoid()));
    EXPECT_EQ(ClassIdOf(made.get()), kCopyFilter);

    ASSERT_EQ(S_OK, module.function<Entry>("DllUnregisterServer")());
    EXPECT_FALSE(CreateInstance<IBaseFilter>(kCopyFilter));
    EXPECT_EQ(S_FALSE, CreateInstance<ICreateDevEnum>(CLSID_SystemDeviceEnum)->CreateClassEnumerator(CLSID_VideoCompressorCategory, listed.put(), 0));
}

TEST_F(FilterModuleTest, OnlyOurLibraryFolderServesClasses)
{
    EXPECT_EQ(E_INVALIDARG, RegisterFilterModuleClass({kElsewhere, QStringLiteral("Elsewhere"), MERIT_NORMAL, {}, {}},
                                                      home.filePath(QStringLiteral("libelsewhere.so"))));
    // Written into the key store by hand, a path outside the folder is not loaded.
    ASSERT_TRUE(testsupport::WriteFile(home.filePath(QStringLiteral("libelsewhere.so")), "not a library"));
    registry::WriteString(ClassKey(kElsewhere) + QStringLiteral("\\InprocServer32"), QString(),
                          home.filePath(QStringLiteral("libelsewhere.so")));
    ComPtr<IBaseFilter> filter;
    EXPECT_EQ(REGDB_E_CLASSNOTREG, CreateInstance(kElsewhere, IBaseFilter::iid, filter.putVoid()));
}

}  // namespace
}  // namespace dshowtest
