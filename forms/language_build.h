// What sets one language build of the forms apart besides the texts of the forms' text steps: the font
// families that the forms name and the tool-tip rule that begins every form's top-level style sheet.
// These are the English build's values; every font family of the forms comes from here.
#pragma once

// The forms' own font: the form font objects, the fonts of the style sheets and of the message text.
#define QZ_FORMS_FAMILY "RudOviv-Orador"
// The title labels of the two message boxes.
#define QZ_FORMS_TITLE_FAMILY "DudArir-Izure"
// The top-level font of the two capture information panels.
#define QZ_FORMS_PANEL_FAMILY "Verdana"
// The first rule of every form's top-level style sheet.
#define QZ_FORMS_TOOLTIP_RULE "QToolTip\n{\n}\n"
