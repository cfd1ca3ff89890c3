#pragma once

#include "View.h"

#include <QList>

namespace ui {

class PickerView;

// What a picker wheel asks of its data source (usually the sheet that holds it).
class PickerViewDataSource
{
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponents(PickerView *) { return 1; }
    virtual int numberOfRows(PickerView *picker, int component) = 0;
    virtual QString titleForRow(PickerView *picker, int row, int component) = 0;
    // The wheel came to rest on a row after the dealer turned it.
    virtual void didSelectRow(PickerView *, int /*row*/, int /*component*/) { }
    // A negative width shares the wheel's width equally.
    virtual qreal widthForComponent(PickerView *, int) { return -1; }
};

// A wheel picker with one or more columns. Dragging a column or turning the mouse wheel over it
// moves it row by row; it settles on a row and tells the data source.
class PickerView : public View
{
    Q_OBJECT
public:
    static constexpr int RowHeight = 32;

    explicit PickerView(QWidget *parent = nullptr);
    explicit PickerView(const QRectF &frame, QWidget *parent = nullptr);

    void setDataSource(PickerViewDataSource *dataSource);
    PickerViewDataSource *dataSource() const { return m_dataSource; }
    void setShowsSelectionIndicator(bool shows);

    void reloadAllComponents();
    void reloadComponent(int component);
    int numberOfComponents() const { return int(m_selected.size()); }
    int numberOfRows(int component) const;
    void selectRow(int row, int component, bool animated = false);
    int selectedRow(int component) const;
    // The rows' texts of a column as the data source gives them.
    QStringList titles(int component) const;

    // As the dealer turning column `component` by `rows` rows (negative: up).
    void turn(int component, int rows);

Q_SIGNALS:
    void rowSelected(int row, int component);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QList<QRectF> columnRects() const;
    int columnAt(const QPointF &pos) const;
    void settle(int component);

    PickerViewDataSource *m_dataSource = nullptr;
    QList<int> m_selected;
    QList<int> m_rows;
    bool m_indicator = true;
    int m_dragColumn = -1;
    qreal m_dragStartY = 0;
    qreal m_dragShift = 0; // rows moved by the current drag, fractional
    int m_dragStartRow = 0;
};

} // namespace ui
