#pragma once

#include "ui/View.h"

#include <QString>

#include <functional>

class PQLabel;
namespace ui {
class ImageView;
class TapRecognizer;
} // namespace ui

// One album photo as a square thumbnail: the photo fills the view and loses the overflow
// equally on both sides; it is decoded off the main thread (ImageThumbnailLoader) while a
// light placeholder shows, and a file that cannot be decoded shows as broken. A day of many
// photos is one tall row: a thumbnail is decoded only once it is first drawn, so the first
// screen waits only for the photos in sight. The check mark
// (image "imageChecked", 31 × 31, 4 points from the top, flush right) shows in the picker.
class ImageThumbView : public ui::View
{
    Q_OBJECT
public:
    enum State { Empty, Loading, Shown, Broken };

    explicit ImageThumbView(const QRectF &frame, QWidget *parent = nullptr);

    // Shows the photo of this file (loading it unless it is the one shown already).
    void setPath(const QString &path);
    QString path() const { return m_path; }
    State state() const { return m_state; }

    // Whether a photo is shown, and the thumbnail it shows.
    bool hasImage() const { return !m_thumbnail.isNull(); }
    QImage thumbnail() const { return m_thumbnail; }
    // The check mark, made hidden on first use.
    ui::ImageView *chooseImage();
    // Runs on a tap on the view.
    void setTouchImage(std::function<void()> touch) { m_touch = std::move(touch); }

Q_SIGNALS:
    // The thumbnail was shown or found broken.
    void loaded();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void apply(const QImage &thumbnail);
    void requestThumbnail();
    QSize pixelSize() const;

    QString m_path;
    State m_state = Empty;
    bool m_requested = false;
    QImage m_thumbnail;
    ui::ImageView *m_check = nullptr;
    PQLabel *m_brokenLabel = nullptr;
    ui::TapRecognizer *m_tap;
    std::function<void()> m_touch;
};
