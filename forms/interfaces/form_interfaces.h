// The contract between the forms plug-in QZCameraUI and the programs that use its forms: the factory
// and the sixteen form interfaces. The slot order of every interface is fixed: slot k of a form
// interface returns the form's k-th member (a widget, layout or spacer item, in the order in which
// setupUi creates them); the last but one slot builds the form on a top-level widget; the last frees
// the form object, never its widgets, which belong to that top-level widget.
//
// Each member list below is written once, as (class, name) pairs in slot order, and gives both the
// getters of the interface and the members of the plug-in's form class. A getter is named after its
// member's object name; spacer items have no object name and are named as the form's designer named them.
//
// None of the interfaces has a destructor slot: factories are freed with destroy_UIFactory and forms
// with Release, never with delete.
#pragma once

// A forward declaration is enough for these classes because the header handles them through
// pointers alone, so a program can include it without the Qt widget headers. Calling a method on a
// returned member still needs the header of that member's class. QCheckBox occurs in the
// DeviceSetting list alone, at slots 28, 55 and 59.
class QCheckBox;
// Four members of DeviceSetting have this type, at slots 11, 27, 52 and 54. Slots follow the order
// of creation and not the type, so getters of one type are seldom neighbours, and code that works
// with slot numbers must know the type behind each number.
class QComboBox;
// Used by every form except ExitFullButton and GotoHome. FullScreenWnd returns frames from slots
// 1, 3 and 5, and WebCamWidgetClass does the same because it takes over that list. Converting a
// returned frame to QWidget* needs the full class definition, since the compiler knows no base
// class of a type that is only declared.
class QFrame;
// The three grids are all in DeviceSetting: gridLayout_3 at slot 10, gridLayout at 18 and
// gridLayout_2 at 33. The number at the end of a name is therefore no guide to the slot; only the
// position in the member list counts.
class QGridLayout;
// Slot 0 of GotoHome, TitlebarWidget, Toolbar and PhotoVerticalScalerClass is a layout of this
// type. One getter name can sit at different slots in different forms: horizontalLayout is slot 0
// in GotoHome but slot 39 in DeviceSetting, so a slot number means nothing without its form.
class QHBoxLayout;
// Label names are not uniform across the forms: the title is lblTitle in DeviceSetting, labelTitle
// in FrameDetail and RecordDetail, lbTitle in the two message boxes and label_Title in
// TitlebarWidget. Making them uniform would leave the slots alone but break source code that calls
// the getters, and the getters would no longer match the object names.
class QLabel;
// The text input form returns the only one, lnEdBox at slot 42. Its other field is the QTextEdit
// txtEdBox at slot 28, and each field is followed by buttons of its own: btnRestore, btnCancel and
// btnDone at 31, 33 and 34, then btnRestore2, btnCancel2 and btnDone2 at 45, 47 and 48. A handler
// meant for both fields has to be connected to both sets.
class QLineEdit;
// Getter names are case-sensitive and differ between forms: the close button is btnclose in
// DeviceSetting, btnClose in FirstPopup and MessageBoxClass, and btn_Close in TitlebarWidget. The
// type does not tell whether a button can be checked either, because the toggles that CreateToggle
// makes are plain QPushButton objects too.
class QPushButton;
// DeviceSetting holds both uses, radio_RecordFree at slot 38 and radio_RecordTime at slot 40. A
// horizontal layout is created between them and takes slot 39, so the second button is two slots
// after the first.
class QRadioButton;
// Unlike the other Qt classes declared here, a spacer item is not a QObject. findChild cannot find
// it, a QPointer cannot watch it and it has no signals, so its getter is the practical way to
// reach it. A stored pointer gives no sign when the layout that owns the item is destroyed, so
// drop it together with the top-level widget.
class QSpacerItem;
// DeviceSetting has four of them: spinBox_DelayTime at slot 23 and the hour, minute and second
// boxes at 41, 43 and 45. A QLabel is created right after each one, at 24, 42, 44 and 46, which is
// why the last three boxes are two slots apart.
class QSpinBox;
// The text input form has the single one, at slot 23. Two plain QWidget members come after it,
// textEditPage at slot 24 and lineEditPage at slot 36, and the eleven members at slots 25 to 35
// are created between these two. A new member placed in that stretch therefore shifts lineEditPage
// and everything behind it.
class QStackedWidget;
// Returned by MessageBoxClass at slot 9 (txtText) and by the text input form at slot 28
// (txtEdBox). MessageBoxClass4DownloadWMP has a QLabel named lbInfo at its slot 9, so the two
// message boxes cannot stand in for each other, although their slots 0 to 5 agree in both name and
// type.
class QTextEdit;
// Eleven of the sixteen forms have one at slot 0, under different names: verticalLayout_4 in
// DeviceSetting, verticalLayout in FirstPopup, verticalLayout_2 in FullScreenWnd. To get the
// layout that a form creates first, look up the first entry of its list; in GreenTipsWidgetClass,
// for instance, the getter verticalLayout is slot 2 and not slot 0.
class QVBoxLayout;
// Needed as the type of the widget passed to setupUi and as a member type: layoutWidget in
// ExitFullButton, textEditPage and lineEditPage in the text input form. ExitFullButton is the one
// form whose slot 0 is a widget; the other fifteen start with a layout.
class QWidget;

// This class and the next three are not Qt's own. They are declared at global scope, so their
// definitions have to be there too: a class of the same name inside a namespace would be a
// different type, and the getter's result would not convert to it. QDragTitle is the type of
// titleFrame, slot 1 of TitlebarWidget.
class QDragTitle;
// The type of verticalSlider, the last member of PhotoVerticalScalerClass at slot 4. With this
// declaration alone a program can store the pointer and pass it on, but reading a value or
// connecting a signal does not compile until the definition is included.
class QNoPageSlider;
// The type of btn_Resize, the last member of Toolbar at slot 39. While the class is only declared,
// assigning the getter's result to a QPushButton* or QWidget* fails to compile. Include the
// definition instead of forcing the conversion with a reinterpret_cast, which would skip any
// pointer adjustment that the class layout requires.
class ResizePushButton;
// MessageBoxClass4DownloadWMP uses it for btnClose at slot 6 and pushButton_OK at slot 13.
// MessageBoxClass has the same two names at the same two slots, but as QPushButton. Code shared by
// both boxes therefore sees two pointer types and has to be a template or convert to a common base
// class.
class TouchPushButton;

// Camera settings dialog body: slots 0-66 members, 67 setupUi, 68 Release.
#define QZ_DEVICESETTING_MEMBERS(X)                                                                              \
    X(QVBoxLayout, verticalLayout_4)                                                                             \
    X(QFrame, hFrameTitle)                                                                                       \
    X(QHBoxLayout, horizontalLayout_7)                                                                           \
    X(QLabel, lblTitle)                                                                                          \
    X(QPushButton, btnclose)                                                                                     \
    X(QFrame, verticalFrame)                                                                                     \
    X(QVBoxLayout, verticalLayout_5)                                                                             \
    X(QFrame, FrameBase)                                                                                         \
    X(QVBoxLayout, verticalLayout_6)                                                                             \
    X(QFrame, frameSelDevice)                                                                                    \
    X(QGridLayout, gridLayout_3) /* 10 */                                                                        \
    X(QComboBox, comboBox_CameraDev)                                                                             \
    X(QLabel, labelCameraDev)                                                                                    \
    X(QPushButton, btnRefresh)                                                                                   \
    X(QHBoxLayout, horizontalLayout_4)                                                                           \
    X(QLabel, label_12)                                                                                          \
    X(QFrame, frame_4)                                                                                           \
    X(QFrame, framePhoto)                                                                                        \
    X(QGridLayout, gridLayout)                                                                                   \
    X(QLabel, labelPhotoSize)                                                                                    \
    X(QLabel, labelSelfTime) /* 20 */                                                                            \
    X(QFrame, frameTimer)                                                                                        \
    X(QHBoxLayout, horizontalLayout_2)                                                                           \
    X(QSpinBox, spinBox_DelayTime)                                                                               \
    X(QLabel, label_13)                                                                                          \
    X(QSpacerItem, horizontalSpacer)                                                                             \
    X(QHBoxLayout, horizontalLayout_5)                                                                           \
    X(QComboBox, comboBox_ImageSize)                                                                             \
    X(QCheckBox, chkAutoEnhance)                                                                                 \
    X(QHBoxLayout, horizontalLayout_6)                                                                           \
    X(QLabel, label_14) /* 30 */                                                                                 \
    X(QFrame, frame_2)                                                                                           \
    X(QFrame, frameVideo)                                                                                        \
    X(QGridLayout, gridLayout_2)                                                                                 \
    X(QLabel, labelVideoQ)                                                                                       \
    X(QLabel, labelRec)                                                                                          \
    X(QFrame, verticalFrame_2)                                                                                   \
    X(QVBoxLayout, verticalLayout)                                                                               \
    X(QRadioButton, radio_RecordFree)                                                                            \
    X(QHBoxLayout, horizontalLayout)                                                                             \
    X(QRadioButton, radio_RecordTime) /* 40 */                                                                   \
    X(QSpinBox, spinBox_RecordHour)                                                                              \
    X(QLabel, label_9)                                                                                           \
    X(QSpinBox, spinBox_RecordMin)                                                                               \
    X(QLabel, label_10)                                                                                          \
    X(QSpinBox, spinBox_RecordSec)                                                                               \
    X(QLabel, label_11)                                                                                          \
    X(QSpacerItem, horizontalSpacer_2)                                                                           \
    X(QVBoxLayout, verticalLayout_2)                                                                             \
    X(QLabel, label_HDD)                                                                                         \
    X(QLabel, label_RecordTime) /* 50 */                                                                         \
    X(QLabel, labelAudioDev)                                                                                     \
    X(QComboBox, comboBox_VideoQuality)                                                                          \
    X(QHBoxLayout, horizontalLayout_3)                                                                           \
    X(QComboBox, comboBox_AudioDevice)                                                                           \
    X(QCheckBox, chkRecordAudio)                                                                                 \
    X(QFrame, frame_3)                                                                                           \
    X(QSpacerItem, verticalSpacer)                                                                               \
    X(QHBoxLayout, layoutBottom)                                                                                 \
    X(QCheckBox, chkFlip)                                                                                        \
    X(QSpacerItem, horizontalSpacer_3) /* 60 */                                                                  \
    X(QPushButton, btnProperty)                                                                                  \
    X(QHBoxLayout, horizontalLayout_8)                                                                           \
    X(QPushButton, btnUpdate)                                                                                    \
    X(QSpacerItem, horizontalSpacer_4)                                                                           \
    X(QPushButton, btnOk_2)                                                                                      \
    X(QPushButton, btnCancel_2)

// Full-screen message strip: slots 0-3 members, 4 setupUi, 5 Release.
#define QZ_EXITFULLBUTTON_MEMBERS(X)                                                                             \
    X(QWidget, layoutWidget)                                                                                     \
    X(QHBoxLayout, horizontalLayout_2)                                                                           \
    X(QLabel, labelDetail1)                                                                                      \
    X(QLabel, labelDetail2)

// First-run location pop-up: slots 0-16 members, 17 setupUi, 18 Release.
#define QZ_FIRSTPOPUP_MEMBERS(X)                                                                                 \
    X(QVBoxLayout, verticalLayout)                                                                               \
    X(QFrame, firstFrame)                                                                                        \
    X(QVBoxLayout, verticalLayout_2)                                                                             \
    X(QLabel, label)                                                                                             \
    X(QSpacerItem, verticalSpacer)                                                                               \
    X(QHBoxLayout, horizontalLayout)                                                                             \
    X(QSpacerItem, horizontalSpacer)                                                                             \
    X(QLabel, label_3)                                                                                           \
    X(QFrame, horizontalFrame)                                                                                   \
    X(QHBoxLayout, horizontalLayout_3)                                                                           \
    X(QPushButton, btnGPSOff) /* 10 */                                                                           \
    X(QPushButton, btnGPSOn)                                                                                     \
    X(QSpacerItem, horizontalSpacer_2)                                                                           \
    X(QSpacerItem, verticalSpacer_2)                                                                             \
    X(QHBoxLayout, horizontalLayout_2)                                                                           \
    X(QSpacerItem, horizontalSpacer_3)                                                                           \
    X(QPushButton, btnClose)

// Photo information panel: slots 0-5 members, 6 setupUi, 7 Release.
#define QZ_FRAMEDETAIL_MEMBERS(X)                                                                                \
    X(QVBoxLayout, verticalLayout)                                                                               \
    X(QFrame, Frame)                                                                                             \
    X(QVBoxLayout, verticalLayout_3)                                                                             \
    X(QLabel, labelTitle)                                                                                        \
    X(QLabel, labelDetail)                                                                                       \
    X(QLabel, labelTime)

// Full-screen window: slots 0-6 members, 7 setupUi, 8 Release.
#define QZ_FULLSCREENWND_MEMBERS(X)                                                                              \
    X(QVBoxLayout, verticalLayout_2)                                                                             \
    X(QFrame, homeFrame)                                                                                         \
    X(QVBoxLayout, verticalLayout_3)                                                                             \
    X(QFrame, frame_bottom)                                                                                      \
    X(QHBoxLayout, horizontalLayout_12)                                                                          \
    X(QFrame, videoframe)                                                                                        \
    X(QVBoxLayout, verticalLayout_5)

// Home button strip: slots 0-2 members, 3 setupUi, 4 Release.
#define QZ_GOTOHOME_MEMBERS(X)                                                                                   \
    X(QHBoxLayout, horizontalLayout)                                                                             \
    X(QPushButton, btn_Home)                                                                                     \
    X(QSpacerItem, horizontalSpacer)

// Counter badge: slots 0-3 members, 4 setupUi, 5 Release.
#define QZ_GREENTIPSWIDGETCLASS_MEMBERS(X)                                                                       \
    X(QVBoxLayout, verticalLayout_2)                                                                             \
    X(QFrame, frame)                                                                                             \
    X(QVBoxLayout, verticalLayout)                                                                               \
    X(QLabel, label)

// General message box: slots 0-16 members, 17 setupUi, 18 Release.
#define QZ_MESSAGEBOXCLASS_MEMBERS(X)                                                                            \
    X(QVBoxLayout, verticalLayout)                                                                               \
    X(QFrame, verticalFrame)                                                                                     \
    X(QVBoxLayout, verticalLayout_2)                                                                             \
    X(QFrame, frmTitle)                                                                                          \
    X(QHBoxLayout, horizontalLayout_2)                                                                           \
    X(QLabel, lbTitle)                                                                                           \
    X(QPushButton, btnClose)                                                                                     \
    X(QFrame, frmBody)                                                                                           \
    X(QVBoxLayout, verticalLayout_3)                                                                             \
    X(QTextEdit, txtText)                                                                                        \
    X(QSpacerItem, verticalSpacer) /* 10 */                                                                      \
    X(QHBoxLayout, horizontalLayout_14)                                                                          \
    X(QSpacerItem, horizontalSpacer)                                                                             \
    X(QPushButton, pushButton_OK)                                                                                \
    X(QPushButton, pushButton_Yes)                                                                               \
    X(QPushButton, pushButton_No)                                                                                \
    X(QPushButton, pushButton_Cancel)

// Media-player-required message box: slots 0-13 members, 14 setupUi, 15 Release.
#define QZ_MESSAGEBOXCLASS4DOWNLOADWMP_MEMBERS(X)                                                                \
    X(QVBoxLayout, verticalLayout)                                                                               \
    X(QFrame, verticalFrame)                                                                                     \
    X(QVBoxLayout, verticalLayout_2)                                                                             \
    X(QFrame, frmTitle)                                                                                          \
    X(QHBoxLayout, horizontalLayout_2)                                                                           \
    X(QLabel, lbTitle)                                                                                           \
    X(TouchPushButton, btnClose)                                                                                 \
    X(QFrame, frmBody)                                                                                           \
    X(QVBoxLayout, verticalLayout_3)                                                                             \
    X(QLabel, lbInfo)                                                                                            \
    X(QSpacerItem, verticalSpacer) /* 10 */                                                                      \
    X(QHBoxLayout, horizontalLayout_14)                                                                          \
    X(QSpacerItem, horizontalSpacer)                                                                             \
    X(TouchPushButton, pushButton_OK)

// Capture button column: slots 0-12 members, 13 setupUi, 14 Release.
#define QZ_RECSNAPFORM_MEMBERS(X)                                                                                \
    X(QVBoxLayout, verticalLayout)                                                                               \
    X(QFrame, rightFrame)                                                                                        \
    X(QVBoxLayout, verticalLayout_6)                                                                             \
    X(QHBoxLayout, horizontalLayout)                                                                             \
    X(QVBoxLayout, verticalLayout_3)                                                                             \
    X(QSpacerItem, verticalSpacer)                                                                               \
    X(QPushButton, btnTakeAPhoto)                                                                                \
    X(QPushButton, btnRecord)                                                                                    \
    X(QHBoxLayout, horizontalLayout_2)                                                                           \
    X(QFrame, frame111)                                                                                          \
    X(QVBoxLayout, verticalLayout_2) /* 10 */                                                                    \
    X(QPushButton, btnPhoto)                                                                                     \
    X(QPushButton, btnVideo)

// Recording information panel: slots 0-8 members, 9 setupUi, 10 Release.
#define QZ_RECORDDETAIL_MEMBERS(X)                                                                               \
    X(QVBoxLayout, verticalLayout)                                                                               \
    X(QFrame, RecordFrame)                                                                                       \
    X(QVBoxLayout, verticalLayout_3)                                                                             \
    X(QLabel, labelTitle)                                                                                        \
    X(QSpacerItem, verticalSpacer)                                                                               \
    X(QLabel, labelDetail1)                                                                                      \
    X(QHBoxLayout, horizontalLayout_2)                                                                           \
    X(QLabel, labelDetail2_1)                                                                                    \
    X(QLabel, labelDetail2_2)

// Text input dialog: slots 0-51 members, 52 setupUi, 53 Release.
#define QZ_CTEXTINPUTWIDGETCLASS_MEMBERS(X)                                                                      \
    X(QVBoxLayout, verticalLayout_5)                                                                             \
    X(QFrame, frame_12)                                                                                          \
    X(QVBoxLayout, verticalLayout_4)                                                                             \
    X(QSpacerItem, verticalSpacer)                                                                               \
    X(QHBoxLayout, horizontalLayout_3)                                                                           \
    X(QSpacerItem, horizontalSpacer)                                                                             \
    X(QFrame, frame_5)                                                                                           \
    X(QHBoxLayout, horizontalLayout_2)                                                                           \
    X(QFrame, frame_8)                                                                                           \
    X(QVBoxLayout, verticalLayout_9)                                                                             \
    X(QSpacerItem, verticalSpacer_2) /* 10 */                                                                    \
    X(QFrame, frame_13)                                                                                          \
    X(QVBoxLayout, verticalLayout_10)                                                                            \
    X(QLabel, lbAttention)                                                                                       \
    X(QSpacerItem, verticalSpacer_3)                                                                             \
    X(QFrame, frame_4)                                                                                           \
    X(QVBoxLayout, verticalLayout)                                                                               \
    X(QFrame, frame)                                                                                             \
    X(QHBoxLayout, horizontalLayout)                                                                             \
    X(QLabel, lbEdBoxName)                                                                                       \
    X(QSpacerItem, horizontalSpacer_2) /* 20 */                                                                  \
    X(QPushButton, btnPreviousEditBox)                                                                           \
    X(QPushButton, btnNextEditBox)                                                                               \
    X(QStackedWidget, stackedWidget)                                                                             \
    X(QWidget, textEditPage)                                                                                     \
    X(QVBoxLayout, verticalLayout_6)                                                                             \
    X(QFrame, frame_6)                                                                                           \
    X(QHBoxLayout, horizontalLayout_5)                                                                           \
    X(QTextEdit, txtEdBox)                                                                                       \
    X(QFrame, frame_10)                                                                                          \
    X(QHBoxLayout, horizontalLayout_6) /* 30 */                                                                  \
    X(QPushButton, btnRestore)                                                                                   \
    X(QSpacerItem, horizontalSpacer_3)                                                                           \
    X(QPushButton, btnCancel)                                                                                    \
    X(QPushButton, btnDone)                                                                                      \
    X(QSpacerItem, verticalSpacer_4)                                                                             \
    X(QWidget, lineEditPage)                                                                                     \
    X(QVBoxLayout, verticalLayout_7)                                                                             \
    X(QFrame, frame_7)                                                                                           \
    X(QVBoxLayout, verticalLayout_8)                                                                             \
    X(QFrame, frame_2) /* 40 */                                                                                  \
    X(QHBoxLayout, horizontalLayout_4)                                                                           \
    X(QLineEdit, lnEdBox)                                                                                        \
    X(QFrame, frame_11)                                                                                          \
    X(QHBoxLayout, horizontalLayout_7)                                                                           \
    X(QPushButton, btnRestore2)                                                                                  \
    X(QSpacerItem, horizontalSpacer_4)                                                                           \
    X(QPushButton, btnCancel2)                                                                                   \
    X(QPushButton, btnDone2)                                                                                     \
    X(QSpacerItem, verticalSpacer_5)                                                                             \
    X(QSpacerItem, horizontalSpacer_5) /* 50 */                                                                  \
    X(QSpacerItem, verticalSpacer_6)

// Title bar of the frameless camera window: slots 0-28 members, 29 setupUi, 30 Release.
#define QZ_TITLEBARWIDGET_MEMBERS(X)                                                                             \
    X(QHBoxLayout, horizontalLayout)                                                                             \
    X(QDragTitle, titleFrame)                                                                                    \
    X(QHBoxLayout, horizontalLayout_5)                                                                           \
    X(QFrame, frame_Left)                                                                                        \
    X(QHBoxLayout, horizontalLayout_4)                                                                           \
    X(QFrame, frame_Source)                                                                                      \
    X(QHBoxLayout, horizontalLayout_7)                                                                           \
    X(QPushButton, btnGotoPhoto)                                                                                 \
    X(QPushButton, btnGotoVideo)                                                                                 \
    X(QSpacerItem, horizontalSpacer)                                                                             \
    X(QFrame, frame_Middle) /* 10 */                                                                             \
    X(QHBoxLayout, horizontalLayout_2)                                                                           \
    X(QFrame, frame)                                                                                             \
    X(QHBoxLayout, horizontalLayout_6)                                                                           \
    X(QLabel, label_Logo)                                                                                        \
    X(QFrame, frame_Title)                                                                                       \
    X(QHBoxLayout, horizontalLayout_9)                                                                           \
    X(QLabel, label_Title)                                                                                       \
    X(QFrame, frame_Right)                                                                                       \
    X(QHBoxLayout, horizontalLayout_3)                                                                           \
    X(QSpacerItem, horizontalSpacer_2) /* 20 */                                                                  \
    X(QHBoxLayout, horizontalLayout_10)                                                                          \
    X(QPushButton, btn_Help)                                                                                     \
    X(QFrame, frame_2)                                                                                           \
    X(QHBoxLayout, horizontalLayout_8)                                                                           \
    X(QPushButton, btn_Minimize)                                                                                 \
    X(QPushButton, btn_Restore)                                                                                  \
    X(QPushButton, btn_Maxmize)                                                                                  \
    X(QPushButton, btn_Close)

// Tool panel of the camera window: slots 0-39 members, 40 setupUi, 41 Release.
#define QZ_TOOLBAR_MEMBERS(X)                                                                                    \
    X(QHBoxLayout, horizontalLayout)                                                                             \
    X(QFrame, frame_rightpanel)                                                                                  \
    X(QVBoxLayout, verticalLayout_12)                                                                            \
    X(QHBoxLayout, horizontalLayout_3)                                                                           \
    X(QSpacerItem, horizontalSpacer)                                                                             \
    X(QFrame, frame_top)                                                                                         \
    X(QVBoxLayout, verticalLayout_3)                                                                             \
    X(QFrame, frameSetting)                                                                                      \
    X(QVBoxLayout, verticalLayout_5)                                                                             \
    X(QPushButton, btnSetting)                                                                                   \
    X(QFrame, frameSize) /* 10 */                                                                                \
    X(QVBoxLayout, verticalLayout_8)                                                                             \
    X(QPushButton, btnOriginal)                                                                                  \
    X(QPushButton, btnFit)                                                                                       \
    X(QFrame, frameMode)                                                                                         \
    X(QVBoxLayout, verticalLayout_4)                                                                             \
    X(QFrame, frame111)                                                                                          \
    X(QVBoxLayout, verticalLayout)                                                                               \
    X(QPushButton, btnPhoto)                                                                                     \
    X(QPushButton, btnVideo)                                                                                     \
    X(QFrame, frameZoom) /* 20 */                                                                                \
    X(QVBoxLayout, verticalLayout_7)                                                                             \
    X(QPushButton, btn_Zoom)                                                                                     \
    X(QFrame, frame_midControl)                                                                                  \
    X(QHBoxLayout, horizontalLayout_2)                                                                           \
    X(QVBoxLayout, verticalLayout_6)                                                                             \
    X(QFrame, frameOffsetTop)                                                                                    \
    X(QVBoxLayout, verticalLayout_9)                                                                             \
    X(QSpacerItem, verticalSpacer)                                                                               \
    X(QVBoxLayout, verticalLayout_2)                                                                             \
    X(QSpacerItem, verticalSpacer_2) /* 30 */                                                                    \
    X(QSpacerItem, verticalSpacer_3)                                                                             \
    X(QPushButton, btnTakeAPhoto)                                                                                \
    X(QPushButton, btnRecord)                                                                                    \
    X(QFrame, frameOffsetBom)                                                                                    \
    X(QVBoxLayout, verticalLayout_10)                                                                            \
    X(QFrame, horizontalFrame)                                                                                   \
    X(QHBoxLayout, horizontalLayout_5)                                                                           \
    X(QSpacerItem, horizontalSpacer_2)                                                                           \
    X(ResizePushButton, btn_Resize)

// Camera page: the members of the full-screen window; slots 0-6 members, 7 setupUi, 8 Release.
#define QZ_WEBCAMWIDGETCLASS_MEMBERS(X) QZ_FULLSCREENWND_MEMBERS(X)

// Zoom control: slots 0-4 members, 5 setupUi, 6 Release.
#define QZ_PHOTOVERTICALSCALERCLASS_MEMBERS(X)                                                                   \
    X(QHBoxLayout, horizontalLayout_3)                                                                           \
    X(QFrame, frame)                                                                                             \
    X(QVBoxLayout, verticalLayout)                                                                               \
    X(QVBoxLayout, verticalLayout_4)                                                                             \
    X(QNoPageSlider, verticalSlider)

// Every form, in the order of the factory's creation slots (2 to 17).
#define QZ_FORMS(X)                                                                                              \
    X(DeviceSetting, QZ_DEVICESETTING_MEMBERS)                                                                   \
    X(ExitFullButton, QZ_EXITFULLBUTTON_MEMBERS)                                                                 \
    X(FirstPopup, QZ_FIRSTPOPUP_MEMBERS)                                                                         \
    X(FrameDetail, QZ_FRAMEDETAIL_MEMBERS)                                                                       \
    X(FullScreenWnd, QZ_FULLSCREENWND_MEMBERS)                                                                   \
    X(GotoHome, QZ_GOTOHOME_MEMBERS)                                                                             \
    X(GreenTipsWidgetClass, QZ_GREENTIPSWIDGETCLASS_MEMBERS)                                                     \
    X(MessageBoxClass, QZ_MESSAGEBOXCLASS_MEMBERS)                                                               \
    X(MessageBoxClass4DownloadWMP, QZ_MESSAGEBOXCLASS4DOWNLOADWMP_MEMBERS)                                       \
    X(RecSnapForm, QZ_RECSNAPFORM_MEMBERS)                                                                       \
    X(RecordDetail, QZ_RECORDDETAIL_MEMBERS)                                                                     \
    X(CTextInPutWidgetClass, QZ_CTEXTINPUTWIDGETCLASS_MEMBERS)                                                   \
    X(TitlebarWidget, QZ_TITLEBARWIDGET_MEMBERS)                                                                 \
    X(Toolbar, QZ_TOOLBAR_MEMBERS)                                                                               \
    X(WebCamWidgetClass, QZ_WEBCAMWIDGETCLASS_MEMBERS)                                                           \
    X(PhotoVerticalScalerClass, QZ_PHOTOVERTICALSCALERCLASS_MEMBERS)

// Turns one (class, name) pair into a pure virtual getter: the pair (QLabel, lblTitle) becomes
// "virtual QLabel* lblTitle() = 0;". Virtual functions are laid out in order of declaration, so
// the place of a pair in its list is its slot; lblTitle is the fourth pair of DeviceSetting and
// gets slot 3. Inserting, removing or swapping pairs moves the getters behind them, and a program
// built with the former list would then call the wrong one without any message. Changing the class
// of a pair keeps the slot, but such a program goes on treating the object as the former class.
#define QZ_FORM_GETTER(Class, name) virtual Class* name() = 0;

// Declares one interface: the getters from the member list, then setupUi and Release, whose slots
// follow from the length of the list. GotoHome has three members at slots 0 to 2, so setupUi is
// slot 3 and Release slot 4. The list is passed by its macro name and expands only when it meets
// its argument in the class body. Notes inside the macro must be block comments, because a line
// comment would swallow the joined lines after it. The protected destructor makes delete through
// an interface pointer a compile error, and not being virtual it takes no slot.
#define QZ_FORM_INTERFACE(Form, MEMBERS)                                                                         \
    class I##Form {                                                                                              \
    public:                                                                                                      \
        MEMBERS(QZ_FORM_GETTER)                                                                                  \
        /* Builds the form on `top`, which owns every widget, layout and spacer item afterwards. */              \
        virtual void setupUi(QWidget* top) = 0;                                                                  \
        /* Frees the form object; its widgets stay with the top-level widget. */                                 \
        virtual void Release() = 0;                                                                              \
                                                                                                                 \
    protected:                                                                                                   \
        ~I##Form() = default;                                                                                    \
    };
// Expands to the sixteen interface classes, which have to exist before the factory below can name
// them. Its two helper macros are then undefined, while QZ_FORMS and the member lists stay defined
// because form_classes.h expands them again for the implementing classes. The factory is not
// generated from this list: a new form needs its entry at the end of QZ_FORMS and also a creation
// method written by hand at the end of IUIFactory, in the same order.
QZ_FORMS(QZ_FORM_INTERFACE)
#undef QZ_FORM_INTERFACE
#undef QZ_FORM_GETTER

// The forms factory. Each creation slot returns a new form object (null when it cannot be allocated).
class IUIFactory {
public:
    // The class declares no virtual destructor, so this method has slot 0. Programs built
    // separately from the plug-in find the methods by position: anything inserted above or between
    // them makes such a program call a neighbour instead, and neither compiler nor linker notices.
    // New methods can only go after the last one.
    virtual const char* getModuleName() = 0;   // "QZCamera"
    // Slot 1. It has the same signature as slot 0, so swapping the two would compile and simply
    // exchange the strings that callers receive. Compare the returned text by content, for example
    // with strcmp, because equal strings in two modules need not have the same address.
    virtual const char* getVariantName() = 0;  // "NEW"
    // Slot 2, the first creation slot: the form at position n of QZ_FORMS, counting from 0, has
    // slot n + 2. A caller checks the result for null, calls setupUi on its top-level widget and
    // only then reads the getters, which return null until that call. In this form setupUi is slot
    // 67 and Release slot 68.
    virtual IDeviceSetting* createDeviceSetting() = 0;
    // Slot 3. The form has four members, so its setupUi is slot 4 and its Release slot 5. Its
    // labelDetail1 is at slot 2, whereas the getter of that name in RecordDetail is at slot 5; the
    // interface type of the returned pointer is what selects the right one.
    virtual IExitFullButton* createExitFullButton() = 0;
    // Slot 4. btnGPSOff and btnGPSOn are neighbours at slots 10 and 11 and have the same type, so
    // exchanging them in the list would compile and make programs built earlier treat each button
    // as the other. btnClose is the last member, at slot 16, directly before setupUi.
    virtual IFirstPopup* createFirstPopup() = 0;
    // Slot 5. The three labels at slots 3 to 5 stand directly before setupUi at slot 6. Appending
    // a fourth would give it slot 6 and push setupUi to 7 and Release to 8, so even an addition at
    // the end of a member list requires rebuilding the programs that use the form.
    virtual IFrameDetail* createFrameDetail() = 0;
    // Slot 6. This form shares its member list with WebCamWidgetClass at slot 16, so an edit to
    // QZ_FULLSCREENWND_MEMBERS changes both interfaces and both implementing classes. Before
    // adding a member that only one of them needs, give the other a list of its own.
    virtual IFullScreenWnd* createFullScreenWnd() = 0;
    // Slot 7. This is the shortest form, with btn_Home at slot 1, setupUi at slot 3 and Release at
    // slot 4. Its last member is a spacer item, which goes away with its layout and not with the
    // form object, so calling Release while the window is open leaves the arrangement as it is.
    virtual IGotoHome* createGotoHome() = 0;
    // Slot 8. Despite the name, the returned object is not a widget: it cannot be shown or placed
    // in a layout. The caller creates a QWidget, passes it to setupUi and shows that widget, and
    // uses the form object just to reach the label and the other members inside it.
    virtual IGreenTipsWidgetClass* createGreenTipsWidgetClass() = 0;
    // Slot 9. The answer buttons are the last four members, in the order OK, Yes, No, Cancel at
    // slots 13 to 16. They are separate members with separate getters, so the program decides
    // through these which of them a given message shows and what each one does.
    virtual IMessageBoxClass* createMessageBoxClass() = 0;
    // Slot 10. The returned interface is not derived from IMessageBoxClass, although both lists
    // begin alike. A forced cast between them calls wrong methods: setupUi is slot 14 here, but
    // slot 14 of the general box is the getter pushButton_Yes, and its own setupUi is slot 17.
    virtual IMessageBoxClass4DownloadWMP* createMessageBoxClass4DownloadWMP() = 0;
    // Slot 11. btnTakeAPhoto, btnRecord, btnPhoto and btnVideo are at slots 6, 7, 11 and 12 here,
    // and Toolbar has four buttons of the same names at 32, 33, 18 and 19. If both forms are built
    // under one window, a findChild by name may return either button, so fetch them through the
    // getters.
    virtual IRecSnapForm* createRecSnapForm() = 0;
    // Slot 12. Its labelTitle is at slot 3, as in FrameDetail, but slot 4 is a spacer item here
    // and a label there. No rule ties the two lists together, so a match in one slot says nothing
    // about the next one.
    virtual IRecordDetail* createRecordDetail() = 0;
    // Slot 13. The type name has a capital P inside, while the name of its list macro is all
    // capitals; the interface name is pasted from the entry in QZ_FORMS, so that spelling is the
    // one to use. With 52 members at slots 0 to 51, setupUi is slot 52 and Release slot 53.
    virtual ICTextInPutWidgetClass* createCTextInPutWidgetClass() = 0;
    // Slot 14. The window buttons are the last four members: btn_Minimize, btn_Restore,
    // btn_Maxmize and btn_Close at slots 25 to 28. The spelling Maxmize belongs to the interface.
    // Changing it would keep slot 27 but break source code that calls the getter and separate it
    // from the object name.
    virtual ITitlebarWidget* createTitlebarWidget() = 0;
    // Slot 15. The 40 members have slots 0 to 39, so setupUi is slot 40. The marks in the longer
    // lists help to check this without counting from the top: frameZoom is marked 20 here, so
    // btn_Zoom two entries later is slot 22. The marks are only comments and have to be moved by
    // hand when a list changes.
    virtual IToolbar* createToolbar() = 0;
    // Slot 16. The interface has the same seven getters as IFullScreenWnd but is an unrelated
    // type, so a pointer to one does not convert to the other. Code that serves both forms can be
    // a template, because the getter names and their types are identical.
    virtual IWebCamWidgetClass* createWebCamWidgetClass() = 0;
    // Slot 17, the last one: two name slots and sixteen creation slots give 0 to 17. A method for
    // a further form goes after this one and leaves programs built earlier unaffected. The reverse
    // does not hold: a program that knows a slot 18 must not call it on a plug-in built without
    // it, whose table ends here.
    virtual IPhotoVerticalScalerClass* createPhotoVerticalScalerClass() = 0;

protected:
    // Protected, so delete on an IUIFactory* does not compile and the factory has to go back
    // through destroy_UIFactory, which frees it in the module that allocated it. It is
    // deliberately not virtual: a virtual destructor would occupy at least one slot, and declared
    // in front of the other methods it would shift them all.
    ~IUIFactory() = default;
};

// The two exports of every build of the plug-in (C names).
// create_UIFactory: a new factory, null when it cannot be allocated; factories share nothing.
// destroy_UIFactory: frees a factory that create_UIFactory returned; null is ignored.
using CreateUIFactoryFunction = IUIFactory* (*)();
using DestroyUIFactoryFunction = void (*)(void* factory);
// The name to look up in the loaded plug-in, for example with QLibrary::resolve; cast the result
// to CreateUIFactoryFunction and test it for null before the call. The text must equal the
// exported name exactly, including case. That works because the export has a C name: a C++
// function would be exported under a decorated name that this string does not match.
inline constexpr char kCreateUIFactorySymbol[] = "create_UIFactory";
// Look this up together with the create function, before a factory is made, so that a plug-in
// lacking it is noticed while there is nothing to free. The parameter is void*, so the compiler
// accepts a wrong pointer: pass exactly what create_UIFactory returned, once. Release the forms
// and destroy the factory before unloading the library, because their virtual tables and code lie
// inside it and a later call would jump into unmapped memory.
inline constexpr char kDestroyUIFactorySymbol[] = "destroy_UIFactory";
