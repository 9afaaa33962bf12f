// The capture button column: the large take-photo and record buttons above the photo/video switch.
#include "forms/form_builder.h"
#include "forms/form_classes.h"
#include "forms/shared_sheets.h"

#include <QFrame>
#include <QPalette>
#include <QPushButton>

namespace {

// Builds a vertical column in which a stretching spacer sits above two fixed-size capture buttons,
// with a pair of stacked toggles under them. Small local helpers create the buttons and toggles,
// and setupUi arranges them in nested layouts and adds the settings that differ. Looks come from
// style sheets on several levels: the form's sheet styles buttons by object name, while the record
// button and the toggles carry sheets of their own. setupUi must run before retranslateUi, which
// uses the stored button pointers.
constexpr char kForm[] = "RecSnapForm";

#define W QZ_CAMERA_IMAGES
// A sheet set on the form also reaches its descendants, so the first rule gives a plain default
// and the # rules, being more specific, add the images by object name.
constexpr char kTopSheet[] = QZ_FORMS_TOOLTIP_RULE
    "QPushButton { font: 32px \"" QZ_FORMS_FAMILY "\"; background-color: rgba(255, 255, 255, 0); color: white; }\n"
    "QPushButton#btnTakeAPhoto { border-image: url(" W "camera_normal.png); }\n" QZ_TAKE_PHOTO_STATE_RULES "\n"
    "QPushButton#btnBoostShoot { border-image: url(" W "Burst Shooting_normal.png); }\n"
    "QPushButton#btnBoostShoot:pressed { border-image: url(" W "Burst Shooting_push.png); }\n"
    "QPushButton#btnBoostShoot:hover:!pressed { border-image: url(" W "Burst Shooting_focus.png); }\n"
    "QPushButton#btnBoostShoot:disabled { border-image: url(" W "Burst Shooting_disable.png); }";
// The six images are told apart by position alone, so a swapped pair still compiles and shows up
// only as a wrong picture in some state. The choice differs from the toolbar's sheet for the same
// toggle, which starts with the normal image.
constexpr char kPhotoSheet[] =
    QZ_TOGGLE_RULES(W "photo_video_photo_disable.png", W "photo_video_photo_push.png", W "photo_video_photo_push.png",
                    W "photo_video_photo_normal.png", W "photo_video_photo_disable.png",
                    W "photo_video_photo_disable.png");
constexpr char kVideoSheet[] =
    QZ_TOGGLE_RULES(W "photo_video_video_disable.png", W "photo_video_video_push.png", W "photo_video_video_push.png",
                    W "photo_video_video_normal.png", W "photo_video_video_disable.png",
                    W "photo_video_video_disable.png");
#undef W

using forms::Policy;

// White text on a transparent button, in every colour group.
QPalette WhiteOnClearPalette()
{
    QPalette palette;
    const QBrush white(QColor(255, 255, 255, 255), Qt::SolidPattern);
    const QBrush clear(QColor(255, 255, 255, 0), Qt::SolidPattern);
    // Disabled is in the list so that a disabled button does not fall back to the default grey
    // text. Three groups times six roles make 18 brushes; roles not named here keep their default.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setBrush(group, QPalette::WindowText, white);
        palette.setBrush(group, QPalette::Button, clear);
        palette.setBrush(group, QPalette::Text, white);
        palette.setBrush(group, QPalette::ButtonText, white);
        palette.setBrush(group, QPalette::Base, clear);
        palette.setBrush(group, QPalette::Window, clear);
    }
    return palette;
}

QPushButton* CreateCaptureButton(QWidget* parent, const char* name)
{
    auto* button = forms::Create<QPushButton>(parent, name);
    forms::SetPolicy(button, Policy::Fixed, Policy::Fixed);
    // Equal lower and upper limits pin the button at 84 x 84, whatever its font or content would
    // ask for.
    forms::SetLimits(button, QSize(84, 84), QSize(84, 84));
    return button;
}

// One of the two photo/video toggles.
QPushButton* CreateModeToggle(QWidget* parent, const char* name, const QFont& font, bool checked, const char* sheet)
{
    // The state passed in is only the starting one. NoFocus keeps the toggle out of the Tab order
    // and stops a click from moving the keyboard focus to it.
    auto* toggle = forms::CreateToggle(parent, name, font, Qt::NoFocus, checked);
    forms::SetPolicy(toggle, Policy::Preferred, Policy::Preferred);
    forms::SetLimits(toggle, QSize(52, 43), QSize(52, 43));
    toggle->setContextMenuPolicy(Qt::NoContextMenu);
    forms::SetSheet(toggle, sheet);
    return toggle;
}

}  // namespace

void Ui_RecSnapForm::setupUi(QWidget* top)
{
    using namespace forms;
    NameTop(top, kForm);
    top->resize(92, 302);
    SetPolicy(top, Policy::Preferred, Policy::Preferred);
    top->setAutoFillBackground(false);
    SetSheet(top, kTopSheet);

    m.verticalLayout = CreateLayout<QVBoxLayout>(top, "verticalLayout");
    SetSpacingAndMargin(m.verticalLayout, 0, 0);
    m.rightFrame = Create<QFrame>(top, "rightFrame");
    SetSheet(m.rightFrame, "");
    m.verticalLayout_6 = CreateLayout<QVBoxLayout>(m.rightFrame, "verticalLayout_6");
    m.verticalLayout_6->setSpacing(0);
    SetMargins(m.verticalLayout_6, 0, 0, 0, 13);

    // The two capture buttons.
    m.horizontalLayout = CreateLayout<QHBoxLayout>(nullptr, "horizontalLayout");
    m.horizontalLayout->setSpacing(0);
    m.verticalLayout_3 = CreateLayout<QVBoxLayout>(nullptr, "verticalLayout_3");
    m.verticalLayout_3->setSpacing(0);
    SetMargins(m.verticalLayout_3, -1, -1, -1, 30);
    // The expanding spacer takes the spare height, so the buttons below it stay at the lower end
    // when the form grows. Adding the spacer also hands its ownership to the layout.
    m.verticalSpacer = CreateSpacer(20, 40, Policy::Minimum, Policy::Expanding);
    m.verticalLayout_3->addItem(m.verticalSpacer);
    m.btnTakeAPhoto = CreateCaptureButton(m.rightFrame, "btnTakeAPhoto");
    m.btnTakeAPhoto->setPalette(WhiteOnClearPalette());
    const QFont font = FormFont();
    m.btnTakeAPhoto->setFont(font);
    m.btnTakeAPhoto->setCheckable(false);
    m.btnTakeAPhoto->setChecked(false);
    SetSheet(m.btnTakeAPhoto, "");
    m.verticalLayout_3->addWidget(m.btnTakeAPhoto);
    m.btnRecord = CreateCaptureButton(m.rightFrame, "btnRecord");
    // Checkable, so the button stays down after a click and needs a second one to come up, unlike
    // the take-photo button, which springs back.
    m.btnRecord->setCheckable(true);
    SetSheet(m.btnRecord, kRecordButtonSheet);
    m.verticalLayout_3->addWidget(m.btnRecord);
    m.horizontalLayout->addLayout(m.verticalLayout_3);
    m.verticalLayout_6->addLayout(m.horizontalLayout);

    // The photo/video switch.
    m.horizontalLayout_2 = CreateLayout<QHBoxLayout>(nullptr, "horizontalLayout_2");
    m.horizontalLayout_2->setSpacing(0);
    m.frame111 = Create<QFrame>(m.rightFrame, "frame111");
    SetPolicy(m.frame111, Policy::Preferred, Policy::Preferred);
    SetLimits(m.frame111, QSize(52, 0), QSize(52, kNoLimit));
    SetSheet(m.frame111, kToggleFrameSheet);
    m.verticalLayout_2 = CreateLayout<QVBoxLayout>(m.frame111, "verticalLayout_2");
    SetSpacingAndMargin(m.verticalLayout_2, 0, 0);
    // The layout puts no size limits on the frame, so its width comes from the 52-pixel limits set
    // above. Two toggles of 43 pixels without spacing need 86 pixels of height.
    m.verticalLayout_2->setSizeConstraint(QLayout::SetNoConstraint);
    // The starting states must complement each other: photo is created unchecked and video
    // checked, so one mode is shown as selected from the start.
    m.btnPhoto = CreateModeToggle(m.frame111, "btnPhoto", font, false, kPhotoSheet);
    m.btnPhoto->setBaseSize(QSize(0, 0));
    m.btnPhoto->setAutoDefault(false);
    m.btnPhoto->setDefault(false);
    m.verticalLayout_2->addWidget(m.btnPhoto);
    m.btnVideo = CreateModeToggle(m.frame111, "btnVideo", font, true, kVideoSheet);
    m.verticalLayout_2->addWidget(m.btnVideo);
    m.horizontalLayout_2->addWidget(m.frame111);
    m.verticalLayout_6->addLayout(m.horizontalLayout_2);
    m.verticalLayout->addWidget(m.rightFrame);

    retranslateUi(top);
    QMetaObject::connectSlotsByName(top);
}

void Ui_RecSnapForm::retranslateUi(QWidget* top)
{
    // The lambda needs no capture because kForm has static storage. The buttons show images, so
    // their texts are emptied and the translated words appear only as tooltips.
    const auto tr = [](const char* source) { return forms::Text(kForm, source); };
    top->setWindowTitle(QString());
    m.btnTakeAPhoto->setToolTip(tr("Take photo"));
    m.btnTakeAPhoto->setText(QString());
    m.btnRecord->setToolTip(tr("Record video"));
    m.btnRecord->setText(QString());
    m.btnPhoto->setToolTip(tr("Photo"));
    m.btnPhoto->setText(QString());
    m.btnVideo->setToolTip(tr("Video"));
    m.btnVideo->setText(QString());
}
