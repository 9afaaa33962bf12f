// The two forms that hold the video: the full-screen window and the camera page. Both are a stroked
// background frame around a black area, `videoframe`, whose empty layout the camera program fills.
#include "forms/form_builder.h"
#include "forms/form_classes.h"

#include <QFrame>

namespace {

constexpr char kFullScreenForm[] = "FullScreenWnd";
constexpr char kCameraPageForm[] = "WebCamWidgetClass";

constexpr char kFullScreenTopSheet[] = QZ_FORMS_TOOLTIP_RULE;
constexpr char kCameraPageTopSheet[] = QZ_FORMS_TOOLTIP_RULE "QWidget { font: 10px \"" QZ_FORMS_FAMILY "\"; }";
// Set on the background frame; it also blackens the frame inside it.
constexpr char kBackgroundSheet[] =
    "QFrame#homeFrame { border-image: url(:/Common/UI Resources/Home Screen/background_stroke.png); "
    "border-width: 1; }\n"
    "QFrame#frame_bottom { background-color: rgb(0, 0, 0); }";
constexpr char kVideoSheet[] = "background-color: rgb(0, 0, 0);";

// Every member of the two forms; they differ only in their top-level widget.
template <class Members>
void BuildVideoArea(Members& m, QWidget* top)
{
    using namespace forms;
    m.verticalLayout_2 = CreateLayout<QVBoxLayout>(top, "verticalLayout_2");
    SetSpacingAndMargin(m.verticalLayout_2, 0, 0);
    m.homeFrame = Create<QFrame>(top, "homeFrame");
    SetSheet(m.homeFrame, kBackgroundSheet);
    m.verticalLayout_3 = CreateLayout<QVBoxLayout>(m.homeFrame, "verticalLayout_3");
    SetSpacingAndMargin(m.verticalLayout_3, 0, 0);
    m.frame_bottom = Create<QFrame>(m.homeFrame, "frame_bottom");
    m.frame_bottom->setFrameShape(QFrame::NoFrame);
    m.frame_bottom->setFrameShadow(QFrame::Plain);
    m.horizontalLayout_12 = CreateLayout<QHBoxLayout>(m.frame_bottom, "horizontalLayout_12");
    SetSpacingAndMargin(m.horizontalLayout_12, 0, 0);
    m.videoframe = Create<QFrame>(m.frame_bottom, "videoframe");
    m.videoframe->setMinimumSize(QSize(150, 0));
    SetSheet(m.videoframe, kVideoSheet);
    m.verticalLayout_5 = CreateLayout<QVBoxLayout>(m.videoframe, "verticalLayout_5");
    SetSpacingAndMargin(m.verticalLayout_5, 0, 0);
    m.verticalLayout_5->setSizeConstraint(QLayout::SetNoConstraint);
    m.horizontalLayout_12->addWidget(m.videoframe);
    m.verticalLayout_3->addWidget(m.frame_bottom);
    m.verticalLayout_2->addWidget(m.homeFrame);
}

}  // namespace

void Ui_FullScreenWnd::setupUi(QWidget* top)
{
    forms::NameTop(top, kFullScreenForm);
    top->resize(153, 87);
    forms::SetSheet(top, kFullScreenTopSheet);
    BuildVideoArea(m, top);
    retranslateUi(top);
    QMetaObject::connectSlotsByName(top);
}

void Ui_FullScreenWnd::retranslateUi(QWidget* top)
{
    top->setWindowTitle(forms::Text(kFullScreenForm, "Form"));
}

void Ui_WebCamWidgetClass::setupUi(QWidget* top)
{
    using namespace forms;
    NameTop(top, kCameraPageForm);
    top->resize(896, 504);
    SetPolicy(top, Policy::Preferred, Policy::Preferred);
    top->setMinimumSize(QSize(686, 400));
    SetSheet(top, kCameraPageTopSheet);
    BuildVideoArea(m, top);
    retranslateUi(top);
    QMetaObject::connectSlotsByName(top);
}

void Ui_WebCamWidgetClass::retranslateUi(QWidget* top)
{
    top->setWindowTitle(forms::Text(kCameraPageForm, "WebCamWidget"));
}
