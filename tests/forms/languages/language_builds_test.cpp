// Every language build of the forms plug-in, loaded through the forms loader as the camera program loads
// it: the same forms as the English build, the language's texts at every text site, its fonts and
// nothing else different, and every text readable in its widget.
#include "forms/interfaces/form_interfaces.h"
#include "forms/languages/language_file.h"
#include "platform/fonts/font_substitutes.h"
#include "platform/formdeck/formdeck.h"
#include "tests/forms/form_check.h"
#include "tests/support/glyphs.h"
#include "tests/support/temp_home.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QToolTip>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string_view>

using forms::languages::LanguageFile;

namespace {

// Runs one set of checks per language tag: each form is built from that language's factory and
// compared either with the same form from the "en-US" factory or with the parsed language file.
// FactoryOf loads a factory on first request and keeps it in a shared map, which a global test
// environment empties after the last test. The form table pairs each form name with a function
// that builds it on a fresh top-level widget and gathers its getters' results. Layout, font and
// text-room checks need the form shown first, and pages of stacked widgets brought forward. A
// closing test saves pictures for a few languages.
const std::vector<std::string> kLanguages = {"en-US", "ja", "fi", "nb", "zh-CN", "th", "sv", "da", "de", "ko", "pt-BR",
                                             "ru", "zh-TW", "pl", "nl", "fr", "cs", "tr", "it", "el", "hu", "pt-PT"};
// BuildFonts uses these both as whole family names and as substrings to replace inside style
// sheets and HTML, so the spelling and case must match the forms' text exactly.
const QStringList kEnglishFamilies = {"RudOviv-Orador", "DudArir-Izure", "Verdana"};
// Matched character for character at the start of a sheet, and its length (13 characters, line
// breaks included) decides how much BuildFonts::Sheet cuts away. A change in whitespace here would
// stop the match.
const QString kEnglishToolTipRule = QStringLiteral("QToolTip\n{\n}\n");

// Holds one subfolder per language tag, each with its own copy of the library, as the existence
// check in FactoryOf expects.
QString FormsFolder()
{
    return testsupport::StagePath(QStringLiteral("bin/forms"));
}

std::map<std::string, IUIFactory*>& LoadedFactories()
{
    // A function-local static is constructed on first use, so the map does not depend on the order
    // in which file-level objects are initialised.
    static std::map<std::string, IUIFactory*> factories;
    return factories;
}

// Hands every loaded factory back to its build when the tests are over.
class FactoriesHandedBack : public ::testing::Environment {
public:
    // googletest calls this once, after all tests have finished. By then the forms are gone, since
    // the tests hold each BuiltForm in a local variable.
    void TearDown() override
    {
        for (const auto& [language, factory] : LoadedFactories()) formdeck::destroy_UIFactory(factory);
        // Leaves no pointers to destroyed factories behind in the map.
        LoadedFactories().clear();
    }
};
// The variable exists only so that the registration runs during static initialisation, before the
// tests start. googletest takes ownership of the environment and deletes it, so nothing here may.
[[maybe_unused]] ::testing::Environment* const factoriesHandedBack =
    ::testing::AddGlobalTestEnvironment(new FactoriesHandedBack);

// The factory of a build, loaded once; the loader would fall back to English for a build that is missing.
IUIFactory* FactoryOf(const std::string& language)
{
    // A reference into the map: the first request for a language inserts a null entry, and the
    // assignment below fills it for later calls. A load that yields null is tried again on the
    // next request.
    IUIFactory*& factory = LoadedFactories()[language];
    if (!factory) {
        const QString tag = QString::fromStdString(language);
        // Without this check a missing build would be served by the English fallback, and the
        // comparisons with English would then compare English with itself. It is an EXPECT because
        // ASSERT macros cannot be used in a function that returns a value.
        EXPECT_TRUE(QFileInfo::exists(FormsFolder() + QLatin1Char('/') + tag + QStringLiteral("/libQZCameraUI.so")))
            << language;
        factory = formdeck::create_UIFactory(u"QZCameraUI.dll", {tag}, FormsFolder());
    }
    return factory;
}

// Parse errors fail the test but do not stop it: the caller still receives whatever the parser
// returned.
LanguageFile LoadLanguage(const std::string& language)
{
    const QString path = testsupport::SourcePath(QString::fromStdString("forms/languages/" + language + ".lang"));
    std::vector<forms::languages::Fault> errors;
    LanguageFile file = forms::languages::ParseLanguageFile(testsupport::ReadFile(path).toStdString(), errors);
    EXPECT_TRUE(errors.empty()) << language;
    return file;
}

// One form built on a new top-level widget, with what its getters return.
struct BuiltForm {
    // Owns the whole widget tree, while `members` holds plain pointers into it. Those pointers are
    // valid only as long as this widget lives. Moving a BuiltForm keeps them valid, because only
    // the owning pointer changes hands.
    std::unique_ptr<QWidget> top;
    std::vector<formcheck::Member> members;
};

struct FormEntry {
    std::string_view name;
    // A plain function pointer suffices because the lambdas in the table capture nothing.
    BuiltForm (*build)(IUIFactory* factory);
};

// Relies on the locals `built` and `form` of the lambda below. Results are appended in the order
// in which the form's member list names them, so an index means the same member in every build.
#define QZ_COLLECT_MEMBER(Class, name) built.members.push_back(formcheck::AsMember(form->name()));
// The getters are called after setupUi, which creates what they return, and before Release, after
// which `form` must not be used. The widgets outlive the form object because they belong to
// `built.top`.
#define QZ_FORM_ENTRY(Form, MEMBERS)                                                                             \
    {#Form, [](IUIFactory* factory) {                                                                            \
         BuiltForm built;                                                                                        \
         /* The text input form ends a dialog. */                                                                \
         built.top.reset(std::string_view(#Form) == "CTextInPutWidgetClass" ? new QDialog : new QWidget);        \
         I##Form* form = factory->create##Form();                                                                \
         form->setupUi(built.top.get());                                                                         \
         MEMBERS(QZ_COLLECT_MEMBER)                                                                              \
         form->Release();                                                                                        \
         return built;                                                                                           \
     }},
const std::vector<FormEntry> kForms = {QZ_FORMS(QZ_FORM_ENTRY)};
#undef QZ_FORM_ENTRY
#undef QZ_COLLECT_MEMBER

// An unknown name records a failure and returns a BuiltForm without a top-level widget.
BuiltForm Build(const std::string& language, std::string_view formName)
{
    for (const FormEntry& form : kForms)
        if (form.name == formName) return form.build(FactoryOf(language));
    ADD_FAILURE() << "no form " << formName;
    return {};
}

// The top-level widget and its widgets in creation order, shown at the size that setupUi gave the top.
QList<QWidget*> ShowAtBuiltSize(QWidget* top)
{
    // Pins the size before showing, so that neither the layout nor the window system can change
    // the room that the texts are measured against.
    top->setFixedSize(top->size());
    top->show();
    // Delivers the pending show, polish and layout events; only then are geometry and style-sheet
    // fonts settled.
    QApplication::processEvents();
    return QList<QWidget*>{top} + top->findChildren<QWidget*>();
}

// A text site: "<form>.<member>.<property>".
struct Site {
    std::string form;
    QString member;
    std::string property;
    QString text;
};

std::vector<Site> SitesOf(const LanguageFile& file)
{
    std::vector<Site> sites;
    for (const auto& site : file.sites) {
        // The first and last dots delimit the member. For a key such as
        // "Toolbar.btnTakeAPhoto.toolTip" they are at 7 and 21, so the member is the 13 characters
        // from position 8 and the property starts at 22.
        const auto firstDot = site.key.find('.');
        const auto lastDot = site.key.rfind('.');
        sites.push_back({site.key.substr(0, firstDot),
                         QString::fromStdString(site.key.substr(firstDot + 1, lastDot - firstDot - 1)),
                         site.key.substr(lastDot + 1), QString::fromStdString(site.text)});
    }
    return sites;
}

std::map<std::string, std::vector<Site>> SitesByForm(const LanguageFile& file)
{
    std::map<std::string, std::vector<Site>> byForm;
    // Sites keep their file order within each form. The move is only a cast until push_back runs,
    // so `site.form` is still intact when it is used as the key.
    for (Site& site : SitesOf(file)) byForm[site.form].push_back(std::move(site));
    return byForm;
}

// "item2" gives 2, while "toolTip" or "text" gives -1, which callers read as "not a combo box
// item". The part after "item" must start with a number, or std::stoi throws.
int ItemIndex(const std::string& property)
{
    return property.starts_with("item") ? std::stoi(property.substr(4)) : -1;
}

QString ShownText(QWidget* widget, const std::string& property)
{
    // The property is examined before the widget's class, since a label or button can carry a tool
    // tip as well as its own text. A property that is neither a tool tip nor an item reads the
    // widget's main text.
    if (property == "toolTip") return widget->toolTip();
    if (const int item = ItemIndex(property); item >= 0) return qobject_cast<QComboBox*>(widget)->itemText(item);
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    ADD_FAILURE() << "no text on " << widget->objectName().toStdString();
    return {};
}

// The build's expected fonts: its one family, and the declarations of its tool-tip rule.
struct BuildFonts {
    // Empty when the build keeps the English families; Family and Sheet then leave family names
    // alone.
    QString family;
    // The lines between the braces only. Empty means that the build keeps the English rule.
    QString toolTipDeclarations;

    QString Family(const QString& english) const
    {
        // A family outside the English list is expected unchanged even in a build with its own
        // family.
        return !family.isEmpty() && kEnglishFamilies.contains(english) ? family : english;
    }
    QString Sheet(QString english) const
    {
        // Only a rule at the very start of the sheet is replaced; other sheets pass through to the
        // family step. That step comes second, so it also covers the declarations inserted here.
        if (!toolTipDeclarations.isEmpty() && english.startsWith(kEnglishToolTipRule))
            english.replace(0, kEnglishToolTipRule.size(),
                            QStringLiteral("QToolTip\n{\n") + toolTipDeclarations + QStringLiteral("\n}\n"));
        if (!family.isEmpty())
            for (const QString& englishFamily : kEnglishFamilies) english.replace(englishFamily, family);
        return english;
    }
};

BuildFonts FontsOf(const LanguageFile& file)
{
    return {QString::fromStdString(file.family), QString::fromStdString(file.toolTipRule)};
}

// The room that a widget gives its text, in the widget's own coordinates.
QRect TextRoom(QWidget* widget, const std::string& property)
{
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        const int margin = label->margin();
        // contentsRect already leaves out the frame, and the label's margin comes off each side: a
        // frameless 100x20 label with margin 2 leaves 96x16.
        return label->contentsRect().adjusted(margin, margin, -margin, -margin);
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        QStyleOptionComboBox option;
        // The option is filled by hand because the widget's own initStyleOption is protected.
        // initFrom copies the rectangle, state and font metrics that the style needs.
        option.initFrom(combo);
        option.currentText = combo->itemText(ItemIndex(property));
        // The edit field leaves out the drop-down arrow and the frame, which the text cannot use.
        return combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    }
    auto* button = qobject_cast<QAbstractButton*>(widget);
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    // Check boxes and radio buttons lose room to their indicator, so each asks for its own
    // contents area. Any other button is measured as a push button.
    const QStyle::SubElement contents = qobject_cast<QCheckBox*>(button)      ? QStyle::SE_CheckBoxContents
                                        : qobject_cast<QRadioButton*>(button) ? QStyle::SE_RadioButtonContents
                                                                              : QStyle::SE_PushButtonContents;
    return button->style()->subElementRect(contents, &option, button);
}

// What the text needs in the widget's font.
QSize TextExtent(QWidget* widget, const QString& text, const QRect& room)
{
    const QFontMetrics metrics = widget->fontMetrics();
    auto* label = qobject_cast<QLabel*>(widget);
    if (label && label->wordWrap())
        return metrics.boundingRect(QRect(0, 0, room.width(), QWIDGETSIZE_MAX), Qt::TextWordWrap, text).size();
    // The mnemonic flag keeps the marker out of the measurement: "&Save" is as wide as "Save".
    return metrics.size(Qt::TextShowMnemonic, text);
}

// Shows the page of every stacked widget on the way from `widget` up to `top`, so that it is laid out.
void BringForward(QWidget* widget, QWidget* top)
{
    // A stack's pages are its direct children, so the child reached just below a stack is the page
    // to show. Going on up to `top` handles stacks nested in other stacks.
    for (QWidget* child = widget; child && child != top; child = child->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(child->parentWidget())) stack->setCurrentWidget(child);
    // A page that was hidden until now gets its final geometry only when these events are handled.
    QApplication::processEvents();
}

class LanguageBuild : public ::testing::TestWithParam<std::string> {
protected:
    // Runs once for the suite rather than per language. The substitutes must be in place before a
    // test measures or renders text.
    static void SetUpTestSuite() { fonts::InstallSubstitutes(); }
    static void TearDownTestSuite() { fonts::RemoveSubstitutes(); }
};

INSTANTIATE_TEST_SUITE_P(Languages, LanguageBuild, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) {
                             std::string name = info.param;
                             // googletest accepts only letters, digits and underscores in these
                             // names, so "zh-CN" becomes "zh_CN".
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST_P(LanguageBuild, EveryFormHasTheEnglishMembersAtItsGetterSlots)
{
    ASSERT_TRUE(FactoryOf(GetParam()));
    EXPECT_STREQ(FactoryOf(GetParam())->getModuleName(), "QZCamera");
    EXPECT_STREQ(FactoryOf(GetParam())->getVariantName(), "NEW");
    for (const FormEntry& form : kForms) {
        SCOPED_TRACE(std::string(form.name));
        const BuiltForm english = form.build(FactoryOf("en-US"));
        const BuiltForm built = form.build(FactoryOf(GetParam()));
        // Must hold before the loop, which uses one index for both lists.
        ASSERT_EQ(built.members.size(), english.members.size());
        for (std::size_t slot = 0; slot < built.members.size(); ++slot) {
            const formcheck::Member& mine = built.members[slot];
            const formcheck::Member& theirs = english.members[slot];
            // The negations compare only whether each pointer is null. A mismatch has to stop the
            // test, because the branch below dereferences both objects.
            ASSERT_EQ(!mine.object, !theirs.object) << "slot " << slot;
            if (mine.object) {
                EXPECT_EQ(mine.object->objectName(), theirs.object->objectName()) << "slot " << slot;
                EXPECT_STREQ(mine.object->metaObject()->className(), theirs.object->metaObject()->className());
            } else {
                // Reached when neither getter gave a QObject, so both must have given a spacer;
                // two null results fail here instead of passing as equal.
                ASSERT_TRUE(mine.spacer && theirs.spacer) << "slot " << slot;
                EXPECT_EQ(mine.spacer->sizeHint(), theirs.spacer->sizeHint()) << "slot " << slot;
                EXPECT_EQ(mine.spacer->sizePolicy(), theirs.spacer->sizePolicy()) << "slot " << slot;
            }
        }
        // The length is passed explicitly because a string_view need not end in a null character.
        EXPECT_EQ(built.top->objectName(), QString::fromLatin1(form.name.data(), int(form.name.size())));
        // Window titles are expected to stay as in the English build.
        EXPECT_EQ(built.top->windowTitle(), english.top->windowTitle());
    }
}

TEST_P(LanguageBuild, EveryTextSiteShowsTheLanguagesText)
{
    int checked = 0;
    for (const auto& [formName, sites] : SitesByForm(LoadLanguage(GetParam()))) {
        const BuiltForm built = Build(GetParam(), formName);
        for (const Site& site : sites) {
            auto* widget = built.top->findChild<QWidget*>(site.member);
            ASSERT_TRUE(widget) << formName << '.' << site.member.toStdString();
            EXPECT_EQ(ShownText(widget, site.property), site.text) << formName << '.' << site.member.toStdString();
            ++checked;
        }
    }
    // The loops visit only the sites that the language file lists, so a file with missing entries
    // would pass without this total.
    EXPECT_EQ(checked, 69);
}

TEST_P(LanguageBuild, SheetsAndFontsDifferFromEnglishOnlyInTheBuildsFonts)
{
    const BuildFonts fonts = FontsOf(LoadLanguage(GetParam()));
    const QString buildRule = fonts.toolTipDeclarations.isEmpty()
                                  ? kEnglishToolTipRule
                                  : QStringLiteral("QToolTip\n{\n") + fonts.toolTipDeclarations + QStringLiteral("\n}\n");
    int toolTipRules = 0;
    for (const FormEntry& form : kForms) {
        SCOPED_TRACE(std::string(form.name));
        const BuiltForm english = form.build(FactoryOf("en-US"));
        const BuiltForm built = form.build(FactoryOf(GetParam()));
        // Both forms are shown before comparing, because a font set by a style sheet reaches
        // font() only once the widget is polished.
        const QList<QWidget*> theirs = ShowAtBuiltSize(english.top.get());
        const QList<QWidget*> mine = ShowAtBuiltSize(built.top.get());
        // The widgets are compared pairwise by position, so the lists must be equally long.
        ASSERT_EQ(mine.size(), theirs.size());
        // Adds 1 for each form whose top-level sheet opens with this build's rule.
        toolTipRules += built.top->styleSheet().startsWith(buildRule);
        for (int i = 0; i < mine.size(); ++i) {
            SCOPED_TRACE(mine[i]->objectName().toStdString());
            EXPECT_EQ(mine[i]->styleSheet(), fonts.Sheet(theirs[i]->styleSheet()));
            EXPECT_EQ(mine[i]->font().family(), fonts.Family(theirs[i]->font().family()));
            auto* text = qobject_cast<QTextEdit*>(mine[i]);
            if (text) {
                // The HTML names font families in its markup, so the same substitution as for
                // style sheets gives the expected text.
                EXPECT_EQ(text->toHtml(), fonts.Sheet(qobject_cast<QTextEdit*>(theirs[i])->toHtml()));
            }
            // Builds without a family of their own rightly keep the English names, so the checks
            // below would fail for them.
            if (fonts.family.isEmpty()) continue;
            // The East Asian builds name no English family anywhere.
            for (const QString& family : kEnglishFamilies) {
                EXPECT_FALSE(mine[i]->styleSheet().contains(family));
                EXPECT_NE(mine[i]->font().family(), family);
                if (text) {
                    EXPECT_FALSE(text->toHtml().contains(family));
                }
            }
        }
    }
    // Sheet leaves a sheet without the leading rule unchanged, so a rule lost from both builds
    // would still compare equal above. This total catches that.
    EXPECT_EQ(toolTipRules, 16);
}

TEST_P(LanguageBuild, EveryTextFitsItsWidgetAndRendersWithoutBoxes)
{
    for (const auto& [formName, sites] : SitesByForm(LoadLanguage(GetParam()))) {
        const BuiltForm built = Build(GetParam(), formName);
        ShowAtBuiltSize(built.top.get());
        const QRect topRect = built.top->rect();
        for (const Site& site : sites) {
            auto* widget = built.top->findChild<QWidget*>(site.member);
            ASSERT_TRUE(widget);
            const std::string where = formName + '.' + site.member.toStdString() + '.' + site.property;
            EXPECT_EQ(testsupport::Render(site.text, widget->font()).missingGlyphs, 0) << where;
            // A tip appears in its own window, so the widget's size does not limit it; only its
            // glyphs are checked.
            if (site.property == "toolTip") continue;
            // Has to come before the measurements, since a page that was never shown may not have
            // its final size.
            BringForward(widget, built.top.get());
            const QRect room = TextRoom(widget, site.property);
            const QSize extent = TextExtent(widget, site.text, room);
            EXPECT_TRUE(extent.width() <= room.width() && extent.height() <= room.height())
                << where << ": \"" << site.text.toStdString() << "\" needs " << extent.width() << "x"
                << extent.height() << ", has " << room.width() << "x" << room.height();
            // Translates the room to the top-level widget's coordinates: a room starting at (2, 2)
            // in a widget at (10, 5) of the top starts at (12, 7).
            const QRect onTop(widget->mapTo(built.top.get(), room.topLeft()), room.size());
            // Text can fit its widget and still be cut off when the widget reaches past the form's
            // edge, so the whole room must lie inside the top-level rectangle.
            EXPECT_TRUE(widget->isVisibleTo(built.top.get()) && topRect.contains(onTop)) << where << " is not shown whole";
        }
    }
}

// The toolbar (with the tip of its take-photo button) and the settings form in four languages.
TEST(LanguageBuildPictures, ToolbarAndSettingsInFourLanguages)
{
    // A plain TEST does not run the LanguageBuild fixture's suite setup, so it installs the
    // substitutes itself and removes them at the end.
    fonts::InstallSubstitutes();
    const QDir folder(QStringLiteral(QZ_SCREENSHOT_DIR));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    for (const std::string language : {"en-US", "ja", "th", "de"}) {
        const QString prefix = QString::fromStdString(language) + QLatin1Char('-');
        for (const std::string_view formName : {"Toolbar", "DeviceSetting"}) {
            const BuiltForm built = Build(language, formName);
            ShowAtBuiltSize(built.top.get());
            // Gives file names such as "de-Toolbar.png" and, for the tip, "de-Toolbar-tip.png".
            const QString name = prefix + QString::fromLatin1(formName.data(), int(formName.size()));
            EXPECT_TRUE(built.top->grab().save(folder.filePath(name + QStringLiteral(".png")))) << language;
            if (formName != "Toolbar") continue;
            auto* button = built.top->findChild<QWidget*>(QStringLiteral("btnTakeAPhoto"));
            QToolTip::showText(button->mapToGlobal(QPoint(0, 0)), button->toolTip(), button);
            QWidget* tip = nullptr;
            // QToolTip offers no access to the window it opens, so the tip is found among the
            // top-level widgets by the class name of Qt's internal label.
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->inherits("QTipLabel") && window->isVisible()) tip = window;
            ASSERT_TRUE(tip) << language;
            EXPECT_TRUE(tip->grab().save(folder.filePath(name + QStringLiteral("-tip.png")))) << language;
            QToolTip::hideText();
        }
    }
    fonts::RemoveSubstitutes();
}

}  // namespace
