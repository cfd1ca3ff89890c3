#pragma once
// The bare side of a screen benchmark: the same content as the screen shows, shown by plain Qt
// widgets in a window of the phone's size (a QScrollArea of QLabels) and painted once through
// the window's backing store by the event loop.
//
// The content is taken from the screen once (captureScreen): every coloured area in sight (a
// view's background: the bars, the row cards, the strips) with the part of its frame in sight,
// every text in sight (labels and button titles) with its frame, font, colour and line count, and
// every picture in sight with its frame. The bare side then shows the same at the same places and
// sizes: the areas as plain widgets filled with their colour (under the texts and pictures, in the
// screen's order), the artwork (icons, placeholders) as the screen had it decoded, and the photos
// the benchmark's bare side decodes itself, in the order they were found.

#include "FirstFrame.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QWidget>

#include <functional>

namespace bench {

struct BareText
{
    QRect frame;
    QString text;
    QFont font;
    QColor colour;
    Qt::Alignment alignment;
    int lines = 1;
};

struct BarePicture
{
    QRect frame;
    QPixmap artwork; // null for a photo, which the bare side decodes itself
};

struct BareFill
{
    QRect frame;
    QColor colour;
};

struct BareContent
{
    QSize size;
    QList<BareFill> fills;
    QList<BareText> texts;
    QList<BarePicture> pictures;
    int photos = 0;
};

// What `root` shows in sight, in root's coordinates; isPhoto tells the views whose pictures the
// bare side decodes itself (asked first, of every view in sight).
inline BareContent captureScreen(QWidget *root, const std::function<bool(QWidget *)> &isPhoto)
{
    BareContent content;
    content.size = root->size();
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->visibleRegion().isEmpty())
            continue;
        const QRect frame(w->mapTo(root, QPoint(0, 0)), w->size());
        if (auto *view = qobject_cast<ui::View *>(w); view && view->backgroundColor().alpha() > 0) {
            const QRect inSight = w->visibleRegion().boundingRect().translated(frame.topLeft());
            content.fills.append({inSight, view->backgroundColor()});
        }
        if (isPhoto && isPhoto(w)) {
            content.pictures.append({frame, QPixmap()});
            ++content.photos;
        } else if (auto *label = qobject_cast<ui::Label *>(w)) {
            if (!label->text().isEmpty())
                content.texts.append({frame, label->text(), label->font(), label->textColor(),
                                      label->textAlignment() | Qt::AlignVCenter, label->numberOfLines()});
        } else if (auto *button = qobject_cast<ui::Button *>(w)) {
            if (!button->currentTitle().isEmpty())
                content.texts.append({frame, button->currentTitle(), button->titleFont(),
                                      button->currentTitleColor(), Qt::AlignCenter, 1});
        } else if (auto *image = qobject_cast<ui::ImageView *>(w)) {
            if (!image->image().isNull())
                content.pictures.append({frame, image->image()});
        }
    }
    return content;
}

// A top-level window of the phone's size with a scroll area; show() replaces its content.
class BareWindow
{
public:
    BareWindow()
    {
        m_window.resize(320, 568);
        m_area = new QScrollArea(&m_window);
        m_area->setGeometry(0, 0, 320, 568);
        m_area->setFrameShape(QFrame::NoFrame);
        m_window.show();
    }

    QWidget *window() { return &m_window; }

    // Shows the content with the photos (in capture order) and waits for the frame painted;
    // false when none came. The content shown before is deleted (posted: flushed in the turn).
    bool show(const BareContent &content, const QList<QImage> &photos)
    {
        FrameWatch watch(&m_window);
        auto *page = new QWidget;
        page->resize(content.size);
        for (const BareFill &f : content.fills) {
            auto *area = new QWidget(page);
            area->setGeometry(f.frame);
            QPalette palette = area->palette();
            palette.setColor(QPalette::Window, f.colour);
            area->setPalette(palette);
            area->setAutoFillBackground(true);
        }
        for (const BareText &t : content.texts) {
            auto *label = new QLabel(t.text, page);
            label->setGeometry(t.frame);
            label->setFont(t.font);
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, t.colour);
            label->setPalette(palette);
            label->setAlignment(t.alignment);
            label->setWordWrap(t.lines != 1);
        }
        m_photos.clear();
        for (const BarePicture &p : content.pictures) {
            auto *label = new QLabel(page);
            label->setGeometry(p.frame);
            label->setScaledContents(true);
            if (!p.artwork.isNull())
                label->setPixmap(p.artwork);
            else
                m_photos.append(label);
        }
        setPhotos(photos);
        if (QWidget *old = m_area->takeWidget())
            old->deleteLater();
        m_area->setWidget(page);
        return watch.waitForFrame();
    }

    // Shows photos that came later in the content shown (in capture order) and waits for the
    // frame painted; false when none came.
    bool showPhotos(const QList<QImage> &photos)
    {
        FrameWatch watch(&m_window);
        setPhotos(photos);
        return watch.waitForFrame();
    }

private:
    void setPhotos(const QList<QImage> &photos)
    {
        for (int i = 0; i < photos.size() && i < m_photos.size(); ++i)
            if (!photos.at(i).isNull())
                m_photos.at(i)->setPixmap(QPixmap::fromImage(photos.at(i)));
    }

    QWidget m_window;
    QList<QLabel *> m_photos;
    QScrollArea *m_area = nullptr;
};

} // namespace bench
