/*
 * Gives the tests one factory, loaded from the staged folder on the first call and kept for the
 * rest of the run, and a list of makers that take a factory as an argument.
 */
#include "tests/forms/staged_forms.h"

#include "platform/formdeck/formdeck.h"
#include "tests/support/temp_home.h"

#include <string_view>

namespace stagedforms {

QString FormsFolder()
{
    return testsupport::StagePath(QStringLiteral("bin/forms"));
}

IUIFactory* Factory()
{
    static IUIFactory* const factory =
        formdeck::create_UIFactory(u"QZCameraUI.dll", {QStringLiteral("en-US")}, FormsFolder());
    return factory;
}

const std::vector<FormMaker>& AllForms()
{
// A lambda without captures converts to the plain build pointer. Releasing the form right after
// setupUi leaves the widgets in place, as they belong to top.
#define QZ_FORM_MAKER(Form, MEMBERS)                                                                             \
    {#Form, std::string_view(#Form) == "CTextInPutWidgetClass", [](IUIFactory* factory, QWidget* top) {         \
         I##Form* form = factory->create##Form();                                                                \
         form->setupUi(top);                                                                                     \
         form->Release();                                                                                        \
     }},
    static const std::vector<FormMaker> forms = {QZ_FORMS(QZ_FORM_MAKER)};
#undef QZ_FORM_MAKER
    return forms;
}

}  // namespace stagedforms
