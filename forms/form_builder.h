// The small steps that every form's setupUi is made of: naming and creating members, size policies and
// limits, layouts and spacers, style sheets, the form font and the text lookup of the text step.
#pragma once

#include "forms/language_build.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QPushButton>
#include <QSizePolicy>
#include <QSpacerItem>
#include <QWidget>

namespace forms {

using Policy = QSizePolicy::Policy;
inline constexpr int kNoLimit = QWIDGETSIZE_MAX;

// Gives `top` the form's name unless it already has one.
void NameTop(QWidget* top, const char* formName);

// A new widget of class W on `parent`, named `objectName`.
template <class W>
W* Create(QWidget* parent, const char* objectName)
{
    auto* widget = new W(parent);
    widget->setObjectName(QString::fromUtf8(objectName));
    return widget;
}

// A new layout set on `owner`, or a nested one (to be added to another layout) when `owner` is null.
template <class L>
L* CreateLayout(QWidget* owner, const char* objectName)
{
    auto* layout = owner ? new L(owner) : new L();
    layout->setObjectName(QString::fromUtf8(objectName));
    return layout;
}

// Sets both size policies with stretch 0, keeping the widget's own height-for-width flag.
void SetPolicy(QWidget* widget, Policy horizontal, Policy vertical);
void SetLimits(QWidget* widget, QSize minimum, QSize maximum);
// Contents margins; -1 keeps the style's default for that side.
void SetMargins(QLayout* layout, int left, int top, int right, int bottom);
// Spacing and all four margins.
void SetSpacingAndMargin(QLayout* layout, int spacing, int margin);
QSpacerItem* CreateSpacer(int width, int height, Policy horizontal, Policy vertical);
// Sets a style sheet given as UTF-8 text.
void SetSheet(QWidget* widget, const char* sheet);

// A frame without a frame line, raised.
QFrame* CreatePlainFrame(QWidget* parent, const char* objectName);
// A flat, checkable, auto-exclusive button in `font`: the toggles that share a parent form one group.
QPushButton* CreateToggle(QWidget* parent, const char* objectName, const QFont& font, Qt::FocusPolicy focus,
                          bool checked);

// A font that sets nothing but its family.
QFont FamilyFont(const char* family);
// The one font value that a form sets on many of its widgets: the build's family, not bold, not
// italic, weight 50, size unset.
QFont FormFont();

// A text of the text step: the translation of the build's text for the English `source` in the form's
// context (no translator is installed, so this is the build's own text).
inline QString Text(const char* formName, const char* source)
{
    return BuildText(formName, source);
}

}  // namespace forms
