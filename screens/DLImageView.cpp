/*
 * Shows a photo by aspect-fill in an inner image view and loads photos through the image cache
 * with a spinner and a failure mark. It also keeps an optional tap action and an upload overlay.
 * setImage sizes the inner view and sends it below the other children. setImageWithURL stamps each
 * load with a generation so only the latest result lands. The spinner, failure mark and overlay
 * are created on demand and deleted when removed, and their guarded pointers then read null.
 */
#include "DLImageView.h"

#include "platform/ImageCache.h"
#include "ui/ActivityIndicator.h"
#include "ui/View.h"
#include "ui/ViewTree.h"

#include <QMouseEvent>

DLImageView::DLImageView(const QRectF &frame, QWidget *parent) : ui::ImageView(frame, parent)
{
    setObjectName(QStringLiteral("DLImageView"));
    m_imageView = new ui::ImageView(QRectF(rect()), this);
    m_imageView->setObjectName(QStringLiteral("imageView"));
    // The check mark is 31 × 31 at the top-right corner, 4 down; the badge is 28 × 22 in the
    // bottom-right corner.
    m_chooseImage = new ui::ImageView(QRectF(width() - 31, 4, 31, 31), this);
    m_chooseImage->setObjectName(QStringLiteral("chooseImage"));
    m_chooseImage->setImageNamed(QStringLiteral("imageChecked"));
    m_chooseImage->hide();
    m_headImage = new ui::ImageView(QRectF(width() - 28, height() - 22, 28, 22), this);
    m_headImage->setObjectName(QStringLiteral("HeadImage"));
    m_headImage->setImageNamed(QStringLiteral("st"));
    m_headImage->hide();
}

DLImageView::~DLImageView() = default;

void DLImageView::setImage(const QPixmap &image)
{
    setImage(image.toImage());
}

void DLImageView::setImage(const QImage &image)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return;
    removeActivity();
    const qreal viewWidth = width();
    const qreal viewHeight = height();
    // The width the image takes at the view's full height; when that is narrower than the view,
    // fill the width instead.
    const qreal w = viewHeight / image.height() * image.width();
    // A 100 × 80 view with a 200 × 100 image gives w = 80 / 100 × 200 = 160 ≥ 100, so the frame
    // starts at x −30 and is 160 wide, cut 30 on each side.
    if (w >= viewWidth) {
        m_imageView->setFrame(QRectF((viewWidth - w) / 2, 0, w, viewHeight));
    } else {
        const qreal h = viewWidth / image.width() * image.height();
        m_imageView->setFrame(QRectF(0, (viewHeight - h) / 2, viewWidth, h));
    }
    m_imageView->setImage(image);
    // Keeps the photo below the spinner, the marks and the overlay, which are its siblings.
    m_imageView->lower();
}

QPixmap DLImageView::image() const
{
    return m_imageView->image();
}

void DLImageView::setImageWithURL(const QUrl &url, const QImage &placeholder, const QSize &decodeAtLeast)
{
    removeFailureMark();
    m_failed = false;
    if (!placeholder.isNull())
        setImage(placeholder);
    // Each load starts with one fresh spinner, even when no placeholder was shown to clear the old
    // one.
    removeActivity();
    m_activity = new ui::ActivityIndicator(ui::ActivityIndicator::White, this);
    m_activity->setObjectName(QStringLiteral("activity"));
    m_activity->setFrame(QRectF((width() - 20) / 2.0, (height() - 20) / 2.0, 20, 20));
    m_activity->show();
    m_activity->raise();
    m_activity->startAnimating();

    // Every call bumps the counter, so a callback from an earlier call sees a different number and
    // is dropped.
    const quint64 generation = ++m_loadGeneration;
    auto loaded = [this, generation](const QImage &image) {
        if (generation != m_loadGeneration)
            return; // a newer load took the view over
        if (!image.isNull()) {
            setImage(image);
            return;
        }
        // The placeholder stays; the spinner stops and the failure shows.
        removeActivity();
        setLoadFailed(true);
    };
    if (decodeAtLeast.isValid())
        ImageCache::instance()->loadPreview(url, decodeAtLeast, this, loaded);
    else
        ImageCache::instance()->load(url, this, loaded);
}

void DLImageView::setLoadFailed(bool failed)
{
    m_failed = failed;
    if (!failed) {
        removeFailureMark();
        return;
    }
    // The mark is made once and reused; it lets mouse events through so taps still reach this
    // view.
    if (!m_failureMark) {
        m_failureMark = new ui::ImageView(QRectF((width() - 24) / 2.0, (height() - 24) / 2.0, 24, 24), this);
        m_failureMark->setObjectName(QStringLiteral("failureMark"));
        m_failureMark->setImageNamed(QStringLiteral("imageLoadFailed"));
        m_failureMark->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_failureMark->show();
    m_failureMark->raise();
}

bool DLImageView::isLoading() const
{
    // False once the spinner is removed, because the guarded pointer then reads null.
    return m_activity && m_activity->isAnimating();
}

void DLImageView::removeActivity()
{
    if (!m_activity)
        return;
    m_activity->stopAnimating();
    delete m_activity.data();
}

void DLImageView::removeFailureMark()
{
    if (m_failureMark)
        delete m_failureMark.data();
}

void DLImageView::setProgressState(int state)
{
    m_progressState = state;
    // Dropping the old overlay first keeps at most one on screen.
    if (m_overlay)
        delete m_overlay.data();
    if (state == 1) {
        auto *cover = new ui::View(QRectF(rect()), this);
        cover->setBackgroundColor(Qt::black);
        cover->setAlpha(0.5);
        m_overlay = cover;
    } else if (state == 3) {
        auto *mark = new ui::ImageView(QRectF(rect()), this);
        mark->setImageNamed(QStringLiteral("shangchuanshibai"));
        mark->setAlpha(0.8);
        m_overlay = mark;
    } else {
        return;
    }
    m_overlay->setObjectName(QStringLiteral("progressOverlay"));
    m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_overlay->show();
    // Under the check mark and badge, over the photo.
    m_overlay->stackUnder(m_chooseImage);
}

void DLImageView::mousePressEvent(QMouseEvent *event)
{
    if (!m_touchImage) {
        // An ignored press goes on to the parent widget.
        event->ignore();
        return;
    }
    // Accepting the press makes this view receive the release.
    event->accept();
}

void DLImageView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_touchImage) {
        event->ignore();
        return;
    }
    event->accept();
    // A release outside the view cancels the tap.
    if (rect().contains(event->position().toPoint())) {
        // The call runs on a copy, so the block may replace itself through TouchImage while it
        // runs.
        const TouchBlock block = m_touchImage;
        block();
    }
}
