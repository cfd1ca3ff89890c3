#pragma once

#include "CameraPreviewView.h"
#include "ReferenceAnglePanel.h"
#include "TurnedButton.h"
#include "platform/CameraFrameSource.h"
#include "screens/UIBaseViewController.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

#include <QImage>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

class DLImageView;
class SimpleCam;

// What the camera hands back to the screen that opened it.
class SimpleCamDelegate
{
public:
    virtual ~SimpleCamDelegate() = default;
    // Called once at most: the photos taken (possibly none), in order, on "完成" or after the
    // first photo of a one-photo camera; an empty list when the camera cannot be opened or
    // fails before any photo was taken. Photos taken before a failure come back on "完成".
    virtual void simpleCamdidFinishWithImageArray(const QList<QImage> &images) = 0;
    // The preview has faded in.
    virtual void simpleCamDidLoadCameraIntoView(SimpleCam *) { }
};

// The full-screen camera in which a dealer takes car photos. The screen stays portrait; its
// controls, the reference-angle panel and the thumbnails are turned a quarter clockwise so that
// they read with the phone held sideways, and photos come out landscape (2 × screen height by
// 640 pixels). The panel shows the five angles listing photos are best taken from; it moves up
// to its tab after 3 seconds or at a touch on the picture. Photos are taken up to
// maxPicNumber, shown in a strip (a tap opens one in the photo editor to change or drop it), and
// handed back on "完成" (a photo still being cut and turned then is waited for and handed back
// too); "取消" drops them and hands back nothing.
//
//     auto *cam = SimpleCam::create(15 - listed, listed, [](const QList<QImage> &photos) {...});
//     presenter->presentViewController(cam, true);
//
// Frames come from the machine's CameraFrameSource (a camera, or the picture files of the folder
// in the CameraFrames setting); a source that cannot be opened hands back an empty list once. A
// source that fails after photos were taken stops the camera but keeps them: "完成" hands them
// back.
class SimpleCam : public UIBaseViewController
{
    Q_OBJECT
public:
    using FinishBlock = std::function<void(const QList<QImage> &images)>;
    // How long "完成" waits for the frame of a shutter pressed before the camera sent one.
    static constexpr int FrameWaitMs = 3000;

    // `source`: the frames (made from the settings when none is given; the camera owns it).
    explicit SimpleCam(CameraFrameSource *source = nullptr, QObject *parent = nullptr);
    ~SimpleCam() override;

    // The entry of screens that take photos: a camera for `maxPicNumber` more photos whose
    // caller already has `minPicNumber`, reporting to `done` (which the camera keeps).
    static SimpleCam *create(int maxPicNumber, int minPicNumber, FinishBlock done, bool onlyOne = false,
                             CameraFrameSource *source = nullptr);

    void setDelegate(SimpleCamDelegate *delegate) { m_delegate = delegate; }
    SimpleCamDelegate *delegate() const { return m_delegate; }
    int maxPicNumber() const { return m_maxPicNumber; }
    void setMaxPicNumber(int n) { m_maxPicNumber = n; }
    int minPicNumber() const { return m_minPicNumber; }
    void setMinPicNumber(int n) { m_minPicNumber = n; }
    bool onlyOne() const { return m_onlyOne; }
    void setOnlyOne(bool only) { m_onlyOne = only; }

    const QList<QImage> &imageArray() const { return m_imageArray; }
    qreal screenWidth() const { return 320; }
    qreal screenHeight() const { return m_screenHeight; }
    bool tishiViewHidden() const { return m_tishiViewHidden; }
    bool hasFailed() const { return m_failed; }
    // Whether a capture is under way (the capture button is disabled meanwhile).
    bool isCapturing() const { return m_capturing; }

    ReferenceAnglePanel *tishiView() const { return m_tishiView; }
    ui::Button *tishiButton() const;
    ui::ScrollView *scrollView_image() const { return m_scrollView; }
    ui::Button *Button_capture() const { return m_captureButton; }
    TurnedButton *Button_cancel() const { return m_cancelButton; }
    TurnedButton *Button_save() const { return m_saveButton; }
    CameraPreviewView *imageStreamV() const { return m_preview; }
    CameraFrameSource *frameSource() const { return m_source; }
    QList<DLImageView *> thumbnails() const;

    // The actions of the controls.
    void capturePressed();
    void saveBtnPressed();
    void cancelPressed();
    void hiddenTishiView(bool hidden);
    void editPhoto(int index);
    void SetScrollViewImage();

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

Q_SIGNALS:
    // A photo joined the list (or the capture ended without one).
    void captureFinished();
    // The camera could not be opened; its text was logged.
    void failed(const QString &message);

protected:
    void viewDidLoad() override;
    void setBackButton() override { }

private:
    void fail(const QString &message);
    // Tells the delegate, the first time only.
    void answer(const QList<QImage> &images);
    void takeFrame(const QImage &frame);
    // Hands the photos back and closes.
    void finishNow();

    SimpleCamDelegate *m_delegate = nullptr;
    std::unique_ptr<SimpleCamDelegate> m_ownedDelegate;
    QPointer<CameraFrameSource> m_source;
    int m_maxPicNumber = 15;
    int m_minPicNumber = 0;
    bool m_onlyOne = false;
    QList<QImage> m_imageArray;
    qreal m_screenHeight = 568;
    QPointer<ReferenceAnglePanel> m_tishiView;
    bool m_tishiViewHidden = false;
    QPointer<ui::ScrollView> m_scrollView;
    QPointer<ui::Button> m_captureButton;
    QPointer<TurnedButton> m_cancelButton;
    QPointer<TurnedButton> m_saveButton;
    QPointer<CameraPreviewView> m_preview;
    QPointer<ui::View> m_rotationCover;
    QPointer<ui::Label> m_failureLabel;
    bool m_failed = false;
    bool m_answered = false;
    bool m_capturing = false;
    bool m_waitingForFrame = false;
    bool m_closing = false;
    LoadingWait m_closingWait; // the popup while the photos are handed back
    // "完成" was pressed while a photo was being taken: it answers once that photo is ready.
    bool m_finishAfterCapture = false;
};
