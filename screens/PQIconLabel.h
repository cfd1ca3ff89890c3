#pragma once

#include "ui/View.h"

#include <QPixmap>

namespace ui {
class ImageView;
}
class PQLabel;

// A small icon followed by a one-line text; with alignment 2 both hug the right edge.
class PQIconLabel : public ui::View
{
    Q_OBJECT
public:
    explicit PQIconLabel(const QRectF &frame, QWidget *parent = nullptr);

    PQLabel *textLabel() const { return m_textLabel; }
    ui::ImageView *imageView() const { return m_imageView; }
    QString text() const { return m_text; }
    QPixmap image() const { return m_image; }
    int textAlignment() const { return m_alignment; }

    void setText(const QString &text);
    void setImage(const QPixmap &image);
    void setImage(const QString &name);
    // 2 puts the text's right edge on the view's right edge and the icon just before it.
    void setTextAlignment(int alignment);

private:
    void layoutIcon();

    PQLabel *m_textLabel = nullptr;
    ui::ImageView *m_imageView = nullptr;
    QString m_text;
    QPixmap m_image;
    int m_alignment = 0;
};
