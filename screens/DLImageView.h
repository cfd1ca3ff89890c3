#pragma once

#include "ui/ActivityIndicator.h"
#include "ui/ImageView.h"

#include <QImage>
#include <QPointer>
#include <QUrl>

#include <functional>

// The photo view: shows a photo filling its whole frame, proportions kept, the overflow cut
// off equally on both sides. It loads photos by address through the image download cache with
// a spinner; a failed load stops the spinner and shows a failure mark over the placeholder.
// It also carries the album picker's check mark and the photo grid's first-photo badge
// (both hidden until the owner shows them) and an upload-state overlay.
//
// The photo is drawn by the inner imageView(); setImage/image here work on it, not on the
// view's own picture.
class DLImageView : public ui::ImageView
{
    Q_OBJECT
public:
    using TouchBlock = std::function<void()>;

    explicit DLImageView(const QRectF &frame, QWidget *parent = nullptr);
    ~DLImageView() override;

    // Shows the image filling the view; a null image is ignored (the view keeps what it shows).
    void setImage(const QImage &image);
    void setImage(const QPixmap &image);
    QPixmap image() const;

    // Shows the placeholder (when given), then loads the address; a newer load replaces an
    // older one. With decodeAtLeast (pixels), a JPEG is decoded at the smallest of its 1/8, 1/4
    // and 1/2 sizes that still covers it (for a view that only shows the photo at that size).
    void setImageWithURL(const QUrl &url, const QImage &placeholder = QImage(),
                         const QSize &decodeAtLeast = QSize());
    bool isLoading() const;
    bool loadFailed() const { return m_failed; }
    // Shows the failure mark of a photo that could not be loaded (over what the view shows), or
    // takes it away.
    void setLoadFailed(bool failed);

    // Runs on a tap. Without one, a tap goes on to the view's owner.
    void TouchImage(TouchBlock block) { m_touchImage = std::move(block); }

    // The upload-state overlay: 1 uploading (black cover at alpha 0.5), 3 failed (the mark
    // "shangchuanshibai" at alpha 0.8); any other state shows none. A new state replaces the
    // overlay of the previous one.
    void setProgressState(int state);
    int progressState() const { return m_progressState; }

    ui::ImageView *imageView() const { return m_imageView; }
    ui::ActivityIndicator *activity() const { return m_activity; }
    ui::ImageView *chooseImage() const { return m_chooseImage; }
    ui::ImageView *HeadImage() const { return m_headImage; }
    ui::ImageView *failureMark() const { return m_failureMark; }
    QWidget *progressOverlay() const { return m_overlay; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void removeActivity();
    void removeFailureMark();

    ui::ImageView *m_imageView = nullptr;
    QPointer<ui::ActivityIndicator> m_activity;
    ui::ImageView *m_chooseImage = nullptr;
    ui::ImageView *m_headImage = nullptr;
    QPointer<ui::ImageView> m_failureMark;
    QPointer<QWidget> m_overlay;
    TouchBlock m_touchImage;
    quint64 m_loadGeneration = 0;
    bool m_failed = false;
    int m_progressState = 0;
};
