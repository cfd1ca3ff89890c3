/*
 * Button keeps titles, title colours, images and background images in hashes keyed by state, and
 * lookup() falls back from Highlighted|Selected to Selected, then Highlighted, then Normal.
 * Pictures given by name are stored null and decoded by resolved() on first use, then let go in
 * hideEvent. layoutContent() computes the image and title rectangles that paintEvent, imageRect()
 * and titleRect() share, using the title width held in a one-entry TitleCache that also keeps the
 * elided, shaped text. drawStretched() scales pictures once into a process-wide cache and copies
 * them on later paints when that gives the same pixels.
 */
#include "Button.h"

#include "Fonts.h"
#include "Images.h"
#include "ShapedLine.h"
#include "ViewTree.h"
#include "platform/TextMeasure.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>

namespace ui {

Button::Button(QWidget *parent) : QAbstractButton(parent), m_font(Fonts::system(15))
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // A button made with a parent is shown at once.
    if (parent)
        show();
}

Button::Button(const QRectF &frame, QWidget *parent, Type type) : Button(parent)
{
    m_type = type;
    // System buttons get a default normal title colour and the 15-point font.
    if (type == System) {
        m_titleColors.insert(Normal, QColor(0xFF007AFF));
        m_font = Fonts::system(15);
    }
    setFrame(frame);
}

struct Button::TitleCache
{
    QString title;
    QFont font;
    qreal width = 0; // on one line, rounded up
    // The title as drawn in `shownFor` points: elided to fit, and shaped.
    qreal shownFor = -1;
    QString shown;
    std::shared_ptr<const ShapedLine> shaped;
};

Button::~Button() = default;

Button::TitleCache &Button::titleCache(const QString &title) const
{
    // A single entry: switching between states with different titles, or changing the font,
    // rebuilds it and drops the elided text too.
    if (!m_titleCache || m_titleCache->title != title || m_titleCache->font != m_font) {
        auto cache = std::make_unique<TitleCache>();
        cache->title = title;
        cache->font = m_font;
        // Measured as TextMeasure::lineWidth measures, from the shaped line every button with
        // this title shares.
        cache->width = std::ceil(ShapedLine::shared(TextMeasure::cut(title), m_font)->width());
        m_titleCache = std::move(cache);
    }
    return *m_titleCache;
}

void Button::setFrame(const QRectF &frame)
{
    setGeometry(frameRect(frame));
}

void Button::setTag(int t)
{
    ui::setTag(this, t);
}

int Button::tag() const
{
    return ui::tag(this);
}

template<typename T>
T Button::lookup(const QHash<int, T> &map, int state) const
{
    auto it = map.constFind(state);
    if (it != map.constEnd())
        return *it;
    // Only the combined state falls back through Selected and then Highlighted before Normal.
    if (state == (int(Highlighted) | int(Selected))) {
        if ((it = map.constFind(Selected)) != map.constEnd())
            return *it;
        if ((it = map.constFind(Highlighted)) != map.constEnd())
            return *it;
    }
    it = map.constFind(Normal);
    // Without even a Normal entry the result is default-constructed: an empty string or an invalid
    // colour.
    return it != map.constEnd() ? *it : T();
}

int Button::lookupKey(const QHash<int, QPixmap> &map, int state) const
{
    if (map.contains(state))
        return state;
    if (state == (int(Highlighted) | int(Selected))) {
        if (map.contains(Selected))
            return Selected;
        if (map.contains(Highlighted))
            return Highlighted;
    }
    // -1 means no entry at all, even for Normal.
    return map.contains(Normal) ? int(Normal) : -1;
}

// Static but writes into the map: the const accessors pass their mutable hashes, so a decoded
// picture is kept.
QPixmap Button::resolved(QHash<int, QPixmap> &map, const QHash<int, QString> &names, int state)
{
    auto it = map.find(state);
    // A state with no entry gives a null picture; there is no fallback to Normal here.
    if (it == map.end())
        return {};
    // A null entry with a name is one not decoded yet; a null picture set directly has no name and
    // stays null.
    if (it->isNull()) {
        const QString name = names.value(state);
        if (!name.isEmpty())
            *it = Images::named(name);
    }
    return *it;
}

void Button::hideEvent(QHideEvent *event)
{
    QAbstractButton::hideEvent(event);
    bool released = false;
    // The same pass covers images and background images.
    for (auto [map, names] :
         {std::pair{&m_images, &m_imageNames}, std::pair{&m_backgrounds, &m_backgroundNames}}) {
        for (auto it = map->begin(); it != map->end(); ++it) {
            // Only pictures with a name are dropped, since only they can be decoded again later.
            if (!it->isNull() && !names->value(it.key()).isEmpty()) {
                *it = QPixmap();
                released = true;
            }
        }
    }
    // Images::trim runs only when something was let go.
    if (released)
        Images::trim();
}

Button::State Button::currentState() const
{
    // Disabled wins over pressed and selected.
    if (!isEnabled())
        return Disabled;
    if (isDown())
        return m_selected ? State(int(Highlighted) | int(Selected)) : Highlighted;
    return m_selected ? Selected : Normal;
}

void Button::setTitle(const QString &title, State state)
{
    // An unchanged value returns without a repaint.
    if (const auto it = m_titles.constFind(state); it != m_titles.constEnd() && *it == title)
        return;
    m_titles.insert(state, title);
    update();
}

QString Button::title(State state) const
{
    return m_titles.value(state);
}

QString Button::currentTitle() const
{
    return lookup(m_titles, currentState());
}

void Button::setTitleColor(const QColor &color, State state)
{
    if (const auto it = m_titleColors.constFind(state); it != m_titleColors.constEnd() && *it == color)
        return;
    m_titleColors.insert(state, color);
    update();
}

QColor Button::titleColor(State state) const
{
    return lookup(m_titleColors, state).isValid() ? lookup(m_titleColors, state) : QColor(Qt::white);
}

QColor Button::currentTitleColor() const
{
    QColor c = lookup(m_titleColors, currentState());
    if (!c.isValid())
        c = Qt::white;
    // Compares with plain Highlighted, so a pressed selected System button keeps the full colour.
    if (m_type == System && currentState() == Highlighted && !m_titleColors.contains(Highlighted))
        c.setAlphaF(0.2f);
    // Only when no disabled colour was set; otherwise that colour is used.
    if (m_type == System && currentState() == Disabled && !m_titleColors.contains(Disabled))
        c = QColor(0xFF8E8E93);
    return c;
}

void Button::setTitleFont(const QFont &font)
{
    m_font = font;
    update();
}

void Button::setImage(const QString &name, State state)
{
    m_imageNames.insert(state, name);
    // Null placeholder; the name is decoded at first paint.
    m_images.insert(state, QPixmap());
    update();
}

void Button::setImage(const QPixmap &image, State state)
{
    // Dropping the name keeps hideEvent from releasing a picture that cannot be reloaded.
    m_imageNames.remove(state);
    m_images.insert(state, image);
    update();
}

QPixmap Button::image(State state) const
{
    return resolved(m_images, m_imageNames, state);
}

QString Button::imageName(State state) const
{
    return m_imageNames.value(state);
}

QSize Button::currentImagePointSize() const
{
    // As currentImage() picks, without decoding a picture that came by name.
    auto shows = [this](int key) {
        // A key shows when its picture is decoded or its name has a picture behind it.
        return key >= 0 && m_images.contains(key) &&
               (!m_images.value(key).isNull() || Images::exists(m_imageNames.value(key)));
    };
    int key = lookupKey(m_images, currentState());
    // Falls back to Normal, as currentImage() does when the state's picture is null.
    if (!shows(key))
        key = Normal;
    if (!shows(key))
        return {};
    const QPixmap pm = m_images.value(key);
    // The size comes from the name when not decoded, so layout never forces a decode.
    return pm.isNull() ? Images::pointSize(m_imageNames.value(key)) : Images::pointSize(pm);
}

QPixmap Button::currentImage() const
{
    const int key = lookupKey(m_images, currentState());
    // A state whose entry is null after decoding also falls back to Normal.
    QPixmap pm = key >= 0 ? resolved(m_images, m_imageNames, key) : QPixmap();
    if (pm.isNull())
        pm = resolved(m_images, m_imageNames, Normal);
    return pm;
}

void Button::setBackgroundImage(const QString &name, State state, const QMarginsF &capInsets)
{
    m_backgroundNames.insert(state, name);
    m_backgrounds.insert(state, QPixmap());
    m_caps.insert(state, capInsets);
    update();
}

void Button::setBackgroundImage(const QPixmap &image, State state, const QMarginsF &capInsets)
{
    m_backgroundNames.remove(state);
    m_backgrounds.insert(state, image);
    m_caps.insert(state, capInsets);
    update();
}

QPixmap Button::backgroundImage(State state) const
{
    return resolved(m_backgrounds, m_backgroundNames, state);
}

QString Button::backgroundImageName(State state) const
{
    return m_backgroundNames.value(state);
}

QPixmap Button::currentBackgroundImage() const
{
    const int key = lookupKey(m_backgrounds, currentState());
    QPixmap pm = key >= 0 ? resolved(m_backgrounds, m_backgroundNames, key) : QPixmap();
    if (pm.isNull())
        pm = resolved(m_backgrounds, m_backgroundNames, Normal);
    return pm;
}

void Button::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void Button::setCornerRadius(qreal r)
{
    m_cornerRadius = r;
    update();
}

void Button::setTitleEdgeInsets(const QMarginsF &insets)
{
    m_titleInsets = insets;
    update();
}

void Button::setImageEdgeInsets(const QMarginsF &insets)
{
    m_imageInsets = insets;
    update();
}

void Button::setContentEdgeInsets(const QMarginsF &insets)
{
    m_contentInsets = insets;
    update();
}

void Button::setContentHorizontalAlignment(Qt::Alignment alignment)
{
    // Only the horizontal bits are kept; vertical centring is fixed.
    m_hAlign = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void Button::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void Button::setRotation(qreal degrees)
{
    m_rotation = degrees;
    update();
}

void Button::layoutContent(QRectF *imageRect, QRectF *titleRect) const
{
    const QRectF content = QRectF(rect()).marginsRemoved(m_contentInsets);
    const QSize pointSize = currentImagePointSize();
    // An empty point size counts as no image.
    const QSizeF imgSize = pointSize.isEmpty() ? QSizeF(0, 0) : QSizeF(pointSize);
    const QString title = currentTitle();
    qreal titleW = title.isEmpty() ? 0 : titleCache(title).width;
    const qreal titleH = title.isEmpty() ? 0 : TextMeasure::lineHeight(m_font);
    // The title shrinks so image and title fit: content 100, image 30 and title 90 leave the title
    // 70.
    titleW = qMin(titleW, qMax<qreal>(0, content.width() - imgSize.width()));
    const qreal total = imgSize.width() + titleW;
    // Centred by default: content at x 0, width 100 and total 60 give x 20.
    qreal x = content.x() + (content.width() - total) / 2;
    if (m_hAlign & Qt::AlignLeft)
        x = content.x();
    else if (m_hAlign & Qt::AlignRight)
        x = content.right() - total;
    const qreal cy = content.center().y();
    auto shift = [](const QMarginsF &m) {
        // An inset moves content by half the difference of opposite sides: left 10 and right 0
        // move it 5 to the right.
        return QPointF((m.left() - m.right()) / 2, (m.top() - m.bottom()) / 2);
    };
    *imageRect = QRectF(QPointF(x, cy - imgSize.height() / 2), imgSize).translated(shift(m_imageInsets));
    *titleRect = QRectF(QPointF(x + imgSize.width(), cy - titleH / 2), QSizeF(titleW, titleH))
                     .translated(shift(m_titleInsets));
    // The phone draws content that the insets push past the edges outside the button; a widget
    // cannot, so such content is pulled back inside the button instead of being cut off.
    QRectF both = imageRect->united(*titleRect);
    // An empty rectangle is left out, so one sitting at the origin does not widen the union.
    if (imageRect->isEmpty())
        both = *titleRect;
    else if (titleRect->isEmpty())
        both = *imageRect;
    // Only content narrower than the button is pulled back; wider content stays where it is.
    if (both.width() <= width()) {
        qreal dx = 0;
        if (both.left() < 0)
            dx = -both.left();
        else if (both.right() > width())
            dx = width() - both.right();
        imageRect->translate(dx, 0);
        titleRect->translate(dx, 0);
    }
}

QRectF Button::imageRect() const
{
    QRectF i, t;
    layoutContent(&i, &t);
    return i;
}

QRectF Button::titleRect() const
{
    QRectF i, t;
    layoutContent(&i, &t);
    return t;
}

QSize Button::sizeHint() const
{
    const QSize imgSize = currentImagePointSize();
    const QString title = currentTitle();
    // The cached width is already rounded up, so truncating loses nothing.
    const int tw = title.isEmpty() ? 0 : int(titleCache(title).width);
    const int th = title.isEmpty() ? 0 : int(std::ceil(TextMeasure::lineHeight(m_font)));
    // Image and title side by side: widths add, the taller height wins.
    return QSize(imgSize.width() + tw, qMax(imgSize.height(), th));
}

namespace {

void drawStretchedNow(QPainter &p, const QRectF &target, const QPixmap &pm, const QMarginsF &caps)
{
    const qreal dpr = pm.devicePixelRatio();
    // Without caps the whole picture is scaled into the target.
    if (caps.isNull()) {
        p.drawPixmap(target, pm, QRectF(QPointF(0, 0), QSizeF(pm.size())));
        return;
    }
    const QSizeF src = QSizeF(pm.size());
    const qreal l = caps.left(), t = caps.top(), r = caps.right(), b = caps.bottom();
    // Caps are in points, source coordinates in device pixels: a left cap of 5 at ratio 2 is 10
    // source pixels. Destinations stay in points.
    const qreal xs[4] = {0, l * dpr, src.width() - r * dpr, src.width()};
    const qreal ys[4] = {0, t * dpr, src.height() - b * dpr, src.height()};
    const qreal xd[4] = {target.left(), target.left() + l, target.right() - r, target.right()};
    const qreal yd[4] = {target.top(), target.top() + t, target.bottom() - b, target.bottom()};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const QRectF s(QPointF(xs[i], ys[j]), QPointF(xs[i + 1], ys[j + 1]));
            const QRectF d(QPointF(xd[i], yd[j]), QPointF(xd[i + 1], yd[j + 1]));
            // Empty slices are skipped, for example when the caps together exceed the target.
            if (s.width() > 0 && s.height() > 0 && d.width() > 0 && d.height() > 0)
                p.drawPixmap(d, pm, s);
        }
}

bool isWhole(qreal v)
{
    return v == std::floor(v);
}

// A picture scaled to one size at one sub-pixel offset.
struct StretchKey
{
    qint64 picture;
    // Order: offset x and y, width, height, left, top, right and bottom caps, device ratio.
    std::array<qreal, 9> geometry; // offset, size, caps, device ratio
    int hints;
    friend bool operator==(const StretchKey &a, const StretchKey &b)
    {
        return a.picture == b.picture && a.geometry == b.geometry && a.hints == b.hints;
    }
    friend size_t qHash(const StretchKey &k, size_t seed = 0)
    {
        seed = qHashMulti(seed, k.picture, k.hints);
        for (qreal v : k.geometry)
            seed = qHashMulti(seed, v);
        return seed;
    }
};

// The scaled pictures, up to a few megabytes (then it starts again: a screen shows a few dozen
// sizes at most).
class StretchCache
{
public:
    QPixmap value(const StretchKey &key) const { return m_pictures.value(key); }
    void insert(const StretchKey &key, const QPixmap &picture)
    {
        // Estimated at 4 bytes per pixel.
        const qint64 bytes = qint64(picture.width()) * picture.height() * 4;
        // Over budget, everything is dropped and counting starts again; the new picture is always
        // inserted.
        if (m_bytes + bytes > Budget) {
            m_pictures.clear();
            m_bytes = 0;
        }
        m_pictures.insert(key, picture);
        m_bytes += bytes;
    }

private:
    static constexpr qint64 Budget = 8 * 1024 * 1024;
    QHash<StretchKey, QPixmap> m_pictures;
    qint64 m_bytes = 0;
};

StretchCache &stretchCache()
{
    static StretchCache cache;
    return cache;
}

} // namespace

void drawStretched(QPainter &p, const QRectF &target, const QPixmap &pm, const QMarginsF &caps)
{
    if (pm.isNull() || target.isEmpty())
        return;
    // Scaling a picture on every paint is most of what a row of buttons costs: the picture is
    // scaled once per size into a cache and copied from there. Only where the copy lands on
    // whole device pixels (a plain shift, no scale or turn), so that it puts exactly the pixels
    // the scaling would.
    const QTransform &m = p.transform();
    // A painter without a device counts as ratio 1.
    const qreal deviceRatio = p.device() ? p.device()->devicePixelRatio() : 1.0;
    const QRect pixels = target.toAlignedRect();
    const QSizeF scaledSize = target.size() * deviceRatio;
    // A picture already at device size, on whole points and without caps draws directly, with
    // nothing to save.
    const bool unscaled =
        caps.isNull() && QSizeF(pm.size()) == scaledSize && isWhole(target.x()) && isWhole(target.y());
    // Opacity, another composition mode, scale, rotation or a fractional device-pixel shift would
    // make the copy differ from direct drawing; targets over 640 by 1136 points are not cached
    // either.
    if (unscaled || p.opacity() < 1.0 || p.compositionMode() != QPainter::CompositionMode_SourceOver ||
        m.type() > QTransform::TxTranslate || !isWhole(m.dx() * deviceRatio) ||
        !isWhole(m.dy() * deviceRatio) || pixels.width() * pixels.height() > 640 * 1136) {
        drawStretchedNow(p, target, pm, caps);
        return;
    }
    // The sub-pixel part of the target is part of the key: x 10.5 lands in pixels from 10, with
    // offset 0.5.
    const QPointF offset = target.topLeft() - QPointF(pixels.topLeft());
    // The pixmap's cache key identifies the picture, so equal pictures scaled alike share one
    // entry.
    const StretchKey key{pm.cacheKey(),
                         {offset.x(), offset.y(), target.width(), target.height(), caps.left(), caps.top(),
                          caps.right(), caps.bottom(), deviceRatio},
                         int(p.renderHints())};
    QPixmap scaled = stretchCache().value(key);
    if (scaled.isNull()) {
        // Sized in device pixels, painted in points through its device ratio.
        QImage image(pixels.size() * deviceRatio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(deviceRatio);
        image.fill(Qt::transparent);
        {
            QPainter q(&image);
            q.setRenderHints(p.renderHints());
            drawStretchedNow(q, QRectF(offset, target.size()), pm, caps);
        }
        scaled = QPixmap::fromImage(std::move(image));
        stretchCache().insert(key, scaled);
    }
    // Placed at a whole point; the checks above keep it on whole device pixels.
    p.drawPixmap(pixels.topLeft(), scaled);
}

void Button::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_rotation != 0) {
        // Turns about the centre of the pixel grid: move there, rotate, move back.
        p.translate(rect().center() + QPointF(0.5, 0.5));
        p.rotate(m_rotation);
        p.translate(-(rect().center() + QPointF(0.5, 0.5)));
    }
    const State state = currentState();
    // A fully transparent colour skips the rounded fill.
    if (m_background.alpha() > 0) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
        p.fillPath(path, m_background);
    }
    const QPixmap bg = currentBackgroundImage();
    if (!bg.isNull()) {
        // Cap insets come from the state's own background entry, otherwise from Normal.
        QMarginsF caps = m_caps.value(m_backgrounds.contains(state) ? int(state) : int(Normal));
        drawStretched(p, QRectF(rect()), bg, caps);
    }
    QRectF imgRect, titleRect;
    layoutContent(&imgRect, &titleRect);
    const QPixmap img = currentImage();
    if (!img.isNull()) {
        // Only a picture for exactly this state counts as the button's own; a fallback is dimmed.
        const bool ownImage = m_images.contains(state) && !resolved(m_images, m_imageNames, state).isNull();
        qreal opacity = 1.0;
        if (!ownImage && state == Disabled)
            opacity = 0.5;
        // States do not overlap here: Disabled never carries the Highlighted bit, so one rule at
        // most applies.
        if (!ownImage && (state & Highlighted) && m_type == Custom)
            opacity = 0.6;
        p.setOpacity(opacity);
        p.drawPixmap(imgRect, img, QRectF(QPointF(0, 0), QSizeF(img.size())));
        p.setOpacity(1.0);
    }
    const QString title = currentTitle();
    if (!title.isEmpty()) {
        p.setFont(m_font);
        p.setPen(currentTitleColor());
        const QFontMetricsF fm(m_font);
        TitleCache &cache = titleCache(title);
        // Half a point of slack; a change in room is what triggers eliding again.
        const qreal room = titleRect.width() + 0.5;
        if (cache.shownFor != room || !cache.shaped) {
            cache.shownFor = room;
            // A title that fits is shown whole (what eliding would give), without laying it out
            // again.
            cache.shown = cache.width <= room ? title : fm.elidedText(title, Qt::ElideMiddle, room);
            // Shaped once per shown text and kept until the room or the title changes.
            cache.shaped = ShapedLine::shared(cache.shown, m_font);
        }
        // Baseline sits the font's height centred in the rectangle: height 20 and font height 18
        // put the top 1 point down.
        cache.shaped->draw(
            p, QPointF(titleRect.x(), titleRect.y() + fm.ascent() + (titleRect.height() - fm.height()) / 2));
    }
}

} // namespace ui
