// The plug-in's form classes: Ui_<Form> implements I<Form>. Its only data are its members, one pointer
// each in slot order, null until setupUi fills them; each getter returns its member.
#pragma once

#include "forms/interfaces/form_interfaces.h"

#define QZ_FORM_MEMBER(Class, name) Class* name = nullptr;
#define QZ_FORM_GETTER_OVERRIDE(Class, name)                                                                     \
    Class* name() override { return m.name; }

#define QZ_FORM_CLASS(Form, MEMBERS)                                                                             \
    class Ui_##Form final : public I##Form {                                                                     \
    public:                                                                                                      \
        MEMBERS(QZ_FORM_GETTER_OVERRIDE)                                                                         \
        void setupUi(QWidget* top) override;                                                                     \
        void Release() override { delete this; }                                                                 \
                                                                                                                 \
    private:                                                                                                     \
        /* The text step: window title, texts, tool tips and list items of the build's language. */              \
        void retranslateUi(QWidget* top);                                                                        \
        struct Members {                                                                                         \
            MEMBERS(QZ_FORM_MEMBER)                                                                              \
        } m;                                                                                                     \
    };
QZ_FORMS(QZ_FORM_CLASS)
#undef QZ_FORM_CLASS
#undef QZ_FORM_GETTER_OVERRIDE
#undef QZ_FORM_MEMBER
