/*
 * Runs the camera screen. viewDidLoad builds the preview, strip, control bar and angle panel and
 * starts the frame source. A capture takes the current frame, or the next one when none is shown
 * yet, cuts it on a worker thread and appends it on the main thread. The flags m_capturing,
 * m_waitingForFrame, m_closing, m_finishAfterCapture, m_failed and m_answered decide how the
 * screen ends: answer reaches the delegate once, finishNow hands back the list and dismisses, and
 * cancel dismisses without answering.
 */
#include "SimpleCam.h"

#include "KXEditImageViewController.h"
#include "PhotoOperations.h"
#include "platform/MainQueue.h"
#include "screens/DLImageView.h"
#include "screens/Toast.h"
#include "ui/Animation.h"
#include "ui/Fonts.h"
#include "ui/PhoneWindow.h"
#include "ui/Screen.h"
#include "ui/ViewTree.h"

#include <QThreadPool>

namespace {
// The delegate of a camera made by SimpleCam::create: the caller's callback.
class BlockDelegate : public SimpleCamDelegate
{
public:
    explicit BlockDelegate(SimpleCam::FinishBlock done) : m_done(std::move(done)) { }
    void simpleCamdidFinishWithImageArray(const QList<QImage> &images) override
    {
        // With an empty callback the answer is simply dropped.
        if (m_done)
            m_done(images);
    }

private:
    SimpleCam::FinishBlock m_done;
};

// The strip's height; thumbnails are 10 points shorter, which leaves a 5-point margin.
constexpr qreal kStripHeight = 80;
} // namespace

SimpleCam::SimpleCam(CameraFrameSource *source, QObject *parent)
    : UIBaseViewController(parent), m_source(source)
{
    // A source passed in without a parent becomes the camera's child and is destroyed with it; a
    // source that already has a parent stays with that parent.
    if (m_source && !m_source->parent())
        m_source->setParent(this);
}

SimpleCam::~SimpleCam()
{
    // m_source is a QPointer, so a source that is already deleted is skipped.
    if (m_source)
        m_source->stop();
}

SimpleCam *SimpleCam::create(int maxPicNumber, int minPicNumber, FinishBlock done, bool onlyOne,
                             CameraFrameSource *source)
{
    auto *cam = new SimpleCam(source);
    // The camera owns this delegate and m_delegate points at it; setDelegate can later redirect
    // m_delegate to another delegate.
    cam->m_ownedDelegate = std::make_unique<BlockDelegate>(std::move(done));
    cam->m_delegate = cam->m_ownedDelegate.get();
    cam->m_maxPicNumber = maxPicNumber;
    cam->m_minPicNumber = minPicNumber;
    cam->m_onlyOne = onlyOne;
    return cam;
}

ui::Button *SimpleCam::tishiButton() const
{
    return m_tishiView ? m_tishiView->tishiButton() : nullptr;
}

void SimpleCam::viewDidLoad()
{
    UIBaseViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::black);
    // Any screen height other than 568 is treated as 480, which sets the preview height, the
    // strip's place and the cover's size.
    m_screenHeight = ui::Screen::height() == 568 ? 568 : 480;
    m_imageArray.clear();

    // The black cover behind the preview, then the preview, both faded in once shown.
    const qreal side = 3 * m_screenHeight;
    // The cover is a square three screen heights wide, centred on (160, h/2): for 568 it is 1704
    // points wide, starting at (−692, −568).
    m_rotationCover = new ui::View(QRectF(160 - side / 2, m_screenHeight / 2 - side / 2, side, side), view());
    m_rotationCover->setBackgroundColor(Qt::black);
    ui::setAlpha(m_rotationCover, 0);
    m_preview = new CameraPreviewView(QRectF(0, 0, 320, m_screenHeight), view());
    ui::setAlpha(m_preview, 0);
    connect(m_preview, &CameraPreviewView::touched, this, [this] { hiddenTishiView(true); });

    // A source is made here only when none was given.
    if (!m_source)
        m_source = CameraFrameSource::create(this);
    bool opened = m_source->isAvailable();
    if (opened) {
        // Each frame refreshes the preview; a capture pressed before any frame existed takes the
        // first one that arrives.
        connect(m_source, &CameraFrameSource::frameAvailable, this, [this](const QImage &frame) {
            m_preview->showFrame(frame);
            if (m_waitingForFrame) {
                m_waitingForFrame = false;
                takeFrame(frame);
            }
        });
        connect(m_source, &CameraFrameSource::errorOccurred, this,
                [this](const QString &message) { fail(message); });
        m_source->start();
    }

    // The strip of photos taken.
    const qreal stripY = m_screenHeight == 568 ? 408 : 320;
    m_scrollView = new ui::ScrollView(QRectF(0, stripY, 320, kStripHeight), view());
    m_scrollView->setShowsHorizontalScrollIndicator(false);

    // The controls bar along the bottom.
    auto *bar = new ui::View(QRectF(0, m_screenHeight - 80, 320, 80), view());
    bar->setBackgroundColor(QColor::fromRgbF(0.2f, 0.2f, 0.2f, 0.8f));
    m_captureButton = new ui::Button(QRectF(126, 6, 68, 68), bar);
    m_captureButton->setImage(QStringLiteral("cap"));
    m_captureButton->setRotation(90);
    connect(m_captureButton, &ui::Button::clicked, this, &SimpleCam::capturePressed);
    m_cancelButton = new TurnedButton(QRectF(10, 24, 50, 32), bar);
    m_cancelButton->face()->setTitle(QStringLiteral("取消"));
    m_cancelButton->face()->setTitleColor(Qt::white);
    m_cancelButton->face()->setTitleFont(ui::Fonts::system(16));
    connect(m_cancelButton, &ui::Button::clicked, this, &SimpleCam::cancelPressed);
    m_saveButton = new TurnedButton(QRectF(242, 24, 68, 32), bar);
    m_saveButton->face()->setTitle(QStringLiteral("完成"));
    m_saveButton->face()->setTitleColor(Qt::white);
    m_saveButton->face()->setTitleFont(ui::Fonts::system(16));
    m_saveButton->face()->setBackgroundImage(QStringLiteral("Button"));
    connect(m_saveButton, &ui::Button::clicked, this, &SimpleCam::saveBtnPressed);

    // The reference-angle panel over the top of the screen, centred at (160, 115).
    m_tishiView = new ReferenceAnglePanel(view());
    m_tishiView->move(0, 0);
    connect(m_tishiView, &ReferenceAnglePanel::touched, this, [this] { hiddenTishiView(true); });
    connect(m_tishiView->tishiButton(), &ui::Button::clicked, this, [this] { hiddenTishiView(false); });
    // After 3 s the panel moves up whether or not it was touched.
    after(3000, [this] { hiddenTishiView(true); });

    // The failure is reported only after the whole view is built, so fail has a view to put its
    // label in.
    if (!opened)
        fail(QStringLiteral("no camera is available"));
}

void SimpleCam::fail(const QString &message)
{
    // The caller hears of a camera that cannot be opened once, however often the source says so.
    if (m_failed)
        return;
    // m_failed also blocks any later capture in capturePressed.
    m_failed = true;
    qWarning("SC: ERROR: trying to open camera: %s", qUtf8Printable(message));
    if (m_source)
        m_source->stop();
    // A capture waiting for the next frame gets none now.
    if (m_waitingForFrame) {
        m_waitingForFrame = false;
        // Clearing both flags lets the checks below see that no capture is in flight.
        m_capturing = false;
    }
    if (!m_failureLabel) {
        m_failureLabel = new ui::Label(QRectF(20, m_screenHeight / 2 - 60, 280, 40), view());
        m_failureLabel->setText(QStringLiteral("无法打开相机"));
        m_failureLabel->setTextColor(Qt::white);
        m_failureLabel->setFont(ui::Fonts::system(16));
        m_failureLabel->setTextAlignment(Qt::AlignCenter);
        m_failureLabel->show();
    }
    // Photos taken before the camera went away (or one on its way) stay for "完成"; with none,
    // the caller gets its empty list now.
    if (m_imageArray.isEmpty() && !m_capturing)
        answer({});
    // "完成" waited for a frame that now never comes.
    if (m_finishAfterCapture && !m_capturing)
        finishNow();
    // Emitted after the delegate may already have had its empty list.
    Q_EMIT failed(message);
}

void SimpleCam::answer(const QList<QImage> &images)
{
    if (m_answered)
        return;
    // Set before the call, so a delegate that calls back into the camera cannot get a second
    // answer.
    m_answered = true;
    if (m_delegate)
        m_delegate->simpleCamdidFinishWithImageArray(images);
}

void SimpleCam::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    if (ui::PhoneWindow *w = window())
        w->setStatusBarHidden(true);
}

void SimpleCam::viewDidAppear(bool animated)
{
    UIBaseViewController::viewDidAppear(animated);
    ui::Animation::fade(m_rotationCover, 1, 250, ui::Animation::EaseOut);
    QPointer<SimpleCam> self(this);
    // The delegate hears of the loaded camera only when the preview's 250 ms fade ends and the
    // camera still exists.
    ui::Animation::fade(m_preview, 1, 250, ui::Animation::EaseOut, [self](bool) {
        if (self && self->m_delegate)
            self->m_delegate->simpleCamDidLoadCameraIntoView(self);
    });
}

void SimpleCam::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    if (ui::PhoneWindow *w = window()) {
        w->setStatusBarHidden(false);
        w->setStatusBarStyle(ui::PhoneWindow::StatusBarStyle::LightContent);
    }
}

void SimpleCam::hiddenTishiView(bool hidden)
{
    if (!m_tishiView)
        return;
    m_tishiViewHidden = hidden;
    QRect to = m_tishiView->geometry();
    // Centre at (160, -85) leaves the card's outer 30 points, with the tab, in sight.
    to.moveTop(hidden ? -200 : 0);
    // The tab shows only while the card is up, since it is the way to bring the card back.
    m_tishiView->tishiButton()->setVisible(hidden);
    ui::Animation::moveTo(m_tishiView, to, 300, ui::Animation::EaseInOut);
}

void SimpleCam::capturePressed()
{
    // The limit counts only the photos taken here, not minPicNumber; it is checked before the busy
    // flags, so a full strip always gets the toast.
    if (m_imageArray.size() >= m_maxPicNumber) {
        Toast::makeToast(view(), QStringLiteral("拍照数量已达上限"));
        return;
    }
    if (m_capturing || m_failed || m_closing)
        return;
    m_capturing = true;
    // The button is enabled again only on the normal path in takeFrame; the one-photo and closing
    // paths leave it disabled.
    m_captureButton->setEnabled(false);
    const QImage frame = m_preview->currentFrame();
    if (frame.isNull())
        m_waitingForFrame = true; // the next frame is the photo
    else
        takeFrame(frame);
}

void SimpleCam::takeFrame(const QImage &frame)
{
    // The cut and the turn run off the main thread; the photo joins the list on it.
    const QSizeF screen(screenWidth(), m_screenHeight);
    MainQueue::Guard guard(this);
    // The worker gets copies of the frame and the size and touches no camera state; only the
    // posted step, on the main thread, changes the list and the flags.
    QThreadPool::globalInstance()->start([frame, screen, guard] {
        QImage photo = PhotoOperations::resizeImage(frame, screen);
        MainQueue::post(guard, [guard, photo = std::move(photo)] {
            auto *self = static_cast<SimpleCam *>(guard.object());
            self->m_capturing = false;
            // "完成" came while this photo was prepared: it goes back with the others.
            if (self->m_finishAfterCapture) {
                if (!photo.isNull())
                    self->m_imageArray.append(photo);
                self->finishNow();
                return;
            }
            // A cancel, or a finish that has already answered, drops this photo.
            if (self->m_closing)
                return;
            if (!photo.isNull())
                self->m_imageArray.append(photo);
            // The camera failed while this capture ran and it brought nothing: the empty list
            // the failure held back.
            if (self->m_failed && self->m_imageArray.isEmpty())
                self->answer({});
            // In a one-photo camera the first good photo closes the screen through saveBtnPressed,
            // which finds m_capturing already cleared and finishes at once.
            if (self->m_onlyOne && !photo.isNull()) {
                Q_EMIT self->captureFinished();
                self->saveBtnPressed();
                return;
            }
            self->SetScrollViewImage();
            self->m_captureButton->setEnabled(true);
            Q_EMIT self->captureFinished();
        });
    });
}

void SimpleCam::SetScrollViewImage()
{
    for (DLImageView *thumb : thumbnails())
        ui::removeFromSuperview(thumb);
    // Worked: 3 photos taken with minPicNumber 2 give "完成(5)" in the 14-point font; 0 and 0 give
    // plain "完成" in 16.
    const int count = int(m_imageArray.size()) + m_minPicNumber;
    if (count > 0) {
        m_saveButton->face()->setTitle(QStringLiteral("完成(%1)").arg(count));
        m_saveButton->face()->setTitleFont(ui::Fonts::system(14));
    } else {
        m_saveButton->face()->setTitle(QStringLiteral("完成"));
        m_saveButton->face()->setTitleFont(ui::Fonts::system(16));
    }
    m_saveButton->update();
    const qreal side = kStripHeight - 10;
    for (int k = 0; k < m_imageArray.size(); ++k) {
        // Thumbnails are 70 points square at 75-point steps, so k = 2 starts at x 155.
        auto *thumb = new DLImageView(QRectF(5 + 75 * k, 5, side, side));
        thumb->setImage(PhotoOperations::buildImageByRotateArg(m_imageArray.at(k), 90));
        // The tag holds the index that thumbnails() sorts by; the tap handler captures k itself.
        ui::setTag(thumb, k);
        thumb->TouchImage([this, k] { editPhoto(k); });
        ui::addSubview(m_scrollView, thumb);
        thumb->show();
    }
    const qreal contentWidth = 5 + 75 * qreal(m_imageArray.size());
    m_scrollView->setContentSize(QSizeF(contentWidth, kStripHeight));
    // Worked: 5 photos give a width of 380 and an offset of 60, which shows the newest; 4 photos
    // (width 305) keep the offset at 0.
    m_scrollView->setContentOffset(QPointF(std::max(0.0, contentWidth - 320), 0));
}

QList<DLImageView *> SimpleCam::thumbnails() const
{
    QList<DLImageView *> list;
    if (!m_scrollView)
        return list;
    for (QWidget *w : ui::subviews(m_scrollView->contentView()))
        if (auto *thumb = qobject_cast<DLImageView *>(w))
            list << thumb;
    std::sort(list.begin(), list.end(), [](QWidget *a, QWidget *b) { return ui::tag(a) < ui::tag(b); });
    return list;
}

void SimpleCam::editPhoto(int index)
{
    if (index < 0 || index >= m_imageArray.size())
        return;
    auto *editor = new KXEditImageViewController(m_imageArray.at(index));
    QPointer<SimpleCam> self(this);
    editor->editFinishImage([self, index](const QImage &edited) {
        // The index is checked again because the list may have shrunk while the editor was open; a
        // null edited image removes the photo.
        if (!self || index >= self->m_imageArray.size())
            return;
        if (edited.isNull())
            self->m_imageArray.removeAt(index);
        else
            self->m_imageArray[index] = edited;
        self->SetScrollViewImage();
    });
    presentViewController(editor, true);
}

void SimpleCam::saveBtnPressed()
{
    if (m_closing)
        return;
    m_closing = true;
    // The wait is kept so that finishNow's dismissal can close it, possibly from a later callback.
    m_closingWait = showLoadingView(QStringLiteral("处理图片中..."), true);
    // A photo being taken joins the others first: the camera answers once it is ready.
    if (m_capturing) {
        m_finishAfterCapture = true;
        // A camera that sends no frame for the shutter keeps nobody waiting: what was taken goes
        // back.
        if (m_waitingForFrame) {
            // If the frame comes before the timer, takeFrame has already finished and cleared the
            // flags, so the timer does nothing.
            after(FrameWaitMs, [this] {
                if (!m_finishAfterCapture || !m_waitingForFrame)
                    return;
                m_waitingForFrame = false;
                m_capturing = false;
                finishNow();
            });
        }
        return;
    }
    finishNow();
}

void SimpleCam::finishNow()
{
    // Cleared so that a capture ending later does not call finishNow a second time.
    m_finishAfterCapture = false;
    // Also after a failure: the photos taken before it go back now, unless the failure has
    // already answered with the empty list.
    answer(m_imageArray);
    if (m_source)
        m_source->stop();
    QPointer<SimpleCam> self(this);
    // The loading popup goes only once the dismissal has ended and the camera still exists.
    dismissViewController(true, [self] {
        if (self)
            self->dismissLoadingView(self->m_closingWait);
    });
}

void SimpleCam::cancelPressed()
{
    // Cancel never answers the delegate; a capture still in flight sees m_closing and drops its
    // photo.
    if (m_closing)
        return;
    m_closing = true;
    if (m_source)
        m_source->stop();
    dismissViewController(true);
}
