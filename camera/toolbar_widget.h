// The windowed page's tool bar: a frameless window along the right edge of the preview area, under
// the title bar, with the settings, size, mode, zoom, capture and resize buttons of its own tool-bar
// form. The page connects the buttons; the bar places itself, shows the zoom button by configuration
// and hides the resize grip while the page is maximized or full screen.
#pragma once

#include "camera/placed_dialog.h"
#include "camera/ui_controller.h"

class CToolbarWidget : public PlacedDialog {
    Q_OBJECT
public:
    // `anchor`: the page form's frame_bottom; `page`: the parent and receiver of Escape.
    CToolbarWidget(QWidget* anchor, QWidget* page, int topOffset);

    IToolbar* form() const { return m_form.get(); }
    void Reposition();
    void UpdateForWindowState(Qt::WindowStates state);

protected:
    void PlaceForShow() override;

private:
    OwnedForm<IToolbar> m_form;
    QWidget* m_anchor;
    int m_topOffset;
};
