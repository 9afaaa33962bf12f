// The counter badge: a small white number on a background image.
#include "forms/form_builder.h"
#include "forms/form_classes.h"

#include <QFrame>
#include <QLabel>

namespace {

constexpr char kForm[] = "GreenTipsWidgetClass";
constexpr char kTopSheet[] = QZ_FORMS_TOOLTIP_RULE;
// Bound to the object name because the number's QLabel is itself a QFrame and would otherwise get
// the badge image a second time.
constexpr char kBadgeSheet[] =
    "QFrame#frame { border-image: url(:/Common/UI Resources/Common/Icon Button/import_export_status.png); }";
constexpr char kNumberSheet[] = "color: rgb(255, 255, 255);";

}  // namespace

void Ui_GreenTipsWidgetClass::setupUi(QWidget* top)
{
    using namespace forms;
    NameTop(top, kForm);
    top->setEnabled(true);
    top->resize(50, 35);
    SetPolicy(top, Policy::Preferred, Policy::Preferred);
    SetLimits(top, QSize(50, 35), QSize(80, 35));
    SetSheet(top, kTopSheet);

    m.verticalLayout_2 = CreateLayout<QVBoxLayout>(top, "verticalLayout_2");
    SetSpacingAndMargin(m.verticalLayout_2, 0, 0);
    m.frame = Create<QFrame>(top, "frame");
    // The badge stays 50 by 35 although the top-level widget may grow to 80 wide. At a width of 60
    // the layout centres it with 5 pixels on each side.
    SetLimits(m.frame, QSize(50, 35), QSize(50, 35));
    m.frame->setFrameShadow(QFrame::Raised);
    SetSheet(m.frame, kBadgeSheet);
    m.verticalLayout = CreateLayout<QVBoxLayout>(m.frame, "verticalLayout");
    m.verticalLayout->setSpacing(0);
    // The top margin of 6 moves the number down and leaves it 35 - 6 = 29 pixels of the badge's
    // height.
    SetMargins(m.verticalLayout, 0, 6, 0, 0);
    m.label = Create<QLabel>(m.frame, "label");
    SetPolicy(m.label, Policy::Fixed, Policy::Fixed);
    // The width is pinned to the full 50 of the badge, so centring the text in the label centres
    // it on the image too.
    SetLimits(m.label, QSize(50, 0), QSize(50, 35));
    QFont font = FamilyFont(QZ_FORMS_FAMILY);
    // The size comes from here, since kNumberSheet sets only the colour and leaves the label's
    // font alone.
    font.setPointSize(9);
    m.label->setFont(font);
    m.label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    SetSheet(m.label, kNumberSheet);
    m.verticalLayout->addWidget(m.label);
    m.verticalLayout_2->addWidget(m.frame);

    retranslateUi(top);
    QMetaObject::connectSlotsByName(top);
}

// Puts "100" in the label each time, so a count shown earlier is lost on a repeated call and has
// to be set again afterwards.
void Ui_GreenTipsWidgetClass::retranslateUi(QWidget* top)
{
    const auto tr = [](const char* source) { return forms::Text(kForm, source); };
    top->setWindowTitle(tr("Form"));
    m.label->setText(tr("100"));
}
