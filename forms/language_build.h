// What sets one language build of the forms apart besides the texts of the forms' text steps: the font
// families that the forms name and the tool-tip rule that begins every form's top-level style sheet.
// The forms are written with the English build's values below; the functions at the end give every
// text, sheet and family as the build's own data (forms/languages/) has it.
#pragma once

#include <QString>

// The forms' own font: the form font objects, the fonts of the style sheets and of the message text.
#define QZ_FORMS_FAMILY "RudOviv-Orador"
// The title labels of the two message boxes.
#define QZ_FORMS_TITLE_FAMILY "DudArir-Izure"
// The top-level font of the two capture information panels.
#define QZ_FORMS_PANEL_FAMILY "Verdana"
// The first rule of every form's top-level style sheet.
#define QZ_FORMS_TOOLTIP_RULE "QToolTip\n{\n}\n"

namespace forms {

// The build's text for a text of the text step, found by the form's name and the English text (the
// English text itself where the build has none), through the application's translation of the form's
// context; font families in it are the build's.
QString BuildText(const char* formName, const char* englishText);
// An English style sheet with the build's font families and its tool-tip rule.
QString BuildSheet(const char* englishSheet);
// The build's family in place of one of the English families above.
QString BuildFamily(const char* englishFamily);

}  // namespace forms
