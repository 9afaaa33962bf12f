/*
 * Moves the camera settings between the stored configuration and the controls of a dialog. Each
 * show loads the controls; OK writes them back and signals the page about what changed. Record
 * quality is the exception: it is stored as soon as its row changes, so the value at show time is
 * kept for Cancel to restore. The camera, microphone and photo size lists are not filled by
 * showing the dialog but by RefreshDevices and RefreshPhotoSizes, which need the device manager.
 * Event filters open a touch editor for the number fields and notice when a drop-down list closes.
 */
#include "camera/device_setting_dlg.h"

#include "camera/camera_helpers.h"
#include "camera/camera_main_page.h"
#include "camera/screen_mask.h"
#include "camera/text_input_widget.h"
#include "camera/title_drag.h"
#include "capture/camera_conf.h"
#include "capture/device_manager.h"
#include "platform/suitehost/suite_host_app.h"
#include "platform/win/utf16.h"
#include "shell/common/update_check.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>

namespace {

const QString kRowPicture =
    QStringLiteral(":/Settings/UI Resources/Common/Button Library/combo box/combox1_drill_down_push.png");
constexpr int kRowMargin = 10;
constexpr int kMinimumRowHeight = 32;
constexpr int kQualityRows = 3;

// The form's step buttons stand on either side of a number (35 pixels each); the number needs room
// of its own between them.
constexpr int kStepButtonWidth = 35;
constexpr int kNumberPadding = 12;

// The touch editor's limits of each number field.
struct NumberField {
    // An accessor of the form rather than a widget, so that the table can be a compile-time
    // constant shared by all dialogs.
    QSpinBox* (IDeviceSetting::*field)();
    int maximum;
    void (CDeviceSettingDlg::*apply)(const QString&, int);
};
// The constructor, the destructor, eventFilter and EditNumberField all work from this table, so a
// row added here gets its filter, its width and its editor without further code.
constexpr NumberField kNumberFields[] = {
    {&IDeviceSetting::spinBox_DelayTime, 10, &CDeviceSettingDlg::sltEditText4ShootTime},
    {&IDeviceSetting::spinBox_RecordHour, 99, &CDeviceSettingDlg::sltEditText4Hour},
    {&IDeviceSetting::spinBox_RecordMin, 59, &CDeviceSettingDlg::sltEditText4Min},
    {&IDeviceSetting::spinBox_RecordSec, 59, &CDeviceSettingDlg::sltEditText4Sec},
};

QString DeviceName(const char16_t* field)
{
    return win::FromUtf16Field(field, shutterbox::kDeviceNameChars);
}

// Adds one row per device record, its name shown and kept as the row's data.
template <class Record>
void FillDeviceList(QComboBox* list, const QList<Record*>& records)
{
    // Rows are appended, so callers clear the list first. The records are read here but not freed.
    for (const Record* record : records) {
        const QString name = DeviceName(record->displayName);
        list->addItem(name, name);
    }
}

bool SameDeviceName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString StoredName(int (CDeviceConfigInfoMgr::*get)(char16_t*) const, const CDeviceConfigInfoMgr& settings)
{
    // The buffer starts zeroed and the getter's result is ignored, so a getter that writes nothing
    // gives an empty name.
    char16_t buffer[CDeviceConfigInfoMgr::kNameChars] = {};
    (settings.*get)(buffer);
    return win::FromUtf16(buffer);
}

// Writes a name through a setter of the settings; a name that does not fit the file's field is not
// written at all.
void StoreName(int (CDeviceConfigInfoMgr::*set)(const char16_t*), CDeviceConfigInfoMgr& settings, const QString& name)
{
    char16_t buffer[CDeviceConfigInfoMgr::kNameChars] = {};
    if (win::CopyToField(buffer, CDeviceConfigInfoMgr::kNameChars, name)) (settings.*set)(buffer);
}

void SelectClipped(QComboBox* list, int row)
{
    // Row 5 of a list of three becomes row 2. In an empty list the result is -1, which Qt takes as
    // no selection.
    list->setCurrentIndex(std::min(row, list->count() - 1));
}

}  // namespace

void InsertPhotoSize(QList<PhotoSizeItem>& items, const PhotoSizeItem& item)
{
    // Looks for the first strictly larger item, by width and then height, so equal sizes keep
    // their order of arrival. The list must already be sorted: 800 x 600 goes between 640 x 480
    // and 1280 x 720. RefreshPhotoSizes relies on the largest size being last.
    const auto after = std::find_if(items.begin(), items.end(), [&](const PhotoSizeItem& existing) {
        return existing.width > item.width || (existing.width == item.width && existing.height > item.height);
    });
    items.insert(after, item);
}

QComboBoxItemDelegate::QComboBoxItemDelegate(const QString& picturePath, int margin, QObject* parent)
    : QItemDelegate(parent), m_picture(picturePath), m_margin(margin)
{
}

QSize QComboBoxItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QSize hint = QItemDelegate::sizeHint(option, index);
    return {hint.width(), std::max(hint.height(), kMinimumRowHeight)};
}

void QComboBoxItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    QStyleOptionViewItem row = option;
    row.state &= ~QStyle::State_HasFocus;
    if (row.state & QStyle::State_Selected)
        painter->drawPixmap(row.rect, m_picture.scaled(row.rect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    else
        drawBackground(painter, row, index);
    // With the flag still set, drawDisplay would fill the text's area with the highlight colour
    // and cover the picture just drawn.
    row.state &= ~QStyle::State_Selected;  // the picture is the selection; the text keeps its colour
    drawDisplay(painter, row, row.rect.adjusted(m_margin, 0, 0, 0), index.data(Qt::DisplayRole).toString());
}

CDeviceSettingDlg::CDeviceSettingDlg(QWidget* maskedWidget, QWidget* page)
    : PlacedDialog(page, Qt::Dialog | Qt::FramelessWindowHint),
      m_maskedWidget(maskedWidget),
      m_page(page),
      m_screenMask(std::make_unique<ScreenMaskDlg>(maskedWidget))
{
    m_form.build(&IUIFactory::createDeviceSetting, this);
    // Without the update checker (there is none on Linux) the button would do nothing.
    if (CameraConfValue(cameraconf::WebcamModuleExtract) != 0 || !UpdateCheckerInstalled()) m_form->btnUpdate()->hide();

    SetDelegates(m_form->comboBox_VideoQuality());
    // This slot stores the quality at once, so code that merely displays a value has to block the
    // list's signals, as LoadControls does.
    connect(m_form->comboBox_VideoQuality(), qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CDeviceSettingDlg::currentVideoQChanged);
    connect(m_form->btnOk_2(), &QPushButton::clicked, this, &CDeviceSettingDlg::btnOKClicked);
    connect(m_form->btnCancel_2(), &QPushButton::clicked, this, &CDeviceSettingDlg::btnCancelClicked);
    connect(m_form->btnclose(), &QPushButton::clicked, this, &CDeviceSettingDlg::btnCancelClicked);
    connect(m_form->btnUpdate(), &QPushButton::clicked, this, &CDeviceSettingDlg::btnUpdateClicked);
    if (page) {
        // These connections are made by name because the page is held as a plain QWidget. A
        // renamed slot or signal on either side shows up as a run-time warning, not as a compile
        // error.
        connect(m_form->btnProperty(), SIGNAL(clicked()), page, SLOT(btnPropertyClicked()));
        connect(m_form->btnRefresh(), SIGNAL(clicked()), page, SLOT(btnRefreshDevClicked()));
        connect(this, SIGNAL(signalRecordQualityChanged(bool)), page, SLOT(RecordQualityChanged(bool)));
        connect(this, SIGNAL(signalPreviewQualityChanged()), page, SLOT(PreviewQualityChanged()));
        connect(this, SIGNAL(signalAudioDeviceChanged()), page, SLOT(AudioDeviceChanged()));
    }
    for (QComboBox* list : {m_form->comboBox_CameraDev(), m_form->comboBox_ImageSize(), m_form->comboBox_VideoQuality(),
                            m_form->comboBox_AudioDevice()})
        WatchListWindow(list);
    // Escape can arrive as this shortcut or through keyPressEvent; both end in EscapePressed, so
    // the quality is restored either way.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &CDeviceSettingDlg::EscapePressed);

    new TitleDrag(m_form->lblTitle(), this);
    for (const NumberField& number : kNumberFields) {
        QSpinBox* field = (m_form.get()->*number.field)();
        field->setContextMenuPolicy(Qt::NoContextMenu);
        // Clicks on the number land on the line edit inside the spin box, not on the spin box
        // itself, so the filter has to sit there. eventFilter finds the field again through the
        // line edit's parent.
        field->findChild<QLineEdit*>()->installEventFilter(this);
        // Room for the largest number between the two step buttons.
        const int digits = field->fontMetrics().horizontalAdvance(QString::number(field->maximum()));
        // If "99" is 16 pixels wide, the field gets at least 2 * 35 + 16 + 12 = 98.
        field->setMinimumWidth(2 * kStepButtonWidth + digits + kNumberPadding);
    }
}

CDeviceSettingDlg::~CDeviceSettingDlg()
{
    // The filters come off while m_form still exists, because eventFilter looks the fields up
    // through it.
    for (const NumberField& number : kNumberFields)
        if (QLineEdit* edit = (m_form.get()->*number.field)()->findChild<QLineEdit*>()) edit->removeEventFilter(this);
}

void CDeviceSettingDlg::WatchListWindow(QComboBox* list)
{
    QWidget* window = list->view()->window();  // the pop-up that shows the rows
    // RefreshDevices and the constructor's loop aside, a window is watched once at most; a second
    // entry for the same window would serve nothing.
    if (m_listWindows.contains(window)) return;
    window->installEventFilter(this);
    m_listWindows.append(window);
}

// The list is made the delegate's parent and so deletes it, since setItemDelegate does not take
// ownership.
void CDeviceSettingDlg::SetDelegates(QComboBox* list)
{
    // One delegate draws every row of a list.
    list->setItemDelegate(new QComboBoxItemDelegate(kRowPicture, kRowMargin, list));
}

// Rows run opposite to the stored values: quality 2 is row 0, 1 is row 1 and 0 is row 2. A stored
// value above 2 also shows as row 0.
int CDeviceSettingDlg::QualityRow(std::uint32_t recordQuality)
{
    return kQualityRows - 1 - int(std::min<std::uint32_t>(recordQuality, kQualityRows - 1));
}

// The inverse of QualityRow for values 0 to 2. A row of -1, which is what a list without a
// selection reports, counts as row 0 and gives quality 2.
std::uint32_t CDeviceSettingDlg::RecordQualityOfRow(int row)
{
    return std::uint32_t(kQualityRows - 1 - std::clamp(row, 0, kQualityRows - 1));
}

void CDeviceSettingDlg::RefreshDevices(CDeviceManager* devices)
{
    if (!devices) return;
    QComboBox* cameras = m_form->comboBox_CameraDev();
    // Clearing and filling would otherwise report camera changes to the page while the list is
    // half built. The block lasts to the end of the method, and the photo sizes are refreshed
    // once, explicitly, at the end.
    const QSignalBlocker quiet(cameras);
    cameras->clear();
    const int count = devices->GetVideoDeviceCount();
    if (count >= 1) {
        QList<shutterbox::VideoDeviceInfo*> records;
        devices->GetVideoDeviceNames(records);
        FillDeviceList(cameras, records);
        SelectClipped(cameras, devices->GetCurrentDeviceIndex());
    }
    // With a single camera there is nothing to choose, so the list is shown but disabled.
    cameras->setEnabled(count >= 2);
    SetDelegates(cameras);

    QComboBox* microphones = m_form->comboBox_AudioDevice();
    microphones->clear();
    const QString stored = StoredName(&CDeviceConfigInfoMgr::GetAudioDeviceDisplayName, m_settings);
    QList<shutterbox::AudioDeviceInfo*> records;
    devices->GetAudioDeviceNames(records);
    FillDeviceList(microphones, records);
    // Row 0 is the choice when no microphone has the stored name; if several have it, the last one
    // wins.
    int chosen = 0;
    for (int row = 0; row < microphones->count(); ++row)
        if (SameDeviceName(microphones->itemData(row).toString(), stored)) chosen = row;
    SelectClipped(microphones, chosen);
    SetDelegates(microphones);

    // Has to come after the camera row is selected, because the sizes are read for the list's
    // current index.
    RefreshPhotoSizes(devices, true);
}

void CDeviceSettingDlg::RefreshPhotoSizes(CDeviceManager* devices, bool fromOpenDevice)
{
    if (!devices) return;
    const int device = m_form->comboBox_CameraDev()->currentIndex();
    QComboBox* sizes = m_form->comboBox_ImageSize();
    sizes->clear();
    QList<PhotoSizeItem> items;
    if (fromOpenDevice) {
        const int count = devices->GetFormatCount(device);
        for (int format = 0; format < count; ++format) {
            QSize size;
            // A format whose size cannot be read is skipped and the rest are sorted, so a row
            // number is not a format index. That is why each item carries its own index.
            if (devices->GetFormatSize(device, format, size)) InsertPhotoSize(items, {size.width(), size.height(), format});
        }
    } else {
        QList<CaptureFormat> formats;
        devices->GetFormatList(device, formats);
        // These formats keep the order they are given in, and the fallback below takes the last
        // row as the largest.
        for (const CaptureFormat& format : formats) items.append({format.width, format.height, format.formatIndex});
    }

    std::int32_t stored = -1;
    m_settings.GetPreviewQuality(device, &stored);
    // The stored value is a format index, kept perhaps for another set of formats. One beyond the
    // end of this list is treated as if nothing were stored.
    if (stored >= items.size()) stored = -1;
    int chosen = -1;
    for (const PhotoSizeItem& item : items) {
        sizes->addItem(QStringLiteral("%1 x %2").arg(item.width).arg(item.height), item.formatIndex);
        if (chosen < 0 && item.formatIndex == stored) chosen = sizes->count() - 1;
    }
    // Without a stored size, or with one the camera does not have, the largest size is chosen.
    if (chosen < 0) chosen = sizes->count() - 1;
    // The fallback is written back so that the settings name a real format from now on. Without a
    // camera or without any sizes nothing is written.
    if (stored == -1 && device >= 0 && chosen >= 0) m_settings.SetPreviewQuality(device, sizes->itemData(chosen).toInt());
    SetDelegates(sizes);
    sizes->setCurrentIndex(chosen);
    sizes->setEnabled(sizes->count() > 0);
}

void CDeviceSettingDlg::SetStorageInfo(const QString& freeSpace, const QString& recordTime)
{
    if (!freeSpace.isEmpty()) m_form->label_HDD()->setText(freeSpace);
    if (!recordTime.isEmpty()) m_form->label_RecordTime()->setText(recordTime);
}

void CDeviceSettingDlg::showEvent(QShowEvent* e)
{
    // The order matters: the labels are widened first, the texts are then wrapped to the resulting
    // widths, and the rounded mask is cut last from the final size. Once is enough, as the results
    // stay in the widgets.
    if (m_firstShow) {
        FitLabelColumn();
        FitLayoutToTexts();
        m_windowMask = RoundedWindowMask(size());
        setMask(m_windowMask);
        m_firstShow = false;
    }
    // Loading at every show also discards edits left in the controls by an earlier Cancel.
    LoadControls();
    if (m_maskedWidget)
        m_screenMask->setGeometry(QRect(m_maskedWidget->mapToGlobal(QPoint(0, 0)), m_maskedWidget->size()));
    emit signalRecordQualityChanged(false);
    if (SupportsScreenMask()) m_screenMask->show();
    // The page follows camera changes only while the dialog is shown; hideEvent undoes this.
    // UniqueConnection keeps a repeated show event from connecting the slot twice.
    if (m_page)
        connect(m_form->comboBox_CameraDev(), SIGNAL(currentIndexChanged(int)), m_page,
                SLOT(RefreshPhotoSizeforDevChange(int)), Qt::UniqueConnection);
    PlacedDialog::showEvent(e);  // centred with its whole size
}

void CDeviceSettingDlg::hideEvent(QHideEvent* e)
{
    m_screenMask->hide();
    if (m_page)
        disconnect(m_form->comboBox_CameraDev(), SIGNAL(currentIndexChanged(int)), m_page,
                   SLOT(RefreshPhotoSizeforDevChange(int)));
    QDialog::hideEvent(e);
}

void CDeviceSettingDlg::FitLabelColumn()
{
    // The form gives its field labels a fixed least width, so that a long translation ("Μέγεθος
    // φωτογραφίας:") would be cut at its start; each becomes as wide as the widest of them needs, which
    // also lines the three sections' fields up, and the dialog grows to fit.
    QLabel* const labels[] = {m_form->labelCameraDev(), m_form->labelPhotoSize(), m_form->labelSelfTime(),
                              m_form->labelVideoQ(), m_form->labelRec(), m_form->labelAudioDev()};
    int widest = 0;
    for (const QLabel* label : labels)
        for (const QString& line : label->text().split(QLatin1Char('\n')))
            widest = std::max(widest, label->fontMetrics().horizontalAdvance(line) + 2 * label->margin());
    constexpr int kSlack = 4;  // a label exactly as wide as its text counts as too narrow below
    for (QLabel* label : labels) label->setMinimumWidth(std::max(label->minimumWidth(), widest + kSlack));
    // The layout has to take in the new label widths first, or minimumSizeHint would still answer
    // with the old ones. The resize below can enlarge the dialog but not shrink it.
    layout()->activate();
    resize(size().expandedTo(minimumSizeHint()));
}

void CDeviceSettingDlg::FitLayoutToTexts()
{
    QPushButton* property = m_form->btnProperty();
    QCheckBox* flip = m_form->chkFlip();
    const int need = property->fontMetrics().horizontalAdvance(property->text()) + 30;
    if (need > property->width()) {
        // The button takes what its text needs and the check box is limited to the rest: in a base
        // 400 wide, a text of 150 needs 180 and leaves 220 for the check box.
        flip->setMaximumWidth(m_form->FrameBase()->width() - need);
        property->setMinimumWidth(need);
        property->resize(property->sizeHint());
    }
    const int limit = flip->maximumWidth();
    // A check box whose maximum was not lowered has Qt's very large default here and is left
    // alone. The wrap width gives up the box's height plus 10 pixels, which leaves room for the
    // indicator beside the text.
    if (limit > 0 && flip->fontMetrics().horizontalAdvance(flip->text()) >= limit)
        flip->setText(WrapTextToWidth(flip->text(), flip->fontMetrics(), limit - flip->height() - 10));
    for (QLabel* label : {m_form->labelSelfTime(), m_form->labelRec()}) {
        const int width = label->width();
        if (width > 0 && label->fontMetrics().horizontalAdvance(label->text()) >= width)
            label->setText(WrapTextToWidth(label->text(), label->fontMetrics(), width));
    }
}

void CDeviceSettingDlg::LoadControls()
{
    std::uint32_t delay = 0;
    m_settings.GetCaptureDelay(&delay);
    m_form->spinBox_DelayTime()->setValue(int(delay));

    // Kept until the next show: btnCancelClicked restores this value and btnOKClicked compares
    // against it, because the stored quality may have changed in between.
    m_settings.GetRecordQuality(&m_qualityAtShow);
    {
        // Showing the stored quality is no change of it.
        const QSignalBlocker quiet(m_form->comboBox_VideoQuality());
        m_form->comboBox_VideoQuality()->setCurrentIndex(QualityRow(m_qualityAtShow));
    }

    std::int64_t limit = 0;
    m_settings.GetScheduleRecordTime(&limit);
    // Zero or less means no limit, and a negative value is shown as 0:00:00. A limit of 3725
    // seconds splits into 1, 2 and 5.
    const std::int64_t seconds = std::max<std::int64_t>(limit, 0);
    QSpinBox* const time[] = {m_form->spinBox_RecordHour(), m_form->spinBox_RecordMin(), m_form->spinBox_RecordSec()};
    const std::int64_t parts[] = {seconds / 3600, seconds % 3600 / 60, seconds % 60};
    for (int i = 0; i < 3; ++i) {
        // The form checks the limit's radio button at every change of these fields.
        const QSignalBlocker quiet(time[i]);
        // A limit with more hours than the field can hold is shown with the field's maximum.
        time[i]->setValue(int(std::min<std::int64_t>(parts[i], time[i]->maximum())));
    }
    (limit > 0 ? m_form->radio_RecordTime() : m_form->radio_RecordFree())->setChecked(true);

    // The setting says mute while the check box says record audio, so the value is inverted here
    // and again when OK stores it.
    bool mute = false;
    m_settings.GetRecordMute(&mute);
    m_form->chkRecordAudio()->setChecked(!mute);
    m_form->labelAudioDev()->setEnabled(!mute);
    m_form->comboBox_AudioDevice()->setEnabled(!mute);

    bool flip = true;
    m_settings.GetFlip(&flip);
    m_form->chkFlip()->setChecked(flip);
    bool enhance = true;
    m_settings.GetAutoEnhance(&enhance);
    m_form->chkAutoEnhance()->setChecked(enhance);
}

void CDeviceSettingDlg::currentVideoQChanged(int row)
{
    std::uint32_t old = 0;
    m_settings.GetRecordQuality(&old);
    const std::uint32_t quality = RecordQualityOfRow(row);
    // Stored at once, without waiting for OK. The old value is read beforehand so that the page is
    // told only of a real change.
    m_settings.SetRecordQuality(quality);
    if (quality != old) emit signalRecordQualityChanged(false);
}

void CDeviceSettingDlg::btnOKClicked()
{
    // Closing comes first and the values are read from the hidden controls afterwards, so the
    // dialog object has to outlive close().
    close();
    // Old names and the old mute state are each read before their new values are stored; read
    // later, they would equal the new ones and no change would be noticed.
    const QString oldDevice = StoredName(&CDeviceConfigInfoMgr::GetCurrentDevName, m_settings);
    QComboBox* cameras = m_form->comboBox_CameraDev();
    // Without a camera in the list the remembered camera and its photo size stay as they are.
    const bool cameraChosen = cameras->currentIndex() >= 0;
    const QString newDevice = cameraChosen ? cameras->currentData().toString() : oldDevice;
    if (cameraChosen) StoreName(&CDeviceConfigInfoMgr::SetCurrentDevName, m_settings, newDevice);

    m_settings.SetCaptureDelay(std::uint32_t(m_form->spinBox_DelayTime()->value()));
    QComboBox* sizes = m_form->comboBox_ImageSize();
    // The size is stored per camera row, and the value is the format index kept as the item's
    // data, not the row in the size list.
    if (cameraChosen && sizes->currentIndex() >= 0)
        m_settings.SetPreviewQuality(cameras->currentIndex(), sizes->currentData().toInt());
    const std::uint32_t quality = RecordQualityOfRow(m_form->comboBox_VideoQuality()->currentIndex());
    m_settings.SetRecordQuality(quality);

    // 1 hour, 2 minutes and 5 seconds give 3725. A time limit of 0:00:00 is stored as 0, the same
    // as unlimited, so the next show selects the unlimited button.
    const std::int64_t limit = m_form->radio_RecordTime()->isChecked()
                                   ? std::int64_t(m_form->spinBox_RecordHour()->value()) * 3600 +
                                         m_form->spinBox_RecordMin()->value() * 60 + m_form->spinBox_RecordSec()->value()
                                   : 0;
    m_settings.SetScheduleRecordTime(limit);

    const std::int32_t flip = m_form->chkFlip()->isChecked() ? 1 : 0;
    m_settings.SetFlip(&flip);
    const std::int32_t enhance = m_form->chkAutoEnhance()->isChecked() ? 1 : 0;
    m_settings.SetAutoEnhance(&enhance);

    bool oldMute = false;
    m_settings.GetRecordMute(&oldMute);
    const bool newMute = !m_form->chkRecordAudio()->isChecked();
    const std::int32_t mute = newMute ? 1 : 0;
    m_settings.SetRecordMute(&mute);

    const QString oldAudio = StoredName(&CDeviceConfigInfoMgr::GetAudioDeviceDisplayName, m_settings);
    const QString newAudio = m_form->comboBox_AudioDevice()->currentData().toString();
    StoreName(&CDeviceConfigInfoMgr::SetAudioDeviceDisplayName, m_settings, newAudio);

    // At most one of these two signals is sent, and a changed device or mute state takes
    // precedence over a changed quality. The quality is compared with the value at show time
    // because currentVideoQChanged has already stored the new one. The preview signal follows in
    // every case.
    if (!SameDeviceName(oldDevice, newDevice) || oldMute != newMute || !SameDeviceName(oldAudio, newAudio))
        emit signalAudioDeviceChanged();
    else if (quality != m_qualityAtShow)
        emit signalRecordQualityChanged(true);
    emit signalPreviewQualityChanged();
}

void CDeviceSettingDlg::btnCancelClicked()
{
    close();
    // If the row differs, this runs currentVideoQChanged, which stores the quality and tells the
    // page. The write below is still needed: a stored value of 5 is shown as row 0, which maps
    // back to 2, and only the direct write brings back the 5.
    m_form->comboBox_VideoQuality()->setCurrentIndex(QualityRow(m_qualityAtShow));
    m_settings.SetRecordQuality(m_qualityAtShow);
}

void CDeviceSettingDlg::EscapePressed()
{
    // The list took this Escape already: it closed while the key was being handled.
    if (m_listClosing) return;
    btnCancelClicked();
}

void CDeviceSettingDlg::keyPressEvent(QKeyEvent* e)
{
    if (e->matches(QKeySequence::Cancel)) {
        // The key is consumed here, because QDialog's own handling of Escape would reject the
        // dialog without restoring the quality.
        e->accept();
        return EscapePressed();
    }
    QDialog::keyPressEvent(e);
}

void CDeviceSettingDlg::btnUpdateClicked()
{
    CheckForUpdateDaily(true);
}

bool CDeviceSettingDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Hide && m_listWindows.contains(watched)) {
        // Until the events of this moment are handled, an Escape belongs to the list that closed.
        m_listClosing = true;
        // A zero timer fires once control is back in the event loop, so the flag covers the key
        // press that closed the list and no later one. With this as its context, the call is
        // dropped if the dialog is destroyed first.
        QTimer::singleShot(0, this, [this] { m_listClosing = false; });
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        for (const NumberField& number : kNumberFields) {
            QSpinBox* field = (m_form.get()->*number.field)();
            // The release is not consumed: after the editor closes it still goes on to the line
            // edit through the base class.
            if (watched->parent() == field) EditNumberField(field);
        }
    }
    return PlacedDialog::eventFilter(watched, event);
}

void CDeviceSettingDlg::EditNumberField(QSpinBox* field)
{
    // The field must be one from kNumberFields; the result is used without a check for the end.
    const auto number = std::find_if(std::begin(kNumberFields), std::end(kNumberFields),
                                     [&](const NumberField& n) { return (m_form.get()->*n.field)() == field; });
    EditBoxItem item;
    item.text = field->text();
    item.singleLine = true;
    item.mayBeEmpty = false;
    item.minimum = 0;
    item.maximum = number->maximum;

    QRect area = m_page ? m_page->geometry() : geometry();
    // A child's geometry is relative to its parent, so the corner is converted to screen
    // coordinates. A page without a parent has them already.
    if (m_page && m_page->parentWidget()) area.moveTopLeft(m_page->parentWidget()->mapToGlobal(area.topLeft()));
    CTextInPutWidget editor(area, this);
    connect(&editor, &CTextInPutWidget::sigText4Index, this, number->apply);
    editor.SetEditBoxes({item});
    editor.SetCurrentIndex(0);
    auto* page = qobject_cast<CQvxCameraMainPage*>(m_page);
    ISuiteHostApp* host = page ? page->hostObject() : nullptr;
    // This call and the one after exec() form a pair around the editor's modal loop. A return
    // added between them would leave the host in the first state. If the page is of another type,
    // host stays null and both are skipped.
    if (host) host->SetModal(-1);
    editor.exec();
    if (host) host->SetModal(0);
}

void CDeviceSettingDlg::SetTimeField(QSpinBox* field, const QString& text, bool limitsRecording)
{
    // Text that is not a number becomes 0, and setValue then holds the value within the field's
    // own range.
    const int value = text.toInt();
    field->setValue(value);
    // Entering a positive part of the time is taken as choosing a limited recording, so the user
    // need not select the button as well.
    if (limitsRecording && value > 0) m_form->radio_RecordTime()->setChecked(true);
}

void CDeviceSettingDlg::sltEditText4ShootTime(const QString& text, int)
{
    // The delay before a photo has no bearing on the recording limit, hence false; the hour,
    // minute and second slots pass true.
    SetTimeField(m_form->spinBox_DelayTime(), text, false);
}

void CDeviceSettingDlg::sltEditText4Hour(const QString& text, int)
{
    SetTimeField(m_form->spinBox_RecordHour(), text, true);
}

void CDeviceSettingDlg::sltEditText4Min(const QString& text, int)
{
    SetTimeField(m_form->spinBox_RecordMin(), text, true);
}

void CDeviceSettingDlg::sltEditText4Sec(const QString& text, int)
{
    SetTimeField(m_form->spinBox_RecordSec(), text, true);
}
