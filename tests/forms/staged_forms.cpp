#include "tests/forms/staged_forms.h"

#include "platform/formdeck/formdeck.h"
#include "tests/support/temp_home.h"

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

}  // namespace stagedforms
