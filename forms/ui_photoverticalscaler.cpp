// The zoom control: a 50-pixel-wide framed strip with one vertical slider of the values 0 to 9.
#include "forms/form_builder.h"
#include "forms/form_classes.h"
#include "forms/widgets/qnopageslider.h"

#include <QFrame>

namespace {

// Builds a narrow form from the outside in: the form gets its name, limits and tooltip style, a
// frame of fixed size fills it, and the slider goes into two nested layouts on that frame. setupUi
// ends with the caption and then the name-based slot connections, which need the finished widget
// tree. retranslateUi touches the window title alone, so it can run again after a language change
// without disturbing the slider's value.
constexpr char kForm[] = "PhotoVerticalScalerClass";

#define ZOOM ":/Common/UI Resources/Common/Button Library/zoom in(out)/"
constexpr char kTopSheet[] = QZ_FORMS_TOOLTIP_RULE;
// The #frame selector works by object name, so it must stay equal to the name given to the frame
// in setupUi.
constexpr char kFrameSheet[] =
    "QFrame#frame { border: 5px; border-image: url(" ZOOM "Camera_zomm_in_background.png); }";
// The negative side margins let the handle stick out of its groove: 11 + 10 + 11 gives its 32
// pixels of width.
constexpr char kSliderSheet[] =
    "QSlider::groove:vertical { border-image: url(" ZOOM "bar_normal.png); width: 10px; }\n"
    "QSlider::handle:vertical { border-image: url(" ZOOM "slide_button_normal.png); position: absolute; "
    "height: 32px; width: 32px; left: -11px; right: -11px; top: -6px; bottom: -6px; }\n"
    "QSlider::handle:vertical:hover { border-image: url(" ZOOM "slide_button_hover.png); }\n"
    "QSlider::handle:vertical:pressed { border-image: url(" ZOOM "slide_button_push.png); }\n"
    "QSlider::add-page:vertical { border-image: url(" ZOOM "bar_push.png); border: 4px 0 4px 0; width: 10px; }";
#undef ZOOM

}  // namespace

void Ui_PhotoVerticalScalerClass::setupUi(QWidget* top)
{
    using namespace forms;
    NameTop(top, kForm);
    top->resize(50, 173);
    SetPolicy(top, Policy::Fixed, Policy::Preferred);
    SetLimits(top, QSize(50, 0), QSize(50, kNoLimit));
    top->setFocusPolicy(Qt::StrongFocus);
    SetSheet(top, kTopSheet);

    m.horizontalLayout_3 = CreateLayout<QHBoxLayout>(top, "horizontalLayout_3");
    SetSpacingAndMargin(m.horizontalLayout_3, 0, 0);
    m.frame = Create<QFrame>(top, "frame");
    SetPolicy(m.frame, Policy::Fixed, Policy::Fixed);
    SetLimits(m.frame, QSize(50, 173), QSize(50, 173));
    SetSheet(m.frame, kFrameSheet);
    m.frame->setFrameShape(QFrame::NoFrame);
    m.frame->setFrameShadow(QFrame::Plain);
    m.verticalLayout = CreateLayout<QVBoxLayout>(m.frame, "verticalLayout");
    SetSpacingAndMargin(m.verticalLayout, 0, 0);
    m.verticalLayout_4 = CreateLayout<QVBoxLayout>(nullptr, "verticalLayout_4");
    SetMargins(m.verticalLayout_4, -1, 5, -1, 6);
    // The frame is passed as parent because verticalLayout_4 has no widget of its own; it joins
    // the frame's layout only at addLayout below.
    m.verticalSlider = Create<QNoPageSlider>(m.frame, "verticalSlider");
    SetPolicy(m.verticalSlider, Policy::Minimum, Policy::Minimum);
    m.verticalSlider->setMinimumSize(QSize(0, 120));
    m.verticalSlider->setFocusPolicy(Qt::StrongFocus);
    SetSheet(m.verticalSlider, kSliderSheet);
    m.verticalSlider->setMinimum(0);
    m.verticalSlider->setMaximum(9);
    m.verticalSlider->setSingleStep(1);
    m.verticalSlider->setPageStep(5);
    m.verticalSlider->setValue(0);
    m.verticalSlider->setOrientation(Qt::Vertical);
    m.verticalLayout_4->addWidget(m.verticalSlider);
    m.verticalLayout->addLayout(m.verticalLayout_4);
    m.horizontalLayout_3->addWidget(m.frame);

    retranslateUi(top);
    QMetaObject::connectSlotsByName(top);
}

void Ui_PhotoVerticalScalerClass::retranslateUi(QWidget* top)
{
    top->setWindowTitle(forms::Text(kForm, "Form"));
}
