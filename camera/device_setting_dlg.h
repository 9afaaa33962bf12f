// The camera's settings dialog: camera and photo size, self-timer, automatic enhancement, video
// quality, recording-time limit, sound and microphone, flipped preview, the driver's property page, a
// manual update check, and two status lines the page fills. It reads and writes the user's device
// settings itself, asks the page's device manager for devices and formats, and tells the page what
// changed through its three signals; every device change is the page's to make.
#pragma once

#include "camera/placed_dialog.h"
#include "camera/ui_controller.h"
#include "capture/device_config.h"

#include <QBitmap>
#include <QDialog>
#include <QItemDelegate>
#include <QList>
#include <QPixmap>

#include <memory>

class CDeviceManager;
class ScreenMaskDlg;
class QSpinBox;

// One photo size of a device: the capture format that has that size.
struct PhotoSizeItem {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t formatIndex = 0;
};

// Inserts the item after every item that is narrower, or as wide and not higher: sorted by width,
// then height, equal sizes in the order they came.
void InsertPhotoSize(QList<PhotoSizeItem>& items, const PhotoSizeItem& item);

// The rows of the dialog's lists: at least 32 pixels high, the selected row on the list's picture.
class QComboBoxItemDelegate : public QItemDelegate {
    Q_OBJECT
public:
    QComboBoxItemDelegate(const QString& picturePath, int margin, QObject* parent);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QPixmap m_picture;
    int m_margin;
};

class CDeviceSettingDlg : public PlacedDialog {
    Q_OBJECT
public:
    // `maskedWidget`: the part of the page that dims while the dialog shows; `page`: the parent and the
    // receiver of the property and refresh buttons and of the three signals.
    CDeviceSettingDlg(QWidget* maskedWidget, QWidget* page);
    ~CDeviceSettingDlg() override;

    IDeviceSetting* form() const { return m_form.get(); }

    // Refills both device lists, then the photo sizes of the open camera; nothing without a manager.
    void RefreshDevices(CDeviceManager* devices);
    // Refills the photo sizes of the camera chosen in the list, from the open device or by asking the
    // device layer for that camera's formats.
    void RefreshPhotoSizes(CDeviceManager* devices, bool fromOpenDevice);
    // Each text that is not empty replaces the free-space line, respectively the recording-time line.
    void SetStorageInfo(const QString& freeSpace, const QString& recordTime);

    // The row of the quality list that shows a stored `RecordQuality`, and back (the list runs from the
    // lowest quality to the highest; the stored value from the highest, 0, to the lowest, 2).
    static int QualityRow(std::uint32_t recordQuality);
    static std::uint32_t RecordQualityOfRow(int row);

signals:
    // bRealChange: true only for the change that OK reports.
    void signalRecordQualityChanged(bool bRealChange);
    void signalPreviewQualityChanged();
    void signalAudioDeviceChanged();

public slots:
    void currentVideoQChanged(int row);
    void btnOKClicked();
    void btnCancelClicked();
    void btnUpdateClicked();
    void sltEditText4ShootTime(const QString& text, int index);
    void sltEditText4Hour(const QString& text, int index);
    void sltEditText4Min(const QString& text, int index);
    void sltEditText4Sec(const QString& text, int index);

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape that reaches the dialog itself (not through its shortcut) cancels as the shortcut does.
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Escape closes an open list first; only when no list is open does it cancel the dialog.
    void EscapePressed();
    void WatchListWindow(QComboBox* list);
    void FitLabelColumn();
    void FitLayoutToTexts();
    void LoadControls();
    void EditNumberField(QSpinBox* field);
    void SetDelegates(QComboBox* list);
    void SetTimeField(QSpinBox* field, const QString& text, bool limitsRecording);

    OwnedForm<IDeviceSetting> m_form;
    QWidget* m_maskedWidget;
    QWidget* m_page;
    CDeviceConfigInfoMgr m_settings;
    std::uint32_t m_qualityAtShow = 0;
    QBitmap m_windowMask;
    std::unique_ptr<ScreenMaskDlg> m_screenMask;
    bool m_firstShow = true;
    QList<QObject*> m_listWindows;  // the pop-ups of the four lists
    bool m_listClosing = false;     // a list's pop-up closed during the events being handled
};
