// The widget that the window-handling widgets act on.
#pragma once

#include <QWidget>

namespace forms {

// The outermost widget reached by walking up from `widget` through its parent widgets.
inline QWidget* OutermostWidget(QWidget* widget)
{
    while (widget->parentWidget()) widget = widget->parentWidget();
    return widget;
}

}  // namespace forms
