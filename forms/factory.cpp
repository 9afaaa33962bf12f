// The forms factory and the plug-in's two exports.
#include "forms/form_classes.h"
#include "platform/win/export.h"

#include <new>

namespace {

// Stateless: a factory is its table of operations alone.
class NEWUIFactory final : public IUIFactory {
public:
    const char* getModuleName() override { return "QZCamera"; }
    const char* getVariantName() override { return "NEW"; }

#define QZ_FORM_CREATOR(Form, MEMBERS)                                                                           \
    I##Form* create##Form() override { return new (std::nothrow) Ui_##Form; }
    QZ_FORMS(QZ_FORM_CREATOR)
#undef QZ_FORM_CREATOR
};

}  // namespace

extern "C" QZ_EXPORT IUIFactory* create_UIFactory()
{
    return new (std::nothrow) NEWUIFactory;
}

// Frees the factory through its own type: the interface has no destructor to delete it by.
extern "C" QZ_EXPORT void destroy_UIFactory(void* factory)
{
    delete static_cast<NEWUIFactory*>(static_cast<IUIFactory*>(factory));
}
