#pragma once

#include "platform/ui/View.h"

#include <QString>

#include <functional>

class PQLabel;
namespace ui {
class ImageView;
class TapRecognizer;
} // namespace ui

// One album photo as a square thumbnail: the photo fills the view and loses the overflow
// equally on both sides; it is decoded off the main thread (ImageThumbnailLoader) while a
// light placeholder shows, and a file that cannot be decoded shows as broken. The check mark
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

    ui::ImageView *imageView() const { return m_image; }
    ui::ImageView *chooseImage() const { return m_check; }
    // Runs on a tap on the view.
    void setTouchImage(std::function<void()> touch) { m_touch = std::move(touch); }

Q_SIGNALS:
    // The thumbnail was shown or found broken.
    void loaded();

private:
    void apply(const QImage &thumbnail);

    QString m_path;
    State m_state = Empty;
    ui::ImageView *m_image;
    ui::ImageView *m_check;
    PQLabel *m_brokenLabel;
    ui::TapRecognizer *m_tap;
    std::function<void()> m_touch;
};
