// Where the camera program's designed windows get their forms: the process-wide MUICtrler asks the
// forms loader for a factory of the forms plug-in build of the user's UI language. Every form owner
// takes its form through OwnedForm, which builds the form on the owner and frees the form object with
// the owner (the widgets belong to the owner from the start).
#pragma once

#include "forms/interfaces/form_interfaces.h"

#include <QString>
#include <QStringList>

#include <new>
#include <string>

class MUICtrler {
public:
    // The one controller; every call also sets the module name to "QZCameraUI.dll".
    static MUICtrler* GetInstance();
    virtual ~MUICtrler();

    void SetModuleName(const char16_t* name);
    // The UI languages whose forms builds are asked for, for every controller call that follows;
    // empty (the default) asks for the user's.
    static void SetUILanguages(const QStringList& languages);
    // A new factory of the user's build; null when no build loads.
    IUIFactory* CreateUIFactory();
    void DestroyUIFactory(IUIFactory* factory);

private:
    MUICtrler() = default;
    std::u16string m_moduleName;
};

namespace camera {

// The object name of the first form the program uses that `factory` cannot make; empty when it makes
// them all.
QString MissingForm(IUIFactory* factory);

// Whether the forms build of the user's language (or English) loads and makes every form the program
// uses; otherwise `problem` gets a sentence for the user. `formsFolder` empty: beside the program.
// The answer for the program's own folder is computed once, since builds stay loaded.
bool FormsAvailable(QString* problem = nullptr, const QString& formsFolder = {});

}  // namespace camera

// A form object of an owner: made by the factory operation, built on the owner, released when the
// owner ends. The factory is handed back at once, since forms do not depend on it. After the check
// of FormsAvailable at start-up a form can only be missing for want of memory.
template <class Form>
class OwnedForm {
public:
    OwnedForm() = default;
    ~OwnedForm()
    {
        if (m_form) m_form->Release();
    }
    OwnedForm(const OwnedForm&) = delete;
    OwnedForm& operator=(const OwnedForm&) = delete;

    void build(Form* (IUIFactory::*create)(), QWidget* owner)
    {
        MUICtrler* controller = MUICtrler::GetInstance();
        IUIFactory* factory = controller->CreateUIFactory();
        Form* form = factory ? (factory->*create)() : nullptr;
        controller->DestroyUIFactory(factory);
        if (!form) throw std::bad_alloc();
        form->setupUi(owner);
        m_form = form;
    }

    Form* operator->() const { return m_form; }
    Form* get() const { return m_form; }

private:
    Form* m_form = nullptr;
};
