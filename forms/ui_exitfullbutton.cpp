// The full-screen message strip: a blue, right-aligned text beside a grey one, both set by the owner.
#include "forms/form_builder.h"
#include "forms/form_classes.h"

#include <QLabel>

namespace {

// Goes to both NameTop and forms::Text, so the form's name and its texts change together when this
// string changes.
constexpr char kForm[] = "ExitFullButton";
constexpr char kTopSheet[] = QZ_FORMS_TOOLTIP_RULE "QWidget { font: 20px \"" QZ_FORMS_FAMILY "\"; }";
constexpr char kBlueSheet[] = "background-color: rgb(0, 0, 0, 0); color: rgb(0, 138, 255);";
constexpr char kGreySheet[] = "background-color: rgb(0, 0, 0, 0); color: rgb(190, 190, 190);";

}  // namespace

void Ui_ExitFullButton::setupUi(QWidget* top)
{
    using namespace forms;
    NameTop(top, kForm);
    top->resize(252, 26);
    SetPolicy(top, Policy::Preferred, Policy::Preferred);
    top->setLayoutDirection(Qt::LeftToRight);
    top->setAutoFillBackground(false);
    SetSheet(top, kTopSheet);

    // The labels sit in a child at a fixed place; the top-level widget itself has no layout.
    m.layoutWidget = Create<QWidget>(top, "layoutWidget");
    // No layout of the top-level widget manages this child, so resizing that widget leaves the
    // labels in a strip of 251 by 26. An owner that needs more room for text must also change this
    // rectangle.
    m.layoutWidget->setGeometry(QRect(0, 0, 251, 26));
    m.horizontalLayout_2 = CreateLayout<QHBoxLayout>(m.layoutWidget, "horizontalLayout_2");
    SetMargins(m.horizontalLayout_2, 0, 0, 0, 0);
    const QFont font = FormFont();
    m.labelDetail1 = Create<QLabel>(m.layoutWidget, "labelDetail1");
    // Expanding against Minimum for the grey label sends spare width to the blue one. As its text
    // is right-aligned, it ends beside the grey text however short either is.
    SetPolicy(m.labelDetail1, Policy::Expanding, Policy::Preferred);
    m.labelDetail1->setFont(font);
    m.labelDetail1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetSheet(m.labelDetail1, kBlueSheet);
    m.horizontalLayout_2->addWidget(m.labelDetail1);
    m.labelDetail2 = Create<QLabel>(m.layoutWidget, "labelDetail2");
    SetPolicy(m.labelDetail2, Policy::Minimum, Policy::Preferred);
    m.labelDetail2->setFont(font);
    SetSheet(m.labelDetail2, kGreySheet);
    m.horizontalLayout_2->addWidget(m.labelDetail2);

    retranslateUi(top);
    QMetaObject::connectSlotsByName(top);
}

// Clears both labels, so calling it again after setup wipes the owner's texts, which must then be
// set once more.
void Ui_ExitFullButton::retranslateUi(QWidget* top)
{
    top->setWindowTitle(forms::Text(kForm, "Form"));
    m.labelDetail1->setText(QString());
    m.labelDetail2->setText(QString());
}
