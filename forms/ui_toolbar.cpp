// The camera window's right-hand tool panel: settings, view and mode toggles, zoom, the two capture
// buttons and the resize grip.
#include "forms/form_builder.h"
#include "forms/form_classes.h"
#include "forms/shared_sheets.h"
#include "forms/widgets/resizepushbutton.h"

#include <QFrame>
#include <QPushButton>

namespace {

// Builds a panel of fixed width in three layers from top to bottom: a column of small tools, a
// stretching area with the capture buttons, and a low strip with the resize grip. The helpers
// create frames, layouts and buttons and hand the pointers back through references, so the caller
// still has to add each returned frame to a layout. setupUi therefore works in a repeated pattern
// of creating a box, filling it and adding it to its parent layout. Captions and slot connections
// come last, once the widgets exist.
constexpr char kForm[] = "Toolbar";

#define W QZ_CAMERA_IMAGES
#define CB ":/Common/UI Resources/Common/Button Library/"
// The outer 3 pixels of the image are kept as a border and only its centre is stretched, so the
// rim stays sharp. On the 32 x 32 zoom button the centre covers 26 x 26 pixels. The folder macro
// is expanded where the rule is used, so it must still be defined there.
#define ZOOM_RULE(selector, image)                                                                               \
    selector " { border-width: 3px; border-image: url(" CB "zoom in(out)/" image ") 3 3 3 3; }"

constexpr char kTopSheet[] = QZ_FORMS_TOOLTIP_RULE;
// A pressed button is normally hovered too. The :!pressed part keeps the hover rule from matching
// then, so the pressed image shows even though the hover rule comes later.
constexpr char kSettingSheet[] =
    "QPushButton { background-color: rgb(255, 255, 255, 0); "
    "border-image: url(" CB "button setting/Setting_N.png); }\n"
    "QPushButton:pressed { border-image: url(" CB "button setting/Setting_P.png); }\n"
    "QPushButton:hover:!pressed { border-image: url(" CB "button setting/Setting_H.png); }\n"
    "QPushButton:disabled { border-image: url(" CB "button setting/Setting_D.png); }";
// The push image is passed twice and so is the disable image, so several states share one picture.
// The four toggle sheets here follow the same order of arguments.
constexpr char kOriginalSheet[] =
    QZ_TOGGLE_RULES(W "Actual Size_normal.png", W "Actual Size_push.png", W "Actual Size_roll.png",
                    W "Actual Size_push.png", W "Actual Size_disable.png", W "Actual Size_disable.png");
constexpr char kFitSheet[] =
    QZ_TOGGLE_RULES(W "Fit to screen_normal.png", W "Fit to screen_push.png", W "Fit to screen_roll.png",
                    W "Fit to screen_push.png", W "Fit to screen_disable.png", W "Fit to screen_disable.png");
constexpr char kPhotoSheet[] =
    QZ_TOGGLE_RULES(W "photo_video_photo_normal.png", W "photo_video_photo_push.png", W "photo_video_photo_hover.png",
                    W "photo_video_photo_push.png", W "photo_video_photo_disable.png",
                    W "photo_video_photo_disable.png");
constexpr char kVideoSheet[] =
    QZ_TOGGLE_RULES(W "photo_video_video_normal.png", W "photo_video_video_push.png", W "photo_video_video_hover.png",
                    W "photo_video_video_push.png", W "photo_video_video_disable.png",
                    W "photo_video_video_disable.png");
// These four rules weigh :hover, :pressed and :disabled alike, so their order counts: pressed must
// stay after hover to win while the mouse is over the button.
constexpr char kZoomSheet[] = ZOOM_RULE("QPushButton", "zomm_in_normal.png") "\n"
    ZOOM_RULE("QPushButton:hover", "zomm_in_hover.png") "\n"
    ZOOM_RULE("QPushButton:pressed", "zomm_in_push.png") "\n"
    ZOOM_RULE("QPushButton:disabled", "zomm_in_disable.png");
// The take-photo button's look lives in its frame's sheet; its own sheet is empty.
constexpr char kCaptureFrameSheet[] =
    "QPushButton#btnTakeAPhoto { background-color: rgba(255, 255, 255, 0); "
    "border-image: url(" W "camera_normal.png); font: 32px \"" QZ_FORMS_FAMILY "\"; "
    "background-color: rgba(255, 255, 255, 0); color: white; }\n" QZ_TAKE_PHOTO_STATE_RULES;
constexpr char kResizeSheet[] =
    "QPushButton { border-image: url(" CB "resize/resize_normal.png); }\n"
    "QPushButton:hover { border-image: url(" CB "resize/resize_hover.png); }\n"
    "QPushButton:pressed { border-image: url(" CB "resize/resize_push.png); }\n"
    "QPushButton:disabled { border-image: url(" CB "resize/resize_disable.png); }";

#undef ZOOM_RULE
#undef CB
#undef W

using forms::Policy;

// A frame with an empty layout of spacing 0 and margin 0 on it.
template <class Layout>
QFrame* CreateBox(QWidget* parent, const char* name, Layout*& layout, const char* layoutName)
{
    auto* frame = forms::Create<QFrame>(parent, name);
    // The layout class is deduced from the pointer variable passed in, which also receives the new
    // layout. A caller thus picks a row or a column by the type of that variable, and layoutName
    // only names the object. Children added later should have the returned frame as parent.
    layout = forms::CreateLayout<Layout>(frame, layoutName);
    forms::SetSpacingAndMargin(layout, 0, 0);
    return frame;
}

void SetFixedLimits(QWidget* widget, QSize size)
{
    // The policy stops layouts from stretching the widget and the equal limits make the size
    // exact.
    forms::SetPolicy(widget, Policy::Fixed, Policy::Fixed);
    forms::SetLimits(widget, size, size);
}

// One of the view or mode toggles.
QPushButton* CreatePanelToggle(QWidget* parent, const char* name, QSize size, const QFont& font, bool checked)
{
    auto* toggle = forms::CreateToggle(parent, name, font, Qt::NoFocus, checked);
    forms::SetPolicy(toggle, Policy::Preferred, Policy::Preferred);
    forms::SetLimits(toggle, size, size);
    return toggle;
}

// The first toggle of a pair also refuses context menus and is neither a default nor auto-default.
void MarkFirstOfPair(QPushButton* toggle)
{
    toggle->setBaseSize(QSize(0, 0));
    toggle->setContextMenuPolicy(Qt::NoContextMenu);
    // In a dialog, push buttons are auto-default unless told otherwise, and the Enter key could
    // then click this toggle. Switching both flags off prevents that.
    toggle->setAutoDefault(false);
    toggle->setDefault(false);
}

// A 51-pixel-wide column frame holding two stacked toggles of the given height.
struct TogglePairFrame {
    const char* frameName;
    const char* layoutName;
    int toggleHeight;
    // This is a reference, not a copy, so the font must outlive the struct. The calls in setupUi
    // build the struct in the argument list from a local font, which is fine for the length of the
    // call; a stored struct would need more care.
    const QFont& font;
};
// Describes one toggle of a pair by its object name, its style sheet and its starting state.
// CreateTogglePair does not check that just one of the two is checked, so the caller has to choose
// matching values.
struct TogglePairButton {
    const char* name;
    const char* sheet;
    bool checked;
};

// Creates the frame, its column layout and both toggles, and writes the four pointers to the
// references at the end. The first toggle goes on top and alone gets the settings of
// MarkFirstOfPair. The new frame is a child of the parent but not yet in a layout, so the caller
// must add it, as setupUi does straight after each call.
void CreateTogglePair(QWidget* parent, const TogglePairFrame& spec, const TogglePairButton& first,
                      const TogglePairButton& second, QFrame*& frame, QVBoxLayout*& layout,
                      QPushButton*& firstButton, QPushButton*& secondButton)
{
    frame = forms::Create<QFrame>(parent, spec.frameName);
    forms::SetPolicy(frame, Policy::Fixed, Policy::Fixed);
    forms::SetLimits(frame, QSize(51, 0), QSize(51, forms::kNoLimit));
    forms::SetSheet(frame, forms::kToggleFrameSheet);
    layout = forms::CreateLayout<QVBoxLayout>(frame, spec.layoutName);
    forms::SetSpacingAndMargin(layout, 0, 0);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    // Width and height are exact for both toggles. With no spacing, a toggle height of 28 gives a
    // column of 56 pixels and 29 gives one of 58.
    const QSize size(51, spec.toggleHeight);
    firstButton = CreatePanelToggle(frame, first.name, size, spec.font, first.checked);
    MarkFirstOfPair(firstButton);
    forms::SetSheet(firstButton, first.sheet);
    layout->addWidget(firstButton);
    secondButton = CreatePanelToggle(frame, second.name, size, spec.font, second.checked);
    forms::SetSheet(secondButton, second.sheet);
    layout->addWidget(secondButton);
}

QPushButton* CreateCaptureButton(QWidget* parent, const char* name)
{
    auto* button = forms::Create<QPushButton>(parent, name);
    forms::SetPolicy(button, Policy::Fixed, Policy::Fixed);
    // Only the lower limit is 84 x 84 here. The Fixed policy still keeps the layout from handing
    // the button spare space, but a larger size hint would be honoured.
    forms::SetLimits(button, QSize(84, 84), QSize(forms::kNoLimit, forms::kNoLimit));
    return button;
}

}  // namespace

void Ui_Toolbar::setupUi(QWidget* top)
{
    using namespace forms;
    NameTop(top, kForm);
    top->resize(95, 428);
    SetPolicy(top, Policy::Fixed, Policy::Preferred);
    SetLimits(top, QSize(95, 0), QSize(95, kNoLimit));
    SetSheet(top, kTopSheet);

    m.horizontalLayout = CreateLayout<QHBoxLayout>(top, "horizontalLayout");
    SetSpacingAndMargin(m.horizontalLayout, 0, 0);
    m.frame_rightpanel = Create<QFrame>(top, "frame_rightpanel");
    SetPolicy(m.frame_rightpanel, Policy::Fixed, Policy::Preferred);
    m.frame_rightpanel->setMinimumSize(QSize(92, 0));
    SetSheet(m.frame_rightpanel, "");
    m.frame_rightpanel->setFrameShape(QFrame::NoFrame);
    m.frame_rightpanel->setFrameShadow(QFrame::Raised);
    m.verticalLayout_12 = CreateLayout<QVBoxLayout>(m.frame_rightpanel, "verticalLayout_12");
    m.verticalLayout_12->setSpacing(0);
    SetMargins(m.verticalLayout_12, 0, 4, 0, 0);

    // The column of small buttons at the top right.
    m.horizontalLayout_3 = CreateLayout<QHBoxLayout>(nullptr, "horizontalLayout_3");
    m.horizontalLayout_3->setSpacing(0);
    SetMargins(m.horizontalLayout_3, 0, 0, -1, -1);
    m.horizontalSpacer = CreateSpacer(40, 20, Policy::Expanding, Policy::Minimum);
    m.horizontalLayout_3->addItem(m.horizontalSpacer);
    m.frame_top = Create<QFrame>(m.frame_rightpanel, "frame_top");
    m.frame_top->setLayoutDirection(Qt::LeftToRight);
    m.verticalLayout_3 = CreateLayout<QVBoxLayout>(m.frame_top, "verticalLayout_3");
    // The spacing of 20 separates the four groups of tools. Their heights of 30, 56, 58 and 32
    // pixels plus three gaps add up to 236 of the form's initial 428.
    SetSpacingAndMargin(m.verticalLayout_3, 20, 0);

    m.frameSetting = CreateBox(m.frame_top, "frameSetting", m.verticalLayout_5, "verticalLayout_5");
    SetPolicy(m.frameSetting, Policy::Fixed, Policy::Fixed);
    m.frameSetting->setMinimumSize(QSize(57, 30));
    m.btnSetting = Create<QPushButton>(m.frameSetting, "btnSetting");
    SetFixedLimits(m.btnSetting, QSize(57, 30));
    m.btnSetting->setIconSize(QSize(45, 45));
    m.btnSetting->setFlat(true);
    SetSheet(m.btnSetting, kSettingSheet);
    m.verticalLayout_5->addWidget(m.btnSetting);
    m.verticalLayout_3->addWidget(m.frameSetting);

    const QFont font = FormFont();
    // The pointers are written before the call returns, so the next line can use frameSize.
    // Original size starts checked and fit to window unchecked.
    CreateTogglePair(m.frame_top, {"frameSize", "verticalLayout_8", 28, font},
                     {"btnOriginal", kOriginalSheet, true}, {"btnFit", kFitSheet, false},
                     m.frameSize, m.verticalLayout_8, m.btnOriginal, m.btnFit);
    m.verticalLayout_3->addWidget(m.frameSize);

    m.frameMode = CreateBox(m.frame_top, "frameMode", m.verticalLayout_4, "verticalLayout_4");
    m.frameMode->setLayoutDirection(Qt::LeftToRight);
    // This pair sits one level deeper than the size pair: its frame is added to the layout of
    // frameMode, and that box goes into the column.
    CreateTogglePair(m.frameMode, {"frame111", "verticalLayout", 29, font}, {"btnPhoto", kPhotoSheet, false},
                     {"btnVideo", kVideoSheet, true}, m.frame111, m.verticalLayout, m.btnPhoto, m.btnVideo);
    m.verticalLayout_4->addWidget(m.frame111);
    m.verticalLayout_3->addWidget(m.frameMode);

    m.frameZoom = CreateBox(m.frame_top, "frameZoom", m.verticalLayout_7, "verticalLayout_7");
    SetPolicy(m.frameZoom, Policy::Fixed, Policy::Fixed);
    m.frameZoom->setMinimumSize(QSize(32, 32));
    m.btn_Zoom = Create<QPushButton>(m.frameZoom, "btn_Zoom");
    SetFixedLimits(m.btn_Zoom, QSize(32, 32));
    // Unlike the toggles, the zoom button can take the keyboard focus, both by Tab and by a click.
    m.btn_Zoom->setFocusPolicy(Qt::StrongFocus);
    m.btn_Zoom->setCheckable(false);
    m.btn_Zoom->setAutoExclusive(false);
    SetSheet(m.btn_Zoom, kZoomSheet);
    m.verticalLayout_7->addWidget(m.btn_Zoom);
    m.verticalLayout_3->addWidget(m.frameZoom);
    m.horizontalLayout_3->addWidget(m.frame_top);
    m.verticalLayout_12->addLayout(m.horizontalLayout_3);

    // The two capture buttons in the middle.
    m.frame_midControl = Create<QFrame>(m.frame_rightpanel, "frame_midControl");
    SetPolicy(m.frame_midControl, Policy::Preferred, Policy::Preferred);
    m.frame_midControl->setMinimumSize(QSize(0, 0));
    m.frame_midControl->setLayoutDirection(Qt::LeftToRight);
    SetSheet(m.frame_midControl, kCaptureFrameSheet);
    m.frame_midControl->setFrameShape(QFrame::NoFrame);
    m.frame_midControl->setFrameShadow(QFrame::Raised);
    m.frame_midControl->setLineWidth(0);
    m.horizontalLayout_2 = CreateLayout<QHBoxLayout>(m.frame_midControl, "horizontalLayout_2");
    m.horizontalLayout_2->setSpacing(0);
    SetMargins(m.horizontalLayout_2, 0, 0, 7, 0);
    m.verticalLayout_6 = CreateLayout<QVBoxLayout>(nullptr, "verticalLayout_6");
    m.verticalLayout_6->setSpacing(0);
    // This box stays empty in setupUi; its minimum height of 1 keeps a thin gap at the top. Its
    // Preferred policy lets it grow, but the expanding spacers that follow take spare height
    // first.
    m.frameOffsetTop = CreateBox(m.frame_midControl, "frameOffsetTop", m.verticalLayout_9, "verticalLayout_9");
    SetPolicy(m.frameOffsetTop, Policy::Preferred, Policy::Preferred);
    SetLimits(m.frameOffsetTop, QSize(0, 1), QSize(kNoLimit, kNoLimit));
    m.verticalLayout_6->addWidget(m.frameOffsetTop);
    m.verticalSpacer = CreateSpacer(20, 40, Policy::Minimum, Policy::Expanding);
    m.verticalLayout_6->addItem(m.verticalSpacer);
    m.verticalLayout_2 = CreateLayout<QVBoxLayout>(nullptr, "verticalLayout_2");
    m.verticalLayout_2->setSpacing(0);
    // Together with the spacer above, three expanding spacers lie over the capture buttons and
    // none below, so extra height pushes the buttons down towards the grip.
    m.verticalSpacer_2 = CreateSpacer(20, 40, Policy::Minimum, Policy::Expanding);
    m.verticalLayout_2->addItem(m.verticalSpacer_2);
    m.verticalSpacer_3 = CreateSpacer(20, 40, Policy::Minimum, Policy::Expanding);
    m.verticalLayout_2->addItem(m.verticalSpacer_3);
    // Parent and object name both matter: the button gets its images from the sheet on
    // frame_midControl, which reaches descendants only and looks for exactly this name.
    m.btnTakeAPhoto = CreateCaptureButton(m.frame_midControl, "btnTakeAPhoto");
    m.btnTakeAPhoto->setFont(font);
    SetSheet(m.btnTakeAPhoto, "");
    m.btnTakeAPhoto->setCheckable(false);
    m.btnTakeAPhoto->setChecked(false);
    m.verticalLayout_2->addWidget(m.btnTakeAPhoto);
    m.btnRecord = CreateCaptureButton(m.frame_midControl, "btnRecord");
    SetSheet(m.btnRecord, kRecordButtonSheet);
    // The button keeps its pressed-in state between clicks, so code that starts or stops recording
    // by other means has to update the checked state as well.
    m.btnRecord->setCheckable(true);
    m.btnRecord->setFlat(false);
    m.verticalLayout_2->addWidget(m.btnRecord);
    m.verticalLayout_6->addLayout(m.verticalLayout_2);
    m.frameOffsetBom = CreateBox(m.frame_midControl, "frameOffsetBom", m.verticalLayout_10, "verticalLayout_10");
    SetPolicy(m.frameOffsetBom, Policy::Preferred, Policy::Preferred);
    SetLimits(m.frameOffsetBom, QSize(0, 0), QSize(kNoLimit, kNoLimit));
    m.verticalLayout_6->addWidget(m.frameOffsetBom);
    m.horizontalLayout_2->addLayout(m.verticalLayout_6);
    m.verticalLayout_12->addWidget(m.frame_midControl);

    // The resize grip at the bottom right.
    m.horizontalFrame = CreateBox(m.frame_rightpanel, "horizontalFrame", m.horizontalLayout_5, "horizontalLayout_5");
    // The strip is held at 13 pixels, the height of the grip. The explicit limit outweighs the
    // spacer's height of 20, which would otherwise make the strip taller.
    SetLimits(m.horizontalFrame, QSize(0, 13), QSize(kNoLimit, 13));
    m.horizontalSpacer_2 = CreateSpacer(40, 20, Policy::Expanding, Policy::Minimum);
    m.horizontalLayout_5->addItem(m.horizontalSpacer_2);
    m.btn_Resize = Create<ResizePushButton>(m.horizontalFrame, "btn_Resize");
    SetFixedLimits(m.btn_Resize, QSize(14, 13));
    // The cursor shows the diagonal from top left to bottom right, which suits a grip in the lower
    // right corner.
    m.btn_Resize->setCursor(QCursor(Qt::SizeFDiagCursor));
    m.btn_Resize->setFocusPolicy(Qt::NoFocus);
    SetSheet(m.btn_Resize, kResizeSheet);
    m.horizontalLayout_5->addWidget(m.btn_Resize);
    m.verticalLayout_12->addWidget(m.horizontalFrame);
    m.horizontalLayout->addWidget(m.frame_rightpanel);

    retranslateUi(top);
    // Slots of the form named on_, object name, underscore and signal are matched with the
    // children at run time. Renaming a widget therefore still compiles but breaks its connection,
    // and a widget created after this call would not be connected.
    QMetaObject::connectSlotsByName(top);
}

void Ui_Toolbar::retranslateUi(QWidget* top)
{
    // Needs the pointers stored by setupUi, so it must not run before it. It changes only texts
    // and tooltips, which leaves checked states alone when the language is switched.
    const auto tr = [](const char* source) { return forms::Text(kForm, source); };
    top->setWindowTitle(tr("Form"));
    m.btnSetting->setToolTip(tr("Settings"));
    m.btnSetting->setText(QString());
    m.btnOriginal->setToolTip(tr("Original size"));
    m.btnOriginal->setText(QString());
    m.btnFit->setToolTip(tr("Fit to window"));
    m.btnFit->setText(QString());
    m.btnPhoto->setToolTip(tr("Photo"));
    m.btnPhoto->setText(QString());
    m.btnVideo->setToolTip(tr("Video"));
    m.btnVideo->setText(QString());
    m.btn_Zoom->setToolTip(tr("Zoom In/Out"));
    m.btn_Zoom->setText(QString());
    m.btnTakeAPhoto->setToolTip(tr("Take photo"));
    m.btnTakeAPhoto->setText(QString());
    m.btnRecord->setToolTip(tr("Record video"));
    m.btnRecord->setText(QString());
    m.btn_Resize->setText(QString());
}
