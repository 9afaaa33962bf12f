/*
 * Chooses the languages and folder for the forms plug-in, creates factories from it, and checks
 * that it can deliver each form on its list. Both the controller and the check go through
 * CreateFactory, so they follow the same language choice. A factory is short-lived: whoever
 * creates one hands it back after taking the forms. The result of checking the default folder is
 * kept for the rest of the process.
 */
#include "camera/ui_controller.h"

#include "camera/camera_art.h"
#include "camera/camera_log.h"
#include "camera/page_texts.h"
#include "platform/formdeck/formdeck.h"
#include "shell/common/string_table.h"

namespace {

constexpr char16_t kModuleName[] = u"QZCameraUI.dll";

MUICtrler* g_controller = nullptr;
QStringList g_languages;  // empty: the user's

IUIFactory* CreateFactory(const std::u16string& moduleName, const QString& formsFolder)
{
    // A list set by SetUILanguages replaces the user's languages entirely; it is not merged with
    // them.
    const QStringList languages = g_languages.isEmpty() ? CStringTable::GetUILanguages() : g_languages;
    return formdeck::create_UIFactory(moduleName.c_str(), languages,
                                      formsFolder.isEmpty() ? formdeck::FormsFolder() : formsFolder);
}

}  // namespace

MUICtrler* MUICtrler::GetInstance()
{
    if (!g_controller) {
        g_controller = new MUICtrler;  // lives as long as the process
        LoadCameraArt();               // the forms' style sheets name the program's pictures
    }
    // Because this runs on every call, a name set through SetModuleName lasts only until the next
    // GetInstance.
    g_controller->SetModuleName(kModuleName);
    return g_controller;
}

MUICtrler::~MUICtrler() = default;

void MUICtrler::SetModuleName(const char16_t* name)
{
    // A null name is stored as an empty string, since a std::u16string cannot be assigned from
    // null.
    m_moduleName = name ? name : u"";
}

void MUICtrler::SetUILanguages(const QStringList& languages)
{
    g_languages = languages;
}

IUIFactory* MUICtrler::CreateUIFactory()
{
    return CreateFactory(m_moduleName, {});
}

void MUICtrler::DestroyUIFactory(IUIFactory* factory)
{
    formdeck::destroy_UIFactory(factory);
}

namespace camera {

namespace {

// Makes the form and frees it again; false when the factory cannot make it.
template <class Form>
bool Makes(IUIFactory* factory, Form* (IUIFactory::*create)())
{
    // The form is never set up on a widget, so the check needs no owner and puts nothing on the
    // screen.
    Form* form = (factory->*create)();
    if (!form) return false;
    form->Release();
    return true;
}

// Tells two failures apart: no factory at all, or a factory that lacks a form. `problem` may be
// null and is left untouched on success.
bool CheckForms(QString* problem, const QString& formsFolder)
{
    IUIFactory* factory = CreateFactory(kModuleName, formsFolder);
    if (!factory) {
        if (problem)
            *problem = pagetext::TextOr(pagetext::kFormsNotInstalled,
                                        QStringLiteral("The camera's window layouts (QZCameraUI) are not installed "
                                                       "beside the program. Install the camera again."));
        return false;
    }
    // The missing form's name is kept as a string of its own, so the factory can be destroyed
    // before the outcome is examined, on both paths.
    const QString missing = MissingForm(factory);
    formdeck::destroy_UIFactory(factory);
    if (missing.isEmpty()) return true;
    if (problem)
        *problem = pagetext::TextOr(pagetext::kFormMissing,
                                    QStringLiteral("The camera's window layouts (QZCameraUI) lack the form \"%1\". "
                                                   "Install the camera again."))
                       .arg(missing);
    return false;
}

}  // namespace

QString MissingForm(IUIFactory* factory)
{
// The argument serves as both function name and text: Toolbar calls createToolbar and, on failure,
// returns "Toolbar". The macro returns from MissingForm itself, so the order below decides which
// of several missing forms is reported.
#define QZ_CHECK_FORM(Form)                                                                                      \
    if (!Makes(factory, &IUIFactory::create##Form)) return QStringLiteral(#Form);
    QZ_CHECK_FORM(DeviceSetting)
    QZ_CHECK_FORM(ExitFullButton)
    QZ_CHECK_FORM(FirstPopup)
    QZ_CHECK_FORM(FrameDetail)
    QZ_CHECK_FORM(FullScreenWnd)
    QZ_CHECK_FORM(GotoHome)
    QZ_CHECK_FORM(GreenTipsWidgetClass)
    QZ_CHECK_FORM(MessageBoxClass)
    QZ_CHECK_FORM(RecordDetail)
    QZ_CHECK_FORM(CTextInPutWidgetClass)
    QZ_CHECK_FORM(TitlebarWidget)
    QZ_CHECK_FORM(Toolbar)
    QZ_CHECK_FORM(WebCamWidgetClass)
    QZ_CHECK_FORM(PhotoVerticalScalerClass)
#undef QZ_CHECK_FORM
    return {};
}

bool FormsAvailable(QString* problem, const QString& formsFolder)
{
    // An explicit folder is checked afresh on every call and never touches the stored answer.
    if (!formsFolder.isEmpty()) return CheckForms(problem, formsFolder);
    static QString programProblem;
    // The check runs once, and its text must outlive that call, hence the static string declared
    // before it. Later calls repeat the same text and warning. A later SetUILanguages does not
    // change the answer.
    static const bool available = CheckForms(&programProblem, {});
    if (!available) {
        qCWarning(lcCamera).noquote() << programProblem;
        if (problem) *problem = programProblem;
    }
    return available;
}

}  // namespace camera
