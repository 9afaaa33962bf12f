/*
 * Supplies the widget, layout and font steps from which the forms are assembled. The creators
 * return a widget owned by the parent passed in, while a new spacer item has no owner until a
 * layout takes it. The setters overwrite what the target held, so the last call wins. Style sheets
 * and font families go through BuildSheet and BuildFamily before Qt receives them.
 */
#include "forms/form_builder.h"

namespace forms {

void NameTop(QWidget* top, const char* formName)
{
    if (top->objectName().isEmpty()) top->setObjectName(QString::fromUtf8(formName));
}

void SetPolicy(QWidget* widget, Policy horizontal, Policy vertical)
{
    QSizePolicy policy(horizontal, vertical);
    policy.setHorizontalStretch(0);
    policy.setVerticalStretch(0);
    // The freshly built policy has this flag cleared, so it is copied over before the old policy
    // is replaced.
    policy.setHeightForWidth(widget->sizePolicy().hasHeightForWidth());
    widget->setSizePolicy(policy);
}

void SetLimits(QWidget* widget, QSize minimum, QSize maximum)
{
    widget->setMinimumSize(minimum);
    widget->setMaximumSize(maximum);
}

void SetMargins(QLayout* layout, int left, int top, int right, int bottom)
{
    layout->setContentsMargins(left, top, right, bottom);
}

void SetSpacingAndMargin(QLayout* layout, int spacing, int margin)
{
    layout->setSpacing(spacing);
    layout->setContentsMargins(margin, margin, margin, margin);
}

QSpacerItem* CreateSpacer(int width, int height, Policy horizontal, Policy vertical)
{
    return new QSpacerItem(width, height, horizontal, vertical);
}

void SetSheet(QWidget* widget, const char* sheet)
{
    widget->setStyleSheet(BuildSheet(sheet));
}

QFrame* CreatePlainFrame(QWidget* parent, const char* objectName)
{
    auto* frame = Create<QFrame>(parent, objectName);
    frame->setFrameShape(QFrame::NoFrame);
    frame->setFrameShadow(QFrame::Raised);
    return frame;
}

QPushButton* CreateToggle(QWidget* parent, const char* objectName, const QFont& font, Qt::FocusPolicy focus,
                          bool checked)
{
    auto* toggle = Create<QPushButton>(parent, objectName);
    toggle->setFont(font);
    toggle->setFocusPolicy(focus);
    // Must come before setChecked, which has no effect on a button that is not checkable.
    toggle->setCheckable(true);
    toggle->setChecked(checked);
    toggle->setAutoExclusive(true);
    toggle->setFlat(true);
    return toggle;
}

QFont FamilyFont(const char* family)
{
    QFont font;
    font.setFamily(BuildFamily(family));
    return font;
}

QFont FormFont()
{
    QFont font = FamilyFont(QZ_FORMS_FAMILY);
    font.setBold(false);
    font.setItalic(false);
    // setBold also writes the weight, so this later call decides it.
    font.setWeight(50);
    return font;
}

}  // namespace forms
