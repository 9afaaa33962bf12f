// The factory and the form objects of the staged plug-in, reached through the forms loader, and the
// loader's choice of build.
#include "platform/formdeck/formdeck.h"
#include "platform/modules/modules.h"
#include "tests/forms/staged_forms.h"
#include "tests/support/temp_home.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include <set>

namespace {

// Carries the .dll ending on purpose: the build paths expected below drop it and wrap the rest as
// lib<name>.so.
const QString kModule = QStringLiteral("QZCameraUI.dll");

// Names the en-US build, which the loader reaches when it is given no languages. The path may
// still hold symbolic links, so tests resolve it with canonicalFilePath() before comparing it with
// BuildOf().
QString StagedBuild()
{
    return stagedforms::FormsFolder() + QStringLiteral("/en-US/libQZCameraUI.so");
}

// The file that holds a factory's code: where the loader found its build.
QString BuildOf(IUIFactory* factory)
{
    // The first word of a polymorphic object is its vtable pointer here, and the vtable lies in
    // the library that defines the class. Looking up the file mapped at that address therefore
    // tells which build made the factory, with no help from the factory itself.
    return modules::ModulePath(*reinterpret_cast<void**>(factory));
}

}  // namespace

TEST(FormsFactory, EveryFormIsCreatedAndBuiltThroughTheLoadedFactory)
{
    IUIFactory* factory = stagedforms::Factory();
    ASSERT_TRUE(factory);
    // Checked before the forms are built, so that a factory from some other build can't pass
    // unnoticed.
    EXPECT_EQ(BuildOf(factory), QFileInfo(StagedBuild()).canonicalFilePath());
    EXPECT_STREQ(factory->getModuleName(), "QZCamera");
    EXPECT_STREQ(factory->getVariantName(), "NEW");
    // Without the count, a shortened list would let the loop below pass while covering fewer
    // forms.
    ASSERT_EQ(stagedforms::AllForms().size(), 16u);
    for (const auto& form : stagedforms::AllForms()) {
        SCOPED_TRACE(form.name);
        // A new, unnamed widget for each form: the name checked below can only have come from the
        // build step.
        QWidget top;
        form.build(factory, &top);
        EXPECT_EQ(top.objectName(), QString::fromLatin1(form.name));
        EXPECT_FALSE(top.children().isEmpty());
    }
}

TEST(FormsFactory, FactoriesAndFormsAreDistinctObjects)
{
    // An empty language list leaves only the English candidates, so both calls load the same build
    // and must still return separate factories.
    IUIFactory* first = formdeck::create_UIFactory(u"QZCameraUI.dll", {}, stagedforms::FormsFolder());
    IUIFactory* second = formdeck::create_UIFactory(u"QZCameraUI.dll", {}, stagedforms::FormsFolder());
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    IToolbar* toolbar = first->createToolbar();
    IToolbar* another = first->createToolbar();
    EXPECT_NE(toolbar, another);
    // Both factories go before the toolbar is set up below, so setupUi() runs with its maker
    // already destroyed.
    formdeck::destroy_UIFactory(first);
    formdeck::destroy_UIFactory(second);
    formdeck::destroy_UIFactory(nullptr);

    // Forms outlive the factory that made them.
    QWidget top;
    toolbar->setupUi(&top);
    EXPECT_TRUE(toolbar->btnRecord());
    toolbar->Release();
    // This form was never set up, so Release() also has to work on a form without widgets.
    another->Release();
}

// Complements the first test: an unnamed widget takes the form's name, while a name set before the
// build stays.
TEST(FormsFactory, ANamedTopLevelWidgetKeepsItsName)
{
    for (const auto& form : stagedforms::AllForms()) {
        SCOPED_TRACE(form.name);
        QWidget top;
        top.setObjectName(QStringLiteral("ownersName"));
        form.build(stagedforms::Factory(), &top);
        EXPECT_EQ(top.objectName(), QStringLiteral("ownersName"));
    }
}

TEST(FormsFactory, ReleaseLeavesTheWidgetsToTheTopLevelWidget)
{
    // On the heap, so that the test decides when the widget dies and can look at the label before
    // and after.
    auto* top = new QWidget;
    IRecordDetail* form = stagedforms::Factory()->createRecordDetail();
    form->setupUi(top);
    // A QPointer turns null when its object is destroyed, so the label's life can be checked
    // without touching freed memory.
    QPointer<QLabel> label = form->labelDetail2_1();
    form->Release();
    EXPECT_TRUE(label);
    delete top;
    EXPECT_FALSE(label);
}

TEST(FormsFactory, ASecondSetupBuildsASecondTreeThatTheGettersReturn)
{
    QWidget top;
    IGotoHome* form = stagedforms::Factory()->createGotoHome();
    form->setupUi(&top);
    QPushButton* first = form->btn_Home();
    form->setupUi(&top);
    EXPECT_NE(form->btn_Home(), first);
    // Both trees hang under the same widget: the first button is still there, although the form no
    // longer returns it.
    EXPECT_EQ(top.findChildren<QPushButton*>(QStringLiteral("btn_Home")).size(), 2);
    // A widget keeps its first layout; Qt leaves the second tree's outer layout to no one.
    QHBoxLayout* second = form->horizontalLayout();
    EXPECT_NE(top.layout(), second);
    EXPECT_FALSE(second->parent());
    // Without a parent, nothing else would free this layout. Deleting it leaves its widgets alone;
    // they belong to their parent widget.
    delete second;
    form->Release();
}

// Goes round the forms loader and looks up the two exported symbols directly, so a wrong symbol
// name or signature shows here and not as a missing form.
TEST(FormsFactory, ThePluginExportsItsTwoFunctionsAndIgnoresANullFactory)
{
    const modules::Library build = modules::LoadByPath(StagedBuild());
    ASSERT_TRUE(build) << build.error.toStdString();
    const auto create = build.function<CreateUIFactoryFunction>(kCreateUIFactorySymbol);
    const auto destroy = build.function<DestroyUIFactoryFunction>(kDestroyUIFactorySymbol);
    ASSERT_TRUE(create && destroy);
    // Called before any factory exists, so the null case can't lean on state left by create().
    destroy(nullptr);
    IUIFactory* factory = create();
    ASSERT_TRUE(factory);
    EXPECT_STREQ(factory->getVariantName(), "NEW");
    destroy(factory);
}

TEST(FormsLoader, BuildFileNames)
{
    // The ending is dropped in any letter case and may be absent. An empty name, a path separator
    // or a space gives an empty result, which means no build.
    const struct {
        const char* module;
        const char* file;
    } cases[] = {
        {"QZCameraUI.dll", "libQZCameraUI.so"},
        {"QZCameraUI.DLL", "libQZCameraUI.so"},
        {"QZCameraUI", "libQZCameraUI.so"},
        {"", ""},
        {"../QZCameraUI.dll", ""},
        {"sub/QZCameraUI", ""},
        {"QZ CameraUI.dll", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(formdeck::BuildFileName(QString::fromUtf8(c.module)), QString::fromUtf8(c.file)) << c.module;
}

TEST(FormsLoader, TriesTheUsersLanguagesInOrderThenEnglishAndSkipsTagsThatAreNotPlain)
{
    const QString folder = QStringLiteral("/opt/camera/forms");
    // Each tag is followed by its part before the hyphen: de-DE gives de-DE, then de. The
    // path-like tag and the empty one add nothing, and en-US, already asked for, isn't added a
    // second time at the end.
    EXPECT_EQ(formdeck::CandidateBuilds(folder, kModule, {"de-DE", "../../lib", "fr", "es-ES_tradnl", "", "en-US"}),
              (QStringList{folder + "/de-DE/libQZCameraUI.so", folder + "/de/libQZCameraUI.so",
                           folder + "/fr/libQZCameraUI.so", folder + "/es-ES_tradnl/libQZCameraUI.so",
                           folder + "/es/libQZCameraUI.so", folder + "/en-US/libQZCameraUI.so",
                           folder + "/en/libQZCameraUI.so"}));
    // Some languages get a relative after their own entries: zh-HK tries zh-HK, zh and then zh-TW.
    // The English pair still comes last.
    EXPECT_EQ(formdeck::CandidateBuilds(folder, kModule, {"zh-HK", "pt-AO", "nn-NO"}),
              (QStringList{folder + "/zh-HK/libQZCameraUI.so", folder + "/zh/libQZCameraUI.so",
                           folder + "/zh-TW/libQZCameraUI.so", folder + "/pt-AO/libQZCameraUI.so",
                           folder + "/pt/libQZCameraUI.so", folder + "/pt-PT/libQZCameraUI.so",
                           folder + "/nn-NO/libQZCameraUI.so", folder + "/nn/libQZCameraUI.so",
                           folder + "/nb/libQZCameraUI.so", folder + "/en-US/libQZCameraUI.so",
                           folder + "/en/libQZCameraUI.so"}));
    EXPECT_EQ(formdeck::CandidateBuilds(folder, kModule, {}),
              (QStringList{folder + "/en-US/libQZCameraUI.so", folder + "/en/libQZCameraUI.so"}));
    // A module name that yields no file name empties the whole list, even with a usable language
    // tag.
    EXPECT_TRUE(formdeck::CandidateBuilds(folder, QStringLiteral("../x"), {"de-DE"}).isEmpty());
}

TEST(FormsLoader, LoadsTheFirstLanguageThatHasAWorkingBuild)
{
    QTemporaryDir forms;
    // Returns whether the file was put in place, so calls can be chained in one assertion. The
    // folder is made first because QFile::copy() doesn't create it. With working false the file
    // exists but can't be loaded.
    const auto place = [&](const QString& tag, bool working) {
        const QString path = forms.filePath(tag + QStringLiteral("/libQZCameraUI.so"));
        QDir().mkpath(QFileInfo(path).path());
        if (working) return QFile::copy(StagedBuild(), path);
        return testsupport::WriteFile(path, "not a library");
    };
    ASSERT_TRUE(place("fr-FR", true) && place("de-DE", false) && place("en-US", true));

    // ja-JP has no folder and the de-DE file fails to load, so the loader has to go past both a
    // missing and a broken build to reach fr-FR.
    IUIFactory* french = formdeck::create_UIFactory(u"QZCameraUI.dll", {"ja-JP", "de-DE", "fr-FR"}, forms.path());
    ASSERT_TRUE(french);
    EXPECT_EQ(BuildOf(french), QFileInfo(forms.filePath("fr-FR/libQZCameraUI.so")).canonicalFilePath());
    IUIFactory* english = formdeck::create_UIFactory(u"QZCameraUI.dll", {"ja-JP"}, forms.path());
    ASSERT_TRUE(english);
    EXPECT_EQ(BuildOf(english), QFileInfo(forms.filePath("en-US/libQZCameraUI.so")).canonicalFilePath());
    formdeck::destroy_UIFactory(french);
    formdeck::destroy_UIFactory(english);

    // A region without a build of its own takes its language's build.
    ASSERT_TRUE(place("nb", true));
    IUIFactory* norwegian = formdeck::create_UIFactory(u"QZCameraUI.dll", {"nb-NO"}, forms.path());
    ASSERT_TRUE(norwegian);
    EXPECT_EQ(BuildOf(norwegian), QFileInfo(forms.filePath("nb/libQZCameraUI.so")).canonicalFilePath());
    formdeck::destroy_UIFactory(norwegian);
    // Nynorsk reads Bokmål, and Hong Kong reads Traditional Chinese as the desktop falls back.
    ASSERT_TRUE(place("zh-TW", true));
    // nn-NO ends at the nb build placed above, and zh-HK at zh-TW. The en-US build is there too,
    // so a lost fallback would still yield a factory; only the path comparison below would reveal
    // it.
    for (const auto& [tag, build] : {std::pair("nn-NO", "nb"), std::pair("zh-HK", "zh-TW")}) {
        IUIFactory* factory = formdeck::create_UIFactory(u"QZCameraUI.dll", {QString::fromLatin1(tag)}, forms.path());
        ASSERT_TRUE(factory) << tag;
        EXPECT_EQ(BuildOf(factory), QFileInfo(forms.filePath(QLatin1String(build) + "/libQZCameraUI.so")).canonicalFilePath());
        formdeck::destroy_UIFactory(factory);
    }

    // Three ways to get null: a folder without any build, a module no folder holds, and no module
    // name. In the last two the English build of QZCameraUI must not step in.
    EXPECT_FALSE(formdeck::create_UIFactory(u"QZCameraUI.dll", {"fr-FR"}, forms.filePath("missing")));
    EXPECT_FALSE(formdeck::create_UIFactory(u"Other.dll", {"fr-FR"}, forms.path()));
    EXPECT_FALSE(formdeck::create_UIFactory(nullptr, {"fr-FR"}, forms.path()));
}

TEST(FormsLoader, LooksBesideTheProgram)
{
    EXPECT_EQ(formdeck::FormsFolder(), modules::ProgramFolder() + QStringLiteral("/forms"));
}
