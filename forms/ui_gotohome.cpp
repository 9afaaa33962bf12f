// The home button strip: one image button at the left of a strip 43 pixels high.
#include "forms/form_builder.h"
#include "forms/form_classes.h"

#include <QFrame>
#include <QPushButton>

namespace {

// Used for NameTop in setupUi and again for each forms::Text call in retranslateUi, so the two
// stay in step.
constexpr char kForm[] = "GotoHome";
#define HOME_IMAGES ":/Common/UI Resources/Common/Button Library/button home/"
constexpr char kTopSheet[] = QZ_FORMS_TOOLTIP_RULE;
// The rules have equal weight, so their order decides: pressed comes after hover and therefore
// wins while the button is held down under the pointer.
constexpr char kHomeSheet[] =
    "QPushButton { border-image: url(" HOME_IMAGES "home_normal.png); }\n"
    "QPushButton:hover { border-image: url(" HOME_IMAGES "home_hover.png); }\n"
    "QPushButton:pressed { border-image: url(" HOME_IMAGES "home_push.png); }\n"
    "QPushButton:disabled { border-image: url(" HOME_IMAGES "home_disable.png); }";
#undef HOME_IMAGES

}  // namespace

void Ui_GotoHome::setupUi(QWidget* top)
{
    using namespace forms;
    NameTop(top, kForm);
    top->resize(92, 43);
    SetPolicy(top, Policy::Preferred, Policy::Fixed);
    SetLimits(top, QSize(0, 0), QSize(kNoLimit, 43));
    SetSheet(top, kTopSheet);
    // Line width exists on QFrame but not on QWidget. The cast gives null for any other kind of
    // top-level widget, and the step is then skipped.
    if (auto* frame = qobject_cast<QFrame*>(top)) frame->setLineWidth(0);

    m.horizontalLayout = CreateLayout<QHBoxLayout>(top, "horizontalLayout");
    SetSpacingAndMargin(m.horizontalLayout, 0, 11);
    // Has to follow the line above, whose margin of 11 it replaces while the spacing of 0 stays.
    // The bottom margin of 13 leaves 43 - 13 = 30 pixels, exactly the height of the button.
    SetMargins(m.horizontalLayout, 0, 0, 0, 13);
    m.btn_Home = Create<QPushButton>(top, "btn_Home");
    SetPolicy(m.btn_Home, Policy::Fixed, Policy::Fixed);
    SetLimits(m.btn_Home, QSize(57, 30), QSize(57, 30));
    m.btn_Home->setCursor(QCursor(Qt::ArrowCursor));
    m.btn_Home->setFocusPolicy(Qt::NoFocus);
    SetSheet(m.btn_Home, kHomeSheet);
    m.btn_Home->setText(QString());
    m.horizontalLayout->addWidget(m.btn_Home);
    // Takes all the spare width, which holds the fixed-size button at the left.
    m.horizontalSpacer = CreateSpacer(40, 20, Policy::Expanding, Policy::Minimum);
    m.horizontalLayout->addItem(m.horizontalSpacer);

    retranslateUi(top);
    QMetaObject::connectSlotsByName(top);
}

void Ui_GotoHome::retranslateUi(QWidget* top)
{
    const auto tr = [](const char* source) { return forms::Text(kForm, source); };
    top->setWindowTitle(tr("ToolBar"));
    // The button shows only an image, so this tooltip is its one visible text.
    m.btn_Home->setToolTip(tr("Home"));
}
