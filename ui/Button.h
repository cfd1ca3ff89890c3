#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QMarginsF>
#include <QPixmap>
#include <QRectF>

#include <memory>

namespace ui {

// A phone button: per-state title, title colour, image and background image; the image sits left
// of the title and both are centred in the button, moved by their edge insets (an inset moves its
// content by half the difference of its opposite sides, as the phone does; content moved past an
// edge is kept inside the button, since a widget cannot draw outside itself). It emits clicked()
// on a touch that ends inside it. A disabled button takes no touches; a selected one still does.
class Button : public QAbstractButton
{
    Q_OBJECT
public:
    enum State { Normal = 0, Highlighted = 1, Disabled = 2, Selected = 4 };
    Q_DECLARE_FLAGS(States, State)
    enum Type { Custom, System };

    explicit Button(QWidget *parent = nullptr);
    Button(const QRectF &frame, QWidget *parent = nullptr, Type type = Custom);
    ~Button() override;

    void setFrame(const QRectF &frame);
    QRect frame() const { return geometry(); }
    void setTag(int tag);
    int tag() const;

    void setTitle(const QString &title, State state = Normal);
    QString title(State state = Normal) const; // set for that state (empty when none)
    QString currentTitle() const; // as shown now, with the normal state's as fallback
    void setTitleColor(const QColor &color, State state = Normal);
    QColor titleColor(State state = Normal) const;
    QColor currentTitleColor() const;
    void setTitleFont(const QFont &font);
    QFont titleFont() const { return m_font; }

    // By resource name; a name without a picture counts as no image.
    void setImage(const QString &name, State state = Normal);
    void setImage(const QPixmap &image, State state = Normal);
    QPixmap image(State state = Normal) const;
    QString imageName(State state = Normal) const;
    QPixmap currentImage() const;
    // Stretched over the whole button; with cap insets the corners keep their size.
    void setBackgroundImage(const QString &name, State state = Normal, const QMarginsF &capInsets = {});
    void setBackgroundImage(const QPixmap &image, State state = Normal, const QMarginsF &capInsets = {});
    QPixmap backgroundImage(State state = Normal) const;
    QString backgroundImageName(State state = Normal) const;
    QPixmap currentBackgroundImage() const;
    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const { return m_background; }
    void setCornerRadius(qreal r);

    // Edge insets as (left, top, right, bottom) margins.
    void setTitleEdgeInsets(const QMarginsF &insets);
    QMarginsF titleEdgeInsets() const { return m_titleInsets; }
    void setImageEdgeInsets(const QMarginsF &insets);
    QMarginsF imageEdgeInsets() const { return m_imageInsets; }
    void setContentEdgeInsets(const QMarginsF &insets);
    void setContentHorizontalAlignment(Qt::Alignment alignment);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    bool isHighlighted() const { return isDown(); }
    State currentState() const;

    // Turns the drawn content about the centre (degrees).
    void setRotation(qreal degrees);
    qreal rotation() const { return m_rotation; }

    // Where the image and the title are drawn now, in the button's coordinates.
    QRectF imageRect() const;
    QRectF titleRect() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // The title as last measured and drawn: its width, and the shown (elided) text shaped once.
    struct TitleCache;
    TitleCache &titleCache(const QString &title) const;
    template<typename T>
    T lookup(const QHash<int, T> &map, int state) const;
    // The size in points of currentImage(), read without decoding it.
    QSize currentImagePointSize() const;
    // The state whose entry lookup() would use, or -1.
    int lookupKey(const QHash<int, QPixmap> &map, int state) const;
    // The picture set for the state, decoded now when it came by name.
    static QPixmap resolved(QHash<int, QPixmap> &map, const QHash<int, QString> &names, int state);
    void layoutContent(QRectF *imageRect, QRectF *titleRect) const;

    Type m_type = Custom;
    QHash<int, QString> m_titles;
    QHash<int, QColor> m_titleColors;
    // Pictures by state; one given by name stays null until drawn (decoded at the first paint,
    // let go while the button is hidden).
    mutable QHash<int, QPixmap> m_images;
    QHash<int, QString> m_imageNames;
    mutable QHash<int, QPixmap> m_backgrounds;
    QHash<int, QString> m_backgroundNames;
    QHash<int, QMarginsF> m_caps;
    QFont m_font;
    QColor m_background = Qt::transparent;
    qreal m_cornerRadius = 0;
    QMarginsF m_titleInsets;
    QMarginsF m_imageInsets;
    QMarginsF m_contentInsets;
    Qt::Alignment m_hAlign = Qt::AlignHCenter;
    bool m_selected = false;
    qreal m_rotation = 0;
    mutable std::unique_ptr<TitleCache> m_titleCache;
};

// Draws a picture stretched into a rectangle, keeping its cap insets (in points) unscaled.
void drawStretched(QPainter &p, const QRectF &target, const QPixmap &pm, const QMarginsF &caps);

} // namespace ui

Q_DECLARE_OPERATORS_FOR_FLAGS(ui::Button::States)
