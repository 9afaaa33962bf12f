// The two capture information panels: a framed panel with a title line, a detail line and, for photos,
// a large blue figure, for videos, a line of a blue and a grey part. The owners set every text.
#include "forms/form_builder.h"
#include "forms/form_classes.h"
#include "forms/shared_sheets.h"

#include <QFrame>
#include <QLabel>
#include <QPalette>

namespace {

// Builds the widget trees of two information panels from shared helpers and leaves the pointers in
// m for the owners. Each setupUi names the top widget, applies the panel's sheet, nests a frame
// with its labels, and then calls retranslateUi, which dereferences those labels, so setupUi has
// to run first. The labels start blank until the owners fill them. Auto-connection by object name
// comes last, when the children exist and have their names.
constexpr char kPhotoForm[] = "FrameDetail";
constexpr char kVideoForm[] = "RecordDetail";

// Adjacent literals are joined at compile time, so both arguments must be string literals.
// frameName has to equal the object name that setupUi gives the frame, or the background vanishes.
// QLabel derives from QFrame, so without the #name selector each label would draw the background
// too. The slices 3 10 3 10 match the border widths, so the image's edges keep their size while
// its middle stretches.
#define PANEL_SHEET(frameName, image)                                                                            \
    QZ_FORMS_TOOLTIP_RULE                                                                                        \
    "QLabel { font: 12px \"" QZ_FORMS_FAMILY "\"; color: rgb(190, 190, 190); }\n"                               \
    "QFrame#" frameName " { border-image: url(" QZ_CAMERA_IMAGES image ") 3 10 3 10; "                           \
    "border-top: 3px transparent; border-bottom: 3px transparent; border-right: 10px transparent; "              \
    "border-left: 10px transparent; }"
constexpr char kPhotoTopSheet[] = PANEL_SHEET("Frame", "info_background_for_photo.png");
constexpr char kVideoTopSheet[] = PANEL_SHEET("RecordFrame", "info_background_for_video.png");
#undef PANEL_SHEET
// Set on the label itself, this outranks the QLabel rule of the panel's sheet: the title gets 14px
// white instead of 12px grey.
constexpr char kTitleSheet[] = "font: 14px \"" QZ_FORMS_FAMILY "\"; color: white;";
// The size is in points, unlike the pixel sizes of the other sheets here, so it follows the
// screen's logical DPI: at 96 DPI, 50 * 96 / 72 gives about 67 pixels.
constexpr char kTimeSheet[] = "color: rgb(0, 138, 255); font: 50pt \"" QZ_FORMS_FAMILY "\";";
constexpr char kBlueSheet[] = "color: rgb(0, 138, 255);";

using forms::Policy;

// The top-level settings that both panels share: the font family of the panels, the sheet.
void SetUpPanelTop(QWidget* top, const char* sheet)
{
    top->setFont(forms::FamilyFont(QZ_FORMS_PANEL_FAMILY));
    forms::SetSheet(top, sheet);
}

// A right-aligned, vertically centred line of the panel in the form font.
QLabel* CreateLine(QWidget* parent, const char* name, const QFont& font)
{
    auto* label = forms::Create<QLabel>(parent, name);
    label->setFont(font);
    // An explicit direction keeps the label from inheriting a right-to-left layout from its parent
    // or the application.
    label->setLayoutDirection(Qt::LeftToRight);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Opaque blue text in every colour group.
QPalette BlueTextPalette()
{
    QPalette palette;
    const QBrush blue(QColor(0, 138, 255, 255), Qt::SolidPattern);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setBrush(group, QPalette::WindowText, blue);
        palette.setBrush(group, QPalette::Text, blue);
        palette.setBrush(group, QPalette::ButtonText, blue);
    }
    return palette;
}

}  // namespace

void Ui_FrameDetail::setupUi(QWidget* top)
{
    using namespace forms;
    NameTop(top, kPhotoForm);
    top->resize(181, 176);
    SetPolicy(top, Policy::Preferred, Policy::Fixed);
    SetUpPanelTop(top, kPhotoTopSheet);

    m.verticalLayout = CreateLayout<QVBoxLayout>(top, "verticalLayout");
    SetSpacingAndMargin(m.verticalLayout, 0, 0);
    m.Frame = Create<QFrame>(top, "Frame");
    SetPolicy(m.Frame, Policy::Preferred, Policy::Fixed);
    SetSheet(m.Frame, "");
    m.verticalLayout_3 = CreateLayout<QVBoxLayout>(m.Frame, "verticalLayout_3");
    SetMargins(m.verticalLayout_3, 15, 15, 15, 15);
    const QFont font = FormFont();
    m.labelTitle = CreateLine(m.Frame, "labelTitle", font);
    SetPolicy(m.labelTitle, Policy::Preferred, Policy::Preferred);
    m.labelTitle->setMinimumSize(QSize(0, 0));
    m.labelTitle->setLineWidth(0);
    m.labelTitle->setScaledContents(false);
    SetSheet(m.labelTitle, kTitleSheet);
    m.verticalLayout_3->addWidget(m.labelTitle);
    m.labelDetail = CreateLine(m.Frame, "labelDetail", font);
    m.labelDetail->setLineWidth(0);
    m.verticalLayout_3->addWidget(m.labelDetail);
    QFont timeFont = FormFont();
    // The same 50 points stand in kTimeSheet, whose font wins over this one on the label; change
    // both together.
    timeFont.setPointSize(50);
    m.labelTime = Create<QLabel>(m.Frame, "labelTime");
    SetPolicy(m.labelTime, Policy::Preferred, Policy::Preferred);
    m.labelTime->setFont(timeFont);
    m.labelTime->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    SetSheet(m.labelTime, kTimeSheet);
    m.verticalLayout_3->addWidget(m.labelTime);
    m.verticalLayout->addWidget(m.Frame);

    retranslateUi(top);
    QMetaObject::connectSlotsByName(top);
}

void Ui_FrameDetail::retranslateUi(QWidget* top)
{
    top->setWindowTitle(forms::Text(kPhotoForm, "Form"));
    // Blanks replace whatever the owner has set, so after a later call, such as on a language
    // change, the owner has to set the texts again.
    m.labelTitle->setText(QString());
    m.labelDetail->setText(QString());
    m.labelTime->setText(QString());
}

void Ui_RecordDetail::setupUi(QWidget* top)
{
    using namespace forms;
    NameTop(top, kVideoForm);
    top->resize(180, 112);
    SetUpPanelTop(top, kVideoTopSheet);

    m.verticalLayout = CreateLayout<QVBoxLayout>(top, "verticalLayout");
    SetSpacingAndMargin(m.verticalLayout, 0, 0);
    m.RecordFrame = Create<QFrame>(top, "RecordFrame");
    m.verticalLayout_3 = CreateLayout<QVBoxLayout>(m.RecordFrame, "verticalLayout_3");
    SetMargins(m.verticalLayout_3, 15, 15, 15, 15);
    const QFont font = FormFont();
    m.labelTitle = CreateLine(m.RecordFrame, "labelTitle", font);
    SetSheet(m.labelTitle, kTitleSheet);
    m.verticalLayout_3->addWidget(m.labelTitle);
    // Takes the panel's spare height between title and details, so the title stays at the top and
    // the detail lines at the bottom.
    m.verticalSpacer = CreateSpacer(20, 40, Policy::Minimum, Policy::Expanding);
    m.verticalLayout_3->addItem(m.verticalSpacer);
    m.labelDetail1 = CreateLine(m.RecordFrame, "labelDetail1", font);
    SetSheet(m.labelDetail1, "");
    m.verticalLayout_3->addWidget(m.labelDetail1);
    // Created without a parent; addLayout below hands it to verticalLayout_3. The two labels
    // therefore name RecordFrame as their parent themselves.
    m.horizontalLayout_2 = CreateLayout<QHBoxLayout>(nullptr, "horizontalLayout_2");
    m.horizontalLayout_2->setSpacing(0);
    m.labelDetail2_1 = Create<QLabel>(m.RecordFrame, "labelDetail2_1");
    // The blue part expands and is right-aligned while the grey part keeps near its text width, so
    // with zero spacing the two read as one line ending at the right edge.
    SetPolicy(m.labelDetail2_1, Policy::Expanding, Policy::Preferred);
    m.labelDetail2_1->setPalette(BlueTextPalette());
    m.labelDetail2_1->setFont(font);
    m.labelDetail2_1->setLayoutDirection(Qt::LeftToRight);
    m.labelDetail2_1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetSheet(m.labelDetail2_1, kBlueSheet);
    m.horizontalLayout_2->addWidget(m.labelDetail2_1);
    m.labelDetail2_2 = Create<QLabel>(m.RecordFrame, "labelDetail2_2");
    SetPolicy(m.labelDetail2_2, Policy::Minimum, Policy::Preferred);
    m.labelDetail2_2->setFont(font);
    m.labelDetail2_2->setLayoutDirection(Qt::LeftToRight);
    m.labelDetail2_2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetSheet(m.labelDetail2_2, "");
    m.horizontalLayout_2->addWidget(m.labelDetail2_2);
    m.verticalLayout_3->addLayout(m.horizontalLayout_2);
    m.verticalLayout->addWidget(m.RecordFrame);

    retranslateUi(top);
    QMetaObject::connectSlotsByName(top);
}

void Ui_RecordDetail::retranslateUi(QWidget* top)
{
    top->setWindowTitle(forms::Text(kVideoForm, "Form"));
    m.labelTitle->setText(QString());
    m.labelDetail1->setText(QString());
    m.labelDetail2_1->setText(QString());
    m.labelDetail2_2->setText(QString());
}
