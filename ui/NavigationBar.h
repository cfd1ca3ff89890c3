#pragma once

#include "View.h"

#include <QPixmap>
#include <QPointer>

#include "Button.h"
#include "Label.h"
#include "NavigationItem.h"

namespace ui {

// The bar at the top of a navigation stack: 44 points under the 20-point status bar (its
// background covers both). It shows the top screen's navigation item: the title (or title view)
// in the middle, the left item (or an automatic back button) and the right items.
class NavigationBar : public View
{
    Q_OBJECT
public:
    explicit NavigationBar(QWidget *parent = nullptr);

    static constexpr int Height = 64; // status bar and bar

    void setTintColor(const QColor &color);
    QColor tintColor() const { return m_tint; }
    void setBarTintColor(const QColor &color);
    QColor barTintColor() const { return m_barTint; }
    void setTitleColor(const QColor &color);
    QColor titleColor() const { return m_titleColor; }
    void setTitleFont(const QFont &font);
    // By resource name; stretched over the whole bar. An empty or unknown name removes it.
    void setBackgroundImage(const QString &name);
    QString backgroundImageName() const { return m_backgroundName; }
    void setTranslucent(bool translucent) { m_translucent = translucent; }
    bool isTranslucent() const { return m_translucent; }

    // What is shown now (read back by tests).
    QString shownTitle() const;
    QWidget *shownTitleView() const { return m_shownTitleView; }
    QWidget *shownLeftView() const { return m_shownLeft; }
    QList<QWidget *> shownRightViews() const;
    // The automatic back button, when shown.
    Button *backButton() const;

    // Called by the navigation controller.
    void showItem(NavigationItem *item, NavigationItem *previous, bool showBack);

Q_SIGNALS:
    void backRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool paintsBackgroundFirst() const override { return false; }
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void relayout();
    void place(QWidget *w);

    QColor m_tint = QColor(0xFF007AFF);
    QColor m_barTint;
    QColor m_titleColor = Qt::black;
    QPixmap m_background;
    QString m_backgroundName;
    bool m_translucent = true;
    Label *m_title = nullptr;
    Button *m_back = nullptr;
    QPointer<NavigationItem> m_item;
    QPointer<QWidget> m_shownTitleView;
    QPointer<QWidget> m_shownLeft;
    QList<QPointer<QWidget>> m_shownRight;
};

} // namespace ui
