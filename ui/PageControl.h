#pragma once

#include "View.h"

namespace ui {

// A row of page dots; the current page's dot has its own colour. A tap on the left or right half
// moves one page back or forward and emits valueChanged.
class PageControl : public View
{
    Q_OBJECT
public:
    explicit PageControl(QWidget *parent = nullptr);
    explicit PageControl(const QRectF &frame, QWidget *parent = nullptr);

    void setNumberOfPages(int pages);
    int numberOfPages() const { return m_pages; }
    void setCurrentPage(int page);
    int currentPage() const { return m_current; }
    void setPageIndicatorTintColor(const QColor &color);
    void setCurrentPageIndicatorTintColor(const QColor &color);
    void setHidesForSinglePage(bool hides);

Q_SIGNALS:
    void valueChanged(int page);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int m_pages = 0;
    int m_current = 0;
    QColor m_dot = QColor(255, 255, 255, 128);
    QColor m_currentDot = Qt::white;
    bool m_hidesForSingle = false;
};

} // namespace ui
