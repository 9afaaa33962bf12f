// The staged English build of the forms plug-in, reached through the forms loader as the camera
// program reaches it, and a helper that builds one form on a top-level widget.
#pragma once

#include "forms/interfaces/form_interfaces.h"
#include "tests/forms/form_check.h"

#include <QString>
#include <QWidget>

#include <vector>

namespace stagedforms {

// The folder of the staged forms builds: bin/forms.
QString FormsFolder();
// A factory of the English build; loaded once per test program.
IUIFactory* Factory();

// One form of the factory, made and built on a top-level widget by `build` (which releases the form
// object); dialogs are the forms whose buttons end a dialog.
struct FormMaker {
    const char* name;
    bool needsDialog;
    void (*build)(IUIFactory* factory, QWidget* top);
};
// Every form, in the order of the factory's creation slots.
const std::vector<FormMaker>& AllForms();

// Creates a form through the staged factory, checks that its getters are null, builds it on a new
// top-level widget of class Top and checks it against its table.
template <class Form, class Top = QWidget>
void CheckFormTable(Form* (IUIFactory::*create)(), const formcheck::Props& topProps,
                    const std::vector<formcheck::Row<Form>>& rows, int slotCount)
{
    Form* form = (Factory()->*create)();
    ASSERT_TRUE(form);
    formcheck::ExpectUnbuilt(form, rows);
    Top top;
    form->setupUi(&top);
    formcheck::CheckForm(form, &top, topProps, rows, slotCount);
    form->Release();
}

}  // namespace stagedforms
