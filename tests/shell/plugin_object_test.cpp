/*
 * Calls the plug-in object directly in the test's own process, with no bus between, and looks at
 * the page and help it holds. The tests cover making a page only for a picture, calls that find
 * nothing to act on, and windows that cannot be embedded. The rest let the object or its view go,
 * also from inside a running dialog, and check that the page is deleted later from the event loop
 * and not within the call.
 */
#include "shell/qvx_camera_plugin.h"

#include "camera/device_setting_dlg.h"
#include "camera/message_box.h"
#include "shell/help/transaction_thread.h"

#include <QImage>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

using shell::CQVXCameraPlugin;

TEST(PluginObject, RenderWithCreateMakesAHiddenPageAtTheAskedSize)
{
    CQVXCameraPlugin plugin;
    QByteArray jpeg = "untouched";
    // A refused creation counts as success, so a caller can tell it only by the buffer, which
    // keeps its old content.
    EXPECT_EQ(plugin.RenderViewToBytes(&jpeg, 1, 100, 80), win::S_OK) << "only -1 creates";
    EXPECT_EQ(jpeg, "untouched");
    EXPECT_EQ(plugin.page(), nullptr);

    // Both values are given while there is no page. The object keeps them, and the page created by
    // the picture call below gets the host value.
    plugin.SetHostParam(42);
    plugin.SetHomeBackground(R"(C:\Users\me\home bg.png)", 0);
    // Backslashes become slashes, since a style sheet reads a backslash as an escape, and the
    // quotes keep the space in "home bg.png" within the path.
    EXPECT_EQ(plugin.homeStyle(), R"(QFrame#homeFrame{border-image: url("C:/Users/me/home bg.png");})");
    ASSERT_EQ(plugin.RenderViewToBytes(&jpeg, -1, 100, 80), win::S_OK);
    ASSERT_NE(plugin.page(), nullptr);
    EXPECT_EQ(plugin.page()->hostValue(), 42);
    EXPECT_TRUE(plugin.page()->pluginMode());
    EXPECT_FALSE(plugin.page()->isVisible());
    EXPECT_EQ(plugin.page()->parentWidget(), nullptr);
    EXPECT_EQ(QImage::fromData(jpeg, "JPG").size(), QSize(100, 80));

    const QByteArray before = jpeg;
    // Now a page exists, so the refusal comes from the size alone. 4097 x 4096 and 16384 x 1025
    // have sides within 16384 but more than 16777216 pixels.
    for (const auto& [width, height] : {std::pair{16385, 80}, {100, 0}, {4097, 4096}, {16384, 1025}})
        EXPECT_EQ(plugin.RenderViewToBytes(&jpeg, -1, width, height), win::E_INVALIDARG) << width << "x" << height;
    EXPECT_EQ(jpeg, before);
}

TEST(PluginObject, OperationsWithoutPageOrHelpDoNothing)
{
    CQVXCameraPlugin plugin;
    WId window = 12345;
    EXPECT_EQ(plugin.GetViewWindow(&window), win::S_OK);
    // Without a view the output is not written, not even with 0, so a caller has to set it
    // beforehand to recognise this case.
    EXPECT_EQ(window, 12345u);
    EXPECT_EQ(plugin.GetViewWindow(nullptr), win::S_OK);
    std::uint16_t version = 0;
    EXPECT_EQ(plugin.GetInterfaceVersion(&version), win::S_OK);
    EXPECT_EQ(version, 1);
    EXPECT_EQ(plugin.GetInterfaceVersion(nullptr), win::S_OK);
    for (win::HRESULT hr : {plugin.HideView(), plugin.ResizeView(0, 0, 10, 10), plugin.DestroyView(),
                            plugin.DeactivateView(3), plugin.SearchHelp("photo"), plugin.HelpBack(),
                            plugin.HelpForward(), plugin.ResizeHelp(0, 0, 10, 10), plugin.CloseHelp(),
                            plugin.Reserved15(1), plugin.Reserved16(), plugin.Reserved17(1),
                            plugin.Reserved18(1, 2, 3, 4)})
        EXPECT_EQ(hr, win::S_OK);
    // None of these calls may create a page or start the help thread as a side effect.
    EXPECT_EQ(plugin.page(), nullptr);
    EXPECT_EQ(plugin.helpThread(), nullptr);
}

TEST(PluginObject, WithoutAForeignWindowTheViewAndHelpFailCleanly)
{
    // The offscreen platform has no foreign windows, as a Wayland session has none.
    CQVXCameraPlugin plugin;
    // A failed call must leave nothing half made: no page after CreateView, and neither a help
    // view nor its thread after ShowHelp.
    EXPECT_EQ(plugin.CreateView(0x200001), win::E_FAIL);
    EXPECT_EQ(plugin.page(), nullptr);
    EXPECT_EQ(plugin.ShowHelp(0x200001), win::E_FAIL);
    EXPECT_EQ(plugin.helpView(), nullptr);
    EXPECT_EQ(plugin.helpThread(), nullptr);
}

TEST(PluginObject, ReleasingTheObjectDestroysItsPage)
{
    auto plugin = std::make_unique<CQVXCameraPlugin>();
    QByteArray jpeg;
    plugin->RenderViewToBytes(&jpeg, -1, 20, 20);
    const QPointer<QWidget> page = plugin->page();
    ASSERT_TRUE(page);
    plugin.reset();
    // Reading the page here is valid only because its deletion is deferred; the QPointer turns
    // null once the event loop has carried it out.
    EXPECT_FALSE(page->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }, 5000)) << "deleted from the event loop";
}

// The host lets its view go while one of the page's modal dialogs runs: the dialog's loop ends, the
// page's code after it runs on a page that is still there, and the page goes afterwards.
TEST(PluginObject, LettingTheViewGoFromInsideItsDialogsDeletesThePageAfterTheyReturn)
{
    using Dialog = std::function<void(CQvxCameraMainPage&)>;
    // While either dialog runs, code that uses the page is still on the stack: btnSettingClicked
    // is a member of it, and the message box was given its address. Deleting the page at once
    // would leave both with a dangling pointer.
    const std::pair<const char*, Dialog> dialogs[] = {
        {"settings", [](CQvxCameraMainPage& page) { page.btnSettingClicked(); }},
        {"message box", [](CQvxCameraMainPage& page) {
             CMessageBox box(&page);
             box.setMessage(CMessageBox::kOk, "title", "text");
             box.doModal();
         }}};
    using LetGo = std::function<void(std::unique_ptr<CQVXCameraPlugin>&)>;
    const std::pair<const char*, LetGo> endings[] = {
        {"DestroyView", [](std::unique_ptr<CQVXCameraPlugin>& plugin) { plugin->DestroyView(); }},
        {"release", [](std::unique_ptr<CQVXCameraPlugin>& plugin) { plugin.reset(); }}};
    for (const auto& [dialogName, openDialog] : dialogs) {
        for (const auto& [endingName, letGo] : endings) {
            SCOPED_TRACE(std::string(dialogName) + ", " + endingName);
            auto plugin = std::make_unique<CQVXCameraPlugin>();
            QByteArray jpeg;
            ASSERT_EQ(plugin->RenderViewToBytes(&jpeg, -1, 200, 150), win::S_OK);
            const QPointer<CQvxCameraMainPage> page = plugin->page();
            bool pageWhileInside = false;
            // No event loop runs between here and openDialog, so the timer fires inside the
            // dialog's own loop. That puts letGo in the middle of the dialog.
            QTimer::singleShot(0, [&] {
                letGo(plugin);
                pageWhileInside = !page.isNull();
            });
            openDialog(*page);  // returns once the dialog's loop has ended
            // Also false if the timer never fired inside the dialog, so the case cannot pass
            // without having been exercised.
            EXPECT_TRUE(pageWhileInside);
            ASSERT_TRUE(page) << "still there when the dialog's loop returns into it";
            EXPECT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }, 5000));
            // After "release" there is no object left to ask; only DestroyView leaves one, which
            // must have forgotten its page.
            if (plugin) {
                EXPECT_EQ(plugin->page(), nullptr);
            }
        }
    }
}

}  // namespace
